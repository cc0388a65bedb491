// The updater's start-up: one copy at a time, a short wait for the client to
// go, then the silent run ("KVUpgradeRestart" behind the program path) or
// the progress dialog.
#pragma once

#include "mfc/AfxWin.h"

class CUpwrightApp : public CWinApp
{
public:
    CUpwrightApp();
    ~CUpwrightApp() override;

    // FALSE on every path that returns; the paths that start the client end
    // the process themselves.
    BOOL InitInstance() override;
};

extern CUpwrightApp theApp;

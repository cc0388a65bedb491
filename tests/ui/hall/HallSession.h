// The set-up the hall's window tests and its screenshot program share: a
// program folder of their own (pictures and area table copied in), the demo
// user signed in against the stand-in service of KV_TEST_BASE, and a
// top-level host window that stands for the main window.
#pragma once

#include "mfc/AfxWin.h"

#include <vector>

// The main window of the tests.
class CHostWindow
{
public:
    struct Posted
    {
        UINT nMsg;
        WPARAM wParam;
        LPARAM lParam;
    };
    static HWND Get();
    static std::vector<Posted>& Log();
    static int Count(UINT nMsg, WPARAM wParam = (WPARAM)-1);
    static void Clear() { Log().clear(); }
};

// Returns false (with the reason) when the service or the login fails.
bool StartHallSession(CString& strError);
void EndHallSession();
// The session's program folder (ends in "\\").
CString ProgramDir();

// CKestavonApp: the client's application object. Its construction (static
// initialisation) starts the browser framework; InitInstance picks the start
// mode, keeps one running copy, starts sockets and GDI+, runs the main
// window (whose start includes the login) and takes the program down in
// order: windows, then workers (bounded wait), then the common data.
#pragma once

#include "mfc/AfxWin.h"

#include <gdiplus.h>

class CKestavonApp : public CWinApp
{
public:
    CKestavonApp();
    ~CKestavonApp() override;

    // Always FALSE: the process ends after ExitInstance.
    BOOL InitInstance() override;
    int ExitInstance() override;

    Gdiplus::GdiplusStartupInput m_gdiplusStartupInput;
    ULONG_PTR m_gdiplusToken = 0;

private:
    int m_bWorkersLeft = 0; // a worker outlived the wait at the end: the process ends at once
};

extern CKestavonApp theApp;

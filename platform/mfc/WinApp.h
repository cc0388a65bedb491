// CWinApp: the program's one application object. AfxWinMain (called from the
// wWinMain that KV_IMPLEMENT_WINMAIN() defines) runs InitInstance, then Run
// (the message loop) or, when InitInstance returns FALSE, ExitInstance.
#pragma once

#include "mfc/String.h"

#include <windows.h>

class CWnd;

class CWinApp
{
public:
    // A null name makes the program file's name without extension the
    // application name (also the caption of message boxes without one).
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    virtual ~CWinApp();

    virtual BOOL InitInstance();
    // Runs the thread's message loop until WM_QUIT, then ExitInstance.
    virtual int Run();
    // The exit code of the program: the WM_QUIT code that ended Run (0 otherwise).
    virtual int ExitInstance();

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;

protected:
    int m_nExitCode = 0;

private:
    CString m_strAppName;

    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The module of the program (also before AfxWinMain ran).
HINSTANCE AfxGetInstanceHandle();
// Where dialog templates, menus and bitmaps are looked up (the program's module by default).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
LPCTSTR AfxGetAppName();

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);

// Message box with the application name as caption, owned by the active
// window or the main window (through KvMessageBox).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Put once in a program's source: its entry point.
#define KV_IMPLEMENT_WINMAIN()                                                                         \
    extern "C" int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,      \
                                   int nCmdShow)                                                       \
    {                                                                                                  \
        return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);                              \
    }

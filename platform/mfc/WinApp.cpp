/*
 * Keeps one global pointer to the application object, set by its constructor and read by the
 * accessors here; AfxGetInstanceHandle and AfxGetAppName fall back to the executable's module or
 * name when it is null. AfxWinMain fills the object from the entry arguments and runs
 * InitInstance, then Run or ExitInstance, inside a catch-all that reports through
 * KvReportException. Temporary wrappers are freed at the end and, in Run, each time the queue is
 * empty before it waits.
 */
#include "mfc/WinApp.h"

#include "mfc/MessageBox.h"
#include "mfc/WinThread.h"
#include "mfc/Wnd.h"
#include "mfc/WndInternal.h"

#include <atomic>
#include <exception>

namespace
{
CWinApp* g_pApp = nullptr;
std::atomic<HINSTANCE> g_hInstResource{nullptr};
} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    // Only one application object: the last one constructed wins.
    g_pApp = this;
    m_strAppName = lpszAppName ? lpszAppName : L"";
    // m_pszAppName points into m_strAppName, so it is valid only as long as this object.
    m_pszAppName = lpszAppName ? m_strAppName.GetString() : KvGetAppName();
    m_pszExeName = KvGetAppName();
}

CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    MSG msg;
    for (;;)
    {
        // PM_NOREMOVE only looks; an empty queue means GetMessage is about to block, the idle
        // point for freeing.
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            KvFreeTempObjects();
        BOOL bGot = ::GetMessageW(&msg, nullptr, 0, 0);
        if (bGot == 0)
        {
            // GetMessage returns 0 for WM_QUIT, whose wParam carries the exit code.
            m_nExitCode = (int)msg.wParam;
            break;
        }
        if (bGot == -1)
            continue;
        if (!AfxPreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    return m_nExitCode;
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

CWnd* AfxGetMainWnd()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->m_hInstance ? pApp->m_hInstance : ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE h = g_hInstResource.load();
    return h ? h : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    g_hInstResource = hInstResource;
}

LPCTSTR AfxGetAppName()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->m_pszAppName : KvGetAppName();
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    // Stays -1 when InitInstance, Run or ExitInstance throws.
    int nReturnCode = -1;
    try
    {
        if (!pApp->InitInstance())
        {
            if (pApp->m_pMainWnd)
                pApp->m_pMainWnd->DestroyWindow();
            nReturnCode = pApp->ExitInstance();
        }
        else
        {
            nReturnCode = pApp->Run();
        }
    }
    catch (const std::exception& e)
    {
        KvReportException(L"AfxWinMain", e.what());
    }
    catch (...)
    {
        KvReportException(L"AfxWinMain", "unknown exception");
    }
    KvFreeTempObjects();
    return nReturnCode;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    return KvMessageBox(KvModalOwner(nullptr), lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    const wchar_t* p = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the read-only, unterminated
    // resource text and returns its length, or 0 when the string is missing.
    int nLength = ::LoadStringW(AfxGetResourceHandle(), nIDPrompt, (LPWSTR)&p, 0);
    CString str(p, nLength);
    return AfxMessageBox(str, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}

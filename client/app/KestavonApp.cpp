/*
 * Drives the process from start to end. The static app object's constructor starts the browser
 * framework in one process with its own message-loop thread. InitInstance runs the main dialog's
 * modal loop, then takes down the windows, the upgrade engine and the workers before it frees the
 * common data. ExitInstance shuts down GDI+, the browsers and the framework. When the engine or a
 * worker outlives its wait, the common data is left in place and ExitInstance ends the process
 * directly.
 */
#include "client/app/KestavonApp.h"
#include "client/app/MainWindowDlg.h"
#include "client/app/ShellRules.h"
#include "client/base/ShellWorkers.h"
#include "client/web/WebClient.h"
#include "cef/CefApp.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/ExceptionLog.h"
#include "common/ProcessUtil.h"
#include "common/TestSeams.h"
#include "ui/KVPictureCache.h"
#include "KitRes.h"

#include <winsock2.h>
#include <commctrl.h>

#include <cstdlib>
#include <ctime>

namespace
{
// How long the end of the program waits for its workers (a request is
// bounded by its 15-second time-outs) and for the engine's background step.
const DWORD g_dwWorkerJoinMs = 20000;
// The two waits run one after the other, so the end can take up to 40 seconds before the process
// is forced to exit.
const DWORD g_dwEngineStopMs = 20000;

void WriteLog(const wchar_t* pszText)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteLog(pszText);
}
} // namespace

CKestavonApp theApp;

KV_IMPLEMENT_WINMAIN()

CKestavonApp::CKestavonApp() : CWinApp(nullptr)
{
    CefSettings settings;
    settings.single_process = 1;
    settings.no_sandbox = 1;
    settings.multi_threaded_message_loop = 1;
    settings.log_severity = 99;
    CefInitialize(CefMainArgs(m_hInstance), settings, nullptr, nullptr);
}

CKestavonApp::~CKestavonApp() = default;

BOOL CKestavonApp::InitInstance()
{
    InstallExceptionLog();
    INITCOMMONCONTROLSEX icc = {};
    icc.dwSize = sizeof(icc);
    icc.dwICC = 0xFF;
    ::InitCommonControlsEx(&icc);
    CWinApp::InitInstance();

    CCommonData* pData = GetCommonData();
    CString strDevMode;
    pData->ReadConfig(L"MultiRun", L"DevMode", strDevMode);
    // Dev mode skips the start-mode detection and the ending of other copies, so m_nStartMode is
    // not set here and several copies can run side by side.
    if (strDevMode == L"1")
        pData->m_bDevMode = 1;
    else
    {
        wchar_t szPath[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
        pData->m_nStartMode = FindStartMode(::GetCommandLineW(), szPath);
        if (KillOnlyProgramDirCopies())
            KillOtherInstancesInDir(GetExeDir());
        else
            KillOtherInstances();
    }

    WSADATA wsa = {};
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
    {
        KvMessageBox(nullptr, L"初始化网络环境失败！", g_strMsgBoxCaption, MB_OK);
        return FALSE;
    }
    std::srand((unsigned)std::time(nullptr));
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusStartupInput, nullptr);

    WriteLog(L"启动Vantrel");
    LoadLogFileIndex();

    {
        CMainWindowDlg dlg;
        m_pMainWnd = &dlg;
        dlg.Create(IDD_KV_DATASELDROP, nullptr);
        dlg.ApplyStartMode();
        if (::IsWindow(dlg.m_hWnd))
            dlg.RunModalLoop(0);
        WriteLog(L"退出Vantrel");

        // Windows first, then the workers, then the common data they use.
        m_pMainWnd = nullptr;
        dlg.Teardown();
        if (::IsWindow(dlg.m_hWnd))
            dlg.DestroyWindow();
        bool bStopped = dlg.StopUpgradeEngine(g_dwEngineStopMs);
        // Join is written before the &&, so it is still called when the engine's wait already
        // timed out.
        bStopped = CShellWorkers::Join(g_dwWorkerJoinMs) && bStopped;
        m_bWorkersLeft = bStopped ? 0 : 1;
    }
    if (!m_bWorkersLeft)
        DeleteCommonData(true);
    ::WSACleanup();
    return FALSE;
}

int CKestavonApp::ExitInstance()
{
    if (m_gdiplusToken)
    {
        CKVPictureCache::Clear(); // its pictures are GDI+ objects
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
    }
    m_gdiplusToken = 0;
    CloseAllBrowsers();
    CefShutdown();
    int nCode = CWinApp::ExitInstance();
    if (m_bWorkersLeft)
        ::ExitProcess((UINT)nCode); // a worker may still use the common data
    return nCode;
}

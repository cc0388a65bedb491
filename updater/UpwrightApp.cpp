#include "updater/UpwrightApp.h"
#include "updater/ClientWait.h"
#include "updater/UpdaterText.h"
#include "updater/UpwrightDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/ExceptionLog.h"
#include "mfc/MessageBox.h"

#include <commctrl.h>

namespace
{
const wchar_t g_strSingleInstanceMutex[] = L"KestavonUpgrade";
const int g_nNameWaitTries = 50;
const DWORD g_dwNameWaitStepMs = 100;
// How long the client may take to quit on its own before it is ended.
const DWORD g_dwClientExitWaitMs = 5000;
// Closing during an update: long enough for a blocked transfer to reach its
// time-out, so the engine's thread ends between two files.
const DWORD g_dwEngineStopWaitMs = 20000;

// Waits while a mutex of the client's name exists (at most about 5 s).
void WaitForClientName()
{
    for (int i = 0; i < g_nNameWaitTries; ++i)
    {
        HANDLE h = ::CreateMutexW(nullptr, TRUE, g_strMainWindowName);
        DWORD dwError = ::GetLastError();
        if (!h)
            continue;
        ::CloseHandle(h);
        if (dwError != ERROR_ALREADY_EXISTS)
            break;
        ::Sleep(g_dwNameWaitStepMs);
    }
}

bool IsSilentMode()
{
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    return IsSilentUpgradeCommandLine(::GetCommandLineW(), szPath);
}
} // namespace

CUpwrightApp theApp;

KV_IMPLEMENT_WINMAIN()

CUpwrightApp::CUpwrightApp() = default;

CUpwrightApp::~CUpwrightApp() = default;

BOOL CUpwrightApp::InitInstance()
{
    // Exceptions stopped at window procedures and threads go to the log.
    InstallExceptionLog();
    INITCOMMONCONTROLSEX icc = {};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&icc);
    CWinApp::InitInstance();

    // Kept open for the life of the process; without it we run unguarded.
    HANDLE hGuard = ::CreateMutexW(nullptr, TRUE, g_strSingleInstanceMutex);
    if (hGuard && ::GetLastError() == ERROR_ALREADY_EXISTS)
    {
        KvMessageBox(nullptr, L"程序已在运行中！", g_strMsgBoxCaption, MB_OK);
        return FALSE;
    }

    WaitForClientName();
    // The client quits after starting us: let its copies go before the
    // engine ends what is left.
    WaitForClientsToExit(GetExeDir(), g_dwClientExitWaitMs);

    bool bSilent = IsSilentMode();

    CCommonData* pData = GetCommonData();
    if (pData)
    {
        pData->ReadSwitch(L"UpdataTips", pData->m_bUpgradeLog);
        LoadLogFileIndex();
    }

    CUpwrightDlg dlg;
    m_pMainWnd = &dlg;
    if (bSilent)
        dlg.RunSilentUpgrade(); // never returns
    else
        dlg.DoModal();
    m_pMainWnd = nullptr;

    // The engine's thread uses the common data and the engine: it must be
    // gone before either is deleted.
    if (!dlg.StopUpgrade(g_dwEngineStopWaitMs))
        ::ExitProcess(0);
    DeleteCommonData(true);
    return FALSE;
}

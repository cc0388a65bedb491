/*
 * Drives the upgrade engine and turns its posted messages into progress, caption and failure
 * handling. The handlers take ownership of what each message carries and free it. A failure that
 * arrives while the engine's message box is open is parked in m_pPendingFailure and offered once
 * the box closes, and m_bFailureHandled keeps the installer offer to one per run.
 */
#include "updater/UpwrightDlg.h"
#include "updater/GetFullInstallPackageDlg.h"
#include "updater/Resource.h"
#include "updater/ShellLaunch.h"
#include "updater/UpdaterText.h"
#include "common/Clock.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "common/ProcessUtil.h"
#include "common/TestSeams.h"

#include <memory>

namespace
{
// The engine's thread has posted its last message when the finished record
// arrives; it only has to leave.
const DWORD g_dwFinishWaitMs = 5000;

void WriteUpgradeLog(const CString& strText)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteUpgradeLog(strText);
}

// Takes ownership of a BSTR from a message parameter: copies it by its stored length and frees it,
// and null gives an empty string.
CString TakeBstr(LPARAM lParam)
{
    BSTR bstr = (BSTR)lParam;
    if (!bstr)
        return CString();
    CString str(bstr, (int)::SysStringLen(bstr));
    ::SysFreeString(bstr);
    return str;
}
} // namespace

BEGIN_MESSAGE_MAP(CUpwrightDlg, CDialog)
    ON_MESSAGE(WM_UPGRADE_VERSION, OnUpgradeVersionCaption)
    ON_MESSAGE(WM_UPGRADE_PROGRESS, OnUpgradeProgress)
    ON_MESSAGE(WM_UPGRADE_MESSAGE, OnUpgradeMessage)
END_MESSAGE_MAP()

CUpwrightDlg::CUpwrightDlg(CWnd* pParent) : CDialog(IDD_UPWRIGHT_DIALOG, pParent)
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    m_hIcon = (HICON)::LoadImageW(hInst, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                  ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0);
    m_hSmallIcon = (HICON)::LoadImageW(hInst, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                       ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0);
    // Done here so that both OnInitDialog and RunSilentUpgrade start an engine that has been
    // through ApplyUpgradeEngineSeams.
    ApplyUpgradeEngineSeams(m_upgradeEngine);
}

CUpwrightDlg::~CUpwrightDlg()
{
    delete m_pPendingFailure;
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    if (m_hSmallIcon)
        ::DestroyIcon(m_hSmallIcon);
}

void CUpwrightDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_UPGRADE, m_ctrlProgress);
}

BOOL CUpwrightDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hSmallIcon ? m_hSmallIcon : m_hIcon, FALSE);

    WriteUpgradeLog(L"Upgrade弹窗下载升级");
    m_ctrlProgress.SetRange(0, 100);
    ShowWindow(SW_SHOW);
    CenterWindow();

    // Set before StartUpgrade so the records the engine posts reach this dialog's handlers.
    m_upgradeEngine.m_hNotifyWnd = m_hWnd;
    m_upgradeEngine.m_UpgradeMode = UPGRADE_RUN_MODE_UPGRADE_RUN;
    int bRestart = 0;
    m_upgradeEngine.StartUpgrade(&bRestart);
    return TRUE;
}

void CUpwrightDlg::RunSilentUpgrade()
{
    WriteUpgradeLog(L"Upgrade静默下载升级");
    m_upgradeEngine.m_hNotifyWnd = nullptr;
    m_upgradeEngine.m_UpgradeMode = UPGRADE_RUN_MODE_CLIENT_PARAM_RUN;
    int bRestart = 0;
    m_upgradeEngine.StartUpgrade(&bRestart);
    // Runs however StartUpgrade ended, so a silent run restarts the client after a failed update
    // too.
    RestartClient();
}

bool CUpwrightDlg::StopUpgrade(DWORD dwMilliseconds)
{
    m_upgradeEngine.RequestStop();
    return m_upgradeEngine.WaitForBackground(dwMilliseconds);
}

LRESULT CUpwrightDlg::OnUpgradeVersionCaption(WPARAM wParam, LPARAM lParam)
{
    CString strRunning = TakeBstr((LPARAM)wParam);
    CString strNew = TakeBstr(lParam);
    CString strCaption;
    GetWindowText(strCaption);
    SetWindowText(strCaption + UpgradeCaptionSuffix(strRunning, strNew));
    return 0;
}

LRESULT CUpwrightDlg::OnUpgradeProgress(WPARAM wParam, LPARAM)
{
    // Owned from here on and freed on return, unless it is parked as a pending failure.
    std::unique_ptr<UpgradeProgressInfo> pRecord((UpgradeProgressInfo*)wParam);
    if (!pRecord)
        return 0;
    const UpgradeProgressInfo& r = *pRecord;
    if (r.bFinished)
    {
        WriteUpgradeLog(L"Upgrade下载完毕，启动主程序。");
        m_ctrlProgress.SetPos(100);
        SetDlgItemText(IDC_STATIC_COUNT, L"");
        SetDlgItemText(IDC_STATIC_STATE, L"升级完毕");
        m_upgradeEngine.WaitForBackground(g_dwFinishWaitMs);
        RestartClient();
    }
    else if (r.bFailed)
    {
        // Only the first failure of a run is offered; later ones, and any that arrive while one is
        // parked, are dropped.
        if (m_bFailureHandled || m_pPendingFailure)
            return 0;
        // The installer offer is not opened over the engine's message box; OnUpgradeMessage offers
        // the parked record after the box closes.
        if (m_bInMessageBox)
        {
            m_pPendingFailure = pRecord.release(); // offered once the message is closed
            return 0;
        }
        OfferFullInstaller(r);
    }
    else
    {
        ShowDownloadStep(r);
    }
    return 0;
}

void CUpwrightDlg::ShowDownloadStep(const UpgradeProgressInfo& r)
{
    int nPercent = UpgradeWholePercent(r.nReceived, r.nFileSize);
    // Controls are refreshed only when the whole percent changes or while it is 0, e.g. 40.2% then
    // 40.9% update only the percent text, which changes on every record.
    if (nPercent != m_nLastPercent || nPercent == 0)
    {
        SetDlgItemText(IDC_STATIC_COUNT, UpgradeFileCountText(r.nFileCount, r.nFileIndex));
        m_ctrlProgress.SetPos(nPercent);
        m_nLastPercent = nPercent;
        SetDlgItemText(IDC_STATIC_STATE, L"正在升级文件...");
        SetDlgItemText(IDC_STATIC_FILENAME, r.strFileName);
    }
    SetDlgItemText(IDC_STATIC_PERCENT, UpgradePercentText(r.nReceived, r.nFileSize));
}

void CUpwrightDlg::OfferFullInstaller(const UpgradeProgressInfo& r)
{
    // Set before the modal dialog so that failures arriving while it is open are dropped by
    // OnUpgradeProgress.
    m_bFailureHandled = true;
    if (CCommonData* pData = GetCommonData())
    {
        CString strLog;
        strLog.Format(L"%s 更新失败", r.strFileName.GetString());
        pData->WriteLog(strLog);
    }
    CGetFullInstallPackageDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    SYSTEMTIME time = {};
    KvGetLocalTime(&time);
    // Opens the installer address with the local time's tm stamp, then ends the progress dialog
    // with IDCANCEL.
    KvShellOpen(FullInstallerAddress(g_strFullInstallerUrl, time));
    EndDialog(IDCANCEL);
}

// The engine's own message ("升级失败，错误码 02。"), shown on this thread.
LRESULT CUpwrightDlg::OnUpgradeMessage(WPARAM wParam, LPARAM)
{
    std::unique_ptr<CString> pText((CString*)wParam);
    if (!pText)
        return 0;
    // Marks the box as open so that a failure record arriving in its message loop is parked rather
    // than offered over it.
    m_bInMessageBox = true;
    KvMessageBox(m_hWnd, *pText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
    m_bInMessageBox = false;
    // The parked record is offered only if the window still exists and no offer has been made yet;
    // otherwise it stays for the destructor to free.
    if (m_pPendingFailure && m_hWnd && !m_bFailureHandled)
    {
        std::unique_ptr<UpgradeProgressInfo> pFailure(m_pPendingFailure);
        m_pPendingFailure = nullptr;
        OfferFullInstaller(*pFailure);
    }
    return 0;
}

void RestartClient()
{
    CString strPath = GetClientExePath();
    if (CCommonData* pData = GetCommonData())
        pData->WriteConfigInt(L"general", L"Restart", 0);

    wchar_t szCommandLine[1] = {L'\0'}; // empty, and writable as CreateProcess wants
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // The process ends with code 1 whether or not the client started; the handles are closed only
    // on success.
    if (::CreateProcessW(strPath, szCommandLine, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                         nullptr, &si, &pi))
    {
        ::CloseHandle(pi.hProcess);
        ::CloseHandle(pi.hThread);
    }
    ::ExitProcess(1);
}

// The main window's messages: session expiry and the re-login question, the
// self-restart, the tray icon and its menu, the loading pop-up, orders picked
// in the subscription pop-up, the red packet, the template export, and the
// update check at start with the launch of the updater.
#include "client/app/MainWindowDlg.h"
#include "client/account/RedBagDlg.h"
#include "client/app/ShellRules.h"
#include "client/hall/OrderPlaceholders.h"
#include "client/offers/MyCustomPopupDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/FileUtil.h"
#include "common/Messages.h"
#include "ui/LoadingTipsDlg.h"
#include "KitRes.h"
#include "ShellRes.h"

#include <oleauto.h>
#include <shlobj.h>

#include <memory>

namespace
{
const wchar_t g_strSessionExpired[] = L"您的账号登录状态失效，请重新登录。如有疑问，请致电" KV_SERVICE_PHONE
                                      L"。\n\n立即重新登录？";
const wchar_t g_strLoginTimeout[] = L"登录超时，是否重新登录？";
const wchar_t g_strLoadTimeout[] = L"加载超时，是否重新登录？";
const wchar_t g_strConfirmExit[] = L"您确定要退出Vantrel吗？";
const wchar_t g_strOrderLocked[] = L"订单已被锁定";
const wchar_t g_strOrderDone[] = L"订单已经成交关闭";
const wchar_t g_strOrderTimedOut[] = L"订单已经超时关闭";
const wchar_t g_strChooseFolder[] = L"请选择文件夹";
const wchar_t g_strTemplateName[] = L"我的专属车.xls";

void WriteUpgradeLog(const wchar_t* pszText)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteUpgradeLog(pszText);
}

// Starts a program by its full path (also the application name, so that a
// blank in the path cannot pick another program).
bool StartProgram(const CString& strPath, const CString& strCommandLine)
{
    std::wstring cmd(strCommandLine.GetString());
    cmd.push_back(L'\0');
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(strPath, &cmd[0], nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si,
                          &pi))
        return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return true;
}

CString ModulePath()
{
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    return szPath;
}
} // namespace

int CMainWindowDlg::AskUser(const CString& strText)
{
    return KvMessageBox(m_hWnd, strText, g_strMsgBoxCaption, MB_OKCANCEL | MB_ICONINFORMATION);
}

void CMainWindowDlg::ShowNormal()
{
    SetForegroundWindow();
    ShowWindow(SW_SHOWNORMAL);
}

// ---- restart, expiry, re-login -------------------------------------------------------------

void CMainWindowDlg::RestartSelf()
{
    const CString strPath = ModulePath();
    StartProgram(strPath, BuildRestartCommandLine(strPath));
    DeleteTrayIcon();
    m_bQuitting = 1;
    PostMessage(WM_QUIT);
}

LRESULT CMainWindowDlg::OnLogoutRestart(WPARAM, LPARAM)
{
    RestartSelf();
    return 0;
}

LRESULT CMainWindowDlg::OnSessionExpired(WPARAM, LPARAM)
{
    CCommonData* pData = GetCommonData();
    if (!pData || !pData->m_bLoggedIn)
        return 0;
    pData->m_bLoggedIn = 0; // later expiry messages are ignored
    if (AskUser(g_strSessionExpired) == IDOK)
        RestartSelf();
    else
    {
        m_bQuitting = 1;
        PostMessage(WM_QUIT);
    }
    return 0;
}

LRESULT CMainWindowDlg::OnReloginPrompt(WPARAM wParam, LPARAM)
{
    SwitchModule(0);
    if (AskUser(wParam ? g_strLoginTimeout : g_strLoadTimeout) == IDOK)
        RestartSelf();
    else
        OnOK(); // ends the main loop as a dialog's OK does
    return 0;
}

// ---- tray icon ------------------------------------------------------------------------------

LRESULT CMainWindowDlg::OnTrayNotify(WPARAM, LPARAM lParam)
{
    if (lParam == WM_LBUTTONDBLCLK)
    {
        ShowNormal();
        return 0;
    }
    if (lParam != WM_RBUTTONUP)
        return 0;
    CCommonData* pData = GetCommonData();
    if (!pData || (!pData->m_bLoggedIn && !pData->m_bLocalMode))
        return 0;
    CMenu menu;
    if (!menu.LoadMenu(IDR_TRAY_MENU))
        return 0;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return 0;
    POINT pt = {};
    ::GetCursorPos(&pt);
    SetForegroundWindow(); // so that the menu closes when the user clicks elsewhere
    UINT nCmd = (UINT)pPopup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x, pt.y, this);
    if (nCmd == ID_TRAY_SHOW)
        ShowNormal();
    else if (nCmd == ID_TRAY_EXIT && AskUser(g_strConfirmExit) == IDOK)
    {
        m_bQuitting = 1;
        PostMessage(WM_QUIT);
    }
    return 0;
}

// ---- pop-ups and orders --------------------------------------------------------------------

LRESULT CMainWindowDlg::OnShowLoading(WPARAM wParam, LPARAM)
{
    if (wParam && IsWindowVisible() && !IsIconic())
    {
        if (!m_pLoadingDlg)
        {
            m_pLoadingDlg = new CLoadingTipsDlg(nullptr);
            m_pLoadingDlg->Create(IDD_KV_LOADINGTIPS, nullptr);
        }
        // Shown and hidden without moving the activation: the window in front
        // (a page's pop-up, the field being typed in) stays in front.
        m_pLoadingDlg->ShowWindow(SW_SHOWNOACTIVATE);
    }
    else if (m_pLoadingDlg && ::IsWindow(m_pLoadingDlg->m_hWnd))
        m_pLoadingDlg->SetWindowPos((HWND) nullptr, 0, 0, 0, 0,
                                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    return 0;
}

LRESULT CMainWindowDlg::OnGrabOrder(WPARAM wParam, LPARAM)
{
    // A heap copy of the chosen order, posted by the pop-up and freed here
    // (the pop-up frees it itself when the post fails).
    std::unique_ptr<OrderInfo> pOrder((OrderInfo*)wParam);
    if (!pOrder)
        return 0;
    const OrderInfo order = *pOrder;
    ShowNormal();
    SwitchModule(0);
    switch (order.order_status)
    {
    case 1:
        RunOrderBids(order, this);
        break;
    case 2:
        KvMessageBox(m_hWnd, g_strOrderLocked, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        break;
    case 3:
        KvMessageBox(m_hWnd, g_strOrderDone, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        break;
    case 4:
        KvMessageBox(m_hWnd, g_strOrderTimedOut, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        break;
    }
    return 0;
}

LRESULT CMainWindowDlg::OnOrderStateChanged(WPARAM wParam, LPARAM lParam)
{
    if (!m_pCustomPopup)
        return 0;
    CSingleLock lock(&m_pCustomPopup->m_csList);
    for (POSITION pos = m_pCustomPopup->m_orderList.GetHeadPosition(); pos;)
    {
        OrderInfo& order = m_pCustomPopup->m_orderList.GetNext(pos);
        if (order.order_id == (int)wParam)
        {
            order.order_status = (int)lParam;
            break;
        }
    }
    return 0;
}

LRESULT CMainWindowDlg::OnRedPacket(WPARAM wParam, LPARAM lParam)
{
    BSTR bstrName = (BSTR)wParam;
    CString strName = bstrName ? CString(bstrName, (int)::SysStringLen(bstrName)) : CString();
    if (bstrName)
        ::SysFreeString(bstrName);
    ShowRedPacket((int)lParam, strName);
    return 0;
}

LRESULT CMainWindowDlg::OnShowMessageText(WPARAM wParam, LPARAM)
{
    std::unique_ptr<CString> pText((CString*)wParam);
    if (pText)
        KvMessageBox(m_hWnd, *pText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
    return 0;
}

LRESULT CMainWindowDlg::OnUpgradeProgress(WPARAM wParam, LPARAM)
{
    delete (UpgradeProgressInfo*)wParam; // the client shows no update progress
    return 0;
}

LRESULT CMainWindowDlg::OnUpgradeVersion(WPARAM wParam, LPARAM lParam)
{
    ::SysFreeString((BSTR)wParam);
    ::SysFreeString((BSTR)lParam);
    return 0;
}

LRESULT CMainWindowDlg::OnExportTemplate(WPARAM, LPARAM)
{
    BROWSEINFOW bi = {};
    bi.hwndOwner = m_hWnd;
    bi.lpszTitle = g_strChooseFolder;
    bi.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderW(&bi);
    if (!pidl)
        return 0;
    wchar_t szFolder[MAX_PATH] = {};
    BOOL bPath = ::SHGetPathFromIDListW(pidl, szFolder);
    ::CoTaskMemFree(pidl);
    if (!bPath)
        return 0;
    CString strTarget;
    strTarget.Format(L"%s\\%s", szFolder, g_strTemplateName);
    if (::GetFileAttributesW(strTarget) != INVALID_FILE_ATTRIBUTES)
        DeleteLocalFile(strTarget);
    ::CopyFileW(GetTemplateFilePath(), strTarget, TRUE);
    if (::GetFileAttributesW(strTarget) != INVALID_FILE_ATTRIBUTES)
    {
        CString strParams;
        strParams.Format(L"/select,\"%s\"", strTarget.GetString());
        ::ShellExecuteW(nullptr, L"open", L"explorer.exe", strParams, nullptr, SW_SHOWNORMAL);
    }
    return 0;
}

// ---- update check and updater ------------------------------------------------------------

BOOL CMainWindowDlg::CheckUpgrade()
{
    CCommonData* pData = GetCommonData();
    CString strRestart;
    pData->ReadConfig(L"general", L"Restart", strRestart);
    if (strRestart == L"1")
    {
        WriteUpgradeLog(L"主程序识别到Config重启标记，启动Upgrade。");
        LaunchUpdater();
        return TRUE;
    }
    WriteUpgradeLog(L"主程序执行升级工作开始");
    m_upgradeEngine.m_UpgradeMode = UPGRADE_RUN_MODE_CLIENT_USE;
    // Messages of the engine's background thread come here (shown on the UI thread).
    m_upgradeEngine.m_hNotifyWnd = m_hWnd;
    int bRestart = 0;
    if (m_upgradeEngine.StartUpgrade(&bRestart) && bRestart)
    {
        WriteUpgradeLog(L"主程序执行升级工作完毕，需要重启，启动Upgrade。");
        LaunchUpdater();
        return TRUE;
    }
    return FALSE;
}

void CMainWindowDlg::LaunchUpdater()
{
    StartProgram(GetUpdaterPath(), CString());
    DeleteTrayIcon();
    m_bQuitting = 1;
    PostMessage(WM_QUIT);
}

// CMainWindowDlg: the client's one top-level window. Its OnInitDialog runs the
// whole start of the client (size, switches, title strip, first page, tray
// icon, module bar, update check, login, background work) before the
// application runs its modal loop. It owns the module pages, the bar's
// buttons, the title strip, the loading and subscription pop-ups, the tray
// icon and the start-up upgrade engine.
//
// Workers talk to it only by posting the private messages of its map to
// m_hMainWnd of the common data. Split by concern: MainWindowDlg.cpp (frame,
// layout, painting, teardown), MainWindowModules.cpp (module bar and pages),
// MainWindowLogin.cpp (login step and background work),
// MainWindowMessages.cpp (messages, restart, update launch).
#pragma once

#include "client/app/ModuleButtonInfo.h"
#include "common/UpgradeEngine.h"
#include "ui/BaseDialog.h"

#include <shellapi.h>

class CModuleBaseDlg;
class CMyCustomPopupDlg;
class CLoadingTipsDlg;
class CTitleBarDlg;

inline constexpr int g_nModuleCount = 9;

class CMainWindowDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CMainWindowDlg)

public:
    CMainWindowDlg();
    ~CMainWindowDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Hides the window in start mode 2 (started with Windows).
    void ApplyStartMode();
    // Pages, buttons, pop-ups and the tray icon go; safe to call twice.
    void Teardown();
    // Asks the upgrade engine's background work to stop and waits for it.
    bool StopUpgradeEngine(DWORD dwMilliseconds);

    // ---- frame (MainWindowDlg.cpp) ----
    void ReadConfig();
    void SetTitles();
    void LayoutModules();
    void AddTrayIcon();
    void DeleteTrayIcon();

    // ---- module bar and pages (MainWindowModules.cpp) ----
    void CreateModuleBar();
    int SwitchModule(int nModule);
    CModuleBaseDlg* CreateModule(int nModule);

    // ---- login step and background work (MainWindowLogin.cpp) ----
    BOOL RunLogin();
    BOOL RunSetPassword();
    void StartBackgroundThreads();
    void CreateCustomPopup();
    // Asks for the one-time pass on a worker unless a request is on its way.
    void StartOtpRequest();
    void RequestOtp();
    void Housekeeping();
    // Appends every file under the folder (ending in "\\") to the list,
    // sub-folders included; reparse points are not followed.
    static void CollectFiles(const CString& strFolder, CStringArray& fileList);

    // ---- restart and update (MainWindowMessages.cpp) ----
    void RestartSelf();
    BOOL CheckUpgrade();
    void LaunchUpdater();

    HICON m_hIcon = nullptr;
    HICON m_hTrayIcon = nullptr;
    CModuleBaseDlg* m_pages[g_nModuleCount] = {};
    int m_nCurModule = -1;
    CList<ModuleButtonInfo> m_buttonList;
    int m_bLayoutReady = 0;
    CUpgradeEngine m_upgradeEngine;
    CMyCustomPopupDlg* m_pCustomPopup = nullptr;
    NOTIFYICONDATAW m_nid = {};
    int m_bTrayIconAdded = 0;
    CLoadingTipsDlg* m_pLoadingDlg = nullptr;
    int m_bQuitting = 0; // a quit request is queued: the updater or a restart was started
    CTitleBarDlg* m_pTitleBar = nullptr;
    CRect m_rcPage;
    CRect m_rcWidePage;
    int m_bOtpRunning = 0;  // a one-time-pass request is on its way
    int m_nOtpModule = -1;  // the web module pressed without a pass: shown when the pass comes

protected:
    afx_msg LRESULT OnLogoutRestart(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExportTemplate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGrabOrder(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReloginPrompt(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOrderStateChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSessionExpired(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowLoading(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRedPacket(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowMessageText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOtpDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpgradeProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpgradeVersion(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    void ShowNormal();
    void ShowWithChildrenLater();
    int AskUser(const CString& strText);
    void UpdatePopupForShow(bool bShown);

    static UINT __cdecl OtpThreadProc(LPVOID pParam);
    static UINT __cdecl HousekeepingThreadProc(LPVOID pParam);
};

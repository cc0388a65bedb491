// CLoginDlg: signs the user in by SMS code or password before the main window
// starts its work. The main window creates it hidden, calls BeginLogin and
// runs its modal loop: IDOK after a successful login, IDCANCEL when closed.
//
// Each request (SMS code, login) runs on a worker of its own with a copy of
// the typed values; the worker posts WM_VERIFY_CODE_RESULT or WM_LOGIN_RESULT
// with the result code in wParam and its LoginReplyInfo (owned by the dialog
// from then on) in lParam, through the dialog's result target: once the
// dialog goes, the post fails and the worker frees the reply, and a reply
// still queued goes with the dialog. The password a record carries is wiped
// as it is freed. Everything the user sees changes on the UI thread.
#pragma once

#include "ui/BaseDialog.h"
#include "ui/KVButton.h"
#include "common/SessionInfo.h"

#include <memory>

// What a login-dialog worker found: the text of a refusal to show and, after
// a successful login, the session.
struct LoginReplyInfo
{
    LoginReplyInfo() = default;
    LoginReplyInfo(const LoginReplyInfo&) = delete;
    LoginReplyInfo& operator=(const LoginReplyInfo&) = delete;
    ~LoginReplyInfo();
    CString strRefusal; // shown as it is when the result is 400
    SessionInfo session;
    CString strPassword; // the password the login was made with
};

class CResultTarget;

class CLoginDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CLoginDlg)

public:
    CLoginDlg();
    ~CLoginDlg() override;

    // Loads the remembered values, shows the dialog (unless it logs in by
    // itself in start mode 2), starts the automatic login, shows the mode.
    void BeginLogin();

    CString m_strPhone;
    CString m_strVerifyCode;
    CString m_strPassword;
    int m_bRememberPwd = 0;
    int m_bAutoLogin = 0;
    int m_bAutoStartUp = 0;
    int m_bSmsMode = 1;       // 1 SMS code, 0 password; also the code row's show state
    int m_bCodeRequested = 0; // the service accepted an SMS-code request
    int m_nCountdown = 60;
    int m_nLastUserId = 0;
    int m_bRequestRunning = 0; // a login request is on its way

    CKVButton m_btnGetCode;
    CKVButton m_btnSwitchMode;
    CKVButton m_btnForgotPwd;
    CKVButton m_btnLogin;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    afx_msg void OnBtnLogin();
    afx_msg void OnBtnGetCode();
    afx_msg void OnBtnSwitchMode();
    afx_msg void OnBtnForgotPwd();
    afx_msg void OnCheckRememberPwd();
    afx_msg void OnCheckAutoLogin();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnVerifyCodeResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLoginResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void LoadRememberedLogin();
    void SaveRememberedLogin();
    void ApplyLoginMode();
    void EnableLoginControls(BOOL bEnable);
    void ResetCodeButton();
    void ShowMessage(const CString& strText);

    static UINT __cdecl RequestVerifyCode(LPVOID pParam);
    static UINT __cdecl RequestLogin(LPVOID pParam);
    // The target the next request's worker posts to.
    std::shared_ptr<CResultTarget> ResultTarget();

    std::shared_ptr<CResultTarget> m_pResultTarget;
};

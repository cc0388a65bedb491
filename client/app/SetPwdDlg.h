// CSetPwdDlg: gives an account that has no password one, right after an SMS
// login. Run modally by the main window: IDOK when the password was set and
// remembered, IDCANCEL when closed or when the service answered 401.
//
// The request runs on a worker with a copy of the password; it posts
// WM_SET_PASSWORD_RESULT (wParam the result code, lParam a new
// SetPasswordResultInfo, owned by the dialog from then on) through the
// dialog's result target: once the dialog goes, the post fails and the worker
// frees the result, and a result still queued goes with the dialog. The
// password kept and remembered is the one that was sent, whatever the edit
// holds by then; the result's copy is wiped as the record is freed.
#pragma once

#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

#include <memory>

class CResultTarget;

// What the set-password worker brings back.
struct SetPasswordResultInfo
{
    SetPasswordResultInfo() = default;
    SetPasswordResultInfo(const SetPasswordResultInfo&) = delete;
    SetPasswordResultInfo& operator=(const SetPasswordResultInfo&) = delete;
    ~SetPasswordResultInfo();
    CString strPassword; // the password the request sent
    bool bRefused = false; // the service refused it (400): its text is shown instead of ours
    CString strRefusal;
};

class CSetPwdDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CSetPwdDlg)

public:
    CSetPwdDlg();
    ~CSetPwdDlg() override;

    CString m_strPassword;
    CString m_strPasswordAgain;
    int m_bRememberPwd = 1;
    int m_bAutoLogin = 1;
    CKVButton m_btnConfirm;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnBtnConfirm();
    afx_msg void OnCheckRememberPwd();
    afx_msg void OnCheckAutoLogin();
    afx_msg LRESULT OnSetPasswordResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void SaveRememberedLogin();
    void ShowMessage(const CString& strText);

    static UINT __cdecl RequestSetPassword(LPVOID pParam);

    std::shared_ptr<CResultTarget> m_pResultTarget; // where the worker posts
};

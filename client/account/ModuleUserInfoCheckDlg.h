// CModuleUserInfoCheckDlg: module 4 ("身份验证"). The user types a person's
// name, identity-card number and optionally a mobile number; the service
// checks the pair ("tool/idcardverify", 40 Vcoin) and the answer shows in
// CCheckUserResultDlg.
//
// Threads: OnVerifyClicked copies the three texts into a job record and
// starts VerifyThreadProc; the worker posts WM_IDCARD_VERIFY_RESULT (wParam
// the result, lParam the service's ErrorCode) to the page's window handle
// and leaves the service's message in the hand-over the page shares with it.
// Message boxes are shown on the UI thread only.
#pragma once

#include "client/base/ModuleBaseDlg.h"
#include "ui/KVButton.h"

#include <memory>

class CModuleUserInfoCheckDlg : public CModuleBaseDlg
{
    DECLARE_DYNAMIC(CModuleUserInfoCheckDlg)

public:
    static const UINT IDD = 122;

    CModuleUserInfoCheckDlg();
    ~CModuleUserInfoCheckDlg() override;

    void LayoutControls() override {} // the template's places stay

    // The form checks before anything is sent: 0 when the entries may be
    // sent, else the text to show.
    static const wchar_t* CheckEntries(const CString& strName, const CString& strIdCardNo, const CString& strContact);
    // Reads the service's reply: the ErrorCode, and for codes other than 1
    // and 2 the service's Message. False when the reply is not readable.
    static bool ParseVerifyReply(const CString& strReply, int& nCode, CString& strMessage);

    CString m_strName;
    CString m_strIdCardNo;
    CString m_strContact;
    CKVButton m_btnVerify;
    CFont m_fontCaption;
    CFont m_fontBanner;
    CString m_strMessage; // the service's last refusal

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnVerifyClicked();
    afx_msg LRESULT OnVerifyResult(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    struct HandoverInfo;
    struct VerifyJobInfo;
    static UINT __cdecl VerifyThreadProc(LPVOID pParam);
    static void RequestVerify(const VerifyJobInfo& job);

    std::shared_ptr<HandoverInfo> m_pHandover;
    CBrush m_brushWhite;
    CBrush m_brushGrey;
};

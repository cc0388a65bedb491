// CComplaintDlg: a complaint about another user of the platform (the
// publisher of an order, a line operator): a reason, a further text of at
// most 30 characters, and "sys/complaint" sent on a worker per press.
//
// Threads: the worker gets a copy of the three values it sends and shares a
// reference-counted hand-over (the dialog's window and an alive mark) with
// the dialog; it posts WM_COMPLAINT_RESULT (wParam the code; for a refusal
// also a copy of the service's text, freed by the receiver, or as the window
// goes when it was not read), and posts nothing once the dialog is gone.
// "投诉" is held while its request runs. Message boxes are shown on the UI
// thread.
#pragma once

#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

#include <memory>

class CComplaintDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CComplaintDlg)

public:
    explicit CComplaintDlg(CWnd* pParent = nullptr);
    ~CComplaintDlg() override;

    CString m_strReason;
    CString m_strOtherText;
    int m_nTargetUserId;
    CKVButton m_btnComplain;

    static const int MAX_TEXT = 30;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg LRESULT OnComplaintResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnComplain();
    afx_msg void OnReason(UINT nId);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // Starts the worker; false when it could not be started.
    bool SendComplaint();

    class CHandOver;
    std::shared_ptr<CHandOver> m_pHandOver; // each worker holds a share
};

// CKVMessageBoxDlg: the skinned question box. The caller sets the texts (and
// may write the colours) before running it modally; IDOK for the first
// button, IDCANCEL for the second, the close button or WM_CLOSE.
#pragma once

#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

class CKVMessageBoxDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CKVMessageBoxDlg)

public:
    explicit CKVMessageBoxDlg(CWnd* pParent = nullptr);
    ~CKVMessageBoxDlg() override;

    void SetTitle(const CString& strText) { m_strCaption = strText; }
    void SetMessage(const CString& strText) { m_strMessage = strText; }
    void SetOkText(const CString& strText) { m_strOkText = strText; }
    void SetCancelText(const CString& strText) { m_strCancelText = strText; }

    CKVButton m_btnOk;
    CKVButton m_btnCancel;
    CString m_strCaption;
    CString m_strMessage;
    CString m_strOkText;
    CString m_strCancelText;
    KVARGB m_clrOk = 0xff4d7198;
    KVARGB m_clrOkHover = 0xff4d9598;
    KVARGB m_clrCancel = 0xff4d7198;
    KVARGB m_clrCancelHover = 0xff4d9598;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

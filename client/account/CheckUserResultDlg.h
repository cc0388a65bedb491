// CCheckUserResultDlg: the result of an ID-card check, a plain modal dialog
// whose background picture and text colour tell passed from not passed.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KVButton.h"

class CCheckUserResultDlg : public CDialog
{
    DECLARE_DYNAMIC(CCheckUserResultDlg)

public:
    static const UINT IDD = 134;

    CCheckUserResultDlg();
    ~CCheckUserResultDlg() override;

    // Before the window exists: the person's name and the answer.
    void SetResult(const CString& strName, bool bPassed);

    CString m_strName;
    int m_bPassed = 0;
    CString m_strPicture; // full path of the background picture
    CString m_strMessage;
    CKVButton m_btnOk;
    KVARGB m_clrText = 0xff000000;
    KVARGB m_clrTextAlt = 0xff000000;
    CFont m_fontMessage;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// CSoftKeyboardDlg: the on-screen digit keypad, a child dialog that writes
// into the edit control m_nTargetId of its parent dialog.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KVButton.h"

class CSoftKeyboardDlg : public CDialog
{
    DECLARE_DYNAMIC(CSoftKeyboardDlg)

public:
    explicit CSoftKeyboardDlg(CWnd* pParent = nullptr);
    ~CSoftKeyboardDlg() override;

    void EnableKeys(bool bEnable);

    CKVButton m_btnKey1, m_btnKey2, m_btnKey3, m_btnKey4, m_btnKey5, m_btnDelete;
    CKVButton m_btnKey6, m_btnKey7, m_btnKey8, m_btnKey9, m_btnKey0, m_btnClear;
    int m_nTargetId = 0;
    int m_bRangeCheck = 1; // a value must stay within 1 to 100

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    void InsertDigit(int nDigit);
    void DeleteLast();
    void ClearTarget();
    CWnd* FindTarget() const;
    void AfterChange(CWnd* pTarget);
    CKVButton* KeyAt(int i);

    CBrush m_brushDlg; // white dialog background
};

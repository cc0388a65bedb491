// CDataSelDropDlg: the borderless pop-up under an anchor that offers short
// texts as a grid of link buttons. A click posts WM_DROPSEL_CHOSEN to
// m_hNotifyWnd with a BSTR copy of the text (the receiver frees it) and closes
// the pop-up; so does a click anywhere else (without a message).
#pragma once

#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

struct DropSelItem
{
    int nId = 0;
    CKVButton* pButton = nullptr; // owned by the pop-up
    CString strText;
};

class CDataSelDropDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CDataSelDropDlg)

public:
    explicit CDataSelDropDlg(CWnd* pParent = nullptr);
    ~CDataSelDropDlg() override;

    // Pop-up size for n texts in nColumns columns of buttons nItemWidth wide.
    static CSize GetPopupSize(int n, int nColumns, int nItemWidth);

    CStringArray m_arrTexts;
    int m_nAnchorWidth = 0;
    int m_nItemWidth = 55;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nColumns = 5;
    CList<DropSelItem> m_listItems;
    HWND m_hNotifyWnd = nullptr;

    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    void DestroyItems();
};

// Posts a copy of the text as a BSTR; frees it when the post fails. Out of
// memory ends as a failed string allocation does (nothing posted).
BOOL KvPostBstr(HWND hWnd, UINT nMsg, const CString& strText);

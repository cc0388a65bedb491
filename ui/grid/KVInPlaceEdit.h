// The in-place editor: a single-line edit box over one cell. Created by the
// cell's BeginEdit, it tells the grid the result (GRIDN_ENDEDIT) when it
// closes and deletes itself when its window is destroyed.
#pragma once

#include "mfc/AfxWin.h"

class CKVInPlaceEdit : public CEdit
{
public:
    CKVInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol, CString sInitText,
                   UINT nFirstChar);
    ~CKVInPlaceEdit() override = default;

    void CloseEditor();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int GetRow() const { return m_nEditRow; }
    int GetCol() const { return m_nEditCol; }
    UINT GetExitKey() const { return m_nExitKey; }

protected:
    void PostNcDestroy() override;
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

    CString m_strOriginal;
    int m_nEditRow, m_nEditCol;
    UINT m_nExitKey = 0;
    BOOL m_bArrowsLeave;
    CRect m_rcEdit;
};

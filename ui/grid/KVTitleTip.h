// The title tip: a borderless pop-up that shows the whole text of a cell
// whose text does not fit. Holds the mouse capture while shown, so that the
// first move out of the cell, or any press, reaches it and is passed on.
#pragma once

#include "mfc/AfxWin.h"

class CKVTitleTip : public CWnd
{
public:
    CKVTitleTip();
    ~CKVTitleTip() override;

    virtual BOOL Create(CWnd* pParentWnd);
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Rectangles in the grid's client coordinates; CLR_DEFAULT keeps a colour.
    void Show(LPCTSTR pszTitleText, CRect rectTitle, LPRECT lpHoverRect = nullptr,
              const LOGFONTW* lpLogFont = nullptr, COLORREF crTextClr = CLR_DEFAULT,
              COLORREF crBackClr = CLR_DEFAULT);
    void Hide();
    BOOL IsShown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }

    CWnd* m_pGridWnd = nullptr;

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CRect m_rcText;
    CRect m_rcHover;
    DWORD m_dwLastPressTick = 0xFFFFFFFF;
    DWORD m_dwDoubleClickTime;
    BOOL m_bWindowMade = FALSE;
};

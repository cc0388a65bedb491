// CCarSelListDlg: the scrolling column of truck cards inside the truck
// chooser, the part its familiar-truck and official-truck lists share: one
// card per record, 125 pixels apart, a vertical scroll bar and the wheel.
#pragma once

#include "mfc/AfxWin.h"

class CCarSelListDlg : public CDialog
{
    DECLARE_DYNAMIC(CCarSelListDlg)

public:
    static const int kCardHeight = 125;

    ~CCarSelListDlg() override;

    // The scroll range for the list's present height (call after moving it):
    // T - H for T = 125 per card and H the client height, 0 (the bar
    // disabled) when the cards fit.
    void UpdateScrollRange();

    int m_nScrollMax = 0;
    HWND m_hOwner = nullptr; // the chooser; every card posts WM_TRUCK_CHOSEN there

protected:
    CCarSelListDlg();
    BOOL OnInitDialog() override;
    // Makes the card of record nIndex as a child of the list; null on failure.
    virtual CWnd* CreateCard(int nIndex) = 0;
    virtual int GetCardCount() const = 0;
    // Destroys and deletes the cards; the subclass then empties its records.
    virtual void DestroyCards() = 0;

    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // Moves the content to a new position; false (nothing moves) outside 0..max.
    bool ScrollTo(int nPos, bool bCheckRange);
};

template <class CARD>
void DestroyCardWindow(CWnd*& pCard)
{
    if (!pCard)
        return;
    if (::IsWindow(pCard->m_hWnd))
        pCard->DestroyWindow();
    delete (CARD*)pCard;
    pCard = nullptr;
}

/*
 * Lays out the cards of a subclass-supplied list one under another at 125-pixel steps. It scrolls
 * them by moving the child windows with ScrollWindowEx, keeping the bar position equal to how far
 * the content has moved up. OnInitDialog creates the cards; UpdateScrollRange returns to the top
 * and sets the range. The bar and the wheel go through ScrollTo, limited to 0..m_nScrollMax. On
 * WM_DESTROY the subclass destroys its cards.
 */
#include "client/publish/CarSelListDlg.h"

IMPLEMENT_DYNAMIC(CCarSelListDlg, CDialog)

BEGIN_MESSAGE_MAP(CCarSelListDlg, CDialog)
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CCarSelListDlg::CCarSelListDlg() = default;

CCarSelListDlg::~CCarSelListDlg() = default;

BOOL CCarSelListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int nCount = GetCardCount();
    for (int i = 0; i < nCount; i++)
    {
        // A card that fails leaves its slot empty; the later cards keep their 125-pixel positions.
        CWnd* pCard = CreateCard(i);
        if (!pCard)
            continue;
        pCard->ShowWindow(SW_SHOW);
        CRect rc;
        pCard->GetWindowRect(&rc);
        // Keeps the template's width and forces the height to 125: card i sits at y 125*i, so the
        // third card (i 2) is at 250.
        pCard->MoveWindow(0, kCardHeight * i, rc.Width(), kCardHeight);
    }
    UpdateScrollRange();
    return TRUE;
}

void CCarSelListDlg::UpdateScrollRange()
{
    CRect rc;
    GetClientRect(&rc);
    const int H = rc.Height();
    const int T = kCardHeight * GetCardCount();
    // back to the top first, so that the cards sit where the range expects them
    int nPos = GetScrollPos(SB_VERT);
    if (nPos != 0)
        ScrollWindowEx(0, nPos, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    SCROLLINFO si = {sizeof(si)};
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nPos = 0;
    si.nMin = 0;
    if (H < T)
    {
        // For example, 10 cards give T 1250. With H 737, max is 513, nMax 1249 and page 737, so
        // the thumb can reach 1250 - 737 = 513.
        m_nScrollMax = T - H;
        si.nMax = T - 1;
        si.nPage = (UINT)H;
        SetScrollInfo(SB_VERT, &si, TRUE);
        EnableScrollBar(SB_VERT, ESB_ENABLE_BOTH);
    }
    else
    {
        m_nScrollMax = 0;
        si.nMax = 0;
        si.nPage = 0;
        SetScrollInfo(SB_VERT, &si, TRUE);
        EnableScrollBar(SB_VERT, ESB_DISABLE_BOTH);
    }
}

bool CCarSelListDlg::ScrollTo(int nPos, bool bCheckRange)
{
    const int nOld = GetScrollPos(SB_VERT);
    // Line, page and wheel steps that would pass either end are refused rather than clamped. From
    // 100 with max 513, a page down to 600 moves nothing. Thumb, top and bottom pass false and are
    // clamped.
    if (bCheckRange && (nPos < 0 || nPos > m_nScrollMax))
        return false;
    if (nPos < 0)
        nPos = 0;
    if (nPos > m_nScrollMax)
        nPos = m_nScrollMax;
    if (nPos == nOld)
        return true;
    // Content moves by old minus new: going from 0 to 40 shifts every child up 40 pixels.
    ScrollWindowEx(0, nOld - nPos, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    SetScrollPos(SB_VERT, nPos, TRUE);
    return true;
}

void CCarSelListDlg::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    SCROLLINFO si = {sizeof(si)};
    GetScrollInfo(SB_VERT, &si, SIF_ALL);
    const int nPos = si.nPos;
    switch (nSBCode)
    {
    case SB_LINEUP:
        ScrollTo(nPos - 1, true);
        break;
    case SB_LINEDOWN:
        ScrollTo(nPos + 1, true);
        break;
    case SB_PAGEUP:
        ScrollTo(nPos - 500, true);
        break;
    case SB_PAGEDOWN:
        ScrollTo(nPos + 500, true);
        break;
    case SB_THUMBTRACK:
        ScrollTo(si.nTrackPos, false);
        break;
    case SB_TOP:
        ScrollTo(0, false);
        break;
    case SB_BOTTOM:
        ScrollTo(m_nScrollMax, false);
        break;
    default:
        break; // thumb position, end scroll
    }
    Default();
}

BOOL CCarSelListDlg::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (m_nScrollMax > 0 && zDelta != 0)
    {
        // The wheel step is 1/50 of the range, at least 1: max 513 gives 10 pixels per notch, max
        // 30 gives 1.
        int nStep = m_nScrollMax / 50;
        if (nStep < 1)
            nStep = 1;
        const int nPos = GetScrollPos(SB_VERT);
        // A negative delta, the wheel turned toward the user, scrolls down.
        ScrollTo(zDelta < 0 ? nPos + nStep : nPos - nStep, true);
    }
    Default();
    return TRUE;
}

BOOL CCarSelListDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    pDC->GetClipBox(&rc);
    // Only the clip box is filled white, which covers the strip uncovered by a scroll (SW_ERASE).
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    return TRUE;
}

void CCarSelListDlg::OnDestroy()
{
    // The cards go while the list window still exists, and the subclass empties its records too.
    DestroyCards();
    Default();
}

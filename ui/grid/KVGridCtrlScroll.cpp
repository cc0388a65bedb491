// The grid's scroll-bar handling: line, page, thumb and end requests.
#include "ui/grid/KVGridCtrl.h"

#include <cstdlib>

// ---- scroll bars -----------------------------------------------------------------------

void CKVGridCtrl::ScrollArea(int dx, int dy, const CRect& rcScroll)
{
    if (!m_bRedraw)
        return;
    // A line step moves whole rows or columns: the pixels that stay are moved
    // and only the strip that comes in is painted. A paint still pending is
    // moved along with the pixels by ScrollWindowEx itself. A step as large as
    // the area repaints all of it.
    if ((dx == 0 && dy == 0) || abs(dx) >= rcScroll.Width() || abs(dy) >= rcScroll.Height())
    {
        InvalidateRect(&rcScroll);
        return;
    }
    ::ScrollWindowEx(m_hWnd, dx, dy, &rcScroll, &rcScroll, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

void CKVGridCtrl::OnHScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar* /*pScrollBar*/)
{
    OnScrollBar(SB_HORZ, nSBCode);
}

void CKVGridCtrl::OnVScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar* /*pScrollBar*/)
{
    OnScrollBar(SB_VERT, nSBCode);
}

// Both bars in one body: the line, page and end codes have the same numbers
// for either (SB_LINEUP is SB_LINELEFT, SB_BOTTOM is SB_RIGHT, ...); nBar
// chooses rows or columns.
void CKVGridCtrl::OnScrollBar(int nBar, UINT nSBCode)
{
    const bool bVert = nBar == SB_VERT;
    StopEditing();
    m_wndTitleTip.Hide();
    int nPos = GetScrollPosition(nBar);
    CCellID topLeft = GetFirstVisibleCell();
    const int nFixed = bVert ? GetFixedRowHeight() : GetFixedColumnWidth();
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcScroll(rcClient);
    (bVert ? rcScroll.top : rcScroll.left) = nFixed;
    const int nMax = bVert ? m_nVertScrollMax : m_nHorzScrollMax;
    const int nCount = bVert ? m_nRows : m_nCols;
    const int nFixedCount = bVert ? m_nFixedRows : m_nFixedCols;
    const int nTop = bVert ? topLeft.row : topLeft.col;
    const int nPage = (bVert ? rcClient.Height() : rcClient.Width()) - nFixed;
    auto extent = [this, bVert](int n) { return bVert ? GetRowHeight(n) : GetColumnWidth(n); };
    // Moves the pixels that stay by the change of the position.
    auto scrollBy = [this, bVert, nBar, nPos, &rcScroll]() {
        int nDelta = nPos - GetScrollPosition(nBar);
        ScrollArea(bVert ? 0 : nDelta, bVert ? nDelta : 0, rcScroll);
    };
    switch (nSBCode)
    {
    case SB_LINEDOWN:
        if (nPos < nMax)
        {
            int n = nTop;
            while (n < nCount - 1 && extent(n) < 1)
                n++;
            SetScrollPosition(nBar, nPos + extent(n));
            if (GetScrollPosition(nBar) != nPos)
                scrollBy();
        }
        break;
    case SB_LINEUP:
        if (nPos > 0 && nTop > nFixedCount)
        {
            int n = nTop - 1;
            while (n > nFixedCount && extent(n) < 1)
                n--;
            int nNew = nPos - extent(n);
            SetScrollPosition(nBar, nNew < 0 ? 0 : nNew);
            scrollBy();
        }
        break;
    case SB_PAGEDOWN:
        if (nPos < nMax)
        {
            int nNew = nPos + nPage;
            SetScrollPosition(nBar, nNew > nMax ? nMax : nNew);
            InvalidateRect(&rcScroll);
        }
        break;
    case SB_PAGEUP:
        if (nPos > 0)
        {
            int nNew = nPos - nPage;
            SetScrollPosition(nBar, nNew < 0 ? 0 : nNew);
            InvalidateRect(&rcScroll);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(m_hWnd, nBar, &si);
        SetScrollPosition(nBar, si.nTrackPos);
        m_idTopLeft = CCellID(-1, -1);
        CCellID newTopLeft = GetFirstVisibleCell();
        if (newTopLeft != topLeft)
            InvalidateRect(&rcScroll);
        break;
    }
    case SB_TOP:
        if (nPos > 0)
        {
            SetScrollPosition(nBar, 0);
            Invalidate();
        }
        break;
    case SB_BOTTOM:
        if (nPos < nMax)
        {
            SetScrollPosition(nBar, nMax);
            Invalidate();
        }
        break;
    default:
        break;
    }
    m_idTopLeft = CCellID(-1, -1);
}

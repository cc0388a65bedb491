// The grid's scroll-bar handling: line, page, thumb and end requests.
#include "ui/grid/KVGridCtrl.h"

#include <cstdlib>

// ---- scroll bars -----------------------------------------------------------------------

void CKVGridCtrl::ScrollArea(int dx, int dy, const CRect& rcScroll)
{
    if (!m_bRedraw)
        return;
    // A line step moves whole rows or columns: the pixels that stay are moved
    // and only the strip that comes in is painted. Anything else (a step of
    // a different size, a pending paint) repaints the whole area.
    CRect rcUpdate;
    if ((dx == 0 && dy == 0) || ::GetUpdateRect(m_hWnd, &rcUpdate, FALSE) || abs(dx) >= rcScroll.Width() ||
        abs(dy) >= rcScroll.Height())
    {
        InvalidateRect(&rcScroll);
        return;
    }
    ::ScrollWindowEx(m_hWnd, dx, dy, &rcScroll, &rcScroll, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

void CKVGridCtrl::OnHScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar* /*pScrollBar*/)
{
    StopEditing();
    m_wndTitleTip.Hide();
    int nPos = GetScrollPosition(SB_HORZ);
    CCellID topLeft = GetFirstVisibleCell();
    CRect rcScroll;
    GetClientRect(&rcScroll);
    rcScroll.left = GetFixedColumnWidth();
    int nFixedWidth = GetFixedColumnWidth();
    CRect rcClient;
    GetClientRect(&rcClient);
    switch (nSBCode)
    {
    case SB_LINERIGHT:
        if (nPos < m_nHorzScrollMax)
        {
            int col = topLeft.col;
            while (col < m_nCols - 1 && GetColumnWidth(col) < 1)
                col++;
            SetScrollPosition(SB_HORZ, nPos + GetColumnWidth(col));
            if (GetScrollPosition(SB_HORZ) != nPos)
                ScrollArea(nPos - GetScrollPosition(SB_HORZ), 0, rcScroll);
        }
        break;
    case SB_LINELEFT:
        if (nPos > 0 && topLeft.col > m_nFixedCols)
        {
            int col = topLeft.col - 1;
            while (col > m_nFixedCols && GetColumnWidth(col) < 1)
                col--;
            int nNew = nPos - GetColumnWidth(col);
            SetScrollPosition(SB_HORZ, nNew < 0 ? 0 : nNew);
            ScrollArea(nPos - GetScrollPosition(SB_HORZ), 0, rcScroll);
        }
        break;
    case SB_PAGERIGHT:
        if (nPos < m_nHorzScrollMax)
        {
            int nNew = nPos + rcClient.Width() - nFixedWidth;
            SetScrollPosition(SB_HORZ, nNew > m_nHorzScrollMax ? m_nHorzScrollMax : nNew);
            InvalidateRect(&rcScroll);
        }
        break;
    case SB_PAGELEFT:
        if (nPos > 0)
        {
            int nNew = nPos - rcClient.Width() + nFixedWidth;
            SetScrollPosition(SB_HORZ, nNew < 0 ? 0 : nNew);
            InvalidateRect(&rcScroll);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(m_hWnd, SB_HORZ, &si);
        SetScrollPosition(SB_HORZ, si.nTrackPos);
        m_idTopLeft = CCellID(-1, -1);
        CCellID newTopLeft = GetFirstVisibleCell();
        if (newTopLeft != topLeft)
            InvalidateRect(&rcScroll);
        break;
    }
    case SB_LEFT:
        if (nPos > 0)
        {
            SetScrollPosition(SB_HORZ, 0);
            Invalidate();
        }
        break;
    case SB_RIGHT:
        if (nPos < m_nHorzScrollMax)
        {
            SetScrollPosition(SB_HORZ, m_nHorzScrollMax);
            Invalidate();
        }
        break;
    default:
        break;
    }
    m_idTopLeft = CCellID(-1, -1);
}

void CKVGridCtrl::OnVScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar* /*pScrollBar*/)
{
    StopEditing();
    m_wndTitleTip.Hide();
    int nPos = GetScrollPosition(SB_VERT);
    CCellID topLeft = GetFirstVisibleCell();
    CRect rcScroll;
    GetClientRect(&rcScroll);
    rcScroll.top = GetFixedRowHeight();
    int nFixedHeight = GetFixedRowHeight();
    CRect rcClient;
    GetClientRect(&rcClient);
    switch (nSBCode)
    {
    case SB_LINEDOWN:
        if (nPos < m_nVertScrollMax)
        {
            int row = topLeft.row;
            while (row < m_nRows - 1 && GetRowHeight(row) < 1)
                row++;
            SetScrollPosition(SB_VERT, nPos + GetRowHeight(row));
            if (GetScrollPosition(SB_VERT) != nPos)
                ScrollArea(0, nPos - GetScrollPosition(SB_VERT), rcScroll);
        }
        break;
    case SB_LINEUP:
        if (nPos > 0 && topLeft.row > m_nFixedRows)
        {
            int row = topLeft.row - 1;
            while (row > m_nFixedRows && GetRowHeight(row) < 1)
                row--;
            int nNew = nPos - GetRowHeight(row);
            SetScrollPosition(SB_VERT, nNew < 0 ? 0 : nNew);
            ScrollArea(0, nPos - GetScrollPosition(SB_VERT), rcScroll);
        }
        break;
    case SB_PAGEDOWN:
        if (nPos < m_nVertScrollMax)
        {
            int nNew = nPos + rcClient.Height() - nFixedHeight;
            SetScrollPosition(SB_VERT, nNew > m_nVertScrollMax ? m_nVertScrollMax : nNew);
            InvalidateRect(&rcScroll);
        }
        break;
    case SB_PAGEUP:
        if (nPos > 0)
        {
            int nNew = nPos - rcClient.Height() + nFixedHeight;
            SetScrollPosition(SB_VERT, nNew < 0 ? 0 : nNew);
            InvalidateRect(&rcScroll);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(m_hWnd, SB_VERT, &si);
        SetScrollPosition(SB_VERT, si.nTrackPos);
        m_idTopLeft = CCellID(-1, -1);
        CCellID newTopLeft = GetFirstVisibleCell();
        if (newTopLeft != topLeft)
            InvalidateRect(&rcScroll);
        break;
    }
    case SB_TOP:
        if (nPos > 0)
        {
            SetScrollPosition(SB_VERT, 0);
            Invalidate();
        }
        break;
    case SB_BOTTOM:
        if (nPos < m_nVertScrollMax)
        {
            SetScrollPosition(SB_VERT, m_nVertScrollMax);
            Invalidate();
        }
        break;
    default:
        break;
    }
    m_idTopLeft = CCellID(-1, -1);
}

// The grid's layout (rows and columns to pixels, visible cells, hit tests,
// scroll ranges) and painting.
#include "ui/grid/KVGridCtrl.h"

#include "ui/grid/KVGridMemDC.h"

// Returns the current thumb position of SB_HORZ or SB_VERT in pixels. Before the window exists, or
// when the query fails, it returns 0, so layout code treats a grid without a window as unscrolled.
int CKVGridCtrl::GetScrollPosition(int nBar)
{
    if (!IsWindowReady())
        return 0;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS;
    return ::GetScrollInfo(m_hWnd, nBar, &si) ? si.nPos : 0;
}

// Drawing a bar is among the dearest things a window does under Wine (every
// part of a themed bar is a picture): the range and page a layout computes
// are set, and the bar so redrawn, only when they change. A position set on
// request is always set (its owners rely on the bar being set again).
static void SetScrollInfoIfChanged(HWND hWnd, int nBar, const SCROLLINFO& si)
{
    SCROLLINFO now = {};
    now.cbSize = sizeof(now);
    // Only the parts the caller sets are read back. A call that sets range and page therefore
    // compares just those and ignores the position.
    now.fMask = si.fMask & (SIF_POS | SIF_RANGE | SIF_PAGE);
    // The set is skipped only when the read succeeds and every requested part already matches. A
    // failed read always falls through to SetScrollInfo.
    if (::GetScrollInfo(hWnd, nBar, &now) && (!(si.fMask & SIF_POS) || now.nPos == si.nPos) &&
        (!(si.fMask & SIF_RANGE) || (now.nMin == si.nMin && now.nMax == si.nMax)) &&
        (!(si.fMask & SIF_PAGE) || now.nPage == si.nPage))
        return;
    ::SetScrollInfo(hWnd, nBar, &si, TRUE);
}

// Sets the bar position without comparing it first. Then it drops the cached top-left cell, so the
// next GetFirstVisibleCell recomputes it from the new position.
void CKVGridCtrl::SetScrollPosition(int nBar, int nPos)
{
    if (IsWindowReady())
    {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_POS;
        si.nPos = nPos;
        ::SetScrollInfo(m_hWnd, nBar, &si, TRUE);
    }
    // A negative row marks the cache stale, because GetFirstVisibleCell trusts m_idTopLeft only
    // when both its row and col are non-negative.
    m_idTopLeft.row = -1;
}

// Turns the pixel scroll positions into the first scrolled row and column after the fixed ones.
// The result is cached in m_idTopLeft until SetScrollPosition or UpdateScrollBars clears it.
CCellID CKVGridCtrl::GetFirstVisibleCell()
{
    if (m_idTopLeft.row >= 0 && m_idTopLeft.col >= 0)
        return m_idTopLeft;
    int nVert = GetScrollPosition(SB_VERT);
    int nHorz = GetScrollPosition(SB_HORZ);
    // The scan starts just past the fixed rows and columns, since those never scroll.
    CCellID cell(m_nFixedRows, m_nFixedCols);
    if (nHorz > 0)
    {
        int nSum = 0;
        // Widths are summed until they reach the position, and the column after the last one
        // summed is taken. The result is the first column whose left edge lies at or beyond the
        // position. Example: widths 50 and 60 and nHorz 70 give 50, then 110, so col ends two past
        // the fixed ones. The m_nCols - 1 bound keeps the index in range.
        while (cell.col < m_nCols - 1)
        {
            nSum += GetColumnWidth(cell.col);
            cell.col++;
            if (nSum >= nHorz)
                break;
        }
    }
    if (nVert > 0)
    {
        int nSum = 0;
        while (cell.row < m_nRows - 1)
        {
            nSum += GetRowHeight(cell.row);
            cell.row++;
            if (nSum >= nVert)
                break;
        }
    }
    m_idTopLeft = cell;
    return cell;
}

// Walks from the first visible cell, adding row heights below the fixed rows and column widths
// right of the fixed columns until the client edge is reached. pRect, when given, receives the
// painted extent as an exclusive rectangle.
CCellBlock CKVGridCtrl::GetVisibleCells(LPRECT pRect)
{
    CRect rcClient;
    if (IsWindowReady())
        GetClientRect(&rcClient);
    CCellID topLeft = GetFirstVisibleCell();

    // Heights are added to the fixed band's height, so nBottom is a client coordinate.
    int nBottom = GetFixedRowHeight();
    int nLastRow = topLeft.row;
    // With no scrollable row left, nLastRow stays at topLeft.row, so the block starts outside the
    // grid. OnDraw checks m_nMinRow against m_nRows before drawing it.
    if (topLeft.row < m_nRows)
    {
        int row = topLeft.row;
        for (; row < m_nRows; ++row)
        {
            nBottom += GetRowHeight(row);
            // The row that crosses the bottom edge counts as visible, and the extent is clamped to
            // the edge. When all rows fit, nBottom stays at the end of the last row, and OnDraw
            // fills the area below it with the grid background.
            if (nBottom >= rcClient.bottom)
            {
                nBottom = rcClient.bottom;
                break;
            }
        }
        // When the loop ran off the end, row equals m_nRows, so the last real row is taken
        // instead.
        nLastRow = row < m_nRows ? row : m_nRows - 1;
    }
    int nRight = GetFixedColumnWidth();
    int nLastCol = topLeft.col;
    if (topLeft.col < m_nCols)
    {
        int col = topLeft.col;
        for (; col < m_nCols; ++col)
        {
            nRight += GetColumnWidth(col);
            if (nRight >= rcClient.right)
            {
                nRight = rcClient.right;
                break;
            }
        }
        nLastCol = col < m_nCols ? col : m_nCols - 1;
    }
    if (pRect)
        ::SetRect(pRect, 0, 0, nRight, nBottom);
    return CCellBlock(topLeft.row, topLeft.col, nLastRow, nLastCol);
}

// Returns the visible row range together with the fixed columns, from column 0 up to the first
// fixed column whose right edge reaches the client edge.
CCellBlock CKVGridCtrl::GetVisibleFixedCells()
{
    CCellBlock visible = GetVisibleCells();
    CRect rcClient;
    if (IsWindowReady())
        GetClientRect(&rcClient);
    int nLastCol = m_nFixedCols;
    int x = 0;
    for (int col = 0; col < m_nFixedCols; ++col)
    {
        x += GetColumnWidth(col);
        if (x >= rcClient.right)
        {
            nLastCol = col;
            break;
        }
    }
    if (nLastCol > m_nCols - 1)
        nLastCol = m_nCols - 1;
    // With no fixed columns the block is reduced to column 0.
    if (m_nFixedCols == 0)
        nLastCol = 0;
    return CCellBlock(visible.m_nMinRow, 0, visible.m_nMaxRow, nLastCol);
}

// Gives a cell's top-left pixel in client coordinates. Fixed rows and columns are measured from 0.
// Scrolled ones are measured from the end of the fixed band plus the visible cells before them. It
// returns FALSE, leaving pPoint unwritten, for invalid cells and for scrolled cells above or left
// of the first visible one.
BOOL CKVGridCtrl::GetCellTopLeft(int nRow, int nCol, LPPOINT pPoint)
{
    if (!IsValidCell(nRow, nCol))
        return FALSE;
    CCellID topLeft;
    // The first visible cell is needed only for a scrolled row or column. A corner cell keeps the
    // default topLeft, which no later branch reads.
    if (nRow >= m_nFixedRows || nCol >= m_nFixedCols)
        topLeft = GetFirstVisibleCell();
    if (nRow >= m_nFixedRows && nRow < topLeft.row)
        return FALSE;
    if (nCol >= m_nFixedCols && nCol < topLeft.col)
        return FALSE;
    pPoint->x = 0;
    if (nCol < m_nFixedCols)
    {
        for (int col = 0; col < nCol; ++col)
            pPoint->x += GetColumnWidth(col);
    }
    else
    {
        for (int col = 0; col < m_nFixedCols; ++col)
            pPoint->x += GetColumnWidth(col);
        // Example: fixed width 40, first visible column 5, and nCol 7, with columns 5 and 6 being
        // 30 and 20 wide, give x = 40 + 50 = 90.
        for (int col = topLeft.col; col < nCol; ++col)
            pPoint->x += GetColumnWidth(col);
    }
    pPoint->y = 0;
    if (nRow < m_nFixedRows)
    {
        for (int row = 0; row < nRow; ++row)
            pPoint->y += GetRowHeight(row);
    }
    else
    {
        for (int row = 0; row < m_nFixedRows; ++row)
            pPoint->y += GetRowHeight(row);
        for (int row = topLeft.row; row < nRow; ++row)
            pPoint->y += GetRowHeight(row);
    }
    return TRUE;
}

BOOL CKVGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect)
{
    CPoint ptTopLeft;
    if (!GetCellTopLeft(nRow, nCol, &ptTopLeft))
        return FALSE;
    pRect->left = ptTopLeft.x;
    pRect->top = ptTopLeft.y;
    // The rectangle is inclusive, so right and bottom are the last pixel. A column 30 wide at x 90
    // gives left 90 and right 119, and callers passing it to Win32 invalidation add one back.
    pRect->right = ptTopLeft.x + GetColumnWidth(nCol) - 1;
    pRect->bottom = ptTopLeft.y + GetRowHeight(nRow) - 1;
    return TRUE;
}

// Maps a client point to a cell by scanning sizes from the same origins GetCellTopLeft uses. Each
// axis is resolved on its own, so a point can get a valid row and a -1 column. With bAllowFixed
// FALSE, a point over a fixed band yields -1 on that axis.
CCellID CKVGridCtrl::HitTestCell(CPoint point, BOOL bAllowFixed)
{
    CCellID cell(-1, -1);
    CCellID topLeft = GetFirstVisibleCell();
    // Without fixed hits there is nothing to find when the scrolled area has no valid first cell.
    if (!bAllowFixed && !IsValidCell(topLeft))
        return cell;

    int nFixedWidth = GetFixedColumnWidth();
    if (point.x < 0)
        cell.col = -1;
    else if (bAllowFixed && point.x < nFixedWidth)
    {
        int x = 0;
        for (int col = 0; col < m_nFixedCols; ++col)
        {
            x += GetColumnWidth(col);
            // The strict comparison puts a cell's last pixel in that cell and the next boundary
            // pixel in the following cell, which matches the inclusive rectangles from
            // GetCellRect.
            if (x > point.x)
            {
                cell.col = col;
                break;
            }
        }
    }
    else if (point.x >= nFixedWidth)
    {
        int x = nFixedWidth;
        int col = topLeft.col;
        for (; col < m_nCols; ++col)
        {
            x += GetColumnWidth(col);
            if (x > point.x)
                break;
        }
        // A point beyond the last column maps to -1 rather than to a cell.
        cell.col = col < m_nCols ? col : -1;
    }

    int nFixedHeight = GetFixedRowHeight();
    if (point.y < 0)
        cell.row = -1;
    else if (bAllowFixed && point.y < nFixedHeight)
    {
        int y = 0;
        for (int row = 0; row < m_nFixedRows; ++row)
        {
            y += GetRowHeight(row);
            if (y > point.y)
            {
                cell.row = row;
                break;
            }
        }
    }
    else if (point.y >= nFixedHeight)
    {
        int y = nFixedHeight;
        int row = topLeft.row;
        for (; row < m_nRows; ++row)
        {
            y += GetRowHeight(row);
            if (y > point.y)
                break;
        }
        cell.row = row < m_nRows ? row : -1;
    }
    return cell;
}

// True when the point is inside the fixed columns and within m_nSizingZone pixels of a row's top
// or bottom edge. Example: zone 3 and a row at y 40 with height 20: y 41 and y 58 hit, y 50 does
// not.
BOOL CKVGridCtrl::IsOnRowBorder(CPoint point)
{
    if (point.x >= GetFixedColumnWidth())
        return FALSE;
    CCellID cell = HitTestCell(point, TRUE);
    CPoint ptOrigin;
    if (!IsValidCell(cell) || !GetCellTopLeft(cell.row, cell.col, &ptOrigin))
        return FALSE;
    // The top edge of row 0 is excluded, so the grid's outer top never starts a resize.
    if (point.y - ptOrigin.y < m_nSizingZone && cell.row != 0)
        return TRUE;
    // The distance is measured to the row's exclusive end, one past its last pixel.
    return ptOrigin.y + GetRowHeight(cell.row) - point.y < m_nSizingZone;
}

// The column counterpart of IsOnRowBorder, tested only inside the fixed header rows. The left edge
// of column 0 is excluded in the same way.
BOOL CKVGridCtrl::IsOnColumnBorder(CPoint point)
{
    if (point.y >= GetFixedRowHeight())
        return FALSE;
    CCellID cell = HitTestCell(point, TRUE);
    CPoint ptOrigin;
    if (!IsValidCell(cell) || !GetCellTopLeft(cell.row, cell.col, &ptOrigin))
        return FALSE;
    if (point.x - ptOrigin.x < m_nSizingZone && cell.col != 0)
        return TRUE;
    return ptOrigin.x + GetColumnWidth(cell.col) - point.x < m_nSizingZone;
}

// A cell counts as visible when it lies at or after the first visible cell and its top-left corner
// falls inside the client area.
BOOL CKVGridCtrl::IsCellVisible(int nRow, int nCol)
{
    if (!IsWindowReady() || !IsValidCell(nRow, nCol))
        return FALSE;
    CCellID topLeft = GetFirstVisibleCell();
    if (nRow >= m_nFixedRows && nRow < topLeft.row)
        return FALSE;
    if (nCol >= m_nFixedCols && nCol < topLeft.col)
        return FALSE;
    CRect rcClient;
    GetClientRect(&rcClient);
    int x = 0;
    if (nCol < m_nFixedCols)
    {
        for (int col = 0; col < nCol; ++col)
            x += GetColumnWidth(col);
    }
    else
    {
        x = GetFixedColumnWidth();
        for (int col = topLeft.col; col < nCol; ++col)
            x += GetColumnWidth(col);
    }
    // Only the leading edge is compared, so a 100-wide cell starting at x 290 in a 300-wide client
    // still counts as visible.
    if (x >= rcClient.right)
        return FALSE;
    int y = 0;
    if (nRow < m_nFixedRows)
    {
        for (int row = 0; row < nRow; ++row)
            y += GetRowHeight(row);
    }
    else
    {
        y = GetFixedRowHeight();
        for (int row = topLeft.row; row < nRow; ++row)
            y += GetRowHeight(row);
    }
    return y < rcClient.bottom;
}

// Queues a repaint, with background erase, of one on-screen cell when redraw is enabled. The
// increments turn the inclusive rectangle into the exclusive form InvalidateRect expects.
BOOL CKVGridCtrl::InvalidateCellRect(int nRow, int nCol)
{
    if (!IsWindowReady() || !m_bRedraw || !IsValidCell(nRow, nCol) || !IsCellVisible(nRow, nCol))
        return FALSE;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return FALSE;
    rect.right++;
    rect.bottom++;
    InvalidateRect(&rect, TRUE);
    return TRUE;
}

// Paints a cell at once instead of waiting for WM_PAINT, into pDC or into a window DC taken here.
// If no DC can be had, it invalidates the cell instead and still returns TRUE.
BOOL CKVGridCtrl::RedrawCell(int nRow, int nCol, CDC* pDC)
{
    CRect rect;
    if (!m_bRedraw || !IsCellVisible(nRow, nCol) || !GetCellRect(nRow, nCol, &rect))
        return FALSE;
    CDC dcWindow;
    if (!pDC)
    {
        HDC hDC = ::GetDC(m_hWnd);
        if (!hDC)
        {
            rect.right++;
            rect.bottom++;
            InvalidateRect(&rect, TRUE);
            return TRUE;
        }
        dcWindow.Attach(hDC);
        pDC = &dcWindow;
    }
    BOOL bResult = TRUE;
    CKVGridCellBase* pCell = GetCell(nRow, nCol);
    // Fixed cells are drawn alone. Scrolled cells also get right and bottom grid lines on their
    // last pixel column and row, at the same place OnDraw's line pass puts them.
    if (nRow < m_nFixedRows || nCol < m_nFixedCols)
    {
        if (pCell)
            bResult = pCell->Draw(pDC, nRow, nCol, rect, TRUE);
    }
    else
    {
        if (pCell)
            bResult = pCell->Draw(pDC, nRow, nCol, rect, TRUE);
        CPen pen(PS_SOLID, 0, m_crGridLineColor);
        HGDIOBJ hOld = pDC->SelectObject((HGDIOBJ)pen.m_hObject);
        if (m_nGridLines == GRIDLINES_HORZ || m_nGridLines == GRIDLINES_BOTH)
        {
            pDC->MoveTo(rect.left, rect.bottom);
            // LineTo leaves out its end point, so right + 1 is needed to colour the cell's last
            // pixel.
            pDC->LineTo(rect.right + 1, rect.bottom);
        }
        if (m_nGridLines == GRIDLINES_VERT || m_nGridLines == GRIDLINES_BOTH)
        {
            pDC->MoveTo(rect.right, rect.top);
            pDC->LineTo(rect.right, rect.bottom + 1);
        }
        pDC->SelectObject(hOld);
    }
    // Only a DC obtained here is attached to dcWindow, so a DC passed in by the caller is never
    // released.
    if (dcWindow.m_hDC)
        ::ReleaseDC(m_hWnd, dcWindow.Detach());
    return bResult;
}

// Scrolls with line messages until the cell is on screen. It first sends one line per sized column
// or row between the visible block and the target. Then it steps until the cell's far edge fits
// inside the client area. Focus is restored afterwards if the scroll handlers moved it.
void CKVGridCtrl::EnsureVisible(int nRow, int nCol)
{
    if (!m_bRedraw || !IsWindowReady())
        return;
    HWND hFocus = ::GetFocus();
    CCellBlock visible = GetVisibleCells();
    // Zero-width columns send no message.
    for (int col = visible.m_nMaxCol + 1; col <= nCol; ++col)
    {
        if (GetColumnWidth(col) > 0)
            SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    }
    // The leftward counterpart, which stops at column 0 through the col >= 0 bound.
    for (int col = visible.m_nMinCol - 1; col >= nCol && col >= 0; --col)
    {
        if (GetColumnWidth(col) > 0)
            SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    }
    for (int row = visible.m_nMaxRow + 1; row <= nRow; ++row)
    {
        if (GetRowHeight(row) > 0)
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    }
    for (int row = visible.m_nMinRow - 1; row >= nRow && row >= 0; --row)
    {
        if (GetRowHeight(row) > 0)
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    }
    CRect rcClient, rcCell;
    GetClientRect(&rcClient);
    // Bounded: each step moves by one column or row.
    for (int nGuard = 0; nGuard < m_nCols && GetCellRect(nRow, nCol, &rcCell); ++nGuard)
    {
        // Scrolling continues only while the cell overhangs the right edge, starts right of the
        // fixed band, and the horizontal bar is shown (bit 1 of m_nScrollBarsShown).
        if (!(rcCell.right > rcClient.right && rcCell.left > GetFixedColumnWidth() &&
              (m_nScrollBarsShown & 1)))
            break;
        int nBefore = GetScrollPosition(SB_HORZ);
        SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        // A position that no longer changes means the bar is at its end, so the loop stops.
        if (GetScrollPosition(SB_HORZ) == nBefore)
            break;
    }
    for (int nGuard = 0; nGuard < m_nRows && GetCellRect(nRow, nCol, &rcCell); ++nGuard)
    {
        // The vertical counterpart, which uses bit 2 of m_nScrollBarsShown for the vertical bar.
        if (!(rcCell.bottom > rcClient.bottom && rcCell.top > GetFixedRowHeight() &&
              (m_nScrollBarsShown & 2)))
            break;
        int nBefore = GetScrollPosition(SB_VERT);
        SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        if (GetScrollPosition(SB_VERT) == nBefore)
            break;
    }
    if (hFocus && ::IsWindow(hFocus) && ::GetFocus() != hFocus)
        ::SetFocus(hFocus);
}

// Decides which bars are needed from the total grid size against the client area, then sets their
// range and page. It also clears the cached first visible cell, since the layout may have changed.
// Bit 1 of m_nScrollBarsShown records the horizontal bar and bit 2 the vertical.
void CKVGridCtrl::UpdateScrollBars()
{
    m_idTopLeft.row = -1;
    if (!m_bRedraw || !IsWindowReady())
        return;
    CRect rect;
    GetClientRect(&rect);
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // A shown bar shrinks the client area. Adding its size back measures the window as if no bar
    // were there, so the decision does not depend on the previous state.
    if (m_nScrollBarsShown & 2)
        rect.right += ::GetSystemMetrics(SM_CXVSCROLL) + ::GetSystemMetrics(SM_CXBORDER);
    if (m_nScrollBarsShown & 1)
        rect.bottom += ::GetSystemMetrics(SM_CYHSCROLL) + ::GetSystemMetrics(SM_CYBORDER);
    int nFixedWidth = GetFixedColumnWidth();
    int nFixedHeight = GetFixedRowHeight();
    CRect rcVisible(rect.left + nFixedWidth, rect.top + nFixedHeight, rect.right, rect.bottom);
    if (rcVisible.left >= rcVisible.right || rcVisible.top >= rcVisible.bottom)
    {
        ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
        return;
    }
    int nScrollHeight = GetTotalHeight() - nFixedHeight;
    int nScrollWidth = GetTotalWidth() - nFixedWidth;
    int w = rect.right;
    // Each bar's need feeds the other. Example: client 400 by 300, fixed 50 by 20, scrollable 500
    // by 270, bar size 17. No vertical bar at first, w = 350 < 500 needs a horizontal bar, and
    // then h = 263 < 270 needs a vertical bar too.
    if (rect.bottom - nFixedHeight < nScrollHeight)
        w -= ::GetSystemMetrics(SM_CXVSCROLL);
    w -= nFixedWidth;
    int h = rect.bottom;
    if (w < nScrollWidth)
        h -= ::GetSystemMetrics(SM_CYHSCROLL);
    h -= nFixedHeight;

    if (h < nScrollHeight)
    {
        if (!(m_nScrollBarsShown & 2))
        {
            m_nScrollBarsShown |= 2;
            ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
        }
        // The range runs from 0 to the scrollable size minus one, in pixels, and the page set
        // below is the visible extent.
        m_nVertScrollMax = nScrollHeight - 1;
    }
    else
    {
        if (m_nScrollBarsShown & 2)
        {
            m_nScrollBarsShown &= ~2;
            ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
        }
        m_nVertScrollMax = 0;
    }
    if (w < nScrollWidth)
    {
        if (!(m_nScrollBarsShown & 1))
        {
            m_nScrollBarsShown |= 1;
            ::ShowScrollBar(m_hWnd, SB_HORZ, TRUE);
        }
        m_nHorzScrollMax = nScrollWidth - 1;
    }
    else
    {
        if (m_nScrollBarsShown & 1)
        {
            m_nScrollBarsShown &= ~1;
            ::ShowScrollBar(m_hWnd, SB_HORZ, FALSE);
        }
        m_nHorzScrollMax = 0;
    }
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_PAGE | SIF_RANGE;
    si.nMin = 0;
    si.nMax = m_nHorzScrollMax;
    // A bar with no range gets a zero page. The vertical info adds SIF_DISABLENOSCROLL, which
    // makes Win32 disable rather than remove a bar whose new range makes it unnecessary.
    si.nPage = m_nHorzScrollMax > 0 ? (UINT)w : 0;
    SetScrollInfoIfChanged(m_hWnd, SB_HORZ, si);
    si.fMask |= SIF_DISABLENOSCROLL;
    si.nMax = m_nVertScrollMax;
    si.nPage = m_nVertScrollMax > 0 ? (UINT)h : 0;
    SetScrollInfoIfChanged(m_hWnd, SB_VERT, si);
}

// ---- painting ------------------------------------------------------------------------

void CKVGridCtrl::OnPaint()
{
    PAINTSTRUCT ps;
    // Paints either directly or through CKVGridMemDC when m_bOffscreenPaint is set. The CDC only
    // borrows the HDC and is detached before EndPaint releases it.
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    if (hDC)
    {
        CDC dc;
        dc.Attach(hDC);
        if (m_bOffscreenPaint)
        {
            CKVGridMemDC dcMem(&dc);
            OnDraw(&dcMem);
        }
        else
        {
            OnDraw(&dc);
        }
        dc.Detach();
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CKVGridCtrl::OnEraseBkgnd(CDC* /*pDC*/)
{
    // A nonzero return stops the default erase, so the area is not filled once by Windows and
    // again by OnDraw.
    return TRUE; // OnDraw paints the background
}

LRESULT CKVGridCtrl::OnPrintClient(WPARAM wParam, LPARAM /*lParam*/)
{
    // Handles WM_PRINTCLIENT by drawing into the DC passed in wParam, clipped to the client
    // rectangle. The DC's state is saved and restored around the drawing, so the caller gets the
    // DC back as it came.
    HDC hDC = (HDC)wParam;
    if (!hDC)
        return 0;
    CDC dc;
    dc.Attach(hDC);
    int nSaved = dc.SaveDC();
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.IntersectClipRect(&rcClient);
    if (m_bOffscreenPaint)
    {
        CKVGridMemDC dcMem(&dc);
        OnDraw(&dcMem);
    }
    else
    {
        OnDraw(&dc);
    }
    dc.RestoreDC(nSaved);
    dc.Detach();
    return 0;
}

// A fill of the background in one colour; the brush is made only when
// there is something to fill (a scroll strip needs one or two of the five).
static void FillIf(CDC* pDC, int l, int t, int r, int b, COLORREF cr)
{
    if (l >= r || t >= b)
        return;
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    if (!hBrush)
        return;
    RECT rc = {l, t, r, b};
    ::FillRect(pDC->m_hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

// Paints the clip box in order: background fills, corner cells, fixed-column cells, fixed-row
// cells, scrolled cells, then grid lines. In virtual mode SendCacheHint is given the visible block
// before any cell is fetched, and a default block after drawing.
void CKVGridCtrl::OnDraw(CDC* pDC)
{
    CRect rcClip;
    if (!m_bRedraw || !pDC || pDC->GetClipBox(&rcClip) == ERROR)
        return;

    CRect rcVisible;
    CCellBlock visible = GetVisibleCells(&rcVisible);
    // W and H are the pixel sizes of the fixed column band and the fixed row band.
    int W = GetFixedColumnWidth();
    int H = GetFixedRowHeight();

    if (rcClip.left < W && rcClip.top < H)
        FillIf(pDC, rcClip.left, rcClip.top, W, H, m_defCornerCell.GetBackColor());
    if (rcClip.left < W && rcClip.top < rcVisible.bottom)
        FillIf(pDC, rcClip.left, rcClip.top, W, rcVisible.bottom, m_defFixedColCell.GetBackColor());
    if (rcClip.top < H && rcClip.right > W && rcClip.left < rcVisible.right)
        FillIf(pDC, W - 1, rcClip.top, rcVisible.right, H, m_defFixedRowCell.GetBackColor());
    {
        CRect rc;
        // The body fill is the part of the clip box inside the painted extent, minus the fixed
        // bands. FillIf skips it when nothing remains.
        rc.IntersectRect(&rcVisible, &rcClip);
        if (rc.left < W)
            rc.left = W;
        if (rc.top < H)
            rc.top = H;
        FillIf(pDC, rc.left, rc.top, rc.right, rc.bottom, m_defCell.GetBackColor());
    }
    // Right of the last column and below the last row, the grid background colour fills the rest
    // of the clip box.
    if (rcVisible.right < rcClip.right)
        FillIf(pDC, rcVisible.right, rcClip.top, rcClip.right, rcClip.bottom, m_crGridBkColor);
    if (rcVisible.bottom < rcClip.bottom && rcClip.left < rcVisible.right)
        FillIf(pDC, rcClip.left, rcVisible.bottom, rcVisible.right, rcClip.bottom, m_crGridBkColor);

    if (m_bVirtualMode)
        SendCacheHint(visible);

    CRect rect;
    // Corner cells.
    rect.bottom = -1;
    for (int row = 0; row < m_nFixedRows; ++row)
    {
        int nHeight = GetRowHeight(row);
        // Rows and columns of zero or negative size are hidden and take no space.
        if (nHeight <= 0)
            continue;
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + nHeight - 1;
        rect.right = -1;
        for (int col = 0; col < m_nFixedCols; ++col)
        {
            int nWidth = GetColumnWidth(col);
            if (nWidth <= 0)
                continue;
            rect.left = rect.right + 1;
            rect.right = rect.left + nWidth - 1;
            CKVGridCellBase* pCell = GetCell(row, col);
            if (pCell)
            {
                pCell->SetPosition(row, col);
                pCell->Draw(pDC, row, col, rect, FALSE);
            }
        }
    }

    // Rows from nFirstRow (top at nTop) by columns from nFirstCol (left at nLeft).
    auto drawBlock = [&](int nFirstRow, int nLastRow, int nTop, int nFirstCol, int nLastCol, int nLeft) {
        CRect rc;
        rc.bottom = nTop - 1;
        for (int row = nFirstRow; row <= nLastRow; ++row)
        {
            int nHeight = GetRowHeight(row);
            if (nHeight <= 0)
                continue;
            rc.top = rc.bottom + 1;
            rc.bottom = rc.top + nHeight - 1;
            // Rows lie in increasing y. Once one starts below the clip box none after it can
            // intersect, so the loop ends. Rows above the box are skipped but still advance rc.
            if (rc.top > rcClip.bottom)
                break;
            if (rc.bottom < rcClip.top)
                continue;
            rc.right = nLeft - 1;
            for (int col = nFirstCol; col <= nLastCol; ++col)
            {
                int nWidth = GetColumnWidth(col);
                if (nWidth <= 0)
                    continue;
                rc.left = rc.right + 1;
                rc.right = rc.left + nWidth - 1;
                // Columns are pruned the same way against the left and right of the clip box.
                if (rc.left > rcClip.right)
                    break;
                if (rc.right < rcClip.left)
                    continue;
                CKVGridCellBase* pCell = GetCell(row, col);
                if (pCell)
                {
                    pCell->SetPosition(row, col);
                    pCell->Draw(pDC, row, col, rc, FALSE);
                }
            }
        }
    };
    // Fixed columns are drawn for the visible rows, starting at the bottom of the fixed row band.
    if (visible.m_nMinRow < m_nRows && visible.m_nMinRow >= 0)
        drawBlock(visible.m_nMinRow, visible.m_nMaxRow, H, 0, m_nFixedCols - 1, 0);
    // Fixed rows are drawn for the visible columns, starting right of the fixed column band.
    if (visible.m_nMinCol < m_nCols && visible.m_nMinCol >= 0)
        drawBlock(0, m_nFixedRows - 1, 0, visible.m_nMinCol, visible.m_nMaxCol, W);
    // The scrolled body is drawn last, and the bounds reject a block that starts past the last row
    // or column.
    if (visible.IsValid() && visible.m_nMinRow < m_nRows && visible.m_nMinCol < m_nCols)
        drawBlock(visible.m_nMinRow, visible.m_nMaxRow, H, visible.m_nMinCol, visible.m_nMaxCol, W);

    // The lines that cross the clip box, each cut to it: the same pixels as
    // the whole lines, without a call per line for the strip of a scroll.
    CPen pen(PS_SOLID, 0, m_crGridLineColor);
    HGDIOBJ hOldPen = pDC->SelectObject((HGDIOBJ)pen.m_hObject);
    if ((m_nGridLines == GRIDLINES_VERT || m_nGridLines == GRIDLINES_BOTH) && visible.m_nMinCol >= 0)
    {
        // Vertical lines run from the fixed band's bottom, or the clip top, down to the painted
        // bottom, or the clip bottom. A column at x 90 that is 30 wide gets its line at x 119, its
        // last pixel, as RedrawCell draws it.
        const int nTop = H > rcClip.top ? H : rcClip.top;
        const int nBottom = rcVisible.bottom < rcClip.bottom ? rcVisible.bottom : rcClip.bottom;
        int x = W;
        for (int col = visible.m_nMinCol; col <= visible.m_nMaxCol && col < m_nCols && nTop < nBottom; ++col)
        {
            int nWidth = GetColumnWidth(col);
            if (nWidth <= 0)
                continue;
            x += nWidth;
            // Lines left of the clip box are skipped but still advance x, and the first line at or
            // past the clip's right edge ends the loop.
            if (x - 1 < rcClip.left)
                continue;
            if (x - 1 >= rcClip.right)
                break;
            pDC->MoveTo(x - 1, nTop);
            pDC->LineTo(x - 1, nBottom);
        }
    }
    if ((m_nGridLines == GRIDLINES_HORZ || m_nGridLines == GRIDLINES_BOTH) && visible.m_nMinRow >= 0)
    {
        // Horizontal lines are cut to the clip box and the painted width in the same way, each on
        // its row's last pixel.
        const int nLeft = W > rcClip.left ? W : rcClip.left;
        const int nRight = rcVisible.right < rcClip.right ? rcVisible.right : rcClip.right;
        int y = H;
        for (int row = visible.m_nMinRow; row <= visible.m_nMaxRow && row < m_nRows && nLeft < nRight; ++row)
        {
            int nHeight = GetRowHeight(row);
            if (nHeight <= 0)
                continue;
            y += nHeight;
            if (y - 1 < rcClip.top)
                continue;
            if (y - 1 >= rcClip.bottom)
                break;
            pDC->MoveTo(nLeft, y - 1);
            pDC->LineTo(nRight, y - 1);
        }
    }
    pDC->SelectObject(hOldPen);
    // The DC is left holding the stock null pen rather than the pen it had on entry.
    pDC->SelectObject(::GetStockObject(NULL_PEN));
    // A default block is sent after drawing, pairing the hint sent before the cells were fetched.
    if (m_bVirtualMode)
        SendCacheHint(CCellBlock());
}

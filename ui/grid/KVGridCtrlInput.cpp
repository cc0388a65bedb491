// The grid's keyboard, mouse, wheel and timer handling (scroll bars:
// KVGridCtrlScroll.cpp; editing: KVGridCtrlEdit.cpp).
#include "ui/grid/KVGridCtrl.h"

#include "ui/grid/KVInPlaceEdit.h"

#include <cstdlib>

namespace
{
// Set only while OnSize runs, so an OnSize reached from inside its own handling returns at once.
bool g_bInOnSize = false; // one flag for every grid of the process

// GetKeyState sets the high bit of its result while the key is held down.
bool IsKeyDown(int nVirtKey)
{
    return (::GetKeyState(nVirtKey) & 0x8000) != 0;
}
} // namespace

// Turns a client point into offsets from the cell's top-left corner, and gives (0,0) when the
// corner cannot be found. Example: corner (100,40) and point (130,52) give (30,12).
CPoint CKVGridCtrl::GetPointInCell(int nRow, int nCol, CPoint point)
{
    CPoint ptOrigin;
    if (!GetCellTopLeft(nRow, nCol, &ptOrigin))
        return CPoint(0, 0);
    return CPoint(point.x - ptOrigin.x, point.y - ptOrigin.y);
}

// ---- size and colours ------------------------------------------------------------------

void CKVGridCtrl::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    // Size messages are ignored until the window exists. The flag spans StopEditing, Default and
    // UpdateScrollBars, so a size message raised during them is dropped.
    if (g_bInOnSize || !IsWindowReady())
        return;
    m_dropTarget.Register(this);
    g_bInOnSize = true;
    StopEditing();
    Default();
    UpdateScrollBars();
    g_bInOnSize = false;
}

void CKVGridCtrl::OnSysColorChange()
{
    // Default cells whose colours still equal the stored system colours follow the new ones, while
    // colours set to anything else stay. The comparisons use the old stored values, so the m_cr
    // members are refreshed only after the loop and the grid background check.
    Default();
    CKVGridDefaultCell* cells[] = {&m_defCell, &m_defFixedRowCell, &m_defFixedColCell, &m_defCornerCell};
    for (CKVGridDefaultCell* pCell : cells)
    {
        if (pCell->GetTextColor() == m_crWindowText)
            pCell->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        if (pCell->GetBackColor() == m_crWindow)
            pCell->SetBackColor(::GetSysColor(COLOR_WINDOW));
    }
    if (m_crGridBkColor == m_crShadow)
        m_crGridBkColor = ::GetSysColor(COLOR_BTNSHADOW);
    m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_crWindow = ::GetSysColor(COLOR_WINDOW);
    m_cr3DFace = ::GetSysColor(COLOR_BTNFACE);
    m_crShadow = ::GetSysColor(COLOR_BTNSHADOW);
}

// ---- keyboard --------------------------------------------------------------------------

UINT CKVGridCtrl::OnGetDlgCode()
{
    // Tab is claimed from the dialog manager only when m_bWantTab is set and Ctrl is up, so
    // Ctrl+Tab is left to the dialog.
    UINT nCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (m_bWantTab && !IsKeyDown(VK_CONTROL))
        nCode |= DLGC_WANTTAB;
    return nCode;
}

void CKVGridCtrl::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    // A typed character starts an edit of the focus cell with that character. This does not happen
    // when Ctrl is held, when a mouse action is under way, for Escape, or for a Tab the grid uses
    // to move.
    if (!IsKeyDown(VK_CONTROL) && m_nMouseMode == GRIDMOUSE_IDLE && nChar != VK_ESCAPE &&
        !(nChar == VK_TAB && m_bWantTab))
        OnEditCell(m_idFocusCell.row, m_idFocusCell.col, CPoint(-1, -1), nChar);
    Default();
}

LRESULT CKVGridCtrl::OnImeChar(WPARAM wParam, LPARAM /*lParam*/)
{
    // Same rule as OnChar for IME characters, without the Tab case and without default handling.
    if (!IsKeyDown(VK_CONTROL) && m_nMouseMode == GRIDMOUSE_IDLE && wParam != VK_ESCAPE)
        OnEditCell(m_idFocusCell.row, m_idFocusCell.col, CPoint(-1, -1), (UINT)wParam);
    return 0;
}

void CKVGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    OnKeyDownEx(nChar, nRepCnt, nFlags);
}

LRESULT CKVGridCtrl::OnKeyDownEx(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    // Without a valid focus cell, keys get only default handling.
    if (!IsValidCell(m_idFocusCell))
    {
        Default();
        return 0;
    }
    CCellID next = m_idFocusCell;
    BOOL bCtrl = IsKeyDown(VK_CONTROL);
    BOOL bShift = IsKeyDown(VK_SHIFT);
    BOOL bHorzScrollAction = FALSE, bVertScrollAction = FALSE;
    BOOL bWrapped = FALSE;

    // Ctrl shortcuts run their command and then carry on into the key switch below. That is how
    // Ctrl+Home and Ctrl+End also move the focus, while the letters end in the default case.
    if (bCtrl)
    {
        switch (nChar)
        {
        case 'X':
            OnEditCut();
            break;
        case 'C':
        case VK_INSERT:
            OnEditCopy();
            break;
        case 'V':
            OnEditPaste();
            break;
        case 'A':
            OnEditSelectAll();
            break;
        case VK_ADD:
            AutoSizeColumns();
            Invalidate();
            break;
        }
        if (!IsValidCell(m_idFocusCell))
            return 0; // the command took the focus cell away
        // A command may have moved the focus, so navigation starts from where the focus is now.
        next = m_idFocusCell;
    }

    if (bShift && nChar == VK_INSERT)
    {
        OnEditPaste();
        Default();
        return 0;
    }

    int nFirstRow = m_nFixedRows, nFirstCol = m_nFixedCols;
    switch (nChar)
    {
    case VK_DELETE:
        ClearSelectedText();
        break;
    // The arrow keys skip rows of zero height, and columns of zero width for left and right. Up
    // and left stop at the first non-fixed row or column. When no visible target exists, next
    // stays equal to the focus and the handler returns after the switch.
    case VK_DOWN:
        for (int row = next.row + 1; row < m_nRows; ++row)
        {
            if (GetRowHeight(row) > 0)
            {
                next.row = row;
                break;
            }
        }
        break;
    case VK_UP:
        for (int row = next.row - 1; row >= nFirstRow; --row)
        {
            if (GetRowHeight(row) > 0)
            {
                next.row = row;
                break;
            }
        }
        break;
    case VK_RIGHT:
    case VK_TAB:
        if (nChar == VK_TAB && bShift)
            goto ShiftTab;
        // With m_bTabLeavesGrid set, Tab moves the dialog focus to the next control instead of to
        // a cell.
        if (nChar == VK_TAB && m_bTabLeavesGrid)
        {
            ::SendMessageW(::GetParent(m_hWnd), WM_NEXTDLGCTL, 0, 0);
            return 0;
        }
        {
            BOOL bFound = FALSE;
            for (int col = next.col + 1; col < m_nCols; ++col)
            {
                if (GetColumnWidth(col) > 0)
                {
                    next.col = col;
                    bFound = TRUE;
                    break;
                }
            }
            // A Tab from the last column, with no visible column to its right, wraps to the first
            // non-fixed column of the next visible row. Example: 5 columns, focus (3,4), row 4
            // visible: next becomes (4, m_nFixedCols). Every other Tab also gets default handling.
            if (nChar == VK_TAB)
            {
                if (next.col == m_nCols - 1 && !bFound && m_idFocusCell.col == m_nCols - 1 &&
                    next.row < m_nRows - 1)
                {
                    for (int row = next.row + 1; row < m_nRows; ++row)
                    {
                        if (GetRowHeight(row) > 0)
                        {
                            next.row = row;
                            next.col = nFirstCol;
                            bWrapped = TRUE;
                            break;
                        }
                    }
                }
                else
                {
                    Default();
                }
            }
        }
        break;
    case VK_LEFT:
    // A Shift+Tab from the first non-fixed column, below the first non-fixed row, wraps to the
    // last visible column. The row it lands on is the nearest visible row above, or the first
    // non-fixed row when none above is visible. Any other Shift+Tab also gets default handling.
    ShiftTab : {
        BOOL bTab = nChar == VK_TAB;
        for (int col = next.col - 1; col >= nFirstCol; --col)
        {
            if (GetColumnWidth(col) > 0)
            {
                next.col = col;
                break;
            }
        }
        if (bTab)
        {
            if (m_idFocusCell.col == nFirstCol && next.row > nFirstRow)
            {
                int nTargetRow = nFirstRow;
                for (int row = next.row - 1; row >= nFirstRow; --row)
                {
                    if (GetRowHeight(row) > 0)
                    {
                        nTargetRow = row;
                        break;
                    }
                }
                next.row = nTargetRow;
                for (int col = m_nCols - 1; col >= nFirstCol; --col)
                {
                    if (GetColumnWidth(col) > 0)
                    {
                        next.col = col;
                        break;
                    }
                }
                bWrapped = TRUE;
            }
            else
            {
                Default();
            }
        }
        break;
    }
    // The focus moves by as many rows as the page scroll moved the first visible cell, capped at
    // the last row. If the view did not move, the focus jumps to the last row. Example: first
    // visible row 10 before and 30 after, focus 15: the focus goes to 35.
    case VK_NEXT: {
        CCellID before = GetFirstVisibleCell();
        SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        bVertScrollAction = TRUE;
        CCellID after = GetFirstVisibleCell();
        int d = after.row - before.row;
        if (d > 0)
            next.row = next.row + d < m_nRows ? next.row + d : m_nRows - 1;
        else
            next.row = m_nRows - 1;
        break;
    }
    // The mirror of Page Down, floored at the first non-fixed row, which is also the target when
    // the view did not move.
    case VK_PRIOR: {
        CCellID before = GetFirstVisibleCell();
        SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
        bVertScrollAction = TRUE;
        CCellID after = GetFirstVisibleCell();
        int d = before.row - after.row;
        if (d > 0)
            next.row = next.row - d > nFirstRow ? next.row - d : nFirstRow;
        else
            next.row = nFirstRow;
        break;
    }
    // Home goes to the first non-fixed column, and Ctrl+Home also to the first non-fixed row. It
    // then steps forward past hidden columns and rows, stopping at the last one even if that is
    // hidden.
    case VK_HOME:
        if (bCtrl)
        {
            SendMessage(WM_VSCROLL, SB_TOP, 0);
            bVertScrollAction = TRUE;
            next.row = nFirstRow;
        }
        SendMessage(WM_HSCROLL, SB_LEFT, 0);
        bHorzScrollAction = TRUE;
        next.col = nFirstCol;
        while (next.col < m_nCols - 1 && GetColumnWidth(next.col) <= 0)
            next.col++;
        while (next.row < m_nRows - 1 && GetRowHeight(next.row) <= 0)
            next.row++;
        break;
    // End mirrors Home from the far end. Its backward steps past hidden columns and rows stop at
    // nFirstCol + 1 and nFirstRow + 1.
    case VK_END:
        if (bCtrl)
        {
            SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
            bVertScrollAction = TRUE;
            next.row = m_nRows - 1;
        }
        SendMessage(WM_HSCROLL, SB_RIGHT, 0);
        bHorzScrollAction = TRUE;
        next.col = m_nCols - 1;
        while (next.col > nFirstCol + 1 && GetColumnWidth(next.col) <= 0)
            next.col--;
        while (next.row > nFirstRow + 1 && GetRowHeight(next.row) <= 0)
            next.row--;
        break;
    case VK_F2:
        // F2 opens the editor on the focus cell, passing VK_LBUTTON in place of a typed character.
        OnEditCell(m_idFocusCell.row, m_idFocusCell.col, CPoint(-1, -1), VK_LBUTTON);
        break;
    default:
        Default();
        return 0;
    }

    // A key that found no new cell ends here, with no selection change or scrolling.
    if (next == m_idFocusCell)
        return 0;

    // Only when no mouse action is under way, keyboard moves borrow a selection mode just for
    // ExtendSelection and then go back to idle. Shift keeps the anchor so the range grows, while
    // unshifted keys and Tab restart it at the new cell.
    if (m_nMouseMode == GRIDMOUSE_IDLE)
    {
        m_mapPrevSelected.clear();
        m_nMouseMode = m_bRowSelect ? GRIDMOUSE_SELECTROWS : GRIDMOUSE_SELECTCELLS;
        if (!bShift || nChar == VK_TAB)
            m_idSelectionStart = next;
        NotifyOwner(next.row, next.col, GRIDN_SELCHANGING);
        ExtendSelection(next);
        NotifyOwner(next.row, next.col, GRIDN_SELCHANGED);
        m_nMouseMode = GRIDMOUSE_IDLE;
    }
    SetFocusCell(next);

    // For an off-screen target, one line scroll in the key's direction is sent first, then
    // EnsureVisible finishes the move. A wrapped Tab scrolls a line vertically and puts the
    // horizontal position at the matching end.
    if (!IsCellVisible(next.row, next.col))
    {
        switch (nChar)
        {
        case VK_RIGHT:
            SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
            bHorzScrollAction = TRUE;
            break;
        case VK_LEFT:
            SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
            bHorzScrollAction = TRUE;
            break;
        case VK_DOWN:
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
            bVertScrollAction = TRUE;
            break;
        case VK_UP:
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
            bVertScrollAction = TRUE;
            break;
        case VK_TAB:
            if (bShift)
            {
                if (bWrapped)
                {
                    SendMessage(WM_VSCROLL, SB_LINEUP, 0);
                    SetScrollPosition(SB_HORZ, m_nHorzScrollMax);
                    bVertScrollAction = TRUE;
                }
                else
                {
                    SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
                    bHorzScrollAction = TRUE;
                }
            }
            else if (bWrapped)
            {
                SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
                SetScrollPosition(SB_HORZ, 0);
                bVertScrollAction = TRUE;
            }
            else
            {
                SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
                bHorzScrollAction = TRUE;
            }
            break;
        }
        EnsureVisible(next.row, next.col);
        Invalidate();
    }
    EnsureVisible(next.row, next.col);
    // Each direction that scrolled during this key is closed with one SB_ENDSCROLL.
    if (bHorzScrollAction)
        SendMessage(WM_HSCROLL, SB_ENDSCROLL, 0);
    if (bVertScrollAction)
        SendMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
    return 0;
}

// ---- mouse -------------------------------------------------------------------------------

void CKVGridCtrl::InvertTrackerBand(int nPos, BOOL bColumn)
{
    // Inverts a 2-pixel band across the client area, so drawing it twice at one place erases it.
    // The sizing code erases at m_ptLastMove before drawing at the new point.
    HDC hDC = ::GetDC(m_hWnd);
    if (!hDC)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rc = bColumn ? CRect(nPos, rcClient.top, nPos + 2, rcClient.bottom)
                       : CRect(rcClient.left, nPos, rcClient.right, nPos + 2);
    ::InvertRect(hDC, &rc);
    ::ReleaseDC(m_hWnd, hDC);
}

void CKVGridCtrl::CancelSizing()
{
    // Erases the band left at the last mouse position, frees a clipped cursor and returns the
    // mouse to idle. OnCaptureChanged calls it when the capture is lost during sizing.
    if (m_nMouseMode == GRIDMOUSE_SIZINGCOL)
        InvertTrackerBand(m_ptLastMove.x, TRUE);
    else if (m_nMouseMode == GRIDMOUSE_SIZINGROW)
        InvertTrackerBand(m_ptLastMove.y, FALSE);
    if (m_bCursorClipped)
    {
        ::ClipCursor(nullptr);
        m_bCursorClipped = FALSE;
    }
    m_nMouseMode = GRIDMOUSE_IDLE;
    m_bLeftDown = FALSE;
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}

void CKVGridCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // Moves outside the client area are ignored unless a drag is running, and then m_ptLastMove is
    // not updated either.
    if (m_nMouseMode != GRIDMOUSE_DRAGGING && !rcClient.PtInRect(point))
        return;

    if (m_bLeftDown && m_nMouseMode != GRIDMOUSE_IDLE)
    {
        if (!IsValidCell(m_idLeftClickDown))
            return;
        switch (m_nMouseMode)
        {
        case GRIDMOUSE_SELECTCOLS:
        case GRIDMOUSE_SELECTROWS:
        case GRIDMOUSE_SELECTCELLS: {
            CCellID cell = HitTestCell(point, TRUE);
            if (!IsValidCell(cell))
                return;
            if (cell != m_idFocusCell)
            {
                ExtendSelection(cell);
                // Fixed cells take the focus only while whole rows or columns are being selected.
                if ((cell.row >= m_nFixedRows && cell.col >= m_nFixedCols) ||
                    m_nMouseMode == GRIDMOUSE_SELECTCOLS || m_nMouseMode == GRIDMOUSE_SELECTROWS)
                    SetFocusCell(cell);
            }
            break;
        }
        case GRIDMOUSE_SIZINGROW:
            InvertTrackerBand(m_ptLastMove.y, FALSE);
            InvertTrackerBand(point.y, FALSE);
            break;
        case GRIDMOUSE_SIZINGCOL:
            InvertTrackerBand(m_ptLastMove.x, TRUE);
            InvertTrackerBand(point.x, TRUE);
            break;
        // Moving with the button down after arming an edit or a drag turns it into a drag start.
        case GRIDMOUSE_PENDINGEDIT:
        case GRIDMOUSE_PENDINGDRAG:
            m_nMouseMode = GRIDMOUSE_PENDINGDRAG;
            StartDrag();
            break;
        }
    }
    else
    {
        // With no button down, hovering over a column border, which is checked first, or a row
        // border sets the sizing cursor and mode; anywhere else resets to idle. The cursor is
        // loaded only when the mode changes.
        if (m_bColSizing && IsOnColumnBorder(point))
        {
            if (m_nMouseMode != GRIDMOUSE_OVERCOLBORDER)
            {
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
                m_nMouseMode = GRIDMOUSE_OVERCOLBORDER;
            }
        }
        else if (m_bRowSizing && IsOnRowBorder(point))
        {
            if (m_nMouseMode != GRIDMOUSE_OVERROWBORDER)
            {
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
                m_nMouseMode = GRIDMOUSE_OVERROWBORDER;
            }
        }
        else if (m_nMouseMode != GRIDMOUSE_IDLE)
        {
            ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
            m_nMouseMode = GRIDMOUSE_IDLE;
        }
        // A tip is shown for an idle mouse over a cell with non-empty tip text that is not being
        // edited and whose tip rectangle is found. Virtual-mode grids skip even the hit test when
        // tips are off.
        if (m_nMouseMode == GRIDMOUSE_IDLE && !(m_bVirtualMode && !m_bShowTitleTips))
        {
            CCellID cell = HitTestCell(point, TRUE);
            CKVGridCellBase* pCell = IsValidCell(cell) ? GetCell(cell.row, cell.col) : nullptr;
            if (pCell)
            {
                pCell->OnMouseOver();
                CRect rcCell, rcText;
                if (m_bShowTitleTips && pCell->GetTipText() && *pCell->GetTipText() && !pCell->IsEditing() &&
                    GetCellRect(cell.row, cell.col, &rcText) && pCell->GetTipRect(&rcText) &&
                    GetCellRect(cell.row, cell.col, &rcCell))
                {
                    CString strTip = pCell->GetTipText();
                    const LOGFONTW* pFont = pCell->GetFont();
                    LOGFONTW lf = {};
                    if (pFont)
                        lf = *pFont;
                    m_wndTitleTip.Show(strTip, rcText, &rcCell, pFont ? &lf : nullptr, m_crTipTextColor,
                                       m_crTipBackColor);
                }
            }
        }
    }
    (void)nFlags;
    m_ptLastMove = point;
}

void CKVGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    ::SetFocus(m_hWnd);
    // m_ptPress lets OnLButtonUp tell a real resize from a press released in place.
    m_ptPress = point;
    m_nActiveColumn = -1;
    m_bLeftDown = TRUE;
    m_idLeftClickDown = HitTestCell(point, TRUE);
    // A press outside every cell leaves only m_bLeftDown set, with no capture taken.
    if (!IsValidCell(m_idLeftClickDown))
        return;
    m_nDragRow = m_idLeftClickDown.row;
    // Shift keeps the current anchor, and falls back to the focus cell when no anchor is set.
    if (!(nFlags & MK_SHIFT))
        m_idSelectionStart = m_idLeftClickDown;
    else if (!IsValidCell(m_idSelectionStart))
        m_idSelectionStart = m_idFocusCell;

    StopEditing();
    CKVGridCellBase* pCell = GetCell(m_idLeftClickDown.row, m_idLeftClickDown.col);
    BOOL bOnText = FALSE;
    if (pCell)
    {
        pCell->OnClickDown(GetPointInCell(m_idLeftClickDown.row, m_idLeftClickDown.col, point));
        CRect rcText;
        if (GetCellRect(m_idLeftClickDown.row, m_idLeftClickDown.col, &rcText))
        {
            pCell = GetCell(m_idLeftClickDown.row, m_idLeftClickDown.col);
            if (pCell && pCell->GetTextRect(&rcText))
                bOnText = rcText.PtInRect(point);
        }
    }
    BOOL bCtrl = (nFlags & MK_CONTROL) != 0;
    // A click without Ctrl on the text of the focused editable cell only arms an edit, with no
    // capture. The editor opens on button-up, unless a mouse move first turns it into a drag.
    if (m_idLeftClickDown == m_idFocusCell && !bCtrl && bOnText && IsCellEditable(m_idLeftClickDown))
    {
        m_nMouseMode = GRIDMOUSE_PENDINGEDIT;
        return;
    }
    // On a selected cell the focus moves there. With Ctrl the row or block selection call is made
    // and handling ends; otherwise, with drag and drop enabled, a drag is armed.
    if (IsCellSelected(m_idLeftClickDown.row, m_idLeftClickDown.col))
    {
        SetFocusCell(m_idLeftClickDown);
        if (bCtrl)
        {
            if (m_bRowSelect)
                SelectRows(TRUE, FALSE, m_idLeftClickDown);
            else
                SelectCellBlock(TRUE, FALSE, m_idLeftClickDown);
            return;
        }
        if (m_bDragDrop)
            m_nMouseMode = GRIDMOUSE_PENDINGDRAG;
    }
    else if (m_nMouseMode != GRIDMOUSE_OVERCOLBORDER && m_nMouseMode != GRIDMOUSE_OVERROWBORDER)
    {
        if (m_idLeftClickDown.row >= m_nFixedRows && m_idLeftClickDown.col >= m_nFixedCols)
            SetFocusCell(m_idLeftClickDown);
        else
            SetFocusCell(-1, -1);
    }
    SetCapture();

    // The border test runs again for a press whose mode is still idle, such as one with no earlier
    // move over the border.
    if (m_nMouseMode == GRIDMOUSE_IDLE)
    {
        if (m_bColSizing && IsOnColumnBorder(point))
        {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
            m_nMouseMode = GRIDMOUSE_OVERCOLBORDER;
        }
        else if (m_bRowSizing && IsOnRowBorder(point))
        {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
            m_nMouseMode = GRIDMOUSE_OVERROWBORDER;
        }
    }

    CRect rcClient;
    GetClientRect(&rcClient);
    // A press within m_nSizingZone of a column's left edge sizes the column before it. A narrow
    // last column can also be grabbed at the visible right edge. Example: zone 5, column 3
    // starting at x=200, press at x=202: column 2 is sized. Unless m_bGrabHiddenCols is set,
    // zero-width columns are skipped leftward, so hidden columns stay hidden.
    if (m_nMouseMode == GRIDMOUSE_OVERCOLBORDER)
    {
        m_nMouseMode = GRIDMOUSE_SIZINGCOL;
        CRect rcVisible;
        GetVisibleCells(&rcVisible);
        int nLast = m_nCols - 1;
        if (GetColumnWidth(nLast) < m_nSizingZone && abs(point.x - rcVisible.right) < m_nSizingZone)
            m_idLeftClickDown.col = nLast;
        CPoint ptStart;
        if (!GetCellTopLeft(0, m_idLeftClickDown.col, &ptStart))
            return;
        if (!m_bGrabHiddenCols)
        {
            BOOL bAtLastRight =
                m_idLeftClickDown.col == nLast && ptStart.x + GetColumnWidth(nLast) - point.x < m_nSizingZone;
            if (point.x - ptStart.x < m_nSizingZone && !bAtLastRight)
                m_idLeftClickDown.col--;
            while (m_idLeftClickDown.col >= 0 && GetColumnWidth(m_idLeftClickDown.col) == 0)
                m_idLeftClickDown.col--;
            if (m_idLeftClickDown.col < 0)
                return;
        }
        InvertTrackerBand(point.x, TRUE);
        if (m_bGrabHiddenCols && point.x - ptStart.x < m_nSizingZone &&
            !(m_idLeftClickDown.col == nLast && GetColumnWidth(nLast) >= m_nSizingZone))
            m_idLeftClickDown.col--;
        if (m_idLeftClickDown.col < 0 || !GetCellTopLeft(0, m_idLeftClickDown.col, &ptStart))
            return;
        // The cursor is clipped to start one pixel right of the sized column's left edge, so
        // dragging cannot bring the width below 1.
        CRect rcClip(ptStart.x + 1, rcClient.top, ptStart.x + 1 + rcClient.Width() - GetFixedColumnWidth(),
                     rcClient.bottom);
        ClientToScreen(&rcClip);
        ::ClipCursor(&rcClip);
        m_bCursorClipped = TRUE;
    }
    else if (m_nMouseMode == GRIDMOUSE_OVERROWBORDER)
    {
        // Row sizing follows the same edge rules as column sizing, vertically, using the pressed
        // cell's top edge and m_bGrabHiddenRows.
        m_nMouseMode = GRIDMOUSE_SIZINGROW;
        CPoint ptStart;
        if (!GetCellTopLeft(m_idLeftClickDown.row, m_idLeftClickDown.col, &ptStart))
            return;
        int nLast = m_nRows - 1;
        if (!m_bGrabHiddenRows)
        {
            BOOL bAtLastBottom =
                m_idLeftClickDown.row == nLast && ptStart.y + GetRowHeight(nLast) - point.y < m_nSizingZone;
            if (point.y - ptStart.y < m_nSizingZone && !bAtLastBottom)
                m_idLeftClickDown.row--;
            while (m_idLeftClickDown.row >= 0 && GetRowHeight(m_idLeftClickDown.row) == 0)
                m_idLeftClickDown.row--;
            if (m_idLeftClickDown.row < 0)
                return;
        }
        InvertTrackerBand(point.y, FALSE);
        if (m_bGrabHiddenRows && point.y - ptStart.y < m_nSizingZone &&
            !(m_idLeftClickDown.row == nLast && GetRowHeight(nLast) >= m_nSizingZone))
            m_idLeftClickDown.row--;
        if (m_idLeftClickDown.row < 0 ||
            !GetCellTopLeft(m_idLeftClickDown.row, m_idLeftClickDown.col, &ptStart))
            return;
        CRect rcClip(rcClient.left, ptStart.y + 1, rcClient.right,
                     ptStart.y + 1 + rcClient.Height() - GetFixedRowHeight());
        ClientToScreen(&rcClip);
        ::ClipCursor(&rcClip);
        m_bCursorClipped = TRUE;
    }
    else if (m_nMouseMode != GRIDMOUSE_PENDINGDRAG)
    {
        NotifyOwner(m_idLeftClickDown.row, m_idLeftClickDown.col, GRIDN_SELCHANGING);
        m_mapPrevSelected.clear();
        if (bCtrl)
            m_mapPrevSelected = m_mapSelected;
        // Header-row clicks sort or select, and with movable columns they arm a drag of that
        // column. Fixed-column clicks select rows. Other cells start a drag selection and the
        // autoscroll timer, which runs until button-up or loss of capture.
        if (m_idLeftClickDown.row < m_nFixedRows)
        {
            OnFixedRowClick(m_idLeftClickDown);
            if (m_bMovableColumns && m_idLeftClickDown.col >= m_nFixedCols)
            {
                ClearSelection();
                m_nMouseMode = GRIDMOUSE_PENDINGDRAG;
                m_nActiveColumn = m_idLeftClickDown.col;
            }
        }
        else if (m_idLeftClickDown.col < m_nFixedCols)
        {
            OnFixedColumnClick(m_idLeftClickDown);
        }
        else
        {
            m_nMouseMode = m_bRowSelect ? GRIDMOUSE_SELECTROWS : GRIDMOUSE_SELECTCELLS;
            ExtendSelection(m_idLeftClickDown);
            m_nScrollTimer = SetTimer(AUTOSCROLL_TIMER_ID, (UINT)m_nScrollTimerInterval);
        }
    }
    m_ptLastMove = point;
}

void CKVGridCtrl::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    Default();
    m_bLeftDown = FALSE;
    if (m_bCursorClipped)
    {
        ::ClipCursor(nullptr);
        m_bCursorClipped = FALSE;
    }
    // The sizing modes are checked before the capture goes, so that losing it
    // here does not count as a cancelled sizing.
    int nMode = m_nMouseMode;
    if (::GetCapture() == m_hWnd)
    {
        if (m_nScrollTimer)
            KillTimer(m_nScrollTimer);
        m_nScrollTimer = 0;
        m_nMouseMode = GRIDMOUSE_IDLE;
        ::ReleaseCapture();
        m_nMouseMode = nMode;
    }

    switch (m_nMouseMode)
    {
    case GRIDMOUSE_PENDINGEDIT:
        OnEditCell(m_idFocusCell.row, m_idFocusCell.col,
                   GetPointInCell(m_idFocusCell.row, m_idFocusCell.col, point), VK_LBUTTON);
        break;
    // A press on a selected cell that was never dragged counts as a click. The cell and owner get
    // the click, then the selection is reset and the focus cleared between the change
    // notifications.
    case GRIDMOUSE_PENDINGDRAG: {
        CKVGridCellBase* pCell = GetCell(m_idFocusCell.row, m_idFocusCell.col);
        if (pCell)
            pCell->OnClick(GetPointInCell(m_idFocusCell.row, m_idFocusCell.col, point));
        NotifyOwner(m_idLeftClickDown.row, m_idLeftClickDown.col, NM_CLICK);
        NotifyOwner(m_idLeftClickDown.row, m_idLeftClickDown.col, GRIDN_SELCHANGING);
        m_mapPrevSelected.clear();
        ResetSelectedRange();
        SetFocusCell(-1, -1);
        NotifyOwner(m_idFocusCell.row, m_idFocusCell.col, GRIDN_SELCHANGED);
        break;
    }
    case GRIDMOUSE_SIZINGCOL: {
        InvertTrackerBand(m_ptLastMove.x, TRUE);
        // The new width is the distance from the column's left edge to the release point, at least
        // 1, or 0 when columns may collapse. A release at the press point or at (0,0) keeps the
        // old width. Example: edge at 200, release at 260 gives 60.
        if (point != m_ptPress && !(point.x == 0 && point.y == 0))
        {
            CPoint ptStart;
            if (!GetCellTopLeft(m_idLeftClickDown.row, m_idLeftClickDown.col, &ptStart))
                return;
            int nWidth = point.x - ptStart.x;
            int nMin = m_bColCanCollapse ? 0 : 1;
            if (nWidth < nMin)
                nWidth = nMin;
            SetColumnWidth(m_idLeftClickDown.col, nWidth);
            UpdateScrollBars();
            Invalidate();
        }
        break;
    }
    case GRIDMOUSE_SIZINGROW: {
        InvertTrackerBand(m_ptLastMove.y, FALSE);
        // Row heights follow the same rule as column widths, measured from the row's top edge.
        if (point != m_ptPress && !(point.x == 0 && point.y == 0))
        {
            CPoint ptStart;
            if (!GetCellTopLeft(m_idLeftClickDown.row, m_idLeftClickDown.col, &ptStart))
                return;
            int nHeight = point.y - ptStart.y;
            int nMin = m_bRowCanCollapse ? 0 : 1;
            if (nHeight < nMin)
                nHeight = nMin;
            SetRowHeight(m_idLeftClickDown.row, nHeight);
            UpdateScrollBars();
            Invalidate();
        }
        break;
    }
    // Other modes, including selection, report the finished change, pass the click to the focused
    // cell and send NM_CLICK.
    default: {
        NotifyOwner(m_idFocusCell.row, m_idFocusCell.col, GRIDN_SELCHANGED);
        CKVGridCellBase* pCell = GetCell(m_idFocusCell.row, m_idFocusCell.col);
        if (pCell)
            pCell->OnClick(GetPointInCell(m_idFocusCell.row, m_idFocusCell.col, point));
        NotifyOwner(m_idLeftClickDown.row, m_idLeftClickDown.col, NM_CLICK);
        break;
    }
    }
    m_nMouseMode = GRIDMOUSE_IDLE;
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    // A release whose press hit a cell is also posted to the notify target as BN_CLICKED with this
    // control's id. The early returns in the sizing cases skip this step.
    if (IsValidCell(m_idLeftClickDown))
    {
        HWND hTarget = GetNotifyTarget();
        if (hTarget)
            ::PostMessageW(hTarget, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
    }
}

void CKVGridCtrl::OnLButtonDblClk(UINT /*nFlags*/, CPoint point)
{
    CCellID cell = HitTestCell(point, TRUE);
    if (!IsValidCell(cell))
        return;
    // Double-clicking a column border auto-sizes the visible column to its left, using the same
    // edge rule as sizing. A row border does the same for the row above.
    if (m_nMouseMode == GRIDMOUSE_OVERCOLBORDER)
    {
        CPoint ptStart;
        if (!GetCellTopLeft(0, cell.col, &ptStart))
            return;
        if (point.x - ptStart.x < m_nSizingZone)
            cell.col--;
        while (cell.col >= 0 && GetColumnWidth(cell.col) == 0)
            cell.col--;
        if (cell.col < 0)
            return;
        AutoSizeColumn(cell.col, m_nAutoSizeStyle);
        Invalidate();
    }
    else if (m_nMouseMode == GRIDMOUSE_OVERROWBORDER)
    {
        CPoint ptStart;
        if (!GetCellTopLeft(cell.row, cell.col, &ptStart))
            return;
        if (point.y - ptStart.y < m_nSizingZone)
            cell.row--;
        while (cell.row >= 0 && GetRowHeight(cell.row) == 0)
            cell.row--;
        if (cell.row < 0)
            return;
        AutoSizeRow(cell.row);
        Invalidate();
    }
    else if (m_nMouseMode == GRIDMOUSE_IDLE)
    {
        CPoint ptCell = GetPointInCell(cell.row, cell.col, point);
        BOOL bOnText = FALSE;
        CRect rcText;
        CKVGridCellBase* pCell = GetCell(cell.row, cell.col);
        if (pCell && GetCellRect(cell.row, cell.col, &rcText) && pCell->GetTextRect(&rcText))
            bOnText = rcText.PtInRect(point);
        BOOL bNonFixed = cell.row >= m_nFixedRows && cell.col >= m_nFixedCols;
        if (bNonFixed && bOnText && (IsValidCell(m_idLeftClickDown) || m_bRowSelect))
            OnEditCell(cell.row, cell.col, ptCell, VK_LBUTTON);
        pCell = GetCell(cell.row, cell.col);
        if (pCell)
            pCell->OnDblClick(ptCell);
        NotifyOwner(cell.row, cell.col, NM_DBLCLK);
    }
    else
    {
        Default();
        return;
    }
    Default();
}

void CKVGridCtrl::OnRButtonUp(UINT /*nFlags*/, CPoint point)
{
    Default();
    CCellID cell = HitTestCell(point, TRUE);
    StopEditing();
    // Off any cell, the only result is NM_RCLICK with (-1,-1).
    if (!IsValidCell(cell))
    {
        NotifyOwner(-1, -1, NM_RCLICK);
        return;
    }
    // A right-click on a fixed cell focuses the first non-fixed row or column instead. The cell
    // and NM_RCLICK still get the clicked coordinates.
    SetFocusCell(-1, -1);
    SetFocusCell(cell.row < m_nFixedRows ? m_nFixedRows : cell.row,
                 cell.col < m_nFixedCols ? m_nFixedCols : cell.col);
    CKVGridCellBase* pCell = GetCell(cell.row, cell.col);
    if (pCell)
        pCell->OnRClick(GetPointInCell(cell.row, cell.col, point));
    NotifyOwner(cell.row, cell.col, NM_RCLICK);
}

BOOL CKVGridCtrl::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/)
{
    // A line count of -1 scrolls by pages, one per 120 units of delta, with positive deltas going
    // up. Otherwise the lines are delta times m_nWheelScrollLines over 120: delta -240 with 3
    // lines posts six SB_LINEDOWN, and a 60-unit delta gives no page but 1 line. The messages are
    // posted, so they run after this handler.
    if (m_nWheelScrollLines == -1)
    {
        int nPages = zDelta / 120;
        for (int i = 0; i < (nPages < 0 ? -nPages : nPages); ++i)
            PostMessage(WM_VSCROLL, nPages > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
    }
    else
    {
        int nLines = zDelta * m_nWheelScrollLines / 120;
        for (int i = 0; i < (nLines < 0 ? -nLines : nLines); ++i)
            PostMessage(WM_VSCROLL, nLines > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }
    return (BOOL)Default();
}

void CKVGridCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != AUTOSCROLL_TIMER_ID)
        return;
    // Timer messages carry no point, so the cursor is read and mapped into the client area.
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect rc;
    GetClientRect(&rc);
    auto clampX = [&](int x) { return x < rc.left ? rc.left : (x > rc.right ? rc.right : x); };
    auto clampY = [&](int y) { return y < rc.top ? rc.top : (y > rc.bottom ? rc.bottom : y); };
    int nFixedHeight = GetFixedRowHeight();
    int nFixedWidth = GetFixedColumnWidth();
    // Past the bottom, above the fixed rows, past the right edge or left of the fixed columns,
    // each tick sends a simulated arrow key. It then extends the selection to the cell at the
    // clamped edge; vertical and horizontal steps can both happen in one tick.
    if (pt.y > rc.bottom)
    {
        SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        ExtendSelection(HitTestCell(CPoint(clampX(pt.x), rc.bottom), TRUE));
    }
    else if (pt.y < nFixedHeight)
    {
        SendMessage(WM_KEYDOWN, VK_UP, 0);
        ExtendSelection(HitTestCell(CPoint(clampX(pt.x), nFixedHeight + 1), TRUE));
    }
    if (pt.x > rc.right)
    {
        SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        ExtendSelection(HitTestCell(CPoint(rc.right, clampY(pt.y)), TRUE));
    }
    else if (pt.x < nFixedWidth)
    {
        SendMessage(WM_KEYDOWN, VK_LEFT, 0);
        ExtendSelection(HitTestCell(CPoint(nFixedWidth + 1, clampY(pt.y)), TRUE));
    }
}

void CKVGridCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // Capture moving to this same window is ignored. Otherwise the autoscroll timer stops, a drag
    // ends, and a sizing is cancelled, erasing its band.
    if (pWnd && pWnd->m_hWnd == m_hWnd)
        return;
    if (m_nScrollTimer)
        KillTimer(m_nScrollTimer);
    m_nScrollTimer = 0;
    if (m_nMouseMode == GRIDMOUSE_DRAGGING)
        m_nMouseMode = GRIDMOUSE_IDLE;
    else if (m_nMouseMode == GRIDMOUSE_SIZINGCOL || m_nMouseMode == GRIDMOUSE_SIZINGROW)
        CancelSizing();
}

// ---- fixed cells -----------------------------------------------------------------------

void CKVGridCtrl::OnFixedRowClick(CCellID& cell)
{
    if (!IsValidCell(cell))
        return;
    if (m_bSortOnHeaderClick)
    {
        HCURSOR hOld = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        // Clicking the sorted column flips its order, and any other column sorts ascending.
        // Example: sorted by column 2 ascending, a click on column 2 sorts it descending. The wait
        // cursor is shown during the sort.
        BOOL bAscending = cell.col != m_nSortColumn || !m_bSortAscending;
        SortByColumn(cell.col, bAscending);
        Invalidate();
        ::SetCursor(hOld);
    }
    if (m_bSelectByFixedRow)
    {
        // The corner cell selects everything, and other header cells select their column.
        m_nMouseMode = cell.col < m_nFixedCols ? GRIDMOUSE_SELECTALL : GRIDMOUSE_SELECTCOLS;
        ExtendSelection(cell);
    }
}

void CKVGridCtrl::OnFixedColumnClick(CCellID& cell)
{
    if (!IsValidCell(cell) || !m_bSelectByFixedCol)
        return;
    // The corner cell selects everything, and other fixed-column cells select their row; clicks
    // are ignored unless m_bSelectByFixedCol is set.
    m_nMouseMode = cell.row < m_nFixedRows ? GRIDMOUSE_SELECTALL : GRIDMOUSE_SELECTROWS;
    ExtendSelection(cell);
}

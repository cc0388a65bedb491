// The grid's selection model and focus cell.
#include "ui/grid/KVGridCtrl.h"

// Keeps m_mapSelected in step with the selected bit in both modes. A key is added or erased only
// when the requested bit differs from what IsCellSelected reports. In virtual mode the map is the
// whole record and FALSE comes back. Otherwise the full state goes to the cell object, and FALSE
// means no cell exists there.
BOOL CKVGridCtrl::SetCellState(int nRow, int nCol, UINT nState)
{
    BOOL bSelected = IsCellSelected(nRow, nCol);
    ULONGLONG nKey = SelectionKey(nRow, nCol);
    if (bSelected && !(nState & GRIDCS_SELECTED))
        m_mapSelected.erase(nKey);
    else if (!bSelected && (nState & GRIDCS_SELECTED))
        m_mapSelected[nKey] = CCellID(nRow, nCol);
    if (m_bVirtualMode)
        return FALSE;
    CKVGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetState(nState);
    return TRUE;
}

UINT CKVGridCtrl::GetCellState(int nRow, int nCol) const
{
    CKVGridCellBase* pCell = GetCell(nRow, nCol);
    // A position with no cell object reads as state 0, so it counts as neither selected nor
    // read-only.
    return pCell ? pCell->GetState() : 0;
}

BOOL CKVGridCtrl::IsCellSelected(int nRow, int nCol) const
{
    if (!m_bSelectable)
        return FALSE;
    // Virtual mode has no cell objects to hold a flag, so membership in m_mapSelected decides.
    if (m_bVirtualMode)
        return m_mapSelected.count(SelectionKey(nRow, nCol)) != 0;
    CKVGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell && (pCell->GetState() & GRIDCS_SELECTED);
}

BOOL CKVGridCtrl::IsCellEditable(const CCellID& cell) const
{
    if (!m_bEditable)
        return FALSE;
    return (GetCellState(cell.row, cell.col) & GRIDCS_READONLY) == 0;
}

CCellID CKVGridCtrl::SetFocusCell(int nRow, int nCol)
{
    CCellID cellOld = m_idFocusCell;
    // The test runs before clamping, so a request for a fixed cell that clamps onto the current
    // focus still clears and sets the flag again and repaints it.
    if (CCellID(nRow, nCol) == cellOld)
        return cellOld;
    // -1 means no focus and passes through unchanged. Any other row or column inside the fixed
    // headers moves to the first scrollable one: with 1 fixed row, a request for row 0 becomes row
    // 1.
    if (nRow != -1 && nRow < m_nFixedRows)
        nRow = m_nFixedRows;
    if (nCol != -1 && nCol < m_nFixedCols)
        nCol = m_nFixedCols;
    m_idFocusCell = CCellID(nRow, nCol);

    // Repaints the header cells that mark the focus. It repaints the fixed-row cells of cell's
    // column when the column differs from other's, and the fixed-column cells of its row when the
    // row differs. Moving focus from (5,2) to (5,3) repaints the column headers of columns 2 and 3
    // and leaves the row headers alone.
    auto redrawHeaders = [&](const CCellID& cell, const CCellID& other) {
        if (!m_bHighlightFocusHeaders)
            return;
        if (cell.col != other.col)
        {
            for (int row = 0; row < m_nFixedRows; ++row)
                RedrawCell(row, cell.col);
        }
        if (cell.row != other.row)
        {
            for (int col = 0; col < m_nFixedCols; ++col)
                RedrawCell(cell.row, col);
        }
    };
    // The old cell loses its focused bit before the new one gains it, each only when valid, so
    // clearing focus to (-1,-1) touches only the old cell.
    if (IsValidCell(cellOld))
    {
        SetCellState(cellOld.row, cellOld.col, StateOf(cellOld.row, cellOld.col) & ~GRIDCS_FOCUSED);
        RedrawCell(cellOld.row, cellOld.col);
        redrawHeaders(cellOld, m_idFocusCell);
    }
    if (IsValidCell(m_idFocusCell))
    {
        SetCellState(nRow, nCol, StateOf(nRow, nCol) | GRIDCS_FOCUSED);
        RedrawCell(nRow, nCol);
        redrawHeaders(m_idFocusCell, cellOld);
    }
    return cellOld;
}

void CKVGridCtrl::SelectRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint,
                              BOOL bSelectCells)
{
    if (!m_bSelectable)
        return;
    // The wait cursor only for a grid on screen (each change is a call to the
    // window system).
    const bool bShowWait = IsWindowReady();
    HCURSOR hOldCursor = bShowWait ? ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT)) : nullptr;
    CDC dcWindow;
    // With bForceRepaint a window DC is borrowed so that changed cells are painted at once;
    // otherwise they are only invalidated.
    if (bForceRepaint && IsWindowReady())
    {
        HDC hDC = ::GetDC(m_hWnd);
        if (hDC)
            dcWindow.Attach(hDC);
    }
    CCellBlock visible, visibleFixed;
    if (IsWindowReady())
    {
        visible = GetVisibleCells();
        visibleFixed = GetVisibleFixedCells();
    }
    auto isVisible = [&](int row, int col) {
        return (visible.IsValid() && visible.InRange(row, col)) || visibleFixed.InRange(row, col);
    };
    auto repaint = [&](int row, int col) {
        if (!isVisible(row, col))
            return;
        if (bForceRepaint && dcWindow.m_hDC)
            RedrawCell(row, col, &dcWindow);
        else
            InvalidateCellRect(row, col);
    };

    // Row and column bounds inside the fixed headers move to the first scrollable index, unless
    // m_bSelectInFixedCols makes nLowCol 0. Negative bounds stay negative and later skip the range
    // loop.
    if (nMinRow >= 0 && nMinRow < m_nFixedRows)
        nMinRow = m_nFixedRows;
    if (nMaxRow >= 0 && nMaxRow < m_nFixedRows)
        nMaxRow = m_nFixedRows;
    int nLowCol = m_bSelectInFixedCols ? 0 : m_nFixedCols;
    if (nMinCol >= 0 && nMinCol < nLowCol)
        nMinCol = m_nFixedCols;
    if (nMaxCol >= 0 && nMaxCol < nLowCol)
        nMaxCol = m_nFixedCols;
    CCellBlock block(nMinRow, nMinCol, nMaxRow, nMaxCol);

    // Selecting first clears the whole current selection, then brings back m_mapPrevSelected, then
    // adds the range.
    if (bSelectCells)
    {
        std::map<ULONGLONG, CCellID> mapOld;
        // Walking a swapped-out copy lets SetCellState change m_mapSelected while the loop runs
        // over the old entries.
        mapOld.swap(m_mapSelected);
        for (auto& entry : mapOld)
        {
            const CCellID& cell = entry.second;
            if (!IsValidCell(cell))
                continue; // entries of cells outside the grid just go
            // Put it back so that SetCellState finds it selected and takes it out.
            m_mapSelected[entry.first] = cell;
            SetCellState(cell.row, cell.col, StateOf(cell.row, cell.col) & ~GRIDCS_SELECTED);
            // Outside virtual mode SetCellState decides by the cell's own flag and may leave the
            // key in place, so it is erased here either way.
            m_mapSelected.erase(entry.first);
            // Cells inside the new block are repainted by the range loop below when it selects
            // them again.
            if (!block.InRange(cell))
                repaint(cell.row, cell.col);
        }
        // With one-row selection in row-select mode the earlier selection is dropped. Otherwise
        // its cells come back selected, so the range adds to them.
        if (!(m_bOneRowSelection && m_bRowSelect) && nMinRow >= 0 && nMinCol >= 0 && nMaxRow >= 0 &&
            nMaxCol >= 0)
        {
            for (auto& entry : m_mapPrevSelected)
            {
                const CCellID& cell = entry.second;
                if (!IsValidCell(cell))
                    continue;
                SetCellState(cell.row, cell.col, StateOf(cell.row, cell.col) | GRIDCS_SELECTED);
                repaint(cell.row, cell.col);
            }
        }
    }

    // The range applies only when every bound is non-negative, inside the grid and ordered. A call
    // with a -1 bound and bSelectCells therefore only clears the selection.
    if (nMinRow >= 0 && nMinCol >= 0 && nMaxRow >= 0 && nMaxCol >= 0 && nMaxRow < m_nRows &&
        nMaxCol < m_nCols && nMinRow <= nMaxRow && nMinCol <= nMaxCol)
    {
        for (int row = nMinRow; row <= nMaxRow; ++row)
        {
            for (int col = nMinCol; col <= nMaxCol; ++col)
            {
                BOOL bSelected = IsCellSelected(row, col);
                // Cells already in the wanted state are skipped, so only real changes are stored
                // and repainted.
                if (bSelected == (bSelectCells != FALSE))
                    continue;
                UINT nState = StateOf(row, col);
                SetCellState(row, col,
                             bSelectCells ? (nState | GRIDCS_SELECTED) : (nState & ~GRIDCS_SELECTED));
                repaint(row, col);
            }
        }
    }
    if (dcWindow.m_hDC)
        ::ReleaseDC(m_hWnd, dcWindow.Detach());
    if (bShowWait)
        ::SetCursor(hOldCursor);
}

void CKVGridCtrl::SelectAll()
{
    if (m_bSelectable)
        SelectRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1, FALSE, TRUE);
}

void CKVGridCtrl::SelectColumns(CCellID cell)
{
    if (!m_bSelectable || cell.col < m_nFixedCols || !IsValidCell(cell))
        return;
    int nFirst = cell.col, nLast = cell.col;
    if (!m_bOneColSelection)
    {
        // Columns run from the selection's start column to the given one in either order. A start
        // column of 5 and a cell column of 2 select columns 2 to 5 over all scrollable rows.
        nFirst = m_idSelectionStart.col < cell.col ? m_idSelectionStart.col : cell.col;
        nLast = m_idSelectionStart.col < cell.col ? cell.col : m_idSelectionStart.col;
    }
    SelectRange(m_nFixedRows, nFirst, m_nRows - 1, nLast, FALSE, TRUE);
}

void CKVGridCtrl::SelectRows(BOOL bForceRepaint, BOOL bSelectCells, CCellID cell)
{
    if (!m_bSelectable || cell.row < m_nFixedRows || !IsValidCell(cell))
        return;
    int nFirst = cell.row, nLast = cell.row;
    // A single row needs both m_bOneRowSelection and m_bRowSelect; with either one off, the rows
    // run from the start row to the given one.
    if (!(m_bOneRowSelection && m_bRowSelect))
    {
        nFirst = m_idSelectionStart.row < cell.row ? m_idSelectionStart.row : cell.row;
        nLast = m_idSelectionStart.row < cell.row ? cell.row : m_idSelectionStart.row;
    }
    int nLowCol = m_bSelectInFixedCols ? 0 : m_nFixedCols;
    SelectRange(nFirst, nLowCol, nLast, m_nCols - 1, bForceRepaint, bSelectCells);
}

void CKVGridCtrl::SelectCellBlock(BOOL bForceRepaint, BOOL bSelectCells, CCellID cell)
{
    if (!m_bSelectable || !IsValidCell(cell) || cell.row < m_nFixedRows || cell.col < m_nFixedCols)
        return;
    // The block is the rectangle spanned by the selection start and cell: a start of (2,6) and a
    // cell of (4,3) give rows 2 to 4 and columns 3 to 6.
    int nMinRow = m_idSelectionStart.row < cell.row ? m_idSelectionStart.row : cell.row;
    int nMaxRow = m_idSelectionStart.row < cell.row ? cell.row : m_idSelectionStart.row;
    int nMinCol = m_idSelectionStart.col < cell.col ? m_idSelectionStart.col : cell.col;
    int nMaxCol = m_idSelectionStart.col < cell.col ? cell.col : m_idSelectionStart.col;
    SelectRange(nMinRow, nMinCol, nMaxRow, nMaxCol, bForceRepaint, bSelectCells);
}

void CKVGridCtrl::ExtendSelection(CCellID cell)
{
    if (!m_bSelectable)
        return;
    switch (m_nMouseMode)
    {
    case GRIDMOUSE_SELECTALL:
        SelectAll();
        break;
    case GRIDMOUSE_SELECTCOLS:
        SelectColumns(cell);
        break;
    case GRIDMOUSE_SELECTROWS:
        SelectRows(FALSE, TRUE, cell);
        break;
    case GRIDMOUSE_SELECTCELLS:
        SelectCellBlock(FALSE, TRUE, cell);
        break;
    default:
        break;
    }
}

void CKVGridCtrl::ClearSelection()
{
    // Dropping m_mapPrevSelected keeps the next SelectRange from bringing old cells back.
    m_mapPrevSelected.clear();
    ResetSelectedRange();
    SetFocusCell(-1, -1);
}

CCellBlock CKVGridCtrl::GetSelectedCellRange() const
{
    // Min starts past the grid and max at -1, so each cell can only widen the range. Cells (3,4)
    // and (6,2) give rows 3 to 6 and columns 2 to 4. An empty selection returns min above max.
    CCellBlock range(m_nRows, m_nCols, -1, -1);
    for (auto& entry : m_mapSelected)
    {
        const CCellID& cell = entry.second;
        if (cell.row < range.m_nMinRow)
            range.m_nMinRow = cell.row;
        if (cell.col < range.m_nMinCol)
            range.m_nMinCol = cell.col;
        if (cell.row > range.m_nMaxRow)
            range.m_nMaxRow = cell.row;
        if (cell.col > range.m_nMaxCol)
            range.m_nMaxCol = cell.col;
    }
    return range;
}

void CKVGridCtrl::ValidateAndSetCellText(int nRow, int nCol, LPCTSTR pszText)
{
    if (!m_bEditable || (GetCellState(nRow, nCol) & GRIDCS_READONLY))
        return;
    // A negative answer to the begin notice vetoes the edit. The notice goes out even when the
    // text then proves unchanged, and no end notice follows in that case.
    if (NotifyOwner(nRow, nCol, GRIDN_BEGINEDIT) < 0)
        return;
    CString strOld = GetCellText(nRow, nCol);
    CString strNew = pszText ? pszText : L"";
    if (strOld == strNew)
        return;
    // The new text goes into the cell before validation, so ValidateCellEdit and the owner's end
    // notice both see it. If either rejects it, the old text is put back and the cell is not
    // marked modified.
    SetCellText(nRow, nCol, strNew);
    if (ValidateCellEdit(nRow, nCol, strNew) && NotifyOwner(nRow, nCol, GRIDN_ENDEDIT) >= 0)
    {
        MarkCellModified(nRow, nCol);
        RedrawCell(nRow, nCol);
    }
    else
    {
        SetCellText(nRow, nCol, strOld);
    }
}

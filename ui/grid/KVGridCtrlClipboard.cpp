// The grid's clipboard (CF_TEXT and CF_UNICODETEXT: cells by tabs, rows by
// CR LF), the edit commands, and OLE drag and drop of cells, rows and
// header columns.
#include "ui/grid/KVGridCtrl.h"

#include "ui/grid/KVGridDataSource.h"
#include "ui/grid/KVInPlaceEdit.h"

#include <cstring>
#include <string>

namespace
{
HGLOBAL MakeGlobal(const void* pData, size_t nBytes)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, nBytes);
    if (!h)
        return nullptr;
    void* p = ::GlobalLock(h);
    if (!p)
    {
        ::GlobalFree(h);
        return nullptr;
    }
    memcpy(p, pData, nBytes);
    ::GlobalUnlock(h);
    return h;
}

std::string ToCodePage(const CString& str, UINT nCodePage)
{
    if (str.IsEmpty())
        return std::string();
    int n =
        ::WideCharToMultiByte(nCodePage, 0, str.GetString(), str.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(nCodePage, 0, str.GetString(), str.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}
} // namespace

// Row by row, as the clipboard holds it (no zero at the end).
CString CKVGridCtrl::GetSelectionText()
{
    // GetSelectedCellRange gives the bounding block of the selection. Within it, a row of zero
    // height is skipped along with its separator. A column of zero width is skipped along with its
    // tab. A cell inside the block that is not itself selected still counts as a field: it adds no
    // text but keeps its tab, so the columns stay aligned.
    CCellBlock range = GetSelectedCellRange();
    CString strText;
    // An invalid block, or one that reaches past the current row or column count, yields an empty
    // string rather than reading cells that are out of range.
    if (!range.IsValid() || range.m_nMaxRow >= m_nRows || range.m_nMaxCol >= m_nCols)
        return strText;
    for (int row = range.m_nMinRow; row <= range.m_nMaxRow; ++row)
    {
        if (GetRowHeight(row) == 0)
            continue;
        CString strRow;
        for (int col = range.m_nMinCol; col <= range.m_nMaxCol; ++col)
        {
            if (m_arColWidths[col] == 0)
                continue;
            CKVGridCellBase* pCell = GetCell(row, col);
            if (pCell && (pCell->GetState() & GRIDCS_SELECTED))
                strRow += pCell->GetText();
            // Tabs go only between fields and CR LF only between rows. A 2x2 block "a b / c d"
            // becomes "a\tb\r\nc\td", with nothing after the last cell.
            if (col != range.m_nMaxCol)
                strRow += L"\t";
        }
        if (row != range.m_nMaxRow)
            strRow += L"\r\n";
        strText += strRow;
    }
    return strText;
}

std::string CKVGridCtrl::GetSelectionTextAnsi(UINT nCodePage)
{
    // Each row is converted whole, as it is written.
    CString strText = GetSelectionText();
    // ToCodePage sizes the output with a first WideCharToMultiByte call and fills it with a second
    // call. An empty string returns before either call.
    return ToCodePage(strText, nCodePage);
}

CKVGridDataSource* CKVGridCtrl::CopySelectionToDataSource()
{
    CCellBlock range = GetSelectedCellRange();
    if (!range.IsValid() || range.m_nMaxRow >= m_nRows || range.m_nMaxCol >= m_nCols)
        return nullptr;
    // In virtual mode, a cache hint for the block is sent before GetSelectionText reads its cells.
    // An empty CCellBlock is sent afterwards to end that hint.
    if (m_bVirtualMode)
        SendCacheHint(range);
    CString strText = GetSelectionText();
    if (m_bVirtualMode)
        SendCacheHint(CCellBlock());
    std::string strAnsi = ToCodePage(strText, CP_ACP);
    // Both buffers carry their terminating zero, one byte for CF_TEXT and one wchar_t for
    // CF_UNICODETEXT, because the text length alone does not include it.
    HGLOBAL hText = MakeGlobal(strAnsi.c_str(), strAnsi.size() + 1);
    HGLOBAL hUnicode = MakeGlobal(strText.GetString(), (strText.GetLength() + 1) * sizeof(wchar_t));
    // If either allocation fails, the other handle is freed and no data source is made, so no
    // half-filled object is ever returned.
    if (!hText || !hUnicode)
    {
        if (hText)
            ::GlobalFree(hText);
        if (hUnicode)
            ::GlobalFree(hUnicode);
        return nullptr;
    }
    // The caller gets the new object and must Release it, as OnEditCopy and StartDrag do.
    CKVGridDataSource* pSource = new CKVGridDataSource;
    pSource->CacheGlobalData(CF_TEXT, hText);
    pSource->CacheGlobalData(CF_UNICODETEXT, hUnicode);
    return pSource;
}

void CKVGridCtrl::ClearSelectedText()
{
    if (!m_bEditable)
        return;
    // The loop runs over a copy, so changes to m_mapSelected made while cell texts are being set
    // cannot disturb the iteration.
    std::map<ULONGLONG, CCellID> mapCopy = m_mapSelected;
    for (auto& entry : mapCopy)
        ValidateAndSetCellText(entry.second.row, entry.second.col, L"");
}

void CKVGridCtrl::OnEditCopy()
{
    CKVGridDataSource* pSource = CopySelectionToDataSource();
    if (!pSource)
        return;
    // KvSetGridClipboard is told about the source only when SetClipboard succeeded. Either way,
    // this function's own reference is released afterwards.
    if (pSource->SetClipboard())
        KvSetGridClipboard(this, pSource);
    pSource->Release();
}

void CKVGridCtrl::OnEditCut()
{
    if (!m_bEditable)
        return;
    CKVGridDataSource* pSource = CopySelectionToDataSource();
    if (!pSource)
        return;
    // Another program may hold the clipboard open: then the text stays in
    // the cells, or it would be lost.
    BOOL bTaken = pSource->SetClipboard();
    if (bTaken)
        KvSetGridClipboard(this, pSource);
    pSource->Release();
    if (bTaken)
        ClearSelectedText();
}

void CKVGridCtrl::OnEditPaste()
{
    if (!m_bEditable)
        return;
    // The paste starts at the top-left cell of the selection. Without a selection it starts at the
    // focus cell, and failing that at the first visible cell.
    CCellID cell;
    CCellBlock range = GetSelectedCellRange();
    if (range.IsValid())
        cell = CCellID(range.m_nMinRow, range.m_nMinCol);
    else if (IsValidCell(m_idFocusCell))
        cell = m_idFocusCell;
    else
        cell = GetFirstVisibleCell();
    if (!IsValidCell(cell))
        return;
    CKVGridCellBase* pCell = GetCell(cell.row, cell.col);
    // While a cell is being edited in a CEdit, the clipboard goes into that editor through
    // WM_PASTE instead of overwriting cells.
    if (pCell && pCell->IsEditing() && pCell->GetEditWnd() &&
        pCell->GetEditWnd()->IsKindOf(RUNTIME_CLASS(CEdit)))
    {
        pCell->GetEditWnd()->SendMessage(WM_PASTE);
        return;
    }
    IDataObject* pData = nullptr;
    if (SUCCEEDED(::OleGetClipboard(&pData)) && pData)
    {
        PasteTextAt(cell.row, cell.col, pData, TRUE);
        pData->Release();
    }
}

void CKVGridCtrl::OnEditSelectAll()
{
    // Both notifications are sent even when m_bSelectable is off, though no selection change
    // happens then.
    NotifyOwner(m_idLeftClickDown.row, m_idLeftClickDown.col, GRIDN_SELCHANGING);
    if (m_bSelectable)
        SelectRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1, FALSE, TRUE);
    NotifyOwner(m_idFocusCell.row, m_idFocusCell.col, GRIDN_SELCHANGED);
}

BOOL CKVGridCtrl::CanEditCopy() const
{
    return !m_mapSelected.empty();
}

BOOL CKVGridCtrl::CanEditCut() const
{
    return m_bEditable && !m_mapSelected.empty();
}

BOOL CKVGridCtrl::CanEditPaste()
{
    // Paste needs an editable grid and a valid focus cell that is not marked GRIDCS_READONLY.
    if (!IsValidCell(m_idFocusCell) || !m_bEditable ||
        (GetCellState(m_idFocusCell.row, m_idFocusCell.col) & GRIDCS_READONLY))
        return FALSE;
    return ::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_UNICODETEXT);
}

BOOL CKVGridCtrl::PasteTextAt(int nRow, int nCol, IDataObject* pDataObject, BOOL bSelectPastedCells)
{
    if (!IsValidCell(nRow, nCol) || !IsCellEditable(CCellID(nRow, nCol)))
        return FALSE;
    // The UTF-16 form is lossless; the ANSI one is the fallback.
    CString strText;
    // Each format is read only if the object reports it. If the Unicode read fails, CF_TEXT is
    // tried next. If neither can be read, FALSE is returned and no cell changes.
    if (!(KvDataObjectHasFormat(pDataObject, CF_UNICODETEXT) &&
          KvReadDataObjectText(pDataObject, CF_UNICODETEXT, strText)) &&
        !(KvDataObjectHasFormat(pDataObject, CF_TEXT) && KvReadDataObjectText(pDataObject, CF_TEXT, strText)))
        return FALSE;
    return PasteText(nRow, nCol, strText, bSelectPastedCells);
}

BOOL CKVGridCtrl::PasteText(int nRow, int nCol, const CString& strText, BOOL bSelectPastedCells)
{
    if (!IsValidCell(nRow, nCol) || !IsCellEditable(CCellID(nRow, nCol)))
        return FALSE;
    int nLastRow = -1, nLastCol = -1;
    int nLine = 0;
    int nStart = 0;
    // Our copy joins cells with tabs: then a comma is part of a text ("1,200",
    // "北京,朝阳"). Only text without any tab is cut at commas.
    const bool bCommas = strText.Find(L'\t') < 0;
    // The test uses "<=" so that text ending in "\n" still passes through once more with an empty
    // last line. That line then takes no cell and ends the loop.
    while (nStart <= strText.GetLength())
    {
        int nEnd = strText.Find(L'\n', nStart);
        bool bLast = nEnd < 0;
        if (bLast)
            nEnd = strText.GetLength();
        CString strLine = strText.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;

        // Rows of zero height are stepped over, and nLine moves forward with row. Every later line
        // therefore shifts down past the hidden row too.
        int row = nRow + nLine;
        while (row < m_nRows && GetRowHeight(row) == 0)
        {
            ++row;
            ++nLine;
        }
        // A "\r" before the "\n" stays with the line: a line of "\r" alone
        // pastes an empty text, and each field is trimmed of it below.
        if (!strLine.IsEmpty())
        {
            int nField = 0;
            int nPos = 0;
            // The loop runs only while nPos is inside the line, so a separator at the end of a
            // line starts no empty trailing field. "a\t" writes only "a".
            while (nPos < strLine.GetLength())
            {
                int nSep = nPos;
                while (nSep < strLine.GetLength() && strLine[nSep] != L'\t' && !(bCommas && strLine[nSep] == L','))
                    ++nSep;
                CString strField = strLine.Mid(nPos, nSep - nPos);
                nPos = nSep + 1;
                int col = nCol + nField;
                // Columns of zero width are stepped over in the same way as hidden rows, so a
                // field lands in the next visible column.
                while (col < m_nCols && GetColumnWidth(col) == 0)
                {
                    ++col;
                    ++nField;
                }
                // A field that falls past the last row or column is dropped. The rest of the text
                // is still parsed.
                if (IsValidCell(row, col))
                {
                    // Trim also removes the "\r" of a CR LF line. For "1\t2\r\n3" pasted at (2,1),
                    // the cells become (2,1)="1", (2,2)="2" and (3,1)="3", with nLastRow=3 and
                    // nLastCol=2.
                    strField.Trim();
                    ValidateAndSetCellText(row, col, strField);
                    SetCellState(row, col, GetCellState(row, col) & ~GRIDCS_SELECTED);
                    if (row > nLastRow)
                        nLastRow = row;
                    if (col > nLastCol)
                        nLastCol = col;
                }
                ++nField;
            }
        }
        ++nLine;
        if (bLast)
            break;
    }
    // The selection is then set to the block from the start cell to the furthest row and column
    // that were written.
    if (bSelectPastedCells)
        SelectRange(nRow, nCol, nLastRow, nLastCol, TRUE, TRUE);
    else
    {
        ClearSelection();
        Refresh();
    }
    return TRUE;
}

// ---- drag and drop -------------------------------------------------------------------

void CKVGridCtrl::StartDrag()
{
    // A header column drag (m_nActiveColumn != -1) goes ahead even when m_bDragDrop is off. It
    // carries an empty data source, since only the column map changes.
    if (!m_bDragDrop && m_nActiveColumn == -1)
        return;
    CKVGridDataSource* pSource = nullptr;
    if (m_nActiveColumn != -1)
        pSource = new CKVGridDataSource;
    if (!pSource && m_bDragDrop)
        pSource = CopySelectionToDataSource();
    if (!pSource)
        return;
    CCellBlock range = GetSelectedCellRange();
    NotifyOwner(range.m_nMinRow, range.m_nMinCol, GRIDN_BEGINDRAG);
    m_nMouseMode = GRIDMOUSE_DRAGGING;
    m_bLeftDown = FALSE;
    m_bDragFromHere = TRUE;
    BOOL bRowMoved = FALSE;
    // m_nDragRow is saved here because OnDrop may set it to -2 while DoDragDrop runs its modal
    // loop. It is read as a flag right after the loop and then restored.
    int nDragRow = m_nDragRow;
    DWORD dwEffect = pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    // A drop into this grid that moved a row leaves no text to clear.
    bRowMoved = m_nDragRow == -2;
    m_nDragRow = nDragRow;
    m_bDragFromHere = FALSE;
    // The selected cells are cleared only after a move that carried text out. Copies, row moves
    // and column drags keep the cells as they are.
    if ((dwEffect & DROPEFFECT_MOVE) && !bRowMoved && m_nActiveColumn == -1)
        ClearSelectedText();
    m_nMouseMode = GRIDMOUSE_IDLE;
    pSource->Release();
}

DROPEFFECT CKVGridCtrl::OnDragEnter(IDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    BOOL bColumnMove = m_nActiveColumn != -1;
    m_idDropTarget = HitTestCell(point, bColumnMove);
    // For a text drop, the data must offer CF_TEXT and the hit cell must be valid and editable.
    // Otherwise DROPEFFECT_NONE is returned and nothing is highlighted.
    if (!bColumnMove)
    {
        if (!m_bDragDrop || !KvDataObjectHasFormat(pDataObject, CF_TEXT) || !IsValidCell(m_idDropTarget) ||
            !IsCellEditable(m_idDropTarget))
            return DROPEFFECT_NONE;
    }
    else if (!(m_idDropTarget.row >= 0 && m_idDropTarget.row < m_nFixedRows &&
               m_idDropTarget.col >= m_nFixedCols))
    {
        // Holding Ctrl requests a copy; any other key state means a move.
        return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    SetCellState(m_idDropTarget.row, m_idDropTarget.col,
                 StateOf(m_idDropTarget.row, m_idDropTarget.col) | GRIDCS_DROPTARGET);
    RedrawCell(m_idDropTarget.row, m_idDropTarget.col);
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DROPEFFECT CKVGridCtrl::OnDragOver(IDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CCellID cell = HitTestCell(point, FALSE);
    BOOL bColumnMove = m_nActiveColumn != -1;
    // A row move is possible only for a drag that started in this grid with m_bDropMovesRow set.
    // It needs a non-fixed cell as its target.
    BOOL bRowMove = !bColumnMove && m_bDropMovesRow && m_bDragFromHere;
    BOOL bCanDrop;
    if (bColumnMove)
        bCanDrop = cell.row >= 0 && cell.row < m_nFixedRows && cell.col >= m_nFixedCols;
    else if (bRowMove)
        bCanDrop = cell.row >= m_nFixedRows && cell.col >= m_nFixedCols && IsValidCell(cell);
    else
        bCanDrop =
            m_bDragDrop && m_bEditable && KvDataObjectHasFormat(pDataObject, CF_TEXT) && IsValidCell(cell);
    if (!bCanDrop)
    {
        // When no drop is possible, the old target's highlight is removed and m_idDropTarget is
        // reset, so a later valid cell counts as a new target.
        OnDragLeave();
        m_idDropTarget = CCellID(-1, -1);
        return DROPEFFECT_NONE;
    }
    if (!bColumnMove && !bRowMove && !IsCellEditable(cell))
        return DROPEFFECT_NONE;
    // The GRIDCS_DROPTARGET mark moves only when the hit cell changes. Only the old cell and the
    // new cell are redrawn.
    if (cell != m_idDropTarget)
    {
        if (IsValidCell(m_idDropTarget))
        {
            SetCellState(m_idDropTarget.row, m_idDropTarget.col,
                         StateOf(m_idDropTarget.row, m_idDropTarget.col) & ~GRIDCS_DROPTARGET);
            RedrawCell(m_idDropTarget.row, m_idDropTarget.col);
        }
        m_idDropTarget = cell;
        if (IsValidCell(m_idDropTarget))
        {
            SetCellState(cell.row, cell.col, StateOf(cell.row, cell.col) | GRIDCS_DROPTARGET);
            RedrawCell(cell.row, cell.col);
        }
    }
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CKVGridCtrl::OnDragLeave()
{
    if (IsValidCell(m_idDropTarget))
    {
        SetCellState(m_idDropTarget.row, m_idDropTarget.col,
                     StateOf(m_idDropTarget.row, m_idDropTarget.col) & ~GRIDCS_DROPTARGET);
        RedrawCell(m_idDropTarget.row, m_idDropTarget.col);
    }
}

BOOL CKVGridCtrl::OnDrop(IDataObject* pDataObject, DROPEFFECT /*dropEffect*/, CPoint point)
{
    m_nMouseMode = GRIDMOUSE_IDLE;
    BOOL bColumnMove = m_nActiveColumn != -1;
    // A row moves only when the drag started here, on a row of this grid.
    BOOL bRowMove = !bColumnMove && m_bDropMovesRow && m_bDragFromHere && m_nDragRow >= m_nFixedRows &&
                    m_nDragRow < m_nRows;
    // A column move skips these checks. A text drop also needs m_bDragDrop and an editable target,
    // unless it is a row move.
    if (!bColumnMove)
    {
        if (!m_bDragDrop)
            return FALSE;
        if (!bRowMove && !IsCellEditable(m_idDropTarget))
            return FALSE;
    }
    // The drop-target highlight is removed before any branch acts, including ones that then return
    // FALSE.
    OnDragLeave();
    if (bColumnMove)
    {
        CCellID cell = HitTestCell(point, TRUE);
        if (cell.col == m_nActiveColumn || cell.row < 0 || cell.row >= m_nFixedRows ||
            cell.col < m_nFixedCols || cell.col >= m_nCols)
            return FALSE;
        // The dragged entry is removed and then inserted at the target index. With map [0,1,2,3],
        // active column 1 and a drop on column 3, the map becomes [0,2,3,1].
        int nEntry = m_arColMap[m_nActiveColumn];
        m_arColMap.erase(m_arColMap.begin() + m_nActiveColumn);
        m_arColMap.insert(m_arColMap.begin() + cell.col, nEntry);
        m_nActiveColumn = -1;
        Invalidate();
        return TRUE;
    }
    if (bRowMove)
    {
        if (!IsValidCell(m_idDropTarget) || m_idDropTarget.row < m_nFixedRows)
            return FALSE;
        MoveRow(m_nDragRow, m_idDropTarget.row);
        m_nDragRow = -2; // tells StartDrag that rows moved, not text
        Invalidate();
        return TRUE;
    }
    return PasteTextAt(m_idDropTarget.row, m_idDropTarget.col, pDataObject, FALSE);
}

void CKVGridCtrl::MoveRow(int nFrom, int nTo)
{
    int nCount = (int)m_arRowMap.size();
    // An index out of range, or a move onto the same row, leaves the map unchanged.
    if (nFrom < 0 || nFrom >= nCount || nTo < 0 || nTo >= nCount || nFrom == nTo)
        return;
    int nEntry = m_arRowMap[nFrom];
    m_arRowMap.erase(m_arRowMap.begin() + nFrom);
    // The entry is removed first, and the insert index is computed on the shortened map. With
    // nFrom=5 and nTo=2 it goes in at 3; with nFrom=2 and nTo=5 it goes in at 5.
    int nInsert = nFrom >= nTo ? nTo + 1 : nTo;
    m_arRowMap.insert(m_arRowMap.begin() + nInsert, nEntry);
}

CImageList* CKVGridCtrl::MakeFocusCellImage(CSize& size)
{
    CRect rect;
    if (!GetCellRect(m_idFocusCell.row, m_idFocusCell.col, &rect))
        return nullptr;
    // The image is one pixel wider and one pixel taller than the rect from GetCellRect. The cell
    // is drawn into the area from 0 to width-1 and from 0 to height-1.
    rect.right++;
    rect.bottom++;
    size = CSize(rect.Width(), rect.Height());
    CImageList* pList = new CImageList;
    if (!pList->Create(rect.Width(), rect.Height(), ILC_MASK | ILC_COLOR24, 1, 1))
    {
        delete pList;
        return nullptr;
    }
    HDC hClient = ::GetDC(m_hWnd);
    HDC hMem = ::CreateCompatibleDC(hClient);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hClient, rect.Width(), rect.Height());
    // The old bitmap is put back into hMem before ImageList_AddMasked reads hBitmap. The bitmap
    // must not stay selected into a DC while it is added.
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    CDC dc;
    dc.Attach(hMem);
    CKVGridCellBase* pCell = GetCell(m_idFocusCell.row, m_idFocusCell.col);
    if (pCell)
        pCell->Draw(&dc, m_idFocusCell.row, m_idFocusCell.col,
                    CRect(0, 0, rect.Width() - 1, rect.Height() - 1), FALSE);
    dc.Detach();
    ::SelectObject(hMem, hOld);
    // Pixels in the default cell background colour become the transparent mask. The caller owns
    // the returned CImageList, which was allocated with new.
    ImageList_AddMasked(pList->m_hImageList, hBitmap, m_defCell.GetBackColor());
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(m_hWnd, hClient);
    return pList;
}

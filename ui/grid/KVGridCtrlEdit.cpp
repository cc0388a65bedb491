// The grid operations around in-place editing: opening the editor, storing
// the edited text with validation and notification, and ending an edit.
#include "ui/grid/KVGridCtrl.h"

#include "ui/grid/KVInPlaceEdit.h"

// ---- editing ---------------------------------------------------------------------------

void CKVGridCtrl::OnEditCell(int nRow, int nCol, CPoint point, UINT nChar)
{
    m_wndTitleTip.Hide();
    CCellID cell(nRow, nCol);
    // Editing needs a valid cell, an editable grid and an editable cell. The cell is scrolled into
    // view first, because an editor needs an on-screen rect.
    if (!IsValidCell(cell) || !m_bEditable || !IsCellEditable(cell))
        return;
    EnsureVisible(nRow, nCol);
    CRect rect;
    if (!IsCellVisible(nRow, nCol) || !GetCellRect(nRow, nCol, &rect))
        return;
    // A negative reply from the owner to GRIDN_BEGINEDIT cancels the edit before any editor opens.
    if (NotifyOwner(nRow, nCol, GRIDN_BEGINEDIT) < 0)
        return;
    CKVGridCellBase* pCell = GetCell(nRow, nCol);
    if (pCell)
        pCell->BeginEdit(nRow, nCol, rect, point, IDC_GRID_INPLACE_EDIT, nChar);
}

BOOL CKVGridCtrl::ValidateCellEdit(int nRow, int nCol, LPCTSTR pszText)
{
    CKVGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->ValidateEdit(pszText) : TRUE;
}

void CKVGridCtrl::StoreEditedText(int nRow, int nCol, LPCTSTR pszText)
{
    CString strOld = GetCellText(nRow, nCol);
    CString strNew = pszText ? pszText : L"";
    if (strOld != strNew)
    {
        CKVGridCellBase* pCell = GetCell(nRow, nCol);
        // Outside virtual mode, the cell takes the new text before validation and GRIDN_ENDEDIT,
        // so both see the edited value in the cell.
        if (!m_bVirtualMode && pCell)
        {
            pCell->SetText(strNew);
            MarkCellModified(nRow, nCol);
        }
        if (ValidateCellEdit(nRow, nCol, strNew) && NotifyOwner(nRow, nCol, GRIDN_ENDEDIT) >= 0)
        {
            MarkCellModified(nRow, nCol);
            RedrawCell(nRow, nCol);
        }
        else if (!m_bVirtualMode && (pCell = GetCell(nRow, nCol)) != nullptr)
        {
            pCell->SetText(strOld);
            MarkCellModified(nRow, nCol);
        }
    }
    // OnEndEdit runs for every closed editor, even when the text did not change.
    CKVGridCellBase* pCell = GetCell(nRow, nCol);
    if (pCell)
        pCell->OnEndEdit();
}

void CKVGridCtrl::StopEditing()
{
    if (!IsValidCell(m_idFocusCell))
        return;
    CKVGridCellBase* pCell = GetCell(m_idFocusCell.row, m_idFocusCell.col);
    if (pCell)
        pCell->EndEdit();
}

void CKVGridCtrl::OnEditorClosed(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The notification is ignored while the window is not ready or is being destroyed.
    if (!IsWindowReady() || m_bDestroying)
        return;
    GridCellInfo* pInfo = reinterpret_cast<GridCellInfo*>(pNMHDR);
    StoreEditedText(pInfo->row, pInfo->col, pInfo->strText);
    UINT nKey = (UINT)pInfo->lParam;
    // The key that closed the editor arrives in lParam. Tab and the navigation keys from VK_PRIOR
    // to VK_DOWN move the focus and then open the editor in the new focus cell, so editing
    // continues from cell to cell.
    if (nKey == VK_TAB || (nKey >= VK_PRIOR && nKey <= VK_DOWN))
    {
        OnKeyDownEx(nKey, 1, 0);
        OnEditCell(m_idFocusCell.row, m_idFocusCell.col, CPoint(-1, -1), nKey);
    }
}

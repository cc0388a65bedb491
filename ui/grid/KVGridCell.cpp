/*
 * Implements the stored cell. Format, margin and font getters fall back to the grid's default cell
 * when the cell's own value is the unset marker. Editing goes through an in-place edit window.
 * BeginEdit creates it, EndEdit asks it to close, and OnEndEdit drops the cell's pointer and
 * editing flag without deleting the window.
 */
#include "ui/grid/KVGridCell.h"

#include "ui/grid/KVGridCtrl.h"
#include "ui/grid/KVGridFontCache.h"
#include "ui/grid/KVInPlaceEdit.h"

IMPLEMENT_DYNCREATE(CKVGridCell, CKVGridCellBase)

CKVGridCell::CKVGridCell() : m_pFont(nullptr)
{
    // Reset sets every field; m_pFont is already null here, so its delete does nothing.
    Reset();
}

CKVGridCell::~CKVGridCell()
{
    delete m_pFont;
}

void CKVGridCell::Reset()
{
    CKVGridCellBase::Reset();
    m_strText.Empty();
    m_nImage = -1;
    m_lParam = 0;
    m_pGrid = nullptr;
    m_bEditing = FALSE;
    m_pEditWnd = nullptr;
    // -1 marks format and margin as unset so that their getters consult the default cell;
    // CLR_DEFAULT colours are resolved by the drawing code instead.
    m_nFormat = (DWORD)-1;
    m_crTextColor = CLR_DEFAULT;
    m_crBackColor = CLR_DEFAULT;
    m_nMargin = (UINT)-1;
    delete m_pFont;
    m_pFont = nullptr;
}

void CKVGridCell::SetFont(const LOGFONTW* pLogFont)
{
    // A null pointer drops the own font so the cell follows the default cell again; otherwise the
    // LOGFONT is copied into an owned buffer, reusing it if one exists.
    if (!pLogFont)
    {
        delete m_pFont;
        m_pFont = nullptr;
        return;
    }
    if (!m_pFont)
        m_pFont = new LOGFONTW;
    *m_pFont = *pLogFont;
}

DWORD CKVGridCell::GetFormat() const
{
    if (m_nFormat != (DWORD)-1)
        return m_nFormat;
    CKVGridCellBase* pDefault = GetDefaultCell();
    // With no grid or no default cell, the format is 0.
    return pDefault ? pDefault->GetFormat() : 0;
}

UINT CKVGridCell::GetMargin() const
{
    if (m_nMargin != (UINT)-1)
        return m_nMargin;
    CKVGridCellBase* pDefault = GetDefaultCell();
    return pDefault ? pDefault->GetMargin() : 0;
}

const LOGFONTW* CKVGridCell::GetFont() const
{
    if (m_pFont)
        return m_pFont;
    CKVGridCellBase* pDefault = GetDefaultCell();
    return pDefault ? pDefault->GetFont() : nullptr;
}

CFont* CKVGridCell::GetFontObject() const
{
    if (!m_pFont)
    {
        CKVGridCellBase* pDefault = GetDefaultCell();
        return pDefault ? pDefault->GetFontObject() : nullptr;
    }
    // An own font is turned into a CFont through the shared cache keyed by the LOGFONT, so the
    // cell keeps no GDI object itself.
    return CKVGridFontCache::Get(*m_pFont);
}

CWnd* CKVGridCell::GetEditWnd() const
{
    return m_pEditWnd;
}

BOOL CKVGridCell::BeginEdit(int nRow, int nCol, CRect rect, CPoint /*point*/, UINT nID, UINT nChar)
{
    // A second call while editing forwards the key to the open editor instead of making another
    // one.
    if (m_bEditing)
    {
        if (m_pEditWnd && m_pEditWnd->m_hWnd)
            m_pEditWnd->SendMessage(WM_CHAR, nChar);
        return TRUE;
    }
    DWORD nFormat = GetFormat();
    DWORD dwStyle = ES_LEFT;
    // The cell's alignment maps to the edit style: right wins over center, and left is used
    // otherwise.
    if (nFormat & DT_RIGHT)
        dwStyle = ES_RIGHT;
    else if (nFormat & DT_CENTER)
        dwStyle = ES_CENTER;
    m_bEditing = TRUE;
    m_pEditWnd = new CKVInPlaceEdit(m_pGrid, rect, dwStyle, nID, nRow, nCol, GetText(), nChar);
    if (!m_pEditWnd->m_hWnd)
    {
        // No window, no edit: the object cannot delete itself.
        delete m_pEditWnd;
        // Clearing both fields lets a later BeginEdit try again; TRUE is returned in either case.
        m_pEditWnd = nullptr;
        m_bEditing = FALSE;
    }
    return TRUE;
}

void CKVGridCell::EndEdit()
{
    if (m_pEditWnd)
        m_pEditWnd->CloseEditor();
}

void CKVGridCell::OnEndEdit()
{
    // Only the pointer is dropped here; the edit window is not deleted by the cell.
    m_bEditing = FALSE;
    m_pEditWnd = nullptr;
}

// The stored grid cell: text, image, data, format, colours, an own font and
// margin; unset attributes (-1, CLR_DEFAULT, no font) come from the default
// cell of the grid.
#pragma once

#include "ui/grid/KVGridCellBase.h"

// A forward declaration is enough because the cell stores only a pointer.
class CKVInPlaceEdit;

class CKVGridCell : public CKVGridCellBase
{
    DECLARE_DYNCREATE(CKVGridCell)

public:
    CKVGridCell();
    ~CKVGridCell() override;

    // Null text is stored as empty, so GetText never returns null.
    void SetText(LPCTSTR pszText) override { m_strText = pszText ? pszText : L""; }
    void SetImage(int nImage) override { m_nImage = nImage; }
    void SetData(LPARAM lParam) override { m_lParam = lParam; }
    // Setting -1 as the format or margin returns that attribute to the default cell's value.
    void SetFormat(DWORD nFormat) override { m_nFormat = nFormat; }
    void SetTextColor(COLORREF cr) override { m_crTextColor = cr; }
    void SetBackColor(COLORREF cr) override { m_crBackColor = cr; }
    void SetFont(const LOGFONTW* pLogFont) override;
    void SetMargin(UINT nMargin) override { m_nMargin = nMargin; }
    void SetGrid(CKVGridCtrl* pGrid) override { m_pGrid = pGrid; }

    LPCTSTR GetText() const override { return m_strText.GetString(); }
    int GetImage() const override { return m_nImage; }
    LPARAM GetData() const override { return m_lParam; }
    DWORD GetFormat() const override;
    // Colours are returned as stored, CLR_DEFAULT included; DrawBackground and PrintCell resolve
    // them against the default cell.
    COLORREF GetTextColor() const override { return m_crTextColor; }
    COLORREF GetBackColor() const override { return m_crBackColor; }
    const LOGFONTW* GetFont() const override;
    CFont* GetFontObject() const override;
    CKVGridCtrl* GetGrid() const override { return m_pGrid; }
    CWnd* GetEditWnd() const override;
    UINT GetMargin() const override;

    // TRUE when no own font is set; the base assignment uses this to copy the font as unset rather
    // than copying the inherited one.
    BOOL IsDefaultFont() const override { return m_pFont == nullptr; }
    BOOL IsEditing() const override { return m_bEditing; }

    using CKVGridCellBase::operator=;
    void Reset() override;

    BOOL BeginEdit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void EndEdit() override;
    void OnEndEdit() override;

protected:
    CString m_strText;
    LPARAM m_lParam;
    int m_nImage;
    DWORD m_nFormat;
    COLORREF m_crTextColor;
    COLORREF m_crBackColor;
    // Freed by Reset, SetFont(nullptr) and the destructor.
    LOGFONTW* m_pFont; // owned
    UINT m_nMargin;
    // TRUE from a successful BeginEdit until OnEndEdit, or cleared at once when the editor has no
    // window.
    BOOL m_bEditing;
    CKVGridCtrl* m_pGrid;
    CKVInPlaceEdit* m_pEditWnd; // deletes itself when it closes
};

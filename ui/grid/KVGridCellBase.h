// The abstract grid cell: state bits and the whole attribute, drawing,
// measuring, editing and mouse interface. The grid reaches its cells only
// through this class.
#pragma once

#include "ui/grid/KVGridDefs.h"

class CKVGridCtrl;

class CKVGridCellBase : public CObject
{
    DECLARE_DYNAMIC(CKVGridCellBase)

public:
    ~CKVGridCellBase() override = default;

    virtual void SetText(LPCTSTR pszText) = 0;
    virtual void SetImage(int nImage) = 0;
    virtual void SetData(LPARAM lParam) = 0;
    virtual void SetState(DWORD nState) { m_nState = nState; }
    virtual void SetFormat(DWORD nFormat) = 0;
    virtual void SetTextColor(COLORREF cr) = 0;
    virtual void SetBackColor(COLORREF cr) = 0;
    virtual void SetFont(const LOGFONTW* pLogFont) = 0;
    virtual void SetMargin(UINT nMargin) = 0;
    virtual void SetGrid(CKVGridCtrl* pGrid) = 0;
    virtual void SetPosition(int /*nRow*/, int /*nCol*/) {}

    virtual LPCTSTR GetText() const = 0;
    virtual LPCTSTR GetTipText() const { return GetText(); }
    virtual int GetImage() const = 0;
    virtual LPARAM GetData() const = 0;
    virtual DWORD GetState() const { return m_nState; }
    virtual DWORD GetFormat() const = 0;
    virtual COLORREF GetTextColor() const = 0;
    virtual COLORREF GetBackColor() const = 0;
    virtual const LOGFONTW* GetFont() const = 0;
    virtual CFont* GetFontObject() const = 0;
    virtual CKVGridCtrl* GetGrid() const = 0;
    virtual CWnd* GetEditWnd() const = 0;
    virtual UINT GetMargin() const = 0;
    // The grid's default cell for this cell's fixed bits; null without a grid.
    virtual CKVGridCellBase* GetDefaultCell() const;

    virtual BOOL IsDefaultFont() const = 0;
    virtual BOOL IsEditing() const = 0;
    virtual BOOL IsFocused() const { return (m_nState & GRIDCS_FOCUSED) != 0; }
    virtual BOOL IsFixed() const { return (m_nState & GRIDCS_FIXED) != 0; }
    virtual BOOL IsFixedCol() const { return (m_nState & GRIDCS_FIXEDCOL) != 0; }
    virtual BOOL IsFixedRow() const { return (m_nState & GRIDCS_FIXEDROW) != 0; }
    virtual BOOL IsSelected() const { return (m_nState & GRIDCS_SELECTED) != 0; }
    virtual BOOL IsReadOnly() const { return (m_nState & GRIDCS_READONLY) != 0; }
    virtual BOOL IsModified() const { return (m_nState & GRIDCS_MODIFIED) != 0; }
    virtual BOOL IsDropTarget() const { return (m_nState & GRIDCS_DROPTARGET) != 0; }

    virtual CKVGridCellBase& operator=(const CKVGridCellBase& cell);
    virtual void Reset() { m_nState = 0; }

    virtual BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE);
    virtual BOOL GetTextRect(LPRECT pRect);
    virtual BOOL GetTipRect(LPRECT pRect) { return GetTextRect(pRect); }
    virtual CSize MeasureText(LPCTSTR pszText, CDC* pDC = nullptr);
    virtual CSize MeasureCell(CDC* pDC);

    virtual BOOL BeginEdit(int /*nRow*/, int /*nCol*/, CRect /*rect*/, CPoint /*point*/, UINT /*nID*/,
                           UINT /*nChar*/)
    {
        return FALSE;
    }
    virtual BOOL ValidateEdit(LPCTSTR /*pszText*/) { return TRUE; }
    virtual void EndEdit() {}
    virtual BOOL PrintCell(CDC* pDC, int nRow, int nCol, CRect rect);
    virtual void OnEndEdit() {}

    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseLeave() {}
    virtual void OnClick(CPoint /*ptCell*/) {}
    virtual void OnClickDown(CPoint /*ptCell*/) {}
    virtual void OnRClick(CPoint /*ptCell*/) {}
    virtual void OnDblClick(CPoint /*ptCell*/) {}
    virtual BOOL OnSetCursor();

protected:
    CKVGridCellBase() = default;
    CKVGridCellBase(const CKVGridCellBase&) = delete;

    // The background step of Draw: fills the cell for its state (focused,
    // selected, its own back colour or bEraseBkgnd) and outlines a focused
    // cell when the grid asks for it; rect becomes the area inside the
    // outline. Returns the text colour of the state.
    COLORREF DrawBackground(CDC* pDC, CRect& rect, BOOL bEraseBkgnd);
    // The raised border of a fixed cell (light top and left, dark bottom and right).
    void DrawRaisedBorder(CDC* pDC, const CRect& rect);
    // Whether the grid's image list knows this cell's image; its size when so.
    BOOL GetImageSize(CSize& size) const;

    DWORD m_nState = 0;
};

// The text colour of an unshaded cell printed on a two-colour device: red,
// green and blue scaled by 0.30, 0.59 and 0.11, each part truncated.
COLORREF TwoColourPrintColor(COLORREF crText);

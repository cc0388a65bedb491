// A grid's default cell (one each for normal, fixed-column, fixed-row and
// corner cells): the attributes that cells leave unset, and the size of new
// rows and columns.
#pragma once

#include "ui/grid/KVGridCell.h"

class CKVGridDefaultCell : public CKVGridCell
{
    DECLARE_DYNCREATE(CKVGridDefaultCell)

public:
    CKVGridDefaultCell();
    ~CKVGridDefaultCell() override = default;

    void SetData(LPARAM) override {}
    void SetState(DWORD) override {}
    DWORD GetState() const override { return m_nState | GRIDCS_READONLY; }
    void SetFont(const LOGFONTW* pLogFont) override;
    const LOGFONTW* GetFont() const override { return &m_lf; }
    // The font made from the LOGFONT, when first asked for (a grid is drawn
    // after it is set up, if at all).
    CFont* GetFontObject() const override;

    virtual DWORD GetStyle() const { return m_dwStyle; }
    virtual void SetStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    virtual int GetWidth() const { return m_nDefaultWidth; }
    virtual int GetHeight() const { return m_nDefaultHeight; }
    virtual void SetWidth(int nWidth) { m_nDefaultWidth = nWidth; }
    virtual void SetHeight(int nHeight) { m_nDefaultHeight = nHeight; }

protected:
    int m_nDefaultWidth;
    int m_nDefaultHeight;
    CFont m_font;
    DWORD m_dwStyle;
    LOGFONTW m_lf = {};
};

// CKVGridCellEx: the cell through which every order grid draws. The grid's
// owner puts record id x 10 + kind into a cell's data value; the kind says
// how the cell looks (the kinds are listed with OrderCellKind). In virtual
// mode one shared cell serves every cell of the grid: it keeps nothing
// between two drawing calls and gives its text back after each. UI thread.
#pragma once

#include "ui/grid/KVGridCell.h"

// Kinds of an order-grid cell (data value modulo 10, with its sign).
enum OrderCellKind
{
    ORDER_CELL_NONE = 0,      // standard drawing
    ORDER_CELL_ROUTE = 1,     // standard
    ORDER_CELL_INFO = 2,      // text with a bracketed tail (date or remaining time)
    ORDER_CELL_TEXT = 3,      // standard
    ORDER_CELL_LINK = 4,      // standard, hand cursor
    ORDER_CELL_BLANK = 5,     // background only
    ORDER_CELL_POPUP = 6,     // icon only, hand cursor
    ORDER_CELL_GRABBED = 7,   // "已抢过"
    ORDER_CELL_GRAB = 8,      // " 抢单", hand cursor
    ORDER_CELL_CLOSED = 9,    // "已成交"
};

// The data value of a cell of record nId drawn as nKind.
inline LPARAM MakeOrderCellData(int nId, int nKind)
{
    return (LPARAM)nId * 10 + nKind;
}
// The kind of a data value: its remainder modulo 10, negative for negative values.
inline int OrderCellKindOf(LPARAM lData)
{
    return (int)(lData % 10);
}

class CKVGridCellEx : public CKVGridCell
{
    DECLARE_DYNCREATE(CKVGridCellEx)

public:
    CKVGridCellEx();
    ~CKVGridCellEx() override;

    BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;
    void OnMouseOver() override;

    // Width kept for the bracketed tail of a kind-2 text.
    static int InfoTailWidth(const CString& strTail);
    // The kind-2 text split at its last "[": head before it, tail from it.
    static void SplitInfoText(const CString& strText, CString& strHead, CString& strTail);
    // Label and icon of a state cell (styles 0 to 3 for kinds 6 to 9); false
    // for other styles.
    static bool GetStateLook(int nStyle, CString& strLabel, CString& strIcon, COLORREF& crLabel);

protected:
    void DrawInfoText(CDC* pDC, CRect rect);
    void DrawStateCell(CDC* pDC, CRect rect, int nStyle);
};

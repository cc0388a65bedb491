/*
 * Draws, measures and prints a grid cell using only the virtual getters, so derived cells share
 * one look. Unset colours, format, margin and font are resolved against the grid's default cell,
 * chosen by whether the cell is in a fixed row or column. Draw paints the background and focus
 * frame through DrawBackground, then the header border, image, sort arrow and text. PrintCell is a
 * simpler path for printers, while MeasureText and MeasureCell give the size this layout needs.
 * Draw and PrintCell save and restore the DC, so the caller's pen, font and colours survive.
 */
#include "ui/grid/KVGridCellBase.h"

#include "ui/grid/KVGridCtrl.h"
#include "ui/grid/KVGridDefaultCell.h"

IMPLEMENT_DYNAMIC(CKVGridCellBase, CObject)

CKVGridCellBase* CKVGridCellBase::GetDefaultCell() const
{
    CKVGridCtrl* pGrid = GetGrid();
    if (!pGrid)
        return nullptr;
    // The fixed-row and fixed-column state bits pick which of the grid's default cells applies;
    // with no grid there is no default.
    return pGrid->GetDefaultCell((m_nState & GRIDCS_FIXEDROW) != 0, (m_nState & GRIDCS_FIXEDCOL) != 0);
}

CKVGridCellBase& CKVGridCellBase::operator=(const CKVGridCellBase& cell)
{
    // Format and margin are copied as resolved by the source's getters, so inherited values become
    // own values in the target; the font, however, stays unset when the source has none.
    if (this == &cell)
        return *this;
    SetGrid(cell.GetGrid());
    SetText(cell.GetText());
    SetImage(cell.GetImage());
    SetData(cell.GetData());
    SetState(cell.GetState());
    SetFormat(cell.GetFormat());
    SetTextColor(cell.GetTextColor());
    SetBackColor(cell.GetBackColor());
    SetFont(cell.IsDefaultFont() ? nullptr : cell.GetFont());
    SetMargin(cell.GetMargin());
    return *this;
}

// Always shows the arrow cursor and reports the message handled.
BOOL CKVGridCellBase::OnSetCursor()
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

BOOL CKVGridCellBase::GetImageSize(CSize& size) const
{
    CKVGridCtrl* pGrid = GetGrid();
    CImageList* pImages = pGrid ? pGrid->GetImageList() : nullptr;
    int nImage = GetImage();
    // Fails with no image list, a negative index or an index past the list; e.g. image 3 in a
    // two-image list gives FALSE.
    if (!pImages || nImage < 0 || nImage >= pImages->GetImageCount())
        return FALSE;
    IMAGEINFO info = {};
    if (!pImages->GetImageInfo(nImage, &info))
        return FALSE;
    size = CSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
    return TRUE;
}

void CKVGridCellBase::DrawRaisedBorder(CDC* pDC, const CRect& rect)
{
    CPen penLight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen penDark(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
    HGDIOBJ hOld = pDC->SelectObject((HGDIOBJ)penLight.m_hObject);
    pDC->MoveTo(rect.right, rect.top);
    pDC->LineTo(rect.left, rect.top);
    pDC->LineTo(rect.left, rect.bottom);
    pDC->SelectObject((HGDIOBJ)penDark.m_hObject);
    pDC->MoveTo(rect.right, rect.top);
    pDC->LineTo(rect.right, rect.bottom);
    pDC->LineTo(rect.left, rect.bottom);
    pDC->SelectObject(hOld);
}

static void FillWith(CDC* pDC, const CRect& rect, COLORREF cr)
{
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    if (!hBrush)
        return; // a failed brush skips the fill, drawing goes on
    ::FillRect(pDC->m_hDC, &rect, hBrush);
    ::DeleteObject(hBrush);
}

// Returns the text colour to use; rect is widened and narrowed along the way but comes back the
// same size it went in.
COLORREF CKVGridCellBase::DrawBackground(CDC* pDC, CRect& rect, BOOL bEraseBkgnd)
{
    CKVGridCtrl* pGrid = GetGrid();
    CKVGridCellBase* pDefault = GetDefaultCell();
    COLORREF crText = GetTextColor();
    if (crText == CLR_DEFAULT && pDefault)
        crText = pDefault->GetTextColor();
    COLORREF crBack = GetBackColor();
    // An own back colour forces a fill even when the caller asked for no erase; an unset one takes
    // the default cell's colour but fills only if bEraseBkgnd is set.
    if (crBack != CLR_DEFAULT)
        bEraseBkgnd = TRUE;
    else if (pDefault)
        crBack = pDefault->GetBackColor();
    BOOL bGridLines = pGrid && pGrid->m_nGridLines != GRIDLINES_NONE;

    // A focused or drop-target cell fills one pixel past its right and bottom edges; the focus
    // frame then sits inside the grid line when lines are shown, or on the full area without them.
    if (IsFocused() || IsDropTarget())
    {
        if (IsSelected())
        {
            crBack = ::GetSysColor(COLOR_HIGHLIGHT);
            crText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
            bEraseBkgnd = TRUE;
        }
        rect.right++;
        rect.bottom++;
        if (bEraseBkgnd)
            FillWith(pDC, rect, crBack);
        if (bGridLines)
        {
            rect.right--;
            rect.bottom--;
        }
        if (pGrid && pGrid->m_bOutlineFocusCell)
        {
            HBRUSH hFrame = ::CreateSolidBrush(crText);
            if (hFrame)
            {
                ::FrameRect(pDC->m_hDC, &rect, hFrame);
                ::DeleteObject(hFrame);
            }
        }
        if (!bGridLines)
        {
            rect.right--;
            rect.bottom--;
        }
        return crText;
    }
    // A selected cell without focus always fills with the highlight colour, ignoring bEraseBkgnd.
    if (IsSelected())
    {
        rect.right++;
        rect.bottom++;
        FillWith(pDC, rect, ::GetSysColor(COLOR_HIGHLIGHT));
        rect.right--;
        rect.bottom--;
        return ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    if (bEraseBkgnd)
    {
        CRect rcFill(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        FillWith(pDC, rcFill, crBack);
    }
    return crText;
}

BOOL CKVGridCellBase::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd)
{
    CKVGridCtrl* pGrid = GetGrid();
    // Nothing is drawn for a cell with no grid, no DC, or a zero or negative size.
    if (!pGrid || !pDC || !pDC->m_hDC || rect.Width() <= 0 || rect.Height() <= 0)
        return FALSE;
    int nSaved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(DrawBackground(pDC, rect, bEraseBkgnd));
    BOOL bGridLines = pGrid->m_nGridLines != GRIDLINES_NONE;

    // Fixed cells get a border only with grid lines: sunken when header highlighting is on and the
    // focus cell shares their row or column, raised otherwise. Either way one pixel comes off each
    // side.
    if (IsFixed() && bGridLines)
    {
        CCellID focus = pGrid->GetFocusCell();
        if (pGrid->m_bHighlightFocusHeaders && pGrid->IsValidCell(focus) &&
            (focus.row == nRow || focus.col == nCol))
        {
            rect.right++;
            rect.bottom++;
            pDC->DrawEdge(&rect, BDR_SUNKENINNER, BF_RECT);
            rect.DeflateRect(1, 1);
        }
        else
        {
            DrawRaisedBorder(pDC, rect);
            rect.DeflateRect(1, 1);
        }
    }

    // On raster printer devices the cell font is not selected, so the DC's current font is used.
    if (pDC->GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER)
    {
        CFont* pFont = GetFontObject();
        if (pFont && pFont->m_hObject)
            pDC->SelectObject((HGDIOBJ)pFont->m_hObject);
    }

    int nMargin = (int)GetMargin();
    // The margin comes off all four sides, and then the inclusive right and bottom edges are added
    // back; e.g. rect 0,0,100,20 with margin 2 becomes 2,2,99,19.
    rect.DeflateRect(nMargin, nMargin);
    rect.right++;
    rect.bottom++;

    CSize sizeImage;
    if (GetImageSize(sizeImage))
    {
        // The image is drawn at the top left only if it fits whole, but GetTextRect still shifts
        // the text past it either way.
        if (rect.left + sizeImage.cx <= rect.right && rect.top + sizeImage.cy <= rect.bottom)
            pGrid->GetImageList()->Draw(pDC->m_hDC, GetImage(), rect.TopLeft(), ILD_NORMAL);
    }

    // The sort arrow goes only in row 0 of the sort column. Its side s is the height of "M" less
    // 4, capped at the cell height less 4; e.g. s 12 in a rect from 0 to 20 gives base 6 and h 6.
    if (nRow == 0 && nCol == pGrid->m_nSortColumn && nCol >= 0)
    {
        CSize sizeM = pDC->GetTextExtent(L"M", 1);
        int s = sizeM.cy - 4;
        if (s >= rect.Height())
            s = rect.Height() - 4;
        const LOGFONTW* pLf = GetFont();
        // A font rotated by 900 tenths of a degree centres the arrow and keeps the text width;
        // otherwise the arrow sits at the right and s is taken off the text area.
        BOOL bVertical = pLf && pLf->lfEscapement == 900;
        if (s + rect.left < rect.right)
        {
            int base = rect.bottom - s - 2;
            int x = bVertical ? (rect.left + rect.right - s) / 2 : rect.right - s;
            int h = s / 2;
            CPen penLight(PS_SOLID, 0, ::GetSysColor(COLOR_BTNHIGHLIGHT));
            CPen penShadow(PS_SOLID, 0, ::GetSysColor(COLOR_BTNSHADOW));
            HGDIOBJ hOld = pDC->SelectObject((HGDIOBJ)penLight.m_hObject);
            // Ascending draws an upward triangle and descending a downward one, each first offset
            // by one pixel in the light pen and then in place in the shadow pen.
            if (pGrid->m_bSortAscending)
            {
                pDC->MoveTo(x + 1, base + s + 1);
                pDC->LineTo(x + h + 1, base + 1);
                pDC->LineTo(x + s + 1, base + s + 1);
                pDC->LineTo(x + 1, base + s + 1);
                pDC->SelectObject((HGDIOBJ)penShadow.m_hObject);
                pDC->MoveTo(x, base + s);
                pDC->LineTo(x + h, base);
                pDC->LineTo(x + s, base + s);
                pDC->LineTo(x, base + s);
            }
            else
            {
                pDC->MoveTo(x + 1, base + 1);
                pDC->LineTo(x + h + 1, base + s + 1);
                pDC->LineTo(x + s + 1, base + 1);
                pDC->LineTo(x + 1, base + 1);
                pDC->SelectObject((HGDIOBJ)penShadow.m_hObject);
                pDC->MoveTo(x, base);
                pDC->LineTo(x + h, base + s);
                pDC->LineTo(x + s, base);
                pDC->LineTo(x, base);
            }
            pDC->SelectObject(hOld);
            if (!bVertical)
                rect.right -= s;
        }
    }

    // GetTextRect moves the left edge past the image, and then the inclusive edges are added once
    // more before DrawText.
    GetTextRect(&rect);
    rect.right++;
    rect.bottom++;
    CString strText = GetText();
    // DT_NOPREFIX keeps an ampersand in cell text literal instead of making it an underline.
    pDC->DrawText(strText, &rect, GetFormat() | DT_NOPREFIX);

    pDC->RestoreDC(nSaved);
    return TRUE;
}

BOOL CKVGridCellBase::GetTextRect(LPRECT pRect)
{
    CSize sizeImage;
    if (GetImageSize(sizeImage))
        pRect->left += sizeImage.cx + 1 + (int)GetMargin();
    return TRUE;
}

CSize CKVGridCellBase::MeasureText(LPCTSTR pszText, CDC* pDC)
{
    CKVGridCtrl* pGrid = GetGrid();
    HDC hReleaseDC = nullptr;
    HWND hGridWnd = pGrid ? pGrid->GetSafeHwnd() : nullptr;
    CDC dcTemp;
    // With no DC given, one is borrowed from the grid window and released on both return paths.
    if (!pDC && pszText && hGridWnd)
    {
        hReleaseDC = ::GetDC(hGridWnd);
        if (hReleaseDC)
        {
            dcTemp.Attach(hReleaseDC);
            pDC = &dcTemp;
        }
    }
    CKVGridDefaultCell* pDefault = static_cast<CKVGridDefaultCell*>(GetDefaultCell());
    if (!pDC || !pszText)
    {
        if (hReleaseDC)
            ::ReleaseDC(hGridWnd, dcTemp.Detach());
        // Without a DC or text, the size is the default cell's width and height, or 0 by 0 when
        // there is no default.
        return pDefault ? CSize(pDefault->GetWidth(), pDefault->GetHeight()) : CSize(0, 0);
    }
    HGDIOBJ hOldFont = nullptr;
    CFont* pFont = GetFontObject();
    if (pFont && pFont->m_hObject)
        hOldFont = pDC->SelectObject((HGDIOBJ)pFont->m_hObject);

    CSize size;
    int nMargin = (int)GetMargin();
    DWORD nFormat = GetFormat();
    CString strText(pszText);
    // For wrapped multi-line text, the widest newline-separated line sets the width, and DrawText
    // with DT_CALCRECT then wraps to it for the height; e.g. lines of 40 and 70 pixels give a
    // 71-wide calculation rectangle.
    if ((nFormat & DT_WORDBREAK) && !(nFormat & DT_SINGLELINE))
    {
        int nWidest = 0;
        int nStart = 0;
        while (nStart <= strText.GetLength())
        {
            int nEnd = strText.Find(L'\n', nStart);
            if (nEnd < 0)
                nEnd = strText.GetLength();
            CSize sizeLine = pDC->GetTextExtent(strText.GetString() + nStart, nEnd - nStart);
            if (sizeLine.cx > nWidest)
                nWidest = sizeLine.cx;
            nStart = nEnd + 1;
        }
        CRect rect(0, 0, nWidest + 1, 0);
        pDC->DrawText(strText, &rect, nFormat | DT_CALCRECT);
        size = CSize(rect.Width(), rect.Height());
    }
    else
    {
        size = pDC->GetTextExtent(strText);
    }
    // The margin is added on both sides of each axis.
    size.cx += 2 * nMargin;
    size.cy += 2 * nMargin;

    const LOGFONTW* pLf = GetFont();
    // For text rotated 90 degrees either way, width and height swap and the new height gets four
    // more margins; e.g. 50 by 20 with margin 2 measures 54 by 24, then becomes 24 by 62.
    if (pLf && (pLf->lfEscapement == 900 || pLf->lfEscapement == -900))
    {
        int nOldWidth = size.cx;
        size.cx = size.cy;
        size.cy = nOldWidth + 4 * nMargin;
    }
    if (hOldFont)
        pDC->SelectObject(hOldFont);
    if (hReleaseDC)
        ::ReleaseDC(hGridWnd, dcTemp.Detach());
    return size;
}

CSize CKVGridCellBase::MeasureCell(CDC* pDC)
{
    CSize size = MeasureText(GetText(), pDC);
    int nMargin = (int)GetMargin();
    CSize sizeImage(0, 0);
    // An image adds its width, plus one margin when the text is wider than its margins, and its
    // height plus two margins competes with the text height.
    if (GetImageSize(sizeImage))
    {
        if (size.cx > 2 * nMargin)
            sizeImage.cx += nMargin;
        sizeImage.cy += 2 * nMargin;
    }
    // One pixel is added on each axis for the grid line, and one more for a fixed cell's border.
    size.cx += sizeImage.cx + 1;
    size.cy = (size.cy > sizeImage.cy ? size.cy : sizeImage.cy) + 1;
    if (IsFixed())
    {
        size.cx++;
        size.cy++;
    }
    return size;
}

// Scales red, green and blue by 0.30, 0.59 and 0.11; e.g. white 255,255,255 becomes 76,150,28.
COLORREF TwoColourPrintColor(COLORREF crText)
{
    return RGB((int)(GetRValue(crText) * 0.30), (int)(GetGValue(crText) * 0.59), (int)(GetBValue(crText) * 0.11));
}

BOOL CKVGridCellBase::PrintCell(CDC* pDC, int /*nRow*/, int /*nCol*/, CRect rect)
{
    CKVGridCtrl* pGrid = GetGrid();
    if (!pGrid || !pDC || !pDC->m_hDC || rect.IsRectEmpty())
        return FALSE;
    int nSaved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);

    COLORREF crText = RGB(0, 0, 0);
    // Without shading the text prints black with no fill.
    if (pGrid->m_bPrintShading)
    {
        CKVGridCellBase* pDefault = GetDefaultCell();
        // Shading needs the default cell; without one nothing is printed and FALSE is returned.
        if (!pDefault)
        {
            pDC->RestoreDC(nSaved);
            return FALSE;
        }
        COLORREF crBack;
        // Fixed cells always fill, with their own or the default colour; other cells fill only
        // when their own colour is set and differs from the default.
        if (IsFixed())
            crBack = GetBackColor() != CLR_DEFAULT ? GetBackColor() : pDefault->GetBackColor();
        else
            crBack = (GetBackColor() != CLR_DEFAULT && GetBackColor() != pDefault->GetBackColor())
                         ? GetBackColor()
                         : CLR_DEFAULT;
        // The cell's own text colour is used only when it also has its own back colour; otherwise,
        // or when it is unset, the default text colour is used.
        crText = GetBackColor() != CLR_DEFAULT ? GetTextColor() : pDefault->GetTextColor();
        if (crText == CLR_DEFAULT)
            crText = pDefault->GetTextColor();
        if (crBack == CLR_DEFAULT)
        {
            // On a two-colour device, unfilled cells get the scaled text colour.
            if (pDC->GetDeviceCaps(NUMCOLORS) == 2)
                crText = TwoColourPrintColor(crText);
        }
        else
        {
            FillWith(pDC, CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), crBack);
        }
    }
    pDC->SetTextColor(crText);
    CFont* pFont = GetFontObject();
    if (pFont && pFont->m_hObject)
        pDC->SelectObject((HGDIOBJ)pFont->m_hObject);

    // Fixed cells get the raised border only when grid lines are on, losing one pixel on each
    // side.
    if (pGrid->m_nGridLines != GRIDLINES_NONE && IsFixed())
    {
        DrawRaisedBorder(pDC, rect);
        rect.DeflateRect(1, 1);
    }
    // The print margin applies only to left and right; the image is drawn at the top left and the
    // text starts past it plus one margin.
    int nMargin = (int)GetMargin();
    rect.left += nMargin;
    rect.right -= nMargin;
    CSize sizeImage;
    if (GetImageSize(sizeImage))
    {
        pGrid->GetImageList()->Draw(pDC->m_hDC, GetImage(), rect.TopLeft(), ILD_NORMAL);
        rect.left += sizeImage.cx + nMargin;
    }
    CString strText = GetText();
    pDC->DrawText(strText, &rect, GetFormat() | DT_NOPREFIX);
    pDC->RestoreDC(nSaved);
    return TRUE;
}

// Printing the grid on pages with a header and a footer line, driven by the
// caller's print loop (OnBeginPrinting, OnPrint per page, OnEndPrinting).
#include "ui/grid/KVGridCtrl.h"

#include "ui/grid/KVGridPagination.h"

namespace
{
// The footer's page counter, filled with the current page and the page count.
const wchar_t g_strPageFormat[] = L"Page %d of %d";

// Draws the lines of a printed cell as the body does.
void PrintCellLines(CDC* pDC, int nGridLines, const CRect& rect, BOOL bTopEdge, BOOL bLeftEdge)
{
    // Each cell draws its bottom and right edges. The top edge is drawn only when bTopEdge is set
    // and the left edge only when bLeftEdge is set, so neighbouring cells share one line instead
    // of drawing it twice.
    if (nGridLines == GRIDLINES_HORZ || nGridLines == GRIDLINES_BOTH)
    {
        pDC->MoveTo(rect.left, rect.bottom);
        pDC->LineTo(rect.right, rect.bottom);
        if (bTopEdge)
        {
            pDC->MoveTo(rect.left, rect.top);
            pDC->LineTo(rect.right, rect.top);
        }
    }
    if (nGridLines == GRIDLINES_VERT || nGridLines == GRIDLINES_BOTH)
    {
        pDC->MoveTo(rect.right, rect.top);
        pDC->LineTo(rect.right, rect.bottom);
        if (bLeftEdge)
        {
            pDC->MoveTo(rect.left, rect.top);
            pDC->LineTo(rect.left, rect.bottom);
        }
    }
}
} // namespace

// Measures the print font, sets the logical page size and splits rows (and, with screen scaling,
// columns) into page bands with KvGridPaginate. It must run before OnPrint, which reads every size
// and band stored here. m_fontPrint stays alive until OnEndPrinting deletes it.
void CKVGridCtrl::OnBeginPrinting(CDC* pDC, CKVPrintInfo* pInfo)
{
    if (!pDC || !pDC->m_hDC || !pInfo)
        return;
    HDC hScreen = ::GetDC(m_hWnd);
    // Without a screen DC the screen resolution falls back to 96 dots per inch, and a printer
    // reporting no resolution takes the screen's.
    int nScreenX = hScreen ? ::GetDeviceCaps(hScreen, LOGPIXELSX) : 96;
    int nScreenY = hScreen ? ::GetDeviceCaps(hScreen, LOGPIXELSY) : 96;
    int nPrinterX = pDC->GetDeviceCaps(LOGPIXELSX);
    int nPrinterY = pDC->GetDeviceCaps(LOGPIXELSY);
    if (nPrinterX <= 0)
        nPrinterX = nScreenX;
    if (nPrinterY <= 0)
        nPrinterY = nScreenY;

    m_fontPrint.DeleteObject();
    m_fontPrint.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                           CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    HGDIOBJ hOldFont = pDC->SelectObject((HGDIOBJ)m_fontPrint.m_hObject);
    const wchar_t szMeasure[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The average character width comes from the 52-letter sample and turns margins given in
    // characters into logical units. Example: an extent of 312 gives width 6, so margins of 2 and
    // 3 characters give 30.
    CSize size = pDC->GetTextExtent(szMeasure, 52);
    m_sizePrintChar = CSize(size.cx / 52, size.cy);
    m_sizePrintArea = CSize(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    if (m_sizePrintArea.cx <= 0)
        m_sizePrintArea.cx = 1;
    if (m_sizePrintArea.cy <= 0)
        m_sizePrintArea.cy = 1;
    int nMargins = (m_nPrintLeftMargin + m_nPrintRightMargin) * m_sizePrintChar.cx;
    // With screen scaling the page is the printable area converted from printer pixels to screen
    // pixels and scaled. Otherwise the page is as wide as the whole grid plus margins, and its
    // height keeps the paper's proportions. Example: width 930 on a 4800 by 6600 area gives a
    // height of 1279 after MulDiv rounding.
    if (m_bPrintScreenScale)
    {
        m_sizePrintPage.cx = m_sizePrintArea.cx * nScreenX / nPrinterX * 3 / 4;
        m_sizePrintPage.cy = m_sizePrintArea.cy * nScreenY / nPrinterY * 3 / 4;
    }
    else
    {
        m_sizePrintPage.cx = GetTotalWidth() + nMargins;
        m_sizePrintPage.cy = ::MulDiv(m_sizePrintPage.cx, m_sizePrintArea.cy, m_sizePrintArea.cx);
    }
    // The body height is what remains after the header lines, two gaps, the footer lines and the
    // fixed rows.
    m_nPageBodyHeight =
        m_sizePrintPage.cy -
        (m_nPrintHeaderLines + 2 * m_nPrintGapLines + m_nPrintFooterLines) * m_sizePrintChar.cy -
        GetFixedRowHeight();
    m_nPageBodyWidth = m_sizePrintPage.cx - GetFixedColumnWidth() - nMargins;

    std::vector<int> heights((size_t)m_nRows), widths((size_t)m_nCols);
    for (int row = 0; row < m_nRows; ++row)
        heights[row] = GetRowHeight(row);
    for (int col = 0; col < m_nCols; ++col)
        widths[col] = GetColumnWidth(col);
    m_arPageRows = KvGridPaginate(heights, m_nFixedRows, m_nPageBodyHeight);
    if (m_bPrintScreenScale)
        m_arPageCols = KvGridPaginate(widths, m_nFixedCols, m_nPageBodyWidth);
    else
        m_arPageCols.assign(1, m_nFixedCols);
    m_nPageColumns = (int)m_arPageCols.size();
    // The page count is the number of row bands times the number of column bands.
    m_nPageCount = (int)m_arPageRows.size() * m_nPageColumns;

    pInfo->SetMaxPage((UINT)m_nPageCount);
    pInfo->m_nCurPage = 1;
    if (hScreen)
        ::ReleaseDC(m_hWnd, hScreen);
    pDC->SelectObject(hOldFont);
}

// Turns a 1-based page number into the first row and column of its bands. Pages cross all column
// bands of one row band before moving down. Example: with 3 column bands, page 5 gives row band (5
// + 2) / 3 = 2 and column band 5 % 3 = 2.
void CKVGridCtrl::FindPrintStart(UINT nPage)
{
    int nBands = m_nPageColumns > 0 ? m_nPageColumns : 1;
    int nRowBand = ((int)nPage + nBands - 1) / nBands;
    int nColBand = (int)nPage % nBands;
    // A remainder of 0 means the last column band, so page 6 of 3 bands maps to band 3.
    if (nColBand == 0)
        nColBand = nBands;
    int nRowIndex = nRowBand - 1 < (int)m_arPageRows.size() ? nRowBand - 1 : (int)m_arPageRows.size() - 1;
    int nColIndex = nColBand - 1 < (int)m_arPageCols.size() ? nColBand - 1 : (int)m_arPageCols.size() - 1;
    // With no bands, printing starts at the first scrolled row or column.
    m_nPrintFirstRow = nRowIndex >= 0 ? m_arPageRows[nRowIndex] : m_nFixedRows;
    m_nPrintFirstCol = nColIndex >= 0 ? m_arPageCols[nColIndex] : m_nFixedCols;
}

// Prints one page. It maps the logical page onto the printable area, then draws the header text,
// the fixed columns, the fixed rows, the body cells clipped to the body area, and the footer. The
// window origin moves before each part so each can draw from its own (0,0).
void CKVGridCtrl::OnPrint(CDC* pDC, CKVPrintInfo* pInfo)
{
    if (!pDC || !pDC->m_hDC || !pInfo)
        return;
    HGDIOBJ hOldFont = pDC->SelectObject((HGDIOBJ)m_fontPrint.m_hObject);
    // MM_ANISOTROPIC, with the page size as window extent and the printable area as viewport
    // extent, scales each axis of the logical page onto the paper on its own.
    pDC->SetMapMode(MM_ANISOTROPIC);
    ::SetWindowExtEx(pDC->m_hDC, m_sizePrintPage.cx, m_sizePrintPage.cy, nullptr);
    ::SetViewportExtEx(pDC->m_hDC, m_sizePrintArea.cx, m_sizePrintArea.cy, nullptr);
    int nLeft = -m_nPrintLeftMargin * m_sizePrintChar.cx;
    // A negative origin equal to the left margin shifts all drawing right by that margin. Later
    // negative y origins move content down in the same way.
    pDC->SetWindowOrg(nLeft, 0);

    int nMargins = (m_nPrintLeftMargin + m_nPrintRightMargin) * m_sizePrintChar.cx;
    pInfo->m_rectDraw = CRect(0, 0, m_sizePrintPage.cx - nMargins, m_nPrintHeaderLines * m_sizePrintChar.cy);
    PrintPageHeader(pDC, pInfo);

    int nTop = (m_nPrintHeaderLines + m_nPrintGapLines) * m_sizePrintChar.cy;
    pDC->SetWindowOrg(nLeft, -(nTop + GetFixedRowHeight()));
    // This must come before the fixed columns and header rows are printed, since both read
    // m_nPrintFirstRow and m_nPrintFirstCol.
    FindPrintStart(pInfo->m_nCurPage);

    PrintFixedColumns(pDC, pInfo);
    pDC->SetWindowOrg(nLeft, -nTop);
    PrintHeaderRows(pDC, pInfo);
    pDC->SetWindowOrg(nLeft, -(nTop + GetFixedRowHeight()));

    // The body: the page's band of rows by its band of columns; the first
    // row and column of a page are printed even when larger than the body,
    // clipped to it.
    int nRowBand = -1, nColBand = -1;
    // The page's bands are found by matching their first row and column. The next band's start is
    // the exclusive end, or the grid end for the last band.
    for (int i = 0; i < (int)m_arPageRows.size(); ++i)
        if (m_arPageRows[i] == m_nPrintFirstRow)
            nRowBand = i;
    for (int i = 0; i < (int)m_arPageCols.size(); ++i)
        if (m_arPageCols[i] == m_nPrintFirstCol)
            nColBand = i;
    int nEndRow =
        nRowBand >= 0 && nRowBand + 1 < (int)m_arPageRows.size() ? m_arPageRows[nRowBand + 1] : m_nRows;
    int nEndCol =
        nColBand >= 0 && nColBand + 1 < (int)m_arPageCols.size() ? m_arPageCols[nColBand + 1] : m_nCols;
    int nFixedWidth = GetFixedColumnWidth();
    int nSaved = pDC->SaveDC();
    // The clip keeps body cells inside the body area. The +1 keeps the last pixel of the inclusive
    // cell rectangles.
    pDC->IntersectClipRect(nFixedWidth, 0, nFixedWidth + m_nPageBodyWidth + 1, m_nPageBodyHeight + 1);
    HGDIOBJ hOldPen = pDC->SelectObject(::GetStockObject(BLACK_PEN));
    CRect rect;
    rect.bottom = -1;
    for (int row = m_nPrintFirstRow; row < nEndRow; ++row)
    {
        int nHeight = GetRowHeight(row);
        if (nHeight <= 0)
            continue;
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + nHeight - 1;
        rect.right = nFixedWidth - 1;
        for (int col = m_nPrintFirstCol; col < nEndCol; ++col)
        {
            int nWidth = GetColumnWidth(col);
            if (nWidth <= 0)
                continue;
            rect.left = rect.right + 1;
            rect.right = rect.left + nWidth - 1;
            CKVGridCellBase* pCell = GetCell(row, col);
            if (pCell)
                pCell->PrintCell(pDC, row, col, rect);
            // The top edge is drawn for the first scrolled row and the left edge for column 0.
            PrintCellLines(pDC, m_nGridLines, rect, row == m_nFixedRows, col == 0);
        }
    }
    pDC->SelectObject(hOldPen);
    pDC->RestoreDC(nSaved);

    // The footer area keeps the header's width with the footer's height, and the origin moves to
    // the page bottom minus the footer.
    pInfo->m_rectDraw.bottom = m_nPrintFooterLines * m_sizePrintChar.cy;
    pDC->SetWindowOrg(nLeft, -(m_sizePrintPage.cy - m_nPrintFooterLines * m_sizePrintChar.cy));
    PrintPageFooter(pDC, pInfo);

    pDC->SetWindowOrg(0, 0);
    pDC->SelectObject(hOldFont);
}

// Prints the cells of row nRow from nFirstCol to nEndCol at rect's top and bottom, left to right
// from rect.left. It stops at the first later column that passes rect.left plus m_nPageBodyWidth.
// rect.right returns the last pixel printed so the caller can continue after it. bFirst requests a
// left edge line on the run's first cell.
void CKVGridCtrl::PrintHeaderCellRun(int nFirstCol, int nEndCol, int nRow, CRect& rect, CDC* pDC, BOOL bFirst)
{
    HGDIOBJ hOldPen = pDC->SelectObject(::GetStockObject(BLACK_PEN));
    int nRight = rect.left - 1;
    int nLimit = rect.left + m_nPageBodyWidth;
    BOOL bFirstCell = TRUE;
    for (int col = nFirstCol; col <= nEndCol && col < m_nCols; ++col)
    {
        int nWidth = GetColumnWidth(col);
        if (nWidth <= 0)
            continue;
        CRect rc(nRight + 1, rect.top, nRight + nWidth, rect.bottom);
        // A column wider than the page still prints, clipped, when it starts the run.
        if (rc.right > nLimit && !bFirstCell)
            break;
        CKVGridCellBase* pCell = GetCell(nRow, col);
        if (pCell)
            pCell->PrintCell(pDC, nRow, col, rc);
        PrintCellLines(pDC, m_nGridLines, rc, nRow == 0, bFirst && bFirstCell);
        nRight = rc.right;
        bFirstCell = FALSE;
    }
    rect.right = nRight;
    pDC->SelectObject(hOldPen);
}

void CKVGridCtrl::PrintHeaderRows(CDC* pDC, CKVPrintInfo* /*pInfo*/)
{
    HGDIOBJ hOldFont = pDC->SelectObject((HGDIOBJ)m_fontPrint.m_hObject);
    // The limit is widened by the fixed columns because header runs start at x 0 rather than after
    // the fixed band. It is restored before returning.
    int nSavedWidth = m_nPageBodyWidth;
    m_nPageBodyWidth += GetFixedColumnWidth();
    // The band's last column is one before the next band's start, and the last band runs to the
    // final column.
    int nBandEnd = m_nCols - 1;
    for (int i = 0; i + 1 < (int)m_arPageCols.size(); ++i)
        if (m_arPageCols[i] == m_nPrintFirstCol)
            nBandEnd = m_arPageCols[i + 1] - 1;
    int y = 0;
    for (int row = 0; row < m_nFixedRows; ++row)
    {
        int nHeight = GetRowHeight(row);
        if (nHeight <= 0)
            continue;
        CRect rect(0, y, 0, y + nHeight - 1);
        if (m_nFixedCols > 0)
        {
            PrintHeaderCellRun(0, m_nFixedCols - 1, row, rect, pDC, TRUE);
            rect.left = rect.right + 1;
        }
        // The scrolled run gets its own left edge only when no fixed columns come before it.
        PrintHeaderCellRun(m_nPrintFirstCol, nBandEnd, row, rect, pDC, m_nFixedCols == 0);
        y += nHeight;
    }
    m_nPageBodyWidth = nSavedWidth;
    pDC->SelectObject(hOldFont);
}

// Prints the fixed columns for the page's rows, from m_nPrintFirstRow down until a row would pass
// m_nPageBodyHeight. The page's first row always prints, even when taller than the body.
void CKVGridCtrl::PrintFixedColumns(CDC* pDC, CKVPrintInfo* /*pInfo*/)
{
    if (m_nFixedCols <= 0)
        return;
    HGDIOBJ hOldFont = pDC->SelectObject((HGDIOBJ)m_fontPrint.m_hObject);
    HGDIOBJ hOldPen = pDC->SelectObject(::GetStockObject(BLACK_PEN));
    int x = 0;
    for (int col = 0; col < m_nFixedCols; ++col)
    {
        int nWidth = GetColumnWidth(col);
        if (nWidth <= 0)
            continue;
        int y = 0;
        for (int row = m_nPrintFirstRow; row < m_nRows; ++row)
        {
            int nHeight = GetRowHeight(row);
            if (nHeight <= 0)
                continue;
            if (y + nHeight > m_nPageBodyHeight && row != m_nPrintFirstRow)
                break;
            CRect rect(x, y, x + nWidth - 1, y + nHeight - 1);
            CKVGridCellBase* pCell = GetCell(row, col);
            if (pCell)
                pCell->PrintCell(pDC, row, col, rect);
            PrintCellLines(pDC, m_nGridLines, rect, FALSE, col == 0);
            y += nHeight;
        }
        x += nWidth;
    }
    pDC->SelectObject(hOldPen);
    pDC->SelectObject(hOldFont);
}

// Draws, in bold, the nearest titled ancestor window's caption centred and the application title
// right-aligned in m_rectDraw, then rules a line along its bottom.
void CKVGridCtrl::PrintPageHeader(CDC* pDC, CKVPrintInfo* pInfo)
{
    wchar_t szTitle[256] = {};
    ::LoadStringW(::GetModuleHandleW(nullptr), AFX_IDS_APP_TITLE, szTitle, 256);
    CString strWindowTitle;
    // Walks up the parent chain and stops at the first window with non-empty text.
    for (HWND h = m_hWnd ? ::GetParent(m_hWnd) : nullptr; h; h = ::GetParent(h))
    {
        wchar_t szText[256] = {};
        if (::GetWindowTextW(h, szText, 256) > 0)
        {
            strWindowTitle = szText;
            break;
        }
    }
    LOGFONTW lf = {};
    m_fontPrint.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    // The bold font is made for each page from m_fontPrint's description and deleted after use.
    HFONT hBold = ::CreateFontIndirectW(&lf);
    HGDIOBJ hOldFont = pDC->SelectObject((HGDIOBJ)hBold);
    pDC->SetBkMode(TRANSPARENT);
    CRect rect = pInfo->m_rectDraw;
    pDC->DrawText(strWindowTitle, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    rect = pInfo->m_rectDraw;
    CString strApp = szTitle;
    pDC->DrawText(strApp, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(hOldFont);
    ::DeleteObject(hBold);
    HGDIOBJ hOldPen = pDC->SelectObject(::GetStockObject(BLACK_PEN));
    pDC->MoveTo(pInfo->m_rectDraw.left, pInfo->m_rectDraw.bottom);
    pDC->LineTo(pInfo->m_rectDraw.right, pInfo->m_rectDraw.bottom);
    pDC->SelectObject(hOldPen);
}

// Prints "Page n of m" on the left and the current local date and time, in the user's format, on
// the right, under a rule along the footer's top.
void CKVGridCtrl::PrintPageFooter(CDC* pDC, CKVPrintInfo* pInfo)
{
    CString strPage;
    strPage.Format(g_strPageFormat, (int)pInfo->m_nCurPage, (int)pInfo->GetMaxPage());
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    wchar_t szDate[64] = {}, szTime[64] = {};
    ::GetDateFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, szDate, 64);
    ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, szTime, 64);
    CString strDate = CString(szDate) + L" " + szTime;

    HGDIOBJ hOldPen = pDC->SelectObject(::GetStockObject(BLACK_PEN));
    pDC->MoveTo(pInfo->m_rectDraw.left, pInfo->m_rectDraw.top);
    pDC->LineTo(pInfo->m_rectDraw.right, pInfo->m_rectDraw.top);
    pDC->SelectObject(hOldPen);
    LOGFONTW lf = {};
    m_fontPrint.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    HFONT hBold = ::CreateFontIndirectW(&lf);
    HGDIOBJ hOldFont = pDC->SelectObject((HGDIOBJ)hBold);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    CRect rect = pInfo->m_rectDraw;
    pDC->DrawText(strPage, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    rect = pInfo->m_rectDraw;
    pDC->DrawText(strDate, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(hOldFont);
    ::DeleteObject(hBold);
}

void CKVGridCtrl::OnEndPrinting(CDC* /*pDC*/, CKVPrintInfo* /*pInfo*/)
{
    // Frees the print font created by OnBeginPrinting.
    m_fontPrint.DeleteObject();
}

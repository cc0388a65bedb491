// Geometry, hit tests, scroll ranges, the program subclass's scrolling, and
// what painting puts into the pixels.
#include "GridTest.h"

#include "common/Messages.h"

TEST_F(GridTest, GeometryAndHitTestTable)
{
    MakeNormal(20, 5, 1, 20, 60); // client 356 x 236 (client edge)
    CRect rcClient;
    m_pGrid->GetClientRect(&rcClient);
    EXPECT_EQ(1, m_pGrid->GetFixedRowCount());
    EXPECT_EQ(20, m_pGrid->GetFixedRowHeight());
    CRect rc;
    ASSERT_TRUE(m_pGrid->GetCellRect(2, 1, &rc));
    EXPECT_EQ(CRect(60, 40, 119, 59), rc);
    ASSERT_TRUE(m_pGrid->GetCellRect(0, 4, &rc));
    EXPECT_EQ(CRect(240, 0, 299, 19), rc);

    struct
    {
        int x, y;
        BOOL bAllowFixed;
        int row, col;
    } cases[] = {
        {5, 5, TRUE, 0, 0},    {5, 5, FALSE, -1, 0},    {65, 45, FALSE, 2, 1}, {59, 39, FALSE, 1, 0},
        {60, 40, FALSE, 2, 1}, {305, 45, FALSE, 2, -1}, {-1, 45, TRUE, 2, -1},
    };
    for (auto& c : cases)
    {
        CCellID cell = m_pGrid->HitTestCell(CPoint(c.x, c.y), c.bAllowFixed);
        EXPECT_EQ(c.row, cell.row) << c.x << "," << c.y;
        EXPECT_EQ(c.col, cell.col) << c.x << "," << c.y;
    }
    // Below the last row: row -1 (a short grid).
    m_pGrid->SetRowCount(3);
    EXPECT_EQ(-1, m_pGrid->HitTestCell(CPoint(10, 100)).row);

    // Column borders only in the fixed row, column 0 without its left border.
    EXPECT_TRUE(m_pGrid->IsOnColumnBorder(CPoint(58, 5)));
    EXPECT_TRUE(m_pGrid->IsOnColumnBorder(CPoint(61, 5)));
    EXPECT_FALSE(m_pGrid->IsOnColumnBorder(CPoint(1, 5)));
    EXPECT_FALSE(m_pGrid->IsOnColumnBorder(CPoint(58, 30)));
    EXPECT_FALSE(m_pGrid->IsOnColumnBorder(CPoint(30, 5)));
    // No fixed columns: never a row border.
    EXPECT_FALSE(m_pGrid->IsOnRowBorder(CPoint(5, 19)));
}

TEST_F(GridTest, ScrollRangesAndWholeCellsAtTheTop)
{
    MakeNormal(50, 8, 1, 20, 60);
    CRect rcClient;
    m_pGrid->GetClientRect(&rcClient);
    EXPECT_EQ(3, m_pGrid->GetScrollBarsShown());
    EXPECT_EQ(49 * 20 - 1, m_pGrid->GetVertScrollMax());
    EXPECT_EQ(8 * 60 - 1, m_pGrid->GetHorzScrollMax());
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(m_pGrid->m_hWnd, SB_VERT, &si));
    EXPECT_EQ(0, si.nMin);
    EXPECT_EQ(49 * 20 - 1, si.nMax);
    // The page is the height without the horizontal bar (its border pixel included).
    EXPECT_EQ((UINT)(rcClient.Height() + ::GetSystemMetrics(SM_CYBORDER) - 20), si.nPage);

    // One pixel past a column's edge shows the next column whole at the left.
    m_pGrid->SetScrollPosition(SB_HORZ, 1);
    EXPECT_EQ(1, m_pGrid->GetFirstVisibleCell().col);
    CRect rc;
    EXPECT_FALSE(m_pGrid->GetCellRect(5, 0, &rc));
    EXPECT_FALSE(m_pGrid->InvalidateCellRect(5, 0));
    EXPECT_FALSE(m_pGrid->RedrawCell(5, 0));
    ASSERT_TRUE(m_pGrid->GetCellRect(5, 1, &rc));
    EXPECT_EQ(0, rc.left);

    // Line steps skip hidden rows; at the end nothing moves.
    m_pGrid->SetScrollPosition(SB_HORZ, 0);
    m_pGrid->SetRowHeight(1, 0);
    m_pGrid->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(20, m_pGrid->GetScrollPosition(SB_VERT));
    EXPECT_EQ(3, m_pGrid->GetFirstVisibleCell().row);
    m_pGrid->SendMessage(WM_VSCROLL, SB_BOTTOM);
    int nMax = m_pGrid->GetScrollPosition(SB_VERT);
    m_pGrid->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(nMax, m_pGrid->GetScrollPosition(SB_VERT));

    // No room below the fixed rows: both bars hidden.
    m_pGrid->SetRowHeight(0, 400);
    m_pGrid->UpdateScrollBars();
    EXPECT_FALSE(m_pGrid->GetStyle() & WS_VSCROLL);
    EXPECT_FALSE(m_pGrid->GetStyle() & WS_HSCROLL);
}

TEST_F(GridTest, SetupRowsAndProgramScrolling)
{
    MakeVirtual(2, 4);
    m_pGrid->SetupRows(30, 1, 35);
    EXPECT_EQ(30, m_pGrid->GetRowCount());
    EXPECT_EQ(32, m_pGrid->GetRowHeight(0));
    EXPECT_EQ(35, m_pGrid->GetRowHeight(29));
    m_pGrid->m_bHideFixedRows = TRUE;
    m_pGrid->SetupRows(30, 1, 35);
    EXPECT_EQ(0, m_pGrid->GetRowHeight(0));
    CRect rc;
    ASSERT_TRUE(m_pGrid->GetCellRect(1, 0, &rc));
    EXPECT_EQ(0, rc.top);
    m_pGrid->SetupRows(15, 0, 44);
    EXPECT_EQ(0, m_pGrid->GetFixedRowCount());
    EXPECT_EQ(44, m_pGrid->GetRowHeight(0));

    m_pGrid->m_bHideFixedRows = FALSE;
    m_pGrid->SetupRows(30, 1, 35);
    CRect rcClient;
    m_pGrid->GetClientRect(&rcClient);
    int nMax = m_pGrid->GetVertScrollMax();
    ASSERT_GT(nMax, 0);
    int nPage = (rcClient.Height() - 32) / 35;
    m_parent.m_scrolled.clear();
    m_pGrid->ScrollPage(0, 0);
    EXPECT_EQ(nMax * nPage / 29, m_pGrid->GetScrollPosition(SB_VERT));
    for (int i = 0; i < 20; ++i)
        m_pGrid->ScrollPage(0, 0);
    // The bar keeps the position within its range less the page.
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_pGrid->m_hWnd, SB_VERT, &si);
    EXPECT_EQ(si.nMax - (int)si.nPage + 1, m_pGrid->GetScrollPosition(SB_VERT));
    PumpFor(0);
    ASSERT_FALSE(m_parent.m_scrolled.empty());
    EXPECT_EQ(1u, m_parent.m_scrolled.back().first);
    EXPECT_EQ(1, m_parent.m_scrolled.back().second) << nMax << " " << si.nPage << " " << rcClient.Height();
    for (int i = 0; i < 20; ++i)
        m_pGrid->ScrollPage(1, 0);
    EXPECT_EQ(0, m_pGrid->GetScrollPosition(SB_VERT));
    m_pGrid->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    m_pGrid->ScrollToTop(0);
    EXPECT_EQ(0, m_pGrid->GetScrollPosition(SB_VERT));

    // The scroll bar posts the values from before the scroll.
    PumpFor(0);
    m_parent.m_scrolled.clear();
    m_pGrid->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    m_pGrid->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    PumpFor(0);
    ASSERT_EQ(2u, m_parent.m_scrolled.size());
    EXPECT_EQ(0u, m_parent.m_scrolled[0].first);
    EXPECT_EQ(1u, m_parent.m_scrolled[1].first); // 35 >= row 0's 32

    // Fewer than two rows, or a row 1 without height: no step (no division).
    m_pGrid->SetupRows(1, 0, 35);
    m_pGrid->ScrollPage(0, 0);
    EXPECT_EQ(0, m_pGrid->GetScrollPosition(SB_VERT));
    m_pGrid->SetupRows(5, 1, 0);
    m_pGrid->ScrollPage(0, 0);
    m_pGrid->ScrollToTop(0);
    EXPECT_EQ(0, m_pGrid->GetScrollPosition(SB_VERT));
}

TEST_F(GridTest, PaintedBackgroundsGridLinesAndSelection)
{
    MakeNormal(4, 3, 1, 20, 60);
    m_pGrid->m_bOutlineFocusCell = FALSE;
    COLORREF crBack = RGB(250, 250, 240);
    m_pGrid->GetDefaultCell(FALSE, FALSE)->SetBackColor(crBack);
    m_pGrid->m_crGridBkColor = RGB(10, 20, 30);
    m_pGrid->m_crGridLineColor = RGB(200, 0, 0);
    m_pGrid->SetCellText(2, 1, L"");
    m_pGrid->SetCellText(3, 2, L"");
    m_pGrid->GetCell(3, 2)->SetBackColor(RGB(0, 200, 0));
    m_pGrid->SelectRange(1, 0, 1, 0);

    CClientPixels px(m_pGrid->m_hWnd);
    EXPECT_EQ(RGB(10, 20, 30), px.At(300, 10));               // right of the columns
    EXPECT_EQ(RGB(10, 20, 30), px.At(30, 150));               // below the rows
    EXPECT_EQ(crBack, px.At(90, 50));                         // an empty normal cell
    EXPECT_EQ(RGB(200, 0, 0), px.At(119, 50));                // vertical line at its right
    EXPECT_EQ(RGB(200, 0, 0), px.At(90, 59));                 // horizontal line at its bottom
    EXPECT_EQ(RGB(0, 200, 0), px.At(150, 70));                // its own background
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), px.At(55, 30)); // selected
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), px.At(30, 10));   // header, no grid line
    EXPECT_NE(RGB(200, 0, 0), px.At(59, 10));

    // No grid lines at all.
    m_pGrid->m_nGridLines = GRIDLINES_NONE;
    CClientPixels none(m_pGrid->m_hWnd);
    EXPECT_EQ(crBack, none.At(119, 50));
}

TEST_F(GridTest, HiddenHeaderDrawsNoHeader)
{
    MakeVirtual(5, 2, 20, 60);
    m_pGrid->m_bHideFixedRows = TRUE;
    m_pGrid->SetupRows(5, 1, 20);
    m_pGrid->GetDefaultCell(FALSE, FALSE)->SetBackColor(RGB(240, 240, 200));
    m_parent.m_pfnText = [](int, int) { return CString(); };
    CClientPixels px(m_pGrid->m_hWnd);
    EXPECT_EQ(RGB(240, 240, 200), px.At(30, 2));
}

// The two bars answer the same requests alike, each in its own unit: a line
// is the first visible row's height or column's width, a page the client
// extent less the fixed cells, the ends the range.
TEST_F(GridTest, BothScrollBarsStepAlike)
{
    MakeNormal(60, 30, 1, 20, 60);
    m_pGrid->SetFixedColumnCount(1);
    m_pGrid->SetColumnWidth(3, 0); // a hidden column is stepped over
    m_pGrid->SetRowHeight(3, 0);
    CRect rcClient;
    m_pGrid->GetClientRect(&rcClient);
    for (int nBar : {SB_VERT, SB_HORZ})
    {
        SCOPED_TRACE(nBar == SB_VERT ? "vertical" : "horizontal");
        const UINT nMsg = nBar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
        const int nLine = nBar == SB_VERT ? 20 : 60;
        const int nPage = nBar == SB_VERT ? rcClient.Height() - m_pGrid->GetFixedRowHeight()
                                          : rcClient.Width() - m_pGrid->GetFixedColumnWidth();
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        ASSERT_TRUE(::GetScrollInfo(m_pGrid->m_hWnd, nBar, &si));
        const int nLast = si.nMax - (int)si.nPage + 1; // the furthest position the bar takes
        auto pos = [&]() { return m_pGrid->GetScrollPosition(nBar); };
        auto send = [&](UINT nCode) { m_pGrid->SendMessage(nMsg, nCode); };
        ASSERT_EQ(0, pos());
        send(SB_LINEUP);
        EXPECT_EQ(0, pos()) << "nothing before the start";
        send(SB_LINEDOWN);
        EXPECT_EQ(nLine, pos());
        send(SB_LINEDOWN);
        EXPECT_EQ(2 * nLine, pos()) << "the hidden one has no extent";
        send(SB_LINEUP);
        EXPECT_EQ(nLine, pos());
        send(SB_PAGEDOWN);
        EXPECT_EQ(nLine + nPage, pos());
        send(SB_PAGEUP);
        EXPECT_EQ(nLine, pos());
        send(SB_BOTTOM);
        EXPECT_EQ(nLast, pos());
        send(SB_LINEDOWN);
        EXPECT_EQ(nLast, pos());
        send(SB_PAGEUP);
        EXPECT_EQ(nLast - nPage, pos());
        send(SB_TOP);
        EXPECT_EQ(0, pos());
        send(SB_PAGEUP);
        EXPECT_EQ(0, pos());
    }
}

// What a line scroll leaves on the screen (the pixels that stayed, moved, and
// the strip painted in) is what a whole repaint draws, also when a cell was
// changed and not yet painted before the scroll, and with either bar.
TEST_F(GridTest, LineScrollShowsWhatAWholePaintDraws)
{
    MakeNormal(60, 8, 1, 20, 60);
    m_pGrid->SetFixedColumnCount(1);
    for (int row = 1; row < 60; ++row)
        for (int col = 1; col < 8; ++col)
            m_pGrid->GetCell(row, col)->SetBackColor(RGB(row * 4, 100 + col * 15, 200 - row * 2));
    m_pGrid->UpdateWindow();
    // The window's pixels as shown, copied in one piece into a 32-bit DIB.
    auto onScreen = [this]() {
        CRect rc;
        m_pGrid->GetClientRect(&rc);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = rc.right;
        bmi.bmiHeader.biHeight = -rc.bottom;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        HDC hDC = ::GetDC(m_pGrid->m_hWnd);
        HBITMAP hBitmap = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        HDC hMem = ::CreateCompatibleDC(hDC);
        HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        ::BitBlt(hMem, 0, 0, rc.right, rc.bottom, hDC, 0, 0, SRCCOPY);
        ::GdiFlush();
        std::vector<COLORREF> pixels;
        const DWORD* pPixel = (const DWORD*)pBits;
        for (int i = 0; pPixel && i < rc.right * rc.bottom; ++i)
            pixels.push_back(RGB((pPixel[i] >> 16) & 0xFF, (pPixel[i] >> 8) & 0xFF, pPixel[i] & 0xFF));
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
        ::DeleteObject(hBitmap);
        ::ReleaseDC(m_pGrid->m_hWnd, hDC);
        return pixels;
    };
    auto drawn = [this]() {
        CClientPixels px(m_pGrid->m_hWnd);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < px.Height(); ++y)
            for (int x = 0; x < px.Width(); ++x)
                pixels.push_back(px.At(x, y));
        return pixels;
    };
    const struct
    {
        UINT nMsg;
        UINT nCode;
        int nChangedRow; // a cell changed without a paint before the step; 0: none
    } steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_LINEDOWN, 4},  {WM_VSCROLL, SB_LINEDOWN, 9},
        {WM_VSCROLL, SB_LINEUP, 3},   {WM_VSCROLL, SB_LINEUP, 0},    {WM_HSCROLL, SB_LINEDOWN, 5},
        {WM_HSCROLL, SB_LINEDOWN, 0}, {WM_HSCROLL, SB_LINEUP, 8},    {WM_VSCROLL, SB_LINEDOWN, 12},
    };
    int nStep = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(nStep++);
        if (s.nChangedRow)
        {
            m_pGrid->GetCell(s.nChangedRow, 2)->SetBackColor(RGB(255, 255, 0));
            m_pGrid->InvalidateCellRect(s.nChangedRow, 2);
        }
        m_pGrid->SendMessage(s.nMsg, s.nCode);
        m_pGrid->UpdateWindow();
        EXPECT_TRUE(onScreen() == drawn());
    }
}

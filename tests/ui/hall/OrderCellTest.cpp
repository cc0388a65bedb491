// The order-row cell drawn by a real virtual grid: its kinds, colours,
// bracketed tails and cursor.
#include "HallTest.h"

#include "client/hall/KVGridCellEx.h"
#include "common/CommonData.h"
#include "ui/grid/KVGridCtrl.h"

#include <map>

namespace
{
const COLORREF CELL_BACK = RGB(250, 240, 200); // a background no drawing of the cell uses

// What FillCell hands the grid for one cell, stored in m_specs under row*10+col; a crText of
// CLR_DEFAULT leaves the grid's own text colour in place.
struct CellSpec
{
    LPARAM lData;
    std::wstring strText;
    COLORREF crText;
};

// Virtual-mode callback: lParam carries the fixture's m_specs, looked up by row*10+col, so the
// keys stay distinct only while columns are below 10 (row 1, column 2 gives 12). A cell with no
// spec is left as the grid filled it, and TRUE is returned either way.
BOOL CALLBACK FillCell(GridCellInfo* pInfo, LPARAM lParam)
{
    auto* pSpecs = (std::map<int, CellSpec>*)lParam;
    auto it = pSpecs->find(pInfo->row * 10 + pInfo->col);
    if (it == pSpecs->end())
        return TRUE;
    pInfo->lParam = it->second.lData;
    pInfo->strText = it->second.strText.c_str();
    // Every filled cell gets CELL_BACK, so the background-only checks can count untouched pixels
    // against it.
    pInfo->crBackColor = CELL_BACK;
    if (it->second.crText != CLR_DEFAULT)
        pInfo->crTextColor = it->second.crText;
    // The font is set on every filled cell, so text extents depend only on this height and face.
    pInfo->lfFont.lfHeight = 16;
    wcscpy(pInfo->lfFont.lfFaceName, L"宋体");
    return TRUE;
}

class OrderCellTest : public CHallTest
{
protected:
    // Builds a 3x6 virtual grid of 280x40 cells on the host window, drawn by CKVGridCellEx.
    // Editing and the focus outline are turned off, so only the cell's own drawing reaches the
    // pixels the tests count.
    void SetUp() override
    {
        CHallTest::SetUp();
        ASSERT_TRUE(m_grid.Create(CRect(0, 0, 900, 300), CWnd::FromHandle(CHostWindow::Get()), 4242));
        m_grid.SetCellClass(RUNTIME_CLASS(CKVGridCellEx));
        m_grid.EnableVirtualMode();
        m_grid.SetColumnCount(3);
        m_grid.SetRowCount(6);
        for (int c = 0; c < 3; ++c)
            m_grid.SetColumnWidth(c, 280);
        for (int r = 0; r < 6; ++r)
            m_grid.SetRowHeight(r, 40);
        m_grid.m_bEditable = FALSE;
        m_grid.m_bOutlineFocusCell = FALSE;
        m_grid.SetCellInfoCallback(FillCell, (LPARAM)&m_specs);
        m_grid.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_grid.DestroyWindow();
        CHallTest::TearDown();
    }
    // Calling this again for the same cell replaces its spec; GrabCellsShowTheHandCursor relies on
    // that when it reuses cell (1, 0).
    void Put(int nRow, int nCol, LPARAM lData, const wchar_t* pszText, COLORREF crText = CLR_DEFAULT)
    {
        m_specs[nRow * 10 + nCol] = CellSpec{lData, pszText, crText};
    }
    // Counts the pixels of a cell within a small distance of a colour.
    int CountNear(const CCapture& cap, int nRow, int nCol, COLORREF cr, int nLeft = 0, int nRight = 10000)
    {
        CRect rc;
        m_grid.GetCellRect(nRow, nCol, &rc);
        int n = 0;
        // A 2-pixel inset on each side drops the grid lines. nLeft and nRight are offsets from the
        // cell's left edge, clipped to that inset, so nLeft = 22 starts the count 22 pixels in.
        for (int y = rc.top + 2; y < rc.bottom - 2; ++y)
            for (int x = std::max((int)rc.left + 2, (int)rc.left + nLeft);
                 x < std::min((int)rc.right - 2, (int)rc.left + nRight); ++x)
            {
                DWORD p = cap.At(x, y);
                // The pixel's channels are taken by shifts, treating it as 0x00RRGGBB, while cr's
                // channels come from the COLORREF macros.
                int dr = (int)((p >> 16) & 0xff) - GetRValue(cr), dg = (int)((p >> 8) & 0xff) - GetGValue(cr),
                    db = (int)(p & 0xff) - GetBValue(cr);
                // A pixel counts when its RGB distance is below 40; for example, a difference of
                // (30, 20, 10) gives 1400 < 1600 and counts.
                if (dr * dr + dg * dg + db * db < 40 * 40)
                    ++n;
            }
        return n;
    }
    // Repaints the whole grid with its background erased and lets 50 ms of messages run, so the
    // paint has finished before the window is captured.
    CCapture Draw()
    {
        m_grid.Invalidate(TRUE);
        m_grid.UpdateWindow();
        PumpFor(50);
        return CCapture(m_grid.m_hWnd);
    }
    CKVGridCtrl m_grid;
    std::map<int, CellSpec> m_specs;
};

const COLORREF GREEN = RGB(0, 153, 102), GREY = RGB(102, 102, 102), BLACK = RGB(0, 0, 0);

TEST_F(OrderCellTest, StateCellsShowTheirLabelsInTheirColours)
{
    Put(1, 0, 18, L"ignored");  // record 1, kind 8: " 抢单"
    Put(1, 1, 17, L"ignored");  // kind 7: "已抢过"
    Put(1, 2, 19, L"ignored");  // kind 9: "已成交"
    Put(2, 0, -3, L"no text");  // a negative remainder: background only
    Put(2, 1, 15, L"no text");  // kind 5: background only
    CCapture cap = Draw();
    // Counting from 22 pixels in skips the icon drawn at the cell's left, so only label pixels are
    // tested.
    EXPECT_GT(CountNear(cap, 1, 0, GREEN, 22), 20);
    EXPECT_EQ(0, CountNear(cap, 1, 0, GREY, 22));
    EXPECT_GT(CountNear(cap, 1, 1, GREY, 22), 20);
    EXPECT_EQ(0, CountNear(cap, 1, 1, GREEN, 22));
    EXPECT_GT(CountNear(cap, 1, 2, GREY, 22), 20);
    // Nothing but the background where only the background is drawn.
    CRect rc;
    m_grid.GetCellRect(2, 0, &rc);
    // The inset area: a 280x40 cell gives 276*36 = 9936 pixels, and every one of them must match
    // the background.
    int nTotal = (rc.Width() - 4) * (rc.Height() - 4);
    EXPECT_EQ(nTotal, CountNear(cap, 2, 0, CELL_BACK));
    m_grid.GetCellRect(2, 1, &rc);
    EXPECT_EQ((rc.Width() - 4) * (rc.Height() - 4), CountNear(cap, 2, 1, CELL_BACK));
    // The label comes from the kind: the cell's own text is back after drawing.
    EXPECT_STREQ(L"ignored", m_grid.GetCell(1, 0)->GetText());
}

TEST_F(OrderCellTest, PlainKindsDrawTheirOwnTextAndColours)
{
    Put(1, 0, 20, L"北京-上海", RGB(0, 102, 204)); // kind 0
    Put(1, 1, 21, L"北京-天津", RGB(0, 102, 204)); // kind 1
    Put(1, 2, 23, L"新发地物流园", GREEN);          // kind 3
    CCapture cap = Draw();
    EXPECT_GT(CountNear(cap, 1, 0, RGB(0, 102, 204)), 20);
    EXPECT_GT(CountNear(cap, 1, 1, RGB(0, 102, 204)), 20);
    EXPECT_GT(CountNear(cap, 1, 2, GREEN), 20);
}

TEST_F(OrderCellTest, InfoTextsHaveABlackHeadAndAGreenBracketedTail)
{
    Put(1, 0, 12, L"abc[12:34:56]");
    Put(2, 0, 22, L"[已过期]");
    Put(3, 0, 32, L"卖重货12.5吨 钢材 急走 很长很长很长很长很长很长很长的留言[12:34]");
    CCapture cap = Draw();
    EXPECT_GT(CountNear(cap, 1, 0, BLACK, 0, 60), 10);
    EXPECT_GT(CountNear(cap, 1, 0, GREEN), 10);
    EXPECT_EQ(0, CountNear(cap, 2, 0, BLACK)); // an empty head
    EXPECT_GT(CountNear(cap, 2, 0, GREEN), 10);
    // A head wider than the cell: the tail sits flush right.
    EXPECT_GT(CountNear(cap, 3, 0, GREEN, 280 - 57), 5);
    // The two bounds leave a 3-pixel gap between where green must appear and where it must not.
    EXPECT_EQ(0, CountNear(cap, 3, 0, GREEN, 0, 280 - 60));

    // The cases show the split is made at the last '[' and that a text with no '[' goes whole to
    // the tail. InfoTailWidth gives 57 for both [x] and [1234], and 100 for both [12:34:56] and
    // "no bracket".
    struct
    {
        const wchar_t* pszText;
        const wchar_t* pszHead;
        const wchar_t* pszTail;
        int nWidth;
    } cases[] = {
        {L"abc[12:34:56]", L"abc", L"[12:34:56]", 100},
        {L"[已过期]", L"", L"[已过期]", 63},
        {L"求9.6米 高栏 [1234]", L"求9.6米 高栏 ", L"[1234]", 57},
        {L"a[b]c[已过期]", L"a[b]c", L"[已过期]", 63},
        {L"no bracket", L"", L"no bracket", 100},
        {L"已过期[x]", L"已过期", L"[x]", 57},
    };
    for (const auto& c : cases)
    {
        CString strHead, strTail;
        CKVGridCellEx::SplitInfoText(c.pszText, strHead, strTail);
        EXPECT_STREQ(c.pszHead, strHead.GetString());
        EXPECT_STREQ(c.pszTail, strTail.GetString());
        EXPECT_EQ(c.nWidth, CKVGridCellEx::InfoTailWidth(strTail)) << c.pszText;
    }
}

TEST_F(OrderCellTest, GrabCellsShowTheHandCursor)
{
    struct
    {
        LPARAM lData;
        bool bHand;
    } cases[] = {{18, true}, {14, true}, {16, true}, {17, false}, {19, false}, {10, false}, {-8, false}};
    HCURSOR hHand = ::LoadCursorW(nullptr, IDC_HAND), hArrow = ::LoadCursorW(nullptr, IDC_ARROW);
    for (const auto& c : cases)
    {
        // GetCell then yields the cell for the newly replaced spec.
        Put(1, 0, c.lData, L"");
        CKVGridCellBase* pCell = m_grid.GetCell(1, 0);
        ::SetCursor(hArrow);
        // The cursor was reset to the arrow just before, so a case expecting the hand passes only
        // if OnMouseOver itself sets it.
        pCell->OnMouseOver();
        EXPECT_EQ(c.bHand, ::GetCursor() == hHand) << c.lData;
    }
}

TEST_F(OrderCellTest, SelectedRowsDrawTheirTextsWhite)
{
    Put(1, 0, 12, L"abc[12:34:56]");
    Put(1, 1, 18, L"");
    // With row selection on, the range over all three columns selects row 1 as a whole; its texts
    // must be white, with no green label or tail.
    m_grid.m_bRowSelect = TRUE;
    m_grid.SelectRange(1, 0, 1, 2, TRUE);
    CCapture cap = Draw();
    EXPECT_GT(CountNear(cap, 1, 0, RGB(255, 255, 255)), 10);
    EXPECT_EQ(0, CountNear(cap, 1, 0, GREEN));
    EXPECT_EQ(0, CountNear(cap, 1, 1, GREEN, 22));
}

TEST_F(OrderCellTest, AMissingIconDrawsTheLabelAlone)
{
    CString strIcon = ProgramDir() + L"image\\orderIconBids.png";
    CString strAway = ProgramDir() + L"image\\orderIconBids.away";
    // If the move fails, nothing was moved and the test stops here.
    ASSERT_TRUE(::MoveFileW(strIcon, strAway));
    Put(1, 0, 18, L"");
    // The icon is moved back right after the capture and ahead of the expectations, so a failing
    // check still leaves the file in place for later tests.
    CCapture cap = Draw();
    ::MoveFileW(strAway, strIcon);
    EXPECT_GT(CountNear(cap, 1, 0, GREEN, 22), 20);
    EXPECT_EQ(0, CountNear(cap, 1, 0, GREEN, 0, 18)); // no icon at the left
}
} // namespace

// Cells: attribute fallbacks to the default cell, the default cell's own
// rules, measuring, and fonts found again by their LOGFONT.
#include "GridTest.h"

#include "ui/grid/KVGridCell.h"
#include "ui/grid/KVGridFontCache.h"

// Without a grid there is no default cell to fall back on, so each getter returns a fixed empty
// value. SetText(nullptr) then reads back as an empty string, not null.
TEST(GridCell, FreshCellFallsBackOrGivesZeroWithoutGrid)
{
    CKVGridCell cell;
    EXPECT_STREQ(L"", cell.GetText());
    EXPECT_EQ(-1, cell.GetImage());
    EXPECT_EQ(CLR_DEFAULT, cell.GetTextColor());
    EXPECT_EQ(CLR_DEFAULT, cell.GetBackColor());
    EXPECT_EQ(0u, cell.GetFormat()); // -1 without a grid: 0
    EXPECT_EQ(0u, cell.GetMargin());
    EXPECT_EQ(nullptr, cell.GetFont());
    EXPECT_EQ(nullptr, cell.GetDefaultCell());
    EXPECT_TRUE(cell.IsDefaultFont());
    cell.SetText(nullptr);
    EXPECT_STREQ(L"", cell.GetText());
}

TEST(GridCell, DefaultCellByFixedBitsAndItsOwnRules)
{
    CKVGridCtrl grid;
    CKVGridCell cell;
    cell.SetGrid(&grid);
    struct
    {
        DWORD nState;
        CKVGridDefaultCell* pExpected;
    } cases[] = {
        {0, grid.GetDefaultCell(FALSE, FALSE)},
        {GRIDCS_FIXED | GRIDCS_FIXEDROW, grid.GetDefaultCell(TRUE, FALSE)},
        {GRIDCS_FIXED | GRIDCS_FIXEDCOL, grid.GetDefaultCell(FALSE, TRUE)},
        {GRIDCS_FIXED | GRIDCS_FIXEDROW | GRIDCS_FIXEDCOL, grid.GetDefaultCell(TRUE, TRUE)},
    };
    // Case by case: no fixed bits select (FALSE, FALSE), FIXED|FIXEDROW selects (TRUE, FALSE),
    // FIXED|FIXEDCOL selects (FALSE, TRUE), and all three bits select (TRUE, TRUE). SetState on
    // the same cell switches the choice each time.
    for (auto& c : cases)
    {
        cell.SetState(c.nState);
        EXPECT_EQ(c.pExpected, cell.GetDefaultCell()) << c.nState;
    }
    CKVGridDefaultCell* pDefault = grid.GetDefaultCell(FALSE, FALSE);
    cell.SetState(0);
    EXPECT_EQ(0x8824u, pDefault->GetFormat());
    // A cell with no format of its own reports its default cell's format, as the two equal values
    // show.
    EXPECT_EQ(0x8824u, cell.GetFormat());
    EXPECT_EQ(pDefault->GetMargin(), cell.GetMargin());
    EXPECT_EQ(pDefault->GetFont(), cell.GetFont());
    EXPECT_TRUE(pDefault->GetState() & GRIDCS_READONLY);
    // The default cell keeps its own state and data: SetState(GRIDCS_SELECTED) leaves
    // GRIDCS_READONLY, and SetData(42) leaves 0.
    pDefault->SetState(GRIDCS_SELECTED);
    pDefault->SetData(42);
    EXPECT_EQ(GRIDCS_READONLY, pDefault->GetState());
    EXPECT_EQ(0, pDefault->GetData());
    EXPECT_GT(pDefault->GetWidth(), 0);
    EXPECT_GT(pDefault->GetHeight(), 0);
}

TEST(GridCell, AssignmentCopiesThroughSettersAndOwnFont)
{
    CKVGridCtrl grid;
    CKVGridCell a, b;
    a.SetGrid(&grid);
    a.SetText(L"甲&乙");
    a.SetData(7);
    a.SetBackColor(RGB(1, 2, 3));
    LOGFONTW lf = *grid.GetDefaultCell(FALSE, FALSE)->GetFont();
    lf.lfHeight = -20;
    a.SetFont(&lf);
    // Assignment carries over text, data, colour and the cell's own font, and b keeps that font
    // rather than falling back to the default.
    b = a;
    EXPECT_STREQ(L"甲&乙", b.GetText());
    EXPECT_EQ(7, b.GetData());
    EXPECT_EQ(RGB(1, 2, 3), b.GetBackColor());
    ASSERT_FALSE(b.IsDefaultFont());
    EXPECT_EQ(-20, b.GetFont()->lfHeight);
    // A null font drops the cell's own font and returns it to the default.
    b.SetFont(nullptr);
    EXPECT_TRUE(b.IsDefaultFont());
}

TEST(GridCell, OwnFontsAreCachedByLogFont)
{
    CKVGridCtrl grid;
    CKVGridCell a, b;
    a.SetGrid(&grid);
    b.SetGrid(&grid);
    LOGFONTW lf = *grid.GetDefaultCell(FALSE, FALSE)->GetFont();
    lf.lfHeight = -17;
    a.SetFont(&lf);
    // Bytes after the face name's end do not make another font.
    lf.lfFaceName[LF_FACESIZE - 1] = L'x';
    lf.lfFaceName[lstrlenW(lf.lfFaceName) + 1] = L'y';
    b.SetFont(&lf);
    CFont* pA = a.GetFontObject();
    // Taken before b's object is ever fetched, so an unchanged count after the loop shows that b
    // reused a's font instead of creating one.
    size_t nFonts = CKVGridFontCache::GetCount();
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(pA, a.GetFontObject());
        EXPECT_EQ(pA, b.GetFontObject());
    }
    EXPECT_EQ(nFonts, CKVGridFontCache::GetCount());
    ASSERT_NE(nullptr, pA);
    LOGFONTW lfBack = {};
    pA->GetLogFont(&lfBack);
    EXPECT_EQ(-17, lfBack.lfHeight);
}

TEST(GridCell, MeasureTextNullAndVerticalFont)
{
    CKVGridCtrl grid;
    CKVGridCell cell;
    cell.SetGrid(&grid);
    CKVGridDefaultCell* pDefault = grid.GetDefaultCell(FALSE, FALSE);
    // With no text and no DC the size is the default cell's width and height.
    CSize size = cell.MeasureText(nullptr);
    EXPECT_EQ(pDefault->GetWidth(), size.cx);
    EXPECT_EQ(pDefault->GetHeight(), size.cy);

    HDC hDC = ::GetDC(nullptr);
    CDC dc;
    dc.Attach(hDC);
    cell.SetMargin(2);
    CSize flat = cell.MeasureText(L"横排文字", &dc);
    LOGFONTW lf = *pDefault->GetFont();
    // An escapement of -900 tenths of a degree turns the text through 90 degrees.
    lf.lfEscapement = -900;
    cell.SetFont(&lf);
    CSize vertical = cell.MeasureText(L"横排文字", &dc);
    ::ReleaseDC(nullptr, dc.Detach());
    // Width and height swap; the new height gets four margins on top of the old width.
    EXPECT_EQ(flat.cy, vertical.cx);
    // A tolerance of 3 allows for rounding in the measured extent.
    EXPECT_NEAR(flat.cx + 8, vertical.cy, 3);
}

// The model through a real parent window: virtual-mode requests (preset
// fields, the row map, state bits, nothing while destroying), the count
// changes, and the notifications' target.
#include "GridTest.h"

TEST_F(GridTest, WindowClassWorksAsCustomControl)
{
    // The class exists once a grid was constructed; a plain CreateWindow of it
    // (as a dialog template does) then subclasses like DDX_Control.
    HWND hWnd = ::CreateWindowExW(0, L"KVGridCtrl", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                  m_parent.m_hWnd, (HMENU)101, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, hWnd);
    CKVGridCtrl grid;
    ASSERT_TRUE(grid.SubclassWindow(hWnd));
    EXPECT_TRUE(grid.GetExStyle() & WS_EX_CLIENTEDGE);
    grid.DestroyWindow();
}

TEST_F(GridTest, VirtualRequestsCarryPresetFieldsAndGridState)
{
    MakeVirtual(10, 3);
    m_parent.m_requests.clear();
    m_pGrid->SetFocusCell(2, 1);
    m_pGrid->SetCellState(3, 2, GRIDCS_SELECTED);
    m_parent.m_requests.clear();

    CKVGridDefaultCell* pDefault = m_pGrid->GetDefaultCell(FALSE, FALSE);
    struct
    {
        int row, col;
        UINT nState;
    } cases[] = {
        {0, 0, GRIDCS_FIXED | GRIDCS_FIXEDROW},
        {2, 1, GRIDCS_FOCUSED},
        {3, 2, GRIDCS_SELECTED},
        {4, 0, 0},
    };
    for (auto& c : cases)
    {
        m_parent.m_requests.clear();
        CKVGridCellBase* pCell = m_pGrid->GetCell(c.row, c.col);
        ASSERT_NE(nullptr, pCell);
        ASSERT_EQ(1u, m_parent.m_requests.size());
        const CRequestInfo& r = m_parent.m_requests[0];
        EXPECT_EQ(c.row, r.row);
        EXPECT_EQ(c.col, r.col);
        EXPECT_EQ(c.nState, r.nState) << c.row << "," << c.col;
        CKVGridDefaultCell* pDef = m_pGrid->GetDefaultCell(c.row == 0, FALSE);
        EXPECT_EQ(pDef->GetFormat(), r.nFormat);
        EXPECT_EQ(pDef->GetBackColor(), r.crBack);
        EXPECT_EQ(pDef->GetTextColor(), r.crText);
        EXPECT_EQ(pDef->GetMargin(), r.nMargin);
        EXPECT_TRUE(r.bTextEmpty);
        EXPECT_EQ(std::wstring(pDefault->GetFont()->lfFaceName), r.strFace);
        CString strExpected;
        strExpected.Format(L"r%dc%d", c.row, c.col);
        EXPECT_STREQ(strExpected, pCell->GetText());
        EXPECT_EQ(c.nState, pCell->GetState());
    }
}

TEST_F(GridTest, VirtualRequestsGoThroughTheRowMap)
{
    MakeVirtual(6, 2);
    m_pGrid->MoveRow(1, 4); // row 1 lands just after row 4
    std::vector<int> expected = {0, 2, 3, 4, 1, 5};
    for (int row = 0; row < 6; ++row)
    {
        m_parent.m_requests.clear();
        m_pGrid->GetCell(row, 1);
        ASSERT_EQ(1u, m_parent.m_requests.size());
        EXPECT_EQ(expected[row], m_parent.m_requests[0].row);
        EXPECT_EQ(expected[row], m_pGrid->GetRowMapEntry(row));
    }
    // A count change puts the identity back.
    m_pGrid->SetRowCount(7);
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(row, m_pGrid->GetRowMapEntry(row));
}

TEST_F(GridTest, OwnerThatAnswersNothingLeavesDefaults)
{
    MakeVirtual(5, 2);
    m_parent.m_pfnText = nullptr;
    m_pGrid->SetCellState(2, 1, GRIDCS_SELECTED);
    CKVGridCellBase* pCell = m_pGrid->GetCell(2, 1);
    ASSERT_NE(nullptr, pCell);
    EXPECT_STREQ(L"", pCell->GetText());
    EXPECT_EQ(m_pGrid->GetDefaultCell(FALSE, FALSE)->GetBackColor(), pCell->GetBackColor());
    EXPECT_EQ(GRIDCS_SELECTED, pCell->GetState());
}

TEST_F(GridTest, OutOfRangeCellsAskNobody)
{
    MakeVirtual(5, 2);
    m_parent.m_requests.clear();
    EXPECT_EQ(nullptr, m_pGrid->GetCell(-1, 0));
    EXPECT_EQ(nullptr, m_pGrid->GetCell(5, 0));
    EXPECT_EQ(nullptr, m_pGrid->GetCell(0, 2));
    EXPECT_EQ(nullptr, m_pGrid->GetCell(0, -1));
    EXPECT_TRUE(m_parent.m_requests.empty());
}

// The owner's window may be gone while the grid is destroyed: no request then.
TEST_F(GridTest, NoRequestWhileDestroying)
{
    MakeVirtual(30, 4);
    m_pGrid->SetFocusCell(3, 1);
    m_pGrid->SelectRange(1, 0, 5, 3);
    m_pGrid->UpdateWindow();
    m_parent.m_requests.clear();
    delete m_pGrid;
    m_pGrid = nullptr;
    EXPECT_TRUE(m_parent.m_requests.empty());
}

TEST_F(GridTest, RequestsWhilePaintingAreBracketedByCacheHints)
{
    MakeVirtual(100, 4);
    m_parent.m_hints.clear();
    m_parent.m_requests.clear();
    m_pGrid->Invalidate();
    m_pGrid->UpdateWindow();
    ASSERT_EQ(2u, m_parent.m_hints.size());
    EXPECT_TRUE(m_parent.m_hints[0].IsValid());
    EXPECT_EQ(1, m_parent.m_hints[0].m_nMinRow);
    EXPECT_FALSE(m_parent.m_hints[1].IsValid());
    ASSERT_FALSE(m_parent.m_requests.empty());
    for (const CRequestInfo& r : m_parent.m_requests)
    {
        bool bFixed = r.row == 0;
        EXPECT_TRUE(bFixed || m_parent.m_hints[0].InRange(r.row, r.col)) << r.row << "," << r.col;
    }
}

TEST_F(GridTest, CountChangeSequence)
{
    MakeNormal(10, 3, 2);
    m_pGrid->SetFocusCell(8, 2);
    m_pGrid->SetSortColumn(1);
    // A smaller count than the fixed rows takes the fixed rows down too, and
    // the focus cell that fell outside.
    EXPECT_TRUE(m_pGrid->SetRowCount(1));
    EXPECT_EQ(1, m_pGrid->GetRowCount());
    EXPECT_EQ(1, m_pGrid->GetFixedRowCount());
    EXPECT_FALSE(m_pGrid->GetFocusCell().IsValid());
    EXPECT_EQ(-1, m_pGrid->GetSortColumn());
    EXPECT_TRUE(m_pGrid->GetModified());
    // New rows take the normal default height, new columns the fixed-column default width.
    EXPECT_TRUE(m_pGrid->SetRowCount(4));
    EXPECT_TRUE(m_pGrid->SetColumnCount(5));
    EXPECT_EQ(m_pGrid->GetDefaultCell(FALSE, FALSE)->GetHeight(), m_pGrid->GetRowHeight(3));
    EXPECT_EQ(m_pGrid->GetDefaultCell(FALSE, TRUE)->GetWidth(), m_pGrid->GetColumnWidth(4));
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 5; ++col)
        {
            CKVGridCellBase* pCell = m_pGrid->GetCell(row, col);
            ASSERT_NE(nullptr, pCell) << row << "," << col;
            EXPECT_NE((DWORD)-1, pCell->GetFormat());
            EXPECT_EQ(row < 1, (pCell->GetState() & GRIDCS_FIXEDROW) != 0);
        }
    }
    EXPECT_EQ(-1, m_pGrid->GetRowHeight(4));
    EXPECT_EQ(-1, m_pGrid->GetColumnWidth(5));
    EXPECT_TRUE(m_pGrid->RemoveAll());
    EXPECT_EQ(0, m_pGrid->GetRowCount());
    EXPECT_EQ(0, m_pGrid->GetColumnCount());
    EXPECT_EQ(nullptr, m_pGrid->GetCell(0, 0));
}

TEST_F(GridTest, SetFontGivesDefaultsNewSizesButKeepsRows)
{
    MakeNormal(3, 2);
    int nHeight = m_pGrid->GetRowHeight(1);
    LOGFONTW lf = *m_pGrid->GetDefaultCell(FALSE, FALSE)->GetFont();
    lf.lfHeight = -40;
    HFONT hFont = ::CreateFontIndirectW(&lf);
    int nDefaultBefore = m_pGrid->GetDefaultCell(FALSE, FALSE)->GetHeight();
    m_pGrid->SendMessage(WM_SETFONT, (WPARAM)hFont, TRUE);
    EXPECT_GT(m_pGrid->GetDefaultCell(FALSE, FALSE)->GetHeight(), nDefaultBefore);
    EXPECT_EQ(-40, m_pGrid->GetDefaultCell(TRUE, FALSE)->GetFont()->lfHeight);
    EXPECT_EQ(nHeight, m_pGrid->GetRowHeight(1));
    LOGFONTW lfBack = {};
    ::GetObjectW((HGDIOBJ)m_pGrid->SendMessage(WM_GETFONT), sizeof(lfBack), &lfBack);
    EXPECT_EQ(-40, lfBack.lfHeight);
    // Not a font: nothing changes.
    m_pGrid->SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(BLACK_BRUSH), TRUE);
    EXPECT_EQ(-40, m_pGrid->GetDefaultCell(FALSE, FALSE)->GetFont()->lfHeight);
    ::DeleteObject(hFont);
}

TEST_F(GridTest, InjectedCellClassFillsVirtualMode)
{
    class CMarkCell : public CKVGridCell
    {
    };
    MakeVirtual(4, 2);
    // A class that is not a cell falls back to the plain cell.
    m_pGrid->SetCellClass(RUNTIME_CLASS(CKVGridDefaultCell));
    CKVGridCellBase* pCell = m_pGrid->GetCell(1, 1);
    ASSERT_NE(nullptr, pCell);
    EXPECT_TRUE(pCell->IsKindOf(RUNTIME_CLASS(CKVGridDefaultCell)));
    m_pGrid->SetCellClass(RUNTIME_CLASS(CKVGridCell));
    pCell = m_pGrid->GetCell(1, 1);
    EXPECT_EQ(RUNTIME_CLASS(CKVGridCell), pCell->GetRuntimeClass());
    EXPECT_STREQ(L"r1c1", pCell->GetText());
}

TEST_F(GridTest, SortingNormalAndVirtual)
{
    MakeNormal(6, 2);
    const wchar_t* texts[] = {L"b", L"B", L"", L"a", L"A"};
    for (int i = 0; i < 5; ++i)
        m_pGrid->SetCellText(i + 1, 0, texts[i]);
    EXPECT_TRUE(m_pGrid->SortByColumn(0, TRUE));
    const wchar_t* ascending[] = {L"", L"A", L"B", L"a", L"b"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(ascending[i], m_pGrid->GetCellText(i + 1, 0)) << i;
    EXPECT_EQ(0, m_pGrid->GetSortColumn());
    EXPECT_FALSE(m_pGrid->SortRows(CKVGridCtrl::CompareCellText, 0, TRUE, 0, 3, 3));  // one row
    EXPECT_FALSE(m_pGrid->SortRows(CKVGridCtrl::CompareCellText, 2, TRUE, 0, 1, -1)); // no such column
}

namespace
{
int g_keys[8];
bool KeyLess(int a, int b)
{
    return g_keys[a] < g_keys[b];
}
} // namespace

TEST_F(GridTest, VirtualSortIsStableBothWays)
{
    MakeVirtual(7, 2);
    int keys[7] = {0, 2, 1, 2, 1, 2, 0};
    memcpy(g_keys, keys, sizeof(keys));
    EXPECT_FALSE(m_pGrid->SortByColumn(0, TRUE)); // no comparator: order stays
    EXPECT_EQ(3, m_pGrid->GetRowMapEntry(3));
    m_pGrid->m_pfnRowLess = KeyLess;
    EXPECT_TRUE(m_pGrid->SortByColumn(0, TRUE));
    std::vector<int> up = {0, 6, 2, 4, 1, 3, 5};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(up[row], m_pGrid->GetRowMapEntry(row)) << row;
    m_pGrid->SetRowCount(8);
    m_pGrid->SetRowCount(7);
    EXPECT_TRUE(m_pGrid->SortByColumn(0, FALSE));
    std::vector<int> down = {0, 1, 3, 5, 2, 4, 6};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(down[row], m_pGrid->GetRowMapEntry(row)) << row;
}

TEST_F(GridTest, HeaderClickSortsAndFlips)
{
    MakeNormal(4, 2, 1, 20, 60);
    m_pGrid->m_bSortOnHeaderClick = TRUE;
    m_pGrid->SetCellText(1, 0, L"b");
    m_pGrid->SetCellText(2, 0, L"c");
    m_pGrid->SetCellText(3, 0, L"a");
    Click(30, 10);
    EXPECT_EQ(0, m_pGrid->GetSortColumn());
    EXPECT_TRUE(m_pGrid->GetSortAscending());
    EXPECT_STREQ(L"a", m_pGrid->GetCellText(1, 0));
    EXPECT_STREQ(L"c", m_pGrid->GetCellText(3, 0));
    Click(30, 10);
    EXPECT_FALSE(m_pGrid->GetSortAscending());
    EXPECT_STREQ(L"c", m_pGrid->GetCellText(1, 0));
    Click(90, 10);
    EXPECT_EQ(1, m_pGrid->GetSortColumn());
    EXPECT_TRUE(m_pGrid->GetSortAscending());
    // A change of the sort column's cell drops the arrow.
    m_pGrid->SetCellText(2, 1, L"z");
    EXPECT_EQ(-1, m_pGrid->GetSortColumn());
}

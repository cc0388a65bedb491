// Keyboard and mouse tables with the notification order, selection keys
// beyond 16 bits, sizing and lost capture, and the editor's life cycle.
#include "GridTest.h"

// Each row sets the focus cell, sends one key with the given Shift and Ctrl state, and checks
// where the focus lands. Row 0 is the fixed row, so Up from row 1 stays put and Ctrl+Home goes to
// (1,0). Tab wraps forward to the next row's column 0, Shift+Tab wraps back to the row above, and
// at (7,3) Tab does nothing.
TEST_F(GridTest, KeyboardMovesTable)
{
    MakeNormal(8, 4, 1, 20, 60);
    // With column 2 at zero width, Right from column 1 lands on 3 and Left from 3 lands on 1, so
    // the hidden column is skipped both ways.
    m_pGrid->SetColumnWidth(2, 0); // hidden
    struct
    {
        int row, col;
        UINT vk;
        bool bShift, bCtrl;
        int toRow, toCol;
    } cases[] = {
        {1, 0, VK_DOWN, false, false, 2, 0},  {7, 0, VK_DOWN, false, false, 7, 0},
        {1, 0, VK_UP, false, false, 1, 0},    {3, 0, VK_UP, false, false, 2, 0},
        {3, 1, VK_RIGHT, false, false, 3, 3}, {3, 3, VK_LEFT, false, false, 3, 1},
        {3, 0, VK_LEFT, false, false, 3, 0},  {3, 3, VK_TAB, false, false, 4, 0},
        {7, 3, VK_TAB, false, false, 7, 3},   {2, 0, VK_TAB, true, false, 1, 3},
        {3, 1, VK_END, false, false, 3, 3},   {5, 3, VK_HOME, false, false, 5, 0},
        {5, 3, VK_HOME, false, true, 1, 0},   {2, 1, VK_END, false, true, 7, 3},
        {2, 1, VK_NEXT, false, false, 7, 1},  {6, 1, VK_PRIOR, false, false, 1, 1},
    };
    for (auto& c : cases)
    {
        // The focus is reset before every key so that each case starts from its own cell and not
        // from the previous case's result.
        m_pGrid->SetFocusCell(c.row, c.col);
        Key(c.vk, c.bShift, c.bCtrl);
        CCellID focus = m_pGrid->GetFocusCell();
        EXPECT_EQ(c.toRow, focus.row) << "key " << c.vk << " from " << c.row << "," << c.col;
        EXPECT_EQ(c.toCol, focus.col) << "key " << c.vk << " from " << c.row << "," << c.col;
    }
    // Keys without a focus cell do nothing.
    m_pGrid->SetFocusCell(-1, -1);
    // Without a valid focus cell, an arrow key leaves the focus invalid instead of picking a cell.
    Key(VK_DOWN);
    EXPECT_FALSE(m_pGrid->GetFocusCell().IsValid());
}

// In row-select mode with one-row selection, moving the focus selects the whole new row. With
// three columns that makes three selected cells.
TEST_F(GridTest, KeyMoveNotifiesAndSelectsRows)
{
    MakeVirtual(10, 3);
    m_pGrid->m_bRowSelect = TRUE;
    m_pGrid->m_bOneRowSelection = TRUE;
    m_pGrid->SetFocusCell(2, 0);
    // Clearing the events here keeps only this key's notifications. Both of them carry the new
    // focus cell, and selchanging comes first.
    m_parent.m_events.clear();
    Key(VK_DOWN);
    EXPECT_EQ("selchanging:3,0 selchanged:3,0", m_parent.Events());
    EXPECT_EQ(3, m_pGrid->GetSelectedCount());
    EXPECT_TRUE(m_pGrid->IsCellSelected(3, 2));
    // Shift does not extend the selection here: after Shift+Down, three cells are still selected,
    // now those of row 4.
    Key(VK_DOWN, true); // one-row selection: still exactly the row
    EXPECT_EQ(3, m_pGrid->GetSelectedCount());
    EXPECT_TRUE(m_pGrid->IsCellSelected(4, 0));
}

TEST_F(GridTest, MouseClickOrderAndCommand)
{
    MakeVirtual(10, 3);
    m_pGrid->m_bRowSelect = TRUE;
    m_pGrid->m_bOneRowSelection = TRUE;
    m_parent.m_events.clear();
    // With 20-pixel rows and 60-pixel columns, x 90 falls in column 1 (60 to 119) and y 50 in row
    // 2 (40 to 59). The selection notifications come before the click, and one command is counted.
    Click(90, 50); // row 2, column 1
    PumpFor(0);
    EXPECT_EQ("selchanging:2,1 selchanged:2,1 click:2,1", m_parent.Events());
    EXPECT_EQ(1, m_parent.m_nCommands);
    EXPECT_EQ(CCellID(2, 1), m_pGrid->GetFocusCell());
    EXPECT_TRUE(m_pGrid->IsCellSelected(2, 0));
    EXPECT_EQ(GRIDMOUSE_IDLE, m_pGrid->GetMouseMode());

    // Below the last row: nothing at the press; selchanged and a click with the invalid cell.
    m_pGrid->SetRowCount(4);
    m_parent.m_events.clear();
    m_parent.m_nCommands = 0;
    Click(90, 200);
    PumpFor(0);
    EXPECT_EQ("selchanged:2,1 click:-1,1", m_parent.Events()); // the focus cell, the pressed cell
    EXPECT_EQ(0, m_parent.m_nCommands);

    m_parent.m_events.clear();
    // y 10 lies in the fixed row 0. The right click reports row 0 but moves the focus to row 1.
    m_pGrid->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(90, 10)); // header: focus to the first normal row
    EXPECT_EQ("rclick:0,1", m_parent.Events());
    EXPECT_EQ(CCellID(1, 1), m_pGrid->GetFocusCell());
    m_parent.m_events.clear();
    m_pGrid->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(90, 50));
    EXPECT_EQ("dblclk:2,1", m_parent.Events());
}

TEST_F(GridTest, CtrlClickTakesASelectedCellOut)
{
    // Ctrl+click inside the selected block from (1,0) to (3,2) takes out only the clicked cell.
    // Its neighbours stay selected and the focus stays at (2,1).
    MakeNormal(6, 3);
    m_pGrid->SetFocusCell(2, 1);
    m_pGrid->SelectRange(1, 0, 3, 2);
    m_pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(90, 50));
    m_pGrid->SendMessage(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(90, 50));
    EXPECT_FALSE(m_pGrid->IsCellSelected(2, 1));
    EXPECT_TRUE(m_pGrid->IsCellSelected(2, 0));
    EXPECT_EQ(CCellID(2, 1), m_pGrid->GetFocusCell());
}

TEST_F(GridTest, WheelPostsLinesOrPages)
{
    MakeNormal(60, 3);
    struct
    {
        int nLines;
        short nDelta;
        WPARAM code;
        int nCount;
    } cases[] = {{3, 120, SB_LINEUP, 3}, {3, -240, SB_LINEDOWN, 6}, {-1, 120, SB_PAGEUP, 1}};
    for (auto& c : cases)
    {
        PumpFor(0);
        m_pGrid->m_nWheelScrollLines = c.nLines;
        m_pGrid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)c.nDelta), 0);
        int n = 0;
        MSG msg;
        // The posted WM_VSCROLL messages are removed from the queue and counted, and each one's
        // scroll code is checked in the low word of wParam.
        while (::PeekMessageW(&msg, m_pGrid->m_hWnd, WM_VSCROLL, WM_VSCROLL, PM_REMOVE))
        {
            EXPECT_EQ(c.code, LOWORD(msg.wParam));
            ++n;
        }
        EXPECT_EQ(c.nCount, n);
    }
}

TEST_F(GridTest, SelectionKeysDoNotCollideBeyond65535Rows)
{
    ASSERT_TRUE(m_pGrid->Create(CRect(0, 0, 360, 240), &m_parent, IDC_TEST_GRID));
    m_pGrid->EnableVirtualMode();
    m_pGrid->SetColumnCount(2);
    // 70000 rows runs past 16 bits. Row 65537 is 65536 + 1, so a key that kept only the low 16
    // bits of the row would collide with row 1.
    m_pGrid->SetRowCount(70000);
    m_pGrid->SetFixedRowCount(1);
    m_pGrid->SetCellState(1, 1, GRIDCS_SELECTED);
    EXPECT_TRUE(m_pGrid->IsCellSelected(1, 1));
    EXPECT_FALSE(m_pGrid->IsCellSelected(65537, 1));
    // Selecting (65537,1) must add a second entry. Clearing it must leave (1,1) selected, and the
    // selected range must still span only row 1.
    m_pGrid->SetCellState(65537, 1, GRIDCS_SELECTED);
    EXPECT_EQ(2, m_pGrid->GetSelectedCount());
    m_pGrid->SetCellState(65537, 1, 0);
    EXPECT_TRUE(m_pGrid->IsCellSelected(1, 1));
    EXPECT_NE(CKVGridCtrl::SelectionKey(1, 1), CKVGridCtrl::SelectionKey(65537, 1));
    // The same holds for the column: column 65537 must not share a key with column 1.
    EXPECT_NE(CKVGridCtrl::SelectionKey(1, 1), CKVGridCtrl::SelectionKey(1, 65537));
    CCellBlock range = m_pGrid->GetSelectedCellRange();
    EXPECT_EQ(1, range.m_nMinRow);
    EXPECT_EQ(1, range.m_nMaxRow);
}

TEST_F(GridTest, ColumnSizingAndLostCapture)
{
    MakeNormal(5, 3, 1, 20, 60);
    // Column 0 ends at x 59, so this point in the fixed row is on its border. The press starts
    // sizing, and the release at x 90 makes the column 90 wide, measured from its left edge at 0.
    m_pGrid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(59, 5));
    EXPECT_EQ(GRIDMOUSE_OVERCOLBORDER, m_pGrid->GetMouseMode());
    m_pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(59, 5));
    EXPECT_EQ(GRIDMOUSE_SIZINGCOL, m_pGrid->GetMouseMode());
    m_pGrid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 5));
    m_pGrid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, 5));
    EXPECT_EQ(90, m_pGrid->GetColumnWidth(0));
    EXPECT_EQ(GRIDMOUSE_IDLE, m_pGrid->GetMouseMode());

    // Dragged to the left edge: hidden by default.
    m_pGrid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(149, 5));
    // After the resize, column 1 spans 90 to 149. Dragging its right border back to its left edge
    // at x 90 gives width 0, which hides it.
    m_pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(149, 5));
    m_pGrid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, 5));
    EXPECT_EQ(0, m_pGrid->GetColumnWidth(1));

    // Losing the capture while sizing: clip released, back to idle, width unchanged.
    m_pGrid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(89, 5));
    // Column 0's right border is now at x 89. The press starts a sizing drag, and then the capture
    // is taken away with the parent named as the new owner.
    m_pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(89, 5));
    ASSERT_EQ(GRIDMOUSE_SIZINGCOL, m_pGrid->GetMouseMode());
    RECT rcClip;
    ::GetClipCursor(&rcClip);
    ::ReleaseCapture();
    m_pGrid->SendMessage(WM_CAPTURECHANGED, 0, (LPARAM)m_parent.m_hWnd);
    EXPECT_EQ(GRIDMOUSE_IDLE, m_pGrid->GetMouseMode());
    RECT rcAfter, rcDesktop;
    ::GetClipCursor(&rcAfter);
    ::GetWindowRect(::GetDesktopWindow(), &rcDesktop);
    // A clip rectangle equal to the desktop window's rectangle shows that the cursor clip set for
    // the drag was released.
    EXPECT_TRUE(::EqualRect(&rcAfter, &rcDesktop));
    // A release after the capture is lost ends no drag, so column 0 keeps its 90 pixels.
    m_pGrid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
    EXPECT_EQ(90, m_pGrid->GetColumnWidth(0));
}

TEST_F(GridTest, EditorLifeCycle)
{
    MakeNormal(5, 3, 1, 20, 60);
    m_pGrid->SetFocus();
    m_pGrid->SetFocusCell(2, 1);
    m_parent.m_events.clear();
    // Typing a letter opens the editor with the text replaced by it.
    m_pGrid->SendMessage(WM_CHAR, 'x', 0);
    CKVGridCellBase* pCell = m_pGrid->GetCell(2, 1);
    ASSERT_TRUE(pCell->IsEditing());
    CWnd* pEdit = pCell->GetEditWnd();
    ASSERT_NE(nullptr, pEdit);
    CString str;
    pEdit->GetWindowText(str);
    EXPECT_STREQ(L"x", str);
    // Enter stores it and tells the owner.
    pEdit->SendMessage(WM_CHAR, VK_RETURN, 0);
    PumpFor(0);
    EXPECT_FALSE(pCell->IsEditing());
    EXPECT_STREQ(L"x", m_pGrid->GetCellText(2, 1));
    EXPECT_EQ("beginedit:2,1 endedit:2,1", m_parent.Events());
    EXPECT_TRUE(m_pGrid->GetCellState(2, 1) & GRIDCS_MODIFIED);

    // F2: caret at the end; Escape restores and stores nothing.
    m_parent.m_events.clear();
    // F2 keeps the existing text with the caret at the end, so 'y' appends. Escape drops the
    // change and reports no endedit.
    Key(VK_F2);
    ASSERT_TRUE(pCell->IsEditing());
    pEdit = pCell->GetEditWnd();
    pEdit->SendMessage(WM_CHAR, 'y', 0);
    pEdit->GetWindowText(str);
    EXPECT_STREQ(L"xy", str);
    pEdit->SendMessage(WM_CHAR, VK_ESCAPE, 0);
    PumpFor(0);
    EXPECT_FALSE(pCell->IsEditing());
    EXPECT_STREQ(L"x", m_pGrid->GetCellText(2, 1));
    EXPECT_EQ("beginedit:2,1", m_parent.Events());

    // The owner refuses the end of the edit: the old text comes back.
    m_parent.m_nEndEditAnswer = -1;
    m_pGrid->SendMessage(WM_CHAR, 'z', 0);
    pCell->GetEditWnd()->SendMessage(WM_CHAR, VK_RETURN, 0);
    PumpFor(0);
    EXPECT_STREQ(L"x", m_pGrid->GetCellText(2, 1));
    m_parent.m_nEndEditAnswer = 0;

    // Opened by typing, Right leaves and opens the next cell with its text selected.
    m_pGrid->SendMessage(WM_CHAR, 'q', 0);
    ASSERT_TRUE(pCell->IsEditing());
    pCell->GetEditWnd()->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    PumpFor(0);
    EXPECT_STREQ(L"q", m_pGrid->GetCellText(2, 1));
    EXPECT_EQ(CCellID(2, 2), m_pGrid->GetFocusCell());
    CKVGridCellBase* pNext = m_pGrid->GetCell(2, 2);
    ASSERT_TRUE(pNext->IsEditing());
    DWORD dwStart = 0, dwEnd = 0;
    pNext->GetEditWnd()->SendMessage(EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    EXPECT_EQ(0u, dwStart);
    EXPECT_EQ(4u, dwEnd); // "r2c2"
    m_pGrid->StopEditing();
    PumpFor(0);
    EXPECT_FALSE(pNext->IsEditing());

    // Not editable, or read-only: nothing opens.
    m_pGrid->SetCellState(2, 2, m_pGrid->GetCellState(2, 2) | GRIDCS_READONLY);
    m_pGrid->SendMessage(WM_CHAR, 'a', 0);
    EXPECT_FALSE(pNext->IsEditing());
    m_pGrid->m_bEditable = FALSE;
    m_pGrid->SetFocusCell(3, 1);
    Key(VK_F2);
    EXPECT_FALSE(m_pGrid->GetCell(3, 1)->IsEditing());
}

TEST_F(GridTest, EditorOpenedBySpaceSelectsAndBackspaceDeletes)
{
    MakeNormal(5, 3, 1, 20, 60);
    m_pGrid->SetFocus();
    m_pGrid->SetFocusCell(1, 0);
    // Space opens the editor keeping the text "r1c0" rather than replacing it. Backspace opens it
    // with the last character already removed, and StopEditing stores "r1c".
    m_pGrid->SendMessage(WM_CHAR, ' ', 0);
    CKVGridCellBase* pCell = m_pGrid->GetCell(1, 0);
    ASSERT_TRUE(pCell->IsEditing());
    CString str;
    pCell->GetEditWnd()->GetWindowText(str);
    EXPECT_STREQ(L"r1c0", str);
    m_pGrid->StopEditing();
    PumpFor(0);
    m_pGrid->SendMessage(WM_CHAR, VK_BACK, 0);
    ASSERT_TRUE(pCell->IsEditing());
    pCell->GetEditWnd()->GetWindowText(str);
    EXPECT_STREQ(L"r1c", str);
    m_pGrid->StopEditing();
    PumpFor(0);
    EXPECT_STREQ(L"r1c", m_pGrid->GetCellText(1, 0));
}

TEST_F(GridTest, TitleTipShowsOnlyForTextThatDoesNotFit)
{
    MakeNormal(4, 2, 1, 20, 60);
    m_pGrid->m_bShowTitleTips = TRUE;
    m_pGrid->SetCellText(2, 0, L"上海西郊国际物流园区北门");
    m_pGrid->SetCellText(2, 1, L"短");
    m_pGrid->SetFocus();
    // (80,45) is row 2, column 1, which holds the short text. (20,45) is column 0, whose long text
    // does not fit in 60 pixels.
    m_pGrid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(80, 45)); // the short text
    HWND hTip = ::FindWindowW(L"KVTitleTip", nullptr);
    EXPECT_TRUE(!hTip || !::IsWindowVisible(hTip));
    m_pGrid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 45)); // the long one
    hTip = ::FindWindowW(L"KVTitleTip", nullptr);
    ASSERT_NE(nullptr, hTip);
    EXPECT_TRUE(::IsWindowVisible(hTip));
    RECT rc;
    ::GetWindowRect(hTip, &rc);
    // The tip is wider than the 60-pixel column and holds the mouse capture while it is shown.
    EXPECT_GT(rc.right - rc.left, 60);
    EXPECT_EQ(hTip, ::GetCapture());
    // A move out of the cell hides it and goes on to the grid.
    POINT pt = {130, 45};
    ::MapWindowPoints(m_pGrid->m_hWnd, hTip, &pt, 1);
    ::SendMessageW(hTip, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_FALSE(::IsWindowVisible(hTip));
    EXPECT_NE(hTip, ::GetCapture());
    // A cell being edited shows no tip.
    m_pGrid->SetFocusCell(2, 0);
    Key(VK_F2);
    ASSERT_TRUE(m_pGrid->GetCell(2, 0)->IsEditing());
    // Hovering over the cell being edited keeps the tip hidden.
    m_pGrid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 45));
    EXPECT_FALSE(::IsWindowVisible(hTip));
    m_pGrid->StopEditing();
    PumpFor(0);
}

// The grid ends an edit itself (scrolling, a press elsewhere) while the
// editor has the focus: the focus change of the editor's closing must not end
// it a second time. With the owner refusing, a second record would be
// offered (and refused) again.
TEST_F(GridTest, EditEndedByTheGridSendsOneEndOfEdit)
{
    MakeNormal(5, 3, 1, 20, 60);
    m_pGrid->SetFocus();
    m_pGrid->SetFocusCell(2, 1);
    for (LRESULT nAnswer : {(LRESULT)0, (LRESULT)-1})
    {
        SCOPED_TRACE(nAnswer);
        m_parent.m_nEndEditAnswer = nAnswer;
        // 'k' is typed when the owner accepts and 'r' when it refuses. The text "k" is therefore
        // expected after both rounds: the accepted edit is stored, and the refused one leaves it
        // unchanged.
        m_pGrid->SendMessage(WM_CHAR, nAnswer ? 'r' : 'k', 0);
        CKVGridCellBase* pCell = m_pGrid->GetCell(2, 1);
        ASSERT_TRUE(pCell->IsEditing());
        // The editor must hold the keyboard focus, so that its closing produces the focus change
        // this test guards against.
        ASSERT_EQ(::GetFocus(), pCell->GetEditWnd()->m_hWnd);
        m_parent.m_events.clear();
        m_pGrid->StopEditing();
        PumpFor(0);
        EXPECT_FALSE(pCell->IsEditing());
        // Exactly one endedit is reported for each StopEditing, whichever answer the owner gives.
        EXPECT_EQ("endedit:2,1", m_parent.Events());
        EXPECT_STREQ(L"k", m_pGrid->GetCellText(2, 1));
    }
    m_parent.m_nEndEditAnswer = 0;
}

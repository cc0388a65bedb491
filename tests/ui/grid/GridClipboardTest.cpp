// Clipboard bytes read back in both formats, paste parsing, and the drop
// rules of row moves.
#include "GridTest.h"

#include "ui/grid/KVGridDataSource.h"

#include <string>
#include <thread>

namespace
{
// Returns the whole global block, which can be longer than the text, so callers compare only a
// prefix. It returns "<no clipboard>" when the clipboard cannot be opened, which matches no
// expected value, and an empty string when the format is absent.
std::string ReadClipboardBytes(UINT nFormat)
{
    std::string bytes;
    if (!::OpenClipboard(nullptr))
        return "<no clipboard>";
    HGLOBAL h = ::GetClipboardData(nFormat);
    if (h)
    {
        const char* p = (const char*)::GlobalLock(h);
        size_t n = ::GlobalSize(h);
        if (p)
            bytes.assign(p, n);
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return bytes;
}

// Gives the first nBytes bytes, or the whole string when it is shorter.
std::string Cut(const std::string& s, size_t nBytes)
{
    return s.substr(0, nBytes < s.size() ? nBytes : s.size());
}
} // namespace

TEST_F(GridTest, CopyPutsAnsiAndUnicodeText)
{
    MakeNormal(5, 4);
    m_pGrid->SetCellText(1, 1, L"北京");
    m_pGrid->SetCellText(1, 2, L"上海");
    m_pGrid->SetCellText(1, 3, L"x");
    m_pGrid->SetCellText(2, 1, L"a");
    m_pGrid->SetCellText(2, 2, L"b");
    m_pGrid->SetCellText(2, 3, L"c");
    // Rows are joined by "\r\n" and cells by "\t", with no line break after the last row.
    m_pGrid->SelectRange(1, 1, 2, 3);
    m_pGrid->OnEditCopy();
    std::string strText = ReadClipboardBytes(CF_TEXT);
    // "北京\t上海\tx\r\na\tb\tc" in code page 936, then one zero.
    std::string expected = "\xB1\xB1\xBE\xA9\t\xC9\xCF\xBA\xA3\tx\r\na\tb\tc";
    // Added by hand because the literal's own terminator is not part of the std::string.
    expected += '\0';
    EXPECT_EQ(expected, Cut(strText, expected.size()));
    std::string strUnicode = ReadClipboardBytes(CF_UNICODETEXT);
    std::wstring w = L"北京\t上海\tx\r\na\tb\tc";
    // Taking size + 1 characters puts the wide terminator into the expected bytes.
    std::string expectedW((const char*)w.c_str(), (w.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(expectedW, Cut(strUnicode, expectedW.size()));
}

TEST_F(GridTest, CopiedRangeSkipsHiddenAndUnselected)
{
    MakeNormal(6, 4);
    m_pGrid->SetColumnWidth(2, 0);
    m_pGrid->SetRowHeight(2, 0);
    m_pGrid->SetCellState(1, 1, GRIDCS_SELECTED);
    m_pGrid->SetCellState(3, 3, GRIDCS_SELECTED);
    // Hidden row 2 and column 2 drop out, leaving rows 1 and 3 and columns 1 and 3 of the
    // selection's span. An unselected cell inside that span gives empty text: row 1 is "r1c1" then
    // an empty cell, and row 3 is an empty cell then "r3c3".
    EXPECT_EQ(L"r1c1\t\r\n\tr3c3", std::wstring(m_pGrid->GetSelectionText().GetString()));
    m_pGrid->ClearSelection();
    EXPECT_TRUE(m_pGrid->GetSelectionText().IsEmpty());
    // With nothing selected no data source is made.
    EXPECT_EQ(nullptr, m_pGrid->CopySelectionToDataSource());
}

TEST_F(GridTest, VirtualCopyIsBracketedByCacheHints)
{
    MakeVirtual(10, 3);
    m_pGrid->SelectRange(2, 0, 3, 2);
    // Cleared first so only the hints from the two calls below are counted: exactly two across
    // both, the row range 2 to 3 and then an invalid one.
    m_parent.m_hints.clear();
    CString str = m_pGrid->GetSelectionText();
    EXPECT_STREQ(L"r2c0\tr2c1\tr2c2\r\nr3c0\tr3c1\tr3c2", str);
    CKVGridDataSource* pSource = m_pGrid->CopySelectionToDataSource();
    ASSERT_NE(nullptr, pSource);
    // Drops the reference the copy returned.
    reinterpret_cast<IUnknown*>(pSource)->Release();
    ASSERT_EQ(2u, m_parent.m_hints.size());
    EXPECT_EQ(2, m_parent.m_hints[0].m_nMinRow);
    EXPECT_EQ(3, m_parent.m_hints[0].m_nMaxRow);
    EXPECT_FALSE(m_parent.m_hints[1].IsValid());
}

TEST_F(GridTest, PasteParsing)
{
    MakeNormal(6, 4);
    struct
    {
        const wchar_t* pszText;
        std::vector<std::pair<CCellID, const wchar_t*>> cells;
    } cases[] = {
        // Without a tab anywhere, commas separate.
        {L"a,b\r\nc,d",
         {{CCellID(1, 1), L"a"}, {CCellID(1, 2), L"b"}, {CCellID(2, 1), L"c"}, {CCellID(2, 2), L"d"}}},
        // With a tab (as our copy writes), a comma belongs to its text.
        {L"a,b\r\nc\td",
         {{CCellID(1, 1), L"a,b"}, {CCellID(1, 2), L"r1c2"}, {CCellID(2, 1), L"c"}, {CCellID(2, 2), L"d"}}},
        {L"1,200\t北京,朝阳", {{CCellID(1, 1), L"1,200"}, {CCellID(1, 2), L"北京,朝阳"}, {CCellID(1, 3), L"r1c3"}}},
        {L" p ,,q,\n", {{CCellID(1, 1), L"p"}, {CCellID(1, 2), L""}, {CCellID(1, 3), L"q"}}},
        // A line of "\r" alone pastes an empty text into the start column; a
        // copied row's empty last cell ("p\t\r\n") arrives empty.
        {L"x\r\n\r\ny", {{CCellID(1, 1), L"x"}, {CCellID(2, 1), L""}, {CCellID(3, 1), L"y"}}},
        {L"p\t\r\nq\tz", {{CCellID(1, 1), L"p"}, {CCellID(1, 2), L""}, {CCellID(2, 1), L"q"}, {CCellID(2, 2), L"z"}}},
        {L"1\n\n3", {{CCellID(1, 1), L"1"}, {CCellID(2, 1), L"r2c1"}, {CCellID(3, 1), L"3"}}},
        {L"w,x,y,z", {{CCellID(1, 1), L"w"}, {CCellID(1, 3), L"y"}}}, // z falls outside
    };
    for (auto& c : cases)
    {
        // Every non-fixed cell is refilled as "r<row>c<col>" before each case, so a cell a paste
        // left alone is recognisable.
        for (int row = 1; row < 6; ++row)
            for (int col = 0; col < 4; ++col)
            {
                CString s;
                s.Format(L"r%dc%d", row, col);
                m_pGrid->SetCellText(row, col, s);
            }
        // Cases in order: a trimmed " p " becomes "p". An empty line from "\n\n" leaves row 2
        // untouched ("r2c1"), while "\r\n\r\n" writes an empty text there. In "w,x,y,z" from
        // column 1, w, x and y fill columns 1 to 3 and z would need column 4 of a 4-column grid.
        EXPECT_TRUE(m_pGrid->PasteText(1, 1, c.pszText, TRUE));
        for (auto& cell : c.cells)
            EXPECT_STREQ(cell.second, m_pGrid->GetCellText(cell.first.row, cell.first.col))
                << "case"
                << " at " << cell.first.row << "," << cell.first.col;
    }
    // After a paste with select, exactly the pasted block is selected.
    m_pGrid->PasteText(2, 0, L"k,l\nm,n", TRUE);
    CCellBlock range = m_pGrid->GetSelectedCellRange();
    EXPECT_EQ(2, range.m_nMinRow);
    EXPECT_EQ(3, range.m_nMaxRow);
    EXPECT_EQ(0, range.m_nMinCol);
    EXPECT_EQ(1, range.m_nMaxCol);
    EXPECT_EQ(4, m_pGrid->GetSelectedCount());
    // A hidden column is skipped.
    m_pGrid->SetColumnWidth(1, 0);
    m_pGrid->PasteText(4, 0, L"s,t", FALSE);
    EXPECT_STREQ(L"s", m_pGrid->GetCellText(4, 0));
    EXPECT_STREQ(L"t", m_pGrid->GetCellText(4, 2));
    EXPECT_EQ(0, m_pGrid->GetSelectedCount());
    // Not editable, or read-only: nothing changes.
    m_pGrid->SetCellState(5, 0, m_pGrid->GetCellState(5, 0) | GRIDCS_READONLY);
    EXPECT_FALSE(m_pGrid->PasteText(5, 0, L"no", TRUE));
    m_pGrid->m_bEditable = FALSE;
    EXPECT_FALSE(m_pGrid->PasteText(1, 0, L"no", TRUE));
    EXPECT_STREQ(L"r1c0", m_pGrid->GetCellText(1, 0));
}

TEST(GridDataSource, TextReadIsBoundedByTheBlock)
{
    // CF_TEXT without a terminating zero: the block's size bounds the read.
    const char bytes[] = {'\xC4', '\xCF', '\xBE', '\xA9', ',', 'z'}; // 南京,z
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(bytes));
    memcpy(::GlobalLock(h), bytes, sizeof(bytes));
    ::GlobalUnlock(h);
    // Checks that the block is exactly the byte count, since otherwise the block's size would not
    // bound the read at the last byte.
    ASSERT_EQ(sizeof(bytes), ::GlobalSize(h));
    CKVGridDataSource* pSource = new CKVGridDataSource;
    pSource->CacheGlobalData(CF_TEXT, h);
    // Only the format actually cached is reported, and reading the other one fails.
    EXPECT_TRUE(KvDataObjectHasFormat(pSource, CF_TEXT));
    EXPECT_FALSE(KvDataObjectHasFormat(pSource, CF_UNICODETEXT));
    CString str;
    EXPECT_TRUE(KvReadDataObjectText(pSource, CF_TEXT, str));
    EXPECT_STREQ(L"南京,z", str);
    EXPECT_FALSE(KvReadDataObjectText(pSource, CF_UNICODETEXT, str));
    pSource->Release();
}

TEST_F(GridTest, PasteFromClipboard)
{
    MakeNormal(4, 3);
    const char text[] = "\xC4\xCF\xBE\xA9,z\r\n1,2"; // 南京,z / 1,2
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    memcpy(::GlobalLock(h), text, sizeof(text));
    ::GlobalUnlock(h);
    // SetClipboardData takes ownership of h, so the test does not free it.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
    m_pGrid->SetFocusCell(1, 0);
    // The paste starts at the focus cell; with no tab in the text, commas split the cells.
    EXPECT_TRUE(m_pGrid->CanEditPaste());
    m_pGrid->OnEditPaste();
    EXPECT_STREQ(L"南京", m_pGrid->GetCellText(1, 0));
    EXPECT_STREQ(L"z", m_pGrid->GetCellText(1, 1));
    EXPECT_STREQ(L"1", m_pGrid->GetCellText(2, 0));
    EXPECT_STREQ(L"2", m_pGrid->GetCellText(2, 1));
}

TEST_F(GridTest, DropMovesRowOnlyFromThisGrid)
{
    MakeVirtual(8, 2);
    m_pGrid->m_bDragDrop = TRUE;
    // A drop that did not start here pastes (and here, not editable, does nothing).
    EXPECT_FALSE(m_pGrid->OnDrop(nullptr, DROPEFFECT_MOVE, CPoint(10, 50)));
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(row, m_pGrid->GetRowMapEntry(row));
    // MoveRow: the moved row lands just after the drop row, both ways.
    m_pGrid->MoveRow(5, 2);
    // MoveRow(5, 2) takes entry 5 out and puts it after position 2: {0, 1, 2, 5, 3, 4, 6, 7}.
    std::vector<int> up = {0, 1, 2, 5, 3, 4, 6, 7};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(up[row], m_pGrid->GetRowMapEntry(row));
    m_pGrid->MoveRow(1, 4);
    // MoveRow(1, 4) takes out entry 1 (value 1), leaving {0, 2, 5, 3, 4, 6, 7}. It then puts it
    // after the entry that was at position 4 (value 3), giving {0, 2, 5, 3, 1, 4, 6, 7}.
    std::vector<int> down = {0, 2, 5, 3, 1, 4, 6, 7};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(down[row], m_pGrid->GetRowMapEntry(row));
    m_pGrid->MoveRow(1, 99); // out of range: nothing
    EXPECT_EQ(2, m_pGrid->GetRowMapEntry(1));
}

TEST_F(GridTest, ForeignDropPastesTextAndHighlightsTarget)
{
    MakeNormal(5, 3, 1, 20, 60);
    m_pGrid->m_bDragDrop = TRUE;
    const char text[] = "x\ty";
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    memcpy(::GlobalLock(h), text, sizeof(text));
    ::GlobalUnlock(h);
    CKVGridDataSource* pSource = new CKVGridDataSource;
    pSource->CacheGlobalData(CF_TEXT, h);
    CPoint pt(70, 45); // row 2, column 1
    // With no keys a drag offers a move; with MK_CONTROL it offers a copy. The drop-target mark
    // follows the point from (2, 1) to (2, 2).
    EXPECT_EQ((DWORD)DROPEFFECT_MOVE, m_pGrid->OnDragEnter(pSource, 0, pt));
    EXPECT_TRUE(m_pGrid->GetCellState(2, 1) & GRIDCS_DROPTARGET);
    EXPECT_EQ((DWORD)DROPEFFECT_COPY, m_pGrid->OnDragOver(pSource, MK_CONTROL, CPoint(130, 45)));
    EXPECT_FALSE(m_pGrid->GetCellState(2, 1) & GRIDCS_DROPTARGET);
    EXPECT_TRUE(m_pGrid->GetCellState(2, 2) & GRIDCS_DROPTARGET);
    // Not from this grid: a drop pastes, even with row moves switched on.
    EXPECT_TRUE(m_pGrid->OnDrop(pSource, DROPEFFECT_COPY, CPoint(130, 45)));
    // "x" goes to (2, 2); the grid has no column 3 for "y". (2, 1) is untouched, and the drop
    // clears the mark and leaves nothing selected.
    EXPECT_STREQ(L"x", m_pGrid->GetCellText(2, 2));
    EXPECT_STREQ(L"r2c1", m_pGrid->GetCellText(2, 1));
    EXPECT_FALSE(m_pGrid->GetCellState(2, 2) & GRIDCS_DROPTARGET);
    EXPECT_EQ(0, m_pGrid->GetSelectedCount());
    // Without drag and drop nothing is taken.
    m_pGrid->m_bDragDrop = FALSE;
    // With m_bDragDrop off the grid offers no effect and refuses the drop.
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, m_pGrid->OnDragEnter(pSource, 0, pt));
    EXPECT_FALSE(m_pGrid->OnDrop(pSource, DROPEFFECT_MOVE, pt));
    pSource->Release();
}

namespace
{
// Another program holding the clipboard open, on a thread of its own.
class CClipboardHolder
{
public:
    // The constructor waits up to 5 s until the thread has tried to open the clipboard, so m_bOpen
    // is set before the test reads it. The thread keeps the clipboard open until the destructor
    // sets the release event or 10 s pass.
    CClipboardHolder()
    {
        m_hOpen = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_hRelease = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_thread = std::thread([this]() {
            m_bOpen = ::OpenClipboard(nullptr) != FALSE;
            ::SetEvent(m_hOpen);
            ::WaitForSingleObject(m_hRelease, 10000);
            if (m_bOpen)
                ::CloseClipboard();
        });
        ::WaitForSingleObject(m_hOpen, 5000);
    }
    ~CClipboardHolder()
    {
        ::SetEvent(m_hRelease);
        // Joins after signalling release so the clipboard is closed before the handles are.
        m_thread.join();
        ::CloseHandle(m_hOpen);
        ::CloseHandle(m_hRelease);
    }
    bool m_bOpen = false;

private:
    HANDLE m_hOpen, m_hRelease;
    std::thread m_thread;
};
} // namespace

// Cut empties the cells only once the clipboard took their text.
TEST_F(GridTest, CutKeepsTheTextWhenTheClipboardIsBusy)
{
    MakeNormal(4, 3);
    m_pGrid->SetCellText(1, 1, L"1,200");
    m_pGrid->SetCellText(1, 2, L"北京");
    m_pGrid->SelectRange(1, 1, 1, 2);
    ASSERT_TRUE(m_pGrid->CanEditCut());
    {
        CClipboardHolder holder;
        ASSERT_TRUE(holder.m_bOpen);
        // While another thread holds the clipboard open the copy cannot land, so both cells keep
        // their text.
        m_pGrid->OnEditCut();
        EXPECT_STREQ(L"1,200", m_pGrid->GetCellText(1, 1));
        EXPECT_STREQ(L"北京", m_pGrid->GetCellText(1, 2));
    }
    // Once the holder is gone the cut succeeds and empties both cells.
    m_pGrid->OnEditCut();
    EXPECT_STREQ(L"", m_pGrid->GetCellText(1, 1));
    EXPECT_STREQ(L"", m_pGrid->GetCellText(1, 2));
    std::string strUnicode = ReadClipboardBytes(CF_UNICODETEXT);
    std::wstring w = L"1,200\t北京";
    // Compared without the terminator: only the text's own characters are checked.
    EXPECT_EQ(std::string((const char*)w.c_str(), w.size() * sizeof(wchar_t)), Cut(strUnicode, w.size() * sizeof(wchar_t)));

    // And back: the comma stays inside its cell.
    m_pGrid->ClearSelection();
    m_pGrid->SetFocusCell(2, 1);
    EXPECT_TRUE(m_pGrid->CanEditPaste());
    // The clipboard text has a tab, so "1,200" stays whole in (2, 1) and "北京" goes to (2, 2).
    m_pGrid->OnEditPaste();
    EXPECT_STREQ(L"1,200", m_pGrid->GetCellText(2, 1));
    EXPECT_STREQ(L"北京", m_pGrid->GetCellText(2, 2));
}

/*
 * Implements the shared grid test pieces. CGridParent answers the grid's notifications on its own
 * thread: it records each GRIDN_GETCELLINFO with the fields the grid preset before the answer
 * fills in text and colour, keeps every cache hint, and logs other notifications from the test
 * grid as "name:row,col". The fixture's SetUp creates the parent and allocates a grid with no
 * window, so MakeVirtual or MakeNormal must run before a test touches the grid. TearDown deletes
 * the grid before it destroys the parent. The pumps and CClientPixels read back what the grid did.
 */
#include "GridTest.h"

#include "common/Messages.h"

#include <cstdio>

namespace
{
// Maps notification codes to the short names used in m_events; any code not listed, including ones
// a test does not expect, logs as "other".
const char* CodeName(int nCode)
{
    switch (nCode)
    {
    case (int)NM_CLICK:
        return "click";
    case (int)NM_DBLCLK:
        return "dblclk";
    case (int)NM_RCLICK:
        return "rclick";
    case GRIDN_SELCHANGING:
        return "selchanging";
    case GRIDN_SELCHANGED:
        return "selchanged";
    case GRIDN_BEGINDRAG:
        return "begindrag";
    case GRIDN_BEGINEDIT:
        return "beginedit";
    case GRIDN_ENDEDIT:
        return "endedit";
    default:
        return "other";
    }
}
} // namespace

BOOL CGridParent::CreateParent(int cx, int cy)
{
    LPCTSTR pszClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    // A pop-up with no owner; its title is the text the print test expects in the page header.
    return CreateEx(0, pszClass, L"网格测试", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, cx, cy,
                    nullptr, nullptr);
}

std::string CGridParent::Events(const char* pszSeparator) const
{
    std::string str;
    for (const std::string& e : m_events)
    {
        // The separator goes only between entries, so an empty log gives "" and one event gives it
        // alone.
        if (!str.empty())
            str += pszSeparator;
        str += e;
    }
    return str;
}

BOOL CGridParent::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    *pResult = 0;
    int nCode = (int)pHdr->code;
    // Cell requests and cache hints are handled before the idFrom check, so they are recorded
    // whichever control sends them.
    if (nCode == GRIDN_GETCELLINFO)
    {
        GridCellInfo* pInfo = reinterpret_cast<GridCellInfo*>(lParam);
        // The request is recorded before it is answered, so tests see the grid's preset state,
        // format, colours, margin, empty text and font face.
        m_requests.push_back({pInfo->row, pInfo->col, pInfo->nState, pInfo->nFormat, pInfo->crBackColor,
                              pInfo->crTextColor, pInfo->nMargin, pInfo->strText.IsEmpty(),
                              pInfo->lfFont.lfFaceName});
        // With no text function, strText stays as the grid set it, which is how a test plays an
        // owner that answers nothing.
        if (m_pfnText)
            pInfo->strText = m_pfnText(pInfo->row, pInfo->col);
        if (m_crAnswerBack != CLR_DEFAULT)
            pInfo->crBackColor = m_crAnswerBack;
        if (m_bLogCellInfo)
            m_events.push_back("info:" + std::to_string(pInfo->row) + "," + std::to_string(pInfo->col));
        return TRUE;
    }
    if (nCode == GRIDN_CACHEHINT)
    {
        m_hints.push_back(reinterpret_cast<GridCacheHintInfo*>(lParam)->range);
        return TRUE;
    }
    // Other notifications are logged only from the test grid's id; anything else goes back
    // unhandled.
    if (pHdr->idFrom != IDC_TEST_GRID)
        return FALSE;
    GridNotifyInfo* pInfo = reinterpret_cast<GridNotifyInfo*>(lParam);
    m_events.push_back(std::string(CodeName(nCode)) + ":" + std::to_string(pInfo->row) + "," +
                       std::to_string(pInfo->col));
    // The answers for begin and end edit come from the test, so it can choose whether an edit
    // starts or is kept.
    if (nCode == GRIDN_BEGINEDIT)
        *pResult = m_nBeginEditAnswer;
    if (nCode == GRIDN_ENDEDIT)
        *pResult = m_nEndEditAnswer;
    return TRUE;
}

LRESULT CGridParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The scroll message is recorded and swallowed; it never reaches CWnd.
    if (message == WM_GRID_SCROLLED)
    {
        m_scrolled.push_back({wParam, lParam});
        return 0;
    }
    // A WM_COMMAND from the grid is counted and still passed on to the default handling.
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_TEST_GRID)
        m_nCommands++;
    return CWnd::WindowProc(message, wParam, lParam);
}

bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs)
{
    ULONGLONG deadline = ::GetTickCount64() + dwTimeoutMs;
    for (;;)
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // Letting MFC pre-translate first keeps dialog keys and accelerators working as they
            // would in the real message loop.
            if (!AfxPreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        if (pred())
            return true;
        // When time runs out, the predicate gets one last check after the final pump, so a result
        // that arrived during that pump still counts.
        if (::GetTickCount64() >= deadline)
            return pred();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD dwMs)
{
    // With a zero time this empties the queue once and returns, because the deadline has already
    // passed after the first pass.
    PumpUntil([] { return false; }, dwMs);
}

CClientPixels::CClientPixels(HWND hWnd)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    m_nWidth = rc.right;
    m_nHeight = rc.bottom;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = m_nWidth;
    // A negative height makes the DIB top-down, so pixel (x, y) is at y * width + x. For a width
    // of 360, (2, 1) is index 362.
    bmi.bmiHeader.biHeight = -m_nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::SendMessageW(hWnd, WM_PRINTCLIENT, (WPARAM)hMem, PRF_CLIENT);
    ::GdiFlush();
    m_bits.assign((const DWORD*)pBits, (const DWORD*)pBits + (size_t)m_nWidth * m_nHeight);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::DeleteObject(hBitmap);
    ::ReleaseDC(nullptr, hScreen);
}

COLORREF CClientPixels::At(int x, int y) const
{
    // Points outside the client area give CLR_INVALID rather than reading past the copy.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return CLR_INVALID;
    DWORD v = m_bits[(size_t)y * m_nWidth + x];
    // A 32-bit DIB pixel keeps blue in the low byte and red in bits 16 to 23, while COLORREF keeps
    // red low, so the channels are swapped back.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void GridTest::SetUp()
{
    ASSERT_TRUE(m_parent.CreateParent());
    // The grid object has no window yet; MakeVirtual or MakeNormal creates it under the parent.
    m_pGrid = new CKVGridCtrlEx;
}

void GridTest::TearDown()
{
    // The grid goes first, while its parent window still exists, so the grid can tear down with a
    // living owner.
    delete m_pGrid;
    m_pGrid = nullptr;
    if (m_parent.m_hWnd)
        m_parent.DestroyWindow();
    // Drains whatever destruction posted, so it does not spill into the next test.
    PumpFor(0);
}

void GridTest::MakeVirtual(int nRows, int nCols, int nRowHeight, int nColWidth)
{
    ASSERT_TRUE(m_pGrid->Create(CRect(0, 0, 360, 240), &m_parent, IDC_TEST_GRID));
    // Virtual mode is turned on before any counts are set, so every cell is asked of the parent
    // through m_pfnText.
    m_pGrid->EnableVirtualMode();
    m_parent.m_pfnText = [](int row, int col) {
        CString s;
        s.Format(L"r%dc%d", row, col);
        return s;
    };
    m_pGrid->SetColumnCount(nCols);
    // One of the nRows is the fixed header row. This is row 0 in the virtual tests.
    m_pGrid->SetupRows(nRows, 1, nRowHeight);
    for (int col = 0; col < nCols; ++col)
        m_pGrid->SetColumnWidth(col, nColWidth);
    // Row 0 is given the same height as the other rows.
    m_pGrid->SetRowHeight(0, nRowHeight);
    // Title tips are turned off so that mouse tests get no tip windows.
    m_pGrid->m_bShowTitleTips = FALSE;
}

void GridTest::MakeNormal(int nRows, int nCols, int nFixedRows, int nRowHeight, int nColWidth)
{
    ASSERT_TRUE(m_pGrid->Create(CRect(0, 0, 360, 240), &m_parent, IDC_TEST_GRID));
    m_pGrid->SetColumnCount(nCols);
    // Columns are set before rows. Fixed rows are set after the row count, because the fixed row
    // count cannot be larger than it.
    m_pGrid->SetRowCount(nRows);
    m_pGrid->SetFixedRowCount(nFixedRows);
    for (int col = 0; col < nCols; ++col)
        m_pGrid->SetColumnWidth(col, nColWidth);
    for (int row = 0; row < nRows; ++row)
    {
        m_pGrid->SetRowHeight(row, nRowHeight);
        for (int col = 0; col < nCols; ++col)
        {
            CString s;
            s.Format(L"r%dc%d", row, col);
            // Every cell, fixed ones included, gets its text, for example "r2c1" for row 2, column
            // 1.
            m_pGrid->SetCellText(row, col, s);
        }
    }
    m_pGrid->m_bShowTitleTips = FALSE;
}

void GridTest::Key(UINT vk, bool bShift, bool bCtrl)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // The grid reads Shift and Ctrl from the thread's keyboard state, not from the message, so the
    // state is set before WM_KEYDOWN is sent. An lParam of 1 is a repeat count of one.
    keys[VK_SHIFT] = bShift ? 0x80 : 0;
    keys[VK_CONTROL] = bCtrl ? 0x80 : 0;
    ::SetKeyboardState(keys);
    m_pGrid->SendMessage(WM_KEYDOWN, vk, 1);
    // Both modifiers are cleared afterwards, so a later Key or Click does not see them still held.
    keys[VK_SHIFT] = 0;
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
}

void GridTest::Click(int x, int y, UINT nFlags)
{
    // Down and up are sent, not posted, so the grid has handled the whole click when Click
    // returns. The coordinates are client pixels.
    m_pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | nFlags, MAKELPARAM(x, y));
    m_pGrid->SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(x, y));
}

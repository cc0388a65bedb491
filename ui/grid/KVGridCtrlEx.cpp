/*
 * Adds a one-call row set-up, page and top scrolling, and scroll-state reports to the base grid.
 * SetupRows sizes the grid, blanks the non-fixed cells and sets row heights, then updates the
 * scroll bars once. ScrollToTop and ScrollPage clear m_idTopLeft.row, set the vertical position
 * and refresh. GetScrollState works out the two flags that PostScrolled posts to the parent as
 * WM_GRID_SCROLLED, after each page step and on every WM_VSCROLL.
 */
#include "ui/grid/KVGridCtrlEx.h"

#include "common/Messages.h"

BEGIN_MESSAGE_MAP(CKVGridCtrlEx, CKVGridCtrl)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

CKVGridCtrlEx::~CKVGridCtrlEx() = default;

void CKVGridCtrlEx::SetupRows(int nRows, int nFixedRows, int nRowHeight)
{
    SetRowCount(nRows);
    SetFixedRowCount(nFixedRows);
    // Fixed rows get height 0 when m_bHideFixedRows is set and 32 otherwise. Other rows take
    // nRowHeight, and a negative nRowHeight keeps their current height. Virtual-mode grids get no
    // cell blanking.
    for (int row = 0; row < m_nRows; ++row)
    {
        if (row >= nFixedRows)
        {
            if (!m_bVirtualMode)
            {
                for (int col = 0; col < m_nCols; ++col)
                {
                    CKVGridCellBase* pCell = GetCell(row, col);
                    if (pCell)
                    {
                        pCell->SetText(L"");
                        MarkCellModified(row, col);
                    }
                }
            }
            if (nRowHeight >= 0 && row < (int)m_arRowHeights.size())
                m_arRowHeights[row] = (UINT)nRowHeight;
        }
        else if (row < (int)m_arRowHeights.size())
        {
            m_arRowHeights[row] = m_bHideFixedRows ? 0 : 32;
        }
    }
    // One scroll-bar update for all rows: a feed of a thousand rows is set up
    // on every poll.
    UpdateScrollBars();
}

void CKVGridCtrlEx::ScrollToTop(int /*nUnused*/)
{
    m_idTopLeft.row = -1;
    SetScrollPosition(SB_VERT, 0);
    Refresh();
}

void CKVGridCtrlEx::ScrollPage(int nUp, int /*nUnused*/)
{
    CRect rcClient;
    if (IsWindowReady())
        GetClientRect(&rcClient);
    int h0 = GetRowHeight(0);
    int h1 = GetRowHeight(1);
    int nStep = 0;
    // Only with a row 1 of some height is there a page to step by.
    if (m_nRows >= 2 && h1 > 0)
    {
        // Example: a 520-pixel client, row 0 of 40 and row 1 of 24 give nPage 20. With
        // m_nVertScrollMax 9900 over 100 rows, nStep = 9900*20/99 = 2000. The 64-bit product keeps
        // large scroll ranges from overflowing int.
        int nPage = (rcClient.Height() - h0) / h1;
        nStep = (int)((long long)m_nVertScrollMax * nPage / (m_nRows - 1));
    }
    int nPos = GetScrollPosition(SB_VERT);
    nPos = nUp ? nPos - nStep : nPos + nStep;
    if (nPos < 0)
        nPos = 0;
    if (nPos > m_nVertScrollMax)
        nPos = m_nVertScrollMax;
    m_idTopLeft.row = -1;
    SetScrollPosition(SB_VERT, nPos);
    PostScrolled();
    Refresh();
}

void CKVGridCtrlEx::GetScrollState(int& bPastFirstRow, int& bBottomReached)
{
    CRect rcClient;
    if (IsWindowReady())
        GetClientRect(&rcClient);
    int h0 = GetRowHeight(0);
    int nPos = GetScrollPosition(SB_VERT);
    bPastFirstRow = nPos >= h0 ? 1 : 0;
    // Example: max 1000, position 600, client height 500, row 0 of 40: 400 <= 460, so the bottom
    // counts as reached.
    bBottomReached = m_nVertScrollMax - nPos <= rcClient.Height() - h0 ? 1 : 0;
}

void CKVGridCtrlEx::PostScrolled()
{
    HWND hParent = IsWindowReady() ? ::GetParent(m_hWnd) : nullptr;
    if (!hParent)
        return;
    int bPastFirstRow = 0, bBottomReached = 0;
    GetScrollState(bPastFirstRow, bBottomReached);
    ::PostMessageW(hParent, WM_GRID_SCROLLED, (WPARAM)bPastFirstRow, (LPARAM)bBottomReached);
}

void CKVGridCtrlEx::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    PostScrolled(); // the values from before this scroll
    CKVGridCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

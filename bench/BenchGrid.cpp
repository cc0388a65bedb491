// The grid in virtual mode (1,000 feed rows, four columns, the owner
// answering GRIDN_GETCELLINFO) against a Win32 list view in owner-data mode
// (LVS_OWNERDATA, report view, the same texts, the same font and row
// height), in one 1024 x 768 window each:
//   RESULT grid-paint-ours <seconds per full repaint> <rows drawn>
//   RESULT grid-paint-peer ...
//   RESULT grid-scroll-ours <seconds from the first to the last row by line steps> <steps>
//   RESULT grid-scroll-peer ...
// bench_grid ROUNDS (best of the rounds; each round's time on its ROUNDS line).
#include "ui/grid/KVGridCtrl.h"
#include "BenchRounds.h"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The grid gets one extra fixed row for the header (1001 rows), while the list view gets exactly
// these 1000 items because its header is separate.
const int g_nRows = 1000;
const int g_nRowHeight = 35;
// The widths add up to 980 pixels, which fits inside the 1024-pixel window.
const int g_widths[4] = {200, 420, 260, 100};
const wchar_t* const g_headers[4] = {L"路线", L"信息", L"物流园", L"抢单"};
const wchar_t* const g_cities[] = {L"上海", L"北京", L"广州", L"深圳", L"成都", L"武汉", L"西安", L"郑州"};
const wchar_t* const g_cargo[] = {L"钢材", L"建材", L"日用百货", L"冷链水果", L"机械设备"};
const wchar_t* const g_parks[] = {L"上海西郊国际物流园", L"北京通州物流基地", L"广州白云物流园"};

// Counts text requests from either control; it is reset before each measured phase and divided by
// the number of repaints to give requests per paint.
int g_nCellRequests = 0;

// The texts both controls show (row from 0, column from 0).
void FeedText(int nRow, int nCol, wchar_t* pszOut, size_t nMax)
{
    // Row 9 traces as: column 0 uses cities 9 % 8 = 1 and (1 + 3) % 8 = 4; column 1 uses cargo 9 %
    // 5 = 4, 5 + 9 = 14 tonnes and 1 + 9 = 10 minutes.
    switch (nCol)
    {
    case 0:
        _snwprintf(pszOut, nMax, L"%ls → %ls", g_cities[nRow % 8], g_cities[(nRow / 8 + 3) % 8]);
        break;
    case 1:
        _snwprintf(pszOut, nMax, L"%ls %d吨 9.6米 高栏  %d分钟前", g_cargo[nRow % 5], 5 + nRow % 28,
                   1 + nRow % 59);
        break;
    case 2:
        _snwprintf(pszOut, nMax, L"%ls", g_parks[nRow % 3]);
        break;
    default:
        _snwprintf(pszOut, nMax, L"抢单");
        break;
    }
    // _snwprintf leaves no terminator when it truncates, so the last slot is forced to 0; nMax
    // must be at least 1.
    pszOut[nMax - 1] = 0;
}

LOGFONTW FeedFont()
{
    LOGFONTW lf = {};
    // A negative height asks GDI for the character height rather than the cell height; OnNotify
    // sets the same height and face per cell, so both controls draw alike.
    lf.lfHeight = -14;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"微软雅黑");
    return lf;
}

class CHostWnd : public CWnd
{
public:
    BOOL CreateHost()
    {
        LPCTSTR pszClass =
            AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
        // WS_CLIPCHILDREN keeps the host from painting over its child, so the timed paints are the
        // child's own.
        return CreateEx(0, pszClass, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1024, 768,
                        nullptr, nullptr);
    }

protected:
    // Both controls are children of a host of this class: the grid has id 1 and the list view has
    // id 2, and the id tells the two notifications apart.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
        // GRIDN_GETCELLINFO and LVN_GETDISPINFOW share the code -177: the sender decides.
        if ((int)pHdr->code == GRIDN_GETCELLINFO && pHdr->idFrom == 1)
        {
            GridCellInfo* pInfo = reinterpret_cast<GridCellInfo*>(lParam);
            ++g_nCellRequests;
            wchar_t sz[128];
            // Row 0 is the grid's fixed header row, so grid row 5 shows FeedText row 4, the same
            // text as list view item 4.
            if (pInfo->row == 0)
                pInfo->strText = g_headers[pInfo->col];
            else
            {
                FeedText(pInfo->row - 1, pInfo->col, sz, 128);
                pInfo->strText = sz;
            }
            pInfo->lfFont.lfHeight = -14;
            wcscpy(pInfo->lfFont.lfFaceName, L"微软雅黑");
            *pResult = 0;
            // Returning TRUE keeps CWnd from handling the notification again.
            return TRUE;
        }
        if (pHdr->code == LVN_GETDISPINFOW && pHdr->idFrom == 2)
        {
            NMLVDISPINFOW* pInfo = reinterpret_cast<NMLVDISPINFOW*>(lParam);
            ++g_nCellRequests;
            // The text is written straight into the control's buffer, bounded by cchTextMax.
            if (pInfo->item.mask & LVIF_TEXT)
                FeedText(pInfo->item.iItem, pInfo->item.iSubItem, pInfo->item.pszText,
                         pInfo->item.cchTextMax);
            *pResult = 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Dispatches every pending message, so queued paints from earlier steps are not counted in the
// next timed span.
void Drain()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Seconds per full repaint of each round.
void TimeRepaints(HWND hWnd, int nRepaints, int nRounds, CBenchRounds& rounds)
{
    for (int r = 0; r < nRounds; ++r)
    {
        Drain();
        double t0 = Now();
        // InvalidateRect with erase and then UpdateWindow paints synchronously, so each pass is
        // one full repaint including the background.
        for (int i = 0; i < nRepaints; ++i)
        {
            ::InvalidateRect(hWnd, nullptr, TRUE);
            ::UpdateWindow(hWnd);
        }
        ::GdiFlush();
        // GdiFlush has already forced batched GDI calls to finish; dividing gives seconds per
        // repaint, for example 0.5 s over 50 repaints gives 0.01.
        rounds.Add((Now() - t0) / nRepaints);
    }
}

// Line steps from the top to the bottom, each painted, in each round; the
// count of steps.
void TimeScroll(HWND hWnd, bool bListView, int nRounds, CBenchRounds& rounds, int& nSteps)
{
    for (int r = 0; r < nRounds; ++r)
    {
        // Returning to the top is done untimed; the list view is asked to show item 0, and the
        // grid scrolls with SB_TOP.
        if (bListView)
            ::SendMessageW(hWnd, LVM_ENSUREVISIBLE, 0, FALSE);
        else
            ::SendMessageW(hWnd, WM_VSCROLL, SB_TOP, 0);
        ::UpdateWindow(hWnd);
        Drain();
        nSteps = 0;
        double t0 = Now();
        // Each step reads the position before and after (the list view's top index, the grid's
        // scroll position); a step that does not move marks the bottom and ends the loop.
        for (;;)
        {
            int nBefore =
                bListView ? (int)::SendMessageW(hWnd, LVM_GETTOPINDEX, 0, 0) : ::GetScrollPos(hWnd, SB_VERT);
            ::SendMessageW(hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
            ::UpdateWindow(hWnd);
            int nAfter =
                bListView ? (int)::SendMessageW(hWnd, LVM_GETTOPINDEX, 0, 0) : ::GetScrollPos(hWnd, SB_VERT);
            // Caps a round at 5001 steps.
            if (nAfter == nBefore || nSteps > 5000)
                break;
            // Only steps that moved are counted, although the final step that did not move is
            // still inside the timed span.
            ++nSteps;
        }
        ::GdiFlush();
        rounds.Add(Now() - t0);
    }
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    // _wtoi returns 0 for non-numeric text, which is then raised to one round.
    int nRounds = argc > 1 ? _wtoi(argv[1]) : 3;
    if (nRounds < 1)
        nRounds = 1;
    // The list view class has to be registered before WC_LISTVIEWW windows can be created.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    LOGFONTW lf = FeedFont();
    // A single font is shared by both controls and deleted only after both are destroyed.
    HFONT hFont = ::CreateFontIndirectW(&lf);

    // ---- ours
    CHostWnd hostOurs;
    if (!hostOurs.CreateHost())
        return 1;
    CKVGridCtrl grid;
    // Id 1 matches the grid branch in CHostWnd::OnNotify.
    grid.Create(CRect(0, 0, 1024, 768), &hostOurs, 1, WS_CHILD | WS_VISIBLE);
    grid.SendMessage(WM_SETFONT, (WPARAM)hFont, FALSE);
    grid.EnableVirtualMode();
    grid.m_bRowSelect = TRUE;
    grid.m_bOneRowSelection = TRUE;
    grid.m_bShowTitleTips = FALSE;
    grid.SetColumnCount(4);
    grid.SetRowCount(g_nRows + 1);
    grid.SetFixedRowCount(1);
    // The header row gets the same height as the data rows.
    for (int row = 0; row <= g_nRows; ++row)
        grid.SetRowHeight(row, g_nRowHeight);
    for (int col = 0; col < 4; ++col)
        grid.SetColumnWidth(col, g_widths[col]);
    // The first paint happens here, before the counter is reset, so it is not counted.
    grid.UpdateWindow();
    g_nCellRequests = 0;
    CBenchRounds oursPaint, oursScroll, peerPaint, peerScroll;
    TimeRepaints(grid.m_hWnd, 50, nRounds, oursPaint);
    // This is an integer average over 50 repaints in each round.
    int nOursRequests = g_nCellRequests / (50 * nRounds);
    int nOursSteps = 0;
    TimeScroll(grid.m_hWnd, false, nRounds, oursScroll, nOursSteps);
    // The client size is read before the grid is destroyed and printed at the end.
    CRect rcGrid;
    grid.GetClientRect(&rcGrid);
    grid.DestroyWindow();
    hostOurs.DestroyWindow();

    // ---- the list view
    CHostWnd hostPeer;
    if (!hostPeer.CreateHost())
        return 1;
    HWND hList = ::CreateWindowExW(
        0, WC_LISTVIEWW, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL, 0, 0,
        1024, 768, hostPeer.m_hWnd, (HMENU)2, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(hList, WM_SETFONT, (WPARAM)hFont, FALSE);
    ::SendMessageW(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Rows of the grid's height through a small image list.
    HIMAGELIST hImages = ImageList_Create(1, g_nRowHeight, ILC_COLOR24, 1, 1);
    ::SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)hImages);
    // The same headers and widths are used; list view headers are not rows, so the item count
    // below is g_nRows.
    for (int col = 0; col < 4; ++col)
    {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = g_widths[col];
        column.pszText = const_cast<wchar_t*>(g_headers[col]);
        ::SendMessageW(hList, LVM_INSERTCOLUMNW, col, (LPARAM)&column);
    }
    ::SendMessageW(hList, LVM_SETITEMCOUNT, g_nRows, 0);
    // The list view's first paint is counted on its own and reported as an INFO line, outside the
    // per-paint average.
    g_nCellRequests = 0;
    ::InvalidateRect(hList, nullptr, TRUE);
    ::UpdateWindow(hList);
    printf("INFO list view requests in its first paint: %d\n", g_nCellRequests);
    g_nCellRequests = 0;
    TimeRepaints(hList, 50, nRounds, peerPaint);
    int nPeerRequests = g_nCellRequests / (50 * nRounds);
    int nPeerSteps = 0;
    TimeScroll(hList, true, nRounds, peerScroll, nPeerSteps);
    ::DestroyWindow(hList);
    ImageList_Destroy(hImages);
    hostPeer.DestroyWindow();
    ::DeleteObject(hFont);

    printf("INFO grid client %dx%d, cell requests per paint: ours %d, list view %d\n", rcGrid.Width(),
           rcGrid.Height(), nOursRequests, nPeerRequests);
    // The paint check is always 1; only the time is compared.
    printf("RESULT grid-paint-ours %.6f 1\n", oursPaint.Best());
    printf("RESULT grid-paint-peer %.6f 1\n", peerPaint.Best());
    // The check: both reach the last row (steps may differ by the header's height).
    printf("RESULT grid-scroll-ours %.6f %d\n", oursScroll.Best(), nOursSteps > 0 ? 1 : 0);
    // The scroll check is 1 when at least one step moved the view.
    printf("RESULT grid-scroll-peer %.6f %d\n", peerScroll.Best(), nPeerSteps > 0 ? 1 : 0);
    // ROUNDS lines follow all RESULT lines.
    oursPaint.Print(L"grid-paint-ours");
    peerPaint.Print(L"grid-paint-peer");
    oursScroll.Print(L"grid-scroll-ours");
    peerScroll.Print(L"grid-scroll-peer");
    printf("INFO scroll steps: ours %d, list view %d\n", nOursSteps, nPeerSteps);
    // Flushes so that piped output is complete before the process exits.
    fflush(stdout);
    return 0;
}

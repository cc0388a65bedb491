/*
 * Helpers shared by the feed grid dialogs: grid setup and column layout, cell fonts, the paging
 * state posted to the page, reads of the common data, the workers' sleep on the wake event, and
 * the start, hand-over and bounded join of worker thread handles. StartFeedWorker runs under the
 * caller's worker lock and moves a finished worker's handle to the ended list. CloseEndedWorkers
 * later frees the handles of threads that have exited. At the dialog's end, TakeFeedWorkers
 * gathers every handle and JoinFeedWorkers waits for them within one limit; WaitForLateFeedWorkers
 * then waits without limit for any that outlived it.
 */
#include "client/hall/FeedGridParts.h"

#include "client/hall/KVGridCellEx.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "common/ThreadJobInfo.h"

#include <atomic>

void ApplyOrderGridSwitches(CKVGridCtrlEx& grid, int nColumns, int nGridLines)
{
    grid.SetCellClass(RUNTIME_CLASS(CKVGridCellEx));
    grid.EnableVirtualMode();
    grid.m_bEditable = FALSE;
    grid.ClearSelection();
    grid.SetSortColumn(-1);
    grid.m_bRowSelect = TRUE; // list mode: whole rows
    grid.m_bOneRowSelection = TRUE;
    grid.m_bSelectByFixedRow = FALSE;
    grid.m_bSelectByFixedCol = FALSE;
    grid.m_bHighlightFocusHeaders = FALSE;
    grid.m_bOutlineFocusCell = FALSE;
    grid.m_bColSizing = FALSE;
    grid.m_bRowSizing = FALSE;
    grid.m_nGridLines = nGridLines;
    grid.SetColumnCount(nColumns);
}

void SetOrderCellFont(GridCellInfo* pInfo, const wchar_t* pszFace, int nHeight, int nWeight)
{
    LOGFONTW& lf = pInfo->lfFont;
    lf.lfHeight = nHeight;
    lf.lfWidth = 0;
    lf.lfWeight = nWeight;
    lf.lfItalic = FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    wcsncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
}

void SetOrderCellLargeFont(GridCellInfo* pInfo)
{
    CCommonData* pData = GetCommonData();
    const bool bYaHei = pData && pData->m_bYaHeiFont;
    // With the flag set, the face is taller (31 against 25), since the two faces differ in size at
    // the same height.
    SetOrderCellFont(pInfo, bYaHei ? L"微软雅黑" : L"宋体", bYaHei ? 31 : 25, FW_NORMAL);
}

void LayoutFeedGrid(CWnd& dlg, CKVGridCtrlEx& grid, int nFixedRest, int nThird)
{
    CRect rc;
    dlg.GetClientRect(&rc);
    grid.MoveWindow(&rc);
    CRect rcGrid;
    grid.GetClientRect(&rcGrid);
    const int w = rcGrid.Width();
    if (w <= 0)
        return;
    // The first and last columns are fixed, the third is given, and the second takes what is left:
    // w 600 with nFixedRest 400 gives 200, while w 300 gives 0 rather than a negative width.
    const int widths[4] = {170, w - nFixedRest > 0 ? w - nFixedRest : 0, nThird, 80};
    for (int col = 0; col < 4 && col < grid.GetColumnCount(); ++col)
        grid.SetColumnWidth(col, widths[col]);
    grid.UpdateScrollBars();
}

void ShowFeedRows(CWnd& dlg, CKVGridCtrlEx& grid, int bPolling, int nNewRows, int& nHighlightRows,
                  UINT nHighlightMs)
{
    if (bPolling)
        grid.ScrollToTop(0);
    if (nNewRows > 0)
    {
        nHighlightRows = nNewRows;
        dlg.SetTimer(IDT_ROW_HIGHLIGHT, nHighlightMs, nullptr);
    }
    grid.Invalidate(FALSE);
}

void GetFeedPagingState(CKVGridCtrlEx& grid, int nCount, WPARAM& wParam, LPARAM& lParam)
{
    wParam = 0;
    lParam = 0;
    if (nCount == 0 || !::IsWindow(grid.m_hWnd))
        return;
    int bPastFirstRow = 0, bBottomReached = 0;
    grid.GetScrollState(bPastFirstRow, bBottomReached);
    wParam = (WPARAM)bPastFirstRow;
    // Toward the page, lParam is 1 while rows lie below the view and 0 at the bottom.
    lParam = bBottomReached ? 0 : 1;
}

void PostPagingState(CWnd& dlg, HWND hNotifyWnd, int nCount, WPARAM wParam, LPARAM lParam)
{
    // The feed's own style, not IsWindowVisible: a page hidden behind another
    // module keeps its buttons current.
    if (!hNotifyWnd || !(dlg.GetStyle() & WS_VISIBLE))
        return;
    // The grid's own scroll message has lParam nonzero at the bottom, so it is flipped to the
    // page's meaning; an empty feed always posts 0, 0.
    if (nCount == 0)
        ::PostMessageW(hNotifyWnd, WM_GRID_SCROLLED, 0, 0);
    else
        ::PostMessageW(hNotifyWnd, WM_GRID_SCROLLED, wParam, lParam ? 0 : 1);
}

void PostFeedPagingState(CWnd& dlg, HWND hNotifyWnd, CKVGridCtrlEx& grid, int nCount)
{
    if (!hNotifyWnd || !(dlg.GetStyle() & WS_VISIBLE))
        return;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    GetFeedPagingState(grid, nCount, wParam, lParam);
    ::PostMessageW(hNotifyWnd, WM_GRID_SCROLLED, wParam, lParam);
}

CString JoinDestinationCodes(const CList<AreaInfo>& areas)
{
    CString str;
    for (POSITION pos = areas.GetHeadPosition(); pos;)
        str.AppendFormat(str.IsEmpty() ? L"%d" : L",%d", areas.GetNext(pos).code);
    return str;
}

void LogFeedLine(const CString& strText)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteLog(strText);
}

HWND FeedMainWindow()
{
    CCommonData* pData = GetCommonData();
    return pData ? pData->m_hMainWnd : nullptr;
}

int FeedRefreshSeconds()
{
    CCommonData* pData = GetCommonData();
    const int nSeconds = pData ? (int)pData->m_nRefreshInterval : 0;
    return nSeconds > 0 ? nSeconds : 15;
}

bool IsFeedSignedIn()
{
    CCommonData* pData = GetCommonData();
    return pData && pData->m_bLoggedIn;
}

bool NapOnWakeEvent(HANDLE hWakeEvent, const std::atomic<int>& bClosing, DWORD dwMs)
{
    // The wake event is manual-reset and is cleared only while not closing, so a stop's signal
    // stays set and every later nap returns false at once.
    if (bClosing)
        return false;
    ::WaitForSingleObject(hWakeEvent, dwMs);
    if (!bClosing)
        ::ResetEvent(hWakeEvent);
    return !bClosing;
}

CCriticalSection& FeedParseLock()
{
    // One lock for all feeds, built on first use (a function-local static, whose initialisation
    // C++ makes thread-safe).
    static CCriticalSection s_csParse;
    return s_csParse;
}

void CloseEndedWorkers(std::vector<HANDLE>& handles)
{
    // Compacts in place: handles of threads still running move to the front in their old order,
    // and a zero timeout only polls.
    size_t nKept = 0;
    for (HANDLE hThread : handles)
    {
        if (::WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0)
            ::CloseHandle(hThread);
        else
            handles[nKept++] = hThread;
    }
    handles.resize(nKept);
}

int StartFeedWorker(std::vector<HANDLE>& endedWorkers, int& bRunning, HANDLE& hThread,
                    LPTHREAD_START_ROUTINE pProc, void* pOwner, int nParam, int nTag)
{
    CloseEndedWorkers(endedWorkers);
    // A running worker of this kind means nothing is started and 0 is returned. An older handle,
    // whose worker has marked itself ended but may still be exiting, is kept in endedWorkers for
    // the join.
    if (bRunning)
        return 0;
    if (hThread)
    {
        endedWorkers.push_back(hThread);
        hThread = nullptr;
    }
    ThreadJobInfo* pJob = new ThreadJobInfo;
    pJob->pOwner = pOwner;
    pJob->nParam = nParam;
    pJob->nTag = nTag;
    HANDLE hNew = ::CreateThread(nullptr, 0, pProc, pJob, 0, nullptr);
    if (!hNew)
    {
        // The thread never received the job, so it is freed here; otherwise the new thread takes
        // it over.
        pJob->Delete();
        return -1;
    }
    bRunning = 1;
    hThread = hNew;
    return 1;
}

std::vector<HANDLE> TakeFeedWorkers(std::vector<HANDLE>& endedWorkers, HANDLE& hFeedThread, HANDLE& hOlderThread)
{
    std::vector<HANDLE> handles;
    handles.swap(endedWorkers);
    // Both slots are cleared, and the swap has emptied the ended list, so every handle now lives
    // only in the returned vector.
    for (HANDLE* pSlot : {&hFeedThread, &hOlderThread})
    {
        if (*pSlot)
            handles.push_back(*pSlot);
        *pSlot = nullptr;
    }
    return handles;
}

bool JoinFeedWorkers(std::vector<HANDLE>& handles, DWORD dwMs)
{
    // All handles share one deadline: with dwMs 35000 and a first wait of 30000, the second wait
    // gets 5000, and after that each wait is only a poll.
    const DWORD dwStart = ::GetTickCount();
    size_t nKept = 0;
    for (HANDLE hThread : handles)
    {
        const DWORD dwSpent = ::GetTickCount() - dwStart;
        if (::WaitForSingleObject(hThread, dwSpent < dwMs ? dwMs - dwSpent : 0) == WAIT_OBJECT_0)
            ::CloseHandle(hThread);
        else
            handles[nKept++] = hThread;
    }
    handles.resize(nKept);
    // Only when every thread has finished; handles still running stay in the vector for the
    // caller.
    return nKept == 0;
}

void WaitForLateFeedWorkers(CCriticalSection& csWorker, std::vector<HANDLE>& endedWorkers)
{
    std::vector<HANDLE> handles;
    {
        CSingleLock lock(&csWorker);
        // Taken under the lock but waited on outside it, because a worker takes that lock as it
        // ends.
        handles.swap(endedWorkers);
    }
    JoinFeedWorkers(handles, INFINITE);
}

namespace
{
const DWORD FEED_JOIN_MS = 35000;
std::atomic<DWORD> g_dwFeedJoinMs{FEED_JOIN_MS};
} // namespace

DWORD FeedJoinLimitMs()
{
    return g_dwFeedJoinMs;
}

void SetFeedJoinLimitForTest(DWORD dwMs)
{
    // Zero restores the default of 35000 ms.
    g_dwFeedJoinMs = dwMs ? dwMs : FEED_JOIN_MS;
}

int MoveFeedIds(int bPolling, int nFirstId, int nLastId, int nCount, int& nNewestId, int& nOldestId)
{
    int nNewRows = 0;
    if (bPolling)
    {
        // New rows are highlighted only if the list already had a newest id: with newest 500 and a
        // reply of 503 down to 501, 3 rows are highlighted and newest becomes 503, while the first
        // page after a reset highlights none. A load of older rows moves only the oldest id.
        nNewRows = nNewestId != 0 ? nCount : 0;
        nNewestId = nFirstId;
        if (nOldestId == 0)
            nOldestId = nLastId;
    }
    else
        nOldestId = nLastId;
    return nNewRows;
}

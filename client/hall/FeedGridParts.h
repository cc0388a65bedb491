// Pieces the order grids share: the order feed (CGridDataDlg), the
// special-offer feed (CGridDataSpecialOfferDlg) and the subscription pop-up
// set up, lay out, fill and page their virtual grids the same way, and their
// feed workers report a batch the same way.
#pragma once

#include "common/AreaInfo.h"
#include "mfc/AfxWin.h"
#include "mfc/SyncObjects.h"
#include "ui/grid/KVGridCtrlEx.h"

#include <atomic>
#include <vector>

// The order grids' switches: virtual mode through the order cell, list mode
// with whole-row single selection, nothing editable, sortable or sizable,
// no selection by the fixed row or column, no focus frame; the column count
// and the grid lines as given.
void ApplyOrderGridSwitches(CKVGridCtrlEx& grid, int nColumns, int nGridLines);
// The face, height and weight of a cell a grid asks for.
void SetOrderCellFont(GridCellInfo* pInfo, const wchar_t* pszFace, int nHeight, int nWeight);
// The route and text columns' font: "微软雅黑" 31 when installed, else "宋体" 25.
void SetOrderCellLargeFont(GridCellInfo* pInfo);
// Fills the feed dialog's client area with its grid and sets the four
// column widths: 170, the rest less nFixedRest, nThird and 80.
void LayoutFeedGrid(CWnd& dlg, CKVGridCtrlEx& grid, int nFixedRest, int nThird);
// The end of a feed's fill step once the rows are set up: a poll's rows
// scroll the grid to the top, new rows are highlighted for nHighlightMs.
void ShowFeedRows(CWnd& dlg, CKVGridCtrlEx& grid, int bPolling, int nNewRows, int& nHighlightRows,
                  UINT nHighlightMs);
// The paging state of a feed grid as its page shows it: (0, 0) for an empty
// list, else scrolled past the first row and whether more rows lie below.
void GetFeedPagingState(CKVGridCtrlEx& grid, int nCount, WPARAM& wParam, LPARAM& lParam);
// Tells the page the paging state after a scroll of the grid (wParam
// scrolled past the first row, lParam the bottom reached). Only the feed on
// screen tells it: a feed on a hidden tab would set the buttons of another.
void PostPagingState(CWnd& dlg, HWND hNotifyWnd, int nCount, WPARAM wParam, LPARAM lParam);
// Tells the page the grid's paging state as it is now (after a batch).
void PostFeedPagingState(CWnd& dlg, HWND hNotifyWnd, CKVGridCtrlEx& grid, int nCount);

// The index by row of a feed's list (under its list lock).
template <class INFO> void IndexFeedRows(CList<INFO>& records, std::vector<INFO*>& rowIndex)
{
    rowIndex.clear();
    rowIndex.reserve((size_t)records.GetCount());
    for (POSITION pos = records.GetHeadPosition(); pos;)
        rowIndex.push_back(&records.GetNext(pos));
}
// A feed request's destinations: "%d" of the first code, ",%d" of each further one.
CString JoinDestinationCodes(const CList<AreaInfo>& areas);
// Under a feed's list lock: a batch joins the list, in front for a poll,
// behind for older rows; the oldest beyond nMax are dropped, and the index
// by row is built again.
template <class INFO>
void SpliceFeedBatch(CList<INFO>& records, CList<INFO>& batch, int bPolling, int nMax, std::vector<INFO*>& rowIndex)
{
    if (bPolling)
        records.SpliceHead(batch);
    else
        records.SpliceTail(batch);
    while (records.GetCount() > nMax)
        records.RemoveTail();
    IndexFeedRows(records, rowIndex);
}

// Worker side. A line of the log (nothing once the common data is gone).
void LogFeedLine(const CString& strText);
// The main window's handle, or null.
HWND FeedMainWindow();
// The seconds between two polls (the settings' interval, else 15).
int FeedRefreshSeconds();
// The user is signed in.
bool IsFeedSignedIn();
// Waits up to dwMs on a feed's wake event; false when the feed is closing.
// A wake for a filter change is used once; a closing feed keeps it set.
bool NapOnWakeEvent(HANDLE hWakeEvent, const std::atomic<int>& bClosing, DWORD dwMs);
// Held by a feed worker from its reply's text to the records in its list.
// A page of 1000 orders parses into a document tree of several MiB; the
// six feeds of the hall load their first pages together, and freed heap
// blocks stay in the working set, so one tree at a time is built and the
// next reuses its memory.
CCriticalSection& FeedParseLock();
// A worker that has done its last work keeps running for a moment (it
// leaves its locks and returns); its handle waits in a list until then, so
// the UI thread never waits on it. Closes the handles of those already ended.
void CloseEndedWorkers(std::vector<HANDLE>& handles);
// The start of a feed worker of one kind, under the feed's worker lock:
// closes ended workers' handles; starts none while bRunning is set (0);
// moves the handle of the last worker of this kind, which has marked itself
// ended and is leaving, to the ended list; runs pProc with a ThreadJobInfo
// of pOwner, nParam and nTag (1: bRunning set, hThread its handle; -1: no
// thread).
int StartFeedWorker(std::vector<HANDLE>& endedWorkers, int& bRunning, HANDLE& hThread,
                    LPTHREAD_START_ROUTINE pProc, void* pOwner, int nParam, int nTag);
// The dialog's end, under the worker lock: the ended workers' handles and
// the two workers' own, the slots emptied (joined with JoinFeedWorkers
// outside the lock).
std::vector<HANDLE> TakeFeedWorkers(std::vector<HANDLE>& endedWorkers, HANDLE& hFeedThread, HANDLE& hOlderThread);
// The dialog's end: waits up to dwMs in all for the handles given and closes
// those that ended; false when some worker did not end in time (its handle
// stays in the list).
bool JoinFeedWorkers(std::vector<HANDLE>& handles, DWORD dwMs);
// A feed dialog deleted while a worker of it is still in a request (its
// owner did not leave it the dialog): waits, without a limit, for the
// workers whose handles were kept, so that nothing they use is freed first.
void WaitForLateFeedWorkers(CCriticalSection& csWorker, std::vector<HANDLE>& endedWorkers);
// How long the end of a feed dialog waits for its workers: a request's
// time-outs are 15 s, a worker ends within one request.
DWORD FeedJoinLimitMs();
// Tests: another limit (0: the default).
void SetFeedJoinLimitForTest(DWORD dwMs);
// The end of a feed dialog its owner made with new: the window goes and the
// workers are joined (JoinWorkers, bounded). A worker still in a request when
// that wait gives up keeps the dialog, which is then not freed (the program
// is ending): the worker ends by itself, sending and posting nothing more.
template <class FEED> void DeleteFeedDialog(FEED*& pFeed)
{
    if (!pFeed)
        return;
    if (::IsWindow(pFeed->m_hWnd))
        pFeed->DestroyWindow();
    if (pFeed->JoinWorkers())
        delete pFeed;
    pFeed = nullptr;
}
// A batch of nCount records read by a feed cycle: moves the newest and
// oldest ids and returns the rows to highlight (none on a first load or for
// older rows).
int MoveFeedIds(int bPolling, int nFirstId, int nLastId, int nCount, int& nNewestId, int& nOldestId);

// CGridDataDlg: a live order feed of the information hall in a virtual-mode
// grid. Six exist: the hall's main feed and one per search tab.
//
// Threads and locks. The UI thread owns the dialog, the grid and the timers.
// A polling worker (StartFeed(1)) runs one feed cycle per refresh interval
// for the dialog's life: the state poll of the open orders, then the search
// for orders newer than the newest held (after a reset: the newest page).
// A one-shot worker (StartFeed(0)) loads the page below the oldest order
// when the user scrolls to the bottom. A worker holds m_csRequest for a
// whole cycle, so the two workers never overlap; the UI thread never takes
// it. The filter (m_nFromNo, m_toAreas) is handed over under m_csFilter, a
// lock nobody holds across a request: the UI thread changes it there (with
// the reset mark), a worker copies it there at the start of its cycle, and
// every change that drops the rows (a reset, a clearing) moves
// m_nFilterSerial, so a cycle still under way with the old filter keeps
// nothing of its reply. m_orders and the newest and oldest ids change under
// m_csList. Workers tell the UI thread by posting WM_FEED_ROWS_READY,
// WM_ORDER_STATE_CHANGED and WM_FEED_RESET_GRID (the grid's reset for a new
// filter) to this dialog and WM_SHOW_LOADING / WM_SESSION_EXPIRED to the
// main window; the UI thread sets up rows and scrolls under m_csGrid and
// tells the page the grid's paging state (WM_GRID_SCROLLED) after each
// batch and scroll, while the feed is the one shown.
// Workers sleep on m_hWakeEvent, so a filter change, a stop or the dialog's
// end cuts a sleep short; the dialog's end joins them (bounded), and no
// request is sent and nothing is posted once it has begun. A worker still in
// a request when the join gives up keeps the dialog: its owner does not free
// it (DeleteFeedDialog), and a direct delete waits for the worker. Such a
// worker touches nothing of the common data either, which the program frees
// next: what it needs of it is copied when it starts.
// A worker marks itself ended under m_csWorker as its last use of the
// dialog; StartFeed never waits for one (an ending worker's handle is kept
// for the join), and starts none while one of the same kind runs.
#pragma once

#include "common/AreaInfo.h"
#include "common/OrderInfo.h"
#include "mfc/AfxWin.h"
#include "mfc/SyncObjects.h"
#include "ui/grid/KVGridCtrlEx.h"

#include <atomic>
#include <vector>

class CGridDataDlg : public CDialog
{
    DECLARE_DYNAMIC(CGridDataDlg)

public:
    CGridDataDlg();
    ~CGridDataDlg() override;

    // 1: the polling worker (one per dialog); 0: one load of older rows.
    void StartFeed(int bPolling);
    // Clears the stop mark of an earlier ClearAndStop and starts the polling
    // worker again when it has ended (a search tab that was set again).
    void ResumeFeed();
    // nKind 1 departure, 2 destinations, 3 both (empty list: ClearAndStop);
    // 1 when something changed or the kind is not 1 to 3. Never waits for
    // a request: the worker takes the new filter at its next cycle.
    int SetFilter(int nCode, int bMarkReset, int nKind, const CList<AreaInfo>& toAreas);
    void ClearAndStop();
    // A copy of the filter that never waits for a request.
    void GetFilter(int& nFromNo, CList<AreaInfo>& toAreas);
    // The paging state the page shows for this feed now (UI thread).
    void GetPagingState(WPARAM& wParam, LPARAM& lParam);
    // Cuts the workers' sleep short.
    void WakeFeed();
    // Tells the workers the dialog is ending (they send nothing more), without
    // waiting; an owner of several feeds asks them all before it joins any.
    void RequestStop();
    // The dialog's end: asks the workers to stop and joins them (bounded);
    // false when one is still running (its handle is kept).
    bool JoinWorkers();

    // Whether the polling worker is running (tests).
    bool IsPolling();
    // Copies of the list (tests, screenshots).
    int GetOrderCount();
    bool GetOrderAt(int nIndex, OrderInfo& order);

    int m_bInitialized;
    CCriticalSection m_csRequest;
    CCriticalSection m_csGrid;
    CCriticalSection m_csList;
    CCriticalSection m_csFilter; // m_nFromNo, m_toAreas, the reset mark's handing over
    CKVGridCtrlEx m_grid;
    CList<OrderInfo> m_orders; // under m_csList
    int m_nNewestOrderId;      // under m_csList
    int m_nOldestOrderId;
    int m_nFromNo;             // under m_csFilter
    CList<AreaInfo> m_toAreas; // under m_csFilter
    std::atomic<int> m_bResetPending;
    HANDLE m_hFeedThread; // the polling worker
    std::atomic<int> m_bLoadingOlder;
    HWND m_hNotifyWnd;
    int m_bSearchTab;
    int m_nMaxOrders;
    int m_nHighlightRows;
    std::atomic<int> m_bStopFeed;
    // Tests: an event the polling worker sets when it finds m_csRequest taken
    // and waits for it (set before the worker starts).
    HANDLE m_hRequestLockWait;

    static const int GRID_COLUMNS = 4;
    static const int MIN_ROWS = 30;
    static const int ROW_HEIGHT = 35;
    static const UINT HIGHLIGHT_MS = 7000;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg LRESULT OnFeedRowsReady(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOrderStateChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridScrolled(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResetGridPosted(WPARAM wParam, LPARAM lParam);
    afx_msg void OnGridClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGridDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void FillGrid(int bPolling, int nNewRows);
    void ResetGrid(int bFull);
    void LayoutGrid();
    void OnGetCellInfo(GridCellInfo* pInfo);
    void OpenOrderCard(int nRow, bool bClick);
    // Runs the order card for a copy of the order; the card tells this
    // dialog about a changed state.
    virtual void RunOrderCard(const OrderInfo& order);
    void FillSampleOrders();

    // ---- worker thread ----
    static DWORD WINAPI FeedThreadProc(LPVOID pParam);
    void RunFeed(int bPolling);
    // One cycle under m_csRequest; false when a worker for older rows finds a
    // reset pending (it ends without work).
    bool RunFeedCycle(int bPolling, HWND hFeed, HWND hMain, int& bQuiet);
    // Reads a reply; a batch read under the filter of nSerial, still the
    // current one, is spliced into the list and moves the ids. nNewRows: the
    // rows to highlight. False when nothing was taken.
    bool ParseFeedReply(const CString& strReply, int bPolling, int nSerial, int& nNewRows);
    void PollOrderStates(HWND hFeed);
    // Waits up to dwMs for the wake event; false when the dialog is ending.
    bool Nap(DWORD dwMs);
    // Under m_csWorker: the worker of this kind has ended (for older rows,
    // also the loading mark).
    void MarkWorkerEnded(int bPolling);
    // Index of the list by row, rebuilt under m_csList after a change of shape.
    void RebuildRowIndex();

    std::vector<OrderInfo*> m_rowIndex; // under m_csList
    HANDLE m_hOlderThread;
    HANDLE m_hWakeEvent;
    std::atomic<int> m_bClosing;
    // m_bPollingRunning with m_bStopFeed, m_bOlderRunning with m_bLoadingOlder,
    // the thread handles. Never held while waiting on a worker: a worker takes
    // it as it ends.
    CCriticalSection m_csWorker;
    int m_bPollingRunning;
    int m_bOlderRunning;
    std::vector<HANDLE> m_endedWorkers; // ending workers, joined by JoinWorkers
    // Moves (under m_csFilter) with every change of the filter that drops the rows.
    std::atomic<int> m_nFilterSerial;
};

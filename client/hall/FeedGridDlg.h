// CFeedGridDlg: what the information hall's two live feeds share, the order
// feed (CGridDataDlg) and the special-offer feed (CGridDataSpecialOfferDlg).
// A child dialog with one virtual-mode grid of records, newest first, kept
// current by a polling worker; a one-shot worker loads the page below the
// oldest record when the user scrolls to the bottom of a full grid. Each feed
// keeps its own records, their ids, its requests and its cells, and answers
// the hooks below; the rules of the cycle are written here once.
//
// Threads and locks. The UI thread owns the dialog, the grid and the timers.
// A polling worker (StartFeed(1)) runs one feed cycle per refresh interval
// for the dialog's life: the feed's own polls, then the request for records
// newer than the newest held (after a reset: the newest page). A one-shot
// worker (StartFeed(0)) asks for the page below the oldest record. A worker
// holds m_csRequest for a whole cycle, so the two workers never overlap; the
// UI thread never takes it. The filter (m_nFromNo, m_toAreas) is handed over
// under m_csFilter, a lock nobody holds across a request: the UI thread
// changes it there (with the reset mark), a worker copies it there at the
// start of its cycle, and every change that drops the rows moves
// m_nFilterSerial, so a cycle still under way with the old filter keeps
// nothing of its reply. A reset belongs to the polling worker: a one-shot
// worker that finds one pending ends without work (rows below the oldest of
// a list about to be emptied would start the new list without its newest
// id); so does one that finds the serial moved since it was started (the
// rows it was to extend are gone: a clearing's stop mark is the polling
// worker's, which may have taken it already). The records and their ids
// change under m_csList. Workers tell the UI thread by posting
// WM_FEED_ROWS_READY and WM_FEED_RESET_GRID (the grid's reset for a new
// filter) to this dialog and WM_SHOW_LOADING / WM_SESSION_EXPIRED to the
// main window; the UI thread sets up rows and scrolls under m_csGrid (taken
// before m_csList) and tells the page the grid's paging state
// (WM_GRID_SCROLLED) after each batch and scroll, while the feed is the one
// shown.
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
//
// A derived feed's destructor calls EndWorkers() first: the workers call its
// hooks, which must not outlive it.
#pragma once

#include "common/AreaInfo.h"
#include "mfc/AfxWin.h"
#include "mfc/SyncObjects.h"
#include "ui/grid/KVGridCtrlEx.h"

#include <atomic>
#include <vector>

class CFeedGridDlg : public CDialog
{
    DECLARE_DYNAMIC(CFeedGridDlg)

public:
    ~CFeedGridDlg() override;

    // 1: the polling worker (one per dialog); 0: one load of older rows.
    void StartFeed(int bPolling);
    // nKind 1 departure, 2 destinations, 3 both, any other no data but a
    // change; 1 when something changed. A change with bMarkReset asks the
    // polling worker to start over. Never waits for a request: the worker
    // takes the new filter at its next cycle.
    int SetFilter(int nCode, int bMarkReset, int nKind, const CList<AreaInfo>& toAreas);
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

    int m_bInitialized;
    CCriticalSection m_csRequest;
    CCriticalSection m_csGrid;
    CCriticalSection m_csList;
    CCriticalSection m_csFilter; // m_nFromNo, m_toAreas, the reset mark's handing over
    CKVGridCtrlEx m_grid;
    int m_nFromNo;             // under m_csFilter
    CList<AreaInfo> m_toAreas; // under m_csFilter
    std::atomic<int> m_bResetPending;
    HANDLE m_hFeedThread; // the polling worker
    std::atomic<int> m_bLoadingOlder;
    HWND m_hNotifyWnd; // the page: receives WM_GRID_SCROLLED
    int m_nHighlightRows;
    std::atomic<int> m_bStopFeed;
    // Tests: an event a worker sets when it finds m_csRequest taken and waits
    // for it (set before the worker starts).
    HANDLE m_hRequestLockWait;

    static const int DEFAULT_FROM_NO = 120000; // the departure of a new or cleared feed
    static const int GRID_COLUMNS = 4;
    static const int MIN_ROWS = 30;
    static const int ROW_HEIGHT = 35;
    static const UINT HIGHLIGHT_MS = 7000;

protected:
    // ppszHeaders: the GRID_COLUMNS header texts; nTextRest and nThirdWidth:
    // the second column gets the width less nTextRest, the third nThirdWidth;
    // bNeedsDeparture: departure 0 sends nothing; pszJoinLate: the log line
    // when the end gives up waiting for a worker.
    CFeedGridDlg(const wchar_t* const* ppszHeaders, int nTextRest, int nThirdWidth, bool bNeedsDeparture,
                 const wchar_t* pszJoinLate);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg LRESULT OnFeedRowsReady(WPARAM wParam, LPARAM lParam);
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
    // The header row's cell; false for a data row.
    bool GetHeaderCellInfo(GridCellInfo* pInfo);
    // The derived destructor's first step: the workers are joined, or waited
    // for when the bounded join gave up.
    void EndWorkers();
    // Under m_csList: a reply read under the filter of nSerial may still join the list.
    bool IsCurrentFilter(int nSerial) const { return m_nFilterSerial == nSerial; }
    static void LogParseFailed();

    // ---- what each feed answers ----
    // The number of records held (takes m_csList) and their cap.
    virtual int CountRecords() = 0;
    virtual int MaxRecords() const = 0;
    // Under m_csList: the list emptied and the ids 0 (a reset).
    virtual void DropRecords() = 0;
    // Under m_csList: the ids of the newest and the oldest record held.
    virtual void GetRecordIds(int& nNewestId, int& nOldestId) = 0;
    // Worker, in a polling cycle without reset, before the feed request.
    virtual void PollBeforeFeed(HWND hFeed) = 0;
    // Worker: the feed request for the page below nBefore (0: the newest
    // page), or, bNewer, for the records newer than nBefore; its result code.
    virtual int SendFeedRequest(int nBefore, bool bNewer, int nFromNo, const CList<AreaInfo>& toAreas,
                                CString& strReply) = 0;
    // Worker: reads a reply; a batch read under the filter of nSerial, still
    // the current one, joins the list and moves the ids. nNewRows: the rows
    // to highlight. False when nothing was taken.
    virtual bool ParseFeedReply(const CString& strReply, int bPolling, int nSerial, int& nNewRows) = 0;
    // Under m_csList, before the rows are shown (UI thread).
    virtual void PrepareRows() {}
    // The developer's local test mode: the sample list.
    virtual void FillSampleRecords() = 0;
    // A data cell (UI thread).
    virtual void OnGetCellInfo(GridCellInfo* pInfo) = 0;
    // The record whose id is nKey: a click opens only an open one.
    virtual void OpenOrderCard(int nKey, bool bClick) = 0;

    HANDLE m_hOlderThread;
    HANDLE m_hWakeEvent;
    std::atomic<int> m_bClosing;
    // m_bPollingRunning with m_bStopFeed, m_bOlderRunning with m_bLoadingOlder,
    // the thread handles, the setting of m_bClosing. Never held while waiting
    // on a worker: a worker takes it as it ends.
    CCriticalSection m_csWorker;
    int m_bPollingRunning;
    int m_bOlderRunning;
    std::vector<HANDLE> m_endedWorkers; // ending workers, joined by JoinWorkers
    // Moves (under m_csFilter) with every change of the filter that drops the rows.
    std::atomic<int> m_nFilterSerial;

private:
    static DWORD WINAPI FeedThreadProc(LPVOID pParam);
    // nStartSerial: for older rows, the filter serial of the rows they extend.
    void RunFeed(int bPolling, int nStartSerial);
    // One cycle under m_csRequest; false when a worker for older rows finds a
    // reset pending or the rows it was started for dropped (it ends without
    // work). bShowLoading: the cycle showed the loading pop-up, hidden once
    // the lock is left.
    bool RunFeedCycle(int bPolling, int nStartSerial, HWND hFeed, HWND hMain, int& bQuiet, bool& bShowLoading);
    // Waits up to dwMs for the wake event; false when the dialog is ending.
    bool Nap(DWORD dwMs);
    // Under m_csWorker: the worker of this kind has ended (for older rows,
    // also the loading mark).
    void MarkWorkerEnded(int bPolling);

    const wchar_t* const* m_ppszHeaders;
    const int m_nTextRest;
    const int m_nThirdWidth;
    const bool m_bNeedsDeparture;
    const wchar_t* const m_pszJoinLate;
};

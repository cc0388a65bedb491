// CGridDataSpecialOfferDlg: the special-offer tab of the information hall. A
// virtual-mode grid of the platform's special offers, newest first, kept
// current by a polling worker; each cycle also fetches the orders other users
// placed on the user's own offers (shown as notices, accept or reject) and
// the notices about the user's offers (a message box). A click on an open
// offer opens the order card in its special-offer mode.
//
// Threads and locks. The UI thread owns the dialog, the grid, the timers and
// every message box. The polling worker (StartFeed(TRUE), once, after login)
// runs one cycle per refresh interval for the dialog's life; a one-shot
// worker (StartFeed(FALSE)) loads the page below the oldest offer when the
// user scrolls to the bottom. Each holds m_csRequest for a whole cycle, so
// the two never overlap (the UI thread never takes it). m_offers, m_nFromNo
// and m_toAreas are read and changed under m_csList (a worker copies the
// filter); the grid's rows are set up under m_csGrid, taken before m_csList.
// Workers report by posting: WM_FEED_ROWS_READY, WM_SPECIAL_OFFER_PUSH (a heap OrderDetailInfo the dialog frees),
// WM_OFFER_NOTICE (a heap CString the dialog frees), WM_OFFER_RESET_GRID
// (the grid's reset for a new filter, done here) to this dialog, and
// WM_SHOW_LOADING / WM_SESSION_EXPIRED to the main window. They sleep on a
// wake event, so a filter change or the dialog's end cuts a sleep short. Once
// the dialog ends they send and post nothing more (heap results are posted
// under m_csWorker, and those still queued go with the window); the end
// joins them (bounded). A worker still in a request when the join gives up
// keeps the dialog: its owner does not free it (DeleteFeedDialog), and a
// direct delete waits for the worker; it touches nothing of the common data
// either, which the program frees next (what it needs of it is copied when
// it starts). The UI thread tells the page the grid's paging state
// (WM_GRID_SCROLLED) after each batch and scroll, while the tab is shown.
#pragma once

#include "client/offers/OrderDetailInfo.h"
#include "client/publish/SpecialOfferInfo.h"
#include "common/AreaInfo.h"
#include "mfc/AfxWin.h"
#include "mfc/SyncObjects.h"
#include "ui/grid/KVGridCtrlEx.h"

#include <atomic>
#include <deque>
#include <set>
#include <vector>

class CGridDataSpecialOfferDlg : public CDialog
{
    DECLARE_DYNAMIC(CGridDataSpecialOfferDlg)

public:
    CGridDataSpecialOfferDlg();
    ~CGridDataSpecialOfferDlg() override;

    // TRUE: the polling worker (started once); FALSE: one load of older offers.
    void StartFeed(BOOL bPolling);
    // Tells the workers the dialog is ending (they send nothing more), without
    // waiting.
    void RequestStop();
    // The dialog's end: asks the workers to stop and joins them (bounded);
    // false when one is still running (its handle is kept).
    bool JoinWorkers();
    // nKind 1 departure only, 2 destinations only, 3 both, anything else no
    // data but counts as changed; TRUE when something changed.
    BOOL SetFilter(int nFromCode, BOOL bRequestReset, int nKind, const CList<AreaInfo>& toAreas);
    // The paging state the page shows for this grid now (UI thread).
    void GetPagingState(WPARAM& wParam, LPARAM& lParam);

    // Column 1 of an offer: its wanted goods and price, then the bracketed
    // time left ("[%H:%M:%S]" or "[已过期]").
    static CString BuildOfferText(const SpecialOfferInfo& offer);

    // Copies of the list (tests, screenshots).
    int GetOfferCount();
    bool GetOfferAt(int nIndex, SpecialOfferInfo& offer);
    bool IsPolling();

    BOOL m_bInitialized;
    CCriticalSection m_csRequest;
    CCriticalSection m_csGrid;
    CCriticalSection m_csList;
    CKVGridCtrlEx m_grid;
    CList<SpecialOfferInfo> m_offers; // under m_csList
    int m_nNewestOfferId;             // written by the workers under m_csRequest
    int m_nOldestOfferId;
    int m_nFromNo;                    // under m_csList
    CList<AreaInfo> m_toAreas;        // under m_csList
    std::atomic<int> m_bResetPending;
    HANDLE m_hFeedThread;
    std::atomic<int> m_bStopFeed;
    std::atomic<int> m_bLoadingOlder;
    HWND m_hNotifyWnd; // the page: receives WM_GRID_SCROLLED
    int m_nMaxOffers;
    int m_nHighlightRows;

    static const int GRID_COLUMNS = 4;
    static const int MIN_ROWS = 30;
    static const int ROW_HEIGHT = 35;
    static const UINT HIGHLIGHT_MS = 7000;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg LRESULT OnFeedRowsReady(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridScrolled(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResetGridPosted(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSpecialOfferPush(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOfferNotice(WPARAM wParam, LPARAM lParam);
    afx_msg void OnGridClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGridDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void FillGrid(BOOL bPolling, int nNewRows);
    void ResetGrid(BOOL bFull);
    void LayoutGrid();
    void OnGetCellInfo(GridCellInfo* pInfo);
    void OpenOrderCard(int nKey, BOOL bOpenOnly);
    void FillSampleOffers();
    // The order card of an offer, run modally (a seam for tests).
    virtual void RunOrderCard(const SpecialOfferInfo& offer);
    // The notice of a pushed order, run modally: IDOK accepts (a seam for tests).
    virtual int RunOrderNotice(const OrderDetailInfo& order);
    // Sends the answer to a pushed order and shows its result.
    void AnswerPushedOrder(int nOrderId, bool bAccept);

    // ---- worker threads ----
    static DWORD WINAPI FeedThreadProc(LPVOID pParam);
    void RunFeed(BOOL bPolling);
    BOOL ParseFeedReply(const CString& strReply, int& nFirstId, int& nLastId, int& nCount, BOOL bPolling);
    void PollPushMessage(HWND hFeed);
    void PollOfferNotice(HWND hFeed);
    // Posts a heap result to the dialog unless it is ending; false: not
    // posted (the caller frees it).
    bool PostResult(HWND hFeed, UINT nMsg, WPARAM wParam);
    // Waits up to dwMs for the wake event; false when the dialog is ending.
    bool Nap(DWORD dwMs);
    // Index of the list by row, rebuilt under m_csList after a change of shape.
    void RebuildRowIndex();

    std::vector<SpecialOfferInfo*> m_rowIndex; // under m_csList
    HANDLE m_hOlderThread;
    HANDLE m_hWakeEvent;
    std::atomic<int> m_bClosing;
    // m_bPollingRunning, m_bOlderRunning with m_bLoadingOlder, the thread
    // handles, the setting of m_bClosing. Never held while waiting on a
    // worker: a worker takes it as it ends.
    CCriticalSection m_csWorker;
    int m_bPollingRunning;
    int m_bOlderRunning;
    std::vector<HANDLE> m_endedWorkers; // ending workers, joined by JoinWorkers

    // UI thread: the pushed orders whose notice is open; the notices waiting
    // for the one shown to be closed.
    std::set<int> m_openNotices;
    std::deque<CString> m_pendingNotices;
    int m_bShowingNotice;
};

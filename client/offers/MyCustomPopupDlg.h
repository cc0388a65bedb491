// CMyCustomPopupDlg, the subscription pop-up: while the main window is
// minimised or hidden it shows the new orders between the user's
// subscription cities in a small always-on-top window at the bottom right of
// the screen. A click on an order's grab cell, or a double click on its row,
// hands the order to the main window (WM_GRAB_ORDER). It hides itself and
// forgets its orders after 10 seconds without user activity, when closed,
// and as soon as the main window is shown again.
//
// The main window creates it once (template 129), drives it through
// m_bPopupEnabled and ClearOrders, and changes an order's state under
// m_csList. Everything here runs on the UI thread except the poller:
//
//   PollCustomOrders (worker, started in OnInitDialog, ended by StopWorker)
//     every m_nRefreshInterval seconds, while the flag is 1 and there are
//     cities (a copy of CCommonData's list), posts "order/mycustom"; a
//     batch of new orders is parsed on the worker into a list of its own and
//     left in the shared state's hand-over list, then WM_CUSTOM_ORDERS_RESULT
//     (0) is posted; any other outcome posts its code and hands nothing over.
//   OnCustomOrdersResult (UI thread) moves the handed-over batch in front of
//     m_orderList under m_csList, computes the display texts, sets the grid
//     up and shows the window when the flag is still 1.
//
// The worker shares only a reference-counted CustomPollState with the
// dialog: the enabled flag, the stop event, the newest order id and the
// hand-over list. A pop-up destroyed while a request runs lets the worker
// finish it; the worker then posts nothing and ends.
#pragma once

#include "common/AreaInfo.h"
#include "common/OrderInfo.h"
#include "ui/BaseDialog.h"
#include "ui/grid/KVGridCtrlEx.h"

#include <atomic>
#include <memory>

// Shared by the pop-up and its worker (see above).
struct CustomPollState
{
    CustomPollState();
    ~CustomPollState();
    CustomPollState(const CustomPollState&) = delete;
    CustomPollState& operator=(const CustomPollState&) = delete;

    std::atomic<int> bEnabled{0};
    std::atomic<int> nBeforeOrderId{0}; // written by the worker only
    HANDLE hStop;                       // manual-reset; set when the pop-up goes
    CCriticalSection cs;                // guards hWnd and arrived
    HWND hWnd = nullptr;                // the pop-up; null once it is destroyed
    CList<OrderInfo> arrived;           // batches not yet taken by the pop-up, newest first
};

class CMyCustomPopupDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CMyCustomPopupDlg)

public:
    // The template the main window creates the pop-up on.
    static const UINT IDD = 129;

    CMyCustomPopupDlg();
    ~CMyCustomPopupDlg() override;

    // Empties the order list (and what the worker has handed over but the
    // pop-up not yet taken), then resets the grid to 15 empty rows.
    void ClearOrders();

    // The window's place for a taskbar at rcTaskbar (empty: none found) on a
    // cx x cy screen: always 400 px wide, beside the taskbar's edge.
    static CRect ChoosePopupRect(const CRect& rcTaskbar, int cx, int cy);
    // The request data: before_order_id and the cities joined "%d,%d...".
    static CString JoinCityCodes(const CList<AreaInfo>& cities);
    // The display texts of a pop-up row, computed into the order.
    static CString FormatInfoText(const OrderInfo& order);
    static CString FormatTimeText(const CString& strOrderTime);

    static const int MIN_ROWS = 15;
    static const int ROW_HEIGHT = 44;
    static const int IDLE_LIMIT_SECONDS = 10;

    std::shared_ptr<CustomPollState> m_pPoll; // before m_bPopupEnabled, which refers into it
    CKVGridCtrlEx m_grid;
    int m_bGridReady = 0;
    CCriticalSection m_csList; // guards m_orderList
    CCriticalSection m_csGrid; // guards the grid's row set-up
    CList<OrderInfo> m_orderList;
    // 1 while the main window is minimised or hidden; written by the main
    // window on the UI thread, read by the worker.
    std::atomic<int>& m_bPopupEnabled;
    OrderInfo m_currentOrder;  // the order last handed to the main window
    int m_nBeforeOrderId = 0;  // the newest order id received, as last taken from the worker
    int m_nIdleSeconds = 0;

    // The worker's procedure; its argument is a new std::shared_ptr<CustomPollState>.
    static UINT __cdecl PollCustomOrders(LPVOID pParam);
    // Tells the worker to end: it starts no further request and posts nothing
    // (one under way ends unanswered). The main window calls it as the
    // program quits, before it hides itself (which enables the pop-up);
    // OnDestroy calls it too.
    void StopWorker();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override {}
    void OnCancel() override;

    afx_msg LRESULT OnCustomOrdersResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    DECLARE_MESSAGE_MAP()

    void PlaceWindow();
    void SetupGrid();
    void ApplyColumnWidths();
    void ResetGridRows(int nRows);
    void TakeArrivedOrders();
    void OnGetCellInfo(GridCellInfo* pInfo);
    void GrabOrder(int nRow, int nCol, bool bDoubleClick);
};

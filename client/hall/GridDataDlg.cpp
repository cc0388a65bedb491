#include "client/hall/GridDataDlg.h"

#include "client/hall/FeedGridParts.h"
#include "client/hall/KVGridCellEx.h"
#include "client/hall/OrderBidsDlg.h"
#include "client/hall/OrderText.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/ServiceRequest.h"
#include "common/TextConvert.h"
#include "common/ThreadJobInfo.h"
#include "resources/OrdersRes.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>

namespace
{
const wchar_t g_strLogFeedFailed[] = L"信息大厅获取数据失败 错误码%d";
const wchar_t g_strLogParseFailed[] = L"更新数据解析失败";
const wchar_t* const g_strHeaders[CGridDataDlg::GRID_COLUMNS] = {L"路线", L"信息", L"物流园", L"抢单"};
const int DEFAULT_DEPARTURE = 120000;
} // namespace

IMPLEMENT_DYNAMIC(CGridDataDlg, CDialog)

BEGIN_MESSAGE_MAP(CGridDataDlg, CDialog)
ON_MESSAGE(WM_FEED_ROWS_READY, OnFeedRowsReady)
ON_MESSAGE(WM_ORDER_STATE_CHANGED, OnOrderStateChanged)
ON_MESSAGE(WM_GRID_SCROLLED, OnGridScrolled)
ON_MESSAGE(WM_FEED_RESET_GRID, OnResetGridPosted)
ON_NOTIFY(NM_CLICK, IDC_FEED_GRID, OnGridClick)
ON_NOTIFY(NM_DBLCLK, IDC_FEED_GRID, OnGridDblClick)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CGridDataDlg::CGridDataDlg()
    : CDialog(IDD_GRID_DATA, nullptr), m_bInitialized(0), m_nNewestOrderId(0), m_nOldestOrderId(0),
      m_nFromNo(DEFAULT_DEPARTURE), m_bResetPending(0), m_hFeedThread(nullptr), m_bLoadingOlder(0),
      m_hNotifyWnd(nullptr), m_bSearchTab(0), m_nMaxOrders(1000), m_nHighlightRows(0), m_bStopFeed(0),
      m_hRequestLockWait(nullptr), m_hOlderThread(nullptr),
      m_hWakeEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_bClosing(0), m_bPollingRunning(0),
      m_bOlderRunning(0), m_nFilterSerial(0)
{
}

CGridDataDlg::~CGridDataDlg()
{
    if (!JoinWorkers())
        WaitForLateFeedWorkers(m_csWorker, m_endedWorkers);
    {
        CSingleLock lock(&m_csList);
        m_rowIndex.clear();
        m_orders.RemoveAll();
    }
    {
        CSingleLock lock(&m_csFilter);
        m_toAreas.RemoveAll();
    }
    if (m_hWakeEvent)
        ::CloseHandle(m_hWakeEvent);
}

bool CGridDataDlg::JoinWorkers()
{
    m_bClosing = 1;
    std::vector<HANDLE> handles;
    {
        CSingleLock lock(&m_csWorker);
        m_bStopFeed = 1;
        handles = TakeFeedWorkers(m_endedWorkers, m_hFeedThread, m_hOlderThread);
    }
    if (m_hWakeEvent)
        ::SetEvent(m_hWakeEvent);
    // Outside the lock: a worker takes it on its way out.
    if (JoinFeedWorkers(handles, FeedJoinLimitMs()))
        return true;
    LogFeedLine(L"信息大厅数据线程未能按时结束");
    CSingleLock lock(&m_csWorker);
    m_endedWorkers.insert(m_endedWorkers.end(), handles.begin(), handles.end());
    return false;
}

void CGridDataDlg::OnDestroy()
{
    // Nothing is sent any more once the window goes; the workers are joined
    // by the destructor.
    RequestStop();
    KillTimer(IDT_ROW_HIGHLIGHT);
    Default();
}

void CGridDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FEED_GRID, m_grid);
}

BOOL CGridDataDlg::OnInitDialog()
{
    m_grid.m_bHideFixedRows = m_bSearchTab ? TRUE : FALSE;
    CDialog::OnInitDialog();
    m_bInitialized = 1;
    ResetGrid(1);
    CCommonData* pData = GetCommonData();
    if (pData && pData->m_bLocalMode)
    {
        FillSampleOrders();
        FillGrid(1, 0);
    }
    LayoutGrid();
    return TRUE;
}

// The developer's local test mode: one sample order many times over.
void CGridDataDlg::FillSampleOrders()
{
    OrderInfo sample = MakeSampleOrder();
    CSingleLock lock(&m_csList);
    m_orders.RemoveAll();
    for (int i = 1; i <= 529; ++i)
    {
        sample.order_id = i;
        sample.order_status = std::rand() % 7 - 2;
        sample.route_text.Format(L"%d北京-北京", i);
        sample.cargo_text = FormatCargoText(sample);
        m_orders.AddTail(sample);
    }
    RebuildRowIndex();
}

void CGridDataDlg::RebuildRowIndex()
{
    m_rowIndex.clear();
    m_rowIndex.reserve((size_t)m_orders.GetCount());
    for (POSITION pos = m_orders.GetHeadPosition(); pos;)
        m_rowIndex.push_back(&m_orders.GetNext(pos));
}

// ---- operations ---------------------------------------------------------

void CGridDataDlg::StartFeed(int bPolling)
{
    if (m_bClosing)
        return;
    {
        CSingleLock lock(&m_csList);
        if (m_orders.GetCount() >= m_nMaxOrders)
        {
            m_bLoadingOlder = 0;
            return;
        }
    }
    CSingleLock lock(&m_csWorker);
    if (m_bClosing)
        return;
    // A load of older rows under way clears m_bLoadingOlder as it ends; the
    // dialog's end joins an ending worker.
    int& bRunning = bPolling ? m_bPollingRunning : m_bOlderRunning;
    HANDLE& hThread = bPolling ? m_hFeedThread : m_hOlderThread;
    if (StartFeedWorker(m_endedWorkers, bRunning, hThread, FeedThreadProc, this, bPolling ? 1 : 0) < 0 && !bPolling)
        m_bLoadingOlder = 0;
}

void CGridDataDlg::ResumeFeed()
{
    {
        CSingleLock lock(&m_csWorker);
        m_bStopFeed = 0;
        if (m_bPollingRunning)
            return;
    }
    StartFeed(1);
}

bool CGridDataDlg::IsPolling()
{
    CSingleLock lock(&m_csWorker);
    return m_bPollingRunning != 0;
}

int CGridDataDlg::GetOrderCount()
{
    CSingleLock lock(&m_csList);
    return m_orders.GetCount();
}

bool CGridDataDlg::GetOrderAt(int nIndex, OrderInfo& order)
{
    CSingleLock lock(&m_csList);
    if (nIndex < 0 || nIndex >= (int)m_rowIndex.size())
        return false;
    order = *m_rowIndex[(size_t)nIndex];
    return true;
}

void CGridDataDlg::GetFilter(int& nFromNo, CList<AreaInfo>& toAreas)
{
    CSingleLock lock(&m_csFilter);
    nFromNo = m_nFromNo;
    toAreas = m_toAreas;
}

int CGridDataDlg::SetFilter(int nCode, int bMarkReset, int nKind, const CList<AreaInfo>& toAreas)
{
    if (nKind == 3 && toAreas.IsEmpty())
    {
        ClearAndStop();
        return 1;
    }
    {
        CSingleLock lock(&m_csFilter);
        bool bSameFirst = !m_toAreas.IsEmpty() && !toAreas.IsEmpty() && m_toAreas.GetHead().code == toAreas.GetHead().code;
        switch (nKind)
        {
        case 1:
            if (nCode == m_nFromNo)
                return 0;
            m_nFromNo = nCode;
            break;
        case 2:
            if (bSameFirst)
                return 0;
            m_toAreas = toAreas;
            break;
        case 3:
            if (bSameFirst && nCode == m_nFromNo)
                return 0;
            m_nFromNo = nCode;
            m_toAreas = toAreas;
            break;
        default:
            break;
        }
        if (bMarkReset)
        {
            m_bResetPending = 1;
            ++m_nFilterSerial;
        }
    }
    if (bMarkReset)
        WakeFeed();
    return 1;
}

void CGridDataDlg::RequestStop()
{
    m_bClosing = 1;
    WakeFeed();
}

void CGridDataDlg::WakeFeed()
{
    if (m_hWakeEvent)
        ::SetEvent(m_hWakeEvent);
}

void CGridDataDlg::ClearAndStop()
{
    {
        // First: a worker that takes the filter below sees the stop with it.
        CSingleLock workerLock(&m_csWorker);
        m_bStopFeed = 1;
    }
    {
        CSingleLock filterLock(&m_csFilter);
        m_nFromNo = DEFAULT_DEPARTURE;
        m_toAreas.RemoveAll();
        ++m_nFilterSerial; // a cycle under way keeps nothing of its reply
    }
    {
        CSingleLock listLock(&m_csList);
        m_orders.RemoveAll();
        RebuildRowIndex();
        m_nNewestOrderId = 0;
        m_nOldestOrderId = 0;
    }
    if (::IsWindow(m_hWnd))
        KillTimer(IDT_ROW_HIGHLIGHT);
    m_nHighlightRows = 0;
    ResetGrid(0);
    WakeFeed();
}

// ---- the grid (UI thread) -------------------------------------------------

void CGridDataDlg::ResetGrid(int bFull)
{
    if (!::IsWindow(m_grid.m_hWnd))
        return;
    CSingleLock lock(&m_csGrid);
    if (bFull)
    {
        ApplyOrderGridSwitches(m_grid, GRID_COLUMNS, GRIDLINES_BOTH);
        m_grid.m_bHideFixedRows = m_bSearchTab ? TRUE : FALSE;
    }
    m_grid.SetupRows(MIN_ROWS, 1, ROW_HEIGHT);
    LayoutGrid();
    if (::IsWindow(m_hWnd))
        KillTimer(IDT_ROW_HIGHLIGHT);
    m_nHighlightRows = 0;
    m_grid.Invalidate(FALSE);
}

void CGridDataDlg::LayoutGrid()
{
    if (!m_bInitialized || !::IsWindow(m_grid.m_hWnd))
        return;
    LayoutFeedGrid(*this, m_grid, 500, 250);
}

void CGridDataDlg::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    Default();
    if (m_bInitialized)
        LayoutGrid();
}

void CGridDataDlg::FillGrid(int bPolling, int nNewRows)
{
    if (m_bResetPending)
        return;
    CSingleLock gridLock(&m_csGrid);
    {
        CSingleLock listLock(&m_csList);
        int nRows = std::max(m_orders.GetCount() + 1, MIN_ROWS);
        m_grid.SetupRows(nRows, 1, ROW_HEIGHT);
    }
    ShowFeedRows(*this, m_grid, bPolling, nNewRows, m_nHighlightRows, HIGHLIGHT_MS);
    PostFeedPagingState(*this, m_hNotifyWnd, m_grid, GetOrderCount());
}

void CGridDataDlg::GetPagingState(WPARAM& wParam, LPARAM& lParam)
{
    GetFeedPagingState(m_grid, GetOrderCount(), wParam, lParam);
}

LRESULT CGridDataDlg::OnFeedRowsReady(WPARAM wParam, LPARAM lParam)
{
    FillGrid((int)wParam, (int)lParam);
    return 0;
}

LRESULT CGridDataDlg::OnResetGridPosted(WPARAM, LPARAM)
{
    ResetGrid(0);
    return 0;
}

LRESULT CGridDataDlg::OnOrderStateChanged(WPARAM wParam, LPARAM lParam)
{
    if (m_bResetPending)
        return 0;
    CSingleLock listLock(&m_csList);
    CSingleLock gridLock(&m_csGrid);
    for (OrderInfo* pOrder : m_rowIndex)
    {
        if (pOrder->order_id == (int)wParam)
        {
            pOrder->order_status = (int)lParam;
            break;
        }
    }
    m_grid.Invalidate(FALSE);
    return 0;
}

void CGridDataDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_ROW_HIGHLIGHT)
    {
        KillTimer(IDT_ROW_HIGHLIGHT);
        m_nHighlightRows = 0;
        m_grid.Invalidate(FALSE);
    }
    Default();
}

BOOL CGridDataDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = (NMHDR*)lParam;
    if (!pHdr || pHdr->idFrom != (UINT_PTR)IDC_FEED_GRID)
        return CDialog::OnNotify(wParam, lParam, pResult);
    *pResult = 1;
    if ((int)pHdr->code == GRIDN_GETCELLINFO)
    {
        OnGetCellInfo((GridCellInfo*)lParam);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CGridDataDlg::OnGetCellInfo(GridCellInfo* pInfo)
{
    if (pInfo->row == 0)
    {
        if (pInfo->col >= 0 && pInfo->col < GRID_COLUMNS)
            pInfo->strText = g_strHeaders[pInfo->col];
        SetOrderCellFont(pInfo, L"黑体", 15, FW_NORMAL);
        return;
    }
    CSingleLock lock(&m_csList);
    size_t nIndex = (size_t)(pInfo->row - 1);
    if (pInfo->row < 1 || nIndex >= m_rowIndex.size())
    {
        pInfo->lParam = 0;
        return;
    }
    const OrderInfo& order = *m_rowIndex[nIndex];
    pInfo->crBackColor = pInfo->row <= m_nHighlightRows ? RGB(244, 255, 207) : RGB(255, 255, 255);
    int nKind = ORDER_CELL_NONE;
    switch (pInfo->col)
    {
    case 0:
        pInfo->strText = order.route_text;
        SetOrderCellLargeFont(pInfo);
        pInfo->crTextColor = RGB(0, 102, 204);
        nKind = ORDER_CELL_ROUTE;
        break;
    case 1:
        pInfo->strText = order.cargo_text;
        SetOrderCellLargeFont(pInfo);
        nKind = ORDER_CELL_INFO;
        break;
    case 2:
        pInfo->strText = order.org_address;
        SetOrderCellFont(pInfo, L"宋体", 14, FW_NORMAL);
        pInfo->crTextColor = RGB(0, 153, 102);
        nKind = ORDER_CELL_TEXT;
        break;
    case 3:
        if (order.order_status == -1)
        {
            pInfo->strText = L"已抢过";
            nKind = ORDER_CELL_GRABBED;
        }
        else if (order.order_status == 1)
        {
            pInfo->strText = L" 抢单";
            nKind = ORDER_CELL_GRAB;
        }
        else
        {
            pInfo->strText = L"已成交";
            nKind = ORDER_CELL_CLOSED;
        }
        break;
    default:
        pInfo->strText.Empty();
        break;
    }
    pInfo->lParam = nKind == ORDER_CELL_NONE ? 0 : MakeOrderCellData(order.order_id, nKind);
}

LRESULT CGridDataDlg::OnGridScrolled(WPARAM wParam, LPARAM lParam)
{
    int nCount = GetOrderCount();
    if (lParam && !m_bLoadingOlder && nCount >= m_grid.GetRowCount() - 1)
    {
        m_bLoadingOlder = 1;
        StartFeed(0);
    }
    PostPagingState(*this, m_hNotifyWnd, nCount, wParam, lParam);
    return 0;
}

void CGridDataDlg::OnGridClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    GridNotifyInfo* pInfo = (GridNotifyInfo*)pNMHDR;
    if (pInfo->col == 3 && pInfo->row >= 1)
        OpenOrderCard(pInfo->row, true);
    *pResult = 0;
}

void CGridDataDlg::OnGridDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    GridNotifyInfo* pInfo = (GridNotifyInfo*)pNMHDR;
    if (pInfo->row >= 1)
        OpenOrderCard(pInfo->row, false);
    *pResult = 0;
}

void CGridDataDlg::OpenOrderCard(int nRow, bool bClick)
{
    CKVGridCellBase* pCell = m_grid.GetCell(nRow, 0);
    if (!pCell)
        return;
    int nId = (int)(pCell->GetData() / 10);
    if (nId == 0)
        return;
    OrderInfo order;
    bool bFound = false;
    {
        CSingleLock lock(&m_csList);
        for (OrderInfo* pOrder : m_rowIndex)
        {
            if (pOrder->order_id == nId)
            {
                order = *pOrder;
                bFound = true;
                break;
            }
        }
    }
    if (!bFound || (bClick && order.order_status != 1))
        return;
    RunOrderCard(order);
}

void CGridDataDlg::RunOrderCard(const OrderInfo& order)
{
    COrderBidsDlg card(this);
    card.m_order = order;
    card.m_bOrderGiven = 1;
    card.m_hNotifyWnd = m_hWnd;
    card.DoModal();
}

// ---- worker thread --------------------------------------------------------

DWORD WINAPI CGridDataDlg::FeedThreadProc(LPVOID pParam)
{
    ThreadJobInfo* pJob = (ThreadJobInfo*)pParam;
    CGridDataDlg* pThis = (CGridDataDlg*)pJob->pOwner;
    int bPolling = pJob->nParam;
    pJob->Delete();
    try
    {
        if (pThis)
            pThis->RunFeed(bPolling);
    }
    catch (...)
    {
        KvReportException(L"CGridDataDlg::FeedThreadProc", "unknown");
        // RunFeed marks the worker ended as its last step; it did not get there.
        if (pThis)
            pThis->MarkWorkerEnded(bPolling);
    }
    return 0;
}

void CGridDataDlg::MarkWorkerEnded(int bPolling)
{
    CSingleLock lock(&m_csWorker);
    if (bPolling)
        m_bPollingRunning = 0;
    else
    {
        m_bOlderRunning = 0;
        m_bLoadingOlder = 0;
    }
}

bool CGridDataDlg::Nap(DWORD dwMs)
{
    return NapOnWakeEvent(m_hWakeEvent, m_bClosing, dwMs);
}

void CGridDataDlg::RunFeed(int bPolling)
{
    // The window as it was when the worker started: once it is destroyed a
    // late post fails instead of reaching the thread's own queue.
    const HWND hFeed = m_hWnd;
    // Taken now, while the common data surely exists: a worker that is still
    // in a request when the dialog's end gives up waiting for it must not
    // read it after the program has freed it.
    const HWND hMain = FeedMainWindow();
    const int nSeconds = FeedRefreshSeconds();
    int bQuiet = 0;
    for (;;)
    {
        if (m_bClosing)
            break;
        if (bPolling)
        {
            CSingleLock lock(&m_csWorker);
            if (m_bStopFeed)
            {
                m_bStopFeed = 0;
                m_bPollingRunning = 0;
                return;
            }
        }
        else if (m_bStopFeed)
            break;
        if (!IsFeedSignedIn())
        {
            if (!bPolling)
                break;
            if (!Nap(1000))
                break;
            continue;
        }
        int nFromNo;
        {
            CSingleLock filterLock(&m_csFilter);
            nFromNo = m_nFromNo;
        }
        if (nFromNo != 0)
        {
            // Tests: a sign that the worker finds the lock taken and waits for it.
            if (bPolling && m_hRequestLockWait)
            {
                if (::TryEnterCriticalSection(m_csRequest))
                    m_csRequest.Unlock();
                else
                    ::SetEvent(m_hRequestLockWait);
            }
            CSingleLock requestLock(&m_csRequest);
            bool bGoOn = RunFeedCycle(bPolling, hFeed, hMain, bQuiet);
            requestLock.Unlock();
            if (!bGoOn)
                break;
        }
        if (!bPolling)
            break;
        for (int i = 0; i < nSeconds && !m_bResetPending && !m_bStopFeed; ++i)
        {
            if (!Nap(1000))
                break;
        }
        bQuiet = 1;
    }
    // The worker's last use of the dialog.
    MarkWorkerEnded(bPolling);
}

bool CGridDataDlg::RunFeedCycle(int bPolling, HWND hFeed, HWND hMain, int& bQuiet)
{
    // The filter as the UI thread last handed it over.
    int nFromNo, nSerial;
    CList<AreaInfo> toAreas;
    bool bReset;
    {
        CSingleLock filterLock(&m_csFilter);
        // A search cleared (ClearAndStop, which marks the stop before it
        // leaves the default filter behind) since the worker's pass began,
        // while it waited for the request lock: no cycle with that filter;
        // the stop is taken at the top.
        if (m_bStopFeed)
            return true;
        // A reset asked for meanwhile belongs to the polling worker.
        if (!bPolling && m_bResetPending)
            return false;
        nFromNo = m_nFromNo;
        toAreas = m_toAreas;
        nSerial = m_nFilterSerial;
        bReset = m_bResetPending != 0;
    }
    if (nFromNo == 0)
        return true;
    int nBefore, nAfter;
    {
        CSingleLock listLock(&m_csList);
        if (bReset)
        {
            // The grid's part of the reset is done on the UI thread.
            ::PostMessageW(hFeed, WM_FEED_RESET_GRID, 0, 0);
            m_orders.RemoveAll();
            RebuildRowIndex();
            m_nNewestOrderId = 0;
            m_nOldestOrderId = 0;
        }
        if (bPolling && m_nNewestOrderId != 0)
        {
            nBefore = m_nNewestOrderId;
            nAfter = 1;
            bQuiet = 1;
        }
        else
        {
            nBefore = m_nOldestOrderId;
            nAfter = 0;
        }
    }
    if (bReset)
    {
        bQuiet = 0;
        CSingleLock filterLock(&m_csFilter);
        // A reset asked for since the filter was taken stays for the next cycle.
        if (m_nFilterSerial == nSerial)
            m_bResetPending = 0;
    }
    else if (bPolling)
        PollOrderStates(hFeed);

    bool bShowLoading = !bQuiet && hMain && ::IsWindowVisible(hFeed);
    if (bShowLoading)
        ::PostMessageW(hMain, WM_SHOW_LOADING, 1, 0);

    Json::Value request(Json::objectValue);
    request["before_order_id"] = nBefore;
    request["need_after"] = nAfter;
    request["from_no"] = nFromNo;
    if (toAreas.IsEmpty())
        request["to_no"] = 0;
    else
    {
        CString strTo;
        for (POSITION pos = toAreas.GetHeadPosition(); pos;)
        {
            const AreaInfo& area = toAreas.GetNext(pos);
            strTo.AppendFormat(strTo.IsEmpty() ? L"%d" : L",%d", area.code);
        }
        request["to_no"] = ToUtf8String(strTo);
    }
    if (!m_bClosing)
    {
        CString strReply;
        int nResult = PostServiceRequest(g_strUrlOrderSearch, request, strReply);
        if (m_bClosing)
            ; // the dialog has ended meanwhile: nothing more is read or posted
        else if (nResult == 0 && !IsNullReply(strReply))
        {
            int nNewRows = 0;
            if (ParseFeedReply(strReply, bPolling, nSerial, nNewRows))
                ::PostMessageW(hFeed, WM_FEED_ROWS_READY, (WPARAM)bPolling, (LPARAM)nNewRows);
        }
        else if (nResult != 401)
        {
            CString strLog;
            strLog.Format(g_strLogFeedFailed, nResult);
            LogFeedLine(strLog);
        }
    }
    if (bShowLoading && !m_bClosing)
        ::PostMessageW(hMain, WM_SHOW_LOADING, 0, 0);
    return true;
}

bool CGridDataDlg::ParseFeedReply(const CString& strReply, int bPolling, int nSerial, int& nNewRows)
{
    nNewRows = 0;
    CSingleLock parseLock(&FeedParseLock());
    CList<OrderInfo> batch;
    int nReplyCount = 0;
    bool bRead;
    {
        // The tree goes before the records are spliced in.
        Json::Value root;
        bRead = ParseJsonReply(strReply, root) && ReadOrderList(root, batch, &nReplyCount);
    }
    if (!bRead)
    {
        LogFeedLine(g_strLogParseFailed);
        return false;
    }
    int nCount = batch.GetCount();
    if (nCount < 1)
        return false;
    int nNewest = batch.GetHead().order_id;
    int nOldest = batch.GetTail().order_id;
    for (POSITION pos = batch.GetHeadPosition(); pos;)
    {
        OrderInfo& order = batch.GetNext(pos);
        order.route_text = FormatRouteText(order);
        order.cargo_text = FormatCargoText(order);
    }
    CSingleLock lock(&m_csList);
    // A reset or a clearing since the request was built: its rows are not
    // this filter's.
    if (m_nFilterSerial != nSerial)
        return false;
    if (bPolling)
        m_orders.SpliceHead(batch);
    else
        m_orders.SpliceTail(batch);
    while (m_orders.GetCount() > m_nMaxOrders)
        m_orders.RemoveTail();
    RebuildRowIndex();
    nNewRows = MoveFeedIds(bPolling, nNewest, nOldest, nCount, m_nNewestOrderId, m_nOldestOrderId);
    return true;
}

void CGridDataDlg::PollOrderStates(HWND hFeed)
{
    std::vector<std::pair<int, int>> states;
    CString strIds;
    {
        CSingleLock lock(&m_csList);
        for (const OrderInfo* pOrder : m_rowIndex)
        {
            states.emplace_back(pOrder->order_id, pOrder->order_status);
            if (pOrder->order_status == 1 || pOrder->order_status == 2)
                strIds.AppendFormat(L"%d,", pOrder->order_id);
        }
    }
    if (strIds.IsEmpty() || m_bClosing)
        return;
    Json::Value request(Json::objectValue);
    request["order_ids"] = ToUtf8String(strIds);
    CString strReply;
    if (PostServiceRequest(g_strUrlOrderTruckOrdersStatus, request, strReply) != 0 || m_bClosing)
        return;
    Json::Value root;
    if (!ParseJsonReply(strReply, root) || !root.isObject())
        return;
    // Only ids the reply names are applied; one value that cannot be read
    // makes the whole reply unreadable, and nothing of it is applied.
    std::vector<std::pair<int, int>> changes;
    for (const auto& state : states)
    {
        char szKey[16];
        snprintf(szKey, sizeof(szKey), "%d", state.first);
        if (!root.isMember(szKey))
            continue;
        int nState = 0;
        if (!JsonGetInt(root, szKey, nState))
            return;
        if (nState != state.second)
            changes.emplace_back(state.first, nState);
    }
    for (const auto& change : changes)
        ::PostMessageW(hFeed, WM_ORDER_STATE_CHANGED, (WPARAM)change.first, (LPARAM)change.second);
}

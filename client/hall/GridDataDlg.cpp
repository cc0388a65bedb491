/*
 * Supplies the order-specific parts of a CFeedGridDlg. The worker thread sends the order search,
 * parses each reply into a batch that is spliced into m_orders under m_csList, and polls the
 * states of open orders, posting any changes to the window. The UI thread reads the same list
 * through m_rowIndex to paint cells and open the order card. m_rowIndex holds pointers into
 * m_orders, so every change to the list's shape rebuilds it under the same lock, and readers take
 * m_csList before touching either.
 */
#include "client/hall/GridDataDlg.h"

#include "client/hall/FeedGridParts.h"
#include "client/hall/KVGridCellEx.h"
#include "client/hall/OrderBidsDlg.h"
#include "client/hall/OrderText.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/ServiceRequest.h"
#include "common/TextConvert.h"

#include <json/json.h>

#include <cstdlib>

namespace
{
const wchar_t* const g_strHeaders[CGridDataDlg::GRID_COLUMNS] = {L"路线", L"信息", L"物流园", L"抢单"};
const wchar_t g_strLogJoinLate[] = L"信息大厅数据线程未能按时结束";
} // namespace

IMPLEMENT_DYNAMIC(CGridDataDlg, CFeedGridDlg)

BEGIN_MESSAGE_MAP(CGridDataDlg, CFeedGridDlg)
ON_MESSAGE(WM_ORDER_STATE_CHANGED, OnOrderStateChanged)
END_MESSAGE_MAP()

CGridDataDlg::CGridDataDlg()
    : CFeedGridDlg(g_strHeaders, 500, 250, true, g_strLogJoinLate), m_nNewestOrderId(0), m_nOldestOrderId(0),
      m_bSearchTab(0), m_nMaxOrders(1000)
{
}

CGridDataDlg::~CGridDataDlg()
{
    // Workers are ended first so that none splices into the list while it is emptied; the index
    // goes with the list so no pointer into freed nodes remains.
    EndWorkers();
    CSingleLock lock(&m_csList);
    m_rowIndex.clear();
    m_orders.RemoveAll();
}

BOOL CGridDataDlg::OnInitDialog()
{
    // The owner sets m_bSearchTab before Create (as InfoHallSearchDlg does), so it is already
    // known when this runs.
    m_grid.m_bHideFixedRows = m_bSearchTab ? TRUE : FALSE;
    return CFeedGridDlg::OnInitDialog();
}

// The developer's local test mode: one sample order many times over.
void CGridDataDlg::FillSampleRecords()
{
    OrderInfo sample = MakeSampleOrder();
    CSingleLock lock(&m_csList);
    m_orders.RemoveAll();
    // Builds 529 rows with ids 1..529; order_status is rand()%7-2, so it ranges over -2..4, which
    // covers the grabbed (-1), open (1) and closed cells.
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
    IndexFeedRows(m_orders, m_rowIndex);
}

// ---- operations ---------------------------------------------------------

void CGridDataDlg::ResumeFeed()
{
    {
        CSingleLock lock(&m_csWorker);
        // The stop mark is cleared under the worker lock first; a polling worker that is still
        // running simply continues, and only when none runs is a new one started.
        m_bStopFeed = 0;
        if (m_bPollingRunning)
            return;
    }
    StartFeed(1);
}

int CGridDataDlg::GetOrderCount()
{
    CSingleLock lock(&m_csList);
    return m_orders.GetCount();
}

bool CGridDataDlg::GetOrderAt(int nIndex, OrderInfo& order)
{
    CSingleLock lock(&m_csList);
    // The bounds come from m_rowIndex, which has the same count as m_orders once RebuildRowIndex
    // has run.
    if (nIndex < 0 || nIndex >= (int)m_rowIndex.size())
        return false;
    order = *m_rowIndex[(size_t)nIndex];
    return true;
}

void CGridDataDlg::DropRecords()
{
    // Called with m_csList already held (ClearAndStop takes it); the ids restart at 0 along with
    // the empty list.
    m_orders.RemoveAll();
    RebuildRowIndex();
    m_nNewestOrderId = 0;
    m_nOldestOrderId = 0;
}

void CGridDataDlg::GetRecordIds(int& nNewestId, int& nOldestId)
{
    nNewestId = m_nNewestOrderId;
    nOldestId = m_nOldestOrderId;
}

int CGridDataDlg::SetFilter(int nCode, int bMarkReset, int nKind, const CList<AreaInfo>& toAreas)
{
    // Kind 3 with no destinations is a cleared search tab: instead of searching with to_no 0, the
    // grid is emptied and stopped, and 1 is returned without calling the base.
    if (nKind == 3 && toAreas.IsEmpty())
    {
        ClearAndStop();
        return 1;
    }
    return CFeedGridDlg::SetFilter(nCode, bMarkReset, nKind, toAreas);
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
        m_nFromNo = DEFAULT_FROM_NO;
        m_toAreas.RemoveAll();
        ++m_nFilterSerial; // a cycle under way keeps nothing of its reply
    }
    {
        // The list is emptied under its own lock after the filter lock has been released, so this
        // method never holds the two together.
        CSingleLock listLock(&m_csList);
        DropRecords();
    }
    // Only a live window has a timer to kill; the highlight count is reset either way so no row
    // keeps the highlight colour.
    if (::IsWindow(m_hWnd))
        KillTimer(IDT_ROW_HIGHLIGHT);
    m_nHighlightRows = 0;
    ResetGrid(0);
    // Wakes the worker so it sees the stop mark and the new serial without sitting out its nap.
    WakeFeed();
}

// ---- the grid (UI thread) -------------------------------------------------

LRESULT CGridDataDlg::OnOrderStateChanged(WPARAM wParam, LPARAM lParam)
{
    // A state change that arrives while m_bResetPending is set is dropped, not applied later.
    if (m_bResetPending)
        return 0;
    // The list lock is taken before the grid lock; the id is matched by a linear scan, and only
    // the first match changes.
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

void CGridDataDlg::OnGetCellInfo(GridCellInfo* pInfo)
{
    CSingleLock lock(&m_csList);
    // Row 0 is the fixed row, and row-1 would wrap to a huge size_t for it, but the row<1 test
    // catches that case; rows past the list get lParam 0.
    size_t nIndex = (size_t)(pInfo->row - 1);
    if (pInfo->row < 1 || nIndex >= m_rowIndex.size())
    {
        pInfo->lParam = 0;
        return;
    }
    const OrderInfo& order = *m_rowIndex[nIndex];
    // Rows 1..m_nHighlightRows hold the newest polled orders, since a poll's batch is spliced in
    // front; for example, 3 new orders tint rows 1 to 3.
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
        // -1 shows as grabbed and 1 as open for grabbing; every other state, 0 and 2 included,
        // shows as closed.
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
    // The cell data packs the order id with the cell kind; a cell with no kind carries 0.
    pInfo->lParam = nKind == ORDER_CELL_NONE ? 0 : MakeOrderCellData(order.order_id, nKind);
}

void CGridDataDlg::OpenOrderCard(int nId, bool bClick)
{
    if (nId == 0)
        return; // a blank row
    // The order is copied out under the lock so the modal card runs without holding m_csList while
    // a worker may splice or drop rows.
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
    // A click opens the card only for an open order (state 1); a call that is not a click opens it
    // for any order that is found.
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

int CGridDataDlg::SendFeedRequest(int nBefore, bool bNewer, int nFromNo, const CList<AreaInfo>& toAreas,
                                  CString& strReply)
{
    Json::Value request(Json::objectValue);
    // before_order_id together with need_after selects newer or older rows; with no destinations,
    // to_no goes as the number 0, otherwise as a UTF-8 string of codes such as "12,34".
    request["before_order_id"] = nBefore;
    request["need_after"] = bNewer ? 1 : 0;
    request["from_no"] = nFromNo;
    if (toAreas.IsEmpty())
        request["to_no"] = 0;
    else
        request["to_no"] = ToUtf8String(JoinDestinationCodes(toAreas));
    return PostServiceRequest(g_strUrlOrderSearch, request, strReply);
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
        LogParseFailed();
        return false;
    }
    int nCount = batch.GetCount();
    // An empty batch returns false with nNewRows 0, and the ids stay as they were.
    if (nCount < 1)
        return false;
    // The head is taken as the newest id and the tail as the oldest, so the reply's list is read
    // as newest first.
    int nNewest = batch.GetHead().order_id;
    int nOldest = batch.GetTail().order_id;
    for (POSITION pos = batch.GetHeadPosition(); pos;)
    {
        OrderInfo& order = batch.GetNext(pos);
        // The texts are formatted before m_csList is taken, so the UI thread does not wait on the
        // formatting.
        order.route_text = FormatRouteText(order);
        order.cargo_text = FormatCargoText(order);
    }
    CSingleLock lock(&m_csList);
    // A reset or a clearing since the request was built: its rows are not
    // this filter's.
    if (!IsCurrentFilter(nSerial))
        return false;
    SpliceFeedBatch(m_orders, batch, bPolling, m_nMaxOrders, m_rowIndex);
    // MoveFeedIds gives the number of rows to highlight; true is returned only when rows were
    // spliced in.
    nNewRows = MoveFeedIds(bPolling, nNewest, nOldest, nCount, m_nNewestOrderId, m_nOldestOrderId);
    return true;
}

void CGridDataDlg::PollBeforeFeed(HWND hFeed)
{
    // Ids and states are copied under m_csList so that the network request runs without the lock.
    std::vector<std::pair<int, int>> states;
    CString strIds;
    {
        CSingleLock lock(&m_csList);
        for (const OrderInfo* pOrder : m_rowIndex)
        {
            states.emplace_back(pOrder->order_id, pOrder->order_status);
            // Only states 1 and 2 are asked about; the ids go as, for example, "5,9," with a
            // trailing comma.
            if (pOrder->order_status == 1 || pOrder->order_status == 2)
                strIds.AppendFormat(L"%d,", pOrder->order_id);
        }
    }
    // When there are no open orders, or the dialog is closing, no request is sent.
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
        // The reply's keys are decimal order ids, for example "1042".
        snprintf(szKey, sizeof(szKey), "%d", state.first);
        if (!root.isMember(szKey))
            continue;
        int nState = 0;
        if (!JsonGetInt(root, szKey, nState))
            return;
        // Changes are found against the copy taken before the request, not against the list as it
        // stands now.
        if (nState != state.second)
            changes.emplace_back(state.first, nState);
    }
    for (const auto& change : changes)
        ::PostMessageW(hFeed, WM_ORDER_STATE_CHANGED, (WPARAM)change.first, (LPARAM)change.second);
}

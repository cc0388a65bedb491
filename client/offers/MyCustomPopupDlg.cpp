/*
 * Shows a small, always-on-top pop-up near the taskbar that lists new orders for the user's chosen
 * cities, fed by a polling worker thread. The dialog and the worker share a CustomPollState
 * through a shared_ptr. Each cycle the worker sends a request and parses the reply into a batch.
 * It puts the batch in front of the state's arrived list under its lock and posts
 * WM_CUSTOM_ORDERS_RESULT to the window handle kept there. On a zero code the UI thread moves the
 * arrived orders into its own list, formats their texts, resizes and repaints the grid and shows
 * the pop-up. The pop-up hides and empties itself after an idle spell, on close, or when an order
 * is grabbed. StopWorker clears the handle and sets the stop event, so the worker posts nothing
 * once the window is gone.
 */
#include "client/offers/MyCustomPopupDlg.h"

#include "client/base/ShellWorkers.h"
#include "client/hall/FeedGridParts.h"
#include "client/hall/KVGridCellEx.h"
#include "client/hall/OrderText.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/ServiceRequest.h"
#include "common/TextConvert.h"
#include "OrdersRes.h"

#include <json/json.h>

#include <memory>

namespace
{
const wchar_t g_strTitle[] = L"物流Vantrel";
const wchar_t g_strGrabText[] = L" 抢单";
const wchar_t g_strLogUnreadable[] = L"更新数据解析失败";
const KVARGB g_clrPopupTitleBar = 0xff4fafec;
const int g_nPopupWidth = 400;
const int g_nTitleHeight = 30;
// Column 0 is a 5-pixel spacer whose cell data still carries the order id, which GrabOrder reads
// back; column 4 holds the grab text.
const int g_nColumns = 5;
const int g_nGrabColumn = 4;
// Seconds between polls, used when the shared refresh interval is zero or negative.
const int g_nDefaultInterval = 15;

// The fixed reply of the developer local mode: one made-up order.
const char g_szLocalSample[] =
    "{\"count\":1,\"items\":[{\"order_id\":\"900001\",\"from_name\":\"北京\",\"to_name\":\"广东广州\","
    "\"from_no\":120000,\"to_no\":270100,\"from_lon\":116.4053,\"from_lat\":39.905,\"to_lon\":113.2806,"
    "\"to_lat\":23.1252,\"order_type\":2,\"truck_type\":\"高栏\",\"truck_length\":\"9.6米\",\"cargo_type\":1,"
    "\"cargo_amount\":12.5,\"create_time\":\"2016-03-01 09:00:00\",\"order_time\":\"2016-03-01 10:00:00\","
    "\"vcoin_count\":0,\"km\":2120,\"order_status\":1,\"user_id\":20001,\"user_name\":\"测试数据\","
    "\"org_name\":\"测试数据\",\"org_address\":\"测试数据\",\"praise_count\":0,\"phone\":\"13800000000\","
    "\"tag\":\"\",\"broadcast_type\":0,\"msg\":\"测试数据\",\"voice_name\":\"\",\"voice_duration\":0}]}";

// Posts the poll's outcome to the pop-up when it still exists.
void PostPollResult(CustomPollState& state, int nCode)
{
    // The check is made under the same lock that StopWorker takes to clear hWnd, so once
    // StopWorker has run, no result is posted to the window.
    CSingleLock lock(&state.cs);
    if (state.hWnd)
        ::PostMessageW(state.hWnd, WM_CUSTOM_ORDERS_RESULT, (WPARAM)(INT_PTR)nCode, 0);
}

// A reply of status 0 or 400 into a batch; false when it adds nothing.
bool ParseCustomOrders(int nResult, const CString& strReply, CList<OrderInfo>& batch)
{
    if (nResult == 400)
        return false;
    Json::Value root;
    if (!ParseJsonReply(strReply, root) || !ReadOrderList(root, batch))
    {
        // A batch that was only partly read is dropped, so a reply's orders are taken whole or not
        // at all.
        batch.RemoveAll();
        GetCommonData()->WriteLog(g_strLogUnreadable);
        return false;
    }
    return !batch.IsEmpty();
}

// One request cycle of the worker (lock-free: the batch is its own until handed over).
void RunCustomPoll(CustomPollState& state, const CList<AreaInfo>& cities)
{
    CCommonData* pData = GetCommonData();
    Json::Value request(Json::objectValue);
    // Asks for orders after the newest one already fetched; each accepted batch moves this id to
    // the batch's first order.
    request["before_order_id"] = state.nBeforeOrderId.load();
    request["citys"] = ToUtf8String(CMyCustomPopupDlg::JoinCityCodes(cities));
    CString strReply;
    int nResult = PostServiceRequest(g_strUrlOrderMyCustom, request, strReply); // 401 tells the main window
    // In local mode the real reply is replaced by the one-order sample and treated as a success.
    if (pData->m_bLocalMode)
    {
        strReply = FromUtf8String(g_szLocalSample);
        nResult = 0;
    }
    // An empty reply is reported as -99 before the status code is looked at.
    if (IsNullReply(strReply))
    {
        PostPollResult(state, -99);
        return;
    }
    if (nResult == 401)
        return;
    if (nResult != 0 && nResult != 400)
    {
        PostPollResult(state, nResult);
        return;
    }
    CList<OrderInfo> batch;
    if (!ParseCustomOrders(nResult, strReply, batch))
    {
        PostPollResult(state, -1);
        return;
    }
    // The next request starts after this batch's first order. The batch goes in front of anything
    // the UI thread has not taken yet, so the newest orders lead.
    state.nBeforeOrderId = batch.GetHead().order_id;
    {
        CSingleLock lock(&state.cs);
        state.arrived.AddHead(batch);
    }
    PostPollResult(state, 0);
}
} // namespace

// Manual-reset and unsignalled at first: once set, every later wait in the worker returns at once.
CustomPollState::CustomPollState() : hStop(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

CustomPollState::~CustomPollState()
{
    if (hStop)
        ::CloseHandle(hStop);
}

IMPLEMENT_DYNAMIC(CMyCustomPopupDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CMyCustomPopupDlg, CBaseDialog)
ON_MESSAGE(WM_CUSTOM_ORDERS_RESULT, OnCustomOrdersResult)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_SETFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

CMyCustomPopupDlg::CMyCustomPopupDlg()
    : CBaseDialog(IDD_MYCUSTOM_POPUP, nullptr), m_pPoll(std::make_shared<CustomPollState>()),
      m_bPopupEnabled(m_pPoll->bEnabled)
{
    m_bNoMinimize = 1;
    m_clrTitleBar = g_clrPopupTitleBar;
}

CMyCustomPopupDlg::~CMyCustomPopupDlg()
{
    StopWorker();
}

void CMyCustomPopupDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CUSTOM_POPUP_GRID, m_grid);
}

// ---- placing and the grid ----------------------------------------------------------------

CRect CMyCustomPopupDlg::ChoosePopupRect(const CRect& rcTaskbar, int cx, int cy)
{
    const int L = rcTaskbar.left, T = rcTaskbar.top, R = rcTaskbar.right, B = rcTaskbar.bottom;
    // An empty rectangle, as when no taskbar window is found, skips straight to the default
    // bottom-right corner.
    if (!rcTaskbar.IsRectEmpty())
    {
        // For example, with a left taskbar (0,0,60,1080) on a 1920x1080 screen, the pop-up is
        // (1520,795,1920,1080), 285 pixels tall.
        if (L <= 0 && T <= 0 && B >= cy)
            return CRect(cx - g_nPopupWidth, cy - 285, cx, cy); // taskbar on the left
        if (R >= cx && T <= 0 && B >= cy)
        {
            // For example, with a taskbar at (1860,0,1920,1080): x = 1860-1920+1920-406 = 1454,
            // giving (1454,820,1854,1080).
            const int x = L - R + cx - (g_nPopupWidth + 6); // 6 px left of the taskbar on the right
            return CRect(x, cy - 260, x + g_nPopupWidth, cy);
        }
        if (L <= 0 && T > 0 && R >= cx && B >= cy)
        {
            // For example, with a taskbar at (0,1040,1920,1080): nBottom = 1040-1080+1080-6 =
            // 1034, giving (1520,774,1920,1034).
            const int nBottom = T - B + cy - 6; // 6 px above the taskbar at the bottom
            return CRect(cx - g_nPopupWidth, nBottom - 260, cx, nBottom);
        }
    }
    return CRect(cx - g_nPopupWidth, cy - 260, cx, cy); // taskbar at the top, or none
}

void CMyCustomPopupDlg::PlaceWindow()
{
    CRect rcTaskbar(0, 0, 0, 0);
    if (HWND hTaskbar = ::FindWindowW(L"Shell_TrayWnd", nullptr))
        ::GetWindowRect(hTaskbar, &rcTaskbar);
    const CRect rc =
        ChoosePopupRect(rcTaskbar, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), FALSE);
}

void CMyCustomPopupDlg::ApplyColumnWidths()
{
    if (!m_bGridReady)
        return;
    CRect rc;
    m_grid.GetClientRect(&rc);
    // For example, a client width of 400 gives an inner width of 395, a route column of 98 and an
    // info column of 395-98-135 = 162. With 5, 45 and 90 the widths add up to 400, since 135 is
    // the last two columns together. A negative width is not applied.
    const int nInner = rc.Width() - 5;
    const int nRoute = nInner * 25 / 100;
    const int nInfo = nInner - nRoute - 135;
    m_grid.SetColumnWidth(0, 5);
    if (nRoute >= 0)
        m_grid.SetColumnWidth(1, nRoute);
    if (nInfo >= 0)
        m_grid.SetColumnWidth(2, nInfo);
    m_grid.SetColumnWidth(3, 45);
    m_grid.SetColumnWidth(4, 90);
    m_grid.UpdateScrollBars();
}

void CMyCustomPopupDlg::ResetGridRows(int nRows)
{
    m_grid.SetupRows(nRows, 0, ROW_HEIGHT);
}

void CMyCustomPopupDlg::SetupGrid()
{
    ApplyOrderGridSwitches(m_grid, g_nColumns, GRIDLINES_NONE); // no lines, unlike the feeds
    ResetGridRows(MIN_ROWS);
    CRect rc;
    GetClientRect(&rc);
    // The grid fills the client area below the 30-pixel title strip.
    m_grid.MoveWindow(0, g_nTitleHeight, rc.Width(), rc.Height() - g_nTitleHeight, FALSE);
    // Set before ApplyColumnWidths, which does nothing until this flag is on.
    m_bGridReady = 1;
    ApplyColumnWidths();
}

BOOL CMyCustomPopupDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    SetTitleText(g_strTitle);
    const CString strDir = GetExeDir();
    SetCloseButtonImages(strDir + L"image\\exit_nor_popum.png", strDir + L"image\\exit_foc_popum.png");
    PlaceWindow();
    LayoutTitleButtons();
    SetupGrid();
    {
        // The handle is stored before the worker starts, so the worker's first result can already
        // be posted.
        CSingleLock lock(&m_pPoll->cs);
        m_pPoll->hWnd = m_hWnd;
    }
    // The worker gets its own heap-held copy of the shared_ptr, which keeps the state alive after
    // the dialog is gone until the thread ends. If the thread cannot start, the copy is freed
    // here.
    std::shared_ptr<CustomPollState>* pJob = new std::shared_ptr<CustomPollState>(m_pPoll);
    if (!CShellWorkers::Start(PollCustomOrders, pJob))
        delete pJob;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

// ---- the worker ---------------------------------------------------------------------------

CString CMyCustomPopupDlg::JoinCityCodes(const CList<AreaInfo>& cities)
{
    CString strCodes;
    for (POSITION pos = cities.GetHeadPosition(); pos;)
    {
        CString strCode;
        // Codes are separated by commas: cities 120000 and 270100 give "120000,270100", and no
        // cities give an empty string.
        strCode.Format(strCodes.IsEmpty() ? L"%d" : L",%d", cities.GetNext(pos).code);
        strCodes += strCode;
    }
    return strCodes;
}

UINT CMyCustomPopupDlg::PollCustomOrders(LPVOID pParam)
{
    std::unique_ptr<std::shared_ptr<CustomPollState>> pJob((std::shared_ptr<CustomPollState>*)pParam);
    CustomPollState& state = **pJob;
    CCommonData* pData = GetCommonData();
    if (!pData)
        return 0;
    // The interval is read once, when the thread starts.
    int nInterval = pData->m_nRefreshInterval;
    if (nInterval <= 0)
        nInterval = g_nDefaultInterval;
    for (;;)
    {
        // Waits one interval; a signalled stop event, or a failed wait, ends the thread.
        if (::WaitForSingleObject(state.hStop, (DWORD)nInterval * 1000) != WAIT_TIMEOUT)
            return 0;
        // While the pop-up is disabled, cycles pass without a request but the thread keeps
        // running.
        if (state.bEnabled != 1)
            continue;
        // The flag may have changed since the wait ended: a pop-up told to
        // stop meanwhile (the program quitting hides the main window, which
        // enables it) asks nothing more.
        if (::WaitForSingleObject(state.hStop, 0) != WAIT_TIMEOUT)
            return 0;
        // Without chosen cities no request is sent, except in local mode, which answers with the
        // fixed sample.
        const CList<AreaInfo> cities = pData->GetCustomCities();
        if (cities.IsEmpty() && !pData->m_bLocalMode)
            continue;
        RunCustomPoll(state, cities);
    }
}

void CMyCustomPopupDlg::StopWorker()
{
    // Called from both OnDestroy and the destructor; a second call only clears the handle and sets
    // the event again.
    if (!m_pPoll)
        return;
    {
        CSingleLock lock(&m_pPoll->cs);
        m_pPoll->hWnd = nullptr;
    }
    ::SetEvent(m_pPoll->hStop);
}

void CMyCustomPopupDlg::OnDestroy()
{
    StopWorker();
    KillTimer(IDT_POPUP_IDLE);
    CBaseDialog::OnDestroy();
}

// ---- batches ------------------------------------------------------------------------------

CString CMyCustomPopupDlg::FormatInfoText(const OrderInfo& order)
{
    CString str;
    if (order.order_type != 2)
    {
        str.Format(L"求%s %s %s", order.truck_length.GetString(), order.truck_type.GetString(),
                   order.msg.GetString());
        return str;
    }
    // Order type 2 sells goods by weight (cargo type 1) or by volume (cargo type 2); any other
    // cargo type gives an empty text. Every other order type asks for a truck.
    const CString strAmount = FormatCargoAmount(order.cargo_amount);
    if (order.cargo_type == 1)
        str.Format(L"卖重货%s吨 %s", strAmount.GetString(), order.msg.GetString());
    else if (order.cargo_type == 2)
        str.Format(L"卖泡货%s方 %s", strAmount.GetString(), order.msg.GetString());
    return str;
}

CString CMyCustomPopupDlg::FormatTimeText(const CString& strOrderTime)
{
    // a blank or colon that is missing, or the first character, gives the whole text
    if (strOrderTime.Find(L' ') <= 0 || strOrderTime.ReverseFind(L':') <= 0)
        return strOrderTime;
    return FormatShortOrderTime(strOrderTime);
}

void CMyCustomPopupDlg::TakeArrivedOrders()
{
    // The arrived orders are taken out under the shared lock and merged afterwards under m_csList,
    // so the worker never waits on the dialog's list.
    CList<OrderInfo> batch;
    {
        CSingleLock lock(&m_pPoll->cs);
        batch = m_pPoll->arrived;
        m_pPoll->arrived.RemoveAll();
    }
    // The id is copied even when nothing has arrived.
    m_nBeforeOrderId = m_pPoll->nBeforeOrderId;
    if (batch.IsEmpty())
        return;
    CSingleLock lock(&m_csList);
    m_orderList.AddHead(batch);
}

LRESULT CMyCustomPopupDlg::OnCustomOrdersResult(WPARAM wParam, LPARAM)
{
    // A failure code shows nothing and changes nothing.
    if ((int)(INT_PTR)wParam != 0)
        return 0;
    TakeArrivedOrders();
    int nOrders = 0;
    {
        CSingleLock lock(&m_csList);
        nOrders = m_orderList.GetCount();
    }
    if (nOrders == 0)
        return 0;
    {
        // Here m_csGrid is taken before m_csList.
        CSingleLock lockGrid(&m_csGrid);
        // One row more than there are orders, but never fewer than MIN_ROWS.
        ResetGridRows(nOrders + 1 > MIN_ROWS ? nOrders + 1 : MIN_ROWS);
        {
            CSingleLock lockList(&m_csList);
            for (POSITION pos = m_orderList.GetHeadPosition(); pos;)
            {
                OrderInfo& order = m_orderList.GetNext(pos);
                // The display texts are rebuilt for every order in the list, older ones included.
                order.route_text = FormatRouteText(order);
                order.cargo_text = FormatInfoText(order);
                order.time_text = FormatTimeText(order.order_time);
            }
        }
        m_grid.Invalidate();
    }
    // A pop-up disabled by a grab stays hidden; otherwise it shows, and the idle count starts
    // again from 0.
    if (m_bPopupEnabled == 1)
    {
        ShowWindow(SW_SHOWNORMAL);
        m_nIdleSeconds = 0;
        SetTimer(IDT_POPUP_IDLE, 1000, nullptr);
    }
    return 0;
}

void CMyCustomPopupDlg::ClearOrders()
{
    {
        CSingleLock lock(&m_csList);
        // Both the shown list and any batch not yet taken are emptied, so a hidden pop-up does not
        // bring old orders back.
        m_orderList.RemoveAll();
    }
    {
        CSingleLock lock(&m_pPoll->cs);
        m_pPoll->arrived.RemoveAll();
    }
    // Before SetupGrid, or after the grid window is gone, only the lists are emptied.
    if (!m_bGridReady || !::IsWindow(m_grid.m_hWnd))
        return;
    CSingleLock lock(&m_csGrid);
    ResetGridRows(MIN_ROWS);
    ApplyColumnWidths();
    m_grid.Invalidate();
}

// ---- cells and clicks ---------------------------------------------------------------------

BOOL CMyCustomPopupDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr->idFrom != IDC_CUSTOM_POPUP_GRID)
        return CBaseDialog::OnNotify(wParam, lParam, pResult);
    *pResult = 1;
    const int nCode = (int)pHdr->code;
    if (nCode == GRIDN_GETCELLINFO)
    {
        OnGetCellInfo(reinterpret_cast<GridCellInfo*>(lParam));
        return TRUE;
    }
    if (nCode == (int)NM_CLICK || nCode == (int)NM_DBLCLK)
    {
        const GridNotifyInfo* pInfo = reinterpret_cast<GridNotifyInfo*>(lParam);
        // Single and double clicks both go to GrabOrder, which decides by column and order status.
        GrabOrder(pInfo->row, pInfo->col, nCode == (int)NM_DBLCLK);
        return TRUE;
    }
    return CBaseDialog::OnNotify(wParam, lParam, pResult);
}

void CMyCustomPopupDlg::OnGetCellInfo(GridCellInfo* pInfo)
{
    CSingleLock lock(&m_csList);
    if (pInfo->row < 0 || pInfo->row >= m_orderList.GetCount())
        return;
    const OrderInfo& order = m_orderList.GetAt(m_orderList.FindIndex(pInfo->row));
    // Every cell carries the order id with no action; only an open order's grab cell is marked as
    // the pop-up's grab cell.
    pInfo->lParam = MakeOrderCellData(order.order_id, ORDER_CELL_NONE);
    switch (pInfo->col)
    {
    case 1:
        pInfo->strText = order.route_text;
        SetOrderCellFont(pInfo, L"宋体", 13, FW_BOLD);
        break;
    case 2:
        pInfo->strText = order.cargo_text;
        break;
    case 3:
        pInfo->strText = order.time_text;
        break;
    case g_nGrabColumn:
        if (order.order_status == 1)
        {
            pInfo->strText = g_strGrabText;
            pInfo->lParam = MakeOrderCellData(order.order_id, ORDER_CELL_POPUP);
        }
        break;
    default:
        break;
    }
}

void CMyCustomPopupDlg::GrabOrder(int nRow, int nCol, bool bDoubleClick)
{
    m_nIdleSeconds = 0;
    if (!bDoubleClick && nCol != g_nGrabColumn)
        return;
    // The order id is taken from column 0's cell data divided by 10 and looked up in the list; a
    // row with no matching order does nothing.
    CKVGridCellBase* pCell = m_grid.GetCell(nRow, 0);
    if (!pCell)
        return;
    const int nOrderId = (int)(pCell->GetData() / 10);
    {
        CSingleLock lock(&m_csList);
        POSITION pos = m_orderList.GetHeadPosition();
        while (pos && m_orderList.GetAt(pos).order_id != nOrderId)
            m_orderList.GetNext(pos);
        if (!pos)
            return;
        const OrderInfo& order = m_orderList.GetAt(pos);
        // A single click on the grab column needs an open order; a double click on any column
        // takes the order whatever its status.
        if (!bDoubleClick && order.order_status != 1)
            return;
        // The order is copied under the lock because ClearOrders below empties the list.
        m_currentOrder = order;
    }
    // Cleared so that later batches no longer show the pop-up.
    m_bPopupEnabled = 0;
    ShowWindow(SW_HIDE);
    KillTimer(IDT_POPUP_IDLE);
    ClearOrders();
    HWND hMainWnd = GetCommonData()->m_hMainWnd;
    if (!hMainWnd)
        return;
    // the main window owns the copy from here on
    OrderInfo* pOrder = new OrderInfo(m_currentOrder);
    // If the post fails, the copy is freed here.
    if (!::PostMessageW(hMainWnd, WM_GRAB_ORDER, (WPARAM)pOrder, 0))
        delete pOrder;
}

// ---- idle and hiding ----------------------------------------------------------------------

void CMyCustomPopupDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_POPUP_IDLE)
    {
        Default();
        return;
    }
    // One tick per second. After IDLE_LIMIT_SECONDS ticks with no focus, click or new batch, the
    // pop-up hides and empties itself.
    if (++m_nIdleSeconds < IDLE_LIMIT_SECONDS)
        return;
    KillTimer(IDT_POPUP_IDLE);
    ShowWindow(SW_HIDE);
    ClearOrders();
}

void CMyCustomPopupDlg::OnCancel()
{
    // the close button: hidden and emptied; the next batch shows it again
    KillTimer(IDT_POPUP_IDLE);
    ShowWindow(SW_HIDE);
    ClearOrders();
}

void CMyCustomPopupDlg::OnSetFocus(CWnd*)
{
    // Focus, client clicks and non-client clicks each restart the idle count.
    m_nIdleSeconds = 0;
    Default();
}

void CMyCustomPopupDlg::OnLButtonDown(UINT, CPoint)
{
    m_nIdleSeconds = 0;
    Default();
}

void CMyCustomPopupDlg::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    m_nIdleSeconds = 0;
    if (nHitTest == HTCAPTION)
        return; // the pop-up stays where it was placed
    CBaseDialog::OnNcLButtonDown(nHitTest, point);
}

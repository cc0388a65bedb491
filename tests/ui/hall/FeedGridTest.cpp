// The order feed as a user sees it: a CGridDataDlg in the host window,
// polling the test's stand-in service once a second.
#include "HallTest.h"

#include "FakePlatform.h"
#include "client/hall/FeedGridParts.h"
#include "client/hall/GridDataDlg.h"
#include "client/hall/HallLooks.h"
#include "client/hall/KVGridCellEx.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "resources/OrdersRes.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace
{
// The feed grid with its order card replaced by a record of the openings.
class CTestGrid : public CGridDataDlg
{
public:
    std::vector<int> m_opened;
    void RunOrderCard(const OrderInfo& order) override { m_opened.push_back(order.order_id); }
    void ScrolledToBottom() { SendMessage(WM_GRID_SCROLLED, 1, 1); }
    CRect CellRect(int nRow, int nCol)
    {
        CRect rc;
        m_grid.GetCellRect(nRow, nCol, &rc);
        return rc;
    }
    // The polling worker's running mark as the worker last wrote it, read
    // without the lock it is written under.
    int PollingMark() const { return *(const volatile int*)&m_bPollingRunning; }
    // A start taken up the moment the polling worker has marked itself
    // ended, under the worker lock at once (as a caller already holding it).
    void StartAsThePollingEnds()
    {
        DWORD dwStart = ::GetTickCount();
        while (PollingMark() && ::GetTickCount() - dwStart < 5000)
        {
        }
        CSingleLock lock(&m_csWorker);
        StartFeed(1);
    }
    void SetLocalState(int nRow, int nState)
    {
        CSingleLock lock(&m_csList);
        m_rowIndex[(size_t)nRow - 1]->order_status = nState;
    }
};

class FeedGridTest : public CHallTest
{
protected:
    void SetUp() override
    {
        CHallTest::SetUp();
        m_pGrid.reset(new CTestGrid);
        ASSERT_TRUE(m_pGrid->Create(IDD_GRID_DATA, CWnd::FromHandle(CHostWindow::Get())));
        m_pGrid->MoveWindow(0, 0, 1200, 760);
        m_pGrid->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_pGrid && ::IsWindow(m_pGrid->m_hWnd))
            m_pGrid->DestroyWindow();
        m_pGrid.reset();
        SetHttpTimeoutForTest(0);
        CHallTest::TearDown();
    }
    bool WaitCount(int n, DWORD dwMs = 10000)
    {
        return PumpUntil([&] { return m_pGrid->GetOrderCount() == n; }, dwMs);
    }
    int OrderIdAt(int nIndex)
    {
        OrderInfo order;
        return m_pGrid->GetOrderAt(nIndex, order) ? order.order_id : 0;
    }
    // The first load of the main feed (20 orders from Beijing).
    void FirstLoad()
    {
        m_pGrid->StartFeed(1);
        ASSERT_TRUE(WaitCount(20));
        PumpFor(100);
    }
    // Waits until the service has answered n searches since nSince.
    bool WaitSearches(int n, int nSince, DWORD dwMs = 8000)
    {
        return PollUntil([&] { return (int)RequestsTo("/order/search", nSince).size() >= n; }, dwMs);
    }
    std::unique_ptr<CTestGrid> m_pGrid;
};

Json::Value Fields(int nFrom, int nStatus = 1)
{
    Json::Value f(Json::objectValue);
    f["from_no"] = nFrom;
    f["order_status"] = nStatus;
    return f;
}

TEST_F(FeedGridTest, FirstLoadFillsTheGridThenNewOrdersArriveAtTheTopHighlighted)
{
    FirstLoad();
    std::vector<Json::Value> searches = RequestsTo("/order/search");
    ASSERT_GE(searches.size(), 1u);
    const Json::Value& first = searches[0]["data"];
    EXPECT_EQ(0, first["before_order_id"].asInt());
    EXPECT_EQ(0, first["need_after"].asInt());
    EXPECT_EQ(120000, first["from_no"].asInt());
    EXPECT_TRUE(first["to_no"].isInt() && first["to_no"].asInt() == 0);
    EXPECT_EQ(30, m_pGrid->m_grid.GetRowCount());
    EXPECT_EQ(0, m_pGrid->m_nHighlightRows);
    EXPECT_EQ(OrderIdAt(0), m_pGrid->m_nNewestOrderId);
    EXPECT_EQ(OrderIdAt(19), m_pGrid->m_nOldestOrderId);
    // Every order shown is one the service sent, in its order, from Beijing.
    for (int i = 0; i < 20; ++i)
    {
        OrderInfo order;
        ASSERT_TRUE(m_pGrid->GetOrderAt(i, order));
        EXPECT_EQ(12, order.from_no / 10000);
        EXPECT_FALSE(order.route_text.IsEmpty());
    }
    // The first load showed the loading pop-up and hid it again.
    EXPECT_EQ(1, CHostWindow::Count(WM_SHOW_LOADING, 1));
    EXPECT_EQ(1, CHostWindow::Count(WM_SHOW_LOADING, 0));

    int nNewest = m_pGrid->m_nNewestOrderId;
    int nSeq = LastRequestSeq();
    std::vector<int> ids = PlaceOrders(3, Fields(120000));
    ASSERT_TRUE(WaitCount(23));
    PumpFor(100);
    EXPECT_EQ(ids[2], OrderIdAt(0));
    EXPECT_EQ(ids[1], OrderIdAt(1));
    EXPECT_EQ(ids[0], OrderIdAt(2));
    EXPECT_EQ(3, m_pGrid->m_nHighlightRows);
    std::vector<Json::Value> polls = RequestsTo("/order/search", nSeq);
    ASSERT_GE(polls.size(), 1u);
    EXPECT_EQ(nNewest, polls[0]["data"]["before_order_id"].asInt());
    EXPECT_EQ(1, polls[0]["data"]["need_after"].asInt());
    // Quiet polls show no loading pop-up.
    EXPECT_EQ(1, CHostWindow::Count(WM_SHOW_LOADING, 1));

    // The new rows are drawn in the highlight colour, the others white.
    CRect rcNew = m_pGrid->CellRect(2, 2), rcOld = m_pGrid->CellRect(8, 2);
    CCapture capture(m_pGrid->m_grid.m_hWnd);
    EXPECT_EQ(0xF4FFCFu, capture.At(rcNew.right - 3, rcNew.top + 3));
    EXPECT_EQ(0xFFFFFFu, capture.At(rcOld.right - 3, rcOld.top + 3));
}

TEST_F(FeedGridTest, AStateChangeFromTheServiceShowsInItsRow)
{
    FirstLoad();
    int nRow = 0, nId = 0;
    for (int i = 0; i < 20 && !nId; ++i)
    {
        OrderInfo order;
        m_pGrid->GetOrderAt(i, order);
        if (order.order_status == 1)
            nRow = i + 1, nId = order.order_id;
    }
    ASSERT_NE(0, nId);
    EXPECT_EQ(ORDER_CELL_GRAB, OrderCellKindOf(m_pGrid->m_grid.GetCell(nRow, 3)->GetData()));
    int nSeq = LastRequestSeq();
    SetServiceOrderState(nId, 3);
    ASSERT_TRUE(PumpUntil([&] {
        OrderInfo order;
        return m_pGrid->GetOrderAt(nRow - 1, order) && order.order_status == 3;
    }, 8000));
    EXPECT_EQ(ORDER_CELL_CLOSED, OrderCellKindOf(m_pGrid->m_grid.GetCell(nRow, 3)->GetData()));
    std::vector<Json::Value> polls = RequestsTo("/order/truckorders/status", nSeq);
    ASSERT_GE(polls.size(), 1u);
    CString strIds(polls[0]["data"]["order_ids"].asCString());
    CString strId;
    strId.Format(L"%d,", nId);
    EXPECT_GE(strIds.Find(strId), 0);
    EXPECT_EQ(L',', strIds[strIds.GetLength() - 1]);
}

TEST_F(FeedGridTest, OlderRowsLoadAtTheBottomOnlyWhenTheGridIsFull)
{
    FirstLoad();
    int nSeq = LastRequestSeq();
    m_pGrid->ScrolledToBottom(); // 20 orders in 30 rows: blank rows show
    PumpFor(300);
    for (const Json::Value& r : RequestsTo("/order/search", nSeq))
        EXPECT_EQ(1, r["data"]["need_after"].asInt()) << "no load of older rows";
    PlaceOrders(20, Fields(120000));
    ASSERT_TRUE(WaitCount(40));
    int nOldest = m_pGrid->m_nOldestOrderId;
    nSeq = LastRequestSeq();
    m_pGrid->ScrolledToBottom();
    ASSERT_TRUE(PumpUntil([&] { return m_pGrid->GetOrderCount() > 40; }, 8000));
    bool bOlder = false;
    for (const Json::Value& r : RequestsTo("/order/search", nSeq))
        if (r["data"]["need_after"].asInt() == 0 && r["data"]["before_order_id"].asInt() == nOldest)
            bOlder = true;
    EXPECT_TRUE(bOlder);
    EXPECT_LT(m_pGrid->m_nOldestOrderId, nOldest);
    OrderInfo last;
    ASSERT_TRUE(m_pGrid->GetOrderAt(m_pGrid->GetOrderCount() - 1, last));
    EXPECT_EQ(last.order_id, m_pGrid->m_nOldestOrderId);
}

TEST_F(FeedGridTest, AFilterChangeRestartsTheFeed)
{
    FirstLoad();
    int nSeq = LastRequestSeq();
    CList<AreaInfo> none;
    EXPECT_EQ(0, m_pGrid->SetFilter(120000, 1, 1, none)); // the same departure: no reset
    EXPECT_EQ(1, m_pGrid->SetFilter(370000, 1, 1, none));
    ASSERT_TRUE(PollUntil([&] {
        for (const Json::Value& r : RequestsTo("/order/search", nSeq))
            if (r["data"]["from_no"].asInt() == 370000 && r["data"]["before_order_id"].asInt() == 0)
                return true;
        return false;
    }, 8000));
    ASSERT_TRUE(PumpUntil([&] {
        OrderInfo order;
        return m_pGrid->GetOrderAt(0, order) && order.from_no / 10000 == 37;
    }, 8000));
    for (int i = 0; i < m_pGrid->GetOrderCount(); ++i)
    {
        OrderInfo order;
        m_pGrid->GetOrderAt(i, order);
        EXPECT_EQ(37, order.from_no / 10000);
    }
    // The new first page shows it again; the rows can be read before the
    // pump has dispatched the message posted ahead of their request.
    PumpUntil([&] { return CHostWindow::Count(WM_SHOW_LOADING, 1) >= 2; }, 8000);
    EXPECT_EQ(2, CHostWindow::Count(WM_SHOW_LOADING, 1));
}

struct FaultCase
{
    const char* pszKind;
    const char* pszExtra; // a member of the fault, "name=value", or empty
};

class FeedFaultTest : public FeedGridTest, public testing::WithParamInterface<FaultCase>
{
};

// A failed poll changes nothing; the next one brings the new orders.
TEST_P(FeedFaultTest, LeavesTheGridAsItWasAndTheNextPollRecovers)
{
    SetHttpTimeoutForTest(1500);
    FirstLoad();
    Json::Value fault(Json::objectValue);
    fault["kind"] = GetParam().pszKind;
    fault["path"] = "/order/search";
    std::string extra(GetParam().pszExtra);
    if (!extra.empty())
    {
        size_t eq = extra.find('=');
        std::string value = extra.substr(eq + 1);
        if (!value.empty() && isdigit((unsigned char)value[0]))
            fault[extra.substr(0, eq)] = std::stoi(value);
        else
            fault[extra.substr(0, eq)] = value;
    }
    int nSeq = LastRequestSeq();
    int nLogBefore = LogText().GetLength();
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    PlaceOrders(2, Fields(120000));
    ASSERT_TRUE(PollUntil([&] {
        for (const Json::Value& r : RequestsTo("/order/search", nSeq))
            if (!r["fault"].isNull())
                return true;
        return false;
    }, 8000));
    PumpFor(200);
    // WinINet sends a request again once when its connection was reset
    // unanswered, so that poll may already bring the orders.
    if (std::string(GetParam().pszKind) != "reset")
    {
        EXPECT_EQ(20, m_pGrid->GetOrderCount()) << "the failed reply changed the list";
    }
    EXPECT_TRUE(WaitCount(22, 12000)) << "the next poll did not recover";
    // What the log says of it.
    std::string kind(GetParam().pszKind);
    CString strLog = LogText().Mid(nLogBefore);
    const wchar_t* pszLine = kind == "status" ? L"信息大厅获取数据失败 错误码500"
                             : kind == "null" ? L"信息大厅获取数据失败 错误码0"
                             : kind == "malformed" || kind == "wrongtype" ? L"更新数据解析失败"
                                                                          : nullptr;
    if (pszLine)
    {
        EXPECT_GE(strLog.Find(pszLine), 0) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Hall, FeedFaultTest,
                         testing::Values(FaultCase{"status", "status=500"}, FaultCase{"malformed", ""},
                                         FaultCase{"truncate", ""}, FaultCase{"null", ""},
                                         FaultCase{"null", "text=NULL"}, FaultCase{"wrongtype", "variant=fields"},
                                         FaultCase{"wrongbytes", ""}, FaultCase{"reset", ""},
                                         FaultCase{"delay", "ms=4000"}));

// A cap of 30 instead of 1000: the newest are kept, the oldest id stays as it
// was, and a full list loads no older rows.
TEST_F(FeedGridTest, AFullListKeepsTheNewestAndLoadsNoOlderRows)
{
    m_pGrid->m_nMaxOrders = 30;
    FirstLoad();
    int nOldest = m_pGrid->m_nOldestOrderId;
    std::vector<int> ids = PlaceOrders(20, Fields(120000));
    ASSERT_TRUE(WaitCount(30));
    EXPECT_EQ(ids[19], OrderIdAt(0));
    EXPECT_EQ(nOldest, m_pGrid->m_nOldestOrderId); // not adjusted after the trim
    int nSeq = LastRequestSeq();
    m_pGrid->ScrolledToBottom();
    PumpFor(1500);
    for (const Json::Value& r : RequestsTo("/order/search", nSeq))
        EXPECT_EQ(1, r["data"]["need_after"].asInt());
    EXPECT_EQ(0, m_pGrid->m_bLoadingOlder);
}

TEST_F(FeedGridTest, ASessionExpiryAsksToSignInAgainAndKeepsTheList)
{
    FirstLoad();
    ASSERT_TRUE(InjectHallFault("status", "/order/search", "status", 401));
    ASSERT_TRUE(PumpUntil([] { return CHostWindow::Count(WM_SESSION_EXPIRED) > 0; }, 8000));
    EXPECT_EQ(20, m_pGrid->GetOrderCount());
}

TEST_F(FeedGridTest, NoRequestIsSentWhileTheWindowIsClosing)
{
    FirstLoad();
    Json::Value fault(Json::objectValue);
    fault["kind"] = "delay";
    fault["ms"] = 2500;
    fault["path"] = "/order/search";
    fault["count"] = 5;
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    int nSeq = LastRequestSeq();
    ASSERT_TRUE(PollUntil([&] { return !RequestsTo("/order/search", nSeq).empty(); }, 8000));
    DWORD dwStart = ::GetTickCount();
    m_pGrid->DestroyWindow();
    m_pGrid.reset(); // joins the worker once its request is answered
    EXPECT_LT(::GetTickCount() - dwStart, 10000u);
    int nAfter = LastRequestSeq();
    PumpFor(2500);
    EXPECT_TRUE(RequestsTo("/order/search", nAfter).empty());
    EXPECT_TRUE(RequestsTo("/order/truckorders/status", nAfter).empty());
}

TEST_F(FeedGridTest, ClicksOpenTheCardOfAnOpenOrderDoubleClicksOfAnyOrder)
{
    FirstLoad();
    m_pGrid->SetLocalState(1, 1);
    m_pGrid->SetLocalState(2, -1);
    int nOpen = OrderIdAt(0), nTaken = OrderIdAt(1);
    HWND hGrid = m_pGrid->m_grid.m_hWnd;
    auto click = [&](int nRow, int nCol, bool bDouble) {
        CRect rc = m_pGrid->CellRect(nRow, nCol);
        LPARAM pt = MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y);
        ::SendMessageW(hGrid, WM_LBUTTONDOWN, MK_LBUTTON, pt);
        ::SendMessageW(hGrid, WM_LBUTTONUP, 0, pt);
        if (bDouble)
        {
            ::SendMessageW(hGrid, WM_LBUTTONDBLCLK, MK_LBUTTON, pt);
            ::SendMessageW(hGrid, WM_LBUTTONUP, 0, pt);
        }
        PumpFor(50);
    };
    click(1, 0, false); // the route column does nothing
    EXPECT_TRUE(m_pGrid->m_opened.empty());
    click(1, 3, false);
    ASSERT_EQ(1u, m_pGrid->m_opened.size());
    EXPECT_EQ(nOpen, m_pGrid->m_opened[0]);
    click(2, 3, false); // grabbed already: a click does nothing
    EXPECT_EQ(1u, m_pGrid->m_opened.size());
    click(2, 1, true);
    ASSERT_EQ(2u, m_pGrid->m_opened.size());
    EXPECT_EQ(nTaken, m_pGrid->m_opened[1]);
    click(25, 3, false); // a blank row
    EXPECT_EQ(2u, m_pGrid->m_opened.size());
}

TEST_F(FeedGridTest, TheCardsGrabTurnsTheRowToGrabbedAtOnce)
{
    FirstLoad();
    m_pGrid->SetLocalState(3, 1);
    m_pGrid->SendMessage(WM_ORDER_STATE_CHANGED, (WPARAM)OrderIdAt(2), (LPARAM)-1);
    CKVGridCellBase* pCell = m_pGrid->m_grid.GetCell(3, 3);
    EXPECT_EQ(ORDER_CELL_GRABBED, OrderCellKindOf(pCell->GetData()));
    EXPECT_STREQ(L"已抢过", pCell->GetText());
}

TEST_F(FeedGridTest, ASearchTabWithoutDepartureSendsNothing)
{
    m_pGrid->DestroyWindow();
    m_pGrid.reset(new CTestGrid);
    m_pGrid->m_nFromNo = 0;
    m_pGrid->m_bSearchTab = 1;
    ASSERT_TRUE(m_pGrid->Create(IDD_GRID_DATA, CWnd::FromHandle(CHostWindow::Get())));
    m_pGrid->ShowWindow(SW_SHOW);
    int nSeq = LastRequestSeq();
    m_pGrid->StartFeed(1);
    PumpFor(2500);
    EXPECT_TRUE(RequestsTo("/order/search", nSeq).empty());
    EXPECT_EQ(30, m_pGrid->m_grid.GetRowCount());
    EXPECT_EQ(0, m_pGrid->m_grid.GetRowHeight(0)); // no header row
    EXPECT_EQ(0, m_pGrid->GetOrderCount());
}

// Runs a feed operation on a thread of its own, so that a test can tell by a
// bounded poll whether it returned at once or froze waiting for a worker.
class CSideCall
{
public:
    template <class F> explicit CSideCall(F f) : m_bReturned(0), m_thread([this, f] { f(); m_bReturned = 1; }) {}
    ~CSideCall() { m_thread.join(); }
    bool ReturnedWithin(DWORD dwMs) { return PollUntil([this] { return m_bReturned == 1; }, dwMs); }

private:
    std::atomic<int> m_bReturned;
    std::thread m_thread;
};

// A start asked for while a load of older rows waits for its reply neither
// waits for that reply nor sends a second load; the running one ends the
// loading mark.
TEST_F(FeedGridTest, AStartWhileOlderRowsLoadNeitherWaitsForTheReplyNorLoadsTwice)
{
    ASSERT_TRUE(InjectHallFault("delay", "/order/search", "ms", 8000));
    int nSeq = LastRequestSeq();
    m_pGrid->m_bLoadingOlder = 1;
    m_pGrid->StartFeed(0);
    ASSERT_TRUE(PollUntil([&] { return !RequestsTo("/order/search", nSeq).empty(); }, 8000));
    {
        CSideCall call([&] { m_pGrid->StartFeed(0); });
        EXPECT_TRUE(call.ReturnedWithin(3000)) << "the start waited for the request under way";
    }
    ASSERT_TRUE(WaitCount(20, 15000));
    PumpFor(300);
    EXPECT_EQ(1u, RequestsTo("/order/search", nSeq).size());
    EXPECT_EQ(0, m_pGrid->m_bLoadingOlder);
    EXPECT_FALSE(m_pGrid->IsPolling());
}

// The polling worker ends after ClearAndStop; a start taken up the moment it
// has marked itself ended (while it is still leaving) returns at once and
// polls again, time after time.
TEST_F(FeedGridTest, ARestartAsThePollingWorkerEndsDoesNotWaitForIt)
{
    FirstLoad();
    for (int i = 0; i < 20; ++i)
    {
        m_pGrid->ClearAndStop();
        int nSeq = LastRequestSeq();
        {
            CSideCall call([&] { m_pGrid->StartAsThePollingEnds(); });
            ASSERT_TRUE(call.ReturnedWithin(8000)) << "round " << i << ": the start froze";
        }
        EXPECT_TRUE(m_pGrid->IsPolling()) << "round " << i;
        ASSERT_TRUE(PumpUntil([&] { return !RequestsTo("/order/search", nSeq).empty(); }, 8000)) << "round " << i;
    }
    ASSERT_TRUE(WaitCount(20));
}

// A search cleared while the polling worker waits for the request lock (a
// cycle of another worker holds it): the worker makes no cycle with the
// default filter the clearing left behind, and ends.
TEST_F(FeedGridTest, AClearingWhileTheWorkerWaitsForTheLockEndsItWithoutACycle)
{
    HANDLE hWaiting = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_pGrid->m_hRequestLockWait = hWaiting;
    FirstLoad();
    int nSeq = 0;
    bool bWaited = false;
    {
        CSingleLock lock(&m_pGrid->m_csRequest);
        // The worker's next pass finds the lock taken and waits for it.
        bWaited = PollUntil([&] { return ::WaitForSingleObject(hWaiting, 0) == WAIT_OBJECT_0; }, 8000);
        if (bWaited)
            m_pGrid->ClearAndStop();
        nSeq = LastRequestSeq();
    }
    ASSERT_TRUE(bWaited) << "the worker did not come to the lock";
    ASSERT_TRUE(PollUntil([&] { return !m_pGrid->IsPolling(); }, 8000));
    m_pGrid->m_hRequestLockWait = nullptr;
    ::CloseHandle(hWaiting);
    EXPECT_TRUE(RequestsTo("/order/search", nSeq).empty()) << "a cycle with the default filter";
    EXPECT_TRUE(RequestsTo("/order/truckorders/status", nSeq).empty()) << "a cycle with the default filter";
    EXPECT_EQ(0, m_pGrid->GetOrderCount());
}

// A load of older rows that waits behind a poll for the request lock, and a
// search cleared meanwhile: the polling worker ends and takes the stop mark
// before the load reads the filter (the test holds the filter lock until
// then). The load extends rows that are gone: it sends nothing, and the
// cleared grid stays empty.
TEST_F(FeedGridTest, AClearedSearchStaysEmptyWhenALoadOfOlderRowsWaitedBehindAPoll)
{
    HANDLE hWaiting = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_pGrid->m_hRequestLockWait = hWaiting;
    FirstLoad();
    PlaceOrders(20, Fields(120000));
    ASSERT_TRUE(WaitCount(40)); // a full grid: its bottom asks for older rows
    int nSeq = LastRequestSeq();
    ASSERT_TRUE(InjectHallFault("delay", "/order/search", "ms", 10000));
    ASSERT_TRUE(WaitForHeldRequest("/order/search", nSeq));
    m_pGrid->ScrolledToBottom();
    ASSERT_EQ(1, m_pGrid->m_bLoadingOlder);
    bool bWaited = PollUntil([&] { return ::WaitForSingleObject(hWaiting, 0) == WAIT_OBJECT_0; }, 8000);
    bool bPollEnded = false;
    int nCleared = 0;
    if (bWaited)
    {
        m_pGrid->ClearAndStop();
        nCleared = LastRequestSeq();
        CSingleLock filterLock(&m_pGrid->m_csFilter);
        ReleaseHeldReplies("/order/search");
        bPollEnded = PollUntil([&] { return !m_pGrid->IsPolling(); }, 8000);
    }
    if (!bWaited)
        ReleaseHeldReplies("/order/search");
    ASSERT_TRUE(bWaited) << "the load of older rows did not come to the lock";
    ASSERT_TRUE(bPollEnded) << "the polling worker did not end";
    ASSERT_TRUE(PollUntil([&] { return m_pGrid->m_bLoadingOlder == 0; }, 15000));
    m_pGrid->m_hRequestLockWait = nullptr;
    ::CloseHandle(hWaiting);
    DispatchPosted();
    EXPECT_TRUE(RequestsTo("/order/search", nCleared).empty()) << "a load with the default filter";
    EXPECT_EQ(0, m_pGrid->GetOrderCount()) << "the cleared grid was filled again";
    EXPECT_EQ(0, m_pGrid->m_nNewestOrderId);
    EXPECT_EQ(0, m_pGrid->m_nOldestOrderId);
}

// The UI thread never waits for a feed request: a filter change or a
// clearing while a cycle waits for its reply returns with the reply still
// held. The next cycle starts over with the new filter; a clearing keeps
// nothing of the late reply.
TEST_F(FeedGridTest, FilterChangesAndAClearingDoNotWaitForTheRequestUnderWay)
{
    FirstLoad();
    struct Change
    {
        const char* pszName;
        int nKind;
        int nCode; // the departure given
        int nTo;   // the destination given, 0 for none
        int nFromAfter;
        const char* pszToAfter; // to_no of the next search, "" for the integer 0
    };
    const Change changes[] = {
        {"departure", 1, 370000, 0, 370000, ""},
        {"destination", 2, 0, 270100, 370000, "270100"},
        {"both", 3, 350000, 370000, 350000, "370000"},
    };
    for (const Change& c : changes)
    {
        int nSeq = LastRequestSeq();
        // Held for less than the request's time-outs: a change that waits for
        // it sees it answered.
        ASSERT_TRUE(InjectHallFault("delay", "/order/search", "ms", 10000));
        ASSERT_TRUE(WaitForHeldRequest("/order/search", nSeq)) << c.pszName;
        CList<AreaInfo> to;
        if (c.nTo)
            to.AddTail(AreaOf(c.nTo));
        EXPECT_EQ(1, m_pGrid->SetFilter(c.nCode, 1, c.nKind, to)) << c.pszName;
        EXPECT_TRUE(HeldRequestUnanswered("/order/search", nSeq)) << c.pszName << ": the change waited for the reply";
        ReleaseHeldReplies("/order/search");
        EXPECT_TRUE(PollUntil([&] {
            for (const Json::Value& r : RequestsTo("/order/search", nSeq))
            {
                const Json::Value& d = r["data"];
                std::string strTo = d["to_no"].isString() ? d["to_no"].asString() : "";
                if (d["from_no"].asInt() == c.nFromAfter && strTo == c.pszToAfter && d["before_order_id"].asInt() == 0)
                    return true;
            }
            return false;
        })) << c.pszName << ": no new first page";
    }
    // The search a cleared one leaves had rows waiting in the late reply.
    PlaceOrders(3, [] { Json::Value f; f["from_no"] = 350000; f["to_no"] = 370000; return f; }());
    ASSERT_TRUE(PumpUntil([&] { return m_pGrid->GetOrderCount() >= 3; }, 8000));
    int nSeq = LastRequestSeq();
    ASSERT_TRUE(InjectHallFault("delay", "/order/search", "ms", 10000));
    ASSERT_TRUE(WaitForHeldRequest("/order/search", nSeq));
    PlaceOrders(2, [] { Json::Value f; f["from_no"] = 350000; f["to_no"] = 370000; return f; }());
    m_pGrid->ClearAndStop();
    EXPECT_TRUE(HeldRequestUnanswered("/order/search", nSeq)) << "the clearing waited for the reply";
    EXPECT_EQ(0, m_pGrid->GetOrderCount());
    ReleaseHeldReplies("/order/search");
    ASSERT_TRUE(PollUntil([&] { return !m_pGrid->IsPolling(); }, 8000));
    DispatchPosted();
    EXPECT_EQ(0, m_pGrid->GetOrderCount()) << "the late reply of the cleared search was kept";
    EXPECT_EQ(0, m_pGrid->m_nNewestOrderId);
    EXPECT_EQ(0, m_pGrid->m_nOldestOrderId);
}

// One value of a state poll's reply that cannot be read makes the whole
// reply unreadable: no state of it is applied.
TEST_F(FeedGridTest, AStatePollReplyWithOneUnreadableValueChangesNoState)
{
    std::vector<int> ids = PlaceOrders(2, Fields(120000, 1));
    FirstLoad();
    Json::Value body(Json::objectValue);
    body[std::to_string(ids[0])] = 3;
    body[std::to_string(ids[1])]["state"] = 3;
    Json::Value fault(Json::objectValue);
    fault["kind"] = "wrongtype";
    fault["path"] = "/order/truckorders/status";
    fault["body"] = body;
    int nSeq = LastRequestSeq();
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    // The cycle's search follows its state poll: by then whatever the poll
    // posted is queued here.
    ASSERT_TRUE(PollUntil([&] {
        std::vector<Json::Value> polls = RequestsTo("/order/truckorders/status", nSeq);
        if (polls.empty() || polls[0]["fault"].asString() != "wrongtype" || polls[0]["status"].isNull())
            return false;
        return !RequestsTo("/order/search", polls[0]["seq"].asInt()).empty();
    }));
    DispatchPosted();
    for (int nId : ids)
        for (int i = 0; i < m_pGrid->GetOrderCount(); ++i)
        {
            OrderInfo order;
            if (m_pGrid->GetOrderAt(i, order) && order.order_id == nId)
            {
                EXPECT_EQ(1, order.order_status) << nId;
            }
        }
}

// The dialog's end gives up on a worker still in its request, and the
// program then frees the common data: the worker, answered at last, reads
// nothing of it and ends.
TEST_F(FeedGridTest, AWorkerThatOutwaitsTheEndReadsNoFreedCommonData)
{
    CFreedCommonData data;
    ASSERT_TRUE(data.Made()) << "no pages for the copy of the common data";
    FirstLoad();
    int nSeq = LastRequestSeq();
    ASSERT_TRUE(InjectHallFault("delay", "/order/search", "ms", 10000));
    ASSERT_TRUE(WaitForHeldRequest("/order/search", nSeq));
    SetFeedJoinLimitForTest(300);
    m_pGrid->DestroyWindow();
    bool bJoined = m_pGrid->JoinWorkers();
    SetFeedJoinLimitForTest(0);
    ASSERT_FALSE(bJoined) << "the worker ended before its reply";
    data.Free();
    ReleaseHeldReplies("/order/search");
    ASSERT_TRUE(PollUntil([&] { return !m_pGrid->IsPolling(); }, 15000));
    EXPECT_EQ(0, data.Touches()) << "the late worker read the freed common data";
}

TEST_F(FeedGridTest, ClearAndStopEndsThePollingAndResumeStartsItAgain)
{
    FirstLoad();
    m_pGrid->ClearAndStop();
    EXPECT_EQ(0, m_pGrid->GetOrderCount());
    EXPECT_EQ(120000, m_pGrid->m_nFromNo);
    ASSERT_TRUE(PollUntil([&] { return !m_pGrid->IsPolling(); }, 5000));
    int nSeq = LastRequestSeq();
    PumpFor(1500);
    EXPECT_TRUE(RequestsTo("/order/search", nSeq).empty());
    CList<AreaInfo> to;
    AreaInfo area;
    area.code = 0;
    to.AddTail(area);
    {
        CSingleLock lock(&m_pGrid->m_csRequest);
        m_pGrid->m_toAreas = to;
        m_pGrid->m_bResetPending = 1;
    }
    m_pGrid->ResumeFeed();
    EXPECT_TRUE(WaitCount(20));
    EXPECT_TRUE(m_pGrid->IsPolling());
}
} // namespace

namespace
{
// The real card, run modally by a click on a grab cell: a thread timer finds
// it, grabs, and closes it once the success box was shown.
struct CCardDriver
{
    HWND hCard = nullptr;
    int nStep = 0;
    CString strPublisher;
    static CCardDriver& Get()
    {
        static CCardDriver s_driver;
        return s_driver;
    }
    static BOOL CALLBACK FindCard(HWND hWnd, LPARAM)
    {
        if (::IsWindowVisible(hWnd) && ::GetDlgItem(hWnd, IDC_BIDS_COMPLAIN) && ::GetDlgItem(hWnd, IDC_BIDS_GRAB))
        {
            Get().hCard = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR nId, DWORD)
    {
        CCardDriver& d = Get();
        if (d.nStep == 0)
        {
            ::EnumThreadWindows(::GetCurrentThreadId(), FindCard, 0);
            if (d.hCard && ::IsWindowVisible(::GetDlgItem(d.hCard, IDC_BIDS_GRAB)))
            {
                wchar_t sz[256] = {};
                ::GetDlgItemTextW(d.hCard, IDC_BIDS_PUBLISHER, sz, 256);
                d.strPublisher = sz;
                ::PostMessageW(d.hCard, WM_COMMAND, MAKEWPARAM(IDC_BIDS_GRAB, BN_CLICKED),
                               (LPARAM)::GetDlgItem(d.hCard, IDC_BIDS_GRAB));
                d.nStep = 1;
            }
        }
        else if (d.nStep == 1 && BoxShown(L"抢单成功！"))
        {
            ::PostMessageW(d.hCard, WM_CLOSE, 0, 0);
            d.nStep = 2;
            ::KillTimer(nullptr, nId);
        }
    }
};

TEST_F(FeedGridTest, AClickOnAGrabCellRunsTheCardWhoseGrabTurnsTheRow)
{
    // The dialog as the hall creates it: its card is the real one.
    m_pGrid->DestroyWindow();
    m_pGrid.reset();
    std::unique_ptr<CGridDataDlg> pGrid(new CGridDataDlg);
    ASSERT_TRUE(pGrid->Create(IDD_GRID_DATA, CWnd::FromHandle(CHostWindow::Get())));
    pGrid->MoveWindow(0, 0, 1200, 760);
    pGrid->ShowWindow(SW_SHOW);
    std::vector<int> ids = PlaceOrders(1, Fields(120000, 1));
    pGrid->StartFeed(1);
    ASSERT_TRUE(PumpUntil([&] { return pGrid->GetOrderCount() == 20; }, 10000));
    OrderInfo top;
    ASSERT_TRUE(pGrid->GetOrderAt(0, top));
    ASSERT_EQ(ids[0], top.order_id);
    CCardDriver::Get() = CCardDriver();
    UINT_PTR nTimer = ::SetTimer(nullptr, 0, 100, CCardDriver::Tick);
    CRect rc;
    pGrid->m_grid.GetCellRect(1, 3, &rc);
    LPARAM pt = MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y);
    ::SendMessageW(pGrid->m_grid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    ::SendMessageW(pGrid->m_grid.m_hWnd, WM_LBUTTONUP, 0, pt); // runs the card until it closes
    ::KillTimer(nullptr, nTimer);
    EXPECT_EQ(2, CCardDriver::Get().nStep);
    EXPECT_EQ(0, CCardDriver::Get().strPublisher.Find(top.org_name));
    ASSERT_TRUE(PumpUntil([&] {
        OrderInfo order;
        return pGrid->GetOrderAt(0, order) && order.order_status == -1;
    }, 5000));
    EXPECT_EQ(ORDER_CELL_GRABBED, OrderCellKindOf(pGrid->m_grid.GetCell(1, 3)->GetData()));
    std::vector<Json::Value> grabs = RequestsTo("/order/bids/bid");
    ASSERT_EQ(1u, grabs.size());
    EXPECT_EQ(ids[0], grabs[0]["data"]["CommonStr"].asInt());
    pGrid->DestroyWindow();
}
} // namespace

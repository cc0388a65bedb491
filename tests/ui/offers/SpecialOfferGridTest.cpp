// The special-offer grid against the test's stand-in service: loading and
// polling, filters, rows and cells, clicks, older offers, pushed orders with
// their answers, notices, and the service's faults.
#include "OffersTest.h"

#include "DeleteWatch.h"
#include "client/hall/FeedGridParts.h"
#include "client/hall/HallLooks.h"
#include "client/hall/KVGridCellEx.h"
#include "client/offers/GridDataSpecialOfferDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "common/TimeText.h"
#include "OrdersRes.h"
#include "TestUtil.h"

#include <memory>

namespace
{
// The same code, 402500, appears literally in the JSON given to AddOffers below, so a change here
// must be made there too.
const int QUIET_CITY = 402500; // a city without offers of its own in the demo data

// Overrides the grid's two dialog hooks so they record and return instead of showing anything. A
// test reads m_cards and m_notices to check which offers and orders reached each hook, and how
// often.
class CTestOfferGrid : public CGridDataSpecialOfferDlg
{
public:
    std::vector<int> m_cards;   // offers whose order card was opened
    std::vector<int> m_notices; // pushed orders whose notice was shown
    // Returned by every notice. In the answer tests, IDOK leads to the request on
    // /order/truckorders/bids and IDCANCEL leads to /order/truckorders/rejectorder.
    int m_nAnswer = IDOK;
    DWORD m_dwNoticeMs = 0;     // how long a notice stays open (its modal loop keeps dispatching)

    void RunOrderCard(const SpecialOfferInfo& offer) override { m_cards.push_back(offer.offer_id); }
    int RunOrderNotice(const OrderDetailInfo& order) override
    {
        m_notices.push_back(order.order_id);
        // Pumping here lets further pushes reach the grid while this notice is still open, which
        // is what the repeated-push test relies on.
        if (m_dwNoticeMs)
            PumpFor(m_dwNoticeMs);
        return m_nAnswer;
    }
};

// Holds one grid per test in m_pGrid, which Open replaces and Close destroys and releases.
class OfferGrid : public COffersTest
{
protected:
    void TearDown() override
    {
        // Closed first, so the grid's window and its workers are gone before the base TearDown
        // joins the workers and compares window counts.
        Close();
        COffersTest::TearDown();
    }

    // The grid as the hall makes it, shown, optionally with a departure filter.
    CTestOfferGrid* Open(int nFrom = 0, bool bStart = true)
    {
        m_pGrid.reset(new CTestOfferGrid);
        // The host window receives the grid's notifications, and the tests count them with
        // CHostWindow::Count.
        m_pGrid->m_hNotifyWnd = CHostWindow::Get();
        EXPECT_TRUE(m_pGrid->Create(IDD_GRID_DATA, Host()));
        // A fixed 1000x600 size keeps the column widths the same in every run. The header test
        // checks column 1 against the client width this size gives.
        m_pGrid->MoveWindow(10, 10, 1000, 600);
        m_pGrid->ShowWindow(SW_SHOW);
        // Zero means no departure filter. Any other code is set with kind 1 and an empty
        // destination list.
        if (nFrom)
            m_pGrid->SetFilter(nFrom, FALSE, 1, CList<AreaInfo>());
        // Passing false lets a test change fields or the filter before any feed request is sent.
        if (bStart)
            m_pGrid->StartFeed(TRUE);
        return m_pGrid.get();
    }

    void Close()
    {
        // The window may already be gone when a test has destroyed it itself, so it is checked
        // before DestroyWindow.
        if (m_pGrid && ::IsWindow(m_pGrid->m_hWnd))
            m_pGrid->DestroyWindow();
        m_pGrid.reset();
    }

    bool WaitForOffers(int nCount, DWORD dwMs = 8000)
    {
        // Waits for at least nCount offers, not exactly nCount, because a poll may add more before
        // the check. The result is false when dwMs passes first.
        return PollUntil([&] { return m_pGrid->GetOfferCount() >= nCount; }, dwMs);
    }

    std::vector<int> OfferIds()
    {
        std::vector<int> ids;
        SpecialOfferInfo offer;
        // GetOfferAt returns false past the last offer, which ends the loop. Index 0 is the newest
        // offer, as the polling test shows.
        for (int i = 0; m_pGrid->GetOfferAt(i, offer); i++)
            ids.push_back(offer.offer_id);
        return ids;
    }

    static std::vector<int> IdsOf(const Json::Value& added)
    {
        // The control call lists the added offers under items in the order they were made, so the
        // last of them is the newest.
        std::vector<int> ids;
        for (const Json::Value& o : added["items"])
            ids.push_back(o["offer_id"].asInt());
        return ids;
    }

    // The data of the feed requests recorded so far.
    static std::vector<Json::Value> FeedRequests()
    {
        std::vector<Json::Value> out;
        // Only GET requests under /specialoffer are counted as feed requests. Each record has the
        // method, payload, data and seq fields that the tests read.
        for (const Json::Value& r : RequestsTo("/specialoffer"))
            if (r["method"] == "GET")
                out.push_back(r);
        return out;
    }

    // Row 0 is the fixed header, so data row r shows the offer at index r - 1.
    CString CellText(int nRow, int nCol) { return m_pGrid->m_grid.GetCell(nRow, nCol)->GetText(); }
    LPARAM CellData(int nRow, int nCol) { return m_pGrid->m_grid.GetCell(nRow, nCol)->GetData(); }

    std::unique_ptr<CTestOfferGrid> m_pGrid;
};
} // namespace

TEST(OfferText, GoodsPriceAndTimeLeft)
{
    SpecialOfferInfo truck;
    truck.offer_type = 3;
    truck.truck_length = L"9.6米";
    truck.truck_type = L"高栏";
    truck.price = 2000;
    truck.end_time = L"2000-01-01 00:00:00.000";
    // An end time long past gives the expired suffix after the truck length, truck type and
    // per-truck price.
    EXPECT_EQ(CGridDataSpecialOfferDlg::BuildOfferText(truck), CString(L"求整车货 求9.6米 高栏 -特惠价 ￥2000元/车[已过期]"));
    SpecialOfferInfo heavy;
    heavy.offer_type = 2;
    heavy.cargo_type = 1;
    heavy.cargo_amount = 21;
    heavy.price = 180;
    // Three hours and five seconds ahead: the extra seconds keep the hours at 03 while the test is
    // running.
    heavy.end_time = FormatEndTimeFromNow(3 * 3600 + 5);
    CString strLeft;
    // Taken from GetRemainTimeText rather than written out, because the seconds change from run to
    // run.
    ASSERT_TRUE(GetRemainTimeText(heavy.end_time, strLeft));
    EXPECT_EQ(CGridDataSpecialOfferDlg::BuildOfferText(heavy), CString(L"求重货 21吨 -特惠价 ￥180元/吨") + strLeft);
    EXPECT_EQ(strLeft.Left(4), CString(L"[03:"));
    SpecialOfferInfo bulky = heavy;
    bulky.cargo_type = 2;
    bulky.cargo_amount = 12.5f;
    bulky.end_time.Empty();
    // An empty end time counts as expired, the same as a past one. Cargo type 2 uses the
    // cubic-metre unit where type 1 uses the ton unit.
    EXPECT_EQ(CGridDataSpecialOfferDlg::BuildOfferText(bulky), CString(L"求泡货 12.5方 -特惠价 ￥180元/方[已过期]"));
    // With cargo type 4, and then with offer type 1, only the expired suffix is left of the text.
    bulky.cargo_type = 4;
    EXPECT_EQ(CGridDataSpecialOfferDlg::BuildOfferText(bulky), CString(L"[已过期]"));
    bulky.offer_type = 1;
    EXPECT_EQ(CGridDataSpecialOfferDlg::BuildOfferText(bulky), CString(L"[已过期]"));
}

TEST_F(OfferGrid, BeforeTheFeedStartsAnEmptyGridOfTwentyNineRowsWithItsHeader)
{
    Open(0, false);
    // Thirty rows are the fixed header plus 29 empty data rows, present before any offer is
    // loaded.
    EXPECT_EQ(m_pGrid->m_grid.GetRowCount(), 30);
    EXPECT_EQ(m_pGrid->m_grid.GetFixedRowCount(), 1);
    EXPECT_EQ(m_pGrid->m_grid.GetColumnCount(), 4);
    EXPECT_EQ(m_pGrid->m_grid.GetRowHeight(1), 35);
    const wchar_t* headers[] = {L"路线", L"求货信息", L"联系人", L"抢单"};
    for (int c = 0; c < 4; c++)
    {
        EXPECT_EQ(CellText(0, c), CString(headers[c]));
        EXPECT_EQ(CString(m_pGrid->m_grid.GetCell(0, c)->GetFont()->lfFaceName), CString(L"黑体"));
    }
    CRect rc;
    m_pGrid->m_grid.GetClientRect(&rc);
    EXPECT_EQ(m_pGrid->m_grid.GetColumnWidth(0), 170);
    // Column 1 takes whatever the other three leave: the client width minus 170 + 100 + 80 = 350.
    EXPECT_EQ(m_pGrid->m_grid.GetColumnWidth(1), rc.Width() - 350);
    EXPECT_EQ(m_pGrid->m_grid.GetColumnWidth(2), 100);
    EXPECT_EQ(m_pGrid->m_grid.GetColumnWidth(3), 80);
    EXPECT_EQ(CellText(1, 0), CString());
    EXPECT_EQ(CellData(1, 3), 0);
    // After 1.5 s of pumping without StartFeed, no feed request has gone out.
    PumpFor(1500);
    EXPECT_TRUE(FeedRequests().empty());
}

TEST_F(OfferGrid, FirstLoadAsksForTheNewestPageShowsLoadingAndHighlightsNothing)
{
    Open();
    ASSERT_TRUE(WaitForOffers(1));
    PumpFor(100);
    const std::vector<Json::Value> asked = FeedRequests();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0]["payload"], "param");
    // A before_offer_id of 0 together with need_after 1 asks for the newest page.
    EXPECT_EQ(asked[0]["data"]["before_offer_id"], 0);
    EXPECT_EQ(asked[0]["data"]["need_after"], 1);
    // With no departure filter, the first request still carries BEIJING as from_no.
    EXPECT_EQ(asked[0]["data"]["from_no"], BEIJING);
    EXPECT_TRUE(asked[0]["data"]["to_no"].isInt()) << "no destination: the integer 0";
    EXPECT_EQ(asked[0]["data"]["to_no"], 0);
    EXPECT_EQ(m_pGrid->m_nHighlightRows, 0);
    // The first load sends one loading message with 1 and one with 0.
    EXPECT_EQ(CHostWindow::Count(WM_SHOW_LOADING, 1), 1);
    EXPECT_EQ(CHostWindow::Count(WM_SHOW_LOADING, 0), 1);
    EXPECT_GE(CHostWindow::Count(WM_GRID_SCROLLED), 1);
    // the push and notice polls run with every cycle
    EXPECT_FALSE(RequestsTo("/specialoffer/pushmsg").empty());
    EXPECT_FALSE(RequestsTo("/specialoffer/addordel").empty());

    // the row of the newest offer
    SpecialOfferInfo first;
    ASSERT_TRUE(m_pGrid->GetOfferAt(0, first));
    EXPECT_EQ(first.from_no, BEIJING);
    EXPECT_EQ(CellText(1, 0), GetCommonData()->GetAreaName(first.from_no) + L"-" +
                                  GetCommonData()->GetAreaName(first.to_no));
    EXPECT_EQ(CellData(1, 0), MakeOrderCellData(first.offer_id, ORDER_CELL_ROUTE));
    EXPECT_EQ(m_pGrid->m_grid.GetCell(1, 0)->GetTextColor(), RGB(0x00, 0x66, 0xcc));
    EXPECT_EQ(CellData(1, 1), MakeOrderCellData(first.offer_id, ORDER_CELL_INFO));
    const CString strInfo = CellText(1, 1), strWanted = CGridDataSpecialOfferDlg::BuildOfferText(first);
    // Compared only up to the last '[', because the time left can change between filling the row
    // and this check.
    EXPECT_EQ(strInfo.Left(strInfo.ReverseFind(L'[')), strWanted.Left(strWanted.ReverseFind(L'[')));
    EXPECT_EQ(strInfo.Right(1), CString(L"]")) << "the time left in brackets";
    EXPECT_EQ(CellText(1, 2), first.user_name);
    EXPECT_EQ(m_pGrid->m_grid.GetCell(1, 2)->GetTextColor(), RGB(0x00, 0x99, 0x66));
    // Status 1 is an open offer and shows the grab text. Any other status shows the closed text,
    // and the cell data carries ORDER_CELL_CLOSED.
    EXPECT_EQ(CellText(1, 3), CString(first.offer_status == 1 ? L" 抢单" : L"已成交"));
    EXPECT_EQ(CellData(1, 3), MakeOrderCellData(first.offer_id, first.offer_status == 1 ? ORDER_CELL_GRAB
                                                                                         : ORDER_CELL_CLOSED));
    EXPECT_EQ(m_pGrid->m_grid.GetCell(1, 0)->GetBackColor(), RGB(0xff, 0xff, 0xff));
}

TEST_F(OfferGrid, APollBringsNewerOffersOnTopHighlightedForSevenSeconds)
{
    // Three offers exist before the grid opens, so the first page brings them. The three added
    // later can only come with a poll.
    AddOffers(3, ParseJson(R"({"from_no":402500})"));
    Open(QUIET_CITY);
    ASSERT_TRUE(WaitForOffers(3));
    const std::vector<int> first = OfferIds();
    const Json::Value added = AddOffers(3, ParseJson(R"({"from_no":402500})"));
    ASSERT_TRUE(WaitForOffers(6));
    PumpFor(100);
    std::vector<int> now = OfferIds();
    std::vector<int> fresh = IdsOf(added);
    // The poll's offers go on top with the newest first, which is the reverse of the order that
    // items lists them in.
    EXPECT_EQ(std::vector<int>(now.begin(), now.begin() + 3), std::vector<int>(fresh.rbegin(), fresh.rend()));
    EXPECT_EQ(std::vector<int>(now.begin() + 3, now.end()), first);
    const Json::Value last = FeedRequests().back()["data"];
    // A poll asks for offers after the newest id held, which is first[0], the top of the list
    // before the poll.
    EXPECT_EQ(last["before_offer_id"], first[0]) << "the newest id held";
    EXPECT_EQ(last["need_after"], 1);
    EXPECT_EQ(m_pGrid->m_nHighlightRows, 3);
    // Only the three new rows are highlighted. Row 3, the oldest of the new offers, has the
    // highlight colour, and row 4, the first older one, is white.
    EXPECT_EQ(m_pGrid->m_grid.GetCell(3, 1)->GetBackColor(), RGB(0xf4, 0xff, 0xcf));
    EXPECT_EQ(m_pGrid->m_grid.GetCell(4, 1)->GetBackColor(), RGB(0xff, 0xff, 0xff));
    EXPECT_EQ(CHostWindow::Count(WM_SHOW_LOADING, 1), 1) << "later polls are quiet";
    // The highlight ends on its own after about seven seconds, and 9000 ms leaves room for that.
    ASSERT_TRUE(PollUntil([&] { return m_pGrid->m_nHighlightRows == 0; }, 9000));
}

// The whole country alone, as an empty saved destination is restored, is no
// destination filter: the integer 0, as with no destination at all.
TEST_F(OfferGrid, TheWholeCountryAloneAsksWithTheIntegerZero)
{
    Open(0, false);
    CList<AreaInfo> to;
    to.AddTail(WholeCountryArea());
    // Kind 3 with the whole-country area as its only destination must still send to_no as the
    // integer 0, not as a string.
    m_pGrid->SetFilter(BEIJING, FALSE, 3, to);
    m_pGrid->StartFeed(TRUE);
    ASSERT_TRUE(WaitForOffers(1));
    const std::vector<Json::Value> asked = FeedRequests();
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked[0]["data"]["to_no"].isInt()) << asked[0]["data"]["to_no"].toStyledString();
    EXPECT_EQ(asked[0]["data"]["to_no"], 0);
}

// Pushed orders and notices posted but not read when the tab goes are freed
// with it.
TEST_F(OfferGrid, ResultsStillQueuedWhenTheWindowGoesAreFreed)
{
    Open(0, false);
    OrderDetailInfo* pOrder = new OrderDetailInfo;
    pOrder->order_id = 800124;
    CString* pTitle = new CString(L"您的特惠信息已下架");
    const HWND hGrid = m_pGrid->m_hWnd;
    // Each entry pairs a message and its wParam with the object the grid is meant to free: a
    // pushed order and a notice title.
    EXPECT_TRUE(FreedWhenWindowGoes(
        hGrid, hGrid,
        {{WM_SPECIAL_OFFER_PUSH, (WPARAM)pOrder, 0, pOrder}, {WM_OFFER_NOTICE, (WPARAM)pTitle, 0, pTitle}}));
    // Neither message was handled, so no notice ran and no box appeared.
    EXPECT_TRUE(m_pGrid->m_notices.empty());
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(OfferGrid, RowsFollowTheListAndAFullGridLoadsOlderOffersAtTheBottom)
{
    AddOffers(12, ParseJson(R"({"from_no":402500})"));
    Open(QUIET_CITY);
    ASSERT_TRUE(WaitForOffers(12));
    PumpFor(100);
    // Twelve offers still leave the grid at its minimum of 30 rows, and the rows after the twelfth
    // are empty.
    EXPECT_EQ(m_pGrid->m_grid.GetRowCount(), 30) << "12 offers: at least 29 data rows";
    EXPECT_EQ(CellText(13, 0), CString()) << "rows past the list are empty";
    // 20 more arrive over two polls (a page holds 20): 32 offers, 33 rows
    AddOffers(20, ParseJson(R"({"from_no":402500})"));
    ASSERT_TRUE(WaitForOffers(32));
    PumpFor(100);
    // Thirty-two offers need 32 data rows plus the header, which makes 33.
    EXPECT_EQ(m_pGrid->m_grid.GetRowCount(), 33);

    // 41 at the service: the first page holds the newest 20, ten more arrive, and the
    // bottom of those 30 asks for the 20 below the oldest
    Close();
    // Reset between the two parts, so the feed requests searched below belong to the second part
    // only.
    CFakePlatform::Reset();
    AddOffers(41, ParseJson(R"({"from_no":402500})"));
    Open(QUIET_CITY);
    ASSERT_TRUE(WaitForOffers(20));
    AddOffers(10, ParseJson(R"({"from_no":402500})"));
    ASSERT_TRUE(WaitForOffers(30));
    PumpFor(200);
    const std::vector<int> before = OfferIds();
    // The oldest offer held is the id that the request for older offers must send as
    // before_offer_id.
    const int nOldest = before.back();
    // the grid reports the place it scrolled from: the second scroll reports the bottom
    m_pGrid->m_grid.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    m_pGrid->m_grid.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    ASSERT_TRUE(WaitForOffers(50)) << "the load of older offers";
    PumpFor(200);
    bool bFound = false;
    for (const Json::Value& r : FeedRequests())
        if (r["data"]["before_offer_id"] == nOldest && r["data"]["need_after"] == 0)
            bFound = true;
    EXPECT_TRUE(bFound) << "older offers are asked below the oldest held";
    const std::vector<int> after = OfferIds();
    EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 30), before) << "appended at the bottom";
    // 41 + 10 = 51 offers are at the service and 30 are held, so the load adds 20 below them, for
    // 50, and each added offer is older than nOldest.
    EXPECT_LT(after[30], nOldest);
    EXPECT_EQ(m_pGrid->m_grid.GetCell(31, 1)->GetBackColor(), RGB(0xff, 0xff, 0xff)) << "older offers are not highlighted";
}

TEST_F(OfferGrid, AListOfAThousandDropsItsOldestAndLoadsNothingOlder)
{
    m_pGrid.reset(new CTestOfferGrid);
    // The cap is lowered to 25 before Create, so the 30 offers added below exceed it.
    m_pGrid->m_nMaxOffers = 25;
    m_pGrid->m_hNotifyWnd = CHostWindow::Get();
    ASSERT_TRUE(m_pGrid->Create(IDD_GRID_DATA, Host()));
    m_pGrid->SetFilter(QUIET_CITY, FALSE, 1, CList<AreaInfo>());
    AddOffers(20, ParseJson(R"({"from_no":402500})"));
    m_pGrid->StartFeed(TRUE);
    ASSERT_TRUE(WaitForOffers(20));
    const int nNewest = AddOffers(10, ParseJson(R"({"from_no":402500})"))["newest"].asInt();
    // The count sits at 25 as soon as the list is full, so only the newest id on top shows that
    // the poll's offers were merged.
    ASSERT_TRUE(PollUntil([&] { return !OfferIds().empty() && OfferIds()[0] == nNewest; }));
    EXPECT_EQ(m_pGrid->GetOfferCount(), 25) << "the cap keeps the newest";
    const size_t nAsked = FeedRequests().size();
    m_pGrid->SendMessage(WM_GRID_SCROLLED, 1, 1); // the bottom reached
    PumpFor(300);
    // Every feed request sent after the bottom was reached must be a poll with need_after other
    // than 0, never a load of older offers.
    for (size_t i = nAsked; i < FeedRequests().size(); i++)
        EXPECT_NE(FeedRequests()[i]["data"]["need_after"], 0) << "no load of older offers when full";
}

TEST_F(OfferGrid, AFilterChangeStartsOverWithinASecond)
{
    // Two offers go to GUANGZHOU and one goes to TIANJIN, so the new filter below matches all
    // three.
    AddOffers(2, ParseJson(R"({"from_no":402500,"to_no":270100})"));
    AddOffers(1, ParseJson(R"({"from_no":402500,"to_no":350000})"));
    Open(QUIET_CITY);
    ASSERT_TRUE(WaitForOffers(3));
    CList<AreaInfo> to;
    to.AddTail(AreaInfo());
    to.GetTail().code = TIANJIN;
    to.AddTail(AreaInfo());
    to.GetTail().code = GUANGZHOU;
    // A poll already on its way may still arrive with the old filter: the
    // start-over is the first request that carries the new one. Counted
    // before the change, which wakes the worker at once.
    const size_t nAsked = FeedRequests().size();
    // SetFilter returns TRUE only when the filter changes, and the change wakes the polling
    // worker.
    EXPECT_TRUE(m_pGrid->SetFilter(0, TRUE, 2, to));
    EXPECT_FALSE(m_pGrid->SetFilter(0, TRUE, 2, to)) << "the same first destination is no change";
    auto startOver = [&] {
        const std::vector<Json::Value> asked = FeedRequests();
        for (size_t i = nAsked; i < asked.size(); i++)
            if (asked[i]["data"]["to_no"] == "350000,270100")
                return asked[i]["data"];
        return Json::Value();
    };
    ASSERT_TRUE(PollUntil([&] { return startOver().isObject(); }, 2500)) << "the sleep is cut short";
    PumpFor(300);
    const Json::Value data = startOver();
    EXPECT_EQ(data["before_offer_id"], 0);
    EXPECT_EQ(data["need_after"], 1);
    EXPECT_EQ(data["to_no"], "350000,270100");
    EXPECT_EQ(data["from_no"], QUIET_CITY);
    // All three offers match the new filter, so the start-over loads the same three again.
    EXPECT_EQ(m_pGrid->GetOfferCount(), 3);
    EXPECT_EQ(CHostWindow::Count(WM_SHOW_LOADING, 1), 2) << "a start-over shows the loading pop-up again";
    EXPECT_EQ(m_pGrid->m_nHighlightRows, 0);
    // the departure alone
    EXPECT_TRUE(m_pGrid->SetFilter(BEIJING, FALSE, 1, CList<AreaInfo>()));
    // A change of the second argument alone, with the same departure and kind, is not a change.
    EXPECT_FALSE(m_pGrid->SetFilter(BEIJING, TRUE, 1, CList<AreaInfo>()));
    EXPECT_TRUE(m_pGrid->SetFilter(0, TRUE, 9, CList<AreaInfo>())) << "another kind counts as a change";
}

// A filter changed while a cycle is in its polls, before its feed request:
// that cycle asks with the filter it began with, and the first request with
// the new filter is the start-over.
TEST_F(OfferGrid, AFilterChangedDuringACyclesPollsStartsOverInTheNextCycle)
{
    AddOffers(2, ParseJson(R"({"from_no":402500,"to_no":270100})"));
    Open(QUIET_CITY);
    ASSERT_TRUE(WaitForOffers(2));
    // Only requests with a seq above this one are looked at below.
    const int nSeq = LastRequestSeq();
    // Holding the push poll's reply for up to 10 s keeps the cycle in its polls while the filter
    // changes.
    ASSERT_TRUE(Fault(R"({"kind":"delay","ms":10000,"path":"/specialoffer/pushmsg"})"));
    ASSERT_TRUE(WaitForHeldRequest("/specialoffer/pushmsg", nSeq));
    CList<AreaInfo> to;
    to.AddTail(AreaInfo());
    to.GetTail().code = GUANGZHOU;
    EXPECT_TRUE(m_pGrid->SetFilter(0, TRUE, 2, to));
    // Released only after the filter change, so the held cycle goes on to its feed request with
    // the filter it began with.
    ReleaseHeldReplies("/specialoffer/pushmsg");
    auto asked = [&] {
        std::vector<Json::Value> out;
        for (const Json::Value& r : FeedRequests())
            if (r["seq"].asInt() > nSeq)
                out.push_back(r["data"]);
        return out;
    };
    ASSERT_TRUE(PollUntil([&] {
        for (const Json::Value& data : asked())
            if (data["to_no"] == "270100")
                return true;
        return false;
    })) << "the new filter was not asked for";
    for (const Json::Value& data : asked())
    {
        // Any request before the first one with the new destination belongs to the old cycle and
        // must send to_no as 0.
        if (data["to_no"] != "270100")
        {
            EXPECT_EQ(data["to_no"], 0) << "the cycle under way asks with its own filter";
            continue;
        }
        EXPECT_EQ(data["before_offer_id"], 0) << "the new filter without its start-over";
        EXPECT_EQ(data["need_after"], 1);
        break;
    }
}

// A reset asked for by a filter change belongs to the polling worker: a load
// of older offers that starts while it is pending ends without work. Had it
// taken the reset, the new list would hold no newest id, and the polls after
// it would bring older offers to the top and then the first page again.
TEST_F(OfferGrid, ALoadOfOlderOffersLeavesAPendingResetToThePoll)
{
    AddOffers(3, ParseJson(R"({"from_no":402500,"to_no":270100})"));
    Open(QUIET_CITY, false); // no polling worker yet: the reset stays pending
    CList<AreaInfo> to;
    to.AddTail(AreaInfo());
    to.GetTail().code = GUANGZHOU;
    ASSERT_TRUE(m_pGrid->SetFilter(0, TRUE, 2, to));
    const int nSeq = LastRequestSeq();
    auto askedSince = [&](int nSince) {
        std::vector<Json::Value> out;
        for (const Json::Value& r : FeedRequests())
            if (r["seq"].asInt() > nSince)
                out.push_back(r["data"]);
        return out;
    };
    // The flag is set by hand, and StartFeed(FALSE) runs the older-offers path, which must clear
    // the flag without sending a request.
    m_pGrid->m_bLoadingOlder = 1;
    m_pGrid->StartFeed(FALSE);
    ASSERT_TRUE(PollUntil([&] { return m_pGrid->m_bLoadingOlder == 0; })) << "the load did not end";
    EXPECT_TRUE(askedSince(nSeq).empty()) << "the load of older offers took the reset";
    // The reset is still pending for the polling worker, and no offer has been loaded.
    EXPECT_EQ(1, m_pGrid->m_bResetPending.load());
    EXPECT_EQ(0, m_pGrid->GetOfferCount());

    // The polling worker starts over, then brings newer offers on top.
    m_pGrid->StartFeed(TRUE);
    ASSERT_TRUE(WaitForOffers(3));
    const std::vector<Json::Value> asked = askedSince(nSeq);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0]["before_offer_id"], 0);
    EXPECT_EQ(asked[0]["need_after"], 1);
    EXPECT_EQ(asked[0]["to_no"], "270100");
    AddOffers(2, ParseJson(R"({"from_no":402500,"to_no":270100})"));
    ASSERT_TRUE(WaitForOffers(5));
    const int nPolled = LastRequestSeq();
    // One more poll after all five are held shows that it adds no offer a second time.
    ASSERT_TRUE(PollUntil([&] { return !askedSince(nPolled).empty(); })) << "one poll more";
    PumpFor(100);
    const std::vector<int> ids = OfferIds();
    ASSERT_EQ(ids.size(), 5u);
    // Strictly falling ids mean the list is newest first and holds no offer twice.
    for (size_t i = 1; i < ids.size(); i++)
        EXPECT_GT(ids[i - 1], ids[i]) << "newest first, each offer once";
}

TEST_F(OfferGrid, ClicksOpenTheCardOfAnOpenOfferOwnOffersOnlyExplain)
{
    const Json::Value open = AddOffers(1, ParseJson(R"({"from_no":402500})"));
    const Json::Value closed = AddOffers(1, ParseJson(R"({"from_no":402500,"fields":{"offer_status":2}})"));
    // The third offer carries user_id 10001, which the grid treats as the user's own offer:
    // clicking it only shows a message.
    const Json::Value own = AddOffers(1, ParseJson(R"({"from_no":402500,"user_id":10001})"));
    Open(QUIET_CITY);
    ASSERT_TRUE(WaitForOffers(3));
    PumpFor(100);
    // rows: own (newest), closed, open
    const int nOwn = IdsOf(own)[0], nClosed = IdsOf(closed)[0], nOpen = IdsOf(open)[0];
    // Rows 1, 2 and 3 hold the own, the closed and the open offer.
    ASSERT_EQ(OfferIds(), (std::vector<int>{nOwn, nClosed, nOpen}));
    EXPECT_EQ(CellText(2, 3), CString(L"已成交"));
    EXPECT_EQ(CellData(2, 3), MakeOrderCellData(nClosed, ORDER_CELL_CLOSED));

    // A single click opens a card only in column 3 and only for an open offer. A double click
    // opens one from any column.
    ClickCell(m_pGrid->m_grid, 3, 0, false);
    EXPECT_TRUE(m_pGrid->m_cards.empty()) << "only the order column opens on a click";
    ClickCell(m_pGrid->m_grid, 3, 3, false);
    EXPECT_EQ(m_pGrid->m_cards, std::vector<int>{nOpen});
    ClickCell(m_pGrid->m_grid, 2, 3, false);
    EXPECT_EQ(m_pGrid->m_cards.size(), 1u) << "a closed offer does not open on a click";
    ClickCell(m_pGrid->m_grid, 2, 1, true);
    EXPECT_EQ(m_pGrid->m_cards.back(), nClosed) << "a double click opens any offer";
    const size_t nCards = m_pGrid->m_cards.size();
    // Cleared so that the two boxes counted below come only from clicks on the own offer.
    ShownBoxes().clear();
    ClickCell(m_pGrid->m_grid, 1, 3, false);
    EXPECT_EQ(m_pGrid->m_cards.size(), nCards);
    EXPECT_TRUE(BoxShown(L"这是您发布的求货信息，不可以给自己下单哟~~"));
    ClickCell(m_pGrid->m_grid, 1, 0, true);
    EXPECT_EQ(m_pGrid->m_cards.size(), nCards);
    EXPECT_EQ(ShownBoxes().size(), 2u);
    // Row 10 lies past the three offers, so neither click finds an offer.
    ClickCell(m_pGrid->m_grid, 10, 3, false);
    ClickCell(m_pGrid->m_grid, 10, 1, true);
    EXPECT_EQ(m_pGrid->m_cards.size(), nCards) << "empty rows open nothing";
}

TEST_F(OfferGrid, APushedOrderShowsOneNoticeAndTheAnswerGoesOutOnce)
{
    struct
    {
        int nAnswer;
        const char* pszPath;
        const char* pszState;
    } answers[] = {{IDOK, "/order/truckorders/bids", "accepted"},
                   {IDCANCEL, "/order/truckorders/rejectorder", "rejected"}};
    Open(QUIET_CITY);
    for (const auto& a : answers)
    {
        m_pGrid->m_nAnswer = a.nAnswer;
        m_pGrid->m_notices.clear();
        ShownBoxes().clear();
        // offers/push queues an order for the next push poll, and the reply gives its id.
        const Json::Value pushed = Control(L"POST", CString(L"offers/push"), Json::Value(Json::objectValue));
        const int nOrder = pushed["order_id"].asInt();
        ASSERT_GT(nOrder, 0);
        // The success box appears only after the answer's request has completed.
        ASSERT_TRUE(PollUntil([&] { return BoxShown(L"操作成功!"); })) << a.pszPath;
        EXPECT_EQ(m_pGrid->m_notices, std::vector<int>{nOrder});
        const std::vector<Json::Value> sent = RequestsTo(a.pszPath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent[0]["data"]["CommonStr"].isInt()) << "the order id as a JSON integer";
        EXPECT_EQ(sent[0]["data"]["CommonStr"], nOrder);
        EXPECT_EQ(sent[0]["payload"], "body");
        // The service records the answer given to each pushed order, and that record is checked
        // against the expected state.
        const Json::Value state = Control(L"GET", CString(L"offers/state"));
        for (const Json::Value& p : state["pushed"])
        {
            if (p["order_id"] == nOrder)
            {
                EXPECT_EQ(p["answer"], a.pszState);
            }
        }
        EXPECT_EQ(ShownBoxes().back().strCaption, std::wstring(L"温馨提示"));
        // Reset clears the recorded requests, so the next answer's count starts again from zero.
        CFakePlatform::Reset();
    }
}

// Accepting or refusing, the answer's reply does not come whole: one answer
// at the service for the press. Its reply is not read, so a 200 whose body
// is cut is the answer taken; no status, or a gateway's, is a text that the
// outcome is not known and where to look; a refusal whose text was cut is a
// failure with its code.
TEST_F(OfferGrid, AnAnswerWhoseReplyDoesNotComeWholeIsSentOnceAndSaysWhatIsKnown)
{
    const wchar_t* const pszUnknown =
        L"网络中断，未收到操作结果，您的选择可能已经生效。请先到“我的订单”中查看该订单，再决定下一步操作。";
    struct
    {
        int nAnswer;
        const char* pszPath;
        const char* pszState;
    } const answers[] = {{IDOK, "/order/truckorders/bids", "accepted"},
                         {IDCANCEL, "/order/truckorders/rejectorder", "rejected"}};
    // Four faults times two answers makes eight runs. Each run must send exactly one answer
    // request and show exactly one box.
    struct
    {
        const char* pszFault;
        bool bTaken; // the service has the answer
        const wchar_t* pszShown;
    } const faults[] = {
        {R"({"kind":"drop"})", true, pszUnknown},
        {R"({"kind":"truncate"})", true, L"操作成功!"},
        {R"({"kind":"status","status":504})", false, pszUnknown},
        {R"({"kind":"truncate","status":400})", false, L"操作失败。(错误码400)"},
    };
    Open(QUIET_CITY);
    for (const auto& f : faults)
    {
        for (const auto& a : answers)
        {
            SCOPED_TRACE(std::string(a.pszPath) + " / " + f.pszFault);
            m_pGrid->m_nAnswer = a.nAnswer;
            ShownBoxes().clear();
            Json::Value fault = ParseJson(f.pszFault);
            fault["path"] = a.pszPath;
            fault["count"] = 2; // a request sent again would meet it as well
            ASSERT_TRUE(CFakePlatform::InjectFault(fault));
            const Json::Value pushed = Control(L"POST", CString(L"offers/push"), Json::Value(Json::objectValue));
            const int nOrder = pushed["order_id"].asInt();
            ASSERT_GT(nOrder, 0);
            ASSERT_TRUE(PollUntil([&] { return !ShownBoxes().empty(); }));
            EXPECT_EQ(ShownBoxes().back().strText, std::wstring(f.pszShown));
            EXPECT_EQ(ShownBoxes().size(), 1u);
            EXPECT_EQ(RequestsTo(a.pszPath).size(), 1u) << "one answer for one press";
            const Json::Value state = Control(L"GET", CString(L"offers/state"));
            bool bFound = false;
            for (const Json::Value& p : state["pushed"])
            {
                if (p["order_id"] == nOrder)
                {
                    bFound = true;
                    if (f.bTaken)
                    {
                        EXPECT_EQ(p["answer"], a.pszState) << "the service did take it";
                    }
                    else
                    {
                        EXPECT_NE(p["answer"], a.pszState) << "nothing served";
                    }
                }
            }
            EXPECT_TRUE(bFound);
            // Reset also ends any fault uses left over, so the next run starts with no fault
            // queued.
            CFakePlatform::Reset();
        }
    }
}

TEST_F(OfferGrid, TheSameOrderPushedAgainWhileItsNoticeIsOpenIsIgnored)
{
    Open(QUIET_CITY);
    // The notice stays open for 3.5 s while the same order is pushed three times. The repeats must
    // open no further notice and send no further answer.
    m_pGrid->m_dwNoticeMs = 3500;
    Json::Value body(Json::objectValue);
    body["repeat"] = 3;
    const int nOrder = Control(L"POST", CString(L"offers/push"), body)["order_id"].asInt();
    ASSERT_TRUE(PollUntil([&] { return BoxShown(L"操作成功!"); }, 12000));
    // At least three push polls were made while the notice was open, so the repeats were delivered
    // and then ignored.
    EXPECT_GE(RequestsTo("/specialoffer/pushmsg").size(), 3u) << "the repeats arrived while it was open";
    EXPECT_EQ(m_pGrid->m_notices, std::vector<int>{nOrder});
    EXPECT_EQ(RequestsTo("/order/truckorders/bids").size(), 1u);
}

TEST_F(OfferGrid, PushesWithoutAnOrderOrUnreadableShowNothing)
{
    Open(QUIET_CITY);
    // Four unreadable push replies: an object without order_id, a malformed body, an order_id that
    // is not a number, and a NULL text.
    ASSERT_TRUE(Fault(R"({"kind":"wrongtype","body":{},"path":"/specialoffer/pushmsg"})"));
    ASSERT_TRUE(Fault(R"({"kind":"malformed","path":"/specialoffer/pushmsg"})"));
    ASSERT_TRUE(Fault(R"({"kind":"wrongtype","body":{"order_id":"甲"},"path":"/specialoffer/pushmsg"})"));
    ASSERT_TRUE(Fault(R"({"kind":"null","text":"NULL","path":"/specialoffer/pushmsg"})"));
    // At least five push polls, so all four faulty replies have been read before the checks.
    ASSERT_TRUE(PollUntil([&] { return RequestsTo("/specialoffer/pushmsg").size() >= 5; }, 10000));
    PumpFor(200);
    EXPECT_TRUE(m_pGrid->m_notices.empty());
    EXPECT_TRUE(LogHas(L"更新数据解析失败"));
    EXPECT_TRUE(RequestsTo("/order/truckorders/bids").empty());
}

TEST_F(OfferGrid, AnswersThatFailSayWhyExceptAnExpiredSession)
{
    struct
    {
        const char* fault;
        const wchar_t* text;
    } cases[] = {
        {R"({"kind":"status","status":400,"path":"/order/truckorders/bids"})", L"操作失败。(错误码400)"},
        {R"({"kind":"status","status":500,"path":"/order/truckorders/bids"})", L"操作失败。(错误码500)"},
        {R"({"kind":"null","text":"Null","path":"/order/truckorders/bids"})", L"操作失败。(错误码-99)"},
        {R"({"kind":"status","status":401,"path":"/order/truckorders/bids"})", nullptr},
    };
    Open(QUIET_CITY);
    for (const auto& c : cases)
    {
        ShownBoxes().clear();
        // The host's message counts are cleared for each case, so the session-expired count
        // belongs to this case alone.
        CHostWindow::Clear();
        ASSERT_TRUE(Fault(c.fault));
        const size_t nAnswered = RequestsTo("/order/truckorders/bids").size();
        Control(L"POST", CString(L"offers/push"), Json::Value(Json::objectValue));
        ASSERT_TRUE(PollUntil([&] { return RequestsTo("/order/truckorders/bids").size() > nAnswered; }));
        PumpFor(300);
        if (c.text)
        {
            EXPECT_TRUE(BoxShown(c.text)) << U8(c.text);
            EXPECT_EQ(CHostWindow::Count(WM_SESSION_EXPIRED), 0);
        }
        else
        {
            EXPECT_TRUE(ShownBoxes().empty()) << "401: no message here";
            EXPECT_EQ(CHostWindow::Count(WM_SESSION_EXPIRED), 1);
        }
    }
}

TEST_F(OfferGrid, NoticesAreShownOnTheUiThreadOneAfterTheOther)
{
    Json::Value first(Json::objectValue), second(Json::objectValue);
    first["title"] = "您的特惠信息已下架";
    second["title"] = "您的特惠信息已重新上架";
    // Both notices are queued before the grid opens, and they must appear in the order they were
    // queued.
    Control(L"POST", CString(L"offers/notice"), first);
    Control(L"POST", CString(L"offers/notice"), second);
    Open(QUIET_CITY);
    ASSERT_TRUE(PollUntil([&] { return ShownBoxes().size() >= 2; }));
    EXPECT_EQ(ShownBoxes()[0].strText, std::wstring(L"您的特惠信息已下架"));
    EXPECT_EQ(ShownBoxes()[1].strText, std::wstring(L"您的特惠信息已重新上架"));
    EXPECT_EQ(ShownBoxes()[0].strCaption, std::wstring(L"温馨提示"));
    EXPECT_TRUE(ShownBoxes()[0].uType & MB_ICONINFORMATION);
    // A malformed notice reply after the first two must show no third box and be logged as a parse
    // failure.
    ASSERT_TRUE(Fault(R"({"kind":"malformed","path":"/specialoffer/addordel"})"));
    const size_t nAsked = RequestsTo("/specialoffer/addordel").size();
    ASSERT_TRUE(PollUntil([&] { return RequestsTo("/specialoffer/addordel").size() > nAsked; }));
    PumpFor(200);
    EXPECT_EQ(ShownBoxes().size(), 2u);
    EXPECT_TRUE(LogHas(L"更新数据解析失败"));
}

TEST_F(OfferGrid, FeedFaultsKeepTheListAndThePollGoesOn)
{
    AddOffers(2, ParseJson(R"({"from_no":402500})"));
    Open(QUIET_CITY);
    ASSERT_TRUE(WaitForOffers(2));
    // A 1.5 s timeout makes the 4 s delay fault end as a timed-out request.
    SetHttpTimeoutForTest(1500);
    const char* faults[] = {
        R"({"kind":"status","status":500,"path":"/specialoffer"})",
        R"({"kind":"delay","ms":4000,"path":"/specialoffer"})",
        R"({"kind":"malformed","path":"/specialoffer"})",
        R"({"kind":"wrongtype","variant":"fields","path":"/specialoffer"})",
        R"({"kind":"null","path":"/specialoffer"})",
        R"({"kind":"status","status":401,"path":"/specialoffer"})",
    };
    for (const char* f : faults)
    {
        // count 3: the push poll, the notice poll and the feed of one cycle share the path's start
        Json::Value fault = ParseJson(f);
        fault["count"] = 3;
        ASSERT_TRUE(CFakePlatform::InjectFault(fault));
        // The fault list is empty once all three uses have been met, which marks the end of that
        // fault's cycle.
        ASSERT_TRUE(PollUntil([&] { return Control(L"GET", CString(L"faults")).size() == 0; }, 15000)) << f;
        PumpFor(600);
        // Whatever the fault, the two offers already held stay in the list.
        EXPECT_EQ(m_pGrid->GetOfferCount(), 2) << f;
    }
    EXPECT_TRUE(LogHas(L"信息大厅获取数据失败 错误码500"));
    EXPECT_TRUE(LogHas(L"信息大厅获取数据失败 错误码0")) << "a null reply";
    EXPECT_TRUE(LogHas(L"更新数据解析失败"));
    // The 401 fault reports the expired session to the host at least once.
    EXPECT_GE(CHostWindow::Count(WM_SESSION_EXPIRED), 1);
    AddOffers(1, ParseJson(R"({"from_no":402500})"));
    ASSERT_TRUE(WaitForOffers(3)) << "the poll goes on";
}

TEST_F(OfferGrid, LocalModeShowsItsSampleRows)
{
    GetCommonData()->m_bLocalMode = 1;
    Open(0, false);
    // Local mode fills the grid from sample rows with no request: 529 offers plus the header makes
    // 530 rows.
    EXPECT_EQ(m_pGrid->GetOfferCount(), 529);
    EXPECT_EQ(m_pGrid->m_grid.GetRowCount(), 530);
    EXPECT_EQ(CellText(1, 0), CString(L"0北京-天津"));
}

// The dialog's end gives up on a worker still in its request, and the
// program then frees the common data: the worker, answered at last, reads
// nothing of it and ends.
TEST_F(OfferGrid, AWorkerThatOutwaitsTheEndReadsNoFreedCommonData)
{
    // CFreedCommonData counts any read of the common data that happens after Free.
    CFreedCommonData data;
    Open();
    ASSERT_TRUE(WaitForOffers(1));
    const int nSeq = LastRequestSeq();
    ASSERT_TRUE(Fault(R"({"kind":"delay","ms":10000,"path":"/specialoffer/pushmsg"})"));
    ASSERT_TRUE(WaitForHeldRequest("/specialoffer/pushmsg", nSeq));
    // A 300 ms join limit, well below the 10 s hold on the reply, so JoinWorkers gives up on the
    // waiting worker.
    SetFeedJoinLimitForTest(300);
    m_pGrid->DestroyWindow();
    const bool bJoined = m_pGrid->JoinWorkers();
    // Set back to 0 before the assert, so a failing assert does not leave the short limit in
    // place.
    SetFeedJoinLimitForTest(0);
    ASSERT_FALSE(bJoined) << "the worker ended before its reply";
    data.Free();
    ReleaseHeldReplies("/specialoffer/pushmsg");
    // IsPolling turns false once the late worker has ended.
    ASSERT_TRUE(PollUntil([&] { return !m_pGrid->IsPolling(); }, 15000));
    EXPECT_EQ(data.Touches(), 0) << "the late worker read the freed common data";
}

TEST_F(OfferGrid, ClosingWhileARequestRunsWaitsForItAndShowsNothingLater)
{
    // The 2 s delay on the push poll keeps a request running when Close is called.
    ASSERT_TRUE(Fault(R"({"kind":"delay","ms":2000,"path":"/specialoffer/pushmsg"})"));
    Open(QUIET_CITY);
    ASSERT_TRUE(PollUntil([&] { return !RequestsTo("/specialoffer/pushmsg").empty(); }));
    const ULONGLONG t0 = ::GetTickCount64();
    Close();
    EXPECT_LT(::GetTickCount64() - t0, 20000u) << "the end waits for the request, bounded";
    const size_t nAsked = CFakePlatform::Requests().size();
    // Pumping for 1.5 s after Close shows that no further request is sent.
    PumpFor(1500);
    EXPECT_EQ(CFakePlatform::Requests().size(), nAsked) << "nothing is sent after the end";
}

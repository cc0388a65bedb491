// The subscription pop-up against the test's stand-in service: when it asks,
// what it shows, idling, hiding, grabbing, and the service's faults.
#include "OffersTest.h"

#include "client/app/MainWindowDlg.h"
#include "client/offers/MyCustomPopupDlg.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"
#include "KitRes.h"
#include "OrdersRes.h"
#include "TestUtil.h"

#include <functional>
#include <memory>
#include <set>

namespace
{
// Decides whether an area code falls inside a subscribed city code by its leading digits. A city
// code that ends in 0000 matches every code with the same first two digits, one that ends in 00
// matches by the first four, and any other code must be equal. For example, city 270000 takes
// 270105 (27 == 27), and city 270100 takes 270105 (2701 == 2701) but not 270200.
bool AreaInside(int nCity, int nCode)
{
    if (nCity % 10000 == 0)
        return nCode / 10000 == nCity / 10000;
    if (nCity % 100 == 0)
        return nCode / 100 == nCity / 100;
    return nCode == nCity;
}

// Each test subscribes to BEIJING and GUANGDONG, opens at most one pop-up through Open, and
// TearDown closes that pop-up before the base teardown runs.
class CustomPopup : public COffersTest
{
protected:
    void SetUp() override
    {
        COffersTest::SetUp();
        SetCities({BEIJING, GUANGDONG});
    }

    void TearDown() override
    {
        Close();
        COffersTest::TearDown();
    }

    void Open()
    {
        // The pop-up is modeless, with Host() as its parent; the short pump handles what its
        // creation queued before the test looks at it.
        m_pPopup = new CMyCustomPopupDlg;
        m_pPopup->Create(CMyCustomPopupDlg::IDD, Host());
        PumpFor(20);
    }

    void Close()
    {
        // A second call does nothing, because the pointer is cleared at the end.
        if (!m_pPopup)
            return;
        // The window is destroyed before the object is deleted, so the destructor never meets a
        // live window; the pump then delivers what the destruction queued.
        if (::IsWindow(m_pPopup->m_hWnd))
            m_pPopup->DestroyWindow();
        delete m_pPopup;
        m_pPopup = nullptr;
        PumpFor(10);
    }


    // New orders of the feed between two areas; the newest id.
    static int AddCustomOrders(int nFrom, int nTo, int nCount)
    {
        Json::Value body(Json::objectValue);
        body["from_no"] = nFrom;
        body["to_no"] = nTo;
        body["add"] = nCount;
        // The test service's answer names the newest id it created, which later checks compare
        // with the ids shown.
        return Control(L"POST", CString(L"offers/custom"), body)["newest"].asInt();
    }

    int Orders() const
    {
        // Read under m_csList, the lock the pop-up holds around m_orderList.
        CSingleLock lock(&m_pPopup->m_csList);
        return m_pPopup->m_orderList.GetCount();
    }

    std::vector<int> OrderIds() const
    {
        CSingleLock lock(&m_pPopup->m_csList);
        // Ids are collected in list order from the head, where the tests expect the newest order.
        std::vector<int> ids;
        for (POSITION pos = m_pPopup->m_orderList.GetHeadPosition(); pos;)
            ids.push_back(m_pPopup->m_orderList.GetNext(pos).order_id);
        return ids;
    }

    bool Shown() const { return ::IsWindowVisible(m_pPopup->m_hWnd) != FALSE; }

    // Waits for a request to "order/mycustom" after those seen so far, and for its answer to be handled.
    bool WaitForPoll(size_t nSeen, DWORD dwMs = 5000)
    {
        // nSeen is the number of requests already recorded, and the pump waits for one more. The
        // fixed 300 ms after it lets the answer be handled; the result says only whether the
        // request arrived, not whether its answer was processed.
        bool bAsked = PumpUntil([&] { return RequestsTo("/order/mycustom").size() > nSeen; }, dwMs);
        PumpFor(300);
        return bAsked;
    }

    // The row whose column 0 holds the order; -1 when none.
    int RowOf(int nOrderId)
    {
        // Column 0 holds the order id times ten as item data, so order 42 is the row whose cell
        // data is 420.
        for (int r = 0; r < m_pPopup->m_grid.GetRowCount(); r++)
        {
            CKVGridCellBase* pCell = m_pPopup->m_grid.GetCell(r, 0);
            if (pCell && pCell->GetData() == (LPARAM)nOrderId * 10)
                return r;
        }
        return -1;
    }

    void ClickCell(int nRow, int nCol, bool bDouble) { COffersTest::ClickCell(m_pPopup->m_grid, nRow, nCol, bDouble); }

    // Enables the pop-up and waits until it shows its first batch.
    void EnableAndWaitForBatch()
    {
        // Setting the flag directly starts the polling. The pump waits up to 8 s for both the
        // window to show and at least one order to be listed; if either is missing, a fatal
        // failure is recorded.
        m_pPopup->m_bPopupEnabled = 1;
        ASSERT_TRUE(PumpUntil([&] { return Shown() && Orders() > 0; }, 8000)) << "no batch arrived";
    }

    CMyCustomPopupDlg* m_pPopup = nullptr;
};

// The main window without its start sequence (no login, pages or tray icon):
// its frame, the pop-up it creates and drives by its show state, its teardown.
class CBareMainWindow : public CMainWindowDlg
{
public:
    // Runs once the window has been hidden and has told its pop-up so.
    std::function<void()> m_onHidden;

protected:
    // Calls straight past CMainWindowDlg::OnInitDialog to CBaseDialog's.
    BOOL OnInitDialog() override { return CBaseDialog::OnInitDialog(); }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus)
    {
        CMainWindowDlg::OnShowWindow(bShow, nStatus);
        // m_onHidden runs only on a hide, never on a show.
        if (!bShow && m_onHidden)
            m_onHidden();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBareMainWindow, CMainWindowDlg)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

class MainWindowPopup : public CustomPopup
{
protected:
    void TearDown() override
    {
        // The main window is torn down only if a test left it alive. m_nStartMode is reset because
        // it lives in common data that outlives the test. The base Close then finds no pop-up of
        // its own, since these tests reach the pop-up through the main window.
        if (::IsWindow(m_main.m_hWnd))
        {
            m_main.Teardown();
            m_main.DestroyWindow();
        }
        GetCommonData()->m_nStartMode = 0;
        CustomPopup::TearDown();
    }
    // Null before CreateCustomPopup, and again after the main window's Teardown.
    CMyCustomPopupDlg* Popup() { return m_main.m_pCustomPopup; }
    bool PopupShown() { return Popup() && ::IsWindowVisible(Popup()->m_hWnd); }

    CBareMainWindow m_main;
};
} // namespace

TEST(CustomPopupRules, PlaceBesideTheTaskbar)
{
    // Each case gives a taskbar rectangle on a 1280 by 1024 screen and the pop-up rectangle
    // expected for it, always 400 pixels wide. With the bar on the right from x = 1220, the
    // pop-up's right edge is W - 66 = 1214, 6 pixels short of it; with a 40-pixel bar at the
    // bottom, its bottom is H - 46 = 978, 6 pixels above the bar's top at 984. An empty rectangle
    // counts as no taskbar.
    const int W = 1280, H = 1024;
    struct
    {
        CRect rcTaskbar;
        CRect rcPopup;
        const char* where;
    } cases[] = {
        {CRect(0, 0, 60, H), CRect(W - 400, H - 285, W, H), "left"},
        {CRect(W - 60, 0, W, H), CRect(W - 466, H - 260, W - 66, H), "right: 6 px left of it"},
        {CRect(0, H - 40, W, H), CRect(W - 400, H - 306, W, H - 46), "bottom: 6 px above it"},
        {CRect(0, 0, W, 40), CRect(W - 400, H - 260, W, H), "top"},
        {CRect(0, 0, 0, 0), CRect(W - 400, H - 260, W, H), "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMyCustomPopupDlg::ChoosePopupRect(c.rcTaskbar, W, H), c.rcPopup) << c.where;
}

TEST(CustomPopupRules, RowTextsAndRequestCities)
{
    // Order type 2 builds a cargo text from cargo_type, amount and msg. Amounts print without
    // trailing zeros (10, 12.5, 12.34), and a cargo_type other than 1 or 2 gives an empty string.
    // Order type 1 joins truck length, truck type and msg with spaces.
    OrderInfo cargo;
    cargo.order_type = 2;
    cargo.cargo_type = 1;
    cargo.cargo_amount = 10;
    EXPECT_EQ(CMyCustomPopupDlg::FormatInfoText(cargo), CString(L"卖重货10吨 "));
    cargo.cargo_amount = 12.5f;
    cargo.msg = L"钢材";
    EXPECT_EQ(CMyCustomPopupDlg::FormatInfoText(cargo), CString(L"卖重货12.5吨 钢材"));
    cargo.cargo_type = 2;
    cargo.cargo_amount = 12.34f;
    EXPECT_EQ(CMyCustomPopupDlg::FormatInfoText(cargo), CString(L"卖泡货12.34方 钢材"));
    cargo.cargo_type = 3;
    EXPECT_EQ(CMyCustomPopupDlg::FormatInfoText(cargo), CString());
    OrderInfo truck;
    truck.order_type = 1;
    truck.truck_length = L"9.6米";
    truck.truck_type = L"高栏";
    truck.msg = L"急走";
    EXPECT_EQ(CMyCustomPopupDlg::FormatInfoText(truck), CString(L"求9.6米 高栏 急走"));

    // FormatTimeText cuts a full date and time to hh:mm (05:10 from 2015-05-12 05:10:00.113) and
    // returns every other shape unchanged, including the empty string.
    struct
    {
        const wchar_t* in;
        const wchar_t* out;
    } times[] = {{L"2015-05-12 05:10:00.113", L"05:10"}, {L"2015-05-12", L"2015-05-12"},
                 {L" 05:10:00", L" 05:10:00"},          {L"2015-05-12 0510", L"2015-05-12 0510"},
                 {L":2015-05-12 x", L":2015-05-12 x"}, {L"", L""}};
    for (const auto& t : times)
        EXPECT_EQ(CMyCustomPopupDlg::FormatTimeText(t.in), CString(t.out)) << U8(t.in);

    // Codes are joined with commas in list order, with no comma at the end; an empty list gives an
    // empty string.
    CList<AreaInfo> cities;
    EXPECT_EQ(CMyCustomPopupDlg::JoinCityCodes(cities), CString());
    AreaInfo a;
    a.code = 120000;
    cities.AddTail(a);
    EXPECT_EQ(CMyCustomPopupDlg::JoinCityCodes(cities), CString(L"120000"));
    a.code = 270100;
    cities.AddTail(a);
    EXPECT_EQ(CMyCustomPopupDlg::JoinCityCodes(cities), CString(L"120000,270100"));
}

TEST_F(CustomPopup, SetUpHiddenTopmostWithItsGridAndAsksNothingWhileDisabled)
{
    Open();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(::GetWindowLongW(m_pPopup->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    CRect rc;
    m_pPopup->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 400);
    EXPECT_EQ(rc.right, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rc.bottom, ::GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(m_pPopup->m_strTitle, CString(L"物流Vantrel"));
    EXPECT_EQ(m_pPopup->m_clrTitleBar, 0xff4fafecu);
    EXPECT_EQ(m_pPopup->m_pBtnMinimize, nullptr);
    ASSERT_NE(m_pPopup->m_pBtnClose, nullptr);
    EXPECT_EQ(m_pPopup->m_pBtnClose->m_strNormalImage.Right(18), CString(L"exit_nor_popum.png"));
    EXPECT_EQ(m_pPopup->m_grid.GetColumnCount(), 5);
    EXPECT_EQ(m_pPopup->m_grid.GetRowCount(), 15);
    EXPECT_EQ(m_pPopup->m_grid.GetFixedRowCount(), 0);
    EXPECT_EQ(m_pPopup->m_grid.GetRowHeight(0), 44);
    EXPECT_EQ(m_pPopup->m_bGridReady, 1);
    CRect rcGrid;
    m_pPopup->m_grid.GetClientRect(&rcGrid);
    // Column 0 is 5 pixels wide and columns 3 and 4 are 45 and 90. Of the client width minus 5,
    // the route column gets 25 % and the information column gets the rest less those 135. A client
    // width of 385 gives nInner 380, column 1 95 and column 2 380 - 95 - 135 = 150.
    const int nInner = rcGrid.Width() - 5;
    EXPECT_EQ(m_pPopup->m_grid.GetColumnWidth(0), 5);
    EXPECT_EQ(m_pPopup->m_grid.GetColumnWidth(1), nInner * 25 / 100);
    EXPECT_EQ(m_pPopup->m_grid.GetColumnWidth(2), nInner - nInner * 25 / 100 - 135);
    EXPECT_EQ(m_pPopup->m_grid.GetColumnWidth(3), 45);
    EXPECT_EQ(m_pPopup->m_grid.GetColumnWidth(4), 90);

    // Right after Open the pop-up is disabled, and 2.5 s of pumping must produce no request.
    // Clearing the cities and enabling it must still produce none, so it asks only when it is both
    // enabled and has a city.
    PumpFor(2500);
    EXPECT_TRUE(RequestsTo("/order/mycustom").empty()) << "disabled: no request";

    // enabled without a city: still no request
    SetCities({});
    m_pPopup->m_bPopupEnabled = 1;
    PumpFor(2500);
    EXPECT_TRUE(RequestsTo("/order/mycustom").empty()) << "no city: no request";
    EXPECT_FALSE(Shown());
}

TEST_F(CustomPopup, ShowsOnlyOrdersBetweenTheCitiesNewestBatchFirst)
{
    // The first poll asks with before_order_id 0; after that the pop-up remembers nFirst as the id
    // to ask from.
    const int nFirst = AddCustomOrders(BEIJING, GUANGZHOU, 3);
    Open();
    EnableAndWaitForBatch();
    std::vector<Json::Value> asked = RequestsTo("/order/mycustom");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0]["data"]["before_order_id"], 0);
    // The cities are sent as their codes joined by commas, in the order SetCities gave them.
    EXPECT_EQ(asked[0]["data"]["citys"], "120000,270000");
    EXPECT_EQ(asked[0]["payload"], "body");

    const std::vector<int> first = OrderIds();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], nFirst) << "newest first";
    EXPECT_EQ(m_pPopup->m_nBeforeOrderId, nFirst);
    // The grid has one row more than the list but never fewer than 15 rows: 3 orders give 15 rows
    // and 20 orders give 21.
    const int nRows = (int)first.size() + 1 > 15 ? (int)first.size() + 1 : 15;
    EXPECT_EQ(m_pPopup->m_grid.GetRowCount(), nRows);
    {
        CSingleLock lock(&m_pPopup->m_csList);
        for (POSITION pos = m_pPopup->m_orderList.GetHeadPosition(); pos;)
        {
            const OrderInfo& o = m_pPopup->m_orderList.GetNext(pos);
            // Every listed order must start and end inside one of the two subscribed areas, by
            // AreaInside's digit rules.
            const bool bFrom = AreaInside(BEIJING, o.from_no) || AreaInside(GUANGDONG, o.from_no);
            const bool bTo = AreaInside(BEIJING, o.to_no) || AreaInside(GUANGDONG, o.to_no);
            EXPECT_TRUE(bFrom && bTo) << o.from_no << "-" << o.to_no;
        }
    }
    // the row of the newest order: route, information and time texts, grab cell
    CKVGridCellBase* pRoute = m_pPopup->m_grid.GetCell(0, 1);
    EXPECT_EQ(pRoute->GetText(), CString(L"北京-广州"));
    // The route cell's data is the id times ten, and the grab cell's is the id times ten plus 6,
    // so order 42 gives 420 and 426.
    EXPECT_EQ(pRoute->GetData(), (LPARAM)nFirst * 10);
    EXPECT_EQ(pRoute->GetFont()->lfWeight, 700);
    EXPECT_EQ(CString(pRoute->GetFont()->lfFaceName), CString(L"宋体"));
    EXPECT_FALSE(CString(m_pPopup->m_grid.GetCell(0, 2)->GetText()).IsEmpty());
    EXPECT_EQ(CString(m_pPopup->m_grid.GetCell(0, 3)->GetText()).GetLength(), 5) << "hh:mm";
    CKVGridCellBase* pGrab = m_pPopup->m_grid.GetCell(0, 4);
    EXPECT_EQ(pGrab->GetText(), CString(L" 抢单"));
    EXPECT_EQ(pGrab->GetData(), (LPARAM)nFirst * 10 + 6);
    // Rows past the end of the list have empty text and zero data in the grab column.
    EXPECT_EQ(m_pPopup->m_grid.GetCell((int)first.size(), 1)->GetText(), CString()) << "rows past the list";
    EXPECT_EQ(m_pPopup->m_grid.GetCell((int)first.size(), 4)->GetData(), 0);

    // the next poll asks from the newest id; a second batch goes above the first
    const size_t nSeen = RequestsTo("/order/mycustom").size();
    ASSERT_TRUE(WaitForPoll(nSeen));
    EXPECT_EQ(RequestsTo("/order/mycustom").back()["data"]["before_order_id"], nFirst);
    // A nonzero idle count, so the reset to 0 after the next batch can be seen.
    m_pPopup->m_nIdleSeconds = 7;
    const int nSecond = AddCustomOrders(GUANGZHOU, SHENZHEN, 2);
    // The new batch of two goes above the old one: its ids come first, newest first, followed by
    // the earlier list unchanged.
    ASSERT_TRUE(PumpUntil([&] { return Orders() == (int)first.size() + 2; }, 5000));
    std::vector<int> now = OrderIds();
    EXPECT_EQ(now[0], nSecond);
    EXPECT_EQ(now[1], nSecond - 1);
    EXPECT_EQ(std::vector<int>(now.begin() + 2, now.end()), first);
    EXPECT_EQ(m_pPopup->m_nIdleSeconds, 0) << "a batch starts the idle count again";
    EXPECT_TRUE(Shown());
}

TEST_F(CustomPopup, RestoringTheMainWindowHidesAndEmptiesItUntilDisabledAgain)
{
    AddCustomOrders(BEIJING, GUANGZHOU, 2);
    Open();
    EnableAndWaitForBatch();
    // what the main window does when it is shown again
    m_pPopup->m_bPopupEnabled = 0;
    m_pPopup->ShowWindow(SW_HIDE);
    m_pPopup->ClearOrders();
    EXPECT_EQ(Orders(), 0);
    EXPECT_EQ(m_pPopup->m_grid.GetRowCount(), 15);
    const size_t nSeen = RequestsTo("/order/mycustom").size();
    AddCustomOrders(BEIJING, GUANGZHOU, 2);
    PumpFor(2500);
    EXPECT_EQ(RequestsTo("/order/mycustom").size(), nSeen) << "disabled: no request";
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Orders(), 0);

    // minimised again: only the orders that came after the last batch
    const int nLater = AddCustomOrders(GUANGZHOU, BEIJING, 1);
    EnableAndWaitForBatch();
    std::vector<int> ids = OrderIds();
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], nLater);
}

TEST_F(CustomPopup, TenIdleSecondsHideAndForgetTheOrders)
{
    AddCustomOrders(BEIJING, GUANGZHOU, 1);
    Open();
    EnableAndWaitForBatch();
    // The idle hide must take at least 8500 ms from the first shown batch. It empties the list but
    // leaves the pop-up enabled, so the next new order shows it again with only that order listed.
    const ULONGLONG t0 = ::GetTickCount64();
    ASSERT_TRUE(PumpUntil([&] { return !Shown(); }, 15000));
    const ULONGLONG dt = ::GetTickCount64() - t0;
    EXPECT_GE(dt, 8500u);
    EXPECT_EQ(Orders(), 0);
    EXPECT_EQ(m_pPopup->m_bPopupEnabled, 1) << "the idle hide keeps the pop-up enabled";
    const int nNext = AddCustomOrders(BEIJING, GUANGZHOU, 1);
    ASSERT_TRUE(PumpUntil([&] { return Shown() && Orders() > 0; }, 5000));
    EXPECT_EQ(OrderIds(), std::vector<int>{nNext});
}

TEST_F(CustomPopup, ActivityRestartsTheIdleCountAndTheCaptionDoesNotDrag)
{
    AddCustomOrders(BEIJING, GUANGZHOU, 1);
    Open();
    EnableAndWaitForBatch();
    CRect rcBefore;
    m_pPopup->GetWindowRect(&rcBefore);
    struct
    {
        UINT nMsg;
        WPARAM wParam;
    } activity[] = {{WM_NCLBUTTONDOWN, HTCAPTION}, {WM_NCLBUTTONDOWN, HTBORDER}, {WM_LBUTTONDOWN, MK_LBUTTON}};
    // A caption press, a border press and a client click each reset the idle count from 6 to 0.
    // The window rectangle is compared at the end to show that the caption press moved nothing.
    for (const auto& a : activity)
    {
        m_pPopup->m_nIdleSeconds = 6;
        m_pPopup->SendMessage(a.nMsg, a.wParam, MAKELPARAM(rcBefore.left + 100, rcBefore.top + 10));
        EXPECT_EQ(m_pPopup->m_nIdleSeconds, 0) << a.nMsg;
    }
    m_pPopup->m_nIdleSeconds = 6;
    // A click in the information column resets the count as well, but it is not a grab: no
    // WM_GRAB_ORDER reaches the host and the pop-up stays shown.
    ClickCell(0, 2, false);
    EXPECT_EQ(m_pPopup->m_nIdleSeconds, 0) << "a click in the grid";
    EXPECT_TRUE(Shown()) << "a click off the grab cell takes nothing";
    EXPECT_EQ(CHostWindow::Count(WM_GRAB_ORDER), 0);
    CRect rcAfter;
    m_pPopup->GetWindowRect(&rcAfter);
    EXPECT_EQ(rcAfter, rcBefore);
}

TEST_F(CustomPopup, CloseHidesAndEmptiesButTheNextBatchShowsItAgain)
{
    AddCustomOrders(BEIJING, GUANGZHOU, 1);
    Open();
    EnableAndWaitForBatch();
    ::SendMessageW(m_pPopup->m_hWnd, WM_COMMAND, IDC_TITLE_CLOSE, 0);
    PumpFor(20);
    // The title bar's close command hides the pop-up and clears its list but leaves
    // m_bPopupEnabled at 1, so the next batch shows the window again.
    EXPECT_TRUE(::IsWindow(m_pPopup->m_hWnd)) << "closing only hides";
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Orders(), 0);
    EXPECT_EQ(m_pPopup->m_bPopupEnabled, 1);
    const int nNext = AddCustomOrders(BEIJING, GUANGZHOU, 1);
    ASSERT_TRUE(PumpUntil([&] { return Shown() && Orders() > 0; }, 5000));
    EXPECT_EQ(OrderIds()[0], nNext);
}

TEST_F(CustomPopup, TheGrabCellHandsTheOrderToTheMainWindow)
{
    const int nId = AddCustomOrders(BEIJING, GUANGZHOU, 1);
    Open();
    EnableAndWaitForBatch();
    // The row is located by its cell data rather than assumed to be row 0.
    const int nRow = RowOf(nId);
    ASSERT_GE(nRow, 0);
    ClickCell(nRow, 4, false);
    ASSERT_EQ(CHostWindow::Count(WM_GRAB_ORDER), 1);
    const CHostWindow::Posted& grab = CHostWindow::Log().back();
    // The host gets the order id in lParam, and in wParam a pointer that is not the pop-up's
    // m_currentOrder; the pop-up keeps its own copy of the clicked order there.
    EXPECT_EQ(grab.lParam, nId) << "the main window's copy is of the order clicked";
    EXPECT_NE(grab.wParam, (WPARAM)&m_pPopup->m_currentOrder) << "the main window gets a copy of its own";
    EXPECT_EQ(m_pPopup->m_currentOrder.order_id, nId);
    EXPECT_EQ(m_pPopup->m_currentOrder.from_no, BEIJING);
    EXPECT_EQ(m_pPopup->m_currentOrder.to_no, GUANGZHOU);
    EXPECT_EQ(m_pPopup->m_currentOrder.order_status, 1);
    EXPECT_FALSE(Shown());
    // Besides hiding and clearing, a grab turns the pop-up off, unlike the close command and the
    // idle hide.
    EXPECT_EQ(m_pPopup->m_bPopupEnabled, 0);
    EXPECT_EQ(Orders(), 0);
}

TEST_F(CustomPopup, ADoubleClickTakesAnOrderInAnyStateAClickOnlyAnOpenOne)
{
    const int nId = AddCustomOrders(BEIJING, GUANGZHOU, 2);
    Open();
    EnableAndWaitForBatch();
    // the state the main window writes after an order card reported a change
    {
        CSingleLock lock(&m_pPopup->m_csList);
        for (POSITION pos = m_pPopup->m_orderList.GetHeadPosition(); pos;)
        {
            OrderInfo& o = m_pPopup->m_orderList.GetNext(pos);
            if (o.order_id == nId)
                o.order_status = 3;
        }
    }
    m_pPopup->m_grid.Invalidate();
    const int nRow = RowOf(nId);
    ASSERT_GE(nRow, 0);
    // With status 3 the grab cell shows no text and its data loses the +6, so a single click there
    // hands nothing over. A double click on the route cell still passes the order on, with its
    // status 3 kept.
    EXPECT_EQ(m_pPopup->m_grid.GetCell(nRow, 4)->GetText(), CString()) << "no grab cell for a closed order";
    EXPECT_EQ(m_pPopup->m_grid.GetCell(nRow, 4)->GetData(), (LPARAM)nId * 10);
    ClickCell(nRow, 4, false);
    EXPECT_EQ(CHostWindow::Count(WM_GRAB_ORDER), 0);
    EXPECT_TRUE(Shown());
    ClickCell(nRow, 1, true);
    ASSERT_EQ(CHostWindow::Count(WM_GRAB_ORDER), 1);
    EXPECT_EQ(CHostWindow::Log().back().lParam, nId);
    EXPECT_EQ(m_pPopup->m_currentOrder.order_status, 3);
    EXPECT_FALSE(Shown());
}

TEST_F(CustomPopup, FaultsChangeNothingAndThePollGoesOn)
{
    Open();
    // The HTTP time-out is cut to 1500 ms so that the 4000 ms delay fault runs past it.
    SetHttpTimeoutForTest(1500);
    struct
    {
        const char* json;
        const char* what;
    } faults[] = {
        {R"({"kind":"delay","ms":4000,"path":"/order/mycustom"})", "time-out"},
        {R"({"kind":"status","status":500,"path":"/order/mycustom"})", "500"},
        {R"({"kind":"status","status":400,"path":"/order/mycustom"})", "400"},
        {R"({"kind":"malformed","path":"/order/mycustom"})", "garbage"},
        {R"({"kind":"wrongtype","variant":"fields","path":"/order/mycustom"})", "wrong types"},
        {R"({"kind":"null","text":"NULL","path":"/order/mycustom"})", "null"},
        {R"({"kind":"reset","path":"/order/mycustom"})", "reset"},
        {R"({"kind":"truncate","path":"/order/mycustom"})", "truncated"},
    };
    // what the service holds already is shown and forgotten first
    AddCustomOrders(BEIJING, GUANGZHOU, 1);
    EnableAndWaitForBatch();
    m_pPopup->ShowWindow(SW_HIDE);
    m_pPopup->ClearOrders();
    for (const auto& f : faults)
    {
        // For each fault the test waits until the service has taken it (its fault list is empty)
        // and then for the next poll, and checks that nothing was shown or listed. An ordinary
        // order added afterwards must still appear, so no fault leaves the pop-up showing old data
        // or stops the polling.
        ASSERT_TRUE(Fault(f.json));
        // the faulted request is taken and answered (or given up at the time-out)
        ASSERT_TRUE(PumpUntil([&] { return Control(L"GET", CString(L"faults")).size() == 0; }, 8000)) << f.what;
        const size_t nSeen = RequestsTo("/order/mycustom").size();
        ASSERT_TRUE(WaitForPoll(nSeen, 8000)) << f.what << ": the poll stopped";
        EXPECT_FALSE(Shown()) << f.what;
        EXPECT_EQ(Orders(), 0) << f.what;
        AddCustomOrders(BEIJING, GUANGZHOU, 1);
        ASSERT_TRUE(PumpUntil([&] { return Shown() && Orders() > 0; }, 8000)) << f.what << ": stuck";
        m_pPopup->ShowWindow(SW_HIDE);
        m_pPopup->ClearOrders();
    }
    // At least one fault must have written this message to the log, and none may count as an
    // expired session.
    EXPECT_TRUE(LogHas(L"更新数据解析失败"));
    EXPECT_EQ(CHostWindow::Count(WM_SESSION_EXPIRED), 0);
}

TEST_F(CustomPopup, SessionExpiryTellsTheMainWindowAndShowsNothing)
{
    Open();
    m_pPopup->m_bPopupEnabled = 1;
    // Each of the two 401 answers posts WM_SESSION_EXPIRED to the host; neither one shows the
    // pop-up or fills the list.
    ASSERT_TRUE(Fault(R"({"kind":"status","status":401,"count":2,"path":"/order/mycustom"})"));
    ASSERT_TRUE(PumpUntil([&] { return CHostWindow::Count(WM_SESSION_EXPIRED) >= 2; }, 8000));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Orders(), 0);
}

TEST_F(CustomPopup, DestroyedWhileARequestRunsTheWorkerPostsNothingAndEnds)
{
    Open();
    ASSERT_TRUE(Fault(R"({"kind":"delay","ms":2500,"path":"/order/mycustom"})"));
    m_pPopup->m_bPopupEnabled = 1;
    ASSERT_TRUE(PumpUntil([&] { return !RequestsTo("/order/mycustom").empty(); }, 5000));
    // m_pPoll is shared between the pop-up and its worker. Close must set its hWnd to null, so
    // that when the delayed request ends the worker has no window to post to. A use count of 1
    // means only the test's copy is left, and the single recorded request shows that nothing was
    // asked after the pop-up went.
    std::shared_ptr<CustomPollState> pState = m_pPopup->m_pPoll;
    Close();
    EXPECT_EQ(pState->hWnd, nullptr);
    // the worker still holds the state until its request is over
    ASSERT_TRUE(PumpUntil([&] { return pState.use_count() == 1; }, 10000)) << "the worker did not end";
    EXPECT_EQ(RequestsTo("/order/mycustom").size(), 1u) << "no request after the pop-up went";
}

TEST_F(CustomPopup, LocalModeShowsItsSampleOrderAfterTheRequest)
{
    GetCommonData()->m_bLocalMode = 1;
    SetCities({});
    Open();
    EnableAndWaitForBatch();
    EXPECT_FALSE(RequestsTo("/order/mycustom").empty()) << "the request is still sent";
    EXPECT_EQ(OrderIds()[0], 900001);
    EXPECT_EQ(m_pPopup->m_grid.GetCell(0, 1)->GetText(), CString(L"北京-广州"));
}

// The pop-up takes the main window's state when it is made: a client started
// with Windows keeps its window hidden from the start, and no show
// notification ever enables the pop-up.
TEST_F(MainWindowPopup, TakesTheMainWindowsStateWhenItIsMade)
{
    // Start mode 2 makes ApplyStartMode keep the window hidden, so the pop-up created afterwards
    // starts enabled and shows the orders added before it, newest at the head.
    GetCommonData()->m_nStartMode = 2;
    ASSERT_TRUE(m_main.Create(IDD_KV_DATASELDROP, nullptr));
    m_main.ApplyStartMode();
    const int nNewest = AddCustomOrders(BEIJING, GUANGZHOU, 2);
    m_main.CreateCustomPopup();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->m_bPopupEnabled, 1) << "started hidden";
    ASSERT_TRUE(PumpUntil([&] { return PopupShown(); }, 8000)) << "the subscription orders are not shown";
    CSingleLock lock(&Popup()->m_csList);
    ASSERT_FALSE(Popup()->m_orderList.IsEmpty());
    EXPECT_EQ(Popup()->m_orderList.GetHead().order_id, nNewest);
}

TEST_F(MainWindowPopup, ShownOrMinimisedWhenThePopupIsMade)
{
    struct
    {
        int nShow;
        int nEnabled;
    } cases[] = {{SW_SHOW, 0}, {SW_SHOWMINNOACTIVE, 1}};
    for (const auto& c : cases)
    {
        CBareMainWindow main;
        ASSERT_TRUE(main.Create(IDD_KV_DATASELDROP, nullptr));
        main.ShowWindow(c.nShow);
        main.CreateCustomPopup();
        ASSERT_NE(main.m_pCustomPopup, nullptr);
        EXPECT_EQ(main.m_pCustomPopup->m_bPopupEnabled, c.nEnabled) << c.nShow;
        main.Teardown();
        main.DestroyWindow();
    }
}

// The program's end hides the main window before its pop-up goes, and the
// hide enables the pop-up: a worker whose wait ends in between asks nothing.
TEST_F(MainWindowPopup, TheProgramsEndAsksForNoSubscriptionOrders)
{
    ASSERT_TRUE(m_main.Create(IDD_KV_DATASELDROP, nullptr));
    m_main.ShowWindow(SW_SHOW);
    m_main.CreateCustomPopup();
    ASSERT_NE(Popup(), nullptr);
    AddCustomOrders(BEIJING, GUANGZHOU, 1);
    const std::shared_ptr<CustomPollState> pState = Popup()->m_pPoll;
    const int nSeq = LastRequestSeq();
    // Set inside the hide callback. The wait ends when a request newer than nSeq appears or the
    // use count falls to 2 or less, with the pop-up's m_pPoll and pState as the two remaining
    // shares, meaning the worker has let go.
    bool bSettled = false;
    m_main.m_onHidden = [&] {
        // here the window is hidden and the pop-up not yet destroyed: wait
        // until its worker has either asked or ended (it holds a share of the
        // state while it runs)
        bSettled = PollUntil([&] {
            return !RequestsTo("/order/mycustom", nSeq).empty() || pState.use_count() <= 2;
        });
    };
    // Teardown hides the window, which runs m_onHidden, and then destroys the pop-up. No request
    // after nSeq may exist, and the main window's pointer to the pop-up is null afterwards.
    m_main.Teardown();
    EXPECT_TRUE(bSettled);
    EXPECT_TRUE(RequestsTo("/order/mycustom", nSeq).empty()) << "asked while the program quits";
    EXPECT_EQ(Popup(), nullptr);
    m_main.DestroyWindow();
}

// The information hall page: its filter, saved per user, the paging
// buttons, the five search tabs and their settings dialog.
#include "HallTest.h"

#include "DeleteWatch.h"
#include "client/hall/FeedGridParts.h"
#include "client/hall/AreaPickerOpen.h"
#include "client/hall/HallLooks.h"
#include "client/hall/InfoHallSearchDlg.h"
#include "client/hall/TabSearchSetDlg.h"
#include "client/hallpage/ModuleInfoHallDlg.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "resources/OrdersRes.h"
#include "ui/SelectAreaDlg.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace
{
// Stands for feed cycles waiting for their replies: a thread of its own
// holds the request locks given until Release, or, when the code under test
// waits for one of them, until a time limit, which Release then reports.
class CHeldCycles
{
public:
    explicit CHeldCycles(std::vector<CCriticalSection*> locks)
        : m_hRelease(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_bHeld(0), m_bReleased(0),
          m_thread([this, locks] {
              for (CCriticalSection* pLock : locks)
                  pLock->Lock();
              m_bHeld = 1;
              m_bReleased = ::WaitForSingleObject(m_hRelease, 8000) == WAIT_OBJECT_0;
              for (CCriticalSection* pLock : locks)
                  pLock->Unlock();
          })
    {
        PollUntil([this] { return m_bHeld == 1; });
    }
    ~CHeldCycles()
    {
        Release();
        ::CloseHandle(m_hRelease);
    }
    bool Held() const { return m_bHeld == 1; }
    // True when the locks were still held for the test, which nothing waited for.
    bool Release()
    {
        ::SetEvent(m_hRelease);
        if (m_thread.joinable())
            m_thread.join();
        return m_bReleased == 1;
    }

private:
    HANDLE m_hRelease;
    std::atomic<int> m_bHeld, m_bReleased;
    std::thread m_thread;
};

class CTestPage : public CModuleInfoHallDlg
{
public:
    void Click(UINT nId) { SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, nId)); }
};

class InfoHallPageTest : public CHallTest
{
protected:
    void SetUp() override
    {
        CHallTest::SetUp();
        ClearUserSettings();
    }
    void TearDown() override
    {
        ClosePage();
        CHallTest::TearDown();
    }
    CTestPage* OpenPage()
    {
        m_pPage.reset(new CTestPage);
        EXPECT_TRUE(m_pPage->Create(IDD_MODULE_INFOHALL, CWnd::FromHandle(CHostWindow::Get())));
        m_pPage->MoveWindow(0, 0, 1240, 820);
        m_pPage->ShowWindow(SW_SHOW);
        return m_pPage.get();
    }
    void ClosePage()
    {
        if (m_pPage && ::IsWindow(m_pPage->m_hWnd))
            m_pPage->DestroyWindow();
        m_pPage.reset();
    }
    // The searches a grid asked for since nSeq, as (from_no, to_no text).
    std::vector<std::pair<int, std::string>> Searches(int nSeq)
    {
        std::vector<std::pair<int, std::string>> out;
        for (const Json::Value& r : RequestsTo("/order/search", nSeq))
        {
            const Json::Value& to = r["data"]["to_no"];
            out.emplace_back(r["data"]["from_no"].asInt(), to.isString() ? to.asString() : "#" + to.asString());
        }
        return out;
    }
    bool Searched(int nSeq, int nFrom, const char* pszTo)
    {
        for (const auto& s : Searches(nSeq))
            if (s.first == nFrom && s.second == pszTo)
                return true;
        return false;
    }
    static CString Text(CKVButton& button) { return button.m_strText; }
    std::unique_ptr<CTestPage> m_pPage;
};

TEST_F(InfoHallPageTest, BeforeLoginEveryButtonDoesNothing)
{
    CTestPage* pPage = OpenPage();
    CCommonData* pData = GetCommonData();
    pData->m_bLoggedIn = 0;
    pPage->Click(IDC_HALL_FROM_AREA);
    pPage->Click(IDC_HALL_TAB_OFFERS);
    pPage->m_pSearchStrip->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEARCH_TAB_3, BN_CLICKED), 0);
    pData->m_bLoggedIn = 1;
    EXPECT_EQ(nullptr, pPage->m_pAreaPicker);
    EXPECT_EQ(1, pPage->m_nCurrentTab);
    EXPECT_EQ(0, pPage->m_pSearchStrip->m_nSelectedTab);
}

// The area buttons show the main feed's filter without waiting for its
// request lock, which a feed cycle holds for the length of its requests.
TEST_F(InfoHallPageTest, ATabSwitchDoesNotWaitForAFeedRequest)
{
    CTestPage* pPage = OpenPage();
    CHeldCycles cycle({&pPage->m_pFeedGrid->m_csRequest});
    ASSERT_TRUE(cycle.Held());
    pPage->Click(IDC_HALL_TAB_OFFERS);
    pPage->Click(IDC_HALL_TAB_FEED);
    EXPECT_TRUE(cycle.Release()) << "the tab switch waited for the request";
    EXPECT_EQ(1, pPage->m_nCurrentTab);
    EXPECT_EQ(CString(L"北京"), Text(pPage->m_btnFromArea));
}

// The filters restored at login, a chosen area and the search tabs' updates
// and clearings hand the new filter to the feeds without waiting for their
// request locks, which their cycles hold for the length of their requests.
TEST_F(InfoHallPageTest, FilterUpdatesDoNotWaitForAFeedRequest)
{
    CCommonData* pData = GetCommonData();
    int nUser = pData->GetSession().user_id;
    pData->WriteUserConfig(nUser, L"InfoHallSendAddr2", L"270100");
    pData->WriteUserConfig(nUser, L"InfoHallReceiveAddr2", L"#420000");
    CTestPage* pPage = OpenPage();
    CInfoHallSearchDlg* pStrip = pPage->m_pSearchStrip;
    std::vector<CCriticalSection*> locks{&pPage->m_pFeedGrid->m_csRequest};
    for (CGridDataDlg* pGrid : pStrip->m_pGrids)
        locks.push_back(&pGrid->m_csRequest);
    CHeldCycles cycles(locks);
    ASSERT_TRUE(cycles.Held());
    pPage->RestoreFilters();
    pPage->SendMessage(WM_AREA_SELECTED, 1, 370000);
    pPage->SendMessage(WM_AREA_SELECTED, 2, 270100);
    CList<AreaInfo> to;
    to.AddTail(AreaOf(370000));
    pStrip->ApplySearch(1, 350000, to);
    pStrip->ApplySearch(2, 270100, CList<AreaInfo>());
    pStrip->SetTabFilter(350000, 3, to);
    pStrip->SetTabFilter(0, 4, CList<AreaInfo>());
    EXPECT_TRUE(cycles.Release()) << "a filter update waited for a request";
    struct Expected
    {
        CGridDataDlg* pGrid;
        int nFrom;
        int nTo; // the first destination, -1 for none
    };
    const Expected expected[] = {{pPage->m_pFeedGrid, 370000, 270100},
                                 {pStrip->m_pGrids[1], 350000, 370000},
                                 {pStrip->m_pGrids[2], 120000, -1},
                                 {pStrip->m_pGrids[3], 350000, 370000},
                                 {pStrip->m_pGrids[4], 120000, -1}};
    for (const Expected& e : expected)
    {
        int nFrom = 0;
        CList<AreaInfo> toAreas;
        e.pGrid->GetFilter(nFrom, toAreas);
        EXPECT_EQ(e.nFrom, nFrom);
        EXPECT_EQ(e.nTo, toAreas.IsEmpty() ? -1 : toAreas.GetHead().code);
    }
}

// The page ends while both feeds wait for a slow service: the join gives up,
// and a feed whose worker is still in a request is not freed under it; the
// late workers send and post nothing more, and end by themselves.
TEST_F(InfoHallPageTest, FeedsWhoseWorkersOutwaitTheEndAreNotFreedUnderThem)
{
    CTestPage* pPage = OpenPage();
    pPage->OnLoginReady();
    ASSERT_TRUE(PumpUntil([&] { return pPage->m_pFeedGrid->GetOrderCount() == 20; }, 10000));
    int nSeq = LastRequestSeq();
    ASSERT_TRUE(InjectHallFault("delay", "/order/search", "ms", 4000));
    ASSERT_TRUE(InjectHallFault("delay", "/specialoffer/pushmsg", "ms", 4000));
    ASSERT_TRUE(PollUntil([&] {
        return !RequestsTo("/order/search", nSeq).empty() &&
               !RequestsTo("/specialoffer/pushmsg", nSeq).empty();
    }));
    CGridDataDlg* pFeed = pPage->m_pFeedGrid;
    CGridDataSpecialOfferDlg* pOffers = pPage->m_pSpecialOfferGrid;
    WatchDelete(pFeed);
    WatchDelete(pOffers);
    SetFeedJoinLimitForTest(300);
    ClosePage();
    SetFeedJoinLimitForTest(0);
    ASSERT_FALSE(WasDeleted(pFeed)) << "freed under its worker";
    ASSERT_FALSE(WasDeleted(pOffers)) << "freed under its worker";
    CHostWindow::Clear();
    nSeq = LastRequestSeq();
    ASSERT_TRUE(PollUntil([&] { return !pFeed->IsPolling() && !pOffers->IsPolling(); }, 15000));
    PumpFor(300);
    EXPECT_EQ(nSeq, LastRequestSeq()) << "a request after the end";
    EXPECT_TRUE(CHostWindow::Log().empty()) << "a post after the end";
    // what the page left to its workers
    delete pFeed;
    delete pOffers;
}

TEST_F(InfoHallPageTest, AFirstLoginWithNothingSavedAsksForBeijingToTheWholeCountry)
{
    CTestPage* pPage = OpenPage();
    // Empty until the filters are restored.
    EXPECT_EQ(CString(), Text(pPage->m_btnFromArea));
    EXPECT_EQ(CString(), Text(pPage->m_btnToArea));
    int nSeq = LastRequestSeq();
    pPage->OnLoginReady();
    EXPECT_EQ(CString(L"北京"), Text(pPage->m_btnFromArea));
    EXPECT_EQ(CString(L"全国"), Text(pPage->m_btnToArea));
    EXPECT_EQ(CString(L"点击设置【搜索1】"), Text(pPage->m_pSearchStrip->m_btnSettings));
    ASSERT_TRUE(PumpUntil([&] { return pPage->m_pFeedGrid->GetOrderCount() == 20; }, 10000));
    PumpFor(1500);
    std::vector<std::pair<int, std::string>> searches = Searches(nSeq);
    ASSERT_FALSE(searches.empty());
    for (const auto& s : searches)
    {
        EXPECT_EQ(120000, s.first); // the search tabs send nothing
        EXPECT_EQ("0", s.second);
    }
    // New rows arrived: the grid reports its state, at the top with more
    // rows below.
    DispatchPosted();
    EXPECT_FALSE(pPage->m_btnFirstPage.IsWindowEnabled());
    EXPECT_FALSE(pPage->m_btnPrevPage.IsWindowEnabled());
    EXPECT_TRUE(pPage->m_btnNextPage.IsWindowEnabled());
}

TEST_F(InfoHallPageTest, ChoosingADestinationSavesItEmptiesTheFeedAndReloads)
{
    CTestPage* pPage = OpenPage();
    pPage->OnLoginReady();
    ASSERT_TRUE(PumpUntil([&] { return pPage->m_pFeedGrid->GetOrderCount() == 20; }, 10000));
    PumpFor(200);
    int nSeq = LastRequestSeq();
    int nLoading = CHostWindow::Count(WM_SHOW_LOADING, 1);
    pPage->SendMessage(WM_AREA_SELECTED, 2, 270100);
    EXPECT_EQ(CString(L"#270100"), UserSetting(L"InfoHallReceiveAddr"));
    EXPECT_EQ(CString(L"广州"), Text(pPage->m_btnToArea));
    EXPECT_FALSE(pPage->m_btnNextPage.IsWindowEnabled());
    EXPECT_FALSE(pPage->m_btnFirstPage.IsWindowEnabled());
    ASSERT_TRUE(PollUntil([&] { return Searched(nSeq, 120000, "270100"); }));
    ASSERT_TRUE(PumpUntil([&] { return CHostWindow::Count(WM_SHOW_LOADING, 1) > nLoading; }, 5000));
    PumpUntil([&] { return pPage->m_btnNextPage.IsWindowEnabled() != FALSE; }, 5000);
    for (int i = 0; i < pPage->m_pFeedGrid->GetOrderCount(); ++i)
    {
        OrderInfo order;
        pPage->m_pFeedGrid->GetOrderAt(i, order);
        EXPECT_EQ(2701, order.to_no / 100);
    }
    // The same departure again: saved again, but no reset.
    nSeq = LastRequestSeq();
    pPage->SendMessage(WM_AREA_SELECTED, 1, 120000);
    EXPECT_EQ(CString(L"120000"), UserSetting(L"InfoHallSendAddr"));
    PumpFor(1500);
    for (const Json::Value& r : RequestsTo("/order/search", nSeq))
        EXPECT_NE(0, r["data"]["before_order_id"].asInt());
}

TEST_F(InfoHallPageTest, FirstPageTurnsThePreviousButtonsOffAndTheNextOn)
{
    CTestPage* pPage = OpenPage();
    pPage->OnLoginReady();
    ASSERT_TRUE(PumpUntil([&] { return pPage->m_btnNextPage.IsWindowEnabled() != FALSE; }, 10000));
    pPage->SendMessage(WM_GRID_SCROLLED, 1, 1);
    EXPECT_TRUE(pPage->m_btnFirstPage.IsWindowEnabled());
    EXPECT_TRUE(pPage->m_btnPrevPage.IsWindowEnabled());
    pPage->Click(IDC_HALL_FIRST_PAGE);
    DispatchPosted();
    EXPECT_FALSE(pPage->m_btnFirstPage.IsWindowEnabled());
    EXPECT_FALSE(pPage->m_btnPrevPage.IsWindowEnabled());
    EXPECT_TRUE(pPage->m_btnNextPage.IsWindowEnabled());
    EXPECT_EQ(0, pPage->m_pFeedGrid->m_grid.GetScrollPosition(SB_VERT));
}

// After a batch a feed reports its grid's real state: at the top of the
// list the first-page and previous-page buttons stay off, whatever either
// feed brings. Only the grid on screen reports; a tab switch shows the state
// of the grid it brings up.
TEST_F(InfoHallPageTest, BatchesOfBothFeedsAtTheTopLeaveTheFirstAndPreviousPageButtonsOff)
{
    CTestPage* pPage = OpenPage();
    pPage->OnLoginReady();
    CGridDataDlg* pFeed = pPage->m_pFeedGrid;
    CGridDataSpecialOfferDlg* pOffers = pPage->m_pSpecialOfferGrid;
    // "首页", "上一页" and "下一页" enabled (1) or not (0), once what is
    // queued has been dispatched.
    auto paging = [&] {
        DispatchPosted();
        std::string str;
        for (CKVButton* pButton : {&pPage->m_btnFirstPage, &pPage->m_btnPrevPage, &pPage->m_btnNextPage})
            str += pButton->IsWindowEnabled() ? '1' : '0';
        return str;
    };
    const std::string atTop = "001";
    ASSERT_TRUE(PumpUntil([&] { return pFeed->GetOrderCount() == 20 && pOffers->GetOfferCount() > 0; }, 10000));
    int nOrders = pFeed->GetOrderCount(), nOffers = pOffers->GetOfferCount();
    PlaceOrders(3, [] { Json::Value f; f["from_no"] = 120000; return f; }());
    Control(L"POST", L"offers/add", [] { Json::Value f; f["add"] = 2; f["from_no"] = 120000; return f; }());
    ASSERT_TRUE(PumpUntil([&] { return pFeed->GetOrderCount() > nOrders && pOffers->GetOfferCount() > nOffers; },
                          10000));
    // The next cycle of each feed: by then what the last one posted is queued.
    int nSeq = LastRequestSeq();
    ASSERT_TRUE(PollUntil([&] {
        return !RequestsTo("/order/search", nSeq).empty() && !RequestsTo("/specialoffer/pushmsg", nSeq).empty();
    }));
    EXPECT_EQ(atTop, paging());
    // The hidden special-offer grid, scrolled down, does not tell the page.
    {
        CSingleLock lock(&pOffers->m_csGrid);
        pOffers->m_grid.ScrollPage(0, 0);
    }
    EXPECT_EQ(atTop, paging()) << "the hidden grid set the buttons";
    // Its tab shows its state; back on tab 1, the main feed's.
    WPARAM wScrolled = 0;
    LPARAM lMoreBelow = 0;
    pOffers->GetPagingState(wScrolled, lMoreBelow);
    EXPECT_EQ(1u, wScrolled);
    pPage->Click(IDC_HALL_TAB_OFFERS);
    EXPECT_EQ(lMoreBelow ? "111" : "110", paging());
    pPage->Click(IDC_HALL_TAB_FEED);
    EXPECT_EQ(atTop, paging());
}

TEST_F(InfoHallPageTest, EachTabShowsItsOwnFilterOnTheAreaButtons)
{
    CTestPage* pPage = OpenPage();
    pPage->OnLoginReady();
    pPage->SendMessage(WM_AREA_SELECTED, 2, 270300);
    pPage->Click(IDC_HALL_TAB_OFFERS);
    EXPECT_EQ(2, pPage->m_nCurrentTab);
    EXPECT_FALSE(pPage->m_pFeedGrid->IsWindowVisible());
    pPage->SendMessage(WM_AREA_SELECTED, 1, 350000);
    EXPECT_EQ(CString(L"350000"), UserSetting(L"SpecialOrderSendAddr"));
    EXPECT_EQ(CString(L"天津"), Text(pPage->m_btnFromArea));
    pPage->Click(IDC_HALL_TAB_FEED);
    EXPECT_EQ(CString(L"北京"), Text(pPage->m_btnFromArea));
    EXPECT_EQ(CString(L"深圳"), Text(pPage->m_btnToArea));
    pPage->Click(IDC_HALL_TAB_OFFERS);
    EXPECT_EQ(CString(L"天津"), Text(pPage->m_btnFromArea));
    EXPECT_EQ(CString(L"全国"), Text(pPage->m_btnToArea));
}

TEST_F(InfoHallPageTest, PickersOpenOneAtATimeBelowTheirButtons)
{
    CTestPage* pPage = OpenPage();
    pPage->Click(IDC_HALL_FROM_DROP);
    ASSERT_NE(nullptr, pPage->m_pAreaPicker);
    EXPECT_EQ(1, pPage->m_pAreaPicker->m_nSelector);
    EXPECT_EQ(1, pPage->m_pAreaPicker->m_nMinWholeLevel); // no "全国" for the departure
    CRect rcAnchor;
    pPage->m_btnFromArea.GetWindowRect(&rcAnchor);
    EXPECT_EQ(rcAnchor.bottom - 1, pPage->m_pAreaPicker->m_nTop);
    EXPECT_EQ(pPage->m_pAreaPicker->m_nLeft + 494, pPage->m_pAreaPicker->m_nRight);
    HWND hFirst = pPage->m_pAreaPicker->m_hWnd;
    pPage->Click(IDC_HALL_TO_AREA);
    EXPECT_FALSE(::IsWindow(hFirst));
    ASSERT_NE(nullptr, pPage->m_pAreaPicker);
    EXPECT_EQ(2, pPage->m_pAreaPicker->m_nSelector);
    EXPECT_EQ(0, pPage->m_pAreaPicker->m_nMinWholeLevel);
    // Near the screen's left edge the departure picker starts at x = 10.
    CWnd anchor;
    anchor.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 100, 60, 20, nullptr, nullptr);
    CSelectAreaDlg* pPicker = OpenAreaPicker(pPage, &anchor, HallAreaPickerOptions(1, false, 10));
    ASSERT_NE(nullptr, pPicker);
    EXPECT_EQ(10, pPicker->m_nLeft);
    CloseAreaPicker(pPicker);
    anchor.DestroyWindow();
}

TEST_F(InfoHallPageTest, ASearchTabRequestsOnlyItsOwnFilterAndIsSaved)
{
    CTestPage* pPage = OpenPage();
    pPage->OnLoginReady();
    CInfoHallSearchDlg* pStrip = pPage->m_pSearchStrip;
    pStrip->SelectTab(1);
    PlaceOrders(3, [] { Json::Value f; f["from_no"] = 350000; f["to_no"] = 370000; return f; }());
    int nSeq = LastRequestSeq();
    CList<AreaInfo> to;
    to.AddTail(AreaOf(370000));
    to.AddTail(AreaOf(270100));
    pStrip->ApplySearch(1, 350000, to);
    EXPECT_EQ(CString(L"下方为【搜索2】结果：天津-上海,广州"), Text(pStrip->m_btnSettings));
    EXPECT_EQ(CString(L"350000"), UserSetting(L"InfoHallSendAddr1"));
    EXPECT_EQ(CString(L"#370000#270100"), UserSetting(L"InfoHallReceiveAddr1"));
    CGridDataDlg* pGrid = pStrip->m_pGrids[1];
    ASSERT_TRUE(PumpUntil([&] { return pGrid->GetOrderCount() >= 3; }, 10000));
    for (const auto& s : Searches(nSeq))
        EXPECT_TRUE((s.first == 350000 && s.second == "370000,270100") || s.first == 120000)
            << s.first << " " << s.second;
    EXPECT_TRUE(Searched(nSeq, 350000, "370000,270100"));
    // The same departure and first destination: the rows stay.
    int nCount = pGrid->GetOrderCount();
    CList<AreaInfo> same;
    same.AddTail(AreaOf(370000));
    nSeq = LastRequestSeq();
    pStrip->ApplySearch(1, 350000, same);
    PumpFor(1500);
    EXPECT_EQ(nCount, pGrid->GetOrderCount());
    for (const Json::Value& r : RequestsTo("/order/search", nSeq))
        EXPECT_NE(0, r["data"]["before_order_id"].asInt());
    // Cleared: its grid stops and its values are emptied; set again, it polls anew.
    pStrip->ApplySearch(1, 350000, CList<AreaInfo>());
    EXPECT_EQ(CString(L"点击设置【搜索2】"), Text(pStrip->m_btnSettings));
    EXPECT_EQ(CString(), UserSetting(L"InfoHallSendAddr1"));
    EXPECT_EQ(CString(), UserSetting(L"InfoHallReceiveAddr1"));
    EXPECT_EQ(0, pGrid->GetOrderCount());
    ASSERT_TRUE(PollUntil([&] { return !pGrid->IsPolling(); }, 5000));
    nSeq = LastRequestSeq();
    CList<AreaInfo> again;
    again.AddTail(AreaOf(370000));
    pStrip->ApplySearch(1, 350000, again);
    ASSERT_TRUE(PollUntil([&] { return Searched(nSeq, 350000, "370000"); }, 8000));
    EXPECT_TRUE(PumpUntil([&] { return pGrid->GetOrderCount() >= 3; }, 8000));
}

// Only a feed the user can see shows the loading pop-up.
TEST_F(InfoHallPageTest, AHiddenSearchTabLoadsWithoutTheLoadingPopup)
{
    CTestPage* pPage = OpenPage();
    pPage->OnLoginReady();
    ASSERT_TRUE(PumpUntil([&] { return pPage->m_pFeedGrid->GetOrderCount() == 20; }, 10000));
    PumpFor(200);
    int nShown = CHostWindow::Count(WM_SHOW_LOADING, 1);
    CInfoHallSearchDlg* pStrip = pPage->m_pSearchStrip;
    CList<AreaInfo> to;
    to.AddTail(AreaOf(0));
    pStrip->ApplySearch(3, 120000, to); // tab 0 stays selected: grid 3 is hidden
    ASSERT_FALSE(pStrip->m_pGrids[3]->IsWindowVisible());
    ASSERT_TRUE(PumpUntil([&] { return pStrip->m_pGrids[3]->GetOrderCount() == 20; }, 10000));
    PumpFor(200);
    EXPECT_EQ(nShown, CHostWindow::Count(WM_SHOW_LOADING, 1));
    EXPECT_EQ(CHostWindow::Count(WM_SHOW_LOADING, 1), CHostWindow::Count(WM_SHOW_LOADING, 0));
}

TEST_F(InfoHallPageTest, SavedSearchesAreRestoredAfterARestartSkippingEmptyOnes)
{
    CCommonData* pData = GetCommonData();
    int nUser = pData->GetSession().user_id;
    pData->WriteUserConfig(nUser, L"InfoHallSendAddr", L"370000");
    pData->WriteUserConfig(nUser, L"InfoHallReceiveAddr", L"#120000#350000");
    pData->WriteUserConfig(nUser, L"InfoHallSendAddr0", L"");
    pData->WriteUserConfig(nUser, L"InfoHallReceiveAddr0", L"");
    pData->WriteUserConfig(nUser, L"InfoHallSendAddr2", L"270100");
    pData->WriteUserConfig(nUser, L"InfoHallReceiveAddr2", L"#420000");
    pData->WriteUserConfig(nUser, L"InfoHallSendAddr4", L"350000");
    pData->WriteUserConfig(nUser, L"InfoHallReceiveAddr4", L"");
    CTestPage* pPage = OpenPage();
    int nSeq = LastRequestSeq();
    pPage->OnLoginReady();
    EXPECT_EQ(CString(L"上海"), Text(pPage->m_btnFromArea));
    EXPECT_EQ(CString(L"北京,天津"), Text(pPage->m_btnToArea));
    CInfoHallSearchDlg* pStrip = pPage->m_pSearchStrip;
    EXPECT_EQ(0, pStrip->m_nTabFromNos[0]);
    EXPECT_EQ(270100, pStrip->m_nTabFromNos[2]);
    EXPECT_EQ(350000, pStrip->m_nTabFromNos[4]); // no destination saved: the whole country
    ASSERT_EQ(1, pStrip->m_tabToAreas[4].GetCount());
    EXPECT_EQ(0, pStrip->m_tabToAreas[4].GetHead().code);
    ASSERT_TRUE(PollUntil([&] {
        return Searched(nSeq, 370000, "120000,350000") && Searched(nSeq, 270100, "420000") &&
               Searched(nSeq, 350000, "0");
    }, 10000));
    for (const auto& s : Searches(nSeq))
        EXPECT_TRUE((s.first == 370000 && s.second == "120000,350000") || (s.first == 270100 && s.second == "420000") ||
                    (s.first == 350000 && s.second == "0"))
            << s.first << " " << s.second;
    pStrip->SelectTab(2);
    EXPECT_EQ(CString(L"下方为【搜索3】结果：广州-重庆"), Text(pStrip->m_btnSettings));
}

// A saved destination without a code ("#") restores as the whole country, as
// an empty one: the hall's feed polls, and a destination chosen later starts
// it over.
TEST_F(InfoHallPageTest, ASavedDestinationWithoutACodeRestoresAsTheWholeCountry)
{
    CCommonData* pData = GetCommonData();
    int nUser = pData->GetSession().user_id;
    pData->WriteUserConfig(nUser, L"InfoHallSendAddr", L"370000");
    pData->WriteUserConfig(nUser, L"InfoHallReceiveAddr", L"#");
    CTestPage* pPage = OpenPage();
    int nSeq = LastRequestSeq();
    pPage->OnLoginReady();
    EXPECT_EQ(CString(L"全国"), Text(pPage->m_btnToArea));
    ASSERT_TRUE(PollUntil([&] { return Searched(nSeq, 370000, "0"); }, 10000)) << "the hall's feed does not poll";
    EXPECT_TRUE(pPage->m_pFeedGrid->IsPolling());
    nSeq = LastRequestSeq();
    pPage->SendMessage(WM_AREA_SELECTED, 2, 270100);
    EXPECT_TRUE(PollUntil([&] { return Searched(nSeq, 370000, "270100"); }, 10000)) << "a chosen destination";
}

// Six feeds waiting for slow answers: closing the page tells them all first,
// so it takes about one answer, not one per feed.
TEST_F(InfoHallPageTest, ClosingThePageEndsEveryFeedTogether)
{
    CCommonData* pData = GetCommonData();
    int nUser = pData->GetSession().user_id;
    for (int i = 0; i < 5; ++i)
    {
        CString strSend, strReceive;
        strSend.Format(L"InfoHallSendAddr%d", i);
        strReceive.Format(L"InfoHallReceiveAddr%d", i);
        pData->WriteUserConfig(nUser, strSend, L"120000");
        pData->WriteUserConfig(nUser, strReceive, L"#0");
    }
    InjectHallFault("delay", "/order/search", "ms", 3000);
    Json::Value more(Json::objectValue);
    more["kind"] = "delay";
    more["ms"] = 3000;
    more["count"] = 30;
    more["path"] = "/order/search";
    CFakePlatform::InjectFault(more);
    CTestPage* pPage = OpenPage();
    int nSeq = LastRequestSeq();
    pPage->OnLoginReady();
    ASSERT_TRUE(PollUntil([&] { return RequestsTo("/order/search", nSeq).size() >= 6; }, 10000));
    DWORD dwStart = ::GetTickCount();
    ClosePage();
    DWORD dwTook = ::GetTickCount() - dwStart;
    EXPECT_LT(dwTook, 9000u); // one slow answer (3 s), not six in a row
    Control(L"POST", L"reset", Json::Value(Json::objectValue));
}

class TabSearchSetTest : public CHallTest
{
protected:
    void TearDown() override
    {
        if (m_pDlg && ::IsWindow(m_pDlg->m_hWnd))
            m_pDlg->DestroyWindow();
        m_pDlg.reset();
        CHallTest::TearDown();
    }
    CTabSearchSetDlg* Open(int nFrom, const CList<AreaInfo>& to, int nTab)
    {
        m_pDlg.reset(new CTabSearchSetDlg);
        m_pDlg->Init(nFrom, to, nTab);
        EXPECT_TRUE(m_pDlg->Create(IDD_TAB_SEARCH_SET, CWnd::FromHandle(CHostWindow::Get())));
        m_pDlg->ShowWindow(SW_SHOW);
        return m_pDlg.get();
    }
    std::vector<CString> ChipTexts()
    {
        std::vector<CString> out;
        for (POSITION pos = m_pDlg->m_chips.GetHeadPosition(); pos;)
        {
            const SearchAreaChip& chip = m_pDlg->m_chips.GetNext(pos);
            out.push_back(chip.pButton ? chip.pButton->m_strText : CString(L"(no button)"));
        }
        return out;
    }
    std::unique_ptr<CTabSearchSetDlg> m_pDlg;
};

TEST_F(TabSearchSetTest, DestinationsAreChosenWithinTheRules)
{
    CTabSearchSetDlg* pDlg = Open(0, CList<AreaInfo>(), 1);
    EXPECT_EQ(CString(L"请设置\"搜索2\"的发货地与收货地"), pDlg->m_strTitle);
    EXPECT_EQ(120000, pDlg->m_nChosenFromNo); // a search without departure starts at Beijing
    EXPECT_EQ(CString(L"北京"), pDlg->m_btnFromArea.m_strText);
    pDlg->SendMessage(WM_AREA_SELECTED, 2, 270000);
    pDlg->SendMessage(WM_AREA_SELECTED, 2, 270100); // a city of a chosen province
    pDlg->SendMessage(WM_AREA_SELECTED, 2, 270000); // chosen already
    pDlg->SendMessage(WM_AREA_SELECTED, 2, 0);      // the whole country overlaps everything
    EXPECT_EQ(1, pDlg->GetChipCount());
    for (int nCode : {350000, 370000, 420000, 180000})
        pDlg->SendMessage(WM_AREA_SELECTED, 2, nCode);
    EXPECT_EQ(5, pDlg->GetChipCount());
    pDlg->SendMessage(WM_AREA_SELECTED, 2, 120000); // a sixth
    EXPECT_EQ(5, pDlg->GetChipCount());
    std::vector<CString> texts = ChipTexts();
    ASSERT_EQ(5u, texts.size());
    EXPECT_EQ(CString(L"北京 - 广东"), texts[0]);
    // A new departure renames every chip.
    pDlg->SendMessage(WM_AREA_SELECTED, 1, 350000);
    EXPECT_EQ(CString(L"天津 - 广东"), ChipTexts()[0]);
    EXPECT_EQ(CString(L"天津 - 江苏"), ChipTexts()[4]);
    // A chip's button removes its chip once the click has returned.
    UINT nSecond = IDC_SEARCHSET_FIRST_CHIP + 1;
    ::SendMessageW(::GetDlgItem(pDlg->m_hWnd, nSecond), BM_CLICK, 0, 0);
    EXPECT_EQ(5, pDlg->GetChipCount());
    PumpFor(100);
    EXPECT_EQ(4, pDlg->GetChipCount());
    EXPECT_EQ(CString(L"天津 - 上海"), ChipTexts()[1]);
    int nFrom = 0;
    CList<AreaInfo> back;
    pDlg->ReadBack(nFrom, back);
    EXPECT_EQ(350000, nFrom);
    ASSERT_EQ(4, back.GetCount());
    EXPECT_EQ(270000, back.GetHead().code);
    EXPECT_EQ(180000, back.GetTail().code);
}

// The picker buttons are blue, the area buttons framed; "确定" and "清空"
// keep the plain button look.
TEST_F(TabSearchSetTest, OnlyThePickerButtonsAreBlue)
{
    CTabSearchSetDlg* pDlg = Open(0, CList<AreaInfo>(), 0);
    CKVButton plain;
    struct Look
    {
        CKVButton* pButton;
        KVARGB clrBack;
        KVARGB clrBackHover;
    };
    const Look looks[] = {{&pDlg->m_btnFromDrop, 0xff2aa7d4, 0xff2ac3d4},
                          {&pDlg->m_btnToDrop, 0xff2aa7d4, 0xff2ac3d4},
                          {&pDlg->m_btnFromArea, 0xff2aa7d4, 0xff2aa7d4},
                          {&pDlg->m_btnToArea, 0xff2aa7d4, 0xff2aa7d4},
                          {&pDlg->m_btnConfirm, plain.m_clrBack, plain.m_clrBackHover},
                          {&pDlg->m_btnClear, plain.m_clrBack, plain.m_clrBackHover}};
    for (const Look& look : looks)
    {
        EXPECT_EQ(look.clrBack, look.pButton->m_clrBack) << look.pButton->GetDlgCtrlID();
        EXPECT_EQ(look.clrBackHover, look.pButton->m_clrBackHover) << look.pButton->GetDlgCtrlID();
    }
}

// Five chips cover none of the dialog's own controls (the destination, its
// hint, the two buttons at the bottom), whatever size the dialog font takes.
TEST_F(TabSearchSetTest, ChipsCoverNoneOfTheDialogsControls)
{
    CList<AreaInfo> to;
    for (int nCode : {270000, 350000, 370000, 420000, 180000})
        to.AddTail(AreaOf(nCode));
    CTabSearchSetDlg* pDlg = Open(120000, to, 0);
    ASSERT_EQ(5, pDlg->GetChipCount());
    auto rectOf = [&](HWND h) {
        CRect rc;
        ::GetWindowRect(h, &rc);
        pDlg->ScreenToClient(&rc);
        return rc;
    };
    std::vector<HWND> own;
    for (HWND h = ::GetWindow(pDlg->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        const int nId = ::GetDlgCtrlID(h);
        if (::IsWindowVisible(h) && (nId < (int)IDC_SEARCHSET_FIRST_CHIP || nId >= (int)IDC_SEARCHSET_FIRST_CHIP + 5))
            own.push_back(h);
    }
    ASSERT_GE(own.size(), 8u);
    for (UINT k = 0; k < 5; k++)
    {
        const CRect rcChip = rectOf(::GetDlgItem(pDlg->m_hWnd, IDC_SEARCHSET_FIRST_CHIP + k));
        for (HWND h : own)
        {
            const CRect rcOwn = rectOf(h);
            CRect rcMeet;
            EXPECT_FALSE(rcMeet.IntersectRect(&rcChip, &rcOwn))
                << "chip " << k << " covers control " << ::GetDlgCtrlID(h);
        }
    }
}

TEST_F(TabSearchSetTest, ConfirmingWithoutDestinationsAsksFirst)
{
    CList<AreaInfo> to;
    to.AddTail(AreaOf(370000));
    CTabSearchSetDlg* pDlg = Open(350000, to, 0);
    EXPECT_EQ(CString(L"天津 - 上海"), ChipTexts()[0]);
    ::SendMessageW(::GetDlgItem(pDlg->m_hWnd, IDC_SEARCHSET_CLEAR), BM_CLICK, 0, 0);
    EXPECT_EQ(0, pDlg->GetChipCount());
    SetBoxAnswer(IDCANCEL);
    ::SendMessageW(::GetDlgItem(pDlg->m_hWnd, IDC_SEARCHSET_CONFIRM), BM_CLICK, 0, 0);
    EXPECT_TRUE(BoxShown(L"您确定不设置地址吗？"));
    EXPECT_TRUE(pDlg->IsWindowVisible());
    SetBoxAnswer(IDOK);
    ::SendMessageW(::GetDlgItem(pDlg->m_hWnd, IDC_SEARCHSET_CONFIRM), BM_CLICK, 0, 0);
    EXPECT_FALSE(pDlg->IsWindowVisible());
    EXPECT_EQ(350000, pDlg->m_nChosenFromNo);
}
} // namespace

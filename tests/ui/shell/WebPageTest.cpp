// The web pages against the test's service: the browser client's loading
// pop-up and browser state, the wait for the first browser, the addresses the
// client reports and what the pages make of them, the error page, the context
// menu, closing, and the pop-up page.
#include "ShellTest.h"
#include "TestUtil.h"

#include "cef/CefTask.h"
#include "client/web/KVWebBrowserDlg.h"
#include "client/web/ModuleWebClientDlg.h"
#include "client/web/WebClient.h"
#include "common/CommonData.h"
#include "common/Constants.h"

#include <atomic>
#include <memory>

namespace
{
// The address a module page loads: the API base, the path and the code parameter.
CString ModuleUrl(const wchar_t* pszPath)
{
    CCommonData* pData = GetCommonData();
    return pData->BuildCodeUrl(pData->BuildRequestUrl(pszPath));
}

CString ServiceUrl(const wchar_t* pszPath)
{
    return CFakePlatform::Base() + pszPath;
}

// A child window of the browser whose text is the given one.
HWND ChildWithText(HWND hParent, const std::wstring& strText)
{
    // Walks only direct children in z-order and returns the first whose text matches exactly; the
    // tests find the page's links this way.
    for (HWND h = ::GetWindow(hParent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (WindowText(h) == strText)
            return h;
    return nullptr;
}

// Each test starts with browser state 0 and a fresh log mark. Pages are owned in m_pages so
// TearDown can destroy them before checking that the shared client went away.
class WebPage : public Shell
{
protected:
    void SetUp() override
    {
        Shell::SetUp();
        // State 0, as if no browser had been made; the tests read 1 as a first page still loading
        // and 2 as loaded.
        GetCommonData()->m_nBrowserState = 0;
        m_nLog = LogMark();
    }
    void TearDown() override
    {
        // Each page's window is destroyed before its object is deleted.
        for (auto& pPage : m_pages)
        {
            if (::IsWindow(pPage->m_hWnd))
                pPage->DestroyWindow();
            pPage.reset();
        }
        // Every browser goes with its page; then the shared client lets go.
        EXPECT_TRUE(PumpMessagesUntil([] { return !HasWebClient(); }, 10000)) << "a browser was left open";
        // Restores the wait limit, which a test may have lowered, from g_nBrowserWaitMs.
        CModuleWebClientDlg::s_nWaitLimitMs = g_nBrowserWaitMs;
        Shell::TearDown();
    }

    // The address, browser size and key are set before Create. The page then becomes a child of
    // m_main at 21,135 with size 858 by 460, the size the tests expect its browser to fill.
    CModuleWebClientDlg* MakePage(const CString& strUrl, int nKey, bool bVisible = true)
    {
        m_pages.emplace_back(new CModuleWebClientDlg);
        CModuleWebClientDlg* pPage = m_pages.back().get();
        pPage->Navigate(strUrl);
        pPage->m_nBrowserWidth = 858;
        pPage->m_nBrowserHeight = 460;
        pPage->m_nBrowserKey = nKey;
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(pPage->Create(CModuleWebClientDlg::IDD, &m_main));
        pPage->MoveWindow(21, 135, 858, 460);
        pPage->ShowWindow(bVisible ? SW_SHOW : SW_HIDE);
        return pPage;
    }
    // nullptr until the page has its browser.
    static HWND BrowserWindow(CModuleWebClientDlg* pPage)
    {
        CefRefPtr<CefBrowser> browser = pPage->GetBrowser();
        return browser ? browser->GetHost()->GetWindowHandle() : nullptr;
    }
    // The title the browser of the page shows, once it shows it.
    static bool WaitForTitle(CModuleWebClientDlg* pPage, const std::wstring& strTitle, DWORD dwMs = 15000)
    {
        // In these tests, child 1 of the browser window carries the title; 2 shows the address, 3
        // the load status and 4 page content.
        return PumpMessagesUntil([&] { return WindowText(::GetDlgItem(BrowserWindow(pPage), 1)) == strTitle; },
                                 dwMs);
    }
    // Posted, not sent: the press and release at 2,2 inside the link arrive when the caller next
    // pumps messages.
    void Click(HWND hLink)
    {
        ASSERT_TRUE(hLink != nullptr);
        ::PostMessageW(hLink, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::PostMessageW(hLink, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }

    // unique_ptr, so pages a test leaves behind are deleted in TearDown.
    std::vector<std::unique_ptr<CModuleWebClientDlg>> m_pages;
    size_t m_nLog = 0;
};
} // namespace

// Checks that the browser fills its page at 0,0, that the service knew the one-time pass, that the
// loading pop-up was shown then hidden, and that the state reached 2.
TEST_F(WebPage, AModulePageLoadsItsAddressAndHidesTheLoadingPopupAgain)
{
    CModuleWebClientDlg* pPage = MakePage(ModuleUrl(g_strPageTruckMap), BROWSER_KEY_TRUCK_MAP);
    ASSERT_TRUE(WaitForTitle(pPage, L"Vantrel车场"));
    HWND hBrowser = BrowserWindow(pPage);
    EXPECT_EQ(::GetParent(hBrowser), pPage->m_hWnd);
    RECT rc;
    ::GetWindowRect(hBrowser, &rc);
    ::MapWindowPoints(nullptr, pPage->m_hWnd, (LPPOINT)&rc, 2);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right - rc.left, 858);
    EXPECT_EQ(rc.bottom - rc.top, 460);
    EXPECT_NE(WindowText(::GetDlgItem(hBrowser, 4)).find(L"王建国，您好。"), std::wstring::npos)
        << "the service knew the one-time pass";
    EXPECT_EQ(WindowText(::GetDlgItem(hBrowser, 3)), L"加载完成");
    // Exactly two loading posts: 1 when the load starts, 0 when it ends.
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_SHOW_LOADING) == 2; }));
    EXPECT_EQ(m_main.Params(WM_SHOW_LOADING), (std::vector<WPARAM>{1, 0}));
    EXPECT_EQ(GetCommonData()->m_nBrowserState, 2);

    std::vector<Json::Value> sent = RecordedRequests(L"/truckweb/truckmap");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0]["query"].isMember("code"));

    // Showing the module again reloads its page.
    pPage->OnModuleActivate();
    // A second recorded request shows that OnModuleActivate reloaded the page rather than only
    // showing the old one.
    ASSERT_TRUE(PumpMessagesUntil([&] { return RecordedRequests(L"/truckweb/truckmap").size() == 2; }));
    ASSERT_TRUE(WaitForTitle(pPage, L"Vantrel车场"));
    // The same browser is found under its key, and nothing exists under a key no page used.
    EXPECT_EQ(GetWebClient()->FindBrowser(BROWSER_KEY_TRUCK_MAP)->GetIdentifier(),
              pPage->GetBrowser()->GetIdentifier());
    EXPECT_EQ(GetWebClient()->FindBrowser(BROWSER_KEY_MORAVEL), nullptr);
}

// A 1500 ms delay on the first page's path keeps the state at 1 long enough for the second page to
// be made during it.
TEST_F(WebPage, ASecondPageWaitsUntilTheFirstHasLoaded)
{
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"delay\",\"ms\":1500,\"path\":\"/truckweb/truckmap\"}")));
    CModuleWebClientDlg* pFirst = MakePage(ModuleUrl(g_strPageTruckMap), BROWSER_KEY_TRUCK_MAP);
    ASSERT_TRUE(PumpMessagesUntil([] { return GetCommonData()->m_nBrowserState == 1; }));
    CModuleWebClientDlg* pSecond = MakePage(ModuleUrl(g_strPageMyTrucks), BROWSER_KEY_MY_TRUCKS);
    // Set if the second page ever had a browser while the state was still 1; checked on every
    // pump.
    bool bEarly = false;
    ASSERT_TRUE(PumpMessagesUntil(
        [&] {
            if (GetCommonData()->m_nBrowserState == 1 && pSecond->GetBrowser())
                bEarly = true;
            return GetCommonData()->m_nBrowserState == 2;
        },
        15000));
    EXPECT_FALSE(bEarly) << "the second browser came before the first page had loaded";
    ASSERT_TRUE(WaitForTitle(pSecond, L"我的熟车"));
    ASSERT_TRUE(WaitForTitle(pFirst, L"Vantrel车场"));
    // Each browser is its own page's, whatever the order of creation.
    EXPECT_EQ(::GetParent(BrowserWindow(pFirst)), pFirst->m_hWnd);
    EXPECT_EQ(::GetParent(BrowserWindow(pSecond)), pSecond->m_hWnd);
    // First browser: 1, its load end 0; the waiting page: 1 and 0 around its wait; its browser: 1, 0.
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_SHOW_LOADING) >= 5; }));
    // Extra pumping so a late hide arrives before the last value is read.
    PumpMessagesFor(200);
    std::vector<WPARAM> loading = m_main.Params(WM_SHOW_LOADING);
    EXPECT_EQ(loading.front(), 1u);
    EXPECT_EQ(loading.back(), 0u) << "hidden in the end";
    EXPECT_GE(m_main.Count(WM_SHOW_LOADING, 1), 2u) << "the waiting page showed it too";
}

TEST_F(WebPage, TheWaitForAnotherBrowserHasATimeLimit)
{
    // Lowered to 1000 ms so the test stays short; TearDown restores it.
    CModuleWebClientDlg::s_nWaitLimitMs = 1000;
    GetCommonData()->m_nBrowserState = 1; // as if a browser never finished its first page
    ULONGLONG t0 = ::GetTickCount64();
    CModuleWebClientDlg* pPage = MakePage(ModuleUrl(g_strPageMyOrder), BROWSER_KEY_MY_ORDERS);
    ASSERT_TRUE(WaitForTitle(pPage, L"我的订单"));
    // 900 rather than 1000 leaves room for the coarse resolution of GetTickCount64.
    EXPECT_GE(::GetTickCount64() - t0, 900u);
    // When the wait ends the page still loads, and state 2 follows.
    EXPECT_EQ(GetCommonData()->m_nBrowserState, 2);
}

TEST_F(WebPage, ReportedAddressesBecomeCommandsForTheMainWindow)
{
    // Hidden, since the address events are posted straight to the page below.
    CModuleWebClientDlg* pPage = MakePage(ModuleUrl(g_strPageTruckMap), BROWSER_KEY_TRUCK_MAP, false);
    ASSERT_TRUE(WaitForTitle(pPage, L"Vantrel车场"));
    // Waits for the first load's hide, so that message does not mix into the counts below.
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_SHOW_LOADING, 0) == 1; }));
    // The table expects case-sensitive matching: a template word gives WM_EXPORT_TEMPLATE even in
    // a longer address, logout gives WM_RELOGIN_PROMPT with 1, the lower-case tel: address gives
    // nothing, and any other address or casing gives WM_RELOGIN_PROMPT with 0.
    struct
    {
        const wchar_t* pszUrl;
        UINT nMsg; // 0: nothing
        WPARAM wParam;
    } cases[] = {
        {L"vtapp:exporttemplate", WM_EXPORT_TEMPLATE, 0},
        {L"vtapp:exportTemplate", WM_RELOGIN_PROMPT, 0}, // the words are matched as written
        {L"vtapp:logout", WM_RELOGIN_PROMPT, 1},
        {L"vtapp://a/logout/template", WM_EXPORT_TEMPLATE, 0},
        {L"vtapp:other", WM_RELOGIN_PROMPT, 0},
        {L"tel:4006005656", 0, 0},
        {L"VTAPP:logout", WM_RELOGIN_PROMPT, 0},
        {L"TEL:110", WM_RELOGIN_PROMPT, 0},
        {L"http://127.0.0.1:1/x.htm?code=SECRET&param=CIPHER", WM_RELOGIN_PROMPT, 0},
    };
    for (const auto& c : cases)
    {
        m_main.m_posted.clear();
        // wParam carries a new CString handed to the page with the message.
        ASSERT_TRUE(pPage->PostMessage(WM_WEB_URL_EVENT, (WPARAM) new CString(c.pszUrl), 0));
        // 50 ms of pumping for the page to handle the event and post on to m_main.
        PumpMessagesFor(50);
        if (c.nMsg)
        {
            EXPECT_EQ(m_main.Count(c.nMsg, c.wParam), 1u) << c.pszUrl;
            EXPECT_EQ(m_main.m_posted.size(), 1u) << c.pszUrl;
        }
        else
            EXPECT_TRUE(m_main.m_posted.empty()) << c.pszUrl;
    }
    // Failed addresses are logged without their query: these checks match the path part, and the
    // loop finds no query value in any line.
    EXPECT_TRUE(LogHas(m_nLog, L"网页加载错误：tel:4006005656"));
    EXPECT_TRUE(LogHas(m_nLog, L"网页加载错误：http://127.0.0.1:1/x.htm"));
    for (const std::wstring& line : LogLinesSince(m_nLog))
        EXPECT_EQ(line.find(L"SECRET"), std::wstring::npos) << "no query in the log: " << line;
}

// Clicks each link, waits for the line it logs, checks the main window, then loads the page again
// so the next link exists.
TEST_F(WebPage, LinksOfAModulePageReachTheMainWindow)
{
    CModuleWebClientDlg* pPage = MakePage(ModuleUrl(g_strPageMyTrucks), BROWSER_KEY_MY_TRUCKS);
    ASSERT_TRUE(WaitForTitle(pPage, L"我的熟车"));
    const CString strPageUrl = ModuleUrl(g_strPageMyTrucks);
    struct
    {
        const wchar_t* pszLink;
        UINT nMsg;
        WPARAM wParam;
        const wchar_t* pszLog;
    } cases[] = {
        {L"在新窗口中打开", WM_RELOGIN_PROMPT, 0, L"/web/popup.htm"},
        {L"退出登录", WM_RELOGIN_PROMPT, 1, L"网页加载错误：vtapp:logout"},
        {L"导出我的专属车模板", WM_EXPORT_TEMPLATE, 0, L"网页加载错误：vtapp:template"},
        {L"联系客服", 0, 0, L"网页加载错误：tel:4006005656"},
    };
    for (const auto& c : cases)
    {
        m_main.m_posted.clear();
        // A new mark per case, so each log check sees only that case's lines.
        m_nLog = LogMark();
        Click(ChildWithText(BrowserWindow(pPage), c.pszLink));
        // The log line shows the click was handled; for the first link it is the pop-up's address.
        ASSERT_TRUE(PumpMessagesUntil([&] { return LogHas(m_nLog, c.pszLog); })) << c.pszLink;
        PumpMessagesFor(100);
        if (c.nMsg)
        {
            EXPECT_EQ(m_main.Count(c.nMsg, c.wParam), 1u) << c.pszLink;
        }
        else
            EXPECT_EQ(m_main.Count(WM_RELOGIN_PROMPT) + m_main.Count(WM_EXPORT_TEMPLATE), 0u) << c.pszLink;
        // A pop-up request opens no window of its own.
        EXPECT_TRUE(ThreadWindows(L"KVCefBrowser").empty());
        // Back to the page: its fetch recorded, then its links made again.
        const size_t nFetched = RecordedRequests(L"/truckweb/mytrucks").size();
        pPage->Navigate(strPageUrl);
        ASSERT_TRUE(PumpMessagesUntil([&] { return RecordedRequests(L"/truckweb/mytrucks").size() > nFetched; }));
        // Load status 3 back at loaded, together with the title, means the links have been made
        // again for the next click.
        ASSERT_TRUE(PumpMessagesUntil(
            [&] { return WindowText(::GetDlgItem(BrowserWindow(pPage), 3)) == L"加载完成"; }, 15000));
        ASSERT_TRUE(WaitForTitle(pPage, L"我的熟车"));
    }
}

// The link leads to an unreachable address whose query holds markup and quotes.
TEST_F(WebPage, AFailedLoadShowsTheEscapedErrorPageAndAsksToLogInAgain)
{
    CModuleWebClientDlg* pPage = MakePage(ModuleUrl(g_strPageTruckMap), BROWSER_KEY_TRUCK_MAP);
    ASSERT_TRUE(WaitForTitle(pPage, L"Vantrel车场"));
    m_main.m_posted.clear();
    Click(ChildWithText(BrowserWindow(pPage), L"打不开的页面"));
    // The title matches this raw text only because the error page escaped the markup; unescaped,
    // <b> would have become a tag.
    const std::wstring strFailed = L"http://127.0.0.1:1/fail.htm?from=<b>&note=\"x\"";
    ASSERT_TRUE(WaitForTitle(pPage, L"Failed to load URL " + strFailed + L" with error ERR_CONNECTION_FAILED (-104)."))
        << WindowText(::GetDlgItem(BrowserWindow(pPage), 1));
    EXPECT_EQ(WindowText(::GetDlgItem(BrowserWindow(pPage), 2)), L"http://127.0.0.1:1/fail.htm")
        << "shown under the failed address, its query not on the screen";
    // A failed load asks the main window to log in again with wParam 0.
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_RELOGIN_PROMPT, 0) == 1; }));
    EXPECT_TRUE(LogHas(m_nLog, L"网页加载错误：http://127.0.0.1:1/fail.htm"));
    for (const std::wstring& line : LogLinesSince(m_nLog))
        EXPECT_EQ(line.find(L"note="), std::wstring::npos) << line;
    // Shown again, the error page stays as it is: nothing is fetched.
    const size_t nFetched = RecordedRequests(L"/").size();
    pPage->OnModuleActivate();
    ASSERT_TRUE(WaitForTitle(pPage, L"Failed to load URL " + strFailed + L" with error ERR_CONNECTION_FAILED (-104)."));
    // No request of any path was recorded while the error page was shown again.
    EXPECT_EQ(RecordedRequests(L"/").size(), nFetched);
    // The module's own address failing.
    m_main.m_posted.clear();
    // The next 10 requests to the page's path are reset by the service.
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"reset\",\"count\":10,\"path\":\"/truckweb/truckmap\"}")));
    pPage->Navigate(ModuleUrl(g_strPageTruckMap));
    // A longer wait, since the HTTP layer retries reset connections first.
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_RELOGIN_PROMPT, 0) == 1; }, 20000));
    // (the HTTP layer tries a reset connection again; every try was reset)
    std::vector<Json::Value> tries = RecordedRequests(L"/truckweb/truckmap");
    // Fewer than 10 tries: the load gave up before the fault ran out, and its last try was reset.
    EXPECT_LT(tries.size(), 10u);
    EXPECT_EQ(tries.back()["fault"].asString(), "reset");
}

// Posts two context-menu requests, then waits for a task run on CEF's UI thread before looking for
// a visible window of the menu class #32768.
TEST_F(WebPage, ARightClickOnThePageShowsNoMenu)
{
    CModuleWebClientDlg* pPage = MakePage(ModuleUrl(g_strPageTruckMap), BROWSER_KEY_TRUCK_MAP);
    ASSERT_TRUE(WaitForTitle(pPage, L"Vantrel车场"));
    HWND hBrowser = BrowserWindow(pPage);
    RECT rc;
    ::GetWindowRect(hBrowser, &rc);
    ::PostMessageW(hBrowser, WM_CONTEXTMENU, (WPARAM)hBrowser, MAKELPARAM(rc.left + 400, rc.top + 400));
    ::PostMessageW(hBrowser, WM_CONTEXTMENU, (WPARAM)hBrowser, MAKELPARAM(rc.left + 20, rc.top + 15));
    // Atomic because it is written on CEF's UI thread and read here.
    std::atomic<bool> bDone{false};
    ASSERT_TRUE(CefPostTask(TID_UI, NewCefRunnableFunction([&] { bDone = true; })));
    ASSERT_TRUE(PumpMessagesUntil([&] { return bDone.load(); }));
    HWND hMenu = ::FindWindowW(L"#32768", nullptr);
    EXPECT_FALSE(hMenu && ::IsWindowVisible(hMenu));
}

// The first page was the window the client notified; with it gone, a logout click on the second
// page must still reach the main window with wParam 1.
TEST_F(WebPage, EventsReachAPageAfterTheFirstPageHasGone)
{
    CModuleWebClientDlg* pFirst = MakePage(ModuleUrl(g_strPageTruckMap), BROWSER_KEY_TRUCK_MAP);
    ASSERT_TRUE(WaitForTitle(pFirst, L"Vantrel车场"));
    CModuleWebClientDlg* pSecond = MakePage(ModuleUrl(g_strPageMyOrder), BROWSER_KEY_MY_ORDERS);
    ASSERT_TRUE(WaitForTitle(pSecond, L"我的订单"));
    pFirst->DestroyWindow(); // the window the client notified
    m_main.m_posted.clear();
    Click(ChildWithText(BrowserWindow(pSecond), L"退出登录"));
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_RELOGIN_PROMPT, 1) == 1; }));
}

// CloseAllBrowsers only asks: the browser window still exists right after, goes while messages are
// pumped, and then the page drops its browser and the client's count is 0.
TEST_F(WebPage, ClosingTheBrowsersFromTheUiThreadReturnsAtOnce)
{
    CModuleWebClientDlg* pPage = MakePage(ModuleUrl(g_strPageTruckMap), BROWSER_KEY_TRUCK_MAP);
    ASSERT_TRUE(WaitForTitle(pPage, L"Vantrel车场"));
    HWND hBrowser = BrowserWindow(pPage);
    CloseAllBrowsers();
    EXPECT_TRUE(::IsWindow(hBrowser)) << "closes later, on the framework's thread";
    EXPECT_TRUE(PumpMessagesUntil([&] { return !::IsWindow(hBrowser); }));
    EXPECT_TRUE(PumpMessagesUntil([&] { return !pPage->GetBrowser(); }));
    EXPECT_EQ(GetWebClient()->GetBrowserCount(), 0);
}

// Screen heights below 900 give 400 by 600; from 900 up they give 600 by 800.
TEST(WebPopup, SizeFollowsTheScreenHeight)
{
    EXPECT_EQ(CKVWebBrowserDlg::SizeForScreen(899), CSize(400, 600));
    EXPECT_EQ(CKVWebBrowserDlg::SizeForScreen(900), CSize(600, 800));
    EXPECT_EQ(CKVWebBrowserDlg::SizeForScreen(1200), CSize(600, 800));
}

// Closing hides the pop-up but keeps its window and browser; the next Navigate and show load in
// the same browser, shown by its unchanged identifier.
TEST_F(WebPage, ThePopupPageHidesOnCloseAndKeepsItsBrowserForTheNextAddress)
{
    std::unique_ptr<CKVWebBrowserDlg> pPopup(new CKVWebBrowserDlg);
    pPopup->m_nBrowserKey = BROWSER_KEY_AD_POPUP;
    pPopup->Navigate(ServiceUrl(L"ad/1.htm"));
    ASSERT_TRUE(pPopup->Create(CKVWebBrowserDlg::IDD, &m_main));
    pPopup->SetTitleText(L"广告一");
    pPopup->ShowWindow(SW_SHOW);
    CSize size = CKVWebBrowserDlg::SizeForScreen(::GetSystemMetrics(SM_CYSCREEN));
    CRect rc;
    pPopup->GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), size);
    CRect rcPage;
    pPopup->m_pPage->GetWindowRect(&rcPage);
    pPopup->ScreenToClient(&rcPage);
    CRect rcClient;
    pPopup->GetClientRect(&rcClient);
    // The page is inset 3 px at left, right and bottom, and 30 px at the top.
    EXPECT_EQ(rcPage, CRect(3, 30, rcClient.right - 3, rcClient.bottom - 3));
    EXPECT_EQ(pPopup->m_strTitle, CString(L"广告一"));
    ASSERT_TRUE(WaitForTitle(pPopup->m_pPage, L"物流Vantrel 新版上线"));
    const int nBrowser = pPopup->m_pPage->GetBrowser()->GetIdentifier();

    // The close button hides it; shown again with another address, the same browser loads it.
    pPopup->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(pPopup->IsWindowVisible());
    EXPECT_TRUE(::IsWindow(pPopup->m_hWnd));
    pPopup->Navigate(ServiceUrl(L"ad/2.htm"));
    pPopup->ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitForTitle(pPopup->m_pPage, L"货运险限时优惠"));
    EXPECT_EQ(pPopup->m_pPage->GetBrowser()->GetIdentifier(), nBrowser);
    pPopup->DestroyWindow();
    pPopup.reset(); // deletes its page, which closes the browser
}

// State 2 skips the wait, so all three pages ask for a browser together; each browser must still
// end up a child of the page that asked, matched by key.
TEST_F(WebPage, TwoPagesAskingAtOnceGetTheirOwnBrowsers)
{
    GetCommonData()->m_nBrowserState = 2; // no waiting: both ask at once
    CModuleWebClientDlg* pMap = MakePage(ModuleUrl(g_strPageTruckMap), BROWSER_KEY_TRUCK_MAP);
    CModuleWebClientDlg* pTrucks = MakePage(ModuleUrl(g_strPageMyTrucks), BROWSER_KEY_MY_TRUCKS);
    CModuleWebClientDlg* pOrders = MakePage(ModuleUrl(g_strPageMyOrder), BROWSER_KEY_MY_ORDERS);
    ASSERT_TRUE(WaitForTitle(pMap, L"Vantrel车场"));
    ASSERT_TRUE(WaitForTitle(pTrucks, L"我的熟车"));
    ASSERT_TRUE(WaitForTitle(pOrders, L"我的订单"));
    CefRefPtr<CWebClient> client = GetWebClient();
    EXPECT_EQ(::GetParent(client->FindBrowser(BROWSER_KEY_TRUCK_MAP)->GetHost()->GetWindowHandle()), pMap->m_hWnd);
    EXPECT_EQ(::GetParent(client->FindBrowser(BROWSER_KEY_MY_TRUCKS)->GetHost()->GetWindowHandle()), pTrucks->m_hWnd);
    EXPECT_EQ(::GetParent(client->FindBrowser(BROWSER_KEY_MY_ORDERS)->GetHost()->GetWindowHandle()), pOrders->m_hWnd);
    EXPECT_EQ(client->GetBrowserCount(), 3);
}

TEST_F(WebPage, AnAbortedLoadChangesNothingAndReportsNothing)
{
    CModuleWebClientDlg* pPage = MakePage(ModuleUrl(g_strPageTruckMap), BROWSER_KEY_TRUCK_MAP);
    ASSERT_TRUE(WaitForTitle(pPage, L"Vantrel车场"));
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"delay\",\"ms\":3000,\"path\":\"/MyOrder/Open\"}")));
    pPage->Navigate(ModuleUrl(g_strPageMyOrder));
    // Waits until the slow page is loading, so the next Navigate interrupts it.
    ASSERT_TRUE(PumpMessagesUntil([&] { return pPage->GetBrowser()->IsLoading(); }));
    m_main.m_posted.clear();
    pPage->Navigate(ModuleUrl(g_strPageMyTrucks)); // stops the slow load first
    ASSERT_TRUE(WaitForTitle(pPage, L"我的熟车"));
    PumpMessagesFor(300);
    // The aborted load neither asks to log in again nor writes a load error.
    EXPECT_EQ(m_main.Count(WM_RELOGIN_PROMPT), 0u);
    EXPECT_FALSE(LogHas(m_nLog, L"网页加载错误"));
}

namespace
{
// Reports only the given type flags; coordinates are 0 and the addresses are empty.
class CTestMenuParams : public CefContextMenuParams
{
public:
    explicit CTestMenuParams(int nFlags) : m_nFlags(nFlags) {}
    int GetXCoord() override { return 0; }
    int GetYCoord() override { return 0; }
    TypeFlags GetTypeFlags() override { return (TypeFlags)m_nFlags; }
    CefString GetLinkUrl() override { return CefString(); }
    CefString GetPageUrl() override { return CefString(); }
    int m_nFlags;
    IMPLEMENT_REFCOUNTING(CTestMenuParams);
};

// Counts items and Clear calls. AddItem and AddSeparator only raise the count, so each case sets
// how many items the menu holds.
class CTestMenuModel : public CefMenuModel
{
public:
    bool Clear() override
    {
        m_nCount = 0;
        ++m_nClears;
        return true;
    }
    int GetCount() override { return m_nCount; }
    // ++m_nCount > 0 is true for any count reached from zero.
    bool AddItem(int, const CefString&) override { return ++m_nCount > 0; }
    bool AddSeparator() override { return ++m_nCount > 0; }
    int GetCommandIdAt(int) override { return -1; }
    CefString GetLabelAt(int) override { return CefString(); }
    int m_nCount = 0;
    int m_nClears = 0;
    IMPLEMENT_REFCOUNTING(CTestMenuModel);
};
} // namespace

// Menus with the page or frame flag are expected to be cleared and others kept. For example, 2
// link-only items stay 2, page plus link with 3 ends at 0, and an empty page menu sees no Clear
// call.
TEST(WebClient, RemovesTheMenuOfPagesAndFramesOnly)
{
    CefRefPtr<CWebClient> client = GetWebClient();
    struct
    {
        int nFlags;
        int nItems;
        int nLeft;
    } cases[] = {
        {CM_TYPEFLAG_PAGE, 2, 0},
        {CM_TYPEFLAG_FRAME, 1, 0},
        {CM_TYPEFLAG_PAGE | CM_TYPEFLAG_LINK, 3, 0},
        {CM_TYPEFLAG_LINK, 2, 2},
        {CM_TYPEFLAG_NONE, 1, 1},
        {CM_TYPEFLAG_PAGE, 0, 0},
    };
    for (const auto& c : cases)
    {
        CefRefPtr<CTestMenuModel> model = new CTestMenuModel;
        for (int i = 0; i < c.nItems; ++i)
            model->AddItem(100 + i, L"x");
        // Null browser and frame are passed, so the result rests on the params and the model
        // alone.
        client->OnBeforeContextMenu(nullptr, nullptr, new CTestMenuParams(c.nFlags), model.get());
        EXPECT_EQ(model->GetCount(), c.nLeft) << c.nFlags;
        EXPECT_EQ(model->m_nClears, c.nItems > 0 && c.nLeft == 0 ? 1 : 0) << "an empty model is left alone";
    }
}

// The address and the error name both escape <, >, &, double and single quotes, e.g. <i> becomes
// &lt;i&gt; and ' becomes &#39;; non-ASCII text passes through and the result is UTF-8.
TEST(WebClient, TheErrorPageEscapesWhatItRepeats)
{
    EXPECT_EQ(CWebClient::MakeErrorPage(L"http://h/a?b=<i>&c=\"d\"&e='f'", L"ERR_<X>", -104),
              "<html><body bgcolor=\"white\"><h2>Failed to load URL http://h/a?b=&lt;i&gt;&amp;c=&quot;d&quot;&amp;e=&#39;f&#39;"
              " with error ERR_&lt;X&gt; (-104).</h2></body></html>");
    EXPECT_EQ(CWebClient::MakeErrorPage(L"http://h/中文", L"ERR_FAILED", -2),
              U8(L"<html><body bgcolor=\"white\"><h2>Failed to load URL http://h/中文 with error ERR_FAILED (-2).</h2></body></html>"));
}

// GetWebClient makes or returns the client, and SetNotifyWindowOnce keeps the first handle.
// HasOneRef shows the shared access holds no reference of its own, so dropping first ends the
// client and the next GetWebClient makes an empty one.
TEST(WebClient, TheLastReferenceEndsTheSharedClient)
{
    EXPECT_FALSE(HasWebClient());
    CefRefPtr<CWebClient> first = GetWebClient();
    // These handles are only compared, never used as windows.
    first->SetNotifyWindowOnce((HWND)0x1234);
    first->SetNotifyWindowOnce((HWND)0x5678);
    EXPECT_EQ(first->m_hNotifyWnd, (HWND)0x1234) << "named once";
    EXPECT_EQ(GetWebClient().get(), first.get());
    EXPECT_TRUE(first->HasOneRef());
    first = nullptr;
    EXPECT_FALSE(HasWebClient());
    CefRefPtr<CWebClient> second = GetWebClient();
    EXPECT_EQ(second->m_hNotifyWnd, nullptr) << "a new, empty client";
    EXPECT_EQ(second->GetBrowserCount(), 0);
}

// Destroys pages before their browsers can arrive, both while waiting at state 1 and after asking
// at state 2, then expects the shared client to go.
TEST_F(WebPage, APageThatGoesBeforeItsBrowserCameLeavesNothingBehind)
{
    // Still waiting for another browser: the page's thread gives up with it.
    GetCommonData()->m_nBrowserState = 1;
    MakePage(ModuleUrl(g_strPageTruckMap), BROWSER_KEY_TRUCK_MAP)->DestroyWindow();
    m_pages.clear();
    // Asked for, not yet made: the browser never comes, or goes with its parent.
    GetCommonData()->m_nBrowserState = 2;
    for (int i = 0; i < 5; ++i)
    {
        MakePage(ModuleUrl(g_strPageMyOrder), BROWSER_KEY_MY_ORDERS);
        // Delays of 0, 20, 40, 60 and 80 ms destroy the page at different points of browser
        // creation.
        PumpMessagesFor(i * 20);
        m_pages.back()->DestroyWindow();
        m_pages.clear();
    }
    EXPECT_TRUE(PumpMessagesUntil([] { return !HasWebClient(); }, 10000));
    // 300 ms more, so a browser arriving late and bringing the client back would still be caught.
    PumpMessagesFor(300);
    EXPECT_FALSE(HasWebClient());
}

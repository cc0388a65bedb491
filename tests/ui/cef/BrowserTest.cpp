// The browser layer's rules: its own UI thread for tasks and callbacks,
// asynchronous creation as a child of the caller's window, loads that end or
// fail, stops, reloads, closes, pop-up requests, context menus and the end
// of the framework.
#include "CefTestSupport.h"

#include <atomic>

namespace
{
const wchar_t kPage[] = L"http://pages.test/a.htm";
const wchar_t kPageHtml[] =
    L"<html><head><title>测试页</title></head><body><p>正文第一行</p>"
    L"<a href=\"b.htm\">同一窗口</a> <a href=\"pop.htm\" target=\"_blank\">新窗口</a></body></html>";

// A counted object that notes on which thread its method ran.
class CCounter : public CefBase
{
public:
    void Note(int n, std::wstring str)
    {
        m_nSum += n;
        m_bOnUi = CefCurrentlyOn(TID_UI);
        m_str = str;
        ::SetEvent(m_hDone);
    }
    std::atomic<int> m_nSum{0};
    std::atomic<bool> m_bOnUi{false};
    std::wstring m_str;
    HANDLE m_hDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static std::atomic<int> s_nAlive;
    CCounter() { ++s_nAlive; }
    ~CCounter() override
    {
        ::CloseHandle(m_hDone);
        --s_nAlive;
    }
    IMPLEMENT_REFCOUNTING(CCounter);
};
std::atomic<int> CCounter::s_nAlive{0};

// A plain object (not counted) for a bound call.
struct CPlain
{
    void Add(int n) { m_nSum += n; }
    std::atomic<int> m_nSum{0};
};
} // namespace

TEST_F(Cef, TasksRunOnTheFrameworkThreadInOrderAndKeepTheirObjectAlive)
{
    EXPECT_FALSE(CefCurrentlyOn(TID_UI));
    std::vector<int> order;
    std::mutex cs;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(CefPostTask(TID_UI, NewCefRunnableFunction([&, i] {
                                    std::lock_guard<std::mutex> lock(cs);
                                    order.push_back(CefCurrentlyOn(TID_UI) ? i : -1);
                                })));
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard<std::mutex> lock(cs);
        return order.size() == 20;
    }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[(size_t)i], i);

    // The bound member call holds its own reference: the caller may let go at once.
    {
        CefRefPtr<CCounter> counter = new CCounter;
        ASSERT_TRUE(
            CefPostTask(TID_UI, NewCefRunnableMethod(counter.get(), &CCounter::Note, 5, std::wstring(L"五"))));
        counter = nullptr; // only the task holds it now (unless it already ran)
    }
    ASSERT_TRUE(PumpUntil([] { return CCounter::s_nAlive == 0; }));

    CefRefPtr<CCounter> kept = new CCounter;
    ASSERT_TRUE(CefPostTask(TID_UI, NewCefRunnableMethod(kept.get(), &CCounter::Note, 7, std::wstring(L"七"))));
    ASSERT_EQ(::WaitForSingleObject(kept->m_hDone, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(kept->m_nSum, 7);
    EXPECT_TRUE(kept->m_bOnUi);
    EXPECT_EQ(kept->m_str, L"七");
    PumpUntil([&] { return kept->HasOneRef(); });
    EXPECT_TRUE(kept->HasOneRef()) << "the task let go of its reference";

    CPlain plain;
    ASSERT_TRUE(CefPostTask(TID_UI, NewCefRunnableMethod(&plain, &CPlain::Add, 3)));
    EXPECT_TRUE(PumpUntil([&] { return plain.m_nSum == 3; }));
}

TEST_F(Cef, CreationIsAsynchronousAndTheBrowserIsAChildOfTheGivenWindow)
{
    HANDLE hGate = CTestPages::SetSlow(kPage, kPageHtml);
    // The framework's thread is held up, so nothing can have happened when the call returns.
    HANDLE hHold = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CefPostTask(TID_UI, NewCefRunnableFunction([hHold] { ::WaitForSingleObject(hHold, 5000); })));
    CreateChild(kPage);
    EXPECT_EQ(m_client->Events().size(), 0u);
    ::SetEvent(hHold);
    ASSERT_TRUE(m_client->WaitFor(L"AfterCreated"));
    ::CloseHandle(hHold);

    HWND hBrowser = BrowserWindow();
    ASSERT_TRUE(::IsWindow(hBrowser));
    EXPECT_EQ(::GetParent(hBrowser), m_hHost);
    EXPECT_EQ(::GetWindowThreadProcessId(hBrowser, nullptr) == ::GetCurrentThreadId(), false);
    DWORD dwStyle = (DWORD)::GetWindowLongPtrW(hBrowser, GWL_STYLE);
    EXPECT_EQ(dwStyle & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP),
              (DWORD)(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP));
    EXPECT_TRUE(::GetWindowLongPtrW(hBrowser, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY);
    RECT rc;
    ::GetWindowRect(hBrowser, &rc);
    ::MapWindowPoints(nullptr, m_hHost, (LPPOINT)&rc, 2);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 400);
    EXPECT_EQ(rc.bottom, 300);

    // Loading: the state is painted while the fetch waits.
    ASSERT_TRUE(m_client->WaitFor(std::wstring(L"LoadStart ") + kPage));
    EXPECT_TRUE(m_client->Browser()->IsLoading());
    EXPECT_EQ(ChildText(hBrowser, 3), L"正在加载…");
    EXPECT_EQ(ChildText(hBrowser, 2), kPage);
    CTestPages::Open(hGate);
    ASSERT_TRUE(m_client->WaitFor(std::wstring(L"LoadEnd 200 ") + kPage));
    EXPECT_TRUE(m_client->WaitFor(L"Loaded"));
    EXPECT_FALSE(m_client->Browser()->IsLoading());
    std::vector<std::wstring> expected = {L"AfterCreated",          L"Loading",
                                          std::wstring(L"LoadStart ") + kPage, L"Title 测试页",
                                          std::wstring(L"LoadEnd 200 ") + kPage, L"Loaded"};
    EXPECT_EQ(m_client->Events(), expected);

    // What the view painted: title, address, state, text, links.
    wchar_t szTitle[64] = {};
    ::GetWindowTextW(hBrowser, szTitle, 64);
    EXPECT_STREQ(szTitle, L"测试页");
    EXPECT_EQ(ChildText(hBrowser, 1), L"测试页");
    EXPECT_EQ(ChildText(hBrowser, 2), kPage);
    EXPECT_EQ(ChildText(hBrowser, 3), L"加载完成");
    EXPECT_EQ(ChildText(hBrowser, 4), L"正文第一行");
    EXPECT_EQ(ChildText(hBrowser, 100), L"同一窗口");
    EXPECT_EQ(ChildText(hBrowser, 101), L"新窗口");
    EXPECT_EQ(m_client->Browser()->GetMainFrame()->GetURL().ToWString(), kPage);
    EXPECT_TRUE(m_client->Browser()->GetMainFrame()->IsMain());
    EXPECT_TRUE(m_client->Browser()->IsSame(m_client->Browser()->GetMainFrame()->GetBrowser()));
    EXPECT_FALSE(m_client->Browser()->IsPopup());
}

TEST_F(Cef, FailuresStatusesAndSchemesAreReported)
{
    CTestPages::SetError(L"http://pages.test/down.htm", ERR_CONNECTION_FAILED);
    CTestPages::Set(L"http://pages.test/missing.htm", L"<title>Not Found</title>", 404);
    CreateChild(L"http://pages.test/down.htm");
    ASSERT_TRUE(m_client->WaitFor(L"LoadError -104 ERR_CONNECTION_FAILED http://pages.test/down.htm"));
    HWND hBrowser = BrowserWindow();
    EXPECT_EQ(ChildText(hBrowser, 3), L"加载失败：ERR_CONNECTION_FAILED (-104)");
    EXPECT_EQ(m_client->Browser()->GetMainFrame()->GetURL().ToWString(), L"http://pages.test/down.htm");

    // An HTTP status is a page, not a failure.
    m_client->Browser()->GetMainFrame()->LoadURL(L"http://pages.test/missing.htm");
    ASSERT_TRUE(m_client->WaitFor(L"LoadEnd 404 http://pages.test/missing.htm"));
    EXPECT_EQ(ChildText(hBrowser, 3), L"加载完成（HTTP 404）");

    // Addresses the engine does not fetch.
    struct
    {
        const wchar_t* pszUrl;
        const wchar_t* pszEvent;
    } cases[] = {
        {L"vtapp:logout", L"LoadError -302 ERR_UNKNOWN_URL_SCHEME vtapp:logout"},
        {L"tel:4006005656", L"LoadError -302 ERR_UNKNOWN_URL_SCHEME tel:4006005656"},
        {L"no scheme at all", L"LoadError -300 ERR_INVALID_URL no scheme at all"},
        {L"about:blank", L"LoadEnd 200 about:blank"},
    };
    for (const auto& c : cases)
    {
        m_client->Browser()->GetMainFrame()->LoadURL(c.pszUrl);
        EXPECT_TRUE(m_client->WaitFor(c.pszEvent)) << c.pszUrl;
    }
    EXPECT_EQ(CTestPages::FetchCount(L"vtapp:logout"), 0);

    // A text shown under an address: nothing is fetched.
    m_client->Browser()->GetMainFrame()->LoadString(L"<html><body><h2>错误页 &lt;b&gt;</h2></body></html>",
                                                    L"http://pages.test/down.htm");
    ASSERT_TRUE(m_client->WaitFor(L"Title 错误页 <b>"));
    EXPECT_TRUE(m_client->WaitFor(L"LoadEnd 200 http://pages.test/down.htm"));
    EXPECT_EQ(CTestPages::FetchCount(L"http://pages.test/down.htm"), 1);

    // Without a fetch function nothing can be fetched.
    CefSetUrlFetcher(nullptr);
    m_client->Browser()->GetMainFrame()->LoadURL(kPage);
    EXPECT_TRUE(m_client->WaitFor(std::wstring(L"LoadError -11 ERR_NOT_IMPLEMENTED ") + kPage));
    CefSetUrlFetcher(CTestPages::Fetch);
}

TEST_F(Cef, StopAndNewLoadsAbortTheLoadUnderWayAndItsLateResultIsDropped)
{
    HANDLE hGate = CTestPages::SetSlow(L"http://pages.test/slow.htm", L"<title>慢</title>");
    CTestPages::Set(kPage, kPageHtml);
    CreateChild(L"http://pages.test/slow.htm");
    ASSERT_TRUE(m_client->WaitFor(L"LoadStart http://pages.test/slow.htm"));
    m_client->Browser()->StopLoad();
    ASSERT_TRUE(m_client->WaitFor(L"LoadError -3 ERR_ABORTED http://pages.test/slow.htm"));
    EXPECT_TRUE(m_client->WaitFor(L"Loaded"));
    EXPECT_EQ(ChildText(BrowserWindow(), 3), L"已停止");
    CTestPages::Open(hGate);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(m_client->Count(L"LoadEnd"), 0u) << "the stopped load's reply is dropped";

    // A new address while one loads: the first is aborted, the second ends.
    hGate = CTestPages::SetSlow(L"http://pages.test/slow2.htm", L"<title>慢2</title>");
    m_client->Browser()->GetMainFrame()->LoadURL(L"http://pages.test/slow2.htm");
    ASSERT_TRUE(m_client->WaitFor(L"LoadStart http://pages.test/slow2.htm"));
    m_client->Browser()->GetMainFrame()->LoadURL(kPage);
    ASSERT_TRUE(m_client->WaitFor(std::wstring(L"LoadEnd 200 ") + kPage));
    EXPECT_TRUE(m_client->Has(L"LoadError -3 ERR_ABORTED http://pages.test/slow2.htm"));
    CTestPages::Open(hGate);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(m_client->Count(L"LoadEnd"), 1u);
    EXPECT_EQ(m_client->Browser()->GetMainFrame()->GetURL().ToWString(), kPage);
}

TEST_F(Cef, ReloadRepeatsWhatWasShown)
{
    CTestPages::Set(kPage, kPageHtml);
    CreateChild(kPage);
    ASSERT_TRUE(m_client->WaitFor(std::wstring(L"LoadEnd 200 ") + kPage));
    m_client->Browser()->Reload();
    ASSERT_TRUE(PumpUntil([&] { return m_client->Count(L"LoadEnd") == 2; }));
    EXPECT_EQ(CTestPages::FetchCount(kPage), 2);

    // A text document is shown again; its address is not fetched.
    m_client->Browser()->GetMainFrame()->LoadString(L"<title>文本</title>", L"http://pages.test/text");
    ASSERT_TRUE(PumpUntil([&] { return m_client->Count(L"LoadEnd") == 3; }));
    m_client->Browser()->Reload();
    ASSERT_TRUE(PumpUntil([&] { return m_client->Count(L"LoadEnd") == 4; }));
    EXPECT_EQ(CTestPages::FetchCount(L"http://pages.test/text"), 0);
    EXPECT_EQ(m_client->Count(L"Title 文本"), 2u);
}

TEST_F(Cef, CloseAsksTheClientAndEndsWithBeforeClose)
{
    CTestPages::Set(kPage, kPageHtml);
    CreateChild(kPage);
    CreateChild(kPage);
    ASSERT_TRUE(PumpUntil([&] { return m_client->BrowserCount() == 2; }));
    EXPECT_NE(m_client->Browser(0)->GetIdentifier(), m_client->Browser(1)->GetIdentifier());
    EXPECT_FALSE(m_client->Browser(0)->IsSame(m_client->Browser(1)));

    // The client takes the close over: the window stays until it is destroyed.
    m_client->m_bTakeOverClose = true;
    CefRefPtr<CefBrowser> first = m_client->Browser(0);
    HWND hFirst = first->GetHost()->GetWindowHandle();
    first->GetHost()->CloseBrowser(false);
    ASSERT_TRUE(m_client->WaitFor(L"DoClose"));
    PumpFor(100);
    EXPECT_TRUE(::IsWindow(hFirst));
    EXPECT_FALSE(m_client->Has(L"BeforeClose"));

    // Left to the framework, the window goes and the client hears OnBeforeClose.
    m_client->m_bTakeOverClose = false;
    first->GetHost()->CloseBrowser(true);
    ASSERT_TRUE(m_client->WaitFor(L"BeforeClose"));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hFirst); }));
    EXPECT_EQ(first->GetHost()->GetWindowHandle(), nullptr);
    EXPECT_EQ(m_client->BrowserCount(), 1u);
    // Calls on a closed browser do nothing.
    first->Reload();
    first->GetMainFrame()->LoadURL(kPage);
    first->GetHost()->CloseBrowser(false);
    PumpFor(100);
    EXPECT_EQ(m_client->Count(L"BeforeClose"), 1u);
    first = nullptr;

    // Destroying the parent (on this thread) closes the child browser on the framework's thread.
    ::DestroyWindow(m_hHost);
    ASSERT_TRUE(PumpUntil([&] { return m_client->Count(L"BeforeClose") == 2; }));
    EXPECT_EQ(m_client->BrowserCount(), 0u);
}

TEST_F(Cef, LinksLoadInPlaceOrAskForAPopup)
{
    CTestPages::Set(kPage, kPageHtml);
    CTestPages::Set(L"http://pages.test/b.htm", L"<title>B页</title>");
    CTestPages::Set(L"http://pages.test/pop.htm", L"<title>弹出页</title>");
    CreateChild(kPage);
    ASSERT_TRUE(m_client->WaitFor(std::wstring(L"LoadEnd 200 ") + kPage));
    HWND hBrowser = BrowserWindow();
    auto click = [&](int nId) {
        HWND hLink = ::GetDlgItem(hBrowser, nId);
        ASSERT_TRUE(hLink != nullptr);
        ::PostMessageW(hLink, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::PostMessageW(hLink, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    };

    // target _blank: the client is asked; cancelled, nothing opens.
    click(101);
    ASSERT_TRUE(m_client->WaitFor(L"Popup http://pages.test/pop.htm _blank gesture"));
    PumpFor(200);
    EXPECT_EQ(m_client->BrowserCount(), 1u);
    EXPECT_EQ(m_client->Count(L"LoadStart"), 1u);

    // Not cancelled: a top-level browser of its own.
    m_client->m_bCancelPopups = false;
    click(101);
    ASSERT_TRUE(m_client->WaitFor(L"AfterCreated popup"));
    ASSERT_TRUE(m_client->WaitFor(L"LoadEnd 200 http://pages.test/pop.htm"));
    CefRefPtr<CefBrowser> popup = m_client->Browser(1);
    ASSERT_TRUE(popup && popup->IsPopup());
    HWND hPopup = popup->GetHost()->GetWindowHandle();
    EXPECT_EQ(::GetParent(hPopup), nullptr);
    EXPECT_TRUE(::GetWindowLongPtrW(hPopup, GWL_STYLE) & WS_CAPTION);
    ::PostMessageW(hPopup, WM_CLOSE, 0, 0); // its close box
    ASSERT_TRUE(m_client->WaitFor(L"BeforeClose"));
    popup = nullptr;

    // No target: the link loads in the same browser.
    click(100);
    ASSERT_TRUE(m_client->WaitFor(L"LoadEnd 200 http://pages.test/b.htm"));
    EXPECT_EQ(ChildText(hBrowser, 1), L"B页");
}

TEST_F(Cef, ContextMenuTellsWhatWasClickedAndAnEmptyModelShowsNothing)
{
    CTestPages::Set(kPage, kPageHtml);
    CreateChild(kPage);
    ASSERT_TRUE(m_client->WaitFor(std::wstring(L"LoadEnd 200 ") + kPage));
    HWND hBrowser = BrowserWindow();
    RECT rc;
    ::GetWindowRect(hBrowser, &rc);
    RECT rcLink;
    ::GetWindowRect(::GetDlgItem(hBrowser, 100), &rcLink);
    auto menuShown = [] {
        HWND h = ::FindWindowW(L"#32768", nullptr);
        return h && ::IsWindowVisible(h);
    };
    // A sentinel task: when it has run, the click before it has been handled.
    auto handled = [&] {
        std::atomic<bool> bDone{false};
        CefPostTask(TID_UI, NewCefRunnableFunction([&] { bDone = true; }));
        return PumpUntil([&] { return bDone.load(); });
    };

    m_client->m_bClearMenu = true;
    ::PostMessageW(hBrowser, WM_CONTEXTMENU, (WPARAM)hBrowser, MAKELPARAM(rc.left + 300, rc.top + 250));
    ASSERT_TRUE(m_client->WaitFor(L"Menu 1 1 "));
    ASSERT_TRUE(handled());
    EXPECT_FALSE(menuShown());
    EXPECT_FALSE(m_client->Has(L"MenuDismissed")) << "no menu, nothing dismissed";

    // On a link: page and link flags, the link's address.
    ::PostMessageW(hBrowser, WM_CONTEXTMENU, (WPARAM)::GetDlgItem(hBrowser, 100),
                   MAKELPARAM(rcLink.left + 2, rcLink.top + 2));
    ASSERT_TRUE(m_client->WaitFor(L"Menu 5 1 http://pages.test/b.htm"));

    // Left as it is, the framework's menu shows until dismissed.
    m_client->m_bClearMenu = false;
    ::PostMessageW(hBrowser, WM_CONTEXTMENU, (WPARAM)hBrowser, MAKELPARAM(rc.left + 300, rc.top + 250));
    ASSERT_TRUE(PumpUntil(menuShown));
    // Tasks still run inside the menu's loop; ending the menu is the framework thread's to do.
    ASSERT_TRUE(CefPostTask(TID_UI, NewCefRunnableFunction([] { ::EndMenu(); })));
    EXPECT_TRUE(m_client->WaitFor(L"MenuDismissed"));
}

TEST_F(Cef, ShutdownClosesOpenBrowsersAndDoesNotWaitForeverForAFetch)
{
    CTestPages::Set(kPage, kPageHtml);
    CreateChild(kPage);
    ASSERT_TRUE(m_client->WaitFor(std::wstring(L"LoadEnd 200 ") + kPage));
    CTestPages::SetSlow(L"http://pages.test/never.htm", L"");
    CreateChild(L"http://pages.test/never.htm");
    ASSERT_TRUE(m_client->WaitFor(L"LoadStart http://pages.test/never.htm"));

    ULONGLONG t0 = ::GetTickCount64();
    CefShutdown();
    ULONGLONG elapsed = ::GetTickCount64() - t0;
    EXPECT_LT(elapsed, 8000u);
    EXPECT_EQ(m_client->Count(L"BeforeClose"), 2u);
    EXPECT_EQ(m_client->BrowserCount(), 0u);
    EXPECT_FALSE(m_client->Has(L"LoadEnd 200 http://pages.test/never.htm"));
    // Once ended, nothing more is taken.
    EXPECT_FALSE(CefPostTask(TID_UI, NewCefRunnableFunction([] {})));
    EXPECT_FALSE(CefBrowserHost::CreateBrowser(CefWindowInfo(), m_client.get(), kPage, CefBrowserSettings(), nullptr));
    EXPECT_FALSE(CefCurrentlyOn(TID_UI));
    // The framework starts again afterwards (the fixture's end shuts it down once more).
    CTestPages::Clear();
    ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
    EXPECT_FALSE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
}

/*
 * Serves browser-layer tests with canned pages, a recording client and a per-test framework
 * lifecycle. CTestPages keeps a static, mutex-guarded map from address to page, plus a count of
 * fetches per address. Cef::SetUp installs its Fetch as the framework's URL fetcher, so every load
 * reads from that map. A gated page makes Fetch wait, outside the lock, on a manual-reset event
 * until Open or Clear sets it. CRecordingClient turns each handler callback into one text line
 * under its own mutex and keeps the live browsers between OnAfterCreated and OnBeforeClose, which
 * TearDown checks after shutting the framework down.
 */
#include "CefTestSupport.h"

#include <algorithm>

// One mutex guards both maps for every static member below that reads or writes them.
std::mutex CTestPages::s_cs;
std::map<std::wstring, CTestPages::Page> CTestPages::s_pages;
std::map<std::wstring, int> CTestPages::s_counts;

// Counts are cleared as well, so FetchCount starts at 0 for the next test.
void CTestPages::Clear()
{
    std::lock_guard<std::mutex> lock(s_cs);
    for (auto& entry : s_pages)
        if (entry.second.hGate)
        {
            ::SetEvent(entry.second.hGate); // a fetch still waiting ends now
        }
    s_pages.clear();
    s_counts.clear();
}

// Replaces the whole entry, including any gate, so a page set here after SetSlow is served at
// once. nError stays 0.
void CTestPages::Set(const std::wstring& strUrl, const std::wstring& strBody, int nStatus)
{
    std::lock_guard<std::mutex> lock(s_cs);
    Page page;
    page.strBody = strBody;
    page.nStatus = nStatus;
    s_pages[strUrl] = page;
}

// Gives an empty body and status 0; Fetch copies nError into the result as it stands.
void CTestPages::SetError(const std::wstring& strUrl, int nError)
{
    std::lock_guard<std::mutex> lock(s_cs);
    Page page;
    page.nError = nError;
    page.nStatus = 0;
    s_pages[strUrl] = page;
}

// Status keeps its default of 200. Because the event is manual-reset, once opened every later
// fetch of this address passes without waiting.
HANDLE CTestPages::SetSlow(const std::wstring& strUrl, const std::wstring& strBody)
{
    std::lock_guard<std::mutex> lock(s_cs);
    Page page;
    page.strBody = strBody;
    // Never closed: a fetch of an earlier test may still hold it.
    page.hGate = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    s_pages[strUrl] = page;
    return page.hGate;
}

void CTestPages::Open(HANDLE hGate)
{
    ::SetEvent(hGate);
}

// Counts every Fetch call for the address, including refused ones; returns 0 for an address never
// fetched since the last Clear.
int CTestPages::FetchCount(const std::wstring& strUrl)
{
    std::lock_guard<std::mutex> lock(s_cs);
    auto it = s_counts.find(strUrl);
    return it == s_counts.end() ? 0 : it->second;
}

// Counts the call before the lookup, so unknown addresses are counted too. An unknown address sets
// only nError, leaving the result's status and body untouched. The page is copied under the lock
// and waited on after the lock is released. That lets Open, Set and Clear run while a fetch is
// held, and a later Set cannot change a page already taken.
void CTestPages::Fetch(const std::wstring& strUrl, CefFetchResult& result)
{
    Page page;
    {
        std::lock_guard<std::mutex> lock(s_cs);
        ++s_counts[strUrl];
        auto it = s_pages.find(strUrl);
        if (it == s_pages.end())
        {
            result.nError = ERR_CONNECTION_REFUSED;
            return;
        }
        page = it->second;
    }
    // The wait's result is not checked, so after 10 s without Open the page is delivered anyway.
    if (page.hGate)
        ::WaitForSingleObject(page.hGate, 10000);
    result.nError = page.nError;
    result.nStatus = page.nStatus;
    result.strBody = page.strBody;
}

// ---- recording client ------------------------------------------------------------

void CRecordingClient::Add(const std::wstring& strEvent)
{
    // The flag only ever goes from true to false, so one callback off the UI thread is enough to
    // fail TearDown's check.
    std::lock_guard<std::mutex> lock(m_cs);
    if (!CefCurrentlyOn(TID_UI))
        m_bAllOnUiThread = false;
    m_events.push_back(strEvent);
}

// Returns a copy so callers search it without holding m_cs.
std::vector<std::wstring> CRecordingClient::Events()
{
    std::lock_guard<std::mutex> lock(m_cs);
    return m_events;
}

// Matches whole lines only: "LoadEnd" does not match "LoadEnd 200 ..."; use Count for prefixes.
bool CRecordingClient::Has(const std::wstring& strEvent)
{
    std::vector<std::wstring> events = Events();
    return std::find(events.begin(), events.end(), strEvent) != events.end();
}

// Prefix match: Count(L"AfterCreated") counts both "AfterCreated" and "AfterCreated popup", and an
// empty prefix counts every event.
size_t CRecordingClient::Count(const std::wstring& strPrefix)
{
    std::vector<std::wstring> events = Events();
    return (size_t)std::count_if(events.begin(), events.end(),
                                 [&](const std::wstring& e) { return e.compare(0, strPrefix.size(), strPrefix) == 0; });
}

// Pumps the calling thread's messages while polling Has, so a host window on this thread keeps
// working during the wait.
bool CRecordingClient::WaitFor(const std::wstring& strEvent, DWORD dwTimeoutMs)
{
    return PumpUntil([&] { return Has(strEvent); }, dwTimeoutMs);
}

// Indexes the live browsers in creation order; a closed browser is removed, so later indexes shift
// down. Out of range gives null.
CefRefPtr<CefBrowser> CRecordingClient::Browser(size_t i)
{
    std::lock_guard<std::mutex> lock(m_cs);
    return i < m_browsers.size() ? m_browsers[i] : nullptr;
}

size_t CRecordingClient::BrowserCount()
{
    std::lock_guard<std::mutex> lock(m_cs);
    return m_browsers.size();
}

void CRecordingClient::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title)
{
    Add(L"Title " + title.ToWString());
}

bool CRecordingClient::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& target_url,
                                     const CefString& target_frame_name, WindowOpenDisposition, bool user_gesture,
                                     const CefPopupFeatures&, CefWindowInfo&, CefRefPtr<CefClient>&,
                                     CefBrowserSettings&, bool*)
{
    Add(L"Popup " + target_url.ToWString() + L" " + target_frame_name.ToWString() + (user_gesture ? L" gesture" : L""));
    // True by default, which cancels the popup in the framework.
    return m_bCancelPopups;
}

void CRecordingClient::OnAfterCreated(CefRefPtr<CefBrowser> browser)
{
    {
        // The inner scope releases m_cs before Add locks it again, because std::mutex is not
        // recursive. The browser is listed before the event is recorded, so a test that waited for
        // "AfterCreated" finds it through Browser.
        std::lock_guard<std::mutex> lock(m_cs);
        m_browsers.push_back(browser);
    }
    Add(browser->IsPopup() ? L"AfterCreated popup" : L"AfterCreated");
}

bool CRecordingClient::DoClose(CefRefPtr<CefBrowser>)
{
    Add(L"DoClose");
    // False by default, letting the framework go on with its usual close.
    return m_bTakeOverClose;
}

void CRecordingClient::OnBeforeClose(CefRefPtr<CefBrowser> browser)
{
    // Add runs before this function takes m_cs, since Add locks it itself. The match uses IsSame,
    // not pointer equality, and removes only the first match.
    Add(L"BeforeClose");
    std::lock_guard<std::mutex> lock(m_cs);
    for (auto it = m_browsers.begin(); it != m_browsers.end(); ++it)
        if ((*it)->IsSame(browser))
        {
            m_browsers.erase(it);
            break;
        }
}

void CRecordingClient::OnLoadingStateChange(CefRefPtr<CefBrowser>, bool isLoading, bool, bool)
{
    Add(isLoading ? L"Loading" : L"Loaded");
}

void CRecordingClient::OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame)
{
    Add(L"LoadStart " + frame->GetURL().ToWString());
}

void CRecordingClient::OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int httpStatusCode)
{
    Add(L"LoadEnd " + std::to_wstring(httpStatusCode) + L" " + frame->GetURL().ToWString());
}

void CRecordingClient::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode errorCode,
                                   const CefString& errorText, const CefString& failedUrl)
{
    Add(L"LoadError " + std::to_wstring((int)errorCode) + L" " + errorText.ToWString() + L" " +
        failedUrl.ToWString());
}

void CRecordingClient::OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                           CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model)
{
    // The item count is recorded before any clearing, so it is the count the framework offered.
    // Clearing the model afterwards leaves an empty menu, so none is shown.
    Add(L"Menu " + std::to_wstring((int)params->GetTypeFlags()) + L" " + std::to_wstring(model->GetCount()) + L" " +
        params->GetLinkUrl().ToWString());
    if (m_bClearMenu)
        model->Clear();
}

void CRecordingClient::OnContextMenuDismissed(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>)
{
    Add(L"MenuDismissed");
}

// ---- fixture -----------------------------------------------------------------------

void Cef::SetUp()
{
    // Drops pages and gates left by an earlier test before the fetcher is installed and the
    // framework starts.
    CTestPages::Clear();
    CefSetUrlFetcher(CTestPages::Fetch);
    CefSettings settings;
    // With a multi-threaded message loop the framework's UI thread is not the test thread, which
    // is what m_bAllOnUiThread checks against.
    settings.multi_threaded_message_loop = 1;
    ASSERT_TRUE(CefInitialize(CefMainArgs(::GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
    // A plain STATIC window needs no window procedure of its own; WS_CLIPCHILDREN keeps it from
    // painting over the browser child.
    m_hHost = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 500, 400,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(m_hHost != nullptr);
    m_client = new CRecordingClient;
}

void Cef::TearDown()
{
    if (::IsWindow(m_hHost))
        ::DestroyWindow(m_hHost);
    // Lets pending messages from the window's destruction run before the framework shuts down.
    PumpFor(20);
    CefShutdown();
    EXPECT_EQ(m_client->BrowserCount(), 0u) << "a browser outlived the framework";
    EXPECT_TRUE(m_client->m_bAllOnUiThread) << "a callback came on another thread";
    // After shutdown only m_client's own reference should remain.
    EXPECT_TRUE(m_client->HasOneRef()) << "the framework kept the client";
    m_client = nullptr;
    // Opens any gate the test left shut, so a fetch still waiting on it is released.
    CTestPages::Clear();
}

void Cef::CreateChild(const std::wstring& strUrl)
{
    CefWindowInfo info;
    RECT rc = {0, 0, 400, 300};
    info.SetAsChild(m_hHost, rc);
    // Only checks that the request was accepted; the browser appears later through OnAfterCreated,
    // so tests wait for "AfterCreated" before calling Browser or BrowserWindow.
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, m_client.get(), strUrl, CefBrowserSettings(), nullptr));
}

HWND Cef::BrowserWindow(size_t i)
{
    CefRefPtr<CefBrowser> browser = m_client->Browser(i);
    // Null when no browser has index i.
    return browser ? browser->GetHost()->GetWindowHandle() : nullptr;
}

std::wstring Cef::ChildText(HWND hBrowser, int nId)
{
    // Text longer than 1023 characters is cut. If there is no control with that id, the zeroed
    // buffer gives an empty string.
    wchar_t sz[1024] = {};
    ::GetWindowTextW(::GetDlgItem(hBrowser, nId), sz, 1024);
    return sz;
}

/*
 * Implements browsers on the framework's UI thread. Each browser owns a window of its own class,
 * whose WindowProc hands messages to the page view and then to the browser. The host and frame
 * objects are parts of the browser that forward their reference counts to it. Calls from other
 * threads become queued tasks. Each load carries a number from m_nLoad, and a fetch result is
 * applied only while that number is still current. Page fetches run on threads of their own and
 * post their results back, where OnFetchDone finds the browser by id in g_browsers.
 */
#include "cef/CefBrowserImpl.h"
#include "cef/CefEngine.h"
#include "cef/CefTask.h"
#include "cef/CefUrlFetcher.h"

#include <windowsx.h>

#include <atomic>
#include <map>
#include <vector>

namespace
{
const wchar_t g_szBrowserClass[] = L"KVCefBrowser";

// Starts at 1, so no browser gets the id 0; each constructor takes the next value.
std::atomic<int> g_nNextBrowserId{1};
// Live browsers by id; UI thread only.
std::map<int, CefBrowserImpl*> g_browsers;

// Compares without regard to case, so "_SELF" also stays in the window. An empty target counts as
// the same window; any other name, such as "_blank", makes OnLinkActivated open a popup.
bool IsSameWindowTarget(const std::wstring& strTarget)
{
    std::wstring t;
    for (wchar_t ch : strTarget)
        t += (wchar_t)towlower(ch);
    return t.empty() || t == L"_self" || t == L"_top" || t == L"_parent";
}

// Holds the values given at construction. OnContextMenu passes client coordinates, not screen
// ones.
class CefContextMenuParamsImpl : public CefContextMenuParams
{
public:
    CefContextMenuParamsImpl(int x, int y, int nFlags, const std::wstring& strLink, const std::wstring& strPage)
        : m_x(x), m_y(y), m_nFlags(nFlags), m_strLink(strLink), m_strPage(strPage)
    {
    }
    int GetXCoord() override { return m_x; }
    int GetYCoord() override { return m_y; }
    TypeFlags GetTypeFlags() override { return (TypeFlags)m_nFlags; }
    CefString GetLinkUrl() override { return m_strLink; }
    CefString GetPageUrl() override { return m_strPage; }

private:
    int m_x, m_y, m_nFlags;
    std::wstring m_strLink, m_strPage;
    IMPLEMENT_REFCOUNTING(CefContextMenuParamsImpl);
};

// A separator is stored with the id -1. GetCommandIdAt gives -1 and GetLabelAt an empty text for
// an index out of range.
class CefMenuModelImpl : public CefMenuModel
{
public:
    bool Clear() override
    {
        m_items.clear();
        return true;
    }
    int GetCount() override { return (int)m_items.size(); }
    bool AddItem(int command_id, const CefString& label) override
    {
        m_items.push_back({command_id, label.ToWString()});
        return true;
    }
    bool AddSeparator() override
    {
        m_items.push_back({-1, std::wstring()});
        return true;
    }
    int GetCommandIdAt(int index) override
    {
        return index >= 0 && index < GetCount() ? m_items[(size_t)index].nId : -1;
    }
    CefString GetLabelAt(int index) override
    {
        return index >= 0 && index < GetCount() ? m_items[(size_t)index].strLabel : std::wstring();
    }

private:
    struct CItem
    {
        int nId;
        std::wstring strLabel;
    };
    std::vector<CItem> m_items;
    IMPLEMENT_REFCOUNTING(CefMenuModelImpl);
};
} // namespace

// ---- host and frame: parts of the browser ------------------------------------

void CefBrowserHostImpl::AddRef() const
{
    // The host has no count of its own: every reference to it is one on the owning browser, so a
    // client holding the host keeps the whole browser alive.
    m_pOwner->AddRef();
}
bool CefBrowserHostImpl::Release() const
{
    return m_pOwner->Release();
}
bool CefBrowserHostImpl::HasOneRef() const
{
    return m_pOwner->HasOneRef();
}
CefRefPtr<CefBrowser> CefBrowserHostImpl::GetBrowser()
{
    return m_pOwner;
}
void CefBrowserHostImpl::CloseBrowser(bool force_close)
{
    m_pOwner->PostClose(force_close);
}
CefWindowHandle CefBrowserHostImpl::GetWindowHandle()
{
    return m_pOwner->GetWindow();
}
CefRefPtr<CefClient> CefBrowserHostImpl::GetClient()
{
    return m_pOwner->GetClient();
}

// Works like the host's counting. This is why handlers can be given &m_frame, the address of a
// member, as a counted frame.
void CefFrameImpl::AddRef() const
{
    m_pOwner->AddRef();
}
bool CefFrameImpl::Release() const
{
    return m_pOwner->Release();
}
bool CefFrameImpl::HasOneRef() const
{
    return m_pOwner->HasOneRef();
}
void CefFrameImpl::LoadURL(const CefString& url)
{
    m_pOwner->PostLoadUrl(url.ToWString());
}
void CefFrameImpl::LoadString(const CefString& string_val, const CefString& url)
{
    m_pOwner->PostLoadString(string_val.ToWString(), url.ToWString());
}
CefString CefFrameImpl::GetURL()
{
    return m_pOwner->GetUrl();
}
CefRefPtr<CefBrowser> CefFrameImpl::GetBrowser()
{
    return m_pOwner;
}

// ---- creation -------------------------------------------------------------------

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings&, CefRefPtr<CefRequestContext>)
{
    // Copies are taken because the lambda runs later on the UI thread. The result only says
    // whether the task was queued; a window that cannot be made is never reported to the client.
    CefWindowInfo info = windowInfo;
    std::wstring strUrl = url.ToWString();
    return CefPostUiTask([info, client, strUrl]() { CefBrowserImpl::Create(info, client, strUrl, false); });
}

CefBrowserImpl::CefBrowserImpl(CefRefPtr<CefClient> client, bool bPopup)
    : m_nId(g_nNextBrowserId++), m_bPopup(bPopup), m_client(client)
{
}

CefBrowserImpl::~CefBrowserImpl() {}

CefRefPtr<CefBrowserImpl> CefBrowserImpl::Create(const CefWindowInfo& info, CefRefPtr<CefClient> client,
                                                 const std::wstring& strUrl, bool bPopup)
{
    // Registration happens on the UI thread. A class already registered counts as success, and a
    // failed registration is tried again on the next call.
    static bool s_bRegistered = false;
    if (!s_bRegistered)
    {
        WNDCLASSW wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = g_szBrowserClass;
        s_bRegistered = ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    // The browser pointer goes in as the window's creation parameter, so WindowProc records the
    // handle at WM_NCCREATE. This local reference is the only one until m_self is set.
    CefRefPtr<CefBrowserImpl> browser = new CefBrowserImpl(client, bPopup);
    DWORD dwExStyle = info.ex_style;
    // A child on another thread's parent must not send it WM_PARENTNOTIFY:
    // the parent's thread may be waiting for this one.
    if (info.style & WS_CHILD)
        dwExStyle |= WS_EX_NOPARENTNOTIFY;
    HWND hWnd = ::CreateWindowExW(dwExStyle, g_szBrowserClass, info.window_name.c_str(), info.style, info.x, info.y,
                                  info.width, info.height, info.parent_window, nullptr, ::GetModuleHandleW(nullptr),
                                  browser.get());
    // Nothing has been announced yet, so the client hears nothing, and the browser goes when this
    // reference is dropped.
    if (!hWnd)
        return nullptr;
    // A parent that was being destroyed while the child was made does not
    // take it along: such a child would never close, and its client never go.
    if (info.parent_window && !::IsWindow(info.parent_window))
    {
        ::DestroyWindow(hWnd);
        // DestroyWindow has run WM_DESTROY and WM_NCDESTROY. With m_bAnnounced still false, no
        // OnBeforeClose is sent.
        return nullptr;
    }
    // This self reference keeps the browser alive while its window exists. OnWindowGone drops it
    // at WM_NCDESTROY.
    browser->m_self = browser;
    // The browser is registered before any callback runs, so OnFetchDone and CloseAll can already
    // find it.
    g_browsers[browser->m_nId] = browser.get();
    browser->m_view = CefCreatePageView();
    browser->m_view->Attach(hWnd, browser.get());
    // The flag is set before OnAfterCreated, so a browser closed inside that callback still gets
    // OnBeforeClose.
    browser->m_bAnnounced = true;
    if (client)
    {
        CefRefPtr<CefLifeSpanHandler> handler = client->GetLifeSpanHandler();
        if (handler)
            handler->OnAfterCreated(browser.get());
    }
    // OnAfterCreated may already have closed the browser; then no load is started.
    if (!strUrl.empty() && !browser->m_bClosed)
        browser->StartLoad(strUrl, Source::Url, std::wstring());
    if (info.parent_window)
    {
        // The same once more, after a parent's destruction under way has ended.
        CefRefPtr<CefBrowserImpl> self = browser;
        // The task runs after the current one, by which time a parent destroyed meanwhile has
        // finished going.
        CefPostUiTask([self]() { self->LeftByParent(); });
    }
    return browser;
}

// Covers three cases. The window is already gone without notice, so closing is completed by hand.
// The parent is gone but the child survived, so the child is destroyed. Otherwise nothing happens.
void CefBrowserImpl::LeftByParent()
{
    HWND hWnd = GetWindow();
    if (m_bClosed || !hWnd)
        return;
    if (!::IsWindow(hWnd))
        OnWindowGone(); // went with its parent without a message
    else if (!::IsWindow(::GetAncestor(hWnd, GA_PARENT)))
        ::DestroyWindow(hWnd);
}

// The order matters. The close is reported first, then the view is released, then the handle is
// cleared under the lock so other threads' GetWindow gives null. The self reference moves into a
// local last, so any deletion waits until this method has stopped touching members.
void CefBrowserImpl::OnWindowGone()
{
    OnWindowDestroyed(); // when WM_DESTROY never came (a failed creation)
    m_view.reset();
    {
        std::lock_guard<std::mutex> lock(m_cs);
        m_hWnd = nullptr;
    }
    CefRefPtr<CefBrowserImpl> last = std::move(m_self); // may be the last reference
}

// References are gathered first because destroying a window erases its entry from g_browsers and
// may drop the browser's last self reference. Those local references keep every browser alive
// until the loop ends.
void CefBrowserImpl::CloseAll()
{
    std::vector<CefRefPtr<CefBrowserImpl>> browsers;
    for (const auto& entry : g_browsers)
        browsers.push_back(entry.second);
    for (CefRefPtr<CefBrowserImpl>& browser : browsers)
    {
        HWND hWnd = browser->GetWindow();
        if (hWnd)
            ::DestroyWindow(hWnd);
    }
}

// ---- calls from any thread ---------------------------------------------------------

void CefBrowserImpl::PostToUi(void (CefBrowserImpl::*pfn)())
{
    // The reference taken here keeps the browser alive until the task runs. The task still runs
    // after a close, so each Do method checks m_bClosed itself.
    CefRefPtr<CefBrowserImpl> self(this);
    CefPostUiTask([self, pfn]() { (self.get()->*pfn)(); });
}

void CefBrowserImpl::Reload()
{
    PostToUi(&CefBrowserImpl::DoReload);
}

void CefBrowserImpl::StopLoad()
{
    PostToUi(&CefBrowserImpl::DoStop);
}

// Read under m_cs because any thread may ask. SetLoading writes the flag together with the
// address.
bool CefBrowserImpl::IsLoading()
{
    std::lock_guard<std::mutex> lock(m_cs);
    return m_bLoading;
}

// Compares by id, so two references to the same browser match; a null argument gives false.
bool CefBrowserImpl::IsSame(CefRefPtr<CefBrowser> that)
{
    return that && that->GetIdentifier() == m_nId;
}

void CefBrowserImpl::PostClose(bool bForce)
{
    CefRefPtr<CefBrowserImpl> self(this);
    CefPostUiTask([self, bForce]() { self->DoClose(bForce); });
}

void CefBrowserImpl::PostLoadUrl(const std::wstring& strUrl)
{
    CefRefPtr<CefBrowserImpl> self(this);
    CefPostUiTask([self, strUrl]() { self->StartLoad(strUrl, Source::Url, std::wstring()); });
}

void CefBrowserImpl::PostLoadString(const std::wstring& strHtml, const std::wstring& strUrl)
{
    CefRefPtr<CefBrowserImpl> self(this);
    CefPostUiTask([self, strHtml, strUrl]() { self->StartLoad(strUrl, Source::Text, strHtml); });
}

std::wstring CefBrowserImpl::GetUrl()
{
    std::lock_guard<std::mutex> lock(m_cs);
    return m_strUrl;
}

HWND CefBrowserImpl::GetWindow()
{
    std::lock_guard<std::mutex> lock(m_cs);
    return m_hWnd;
}

CefRefPtr<CefClient> CefBrowserImpl::GetClient()
{
    std::lock_guard<std::mutex> lock(m_cs);
    return m_client;
}

// ---- UI thread ------------------------------------------------------------------

CefRefPtr<CefLifeSpanHandler> CefBrowserImpl::LifeSpan()
{
    // Gives null once the browser is closed, so no handler hears of it after OnBeforeClose. Load
    // and Display follow the same rule.
    CefRefPtr<CefClient> client = GetClient();
    return client && !m_bClosed ? client->GetLifeSpanHandler() : nullptr;
}

CefRefPtr<CefLoadHandler> CefBrowserImpl::Load()
{
    CefRefPtr<CefClient> client = GetClient();
    return client && !m_bClosed ? client->GetLoadHandler() : nullptr;
}

CefRefPtr<CefDisplayHandler> CefBrowserImpl::Display()
{
    CefRefPtr<CefClient> client = GetClient();
    return client && !m_bClosed ? client->GetDisplayHandler() : nullptr;
}

void CefBrowserImpl::SetLoading(bool bLoading, const std::wstring& strUrl)
{
    std::lock_guard<std::mutex> lock(m_cs);
    m_bLoading = bLoading;
    m_strUrl = strUrl;
}

void CefBrowserImpl::ReportLoadingState(bool bLoading)
{
    if (CefRefPtr<CefLoadHandler> handler = Load())
        handler->OnLoadingStateChange(this, bLoading, false, false);
}

// A replaced load is aborted, which reports ERR_ABORTED but not the end of loading. The start of
// loading is reported only when none was under way, so across a replacement the client sees
// loading stay on.
void CefBrowserImpl::StartLoad(const std::wstring& strUrl, Source source, const std::wstring& strHtml)
{
    if (m_bClosed)
        return;
    CefRefPtr<CefBrowserImpl> self(this); // a callback may destroy the window
    bool bWasLoading = IsLoading();
    if (bWasLoading)
        AbortLoad();
    // The number goes up at each start, abort, finish and close. A posted result whose number no
    // longer matches is ignored.
    const int nLoad = ++m_nLoad;
    m_strLoadUrl = strUrl;
    m_loadSource = source;
    m_strLoadHtml = strHtml;
    SetLoading(true, strUrl);
    if (m_view)
        m_view->ShowLoading(strUrl);
    if (!bWasLoading)
        ReportLoadingState(true);
    if (CefRefPtr<CefLoadHandler> handler = Load())
        handler->OnLoadStart(this, &m_frame);
    if (CefRefPtr<CefDisplayHandler> handler = Display())
        handler->OnAddressChange(this, &m_frame, strUrl);
    // A callback above may have closed the browser or started another load. In that case this load
    // is stale and nothing is fetched.
    if (m_bClosed || nLoad != m_nLoad)
        return;

    // Every load ends in a later task, also those that need no fetch.
    const std::wstring strScheme = CefUrlScheme(strUrl);
    const int nId = m_nId;
    // Chooses how the load ends. Supplied text arrives as a 200 body. http and https go to a fetch
    // thread. about:blank gives an empty 200 document. Anything else fails: ERR_INVALID_URL when
    // no scheme was found, ERR_UNKNOWN_URL_SCHEME otherwise.
    if (source == Source::Text)
        CefPostUiTask([nId, nLoad, strUrl, strHtml]() { OnFetchDone(nId, nLoad, strUrl, ERR_NONE, 200, strHtml); });
    else if (strScheme == L"http" || strScheme == L"https")
        CefStartFetch(nId, nLoad, strUrl);
    else if (strUrl == L"about:blank")
        CefPostUiTask([nId, nLoad, strUrl]() { OnFetchDone(nId, nLoad, strUrl, ERR_NONE, 200, std::wstring()); });
    else
    {
        int nError = strScheme.empty() ? ERR_INVALID_URL : ERR_UNKNOWN_URL_SCHEME;
        CefPostUiTask([nId, nLoad, strUrl, nError]() { OnFetchDone(nId, nLoad, strUrl, nError, 0, std::wstring()); });
    }
}

// Raising the number first means a fetch still running for this load can no longer apply its
// result.
void CefBrowserImpl::AbortLoad()
{
    if (!IsLoading())
        return;
    ++m_nLoad; // its fetch's result is dropped
    SetLoading(false, m_strLoadUrl);
    if (CefRefPtr<CefLoadHandler> handler = Load())
        handler->OnLoadError(this, &m_frame, ERR_ABORTED, CefErrorName(ERR_ABORTED), m_strLoadUrl);
}

// The browser is looked up by id rather than by pointer, because it may have closed or been
// deleted since the task was queued. A result is dropped unless the browser is open, the load
// number matches and it is still loading.
void CefBrowserImpl::OnFetchDone(int nBrowserId, int nLoad, const std::wstring&, int nError, int nStatus,
                                 const std::wstring& strBody)
{
    auto it = g_browsers.find(nBrowserId);
    if (it == g_browsers.end())
        return;
    CefBrowserImpl* pBrowser = it->second;
    if (pBrowser->m_bClosed || nLoad != pBrowser->m_nLoad || !pBrowser->IsLoading())
        return;
    pBrowser->FinishLoad(nError, nStatus, strBody);
}

void CefBrowserImpl::FinishLoad(int nError, int nStatus, const std::wstring& strBody)
{
    CefRefPtr<CefBrowserImpl> self(this);
    const std::wstring strUrl = m_strLoadUrl;
    // Raising the number ends this load, so a second result carrying the same number is ignored.
    ++m_nLoad;
    SetLoading(false, strUrl);
    if (nError != ERR_NONE)
    {
        // A reload tries the address again.
        m_source = Source::Url;
        m_strSourceHtml.clear();
        if (m_view)
            m_view->ShowLoadError(strUrl, nError);
        if (CefRefPtr<CefLoadHandler> handler = Load())
            handler->OnLoadError(this, &m_frame, (cef_errorcode_t)nError, CefErrorName(nError), strUrl);
        // An error callback may already have started another load. The end of loading is reported
        // only if none is under way.
        if (!IsLoading())
            ReportLoadingState(false);
        return;
    }
    CefPageDocument doc = ParseCefPageDocument(strBody, strUrl);
    doc.nHttpStatus = nStatus;
    // What was loaded is recorded so that DoReload repeats it: the same HTML text for a text load,
    // the address for a fetched one.
    m_source = m_loadSource;
    m_strSourceHtml = m_loadSource == Source::Text ? m_strLoadHtml : std::wstring();
    if (m_view)
        m_view->ShowDocument(doc);
    HWND hWnd = GetWindow();
    if (hWnd)
        ::SetWindowTextW(hWnd, doc.strTitle.c_str());
    if (CefRefPtr<CefDisplayHandler> handler = Display())
        handler->OnTitleChange(this, doc.strTitle.empty() ? strUrl : doc.strTitle);
    if (CefRefPtr<CefLoadHandler> handler = Load())
        handler->OnLoadEnd(this, &m_frame, nStatus);
    if (!IsLoading())
        ReportLoadingState(false);
}

void CefBrowserImpl::DoReload()
{
    if (m_bClosed)
        return;
    // Uses the address shown or last tried. A fetched page with an empty address is not reloaded.
    const std::wstring strUrl = GetUrl();
    if (m_source == Source::Text)
        StartLoad(strUrl, Source::Text, m_strSourceHtml);
    else if (!strUrl.empty())
        StartLoad(strUrl, Source::Url, std::wstring());
}

void CefBrowserImpl::DoStop()
{
    if (m_bClosed || !IsLoading())
        return;
    CefRefPtr<CefBrowserImpl> self(this);
    AbortLoad();
    if (m_view && !m_bClosed)
        m_view->ShowStopped();
    ReportLoadingState(false);
}

// The force flag is not used. A handler returning true from DoClose takes over the closing; its
// callback may also destroy the window, hence the second check.
void CefBrowserImpl::DoClose(bool)
{
    HWND hWnd = GetWindow();
    if (m_bClosed || !hWnd)
        return;
    CefRefPtr<CefBrowserImpl> self(this);
    if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpan())
        if (handler->DoClose(this))
            return; // the client destroys the window itself
    if (!m_bClosed)
        ::DestroyWindow(hWnd);
}

void CefBrowserImpl::OnWindowDestroyed()
{
    if (m_bClosed)
        return;
    // The handler is taken before m_bClosed is set, because LifeSpan gives null once the browser
    // is closed.
    CefRefPtr<CefLifeSpanHandler> handler = LifeSpan();
    m_bClosed = true;
    ++m_nLoad; // a fetch under way is dropped; a closing browser reports no load
    SetLoading(false, GetUrl());
    g_browsers.erase(m_nId);
    if (handler && m_bAnnounced)
        handler->OnBeforeClose(this);
    CefRefPtr<CefClient> client;
    {
        std::lock_guard<std::mutex> lock(m_cs);
        // The client is moved out under the lock and released when this scope ends, so later
        // GetClient calls give null and the browser's hold on the client ends here.
        client = std::move(m_client);
    }
}

void CefBrowserImpl::OnLinkActivated(const CefPageLink& link)
{
    if (m_bClosed)
        return;
    if (IsSameWindowTarget(link.strTarget))
        StartLoad(link.strUrl, Source::Url, std::wstring());
    else
        OpenPopup(link);
}

// A life-span handler may change the window information, client and settings, or cancel by
// returning true. Otherwise the popup is made on this thread as a browser of its own, with the
// popup flag set.
void CefBrowserImpl::OpenPopup(const CefPageLink& link)
{
    CefRefPtr<CefBrowserImpl> self(this);
    CefWindowInfo info;
    info.SetAsPopup(nullptr, std::wstring());
    CefRefPtr<CefClient> client = GetClient();
    CefBrowserSettings settings;
    CefPopupFeatures features;
    bool bNoScriptAccess = false;
    if (CefRefPtr<CefLifeSpanHandler> handler = LifeSpan())
        if (handler->OnBeforePopup(this, &m_frame, link.strUrl, link.strTarget, WOD_NEW_FOREGROUND_TAB, true,
                                   features, info, client, settings, &bNoScriptAccess))
            return; // cancelled
    if (!m_bClosed)
        Create(info, client, link.strUrl, true);
}

void CefBrowserImpl::OnContextMenu(HWND, int x, int y)
{
    HWND hWnd = GetWindow();
    if (m_bClosed || !hWnd)
        return;
    CefRefPtr<CefBrowserImpl> self(this);
    POINT ptScreen = {x, y};
    // The keyboard sends -1, -1. The menu then opens at the window's top-left corner.
    if (x == -1 && y == -1) // from the keyboard: the window's corner
    {
        ptScreen = {0, 0};
        ::ClientToScreen(hWnd, &ptScreen);
    }
    POINT ptClient = ptScreen;
    ::ScreenToClient(hWnd, &ptClient);
    const CefPageLink* pLink = m_view ? m_view->LinkAt(ptClient) : nullptr;
    int nFlags = CM_TYPEFLAG_PAGE | (pLink ? CM_TYPEFLAG_LINK : 0);
    CefRefPtr<CefContextMenuParams> params =
        new CefContextMenuParamsImpl(ptClient.x, ptClient.y, nFlags, pLink ? pLink->strUrl : std::wstring(), GetUrl());
    CefRefPtr<CefMenuModel> model = new CefMenuModelImpl;
    model->AddItem(MENU_ID_RELOAD, L"重新加载");
    if (IsLoading())
        model->AddItem(MENU_ID_STOPLOAD, L"停止");

    CefRefPtr<CefClient> client = GetClient();
    CefRefPtr<CefContextMenuHandler> handler = client ? client->GetContextMenuHandler() : nullptr;
    if (handler)
        handler->OnBeforeContextMenu(this, &m_frame, params, model);
    // A handler may empty the model, in which case no menu is shown.
    if (m_bClosed || model->GetCount() == 0)
        return;
    HMENU hMenu = ::CreatePopupMenu();
    for (int i = 0; i < model->GetCount(); ++i)
    {
        int nId = model->GetCommandIdAt(i);
        if (nId < 0)
            ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
        else
            ::AppendMenuW(hMenu, MF_STRING, (UINT_PTR)nId, model->GetLabelAt(i).c_str());
    }
    // TPM_RETURNCMD gives the chosen id, or 0 when the menu is dismissed. The menu's modal loop
    // still runs queued tasks, so the browser may close meanwhile; the self reference keeps it
    // alive, and m_bClosed is checked again.
    int nCommand = (int)::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, ptScreen.x,
                                         ptScreen.y, 0, hWnd, nullptr);
    ::DestroyMenu(hMenu);
    if (m_bClosed)
        return;
    // The handler gets the command first. The built-in reload and stop run only when it does not
    // take the command.
    if (nCommand > 0 && !(handler && handler->OnContextMenuCommand(this, &m_frame, params, nCommand, 0)))
    {
        if (nCommand == MENU_ID_RELOAD)
            DoReload();
        else if (nCommand == MENU_ID_STOPLOAD)
            DoStop();
    }
    if (handler && !m_bClosed)
        handler->OnContextMenuDismissed(this, &m_frame);
}

// Messages before WM_NCCREATE find no pointer and get default handling. At WM_NCDESTROY the
// pointer is cleared before OnWindowGone, so later messages cannot reach a deleted browser.
// Exceptions from a browser never leave the window procedure.
LRESULT CALLBACK CefBrowserImpl::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NCCREATE)
    {
        CefBrowserImpl* pNew = (CefBrowserImpl*)((CREATESTRUCTW*)lParam)->lpCreateParams;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)pNew);
        std::lock_guard<std::mutex> lock(pNew->m_cs);
        pNew->m_hWnd = hWnd;
    }
    CefBrowserImpl* pThis = (CefBrowserImpl*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    if (!pThis)
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_NCDESTROY)
    {
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        pThis->OnWindowGone(); // may drop the last reference
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    }
    try
    {
        return pThis->OnMessage(nMsg, wParam, lParam);
    }
    catch (...)
    {
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    }
}

LRESULT CefBrowserImpl::OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = GetWindow();
    LRESULT lResult = 0;
    // The page view sees every message first and may answer it fully.
    if (m_view && m_view->OnMessage(nMsg, wParam, lParam, lResult))
        return lResult;
    switch (nMsg)
    {
    // A request to close goes through DoClose, so the client can take over the close here too.
    case WM_CLOSE:
        DoClose(false);
        return 0;
    case WM_DESTROY:
        OnWindowDestroyed();
        return 0;
    case WM_CONTEXTMENU:
        OnContextMenu((HWND)wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F5)
        {
            DoReload();
            return 0;
        }
        break;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

// ---- page fetches -------------------------------------------------------------------

namespace
{
// Set and read on any thread. While it is null, every fetch ends with ERR_NOT_IMPLEMENTED.
std::atomic<CefUrlFetcher> g_pfnFetcher{nullptr};

// The fetch threads not yet waited for. Allocated once and never freed: a
// fetch that outlives the framework's end may still reach it while the
// process goes down.
struct CFetchThreads
{
    std::mutex cs;
    std::vector<HANDLE> threads;
};
CFetchThreads& FetchThreads()
{
    static CFetchThreads* s_p = new CFetchThreads;
    return *s_p;
}

struct CFetchJob
{
    int nBrowserId;
    int nLoad;
    std::wstring strUrl;
};

DWORD WINAPI FetchThreadProc(LPVOID pParam)
{
    // The thread owns its job from here on and frees it on return.
    std::unique_ptr<CFetchJob> job((CFetchJob*)pParam);
    CefFetchResult result;
    CefUrlFetcher pfnFetch = g_pfnFetcher.load();
    if (!pfnFetch)
        result.nError = ERR_NOT_IMPLEMENTED;
    else
    {
        try
        {
            pfnFetch(job->strUrl, result);
        }
        catch (...)
        {
            result = CefFetchResult();
            result.nError = ERR_FAILED;
        }
    }
    // The result is copied into locals for the task. If the UI thread no longer takes tasks, the
    // post fails and the result is dropped.
    const int nId = job->nBrowserId, nLoad = job->nLoad, nError = result.nError, nStatus = result.nStatus;
    const std::wstring strUrl = job->strUrl;
    std::wstring strBody = std::move(result.strBody);
    CefPostUiTask([nId, nLoad, strUrl, nError, nStatus, strBody]() {
        CefBrowserImpl::OnFetchDone(nId, nLoad, strUrl, nError, nStatus, strBody);
    });
    return 0;
}
} // namespace

void CefSetUrlFetcher(CefUrlFetcher pfnFetch)
{
    g_pfnFetcher = pfnFetch;
}

CefUrlFetcher CefGetUrlFetcher()
{
    return g_pfnFetcher.load();
}

void CefStartFetch(int nBrowserId, int nLoad, const std::wstring& strUrl)
{
    CFetchJob* pJob = new CFetchJob{nBrowserId, nLoad, strUrl};
    CFetchThreads& fetches = FetchThreads();
    std::lock_guard<std::mutex> lock(fetches.cs);
    // Forget the threads that have ended.
    for (size_t i = 0; i < fetches.threads.size();)
    {
        if (::WaitForSingleObject(fetches.threads[i], 0) == WAIT_OBJECT_0)
        {
            ::CloseHandle(fetches.threads[i]);
            fetches.threads.erase(fetches.threads.begin() + (ptrdiff_t)i);
        }
        else
            ++i;
    }
    HANDLE hThread = ::CreateThread(nullptr, 0, FetchThreadProc, pJob, 0, nullptr);
    // When no thread can be made, the failure is still delivered in a later task as ERR_FAILED, so
    // the load ends as every other load does.
    if (!hThread)
    {
        delete pJob;
        CefPostUiTask([nBrowserId, nLoad, strUrl]() {
            CefBrowserImpl::OnFetchDone(nBrowserId, nLoad, strUrl, ERR_FAILED, 0, std::wstring());
        });
        return;
    }
    fetches.threads.push_back(hThread);
}

void CefJoinFetches(DWORD dwTimeoutMs)
{
    std::vector<HANDLE> threads;
    {
        CFetchThreads& fetches = FetchThreads();
        std::lock_guard<std::mutex> lock(fetches.cs);
        // The list is taken out whole, so fetches started afterwards begin a new list.
        threads.swap(fetches.threads);
    }
    // One deadline covers all threads. With 2000 ms and a first thread that takes 1500 ms, the
    // rest share the remaining 500 ms. A thread still running when its wait ends keeps running;
    // only its handle is closed.
    ULONGLONG deadline = ::GetTickCount64() + dwTimeoutMs;
    for (HANDLE h : threads)
    {
        ULONGLONG now = ::GetTickCount64();
        ::WaitForSingleObject(h, now < deadline ? (DWORD)(deadline - now) : 0);
        ::CloseHandle(h);
    }
}

/*
 * Keeps one shared browser client, created on first use and reference counted. The last Release
 * clears the global under the same mutex before deleting the object. On the framework's UI thread
 * it lists each new browser under the key its page announced and drops closed ones. It also moves
 * m_nBrowserState from 0 to 1 to 2 and shows and hides the loading sign. Pop-up requests and load
 * errors become URL events. Other threads find browsers by key, and CloseBrowsers hands itself to
 * the UI thread.
 */
#include "client/web/WebClient.h"
#include "client/web/WebPageFetch.h"
#include "cef/CefApp.h"
#include "cef/CefTask.h"
#include "common/CommonData.h"
#include "common/Messages.h"

#include <mutex>

namespace
{
// The shared client. Guarded by g_mxWebClient, which the last Release also
// takes, so that GetWebClient never hands out an object that is going.
std::mutex g_mxWebClient;
// Assigning this takes no reference; only the CefRefPtr that GetWebClient returns does.
CWebClient* g_pWebClient = nullptr;

void PostToMainWindow(UINT nMsg, WPARAM wParam)
{
    CCommonData* pData = GetCommonData();
    if (pData && pData->m_hMainWnd)
        ::PostMessageW(pData->m_hMainWnd, nMsg, wParam, 0);
}

// Escapes the five HTML special characters one byte at a time, so "a<b" becomes "a&lt;b". UTF-8
// sequences pass through unchanged because their bytes never match these ASCII values.
std::string EscapeHtml(const std::string& strUtf8)
{
    std::string out;
    out.reserve(strUtf8.size());
    for (char ch : strUtf8)
    {
        switch (ch)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}
} // namespace

CefRefPtr<CWebClient> GetWebClient()
{
    std::lock_guard<std::mutex> lock(g_mxWebClient);
    // A client released to zero is made afresh on the next call, and the fetcher is installed
    // again.
    if (!g_pWebClient)
    {
        // The engine fetches pages through the program's HTTP functions.
        InstallWebPageFetcher();
        g_pWebClient = new CWebClient;
    }
    return g_pWebClient;
}

void CloseAllBrowsers()
{
    CefRefPtr<CWebClient> client;
    {
        std::lock_guard<std::mutex> lock(g_mxWebClient);
        // A reference is taken under the mutex and used outside it, so the client stays alive
        // during the call.
        client = g_pWebClient;
    }
    if (client)
        client->CloseBrowsers(false);
}

bool HasWebClient()
{
    std::lock_guard<std::mutex> lock(g_mxWebClient);
    return g_pWebClient != nullptr;
}

CWebClient::CWebClient() {}

CWebClient::~CWebClient()
{
    // g_pWebClient was cleared by the last Release.
    CSingleLock lock(&m_csList);
    m_browserList.clear();
}

void CWebClient::AddRef() const
{
    m_nRefCount.fetch_add(1);
}

bool CWebClient::Release() const
{
    {
        std::lock_guard<std::mutex> lock(g_mxWebClient);
        // fetch_sub returns the previous count, so 1 means this call dropped the last reference.
        if (m_nRefCount.fetch_sub(1) != 1)
            return false;
        if (g_pWebClient == this)
            g_pWebClient = nullptr;
    }
    // The object is deleted after the mutex is let go; its destructor takes m_csList.
    delete this;
    return true;
}

bool CWebClient::HasOneRef() const
{
    return m_nRefCount.load() == 1;
}

// ---- framework's UI thread -------------------------------------------------------

void CWebClient::OnAfterCreated(CefRefPtr<CefBrowser> browser)
{
    // The browser's parent is the page window that CreateBrowser gave as parent_window.
    HWND hParent = ::GetAncestor(browser->GetHost()->GetWindowHandle(), GA_PARENT);
    {
        CSingleLock lock(&m_csList);
        // The key its page announced; pages that asked at the same time cannot swap keys.
        BrowserEntry entry;
        entry.browser = browser;
        // With no matching expectation, the browser gets the key most recently passed to
        // ExpectBrowser.
        entry.nKey = m_nNextBrowserKey;
        for (auto it = m_expected.begin(); it != m_expected.end(); ++it)
            if (it->hParent == hParent)
            {
                entry.nKey = it->nKey;
                m_expected.erase(it);
                break;
            }
        m_browserList.push_back(entry);
    }
    // Marks the sign as shown, so that only one following load end posts the hide.
    m_bLoadingShown = 1;
    if (CCommonData* pData = GetCommonData())
    {
        int nExpected = 0;
        // Only the move from 0 sets state 1, so later creations leave state 1 or 2 as it is.
        pData->m_nBrowserState.compare_exchange_strong(nExpected, 1);
    }
    PostToMainWindow(WM_SHOW_LOADING, 1);
}

bool CWebClient::DoClose(CefRefPtr<CefBrowser>)
{
    return false; // the framework goes on closing the browser window
}

void CWebClient::OnBeforeClose(CefRefPtr<CefBrowser> browser)
{
    CefRefPtr<CefBrowser> released; // let go of outside the lock
    CSingleLock lock(&m_csList);
    for (auto it = m_browserList.begin(); it != m_browserList.end(); ++it)
        if (it->browser->IsSame(browser))
        {
            released = it->browser;
            m_browserList.erase(it);
            break;
        }
    lock.Unlock();
}

bool CWebClient::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>, const CefString& target_url,
                               const CefString&, WindowOpenDisposition, bool, const CefPopupFeatures&,
                               CefWindowInfo&, CefRefPtr<CefClient>&, CefBrowserSettings&, bool*)
{
    PostUrlEvent(browser, target_url);
    return true; // no pop-up window is ever opened
}

void CWebClient::OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int)
{
    int nShown = 1;
    // The exchange from 1 to 0 lets a single load end post the hide, even when several frames
    // finish.
    if (m_bLoadingShown.compare_exchange_strong(nShown, 0))
        PostToMainWindow(WM_SHOW_LOADING, 0);
    if (CCommonData* pData = GetCommonData())
    {
        int nExpected = 1;
        // Moving from 1 to 2 marks the first load as done, which lets waiting creation threads go
        // on.
        pData->m_nBrowserState.compare_exchange_strong(nExpected, 2);
    }
}

std::string CWebClient::MakeErrorPage(const CefString& strFailedUrl, const CefString& strErrorText, int nErrorCode)
{
    return "<html><body bgcolor=\"white\"><h2>Failed to load URL " + EscapeHtml(strFailedUrl.ToString()) +
           " with error " + EscapeHtml(strErrorText.ToString()) + " (" + std::to_string(nErrorCode) +
           ").</h2></body></html>";
}

void CWebClient::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                             const CefString& errorText, const CefString& failedUrl)
{
    // An aborted load, such as one stopped by Navigate, shows no error page and posts no event.
    if (errorCode == ERR_ABORTED)
        return;
    // The error page replaces the frame's content, using the failed address as its URL; the
    // address and error text are escaped first.
    frame->LoadString(MakeErrorPage(failedUrl, errorText, (int)errorCode), failedUrl);
    PostUrlEvent(browser, failedUrl);
}

void CWebClient::OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                     CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model)
{
    // Menus for page or frame clicks are emptied so that nothing shows; other menus keep their
    // items.
    if ((params->GetTypeFlags() & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) != 0 && model->GetCount() > 0)
        model->Clear();
}

void CWebClient::PostUrlEvent(CefRefPtr<CefBrowser> browser, const CefString& url)
{
    HWND hNotify;
    {
        CSingleLock lock(&m_csList);
        hNotify = m_hNotifyWnd;
    }
    // On a successful post the receiver owns the string, and OnWebUrlEvent frees it.
    CString* pUrl = new CString(url.c_str());
    if (hNotify && ::PostMessageW(hNotify, WM_WEB_URL_EVENT, (WPARAM)pUrl, 0))
        return;
    // The notified page is gone: the page of this browser hears it instead.
    HWND hPage = ::GetAncestor(browser->GetHost()->GetWindowHandle(), GA_PARENT);
    if (hPage && hPage != hNotify && ::PostMessageW(hPage, WM_WEB_URL_EVENT, (WPARAM)pUrl, 0))
        return;
    // Freed here when neither window took the message.
    delete pUrl;
}

// ---- the program's threads -------------------------------------------------------

CefRefPtr<CefBrowser> CWebClient::FindBrowser(int nKey)
{
    CSingleLock lock(&m_csList);
    // Returns the first entry with this key, or null until OnAfterCreated has listed the browser.
    for (const BrowserEntry& entry : m_browserList)
        if (entry.nKey == nKey)
            return entry.browser;
    return nullptr;
}

void CWebClient::CloseBrowsers(bool bForceClose)
{
    // Off the UI thread, this queues itself there and returns before any browser is closed.
    if (!CefCurrentlyOn(TID_UI))
    {
        CefPostTask(TID_UI, NewCefRunnableMethod(this, &CWebClient::CloseBrowsers, bForceClose));
        return;
    }
    std::vector<BrowserEntry> browsers;
    {
        CSingleLock lock(&m_csList);
        // Looping over a copy keeps the loop valid if closing a browser removes its entry.
        browsers = m_browserList;
    }
    for (const BrowserEntry& entry : browsers)
        entry.browser->GetHost()->CloseBrowser(bForceClose);
}

void CWebClient::SetNotifyWindowOnce(HWND hWnd)
{
    CSingleLock lock(&m_csList);
    // Later calls leave the first window in place; PostUrlEvent falls back to the browser's own
    // page once that window is gone.
    if (!m_hNotifyWnd)
        m_hNotifyWnd = hWnd;
}

void CWebClient::ExpectBrowser(HWND hParent, int nKey)
{
    CSingleLock lock(&m_csList);
    m_nNextBrowserKey = nKey;
    // A second request for the same parent replaces its key rather than adding a second entry.
    for (ExpectedKey& expected : m_expected)
        if (expected.hParent == hParent)
        {
            expected.nKey = nKey;
            return;
        }
    m_expected.push_back({hParent, nKey});
}

int CWebClient::GetBrowserCount()
{
    CSingleLock lock(&m_csList);
    return (int)m_browserList.size();
}

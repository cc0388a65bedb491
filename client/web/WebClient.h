// CWebClient: the one client every embedded browser of the program shares.
// It keeps the live browsers, each with the browser key of the page that
// asked for it; shows the main window's loading pop-up around the first load
// of a new browser; turns pop-up requests and failed loads into
// WM_WEB_URL_EVENT for the web pages; removes the context menu of pages; and
// closes every browser at the program's end.
//
// Threads: the handler methods run on the framework's UI thread. The
// program's threads take the client (GetWebClient), name the window to
// notify and announce the next browser's key (ExpectBrowser), look browsers
// up (FindBrowser) and ask to close them all (CloseBrowsers, which moves
// itself to the framework's thread). m_browserList and the announced keys
// are guarded by m_csList; messages to windows are posted, never sent.
//
// Lifetime: reference counted. Browsers hold the client until their
// OnBeforeClose, every user of it holds a reference while it uses it; the
// last Release deletes it and a later GetWebClient makes a new, empty one.
#pragma once

#include "cef/CefClient.h"
#include "mfc/Afx.h"
#include "mfc/SyncObjects.h"

#include <atomic>
#include <vector>

// Browser keys, by which a web page finds its browser.
enum
{
    BROWSER_KEY_AD_POPUP = 0,
    BROWSER_KEY_TRUCK_MAP = 1,
    BROWSER_KEY_MY_ORDERS = 2,
    BROWSER_KEY_MORAVEL = 3,
    BROWSER_KEY_MY_TRUCKS = 4,
    BROWSER_KEY_INSURANCE_INFO = 5,
    BROWSER_KEY_INSURANCE_TERMS = 6,
};

struct BrowserEntry
{
    CefRefPtr<CefBrowser> browser;
    int nKey = 0;
};

class CWebClient : public CefClient,
                   public CefDisplayHandler,
                   public CefLifeSpanHandler,
                   public CefLoadHandler,
                   public CefContextMenuHandler
{
public:
    CWebClient();

    // ---- CefClient: the handlers answered; the others keep the default (none)
    CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }

    // ---- framework's UI thread
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
    bool DoClose(CefRefPtr<CefBrowser> browser) override;
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
    bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                       const CefString& target_frame_name, WindowOpenDisposition target_disposition,
                       bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                       CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                       bool* no_javascript_access) override;
    void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
    void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                     const CefString& errorText, const CefString& failedUrl) override;
    void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;

    // ---- reference counting (atomic; the last Release deletes the object)
    void AddRef() const override;
    bool Release() const override;
    bool HasOneRef() const override;

    // ---- the program's threads
    // The first browser listed with the key, or none.
    CefRefPtr<CefBrowser> FindBrowser(int nKey);
    // Asks every listed browser to close; from any thread (the work moves
    // to the framework's UI thread). The entries leave in OnBeforeClose.
    void CloseBrowsers(bool bForceClose);
    // Makes hWnd the receiver of WM_WEB_URL_EVENT unless one was named before.
    void SetNotifyWindowOnce(HWND hWnd);
    // The next browser created as a child of hParent gets nKey (also kept in
    // m_nNextBrowserKey, the key of a browser whose parent announced nothing).
    void ExpectBrowser(HWND hParent, int nKey);
    // Number of listed browsers (tests).
    int GetBrowserCount();

    // The error page of a failed load: the URL and the error text escaped as
    // HTML, in UTF-8.
    static std::string MakeErrorPage(const CefString& strFailedUrl, const CefString& strErrorText, int nErrorCode);

    HWND m_hNotifyWnd = nullptr;       // guarded by m_csList
    int m_nNextBrowserKey = 0;         // guarded by m_csList
    std::atomic<int> m_bLoadingShown{1};

private:
    ~CWebClient();
    void PostUrlEvent(CefRefPtr<CefBrowser> browser, const CefString& url);

    struct ExpectedKey
    {
        HWND hParent;
        int nKey;
    };

    CCriticalSection m_csList;
    std::vector<BrowserEntry> m_browserList; // in creation order
    std::vector<ExpectedKey> m_expected;
    mutable std::atomic<int> m_nRefCount{0};
};

// The shared client, made on first use. Holding the returned reference keeps it.
CefRefPtr<CWebClient> GetWebClient();
// CWebClient::CloseBrowsers(false) on the shared client, when there is one
// (the program's end).
void CloseAllBrowsers();
// True while the shared client exists (tests).
bool HasWebClient();

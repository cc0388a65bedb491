// Shared by the browser-layer tests: pages served from memory (a page may be
// held back until the test lets it go), a client that records every callback
// with the thread it came on, a host window on the test's thread, and bounded
// pumps.
#pragma once

#include <gtest/gtest.h>

#include "cef/CefApp.h"
#include "cef/CefClient.h"
#include "cef/CefTask.h"
#include "cef/CefUrlFetcher.h"
#include "TestPump.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

inline bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs = 5000)
{
    return PumpMessagesUntil(pred, dwTimeoutMs);
}
inline void PumpFor(DWORD dwMs)
{
    PumpMessagesFor(dwMs);
}

// Pages by address. A page with a gate waits until the gate opens (or 10 s pass).
class CTestPages
{
public:
    struct Page
    {
        int nError = 0;
        int nStatus = 200;
        std::wstring strBody;
        HANDLE hGate = nullptr;
    };
    static void Clear();
    static void Set(const std::wstring& strUrl, const std::wstring& strBody, int nStatus = 200);
    static void SetError(const std::wstring& strUrl, int nError);
    // Returns the gate (a manual-reset event; opened by Open or Clear).
    static HANDLE SetSlow(const std::wstring& strUrl, const std::wstring& strBody);
    static void Open(HANDLE hGate);
    static int FetchCount(const std::wstring& strUrl);
    static void Fetch(const std::wstring& strUrl, CefFetchResult& result);

private:
    static std::mutex s_cs;
    static std::map<std::wstring, Page> s_pages;
    static std::map<std::wstring, int> s_counts;
};

// Every callback as one line ("AfterCreated", "LoadEnd 200 http://..."), and
// whether each came on the framework's UI thread.
class CRecordingClient : public CefClient,
                         public CefDisplayHandler,
                         public CefLifeSpanHandler,
                         public CefLoadHandler,
                         public CefContextMenuHandler
{
public:
    CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
    CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }

    void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
    bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                       const CefString& target_frame_name, WindowOpenDisposition target_disposition,
                       bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                       CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                       bool* no_javascript_access) override;
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
    bool DoClose(CefRefPtr<CefBrowser> browser) override;
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
    void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                              bool canGoForward) override;
    void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
    void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
    void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                     const CefString& errorText, const CefString& failedUrl) override;
    void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;
    void OnContextMenuDismissed(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;

    std::vector<std::wstring> Events();
    bool Has(const std::wstring& strEvent);
    size_t Count(const std::wstring& strPrefix);
    bool WaitFor(const std::wstring& strEvent, DWORD dwTimeoutMs = 5000);
    CefRefPtr<CefBrowser> Browser(size_t i = 0);
    size_t BrowserCount();

    // Answers and actions the test chooses.
    bool m_bCancelPopups = true;
    bool m_bTakeOverClose = false;
    bool m_bClearMenu = false;
    bool m_bAllOnUiThread = true;

private:
    void Add(const std::wstring& strEvent);
    std::mutex m_cs;
    std::vector<std::wstring> m_events;
    std::vector<CefRefPtr<CefBrowser>> m_browsers;
    IMPLEMENT_REFCOUNTING(CRecordingClient);
};

// The framework started with the pages above as its fetch; a plain
// top-level window on the test thread as parent; checked at the end that
// the framework's thread took every browser with it.
class Cef : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A child browser of the host at (0, 0), 400 x 300.
    void CreateChild(const std::wstring& strUrl);
    HWND BrowserWindow(size_t i = 0);
    std::wstring ChildText(HWND hBrowser, int nId);

    HWND m_hHost = nullptr;
    CefRefPtr<CRecordingClient> m_client;
};

// The engine's browser: one window on the framework's UI thread, its main
// frame, its host, the load under way and the view that shows the page.
//
// Threads: the public calls (CefBrowser, CefBrowserHost, CefFrame) may come
// from any thread; each posts a task and returns. The tasks, the window
// procedure and every client callback run on the UI thread. Page fetches run
// on worker threads that know only the browser's id, a load number and the
// address; their result comes back as a task, and a result whose load number
// is no longer current is dropped. The address and the loading flag are also
// read from other threads, under m_cs.
//
// Lifetime: the browser holds a reference to itself while its window exists
// (dropped after WM_NCDESTROY) and one to its client until OnBeforeClose.
// Host and frame are parts of the browser and share its count.
#pragma once

#include "cef/CefClient.h"
#include "cef/CefPageView.h"

#include <memory>
#include <mutex>
#include <string>

class CefBrowserImpl;

class CefBrowserHostImpl : public CefBrowserHost
{
public:
    explicit CefBrowserHostImpl(CefBrowserImpl* pOwner) : m_pOwner(pOwner) {}
    void AddRef() const override;
    bool Release() const override;
    bool HasOneRef() const override;

    CefRefPtr<CefBrowser> GetBrowser() override;
    void CloseBrowser(bool force_close) override;
    CefWindowHandle GetWindowHandle() override;
    CefRefPtr<CefClient> GetClient() override;

private:
    CefBrowserImpl* m_pOwner;
};

class CefFrameImpl : public CefFrame
{
public:
    explicit CefFrameImpl(CefBrowserImpl* pOwner) : m_pOwner(pOwner) {}
    void AddRef() const override;
    bool Release() const override;
    bool HasOneRef() const override;

    void LoadURL(const CefString& url) override;
    void LoadString(const CefString& string_val, const CefString& url) override;
    CefString GetURL() override;
    bool IsMain() override { return true; }
    CefRefPtr<CefBrowser> GetBrowser() override;

private:
    CefBrowserImpl* m_pOwner;
};

class CefBrowserImpl : public CefBrowser, private CefPageViewSink
{
public:
    // UI thread: makes the window and the browser, tells the client
    // (OnAfterCreated) and starts loading url. Null when the window cannot
    // be made (its parent is gone, for example).
    static CefRefPtr<CefBrowserImpl> Create(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                            const std::wstring& strUrl, bool bPopup);
    // UI thread, at the framework's end: destroys every browser window still open.
    static void CloseAll();
    // UI thread: a fetch ended (see the class comment).
    static void OnFetchDone(int nBrowserId, int nLoad, const std::wstring& strUrl, int nError, int nStatus,
                            const std::wstring& strBody);

    // CefBrowser
    CefRefPtr<CefBrowserHost> GetHost() override { return &m_host; }
    void Reload() override;
    void StopLoad() override;
    bool IsLoading() override;
    bool IsPopup() override { return m_bPopup; }
    int GetIdentifier() override { return m_nId; }
    bool IsSame(CefRefPtr<CefBrowser> that) override;
    CefRefPtr<CefFrame> GetMainFrame() override { return &m_frame; }

    // Called through the host and the frame (any thread).
    void PostClose(bool bForce);
    void PostLoadUrl(const std::wstring& strUrl);
    void PostLoadString(const std::wstring& strHtml, const std::wstring& strUrl);
    std::wstring GetUrl();
    HWND GetWindow();
    CefRefPtr<CefClient> GetClient();

    IMPLEMENT_REFCOUNTING(CefBrowserImpl);

private:
    CefBrowserImpl(CefRefPtr<CefClient> client, bool bPopup);
    ~CefBrowserImpl();

    // What the document shown came from, so that a reload repeats it.
    enum class Source
    {
        None,
        Url,
        Text,
    };

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam);
    void PostToUi(void (CefBrowserImpl::*pfn)());

    // UI thread
    void DoClose(bool bForce);
    void DoReload();
    void DoStop();
    void StartLoad(const std::wstring& strUrl, Source source, const std::wstring& strHtml);
    void AbortLoad();
    void FinishLoad(int nError, int nStatus, const std::wstring& strBody);
    void OnWindowDestroyed();
    void LeftByParent();
    void OnWindowGone();
    void OnContextMenu(HWND hFrom, int x, int y);
    void OpenPopup(const CefPageLink& link);
    void OnLinkActivated(const CefPageLink& link) override;
    void SetLoading(bool bLoading, const std::wstring& strUrl);
    void ReportLoadingState(bool bLoading);

    CefBrowserHostImpl m_host{this};
    CefFrameImpl m_frame{this};
    const int m_nId;
    const bool m_bPopup;

    std::mutex m_cs;                // guards the four below (written on the UI thread)
    HWND m_hWnd = nullptr;
    std::wstring m_strUrl;          // the address shown or being loaded
    bool m_bLoading = false;
    CefRefPtr<CefClient> m_client;  // until OnBeforeClose

    // UI thread only
    CefRefPtr<CefBrowserImpl> m_self; // while the window exists
    std::unique_ptr<CefPageView> m_view;
    bool m_bAnnounced = false;      // the client heard OnAfterCreated
    bool m_bClosed = false;         // OnBeforeClose ran (or is running)
    int m_nLoad = 0;                // number of the current load; a finished or dropped load bumps it
    Source m_source = Source::None;
    std::wstring m_strSourceHtml;   // the text of a Source::Text document
    std::wstring m_strLoadUrl;      // the address the current load asked for
    Source m_loadSource = Source::None;
    std::wstring m_strLoadHtml;     // the text a Source::Text load shows

    // The client's handlers (none once the browser has closed).
    CefRefPtr<CefLifeSpanHandler> LifeSpan();
    CefRefPtr<CefLoadHandler> Load();
    CefRefPtr<CefDisplayHandler> Display();
};

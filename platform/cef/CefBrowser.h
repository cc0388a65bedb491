// Browsers, their hosts and frames. A browser is made asynchronously by
// CefBrowserHost::CreateBrowser (callable from any thread) on the framework's
// UI thread and handed to the client in OnAfterCreated. The calls below may
// be made from any thread: each is carried out later, in order, on the UI
// thread, where the client hears of the outcome.
#pragma once

#include "cef/CefBase.h"
#include "cef/CefTypes.h"

// <windows.h> maps LoadString to the resource function; here it is the frame's call.
#ifdef LoadString
#undef LoadString
#endif

class CefBrowserHost;
class CefClient;
class CefFrame;

// Request contexts are not separate in this layer: pass none.
class CefRequestContext : public virtual CefBase
{
};

class CefBrowser : public virtual CefBase
{
public:
    virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
    virtual void Reload() = 0;
    // Ends the load under way; its frame reports ERR_ABORTED.
    virtual void StopLoad() = 0;
    virtual bool IsLoading() = 0;
    virtual bool IsPopup() = 0;
    // Unique within the process, never 0.
    virtual int GetIdentifier() = 0;
    virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
    virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
};

class CefBrowserHost : public virtual CefBase
{
public:
    // Asks for a browser with the window information; it loads url (unless
    // empty) once made. Returns false only when the framework does not run.
    static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                              const CefBrowserSettings& settings, CefRefPtr<CefRequestContext> requestContext);

    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
    // Asks the client (DoClose); unless it takes over, the browser window is
    // destroyed and the client hears OnBeforeClose. A browser whose window
    // was destroyed otherwise (with its parent) closes the same way.
    virtual void CloseBrowser(bool force_close) = 0;
    // Null once the browser has closed.
    virtual CefWindowHandle GetWindowHandle() = 0;
    virtual CefRefPtr<CefClient> GetClient() = 0;
};

class CefFrame : public virtual CefBase
{
public:
    virtual void LoadURL(const CefString& url) = 0;
    // Shows the HTML text as the frame's document under url (nothing is fetched).
    virtual void LoadString(const CefString& string_val, const CefString& url) = 0;
    // The address of the document shown or being loaded.
    virtual CefString GetURL() = 0;
    virtual bool IsMain() = 0;
    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};

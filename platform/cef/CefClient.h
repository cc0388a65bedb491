// The client a program gives the framework with each browser, and the
// handlers it may hand out. Every callback runs on the framework's UI thread;
// each has a default (a getter that returns no handler, a callback that does
// nothing, a question answered with false), so a client overrides only what
// it answers.
#pragma once

#include "cef/CefBrowser.h"

class CefContextMenuHandler;
class CefDisplayHandler;
class CefLifeSpanHandler;
class CefLoadHandler;

class CefClient : public virtual CefBase
{
public:
    virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() { return nullptr; }
    virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
    virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
};

class CefDisplayHandler : public virtual CefBase
{
public:
    virtual void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) {}
    virtual void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {}
};

class CefLifeSpanHandler : public virtual CefBase
{
public:
    typedef cef_window_open_disposition_t WindowOpenDisposition;

    // A link asked for a new window. True cancels it; false lets the
    // framework open a top-level browser with windowInfo, client and settings
    // (which the handler may change).
    virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                               const CefString& target_frame_name, WindowOpenDisposition target_disposition,
                               bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                               CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                               bool* no_javascript_access)
    {
        return false;
    }
    virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) {}
    // False lets the framework go on closing the browser window; true means
    // the client destroys the window itself.
    virtual bool DoClose(CefRefPtr<CefBrowser> browser) { return false; }
    // The browser's last callback; drop every reference to it here.
    virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) {}
};

class CefLoadHandler : public virtual CefBase
{
public:
    typedef cef_errorcode_t ErrorCode;

    virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                                      bool canGoForward)
    {
    }
    virtual void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {}
    virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {}
    virtual void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                             const CefString& errorText, const CefString& failedUrl)
    {
    }
};

class CefContextMenuParams : public virtual CefBase
{
public:
    typedef cef_context_menu_type_flags_t TypeFlags;

    // Where the click was, in the browser window's client coordinates.
    virtual int GetXCoord() = 0;
    virtual int GetYCoord() = 0;
    // CM_TYPEFLAG_ values or'ed together.
    virtual TypeFlags GetTypeFlags() = 0;
    virtual CefString GetLinkUrl() = 0;
    virtual CefString GetPageUrl() = 0;
};

class CefMenuModel : public virtual CefBase
{
public:
    virtual bool Clear() = 0;
    virtual int GetCount() = 0;
    virtual bool AddItem(int command_id, const CefString& label) = 0;
    virtual bool AddSeparator() = 0;
    virtual int GetCommandIdAt(int index) = 0; // -1 for a separator or a bad index
    virtual CefString GetLabelAt(int index) = 0;
};

class CefContextMenuHandler : public virtual CefBase
{
public:
    // Before the menu shows: the handler may change the model; an empty model shows no menu.
    virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                     CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model)
    {
    }
    // True when the handler carried out the chosen command itself.
    virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefContextMenuParams> params, int command_id, int event_flags)
    {
        return false;
    }
    virtual void OnContextMenuDismissed(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {}
};

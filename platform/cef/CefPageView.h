// What shows a page inside a browser window. The browser (CefBrowserImpl)
// owns one view per window and tells it what to show; the view reports the
// links the user follows. This is the seam where an engine that lays pages
// out would paint instead: the browser, its client and the program's pages
// do not change. Everything here runs on the framework's UI thread.
#pragma once

#include "cef/CefPageDocument.h"

#include <windows.h>

#include <memory>

class CefPageViewSink
{
public:
    virtual void OnLinkActivated(const CefPageLink& link) = 0;

protected:
    ~CefPageViewSink() {}
};

class CefPageView
{
public:
    virtual ~CefPageView() {}
    // The browser window has been created; the view may make child windows in it.
    virtual void Attach(HWND hWnd, CefPageViewSink* pSink) = 0;
    virtual void ShowLoading(const std::wstring& strUrl) = 0;
    virtual void ShowDocument(const CefPageDocument& doc) = 0;
    virtual void ShowLoadError(const std::wstring& strUrl, int nErrorCode) = 0;
    // The load under way was stopped; what was shown stays.
    virtual void ShowStopped() = 0;
    // The link shown at a point of the window's client area, or null.
    virtual const CefPageLink* LinkAt(POINT ptClient) = 0;
    // Messages of the browser window the view answers (size, colours, clicks on its parts).
    virtual bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) = 0;
};

// The view of this build: title, address, load state, the page's text and its links.
std::unique_ptr<CefPageView> CefCreatePageView();

// Plain types of the browser framework: threads, window information,
// settings, load error codes, pop-up dispositions and context-menu values.
#pragma once

#include "cef/CefString.h"

#include <windows.h>

typedef HWND CefWindowHandle;

// Threads the framework knows by name.
enum CefThreadId
{
    TID_UI = 0, // the framework's own UI thread: browsers live and the client is called there
};

// Where and how a browser window is made.
class CefWindowInfo
{
public:
    // A child window of parent filling rc (in the parent's client coordinates).
    void SetAsChild(CefWindowHandle parent, const RECT& rc)
    {
        style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
        parent_window = parent;
        x = rc.left;
        y = rc.top;
        width = rc.right - rc.left;
        height = rc.bottom - rc.top;
    }
    // A top-level window owned by parent (may be null), placed by the system.
    void SetAsPopup(CefWindowHandle parent, const CefString& name)
    {
        style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
        parent_window = parent;
        x = y = width = height = CW_USEDEFAULT;
        window_name = name;
    }

    DWORD ex_style = 0;
    CefString window_name;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    CefWindowHandle parent_window = nullptr;
};

// Per-browser settings; the defaults are all this layer has.
struct CefBrowserSettings
{
};

// What a pop-up request asked for (no script here: never set).
struct CefPopupFeatures
{
    int x = 0, xSet = 0, y = 0, ySet = 0;
    int width = 0, widthSet = 0, height = 0, heightSet = 0;
};

enum cef_window_open_disposition_t
{
    WOD_UNKNOWN = 0,
    WOD_CURRENT_TAB,
    WOD_SINGLETON_TAB,
    WOD_NEW_FOREGROUND_TAB,
    WOD_NEW_BACKGROUND_TAB,
    WOD_NEW_POPUP,
    WOD_NEW_WINDOW,
};

// Load errors (the network stack's numbers).
enum cef_errorcode_t
{
    ERR_NONE = 0,
    ERR_FAILED = -2,
    ERR_ABORTED = -3,
    ERR_INVALID_ARGUMENT = -4,
    ERR_TIMED_OUT = -7,
    ERR_FILE_TOO_BIG = -8,
    ERR_NOT_IMPLEMENTED = -11,
    ERR_CONNECTION_CLOSED = -100,
    ERR_CONNECTION_RESET = -101,
    ERR_CONNECTION_REFUSED = -102,
    ERR_CONNECTION_FAILED = -104,
    ERR_NAME_NOT_RESOLVED = -105,
    ERR_INVALID_URL = -300,
    ERR_UNKNOWN_URL_SCHEME = -302,
    ERR_INVALID_RESPONSE = -320,
    ERR_EMPTY_RESPONSE = -324,
    ERR_CONTENT_DECODING_FAILED = -330,
};

// The short name of an error ("ERR_CONNECTION_FAILED"), as load errors report it.
const wchar_t* CefErrorName(int nErrorCode);

// What a context menu was opened on.
enum cef_context_menu_type_flags_t
{
    CM_TYPEFLAG_NONE = 0,
    CM_TYPEFLAG_PAGE = 1 << 0,
    CM_TYPEFLAG_FRAME = 1 << 1,
    CM_TYPEFLAG_LINK = 1 << 2,
};

// Commands of the framework's own context-menu items.
enum cef_menu_id_t
{
    MENU_ID_BACK = 100,
    MENU_ID_FORWARD = 101,
    MENU_ID_RELOAD = 102,
    MENU_ID_STOPLOAD = 104,
    MENU_ID_USER_FIRST = 26500,
};

// CModuleWebClientDlg: a module page that shows one embedded browser at
// (0, 0) of the page, m_nBrowserWidth x m_nBrowserHeight. The main window
// uses it for the truck map, my trucks, my orders and moravel; the pop-up page
// CKVWebBrowserDlg and the insurance pages embed one too. The page finds its
// browser through the shared CWebClient by m_nBrowserKey, and turns the
// addresses the client reports (pop-up requests, failed loads) into commands
// for the main window.
//
// Threads: OnInitDialog starts one thread per page that waits while another
// browser is being created or loads its first page (at most
// g_nBrowserWaitMs), then asks for the page's browser. The thread gets a copy
// of the page's window handle, key and size, and shares with the page only
// the address (under a lock) and a stop event the page sets when it goes.
// Everything else runs on the program's UI thread.
#pragma once

#include "client/base/ModuleBaseDlg.h"
#include "cef/CefBrowser.h"

#include <atomic>
#include <memory>

// The longest a page waits for another browser's first load before it asks for its own.
const DWORD g_nBrowserWaitMs = 30000;

class CModuleWebClientDlg : public CModuleBaseDlg
{
    DECLARE_DYNAMIC(CModuleWebClientDlg)

public:
    static const UINT IDD = 148;

    CModuleWebClientDlg();
    ~CModuleWebClientDlg() override;

    // Keeps the address; when the browser exists, stops its load and loads the address.
    void Navigate(const CString& strUrl);
    // Reloads the browser when it exists.
    void Reload();
    // Shown as the current module: reload, and repaint the browser 10 ms later.
    void OnModuleActivate() override;

    // The page's browser, or none while it is not created yet.
    CefRefPtr<CefBrowser> GetBrowser();

    // The wait's limit for pages created from now on (g_nBrowserWaitMs; tests shorten it).
    static std::atomic<DWORD> s_nWaitLimitMs;

    CString m_strUrl;
    int m_nBrowserWidth = 0;
    int m_nBrowserHeight = 0;
    int m_nBrowserKey = 0;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnWebUrlEvent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void RepaintBrowser();

    // What the page and its creation thread share.
    struct SharedInfo;
    // The creation thread's copy of the page.
    struct CreateJobInfo;
    static UINT __cdecl WaitThreadProc(LPVOID pParam);
    static void WaitAndCreateBrowser(const CreateJobInfo& job);
    static void CreateBrowser(const CreateJobInfo& job);

    std::shared_ptr<SharedInfo> m_pShared;
};

// CKVWebBrowserDlg: a framed pop-up window around one web page (a
// CModuleWebClientDlg filling its client area below the title bar), for the
// advertisement ticker and the insurance terms. Its owner creates it once,
// shows it with an address, and reuses it for later addresses; the close
// button only hides it, so the browser stays.
#pragma once

#include "client/web/ModuleWebClientDlg.h"
#include "ui/BaseDialog.h"

class CKVWebBrowserDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CKVWebBrowserDlg)

public:
    static const UINT IDD = 138;

    CKVWebBrowserDlg();
    ~CKVWebBrowserDlg() override;

    // Keeps the address; once the page exists it loads it.
    void Navigate(const CString& strUrl);

    // The window's size on a screen of the given height.
    static CSize SizeForScreen(int nScreenHeight);

    CString m_strUrl;
    CModuleWebClientDlg* m_pPage = nullptr; // owned; created with the window
    int m_nBrowserKey = 0;                  // set by the creator before the window exists

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
};

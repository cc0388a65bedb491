/*
 * Builds the pop-up: sizes it to the screen and centres it, then fills its client area with one
 * web page. The address and key stored before the window existed are handed to that page. The
 * destructor destroys the page's window if needed and deletes the page.
 */
#include "client/web/KVWebBrowserDlg.h"

namespace
{
const wchar_t g_strWebBrowserTitle[] = L"物流Vantrel";
}

IMPLEMENT_DYNAMIC(CKVWebBrowserDlg, CBaseDialog)

CKVWebBrowserDlg::CKVWebBrowserDlg() : CBaseDialog(IDD, nullptr)
{
    m_bNoMinimize = 1;
}

CKVWebBrowserDlg::~CKVWebBrowserDlg()
{
    if (m_pPage)
    {
        if (::IsWindow(m_pPage->m_hWnd))
            m_pPage->DestroyWindow();
        delete m_pPage; // closes its browser
        m_pPage = nullptr;
    }
}

CSize CKVWebBrowserDlg::SizeForScreen(int nScreenHeight)
{
    // A screen 900 pixels or taller gets 600 x 800; a 768-pixel screen gets 400 x 600.
    return nScreenHeight >= 900 ? CSize(600, 800) : CSize(400, 600);
}

void CKVWebBrowserDlg::Navigate(const CString& strUrl)
{
    m_strUrl = strUrl;
    if (m_pPage)
        m_pPage->Navigate(strUrl);
}

BOOL CKVWebBrowserDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    CSize size = SizeForScreen(::GetSystemMetrics(SM_CYSCREEN));
    MoveWindow(0, 0, size.cx, size.cy);
    CenterWindow();
    SetTitleText(g_strWebBrowserTitle);

    CRect rcPage;
    GetClientRect(&rcPage);
    // The page is inset 3 pixels on the left, right and bottom, and 30 pixels from the top to
    // leave room for the title bar.
    rcPage.left += 3;
    rcPage.right -= 3;
    rcPage.bottom -= 3;
    rcPage.top += 30;
    m_pPage = new CModuleWebClientDlg;
    // Key, address and size must be set before Create, because the page's OnInitDialog copies them
    // for its browser-creation thread.
    m_pPage->m_nBrowserKey = m_nBrowserKey;
    m_pPage->Navigate(m_strUrl); // no browser yet: only keeps the address
    m_pPage->m_nBrowserWidth = rcPage.Width();
    m_pPage->m_nBrowserHeight = rcPage.Height();
    if (m_pPage->Create(CModuleWebClientDlg::IDD, this))
    {
        m_pPage->MoveWindow(&rcPage);
        m_pPage->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

void CKVWebBrowserDlg::OnCancel()
{
    ShowWindow(SW_HIDE);
}

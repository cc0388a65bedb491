// The main window's frame: its start sequence, switches, geometry, painting,
// reaction to size and show changes, the tray icon and the teardown.
#include "client/app/MainWindowDlg.h"
#include "client/account/AdBarDlg.h"
#include "client/app/ShellRules.h"
#include "client/base/ModuleBaseDlg.h"
#include "client/offers/MyCustomPopupDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "common/TestSeams.h"
#include "ui/KVButtonModule.h"
#include "ui/LoadingTipsDlg.h"
#include "ui/TitleBarDlg.h"
#include "KitRes.h"
#include "ShellRes.h"

#include <vector>

namespace
{
const int g_nStartWidth = 1024;
const int g_nStartHeight = 768;
// Vertical positions in client pixels: the title strip starts at 130 and is 30 high, and the pages
// start at 135. Page 0 therefore starts at 165 when the title bar exists.
const int g_nTitleStripTop = 130;
const int g_nTitleStripHeight = 30;
const int g_nPageTop = 135;
const int g_nBandHeight = 87;
const KVARGB g_clrBand = 0xff4d7198;
const KVARGB g_clrSeparator = 0xff6382a4;

// Called once for each matching font. Any call means the face named in OnInitDialog is installed,
// so it only raises the flag and keeps the enumeration going.
int CALLBACK YaHeiFontEnumProc(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM)
{
    if (CCommonData* pData = GetCommonData())
        pData->m_bYaHeiFont = 1;
    return 1;
}
} // namespace

IMPLEMENT_DYNAMIC(CMainWindowDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CMainWindowDlg, CBaseDialog)
ON_MESSAGE(WM_LOGOUT_RESTART, OnLogoutRestart)
ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
ON_MESSAGE(WM_GRAB_ORDER, OnGrabOrder)
ON_MESSAGE(WM_RELOGIN_PROMPT, OnReloginPrompt)
ON_MESSAGE(WM_EXPORT_TEMPLATE, OnExportTemplate)
ON_MESSAGE(WM_ORDER_STATE_CHANGED, OnOrderStateChanged)
ON_MESSAGE(WM_SESSION_EXPIRED, OnSessionExpired)
ON_MESSAGE(WM_SHOW_LOADING, OnShowLoading)
ON_MESSAGE(WM_RED_PACKET, OnRedPacket)
ON_MESSAGE(WM_UPGRADE_MESSAGE, OnShowMessageText)
ON_MESSAGE(WM_OTP_DONE, OnOtpDone)
ON_MESSAGE(WM_UPGRADE_PROGRESS, OnUpgradeProgress)
ON_MESSAGE(WM_UPGRADE_VERSION, OnUpgradeVersion)
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_SHOWWINDOW()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMainWindowDlg::CMainWindowDlg() : CBaseDialog(IDD_KV_DATASELDROP, nullptr)
{
    m_bMaximizable = 0;
    HINSTANCE hInst = AfxGetInstanceHandle();
    m_hIcon = ::LoadIconW(hInst, MAKEINTRESOURCEW(IDR_MAINFRAME));
    m_hTrayIcon = (HICON)::LoadImageW(hInst, MAKEINTRESOURCEW(IDI_TRAY_ICON), IMAGE_ICON,
                                      ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0);
    ApplyUpgradeEngineSeams(m_upgradeEngine);
}

CMainWindowDlg::~CMainWindowDlg()
{
    // Teardown may already have run; each owned pointer was cleared then, and the tray flag reset,
    // so this run finds nothing left to destroy.
    Teardown();
    if (m_hTrayIcon)
        ::DestroyIcon(m_hTrayIcon);
}

BOOL CMainWindowDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // Set before the first layout here, so later WM_SIZE messages re-lay the modules while earlier
    // ones skip it.
    m_bLayoutReady = 1;
    CCommonData* pData = GetCommonData();
    pData->m_hMainWnd = m_hWnd;
    pData->m_nRefreshInterval = 15;

    MoveWindow(0, 0, g_nStartWidth, g_nStartHeight);
    CenterWindow();
    MaximizeToWorkArea(true);
    ReadConfig();

    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy_s(lf.lfFaceName, L"微软雅黑");
    HDC hDC = ::GetDC(m_hWnd);
    ::EnumFontFamiliesExW(hDC, &lf, YaHeiFontEnumProc, 0, 0);
    ::ReleaseDC(m_hWnd, hDC);

    SetTitles();

    // The title bar exists before the modules are laid out, so LayoutModules moves it into the
    // strip and pushes page 0 below it.
    m_pTitleBar = new CTitleBarDlg(nullptr);
    m_pTitleBar->Create(IDD_KV_TITLEBAR, this);
    m_pTitleBar->ShowWindow(SW_SHOW);
    CreateAdTicker(m_pTitleBar);

    SwitchModule(0);
    AddTrayIcon();
    CreateModuleBar();
    LayoutModules();
    // In start mode 2 the window stays hidden; ApplyStartMode hides it again after Create returns.
    if (pData->m_nStartMode != 2)
        ShowWithChildrenLater();

    if (!pData->m_bLocalMode)
    {
        if (pData->m_bUpgradeCheck)
            CheckUpgrade();
        pData->LoadAreaFile();
        // A launched updater or a cancelled login: the program is ending,
        // nothing more is started and no login error is shown.
        if (!m_bQuitting && RunLogin())
        {
            // A session without a login password gets the set-password dialog before the
            // background threads start.
            if (!pData->GetSession().IsLoginPass)
                RunSetPassword();
            StartBackgroundThreads();
        }
        else if (!m_bQuitting)
        {
            // m_bQuitting marks the end. WM_QUIT is posted, not sent, so it ends the app's modal
            // loop only after OnInitDialog has finished building.
            m_bQuitting = 1;
            PostMessage(WM_QUIT);
        }
    }
    // Module 8 is created in every mode, even while quitting, and the second layout places it.
    CreateModule(8);
    LayoutModules();
    if (pData->m_bLocalMode)
        CreateCustomPopup();
    return TRUE;
}

// ShowWindow erases and frames every visible child at once (the page's grids
// draw their scroll bars, each dialog its background). The children are held
// back from drawing for the show and invalidated after it, so they paint in
// the next message loop, the login dialog's, instead of before that dialog
// comes up.
void CMainWindowDlg::ShowWithChildrenLater()
{
    std::vector<HWND> children;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        // Only children visible before the show are held back; hidden ones are left as they are.
        if (::GetWindowLongW(hChild, GWL_STYLE) & WS_VISIBLE)
        {
            children.push_back(hChild);
            ::SendMessageW(hChild, WM_SETREDRAW, FALSE, 0);
        }
    }
    ShowWindow(SW_SHOW);
    for (HWND hChild : children)
    {
        ::SendMessageW(hChild, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(hChild, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

void CMainWindowDlg::ApplyStartMode()
{
    CCommonData* pData = GetCommonData();
    if (pData && pData->m_nStartMode == 2)
        ShowWindow(SW_HIDE);
}

void CMainWindowDlg::ReadConfig()
{
    CCommonData* pData = GetCommonData();
    pData->ReadSwitches();
    // CanResize sets both flags alike; both start cleared.
    m_bMaximizable = pData->m_bCanResize;
}

void CMainWindowDlg::SetTitles()
{
    SetTitleText(g_strMainTitle);
    SetWindowText(g_strMainWindowName);
}

void CMainWindowDlg::LayoutModules()
{
    if (!::IsWindow(m_hWnd))
        return;
    CRect rc;
    GetClientRect(&rc);
    // Only entries with a button get a rectangle. LayoutModuleButtons spreads nCount of them
    // across the client width, and they are assigned in list order.
    int nCount = 0;
    for (POSITION pos = m_buttonList.GetHeadPosition(); pos;)
        if (m_buttonList.GetNext(pos).pButton)
            ++nCount;
    std::vector<CRect> rects = LayoutModuleButtons(nCount, rc.left, rc.right);
    int i = 0;
    for (POSITION pos = m_buttonList.GetHeadPosition(); pos;)
    {
        ModuleButtonInfo& info = m_buttonList.GetNext(pos);
        if (!info.pButton)
            continue;
        info.rcButton = rects[i++];
        info.pButton->MoveWindow(&info.rcButton);
    }

    int nStrip = 0;
    if (m_pTitleBar && ::IsWindow(m_pTitleBar->m_hWnd))
    {
        m_pTitleBar->MoveWindow(rc.left + 3, g_nTitleStripTop, rc.Width() - 6, g_nTitleStripHeight);
        nStrip = g_nTitleStripHeight;
    }
    m_rcPage = CRect(rc.left + 21, g_nPageTop, rc.right - 21, rc.bottom - 4);
    m_rcWidePage = CRect(rc.left + 3, g_nPageTop, rc.right - 3, rc.bottom - 4);
    // Page 7 uses the wide rectangle with 3-pixel margins, and the others use 21-pixel margins.
    // For example, a 1024-wide client gives page 7 x 3 to 1021 and the others 21 to 1003, each
    // from y 135 to 4 above the bottom.
    for (int n = 0; n < g_nModuleCount; ++n)
    {
        CModuleBaseDlg* pPage = m_pages[n];
        if (!pPage || !::IsWindow(pPage->m_hWnd))
            continue;
        CRect rcPage = n == 7 ? m_rcWidePage : m_rcPage;
        if (n == 0)
            rcPage.top += nStrip;
        pPage->MoveWindow(&rcPage);
    }
}

void CMainWindowDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width() - 6;
    if (W <= 0)
        return;
    Gdiplus::Bitmap band(W, g_nBandHeight, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&band);
        Gdiplus::SolidBrush fill(g_clrBand);
        g.FillRectangle(&fill, 0, 0, W, g_nBandHeight);
        Gdiplus::Pen pen(Gdiplus::Color(g_clrSeparator), 1);
        // A separator is drawn 7 pixels right of each entry's button except the last two; for
        // example, five entries give three lines. Entries without a button still count and use
        // their stored rectangle.
        int nLeft = m_buttonList.GetCount() - 2;
        for (POSITION pos = m_buttonList.GetHeadPosition(); pos && nLeft > 0; --nLeft)
        {
            const ModuleButtonInfo& info = m_buttonList.GetNext(pos);
            const int x = info.rcButton.right + 7;
            g.DrawLine(&pen, x, info.rcButton.top - 20, x, info.rcButton.top + 34);
        }
    }
    Gdiplus::Graphics target(dc.GetSafeHdc());
    // The band lands 3 pixels in from each side and 30 down, since W is the client width less 6.
    target.DrawImage(&band, 3, 30, W, g_nBandHeight);
    // The title with the paint rather than the erase: the erase comes inside
    // ShowWindow, the paint in the next message loop.
    DrawTitleStrip(dc.GetSafeHdc(), rc.right);
}

// The frame, title bar and white inner area as the base dialog draws them; the
// title text comes with OnPaint.
BOOL CMainWindowDlg::OnEraseBkgnd(CDC* pDC)
{
    FillFrame(pDC->GetSafeHdc());
    return TRUE;
}

void CMainWindowDlg::UpdatePopupForShow(bool bShown)
{
    if (!m_pCustomPopup)
        return;
    // The pop-up is enabled only while the main window is hidden or minimised. Showing the window
    // hides the pop-up and clears its orders.
    m_pCustomPopup->m_bPopupEnabled = bShown ? 0 : 1;
    if (bShown)
    {
        if (::IsWindow(m_pCustomPopup->m_hWnd))
            m_pCustomPopup->ShowWindow(SW_HIDE);
        m_pCustomPopup->ClearOrders();
    }
}

void CMainWindowDlg::OnSize(UINT nType, int, int)
{
    Default();
    if (m_bShowTitleBar)
        LayoutTitleButtons();
    Invalidate(FALSE);
    if (m_bLayoutReady)
        LayoutModules();
    // Restore and maximise count as shown. Minimise only re-enables the pop-up, leaving its window
    // and orders as they are.
    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED)
        UpdatePopupForShow(true);
    else if (nType == SIZE_MINIMIZED && m_pCustomPopup)
        m_pCustomPopup->m_bPopupEnabled = 1;
}

void CMainWindowDlg::OnShowWindow(BOOL bShow, UINT)
{
    Default();
    UpdatePopupForShow(bShow != FALSE);
}

void CMainWindowDlg::OnClose()
{
    ShowWindow(SW_HIDE); // the close button sends the window to the tray
}

void CMainWindowDlg::AddTrayIcon()
{
    m_nid = {};
    m_nid.cbSize = sizeof(m_nid);
    m_nid.hWnd = m_hWnd;
    m_nid.uID = 0;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = WM_TRAY_NOTIFY;
    m_nid.hIcon = m_hTrayIcon;
    wcscpy_s(m_nid.szTip, g_strProductName);
    ::Shell_NotifyIconW(NIM_ADD, &m_nid);
    // The flag lets DeleteTrayIcon skip the delete when the icon was never added, or was already
    // removed.
    m_bTrayIconAdded = 1;
}

void CMainWindowDlg::DeleteTrayIcon()
{
    if (!m_bTrayIconAdded)
        return;
    ::Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_bTrayIconAdded = 0;
}

template <class T>
static void DestroyOwned(T*& p)
{
    // The object is deleted even if it never got a window, and the pointer is cleared so a second
    // call does nothing.
    if (!p)
        return;
    if (::IsWindow(p->m_hWnd))
        p->DestroyWindow();
    delete p;
    p = nullptr;
}

void CMainWindowDlg::Teardown()
{
    // The pop-up's worker goes first: the hide below enables the pop-up, and
    // a worker that woke then would ask the service while the program quits
    // (after an expired session, with the old token).
    if (m_pCustomPopup)
        m_pCustomPopup->StopWorker();
    if (::IsWindow(m_hWnd))
        ShowWindow(SW_HIDE);
    DeleteTrayIcon();
    DestroyOwned(m_pCustomPopup);
    // Pages, then buttons, then the loading dialog and title bar are destroyed; m_nCurModule -1
    // marks that no module is current.
    for (CModuleBaseDlg*& pPage : m_pages)
        DestroyOwned(pPage);
    m_nCurModule = -1;
    for (POSITION pos = m_buttonList.GetHeadPosition(); pos;)
        DestroyOwned(m_buttonList.GetNext(pos).pButton);
    m_buttonList.RemoveAll();
    DestroyOwned(m_pLoadingDlg);
    DestroyOwned(m_pTitleBar);
}

bool CMainWindowDlg::StopUpgradeEngine(DWORD dwMilliseconds)
{
    // The stop is only requested here. The return tells whether the background step finished
    // within the wait, which decides whether the common data may be freed.
    m_upgradeEngine.RequestStop();
    return m_upgradeEngine.WaitForBackground(dwMilliseconds);
}

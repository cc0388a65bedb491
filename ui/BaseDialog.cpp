/*
 * Base dialog for the kit's windows, drawing its own frame and title instead of the system's.
 * Without a layered skin it paints a title band, a 3-pixel frame and a white inner area with GDI,
 * draws the title text through GDI+, and makes hits in the top 30 pixels act as the caption. In
 * that mode it also creates image close and minimize buttons, which LayoutTitleButtons pins to the
 * right edge on every resize. It can also maximize to the screen area beside the taskbar and
 * restore the saved rectangle. In layered-skin mode it sizes the window to the skin picture, draws
 * the picture into a 32-bit DIB and pushes it with UpdateLayeredWindow. The mode flags are read in
 * OnInitDialog, so they must be set before the window is created.
 */
#include "ui/BaseDialog.h"

#include "common/CommonData.h"
#include "ui/KVButton.h"

IMPLEMENT_DYNAMIC(CBaseDialog, CDialog)

BEGIN_MESSAGE_MAP(CBaseDialog, CDialog)
ON_WM_NCHITTEST()
ON_WM_SIZE()
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

static const int kTitleHeight = 30;
// Width of the left, right and bottom frame strips; kTitleHeight is both the painted title band
// and the band OnNcHitTest turns into a caption.
static const int kFrameWidth = 3;

CBaseDialog::CBaseDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent)
{
    GetCommonData(); // the program directory is known from here on
    const CString strDir = GetExeDir();
    // Default title-button pictures; CreateTitleButton uses them in OnInitDialog, and
    // SetCloseButtonImages can replace the close pair.
    m_strCloseImage = strDir + L"image\\exit_nor.png";
    m_strCloseHoverImage = strDir + L"image\\exit_foc.png";
    m_strMinImage = strDir + L"image\\min_norm.png";
    m_strMinHoverImage = strDir + L"image\\min_focu.png";
}

// Each title button was allocated with new, so each is destroyed if its window still exists,
// deleted and nulled; restore and maximize are never created in this file but are freed the same
// way if set.
CBaseDialog::~CBaseDialog()
{
    CKVButton** buttons[] = {&m_pBtnClose, &m_pBtnRestore, &m_pBtnMaximize, &m_pBtnMinimize};
    for (CKVButton** ppButton : buttons)
    {
        if (*ppButton)
        {
            if (::IsWindow((*ppButton)->m_hWnd))
                (*ppButton)->DestroyWindow();
            delete *ppButton;
            *ppButton = nullptr;
        }
    }
    m_dcSkin.DeleteDC();
    m_bmpSkin.DeleteObject();
    if (m_pScreenDC)
    {
        ::ReleaseDC(nullptr, m_pScreenDC->Detach());
        delete m_pScreenDC;
        m_pScreenDC = nullptr;
    }
    m_brushCtl.DeleteObject();
    m_fontNormal.DeleteObject();
    m_fontBold.DeleteObject();
    m_fontTitle.DeleteObject();
}

static void CreateDialogFont(CFont& font, int nHeight, int nWeight)
{
    // Dropping any old handle first lets the CFont take a new one if OnInitDialog runs again.
    font.DeleteObject();
    font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, L"宋体");
}

// The zero rectangle is a placeholder; LayoutTitleButtons gives the real position once the buttons
// exist.
CKVButton* CBaseDialog::CreateTitleButton(const wchar_t* pszText, const CString& strNormal,
                                          const CString& strHover, UINT nID)
{
    CKVButton* pButton = new CKVButton;
    pButton->SetNormalImage(strNormal);
    pButton->SetHoverImage(strHover);
    pButton->Create(pszText, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID);
    pButton->ShowWindow(SW_SHOW);
    pButton->m_bImageMode = 1;
    return pButton;
}

BOOL CBaseDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateDialogFont(m_fontNormal, 14, 400);
    CreateDialogFont(m_fontBold, 14, 700);
    CreateDialogFont(m_fontTitle, 16, 400);

    // Layered mode: the window takes the skin's size and is centred; if the skin file is missing
    // it stays an ordinary window with no screen DC, no WS_EX_LAYERED and no title buttons.
    if (m_bLayeredSkin)
    {
        MoveWindow(0, 0, m_nSkinWidth, m_nSkinHeight);
        CenterWindow();
        if (::GetFileAttributesW(m_strSkinImage.GetString()) != INVALID_FILE_ATTRIBUTES)
        {
            m_pScreenDC = new CDC;
            m_pScreenDC->Attach(::GetDC(nullptr));
            m_dcSkin.CreateCompatibleDC(m_pScreenDC);
            ModifyStyleEx(0, WS_EX_LAYERED);
            UpdateSkin(m_strSkinImage, m_nSkinWidth, m_nSkinHeight);
        }
    }
    else if (m_bShowTitleBar)
    {
        if (!m_bNoTitleButtons)
        {
            m_pBtnClose = CreateTitleButton(L"X", m_strCloseImage, m_strCloseHoverImage, IDC_TITLE_CLOSE);
            if (!m_bNoMinimize)
                m_pBtnMinimize =
                    CreateTitleButton(L"-", m_strMinImage, m_strMinHoverImage, IDC_TITLE_MINIMIZE);
        }
        // Called even with no buttons, so restore and maximize visibility follow m_bMaximized.
        LayoutTitleButtons();
    }
    return TRUE;
}

void CBaseDialog::LayoutTitleButtons()
{
    if (!m_bShowTitleBar || !::IsWindow(m_hWnd))
        return;
    CRect rc;
    GetWindowRect(&rc);
    // Positions come from the window width; with W = 640 the close button spans x 610 to 635 and
    // minimize 585 to 610, both 25 by 19 at y 5.
    const int W = rc.Width();
    if (m_pBtnClose && ::IsWindow(m_pBtnClose->m_hWnd))
        m_pBtnClose->MoveWindow(W - 30, 5, 25, 19, TRUE);
    if (m_pBtnMinimize && ::IsWindow(m_pBtnMinimize->m_hWnd))
        m_pBtnMinimize->MoveWindow(W - 55, 5, 25, 19, TRUE);
    if (m_pBtnRestore && ::IsWindow(m_pBtnRestore->m_hWnd))
        m_pBtnRestore->ShowWindow(m_bMaximized ? SW_SHOW : SW_HIDE);
    if (m_pBtnMaximize && ::IsWindow(m_pBtnMaximize->m_hWnd))
        m_pBtnMaximize->ShowWindow(m_bMaximized ? SW_HIDE : SW_SHOW);
}

static void FillSolid(HDC hDC, const RECT& rc, KVARGB clr)
{
    // Empty or inverted rectangles draw nothing; the alpha byte of the ARGB colour is dropped, so
    // 0xffffffff becomes RGB(255, 255, 255).
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return;
    HBRUSH hBrush = ::CreateSolidBrush(RGB((clr >> 16) & 0xff, (clr >> 8) & 0xff, clr & 0xff));
    if (!hBrush)
        return;
    ::FillRect(hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

// Solid fills through GDI: the same pixels as a GDI+ picture of the window's
// size composed and copied at every erase (a page fills most of the screen).
void CBaseDialog::FillFrame(HDC hDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const int W = rcWindow.Width(), H = rcWindow.Height();
    // Inner area from the client size: a 640 by 300 client gives inner (3, 30, 637, 297); the
    // strips around it reach to the window width and height.
    const CRect inner(kFrameWidth, kTitleHeight, rcClient.Width() - kFrameWidth, rcClient.Height() - kFrameWidth);
    FillSolid(hDC, CRect(0, 0, W, kTitleHeight), m_clrTitleBar);
    FillSolid(hDC, CRect(0, kTitleHeight, inner.left, H), m_clrFrame);
    FillSolid(hDC, CRect(inner.right, kTitleHeight, W, H), m_clrFrame);
    FillSolid(hDC, CRect(inner.left, inner.bottom, inner.right, H), m_clrFrame);
    FillSolid(hDC, inner, 0xffffffff);
}

// The title over the bar, through a GDI+ picture of the strip (smooth text).
void CBaseDialog::DrawTitleStrip(HDC hDC, int nWidth)
{
    if (m_strTitle.IsEmpty() || nWidth <= 0)
        return;
    // GDI+ builds its font from the DC, so m_fontTitle is selected only long enough to be read and
    // the old font goes straight back.
    HGDIOBJ hOld = ::SelectObject(hDC, m_fontTitle.m_hObject);
    Gdiplus::Font font(hDC);
    ::SelectObject(hDC, hOld);
    // The bar is drawn off-screen first so anti-aliased text blends over the bar colour and lands
    // in one copy.
    Gdiplus::Bitmap bar(nWidth, kTitleHeight, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&bar);
        Gdiplus::SolidBrush titleBrush(m_clrTitleBar), textBrush(m_clrTitleText);
        g.FillRectangle(&titleBrush, 0, 0, nWidth, kTitleHeight);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        g.DrawString(m_strTitle.GetString(), -1, &font, Gdiplus::PointF(9, 6), &textBrush);
    }
    Gdiplus::Graphics target(hDC);
    target.DrawImage(&bar, 0, 0, nWidth, kTitleHeight);
}

BOOL CBaseDialog::OnEraseBkgnd(CDC* pDC)
{
    HDC hDC = pDC->GetSafeHdc();
    // Without a title bar only the client area is filled white; either way TRUE is returned so no
    // default erase paints over the fill.
    if (!m_bShowTitleBar)
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        FillSolid(hDC, rcClient, 0xffffffff);
        return TRUE;
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    if (rcWindow.Width() <= 0 || rcWindow.Height() <= 0)
        return TRUE;
    FillFrame(hDC);
    DrawTitleStrip(hDC, rcWindow.Width());
    return TRUE;
}

LRESULT CBaseDialog::OnNcHitTest(CPoint point)
{
    LRESULT nHit = Default();
    // Only hits the default handler reports as client area are changed, so a press in the top 30
    // pixels drags the window.
    if (m_bShowTitleBar && nHit == HTCLIENT)
    {
        CRect rc;
        GetWindowRect(&rc);
        if (point.y < rc.top + kTitleHeight)
            return HTCAPTION;
    }
    return nHit;
}

void CBaseDialog::OnNcLButtonDown(UINT, CPoint)
{
    // Default is skipped, so caption drags cannot move a maximized window; it is only brought to
    // the front.
    if (m_bMaximized)
    {
        // a maximised window stays where it is
        SetForegroundWindow();
        return;
    }
    Default();
}

void CBaseDialog::OnNcLButtonDblClk(UINT, CPoint)
{
    // Double-clicking the caption toggles between maximized and the saved rectangle, only when
    // minimize is allowed and the window is maximizable; Default runs in every case.
    if (!m_bNoMinimize && m_bMaximizable)
    {
        if (m_bMaximized)
        {
            m_bMaximized = 0;
            RestoreWindowRect();
        }
        else
            MaximizeToWorkArea(true);
    }
    Default();
}

void CBaseDialog::RestoreWindowRect()
{
    // Nothing was saved before the first maximize, so the window is left where it is.
    if (m_rcRestore.IsRectEmpty())
        return;
    MoveWindow(&m_rcRestore, TRUE);
}

// Picks the screen area beside the taskbar by which edges its rectangle touches, checking left,
// right, top and bottom in that order. On a 1920 by 1080 screen a taskbar (0, 1040, 1920, 1080)
// fails the first three rules and gives (0, 0, 1920, 1040); a taskbar (0, 0, 60, 1080) matches the
// first rule and gives (60, 0, 1920, 1080).
CRect CBaseDialog::ChooseWorkArea(const CRect& rcTaskbar, int cx, int cy)
{
    const int L = rcTaskbar.left, T = rcTaskbar.top, R = rcTaskbar.right, B = rcTaskbar.bottom;
    if (L <= 0 && T <= 0 && B >= cy)
        return CRect(R, 0, cx, cy); // left
    if (R >= cx && T <= 0 && B >= cy)
        return CRect(0, 0, L, cy); // right
    if (L <= 0 && T <= 0 && R >= cx)
        return CRect(0, B, cx, cy); // top
    if (L <= 0 && T > 0 && B >= cy && R >= cx)
        return CRect(0, 0, cx, T); // bottom
    return CRect(0, 0, cx, cy);
}

void CBaseDialog::MaximizeToWorkArea(bool bMaximize)
{
    m_bMaximized = bMaximize ? 1 : 0;
    if (!bMaximize)
    {
        RestoreWindowRect();
        return;
    }
    // The current rectangle is saved before moving, so RestoreWindowRect can return to it.
    GetWindowRect(&m_rcRestore);
    CRect rcTaskbar(0, 0, 0, 0);
    HWND hTray = ::FindWindowW(L"Shell_TrayWNd", nullptr);
    if (hTray)
        ::GetWindowRect(hTray, &rcTaskbar);
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    // no taskbar: all four edges 0, which only the last rule takes
    CRect rcNew = ChooseWorkArea(rcTaskbar, cx, cy);
    MoveWindow(&rcNew, TRUE);
}

BOOL CBaseDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // After WM_CLOSE the object may be gone, so only the saved handle is tested afterwards and no
    // member is touched.
    HWND hWnd = m_hWnd; // a dialog may delete itself when it closes
    // A click's notification code is 0, so wParam holds just the button ID here.
    switch (wParam)
    {
    case IDC_TITLE_CLOSE:
        SendMessage(WM_CLOSE);
        break;
    case IDC_TITLE_RESTORE:
        if (m_bMaximizable)
        {
            m_bMaximized = 0;
            RestoreWindowRect();
        }
        break;
    case IDC_TITLE_MAXIMIZE:
        if (m_bMaximizable)
            MaximizeToWorkArea(true);
        break;
    case IDC_TITLE_MINIMIZE:
        ShowWindow(SW_MINIMIZE);
        break;
    }
    if (!::IsWindow(hWnd))
        return TRUE; // closed by the command
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CBaseDialog::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape key presses are swallowed before the dialog manager sees them, so neither
    // one closes the dialog as OK or Cancel.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH CBaseDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT)
    {
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(RGB(255, 255, 255));
        pDC->SelectObject(&m_fontNormal);
        // One white brush is made on first use and reused for every static and edit control until
        // the destructor deletes it.
        if (!m_brushCtl.m_hObject)
            m_brushCtl.CreateSolidBrush(RGB(255, 255, 255));
        return (HBRUSH)m_brushCtl.m_hObject;
    }
    return hbr;
}

void CBaseDialog::OnSize(UINT, int, int)
{
    Default();
    if (m_bShowTitleBar)
        LayoutTitleButtons();
    // The whole window is marked for repaint so the frame and title follow the new size.
    Invalidate(FALSE);
}

void CBaseDialog::SetTitleText(const CString& strTitle)
{
    // Stored first, so a title set before the window exists is still painted once it does.
    m_strTitle = strTitle;
    if (!::IsWindow(m_hWnd))
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    int nRight = rcClient.right;
    // Only the strip left of the leftmost title button is invalidated (minimize if present, else
    // close), with erase so OnEraseBkgnd repaints it.
    CKVButton* pEdge = m_pBtnMinimize ? m_pBtnMinimize : m_pBtnClose;
    if (pEdge && ::IsWindow(pEdge->m_hWnd))
    {
        CRect rcButton;
        pEdge->GetWindowRect(&rcButton);
        ScreenToClient(&rcButton);
        nRight = rcButton.left;
    }
    CRect rcStrip(rcClient.left, rcClient.top, nRight, rcClient.top + kTitleHeight);
    InvalidateRect(&rcStrip, TRUE);
    // The window text is set empty; the title exists only as the painted strip.
    SetWindowText(L"");
}

void CBaseDialog::SetCloseButtonImages(const CString& strNormal, const CString& strHover)
{
    m_strCloseImage = strNormal;
    m_strCloseHoverImage = strHover;
    // The stored paths also serve a button created later; an existing button gets the pictures
    // now.
    if (m_pBtnClose)
    {
        m_pBtnClose->SetNormalImage(strNormal);
        m_pBtnClose->SetHoverImage(strHover);
    }
}

// Called by DrawSkinLayer after the skin picture is drawn, so a derived class can draw on top;
// here it adds nothing.
void CBaseDialog::OnDrawSkin(Gdiplus::Graphics&) {}

// A 32-bit top-down-free DIB section with the bitmap's bits; the source is deleted.
static HBITMAP BitmapToDibSection(HBITMAP hBitmap)
{
    BITMAP bm = {};
    ::GetObjectW(hBitmap, sizeof(bm), &bm);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = bm.bmWidth;
    // A positive height gives bottom-up rows, sized like the source bitmap.
    bi.bmiHeader.biHeight = bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC hScreen = ::GetDC(nullptr);
    HPALETTE hOldPal = ::SelectPalette(hScreen, (HPALETTE)::GetStockObject(DEFAULT_PALETTE), FALSE);
    ::RealizePalette(hScreen);
    void* pBits = nullptr;
    HBITMAP hDib = ::CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hDib && pBits)
        ::GetDIBits(hScreen, hBitmap, 0, bm.bmHeight, pBits, &bi, DIB_RGB_COLORS);
    if (hOldPal)
        ::SelectPalette(hScreen, hOldPal, FALSE);
    ::ReleaseDC(nullptr, hScreen);
    ::DeleteObject(hBitmap);
    return hDib;
}

void CBaseDialog::UpdateSkin(const CString& strPath, int nWidth, int nHeight)
{
    HDC hWindowDC = ::GetDC(m_hWnd);
    HBITMAP hCompatible = ::CreateCompatibleBitmap(hWindowDC, nWidth, nHeight);
    ::ReleaseDC(m_hWnd, hWindowDC);
    // On any failure m_bmpSkin keeps its previous bitmap and nothing is redrawn.
    if (!hCompatible)
        return;
    HBITMAP hDib = BitmapToDibSection(hCompatible);
    if (!hDib)
        return;
    m_bmpSkin.DeleteObject();
    m_bmpSkin.Attach(hDib);
    DrawSkinLayer(strPath, this, m_bmpSkin, 255);
}

typedef BOOL(WINAPI* PFN_UPDATELAYEREDWINDOW)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                              DWORD);

void CBaseDialog::DrawSkinLayer(const CString& strPath, CWnd* pWnd, CBitmap& bitmap, BYTE nAlpha)
{
    // m_dcSkin exists only when OnInitDialog found the skin file, so this does nothing otherwise.
    if (!m_dcSkin.m_hDC || !bitmap.m_hObject)
        return;
    HGDIOBJ hOld = ::SelectObject(m_dcSkin.m_hDC, bitmap.m_hObject);
    BITMAP bm = {};
    ::GetObjectW(bitmap.m_hObject, sizeof(bm), &bm);
    SIZE size = {bm.bmWidth, bm.bmHeight};
    CRect rcWindow;
    pWnd->GetWindowRect(&rcWindow);
    POINT ptDest = {rcWindow.left, rcWindow.top};
    {
        Gdiplus::Graphics g(m_dcSkin.m_hDC);
        Gdiplus::Image image(strPath.GetString());
        // A picture that fails to load is skipped, leaving the bitmap's old pixels under whatever
        // OnDrawSkin draws.
        if (image.GetLastStatus() == Gdiplus::Ok)
            g.DrawImage(&image, 0, 0, (INT)image.GetWidth(), (INT)image.GetHeight());
        OnDrawSkin(g);
    }
    // UpdateLayeredWindow is looked up at run time; if it is not found the window is not updated.
    HMODULE hUser = ::LoadLibraryW(L"user32.dll");
    if (hUser)
    {
        PFN_UPDATELAYEREDWINDOW pfnUpdate =
            (PFN_UPDATELAYEREDWINDOW)(void*)::GetProcAddress(hUser, "UpdateLayeredWindow");
        if (pfnUpdate)
        {
            POINT ptSrc = {0, 0};
            // Per-pixel alpha from the bitmap, scaled by nAlpha; 255 keeps the picture's own
            // alpha.
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, nAlpha, AC_SRC_ALPHA};
            pfnUpdate(pWnd->m_hWnd, m_pScreenDC ? m_pScreenDC->m_hDC : nullptr, &ptDest, &size,
                      m_dcSkin.m_hDC, &ptSrc, 0, &blend, ULW_ALPHA);
        }
        ::FreeLibrary(hUser);
    }
    ::SelectObject(m_dcSkin.m_hDC, hOld);
}

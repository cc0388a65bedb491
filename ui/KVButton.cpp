/*
 * An owner-drawn button painted with GDI+ in one of two modes chosen by m_bImageMode. Picture mode
 * stretches the file for the current state across the client area through m_pictures. Colour mode
 * composes background, border, bar, icon and text in an off-screen bitmap and copies it to the
 * item's DC in one draw. Mouse tracking keeps m_bHover, which both modes read, and the window text
 * is moved into m_strText so that only this drawing shows it. The presets and the public colour
 * and flag members set the look; a change shows at the next repaint.
 */
#include "ui/KVButton.h"

#include "ui/KVPictureCache.h"

#include <memory>

IMPLEMENT_DYNAMIC(CKVButton, CButton)

BEGIN_MESSAGE_MAP(CKVButton, CButton)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_MOUSEHOVER()
END_MESSAGE_MAP()

static void CreateKitFont(CFont& font, int nHeight, int nWeight, BOOL bUnderline)
{
    font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, bUnderline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, L"宋体");
}

CKVButton::CKVButton()
{
    // Three fonts of fixed pixel height are made once per button; DrawColoured picks the small one
    // first, then the underlined one, else the plain one.
    CreateKitFont(m_fontText, 14, 500, FALSE);
    CreateKitFont(m_fontUnderline, 14, 400, TRUE);
    CreateKitFont(m_fontSmall, 12, 500, FALSE);
}

CKVButton::~CKVButton()
{
    m_fontText.DeleteObject();
    m_fontUnderline.DeleteObject();
    m_fontSmall.DeleteObject();
}

void CKVButton::SetButtonText(const CString& strText)
{
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
    // The window text is emptied so that only DrawColoured shows the text, taken from m_strText.
    m_strText = strText;
    if (::IsWindow(m_hWnd))
        SetWindowText(L"");
}

void CKVButton::ApplyFilledStyle()
{
    m_bNoPressOffset = 1;
    m_bBorder = 1;
    m_clrBack = 0xff2aa7d4;
    m_clrBackHover = 0xff2ac3d4;
    m_clrText = 0xff000000;
    m_clrTextHover = 0xff2ac3d4;
    m_nTextAlign = 2;
    m_nBorderWidth = 1;
    m_clrBar = 0xffffffff;
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

void CKVButton::ApplyLinkStyle()
{
    m_bLinkStyle = 1;
    m_bHandCursor = 1;
    m_clrBack = m_clrBackHover = m_clrBackFocus = m_clrInner = 0xffffffff;
    // Unlike ApplyFilledStyle this does not invalidate, so the look changes at the next repaint.
    m_nTextAlign = 1;
    m_clrText = 0xff2aa7d4;
    m_clrTextHover = 0xff4d9598;
    m_bUnderlineFont = 1;
}

void CKVButton::TakeOverWindowText()
{
    CString strText;
    GetWindowText(strText);
    // SetButtonText empties the window text, so a second call finds nothing and leaves m_strText
    // alone; PreSubclassWindow and OnCreate can both call this.
    if (!strText.IsEmpty())
        SetButtonText(strText);
}

void CKVButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // Without BS_OWNERDRAW the system draws the button and DrawItem is never called.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    TakeOverWindowText();
}

int CKVButton::OnCreate(LPCREATESTRUCT)
{
    // The default handler creates the window first; -1 from it aborts creation.
    if (Default() == -1)
        return -1;
    TakeOverWindowText();
    return 0;
}

BOOL CKVButton::OnEraseBkgnd(CDC*)
{
    // Nothing is erased: colour mode covers the whole item, and skipping the erase avoids a flash
    // before DrawItem.
    return TRUE;
}

void CKVButton::OnMouseMove(UINT, CPoint)
{
    if (m_bHandCursor)
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    if (!m_bTracking)
    {
        // A hover time of 1 ms makes WM_MOUSEHOVER follow almost at once; tracking is requested
        // once per entry, and OnMouseLeave clears m_bTracking so the next move asks again.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE | TME_HOVER, m_hWnd, 1};
        m_bTracking = ::TrackMouseEvent(&tme) ? 1 : 0;
    }
    Default();
}

void CKVButton::OnMouseHover(UINT, CPoint)
{
    m_bHover = 1;
    Invalidate(FALSE);
}

void CKVButton::OnMouseLeave()
{
    if (m_bHandCursor)
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    m_bHover = 0;
    m_bTracking = 0;
    Invalidate(FALSE);
}

void CKVButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // Updated before the early return, so the next full draw sees the current focus.
    m_bFocused = (lpDIS->itemState & ODS_FOCUS) ? 1 : 0;
    // Without a focus look a change of focus alone changes nothing on the
    // button (the login dialog takes the focus from a page button as it is
    // made, which drew the button again for nothing).
    if (lpDIS->itemAction == ODA_FOCUS && (m_bImageMode || !m_bShowFocus))
        return;
    CRect rc(lpDIS->rcItem);
    if (m_bImageMode)
        DrawPicture(lpDIS->hDC, rc, lpDIS->itemState);
    else
        DrawColoured(lpDIS->hDC, rc, lpDIS->itemState);
}

void CKVButton::DrawPicture(HDC hDC, const CRect&, UINT nState)
{
    // Copies of files the button no longer shows go at once.
    m_pictures.Keep(m_strNormalImage, m_strHoverImage, m_strDisabledImage);
    // Disabled wins over hover, and hover over normal.
    const CString& strPath = (nState & ODS_DISABLED) ? m_strDisabledImage
                             : m_bHover              ? m_strHoverImage
                                                     : m_strNormalImage;
    // An empty path draws nothing, and because erasing is skipped the old pixels stay.
    if (strPath.IsEmpty())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    Gdiplus::Graphics graphics(hDC);
    m_pictures.Draw(graphics, strPath, rcClient.Width(), rcClient.Height());
}

float KvMeasureTextWidth(Gdiplus::Graphics& graphics, const CString& strText, const Gdiplus::Font& font)
{
    Gdiplus::FontFamily family;
    font.GetFamily(&family);
    Gdiplus::GraphicsPath path;
    // The outline's bounds give the inked width, without the padding GDI+ adds around a measured
    // string.
    path.AddString(strText.GetString(), -1, &family, font.GetStyle(), font.GetSize(), Gdiplus::PointF(0, 0),
                   nullptr);
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds);
    if (bounds.Width > 0)
        return bounds.Width;
    // a face GDI+ cannot outline (a GDI font replacement): its measured layout width
    Gdiplus::RectF layout;
    graphics.MeasureString(strText.GetString(), -1, &font, Gdiplus::PointF(0, 0), &layout);
    return layout.Width;
}

void CKVButton::DrawColoured(HDC hDC, const CRect& rcItem, UINT nState)
{
    int nSaved = ::SaveDC(hDC);
    const int W = rcItem.Width(), H = rcItem.Height();
    const bool bDisabled = (nState & ODS_DISABLED) != 0;
    const bool bPressed = (nState & ODS_SELECTED) != 0;
    // A zero-sized item still gets a 1×1 bitmap, since GDI+ needs a positive size.
    Gdiplus::Bitmap bitmap(W > 0 ? W : 1, H > 0 ? H : 1, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&bitmap);
        Gdiplus::Rect outer(0, 0, W, H);
        // A border width of 2 on a 100×30 button gives an inner rectangle at (2,2) of 96×26.
        Gdiplus::Rect inner(m_nBorderWidth, m_nBorderWidth, W - 2 * m_nBorderWidth, H - 2 * m_nBorderWidth);

        // With a border, the ring between outer and inner takes the colour and the inner part
        // takes m_clrInner; without one, the whole item takes the colour.
        auto paintBack = [&](KVARGB clr) {
            Gdiplus::SolidBrush brush(clr);
            if (m_bBorder)
            {
                Gdiplus::Region ring(outer);
                ring.Exclude(inner);
                g.FillRegion(&brush, &ring);
                Gdiplus::SolidBrush innerBrush(m_clrInner);
                g.FillRectangle(&innerBrush, inner);
            }
            else
                g.FillRectangle(&brush, outer);
        };
        paintBack(m_bHover ? m_clrBackHover : m_clrBack);
        if (m_bShowFocus && m_bFocused)
            paintBack(m_clrBackFocus);

        KVARGB clrText = m_bHover ? m_clrTextHover : m_clrText;
        // A disabled button is covered in m_clrDisabled and its text is drawn white; a link keeps
        // its own look.
        if (bDisabled && !m_bLinkStyle)
        {
            Gdiplus::SolidBrush brush(m_clrDisabled);
            g.FillRectangle(&brush, outer);
            clrText = 0xffffffff;
        }
        if (m_bBorder && m_bBottomBar)
        {
            Gdiplus::SolidBrush brush(m_clrBar);
            g.FillRectangle(&brush, inner.X, inner.GetBottom() - 3, inner.Width, 3);
        }

        if (!m_strText.IsEmpty())
        {
            CFont* pFont = m_bSmallFont ? &m_fontSmall : m_bUnderlineFont ? &m_fontUnderline : &m_fontText;
            ::SelectObject(hDC, pFont->m_hObject);
            ::SetBkMode(hDC, TRANSPARENT);
            // The GDI font selected into hDC just above becomes the GDI+ font; RestoreDC at the
            // end undoes the selection.
            Gdiplus::Font font(hDC);
            Gdiplus::StringFormat format;
            format.SetAlignment(m_nTextAlign == 2   ? Gdiplus::StringAlignmentCenter
                                : m_nTextAlign == 3 ? Gdiplus::StringAlignmentFar
                                                    : Gdiplus::StringAlignmentNear);
            format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            format.SetTrimming(Gdiplus::StringTrimmingEllipsisWord);
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            int nLeft = 0, nTop = 0;
            // A pressed button's text moves 2 pixels right and down unless m_bNoPressOffset is
            // set.
            if (bPressed && !m_bNoPressOffset)
            {
                nLeft += 2;
                nTop += 2;
            }
            const int nRight = W, nBottom = H;
            const int nHeight = nBottom - nTop;
            if (m_bGearIcon)
            {
                format.SetAlignment(Gdiplus::StringAlignmentNear);
                const int nWidth = nRight - nLeft;
                // Worked layout: W 100, H 30 and a 40-pixel text give M 55, under the cap W − H =
                // 70, and J = (100 − 55 − 30) / 2 = 7. The gear is then 24 pixels square at
                // (10,3), and the text box starts at x 37 and is 55 wide.
                int M = (int)KvMeasureTextWidth(g, m_strText, font) + 15;
                if (M > nWidth - nHeight)
                    M = nWidth - nHeight;
                int J = (nWidth - M - nHeight) / 2;
                if (std::shared_ptr<Gdiplus::Image> pGear = CKVPictureCache::Get(KvImagePath(L"image\\BtnGear.png")))
                    g.DrawImage(pGear.get(), Gdiplus::Rect(J + 3, nTop + 3, nHeight - 6, nHeight - 6));
                Gdiplus::SolidBrush brush(m_clrTextHover);
                g.DrawString(
                    m_strText.GetString(), -1, &font,
                    Gdiplus::RectF((float)(nHeight + J), (float)(nTop + 5), (float)M, (float)(nHeight - 7)),
                    &format, &brush);
            }
            else
            {
                int nRightText = nRight;
                // Without a border, a delete icon reserves the right end: W 100 and H 30 leave
                // text up to x 74.
                if (m_bDeleteIcon && !m_bBorder)
                    nRightText = nRight - nHeight + 4;
                Gdiplus::SolidBrush brush(clrText);
                g.DrawString(m_strText.GetString(), -1, &font,
                             Gdiplus::RectF((float)nLeft, (float)(nTop + 4), (float)(nRightText - nLeft),
                                            (float)(nHeight - 6)),
                             &format, &brush);
                if (m_bDeleteIcon)
                {
                    int nIconLeft;
                    if (m_bDeleteIconAtEdge)
                        nIconLeft = nRightText - 1;
                    else
                    {
                        int tw = (int)KvMeasureTextWidth(g, m_strText, font);
                        // The icon sits 2 pixels after the text when the text fits, else near the
                        // right end: a 40-pixel text puts a 22-pixel icon (H − 8) at x 42.
                        nIconLeft = tw < nRightText + 1 ? tw + 2 : nRightText - nHeight + 4;
                    }
                    if (std::shared_ptr<Gdiplus::Image> pDel = CKVPictureCache::Get(KvImagePath(L"image\\btn_del.png")))
                        g.DrawImage(pDel.get(), Gdiplus::Rect(nIconLeft, nTop + 4, nHeight - 8, nHeight - 8));
                }
            }
        }
    }
    Gdiplus::Graphics target(hDC);
    // The finished bitmap reaches the screen in one draw, so no partly painted state is visible.
    target.DrawImage(&bitmap, rcItem.left, rcItem.top, W, H);
    ::RestoreDC(hDC, nSaved);
}

void CKVButton::EnableButton(bool bEnable)
{
    m_bEnabled = bEnable ? 1 : 0;
    // Before the window exists, only the flag changes.
    if (::IsWindow(m_hWnd))
    {
        EnableWindow(bEnable ? TRUE : FALSE);
        Invalidate(TRUE);
    }
}

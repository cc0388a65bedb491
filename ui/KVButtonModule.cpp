/*
 * An owner-drawn button drawn with GDI+ either as a navigation tab or, when m_bUserStatus is set,
 * as a user panel showing the login state from the shared common data. m_nState is 0 for normal, 1
 * for the filled selected look and 2 for hover. The mouse handlers move only between 0 and 2, so a
 * tab in state 1 keeps its look. DrawItem composes the whole client area in an off-screen bitmap
 * and copies it once; each part selects a GDI font into the item DC and builds its GDI+ font from
 * it.
 */
#include "ui/KVButtonModule.h"

#include "common/CommonData.h"
#include "ui/KVPictureCache.h"

#include <memory>

namespace
{
// Where the panel's texts start, and the smallest size a long name is drawn in.
const int g_nUserTextLeft = 72;
const int g_nUserNameTop = 32;
const int g_nUserNameMinHeight = 12;
} // namespace

IMPLEMENT_DYNAMIC(CKVButtonModule, CButton)

BEGIN_MESSAGE_MAP(CKVButtonModule, CButton)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_MOUSEHOVER()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

static void CreateModuleFont(CFont& font, int nHeight, int nWeight, const wchar_t* pszFace)
{
    font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, pszFace);
}

CKVButtonModule::CKVButtonModule()
{
    CCommonData* pData = GetCommonData();
    // The font faces are chosen once here from the common data; a later change of that setting
    // does not affect an existing button.
    bool bYaHei = pData && pData->m_bYaHeiFont;
    CreateModuleFont(m_fontLabel, 16, FW_NORMAL, L"宋体");
    if (bYaHei)
    {
        CreateModuleFont(m_fontLarge, 24, FW_BOLD, L"微软雅黑");
        CreateModuleFont(m_fontStatus, 18, FW_NORMAL, L"微软雅黑");
    }
    else
    {
        CreateModuleFont(m_fontLarge, 22, FW_BOLD, L"宋体");
        CreateModuleFont(m_fontStatus, 12, FW_NORMAL, L"宋体");
    }
}

CKVButtonModule::~CKVButtonModule() = default;

void CKVButtonModule::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // Needed so the system calls DrawItem instead of drawing the button itself.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

int CKVButtonModule::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    // Only a window created through this class has its text moved into m_strLabel;
    // PreSubclassWindow leaves a subclassed control's text in place.
    CString strText;
    GetWindowText(strText);
    if (!strText.IsEmpty())
    {
        m_strLabel = strText;
        SetWindowText(L"");
    }
    return 0;
}

BOOL CKVButtonModule::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CKVButtonModule::OnMouseMove(UINT, CPoint)
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    if (!m_bTracking)
    {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE | TME_HOVER, m_hWnd, 1};
        m_bTracking = ::TrackMouseEvent(&tme) ? 1 : 0;
    }
    Default();
}

void CKVButtonModule::OnMouseHover(UINT, CPoint)
{
    // Only a normal tab turns to hover; a tab in state 1 is left as it is.
    if (m_nState == 0)
    {
        m_nState = 2;
        Invalidate(FALSE);
    }
}

void CKVButtonModule::OnMouseLeave()
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    m_bTracking = 0;
    // Only hover returns to normal, so leaving never clears state 1.
    if (m_nState == 2)
    {
        m_nState = 0;
        Invalidate(FALSE);
    }
}

void CKVButtonModule::OnLButtonDblClk(UINT, CPoint)
{
    // swallowed: a double click must not count as a second press
}

void CKVButtonModule::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CRect rc;
    // The client rectangle, not the item rectangle, sizes the drawing; an empty one draws nothing
    // and skips SaveDC.
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    if (W <= 0 || H <= 0)
        return;
    int nSaved = ::SaveDC(lpDIS->hDC);
    Gdiplus::Bitmap bitmap(W, H, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&bitmap);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        if (m_bUserStatus)
            DrawUserPanel(g, lpDIS->hDC, W, H);
        else
            DrawTab(g, lpDIS->hDC, W, H);
    }
    Gdiplus::Graphics target(lpDIS->hDC);
    target.DrawImage(&bitmap, 0, 0, W, H);
    ::RestoreDC(lpDIS->hDC, nSaved);
}

void CKVButtonModule::DrawUserPanel(Gdiplus::Graphics& g, HDC hDC, int W, int H)
{
    Gdiplus::SolidBrush blue(0xff4d7198), white(0xffffffff);
    // The top part is blue and the bottom 11 pixels white; on a 60-pixel-high button the white
    // band starts at y 49.
    g.FillRectangle(&blue, 0, 0, W, H - 11);
    g.FillRectangle(&white, 0, H - 11, W, 11);
    if (!m_strIcon.IsEmpty())
    {
        if (std::shared_ptr<Gdiplus::Image> pIcon = CKVPictureCache::Get(m_strIcon))
            g.DrawImage(pIcon.get(), 0, 3, (INT)pIcon->GetWidth(), (INT)pIcon->GetHeight());
    }
    CCommonData* pData = GetCommonData();
    CString strFirst = L"请登录", strName, strStatus = L"未登录";
    KVARGB clrDot = 0xffff0000;
    // Without common data, or before login, the panel asks for a login; once logged in it greets,
    // shows the session's user name and switches the dot colour.
    if (pData && pData->m_bLoggedIn)
    {
        strFirst = L"欢迎您";
        strName = pData->m_session.user_name;
        strStatus = L"在线";
        clrDot = 0xff2dcd70;
    }
    Gdiplus::SolidBrush dot(clrDot);
    g.FillEllipse(&dot, 74, 60, 10, 10);
    ::SelectObject(hDC, m_fontLarge.m_hObject);
    Gdiplus::Font large(hDC);
    g.DrawString(strFirst.GetString(), -1, &large, Gdiplus::PointF((Gdiplus::REAL)g_nUserTextLeft, 10), &white);
    if (!strName.IsEmpty())
        DrawUserName(g, hDC, strName, W);
    ::SelectObject(hDC, m_fontStatus.m_hObject);
    Gdiplus::Font status(hDC);
    // The status text starts at x 90, right of the dot drawn from x 74 to 84.
    g.DrawString(strStatus.GetString(), -1, &status, Gdiplus::PointF(90, 57), &white);
}

// The name starts where the Part of the panel puts it and keeps to the
// button: a long one gets a smaller font, and past the smallest it ends in
// an ellipsis, so that no part of it is lost beyond the button's edge.
void CKVButtonModule::DrawUserName(Gdiplus::Graphics& g, HDC hDC, const CString& strName, int W)
{
    // The room right of the text column, less 2 pixels: a 200-pixel button leaves 126.
    const int nWidth = W - g_nUserTextLeft - 2;
    if (nWidth <= 0)
        return;
    // The default layout, as the greeting above it is drawn with.
    Gdiplus::StringFormat format;
    // No wrapping and a trailing ellipsis keep the name to one line inside nWidth.
    format.SetFormatFlags(format.GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    LOGFONTW lf = {};
    m_fontLarge.GetLogFont(&lf);
    std::unique_ptr<Gdiplus::Font> pFont = KvFitFont(g, hDC, lf, strName, nWidth, format, g_nUserNameMinHeight);
    Gdiplus::SolidBrush white(0xffffffff);
    // The box is one line of the chosen font plus 2 pixels, starting at the panel's name row.
    Gdiplus::RectF rcName((Gdiplus::REAL)g_nUserTextLeft, (Gdiplus::REAL)g_nUserNameTop, (Gdiplus::REAL)nWidth,
                          pFont->GetHeight(&g) + 2);
    g.DrawString(strName.GetString(), -1, pFont.get(), rcName, &format, &white);
}

void CKVButtonModule::DrawTab(Gdiplus::Graphics& g, HDC hDC, int W, int H)
{
    Gdiplus::SolidBrush white(0xffffffff);
    KVARGB clrLabel = 0xffffffff;
    // State 1 fills the whole button with one colour, without the white bottom band.
    if (m_nState == 1)
    {
        Gdiplus::SolidBrush active(0xff2aa7d4);
        g.FillRectangle(&active, 0, 0, W, H);
    }
    else
    {
        Gdiplus::SolidBrush blue(0xff4d7198);
        g.FillRectangle(&blue, 0, 0, W, H - 11);
        g.FillRectangle(&white, 0, H - 11, W, 11);
        if (m_nState == 2)
            clrLabel = 0xffe85a90;
    }
    // In state 1 the icon and label are drawn 5 pixels lower.
    const int nShift = m_nState == 1 ? 5 : 0;
    if (!m_strIcon.IsEmpty())
    {
        // The x of (W − 16) / 2 centres a 16-pixel-wide icon; the icon is drawn at its own size.
        if (std::shared_ptr<Gdiplus::Image> pIcon = CKVPictureCache::Get(m_strIcon))
            g.DrawImage(pIcon.get(), (W - 16) / 2, 20 + nShift, (INT)pIcon->GetWidth(), (INT)pIcon->GetHeight());
    }
    if (!m_strLabel.IsEmpty())
    {
        ::SelectObject(hDC, m_fontLabel.m_hObject);
        Gdiplus::Font font(hDC);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentNear);
        Gdiplus::SolidBrush brush(clrLabel);
        g.DrawString(m_strLabel.GetString(), -1, &font,
                     Gdiplus::RectF(0, (float)(51 + nShift), (float)W, (float)(H - 51)), &format, &brush);
    }
}

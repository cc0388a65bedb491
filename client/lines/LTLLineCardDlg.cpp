/*
 * Paints one line's card off screen: the route summary, firm, contact name, address and phone in
 * three coloured bands, plus a logo for lines with a VIP level. Its fonts are picked by the shared
 * YaHei setting, and a click opens the line's details dialog modally.
 */
#include "client/lines/LTLLineCardDlg.h"
#include "client/base/PageUtil.h"
#include "client/base/ServicesText.h"
#include "client/lines/LTLLineInfoDlg.h"
#include "common/CommonData.h"
#include "resources/KitRes.h"
#include "ui/KitGdiPlus.h"

namespace
{
void DrawCardText(Gdiplus::Graphics& g, HDC hDC, CFont& font, const CString& strText, KVARGB clr, int x, int y,
                  int w, int h)
{
    // A GDI+ font is made from the GDI font on each call. Text too long for its box ends in an
    // ellipsis instead of spilling into the next band.
    std::unique_ptr<Gdiplus::Font> pFont = MakeGdiPlusFont(hDC, (HFONT)font.m_hObject);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    Gdiplus::SolidBrush brush(clr);
    g.DrawString(strText.GetString(), -1, pFont.get(),
                 Gdiplus::RectF((float)x, (float)y, (float)w, (float)h), &format, &brush);
}
} // namespace

IMPLEMENT_DYNAMIC(CLTLLineCardDlg, CDialog)

BEGIN_MESSAGE_MAP(CLTLLineCardDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CLTLLineCardDlg::CLTLLineCardDlg() : CDialog(IDD_KV_TITLEBAR, nullptr) {}

CLTLLineCardDlg::~CLTLLineCardDlg() = default;

BOOL CLTLLineCardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool bYaHei = GetCommonData()->m_bYaHeiFont != 0;
    // With the YaHei setting, the route, firm and phone fonts use 微软雅黑 at larger sizes, otherwise
    // 宋体; the name and address fonts use 宋体 either way.
    CreatePageFont(m_fontRoute, bYaHei ? 24 : 19, bYaHei ? L"微软雅黑" : L"宋体", bYaHei ? 500 : 700);
    CreatePageFont(m_fontFirm, bYaHei ? 26 : 20, bYaHei ? L"微软雅黑" : L"宋体", 700);
    CreatePageFont(m_fontName, 14, L"宋体", 400);
    CreatePageFont(m_fontAddress, 12, L"宋体", 400);
    CreatePageFont(m_fontPhone, bYaHei ? 22 : 18, bYaHei ? L"微软雅黑" : L"宋体", 700);
    return TRUE;
}

BOOL CLTLLineCardDlg::OnEraseBkgnd(CDC*)
{
    // The whole card is painted off screen in OnPaint, so erasing first would only add flicker.
    return TRUE;
}

void CLTLLineCardDlg::OnPaint()
{
    PaintPageOffscreen(this, [&](Gdiplus::Graphics& g, HDC hDC, const CRect& rc) {
        const int W = rc.Width(), H = rc.Height();
        // Below 3 pixels on a side there is no inside left to paint.
        if (W <= 2 || H <= 2)
            return;
        Gdiplus::Pen frame(0xff808080, 1);
        g.DrawRectangle(&frame, 0, 0, W - 1, H - 1);
        Gdiplus::SolidBrush header(0xfff3bc12), white(0xffffffff), footer(0xff0195da);
        // The bands are the header on rows 1 to 34, white on rows 35 to 114, and the footer from
        // row 115 down to the bottom edge inside the frame.
        g.FillRectangle(&header, 1, 1, W - 2, 34);
        g.FillRectangle(&white, 1, 35, W - 2, 80);
        g.FillRectangle(&footer, 1, 115, W - 2, H - 116);
        // The route text stops 42 pixels short of the right edge, leaving room for the VIP logo
        // drawn at W - 35.
        DrawCardText(g, hDC, m_fontRoute, MakeRouteSummary(m_line.biz_display_names), 0xffffffff, 10, 6, W - 42, 24);
        DrawCardText(g, hDC, m_fontFirm, m_line.org_name, 0xff000000, 10, 35, W - 12, 30);
        DrawCardText(g, hDC, m_fontName, m_line.name, 0xff808080, 10, 65, W - 12, 20);
        DrawCardText(g, hDC, m_fontAddress, m_line.org_address, 0xff808080, 10, 85, W - 12, 30);
        DrawCardText(g, hDC, m_fontPhone, m_line.phone, 0xffffffff, 10, 115, W - 12, H - 116);
        if (m_line.vip_level > 0)
        {
            Gdiplus::Image vip(KvImagePath(L"image\\ltlVipLogo.png").GetString());
            if (vip.GetLastStatus() == Gdiplus::Ok)
                g.DrawImage(&vip, W - 35, 5, (int)vip.GetWidth(), (int)vip.GetHeight());
        }
    });
}

void CLTLLineCardDlg::OnMouseMove(UINT, CPoint)
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    Default();
}

void CLTLLineCardDlg::OnLButtonDown(UINT, CPoint)
{
    // The page may clear its cards (a search answered) while the details
    // run: nothing of this card is touched after they return.
    HWND hWnd = m_hWnd;
    {
        // The dialog is scoped so it is destroyed before the card is checked again; it gets its
        // own copy of the line.
        CLTLLineInfoDlg dlg;
        dlg.m_line = m_line;
        dlg.DoModal();
    }
    // Default runs only if the window still exists and is still mapped to this object.
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this)
        Default();
}

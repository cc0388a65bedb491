/*
 * Draws what the insurance pages share with GDI+. PaintInsurancePage composes off screen through
 * PaintPageOffscreen: it paints the header across the client width, then each section band in
 * array order. Fonts are kept as GDI fonts and turned into GDI+ fonts with MakeGdiPlusFont on each
 * paint.
 */
#include "client/insurance/InsuranceHeader.h"
#include "client/base/PageUtil.h"
#include "mfc/String.h"

namespace
{
const wchar_t g_strInsurer[] = L"瀚川联合财产保险股份有限公司";

// Text is left-aligned; it is centred vertically only when asked. A length of -1 makes DrawString
// read up to the terminating null.
void DrawHeaderText(Gdiplus::Graphics& g, const Gdiplus::Font& font, const wchar_t* psz, KVARGB clr, float x,
                    float y, float w, float h, bool bCentreV)
{
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    if (bCentreV)
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush brush(clr);
    g.DrawString(psz, -1, &font, Gdiplus::RectF(x, y, w, h), &format, &brush);
}
} // namespace

void CreateInsuranceFonts(CFont& font14, CFont& font22)
{
    CreatePageFont(font14, 14, L"宋体");
    CreatePageFont(font22, 22, L"黑体");
}

void PaintInsuranceHeader(Gdiplus::Graphics& g, HDC hDC, HFONT hFont22, int w)
{
    Gdiplus::SolidBrush ring(0xfffeb000), white(0xffffffff);
    // The inner rectangle is cut out of the 70-pixel band, leaving a 1-pixel ring. For example,
    // with w 800 the band is 800 by 70 and the interior is 798 by 68 at (1, 1).
    Gdiplus::Region region(Gdiplus::Rect(0, 0, w, 70));
    region.Exclude(Gdiplus::Rect(1, 1, w - 2, 68));
    g.FillRegion(&ring, &region);
    g.FillRectangle(&white, 1, 1, w - 2, 68);
    // Images are loaded from disk on every paint. A file that fails to load is skipped and leaves
    // white.
    Gdiplus::Image mark(KvImagePath(L"image\\hcbx.jpg").GetString());
    if (mark.GetLastStatus() == Gdiplus::Ok)
        g.DrawImage(&mark, Gdiplus::Rect(15, 4, 78, 62));
    Gdiplus::Image logo(KvImagePath(L"image\\vtlogo_full.png").GetString());
    if (logo.GetLastStatus() == Gdiplus::Ok)
        g.DrawImage(&logo, Gdiplus::Rect(458, 7, 196, 56));
    std::unique_ptr<Gdiplus::Font> pFont = MakeGdiPlusFont(hDC, hFont22);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    DrawHeaderText(g, *pFont, g_strInsurer, 0xff000000, 98, 4, 360, 65, true);
    // The slogan boxes stretch to the right edge; for example, with w 800 they are 110 and 65
    // pixels wide.
    DrawHeaderText(g, *pFont, L"强强合作", 0xffff0000, 689, 11, (float)(w - 690), 29, false);
    DrawHeaderText(g, *pFont, L"超低费率", 0xff008ad0, 734, 30, (float)(w - 735), 39, false);
}

void PaintInsuranceSection(Gdiplus::Graphics& g, HDC hDC, HFONT hFont14, int y, int w, int nFrameHeight,
                           const wchar_t* pszTitle)
{
    Gdiplus::SolidBrush band(0xffe2ecf4);
    g.FillRectangle(&band, 0, y, w, 26);
    Gdiplus::Pen frame(0xffd3d3d3, 1);
    g.DrawRectangle(&frame, 0, y, w - 1, nFrameHeight);
    std::unique_ptr<Gdiplus::Font> pFont = MakeGdiPlusFont(hDC, hFont14);
    Gdiplus::SolidBrush title(0xff004293);
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    g.DrawString(pszTitle, -1, pFont.get(), Gdiplus::RectF(10, (float)(y + 2), (float)w, 26), &format, &title);
}

void PaintInsurancePage(CWnd* pPage, HFONT hFont14, HFONT hFont22, const InsuranceSectionInfo* pSections,
                        int nSections)
{
    PaintPageOffscreen(pPage, [&](Gdiplus::Graphics& g, HDC hDC, const CRect& rcClient) {
        const int w = rcClient.Width();
        PaintInsuranceHeader(g, hDC, hFont22, w);
        // Sections are drawn after the header in array order, so a later one paints over an
        // earlier one where they overlap.
        for (int i = 0; i < nSections; i++)
            PaintInsuranceSection(g, hDC, hFont14, pSections[i].y, w, pSections[i].nFrameHeight,
                                  pSections[i].pszTitle);
    });
}

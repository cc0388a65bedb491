/*
 * Helpers the account pages share: logging, fonts, a child's rectangle and off-screen painting.
 * Both PaintPageOffscreen forms go through one routine that draws into a GDI+ bitmap and then puts
 * it on the paint DC in one step.
 */
#include "client/base/PageUtil.h"
#include "common/CommonData.h"

void WritePageLog(const CString& strText)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteLog(strText);
}

void CreatePageFont(CFont& font, int nHeight, const wchar_t* pszFace, int nWeight, BYTE nFamily)
{
    font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, nFamily, pszFace);
}

std::unique_ptr<Gdiplus::Font> MakeGdiPlusFont(HDC hDC, HFONT hFont)
{
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    // GDI+ takes the font that is selected in hDC, so hFont is selected first; the old object is
    // restored right after.
    std::unique_ptr<Gdiplus::Font> pFont(new Gdiplus::Font(hDC));
    ::SelectObject(hDC, hOld);
    return pFont;
}

CRect ChildRect(CWnd* pParent, int nId)
{
    CRect rc;
    if (CWnd* pChild = pParent->GetDlgItem(nId))
    {
        pChild->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
    }
    return rc;
}

namespace
{
// pPart null: the whole client area on white; else that part, transparent.
void PaintOffscreen(CWnd* pPage, const CRect* pPart,
                    const std::function<void(Gdiplus::Graphics& g, HDC hDC, const CRect& rcClient)>& draw)
{
    CPaintDC dc(pPage);
    CRect rcClient;
    pPage->GetClientRect(&rcClient);
    const CRect rc = pPart ? *pPart : rcClient;
    const int W = rc.Width(), H = rc.Height();
    if (W <= 0 || H <= 0)
        return;
    // Sized to the part, not the client area: for a part from (100, 50) to (300, 150) the canvas
    // is 200 by 100, and the translation puts a point drawn at client (120, 60) at (20, 10) on it.
    Gdiplus::Bitmap canvas(W, H, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&canvas);
        if (pPart)
            g.TranslateTransform((float)-rc.left, (float)-rc.top);
        else
            g.Clear(Gdiplus::Color(0xffffffff));
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        draw(g, dc.GetSafeHdc(), rcClient);
    }
    Gdiplus::Graphics target(dc.GetSafeHdc());
    target.DrawImage(&canvas, rc.left, rc.top, W, H);
}
} // namespace

void PaintPageOffscreen(CWnd* pPage,
                        const std::function<void(Gdiplus::Graphics& g, HDC hDC, const CRect& rcClient)>& draw)
{
    PaintOffscreen(pPage, nullptr, draw);
}

void PaintPageOffscreen(CWnd* pPage, const CRect& rcPart,
                        const std::function<void(Gdiplus::Graphics& g, HDC hDC, const CRect& rcClient)>& draw)
{
    PaintOffscreen(pPage, &rcPart, draw);
}

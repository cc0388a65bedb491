/*
 * Builds paths to the program's pictures and picks the largest font size at which a text fits a
 * given width.
 */
#include "ui/KitGdiPlus.h"

#include "common/CommonData.h"

CString KvImagePath(const wchar_t* pszRelative)
{
    GetCommonData(); // the program directory comes with the common data
    return GetExeDir() + pszRelative;
}

std::unique_ptr<Gdiplus::Font> KvFitFont(Gdiplus::Graphics& g, HDC hDC, LOGFONTW lf, const wchar_t* pszText,
                                         int nWidth, const Gdiplus::StringFormat& format, int nMinHeight)
{
    // The sign of lfHeight is kept, because in LOGFONT a negative height means character height
    // and a positive one means cell height.
    const int nSign = lf.lfHeight < 0 ? -1 : 1;
    for (int nHeight = abs(lf.lfHeight);; --nHeight)
    {
        lf.lfHeight = nSign * nHeight;
        std::unique_ptr<Gdiplus::Font> pFont(new Gdiplus::Font(hDC, &lf));
        Gdiplus::RectF rcText;
        g.MeasureString(pszText, -1, pFont.get(), Gdiplus::PointF(0, 0), &format, &rcText);
        // For height 20, min 12, and a text that first fits at 16, the loop tries 20, 19, 18, 17
        // and 16.
        if (nHeight <= nMinHeight || rcText.Width <= (Gdiplus::REAL)nWidth)
            return pFont;
    }
}

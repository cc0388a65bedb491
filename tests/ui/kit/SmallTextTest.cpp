// Small Chinese text on the screen keeps all its strokes: each glyph drawn in
// the fonts of the forms and the kit is compared with its own outline.
#include "KitTest.h"

#include "TestUtil.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const int g_nWidth = 400, g_nHeight = 60, g_nBaseline = 40, g_nPitch = 24;

// A plain white window to draw on.
class CCanvas
{
public:
    CCanvas()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KvKitTestCanvas";
        ::RegisterClassW(&wc);
        m_hWnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, g_nWidth,
                                   g_nHeight, nullptr, nullptr, wc.hInstance, nullptr);
        PumpFor(20);
        ::ValidateRect(m_hWnd, nullptr); // nothing paints over what a test draws
    }
    ~CCanvas() { ::DestroyWindow(m_hWnd); }
    HWND m_hWnd = nullptr;
};

// Where a glyph's ink belongs: its unhinted outline's coverage (0..1) at the
// place it is drawn.
struct GlyphInk
{
    int nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
    std::vector<double> cover;
    double At(int x, int y) const { return cover[y * nWidth + x]; }
};

GlyphInk OutlineInk(HDC hDC, wchar_t ch, int x)
{
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    const UINT nFormat = GGO_GRAY8_BITMAP | GGO_UNHINTED;
    GLYPHMETRICS gm = {};
    GlyphInk ink;
    DWORD nSize = ::GetGlyphOutlineW(hDC, ch, nFormat, &gm, 0, nullptr, &identity);
    if (nSize == GDI_ERROR || nSize == 0)
        return ink;
    std::vector<BYTE> bits(nSize);
    ::GetGlyphOutlineW(hDC, ch, nFormat, &gm, nSize, bits.data(), &identity);
    ink.nLeft = x + gm.gmptGlyphOrigin.x;
    ink.nTop = g_nBaseline - gm.gmptGlyphOrigin.y;
    ink.nWidth = (int)gm.gmBlackBoxX;
    ink.nHeight = (int)gm.gmBlackBoxY;
    const int nRowBytes = (ink.nWidth + 3) & ~3;
    for (int y = 0; y < ink.nHeight; y++)
        for (int x2 = 0; x2 < ink.nWidth; x2++)
            ink.cover.push_back(bits[y * nRowBytes + x2] / 64.0);
    return ink;
}

// How dark a shown pixel is (0 white .. 1 black), whatever its sub-pixel tint.
double Darkness(const CCapture& cap, int x, int y)
{
    const DWORD clr = cap.At(x, y);
    if (clr == 0xdeadbeef)
        return 0;
    return (765 - (int)((clr & 0xff) + ((clr >> 8) & 0xff) + ((clr >> 16) & 0xff))) / 765.0;
}

// The smallest share of its ink that any row or column of the glyph keeps
// on the screen, a pixel either way allowed for hinting. A stroke that
// hinting lost leaves its row or column (nearly) bare.
double WorstLineKept(const CCapture& cap, const GlyphInk& ink)
{
    double dWorst = 1e9;
    for (int nAxis = 0; nAxis < 2; nAxis++)
    {
        const int nLines = nAxis ? ink.nHeight : ink.nWidth, nAlong = nAxis ? ink.nWidth : ink.nHeight;
        std::vector<double> wanted(nLines), shown(nLines + 2);
        for (int i = 0; i < nLines; i++)
            for (int j = 0; j < nAlong; j++)
                wanted[i] += nAxis ? ink.At(j, i) : ink.At(i, j);
        for (int i = -1; i <= nLines; i++)
            for (int j = -1; j <= nAlong; j++)
                shown[i + 1] += nAxis ? Darkness(cap, ink.nLeft + j, ink.nTop + i)
                                      : Darkness(cap, ink.nLeft + i, ink.nTop + j);
        for (int i = 0; i < nLines; i++)
            if (wanted[i] >= 1.0) // at least a pixel's worth of ink
                dWorst = std::min(dWorst, std::max({shown[i], shown[i + 1], shown[i + 2]}) / wanted[i]);
    }
    return dWorst;
}
} // namespace

// 宋体 at the sizes of the forms' labels (9 point), the kit's buttons (cells of
// 12 and 14 pixels) and the pages (14 and 16 pixels), as GDI draws it for the
// dialogs (default quality) and for the kit (ClearType): 车 must not come out
// as 三 or 丰, nor a hyphen vanish.
TEST_F(Kit, SmallChineseTextKeepsAllItsStrokes)
{
    const struct
    {
        int nHeight, nWeight;
        BYTE nQuality;
        const char* pszWhat;
    } fonts[] = {
        {-12, FW_NORMAL, DEFAULT_QUALITY, "9-point dialog font"},  {-12, FW_NORMAL, CLEARTYPE_QUALITY, "9-point page font"},
        {12, FW_MEDIUM, CLEARTYPE_QUALITY, "small button font"},   {14, FW_MEDIUM, CLEARTYPE_QUALITY, "button font"},
        {-14, FW_NORMAL, CLEARTYPE_QUALITY, "14-pixel page font"}, {-16, FW_NORMAL, DEFAULT_QUALITY, "16-pixel font"},
    };
    const wchar_t szText[] = L"车辆类型车牌号码说明-";
    CCanvas canvas;
    for (const auto& f : fonts)
    {
        HDC hDC = ::GetDC(canvas.m_hWnd);
        RECT rc = {0, 0, g_nWidth, g_nHeight};
        ::FillRect(hDC, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        HFONT hFont = ::CreateFontW(f.nHeight, 0, 0, 0, f.nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, f.nQuality, FF_SWISS, L"宋体");
        HGDIOBJ hOld = ::SelectObject(hDC, hFont);
        ::SetTextAlign(hDC, TA_BASELINE | TA_LEFT);
        ::SetBkMode(hDC, TRANSPARENT);
        ::SetTextColor(hDC, RGB(0, 0, 0));
        std::vector<GlyphInk> inks;
        for (int i = 0; szText[i]; i++)
        {
            const int x = 4 + i * g_nPitch;
            inks.push_back(OutlineInk(hDC, szText[i], x));
            ::TextOutW(hDC, x, g_nBaseline, &szText[i], 1);
        }
        ::GdiFlush();
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hFont);
        ::ReleaseDC(canvas.m_hWnd, hDC);
        CCapture cap(canvas.m_hWnd);
        std::string strLost; // the glyphs that lost ink, with the share their worst line kept
        for (size_t i = 0; i < inks.size(); i++)
        {
            ASSERT_GT(inks[i].nWidth, 0) << f.pszWhat << ": an outline for glyph " << i;
            const double dKept = WorstLineKept(cap, inks[i]);
            if (dKept < 0.7)
            {
                const wchar_t szGlyph[] = {szText[i], 0};
                strLost += U8(szGlyph) + " " + std::to_string(dKept) + "  ";
            }
        }
        EXPECT_TRUE(strLost.empty()) << f.pszWhat << ": " << strLost;
    }
}

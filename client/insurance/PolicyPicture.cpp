/*
 * Turns an insurance policy into a printable picture. DrawPolicyFields writes the policy's fields
 * into fixed pixel boxes of the form template. BuildPolicyPictureFile loads the template, draws
 * onto it and saves the result as a PNG, and the remaining functions read that PNG back, either
 * scaled for the screen or stretched onto a printer page. Fonts arrive as GDI fonts and are turned
 * into GDI+ fonts measured in pixels, so the text keeps its size in template pixels whatever
 * resolution the template bitmap carries.
 */
#include "client/insurance/PolicyPicture.h"
#include "client/base/PageUtil.h"
#include "client/base/ServicesText.h"
#include "common/FileUtil.h"

#include <memory>
#include <vector>

namespace
{
const KVARGB kPolicyNumberColour = 0xffc84343;
const KVARGB kFieldColour = 0xff585858;

enum Align
{
    Near,
    Centre
};

// A text box in template pixels, with its horizontal and vertical alignment.
struct FieldBox
{
    int x, y, w, h;
    Align horz, vert;
};

void DrawField(Gdiplus::Graphics& g, const CString& strText, const Gdiplus::Font& font, const Gdiplus::Brush& brush,
               const FieldBox& box)
{
    Gdiplus::StringFormat format;
    format.SetAlignment(box.horz == Centre ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(box.vert == Centre ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    g.DrawString(strText.GetString(), -1, &font,
                 Gdiplus::RectF((float)box.x, (float)box.y, (float)box.w, (float)box.h), &format, &brush);
}

// A GDI+ font of the GDI font's face whose em height is the GDI font's in pixels.
std::unique_ptr<Gdiplus::Font> MakePixelFont(HFONT hFont)
{
    // The screen DC is used only to read the font's metrics and make a first GDI+ font from it;
    // the old font is selected back before the DC is released.
    HDC hScreen = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hScreen, hFont);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hScreen, &tm);
    std::unique_ptr<Gdiplus::Font> pFromDC(new Gdiplus::Font(hScreen));
    ::SelectObject(hScreen, hOld);
    ::ReleaseDC(nullptr, hScreen);
    Gdiplus::FontFamily family;
    // The em height is the cell height less the internal leading; for example, tmHeight 50 with
    // tmInternalLeading 6 gives a 44-pixel em.
    float fEm = (float)(tm.tmHeight - tm.tmInternalLeading);
    if (pFromDC->GetLastStatus() == Gdiplus::Ok && pFromDC->GetFamily(&family) == Gdiplus::Ok && fEm > 0)
    {
        std::unique_ptr<Gdiplus::Font> pFont(
            new Gdiplus::Font(&family, fEm, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel));
        if (pFont->GetLastStatus() == Gdiplus::Ok)
            return pFont;
    }
    // If the family cannot be read, the em is not positive or the pixel font fails, the DC-made
    // font is returned instead, sized by the DC rather than in pixels.
    return pFromDC;
}

CString IntText(int n)
{
    CString str;
    str.Format(L"%d", n);
    return str;
}
} // namespace

void CreatePolicyFonts(CFont& font44, CFont& font50)
{
    CreatePageFont(font44, 44, L"黑体", FW_NORMAL, FF_DONTCARE);
    CreatePageFont(font50, 50, L"黑体", FW_NORMAL, FF_DONTCARE);
}

void DrawPolicyFields(Gdiplus::Graphics& g, const InsurancePolicyInfo& policy, HFONT hFont44, HFONT hFont50)
{
    // GDI+ fonts made from the GDI fonts, sized in the template's own pixels
    // (the picture's resolution must not scale them).
    std::unique_ptr<Gdiplus::Font> pFont44 = MakePixelFont(hFont44);
    std::unique_ptr<Gdiplus::Font> pFont50 = MakePixelFont(hFont50);
    const Gdiplus::Font& f44 = *pFont44;
    const Gdiplus::Font& f50 = *pFont50;
    // With the page unit in pixels and the fonts in pixel units, every box and every font size is
    // in the bitmap's own pixels.
    g.SetPageUnit(Gdiplus::UnitPixel);

    Gdiplus::SolidBrush red(kPolicyNumberColour), grey(kFieldColour), white(0xffffffff);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);

    int nYear = 0, nMonth = 0, nDay = 0;
    // The day of issue is split out of createtime for the three date boxes at the foot of the
    // form. The parts start at 0 and are drawn as ParseStampDate leaves them.
    ParseStampDate(policy.createtime, nYear, nMonth, nDay);
    const CString strAmount = IntText(policy.amount);

    // Each box is fixed in template pixels. The policy number uses the 44 font in its own colour;
    // every other field uses the 50 font in grey.
    DrawField(g, policy.poliy_no, f44, red, {1880, 428, 830, 72, Near, Centre});
    DrawField(g, policy.invoice_no, f50, grey, {1610, 882, 700, 110, Near, Centre});
    DrawField(g, policy.from_name, f50, grey, {312, 1054, 878, 110, Near, Centre});
    DrawField(g, policy.to_name, f50, grey, {1482, 1054, 878, 110, Near, Centre});
    DrawField(g, CutAtLastColon(policy.createtime), f50, grey, {354, 1212, 836, 110, Near, Centre});
    DrawField(g, policy.car_no, f50, grey, {1662, 1218, 724, 110, Near, Centre});
    DrawField(g, policy.insurance_cargo_type_des, f50, grey, {514, 1623, 302, 132, Centre, Near});
    DrawField(g, policy.cargo_amount, f50, grey, {817, 1623, 302, 132, Centre, Near});
    // The amount appears twice: once in the table row here, and again as digits on the line that
    // carries its Chinese capitals.
    DrawField(g, strAmount, f50, grey, {1124, 1662, 302, 132, Centre, Near});
    DrawField(g, policy.insurance_type_des, f50, grey, {1428, 1623, 302, 166, Centre, Near});
    DrawField(g, strAmount, f50, grey, {1926, 2029, 422, 115, Near, Centre});
    DrawField(g, AmountToChineseCapitals(policy.amount), f50, grey, {768, 2032, 812, 116, Near, Centre});
    DrawField(g, IntText(nYear), f50, grey, {1560, 3132, 210, 76, Centre, Centre});
    DrawField(g, IntText(nMonth), f50, grey, {1820, 3132, 186, 76, Centre, Centre});
    DrawField(g, IntText(nDay), f50, grey, {2050, 3132, 214, 76, Centre, Centre});

    // Only the theft cover (type 3) keeps the template's line about it.
    if (policy.insurance_type != 3)
        g.FillRectangle(&white, 56, 2590, 1536, 90);
}

bool GetPngEncoderClsid(CLSID& clsid)
{
    UINT nCount = 0, nSize = 0;
    if (Gdiplus::GetImageEncodersSize(&nCount, &nSize) != Gdiplus::Ok || nSize == 0)
        return false;
    // The size is counted in bytes because GDI+ stores the codec strings after the array of
    // structures in the same block; the buffer is then read as that array.
    std::vector<BYTE> buffer(nSize);
    Gdiplus::ImageCodecInfo* pCodecs = (Gdiplus::ImageCodecInfo*)buffer.data();
    if (Gdiplus::GetImageEncoders(nCount, nSize, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < nCount; i++)
    {
        if (wcscmp(pCodecs[i].MimeType, L"image/png") == 0)
        {
            clsid = pCodecs[i].Clsid;
            return true;
        }
    }
    return false;
}

bool BuildPolicyPictureFile(const CString& strTemplatePath, const CString& strPngPath,
                            const InsurancePolicyInfo& policy, HFONT hFont44, HFONT hFont50)
{
    // The old PNG is removed first, so any failure below leaves no file rather than an out-of-date
    // picture.
    DeleteLocalFile(strPngPath);
    if (::GetFileAttributesW(strTemplatePath) == INVALID_FILE_ATTRIBUTES)
        return false;
    CLSID clsidPng;
    if (!GetPngEncoderClsid(clsidPng))
        return false;
    Gdiplus::Bitmap image(strTemplatePath.GetString());
    // A zero width is treated as a failed load as well.
    if (image.GetLastStatus() != Gdiplus::Ok || image.GetWidth() == 0)
        return false;
    {
        // The graphics object is scoped so that it is gone, with its drawing finished, before the
        // bitmap is saved.
        Gdiplus::Graphics g(&image);
        if (g.GetLastStatus() != Gdiplus::Ok)
            return false;
        DrawPolicyFields(g, policy, hFont44, hFont50);
    }
    CreateFileFolder(strPngPath);
    if (image.Save(strPngPath.GetString(), &clsidPng, nullptr) != Gdiplus::Ok)
    {
        // A failed save may leave a partial file; removing it keeps failure from leaving any file
        // behind.
        DeleteLocalFile(strPngPath);
        return false;
    }
    return true;
}

CRect PolicyPrintRect(int nWidth, int nHeight)
{
    const int nLeft = 30, nTop = 40;
    // Example: a printable area of 2400 x 3300 leaves 2370 x 3260. The width-first height,
    // 2370*3508/2480 = 3352, is too tall, so the height becomes 3260 and the width 3260*2480/3508
    // = 2304, giving (30, 40, 2334, 3300). The products are taken in 64 bits so they cannot
    // overflow int before the division.
    int nAvailWidth = nWidth - nLeft, nAvailHeight = nHeight - nTop;
    // When there is no room left, the result is an empty rectangle at the offset.
    if (nAvailWidth <= 0 || nAvailHeight <= 0)
        return CRect(nLeft, nTop, nLeft, nTop);
    // the largest size of the template's shape inside what is left
    int cx = nAvailWidth, cy = (int)((long long)nAvailWidth * kPolicyTemplateHeight / kPolicyTemplateWidth);
    if (cy > nAvailHeight)
    {
        cy = nAvailHeight;
        cx = (int)((long long)nAvailHeight * kPolicyTemplateWidth / kPolicyTemplateHeight);
    }
    return CRect(nLeft, nTop, nLeft + cx, nTop + cy);
}

HBITMAP LoadPolicyBitmap(const CString& strPngPath, SIZE& size)
{
    Gdiplus::Bitmap picture(strPngPath.GetString());
    HBITMAP hBitmap = nullptr;
    // GetHBITMAP blends any transparency onto white, so clear parts of the PNG print as white.
    if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetWidth() == 0 || picture.GetHeight() == 0 ||
        picture.GetHBITMAP(Gdiplus::Color(255, 255, 255), &hBitmap) != Gdiplus::Ok)
        return nullptr;
    size.cx = (LONG)picture.GetWidth();
    size.cy = (LONG)picture.GetHeight();
    return hBitmap;
}

HBITMAP ScalePolicyPicture(const CString& strPngPath, int cx, int cy)
{
    if (cx <= 0 || cy <= 0)
        return nullptr;
    Gdiplus::Bitmap picture(strPngPath.GetString());
    if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetWidth() == 0)
        return nullptr;
    // The picture is stretched to exactly cx x cy; keeping its proportions depends on the size the
    // caller asks for.
    Gdiplus::Bitmap scaled(cx, cy, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&scaled);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        if (g.DrawImage(&picture, Gdiplus::Rect(0, 0, cx, cy)) != Gdiplus::Ok)
            return nullptr;
    }
    HBITMAP hBitmap = nullptr;
    if (scaled.GetHBITMAP(Gdiplus::Color(255, 255, 255), &hBitmap) != Gdiplus::Ok)
        return nullptr;
    return hBitmap;
}

bool DrawPolicyBitmapOnPage(HDC hPrinterDC, HBITMAP hPicture, const SIZE& size)
{
    // The printable area is read in device pixels and converted to the DC's logical units, so
    // PolicyPrintRect works in the same units StretchBlt uses.
    POINT pts[2] = {{0, 0}, {::GetDeviceCaps(hPrinterDC, HORZRES), ::GetDeviceCaps(hPrinterDC, VERTRES)}};
    ::DPtoLP(hPrinterDC, pts, 2);
    CRect rc = PolicyPrintRect(pts[1].x - pts[0].x, pts[1].y - pts[0].y);
    HDC hMem = ::CreateCompatibleDC(hPrinterDC);
    if (!hMem)
        return false;
    // HALFTONE averages source pixels when the large picture is shrunk to the page. The old object
    // is selected back before the memory DC is deleted, so the caller's bitmap is no longer held
    // by it.
    HGDIOBJ hOld = ::SelectObject(hMem, hPicture);
    ::SetStretchBltMode(hPrinterDC, HALFTONE);
    BOOL bOk = ::StretchBlt(hPrinterDC, rc.left, rc.top, rc.Width(), rc.Height(), hMem, 0, 0, size.cx, size.cy,
                            SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    return bOk != FALSE;
}

bool DrawPolicyOnPage(HDC hPrinterDC, const CString& strPngPath)
{
    SIZE size = {};
    HBITMAP hBitmap = LoadPolicyBitmap(strPngPath, size);
    if (!hBitmap)
        return false;
    // The bitmap is deleted whether or not the drawing succeeded.
    bool bOk = DrawPolicyBitmapOnPage(hPrinterDC, hBitmap, size);
    ::DeleteObject(hBitmap);
    return bOk;
}

// What the two insurance pages (information page and purchase form) share:
// their fonts and the 70-pixel header with the insurer and the platform.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KitGdiPlus.h"

// "宋体" 14 px and "黑体" 22 px, normal weight, ClearType.
void CreateInsuranceFonts(CFont& font14, CFont& font22);
// The header across nWidth pixels: ring, insurer's mark and name, logo, slogans.
void PaintInsuranceHeader(Gdiplus::Graphics& g, HDC hDC, HFONT hFont22, int nWidth);
// A section band with its title and frame: band (0, y, w, 26), frame
// (0, y, w - 1, nFrameHeight), title at (10, y + 2).
void PaintInsuranceSection(Gdiplus::Graphics& g, HDC hDC, HFONT hFont14, int y, int nWidth, int nFrameHeight,
                           const wchar_t* pszTitle);

struct InsuranceSectionInfo
{
    int y;
    int nFrameHeight;
    const wchar_t* pszTitle;
};
// WM_PAINT of a whole page of the insurance module: white, the header and the
// sections across its client width, composed off screen.
void PaintInsurancePage(CWnd* pPage, HFONT hFont14, HFONT hFont22, const InsuranceSectionInfo* pSections,
                        int nSections);

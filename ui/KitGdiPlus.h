// MinGW's <gdiplus.h> wants min/max and the COM basics in view.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <algorithm>
namespace Gdiplus
{
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

#include <memory>

// The skin's colours are ARGB values.
typedef Gdiplus::ARGB KVARGB;

// A picture of the program's image folder, by its name ("image\x.png").
class CString;
CString KvImagePath(const wchar_t* pszRelative);

// The font of lf, or the largest smaller one (down to nMinHeight pixels) in
// which the text, laid out with the format it is drawn with, is no wider
// than nWidth. A text that fits nowhere gets the smallest.
std::unique_ptr<Gdiplus::Font> KvFitFont(Gdiplus::Graphics& g, HDC hDC, LOGFONTW lf, const wchar_t* pszText,
                                         int nWidth, const Gdiplus::StringFormat& format, int nMinHeight);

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

// The skin's colours are ARGB values.
typedef Gdiplus::ARGB KVARGB;

// A picture of the program's image folder, by its name ("image\x.png").
class CString;
CString KvImagePath(const wchar_t* pszRelative);

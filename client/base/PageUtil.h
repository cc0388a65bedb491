// Small helpers the account pages share.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KitGdiPlus.h"

#include <functional>

// One line in the program's log (nothing once the common data has gone).
void WritePageLog(const CString& strText);
// A page font: default character set, ClearType, Swiss family.
void CreatePageFont(CFont& font, int nHeight, const wchar_t* pszFace = L"宋体", int nWeight = FW_NORMAL);
// A control's rectangle in its parent's client coordinates (empty when missing).
CRect ChildRect(CWnd* pParent, int nId);
// WM_PAINT of a page through a white 32-bit ARGB off-screen picture of its
// client size, drawn at (0, 0) when draw is done (hDC: the paint DC, for fonts).
void PaintPageOffscreen(
    CWnd* pPage, const std::function<void(Gdiplus::Graphics& g, HDC hDC, const CRect& rcClient)>& draw);

// Small helpers the account pages share.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KitGdiPlus.h"

#include <functional>
#include <memory>

// One line in the program's log (nothing once the common data has gone).
void WritePageLog(const CString& strText);
// A page font: default character set, ClearType, Swiss family unless another is given.
void CreatePageFont(CFont& font, int nHeight, const wchar_t* pszFace = L"宋体", int nWeight = FW_NORMAL,
                    BYTE nFamily = FF_SWISS);
// The GDI+ font of a GDI font, made through hDC (hFont is selected into it only
// for the moment this takes).
std::unique_ptr<Gdiplus::Font> MakeGdiPlusFont(HDC hDC, HFONT hFont);
// A control's rectangle in its parent's client coordinates (empty when missing).
CRect ChildRect(CWnd* pParent, int nId);
// WM_PAINT of a page through a white 32-bit ARGB off-screen picture of its
// client size, drawn at (0, 0) when draw is done (hDC: the paint DC, for fonts).
void PaintPageOffscreen(
    CWnd* pPage, const std::function<void(Gdiplus::Graphics& g, HDC hDC, const CRect& rcClient)>& draw);
// The same for the part rcPart of the client area only, through a transparent
// picture laid over what the window shows there; draw still works in client
// coordinates. Nothing is drawn when rcPart is empty.
void PaintPageOffscreen(
    CWnd* pPage, const CRect& rcPart,
    const std::function<void(Gdiplus::Graphics& g, HDC hDC, const CRect& rcClient)>& draw);

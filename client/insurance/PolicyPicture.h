// The policy as a picture: the fields of a policy drawn onto the blank form
// (the template "InsuranceOrderDetail.kv", 2480 x 3508 pixels), saved as PNG,
// and put on a printer's page. Free functions, used by the policy detail
// dialog and reached by tests without it.
#pragma once

#include "client/insurance/InsurancePolicyInfo.h"
#include "mfc/AfxWin.h"
#include "ui/KitGdiPlus.h"

// Size of the template in pixels (an A4 page at 300 dots per inch).
const int kPolicyTemplateWidth = 2480;
const int kPolicyTemplateHeight = 3508;

// The two "黑体" fonts of the form (cell heights 44 and 50); the caller owns them.
void CreatePolicyFonts(CFont& font44, CFont& font50);
// Draws the fields of the policy onto a graphics of the template's size.
void DrawPolicyFields(Gdiplus::Graphics& graphics, const InsurancePolicyInfo& policy, HFONT hFont44,
                      HFONT hFont50);
// Loads the template, draws the policy and writes the PNG; false when the
// template cannot be read or the PNG cannot be written (no file is left).
bool BuildPolicyPictureFile(const CString& strTemplatePath, const CString& strPngPath,
                            const InsurancePolicyInfo& policy, HFONT hFont44, HFONT hFont50);
// Class id of the GDI+ encoder whose MIME type is "image/png".
bool GetPngEncoderClsid(CLSID& clsid);
// The rectangle (device units) the picture takes on a page whose printable
// area is nWidth x nHeight: offset (30, 40), scaled to what is left of the
// printable area with the picture's proportions kept.
CRect PolicyPrintRect(int nWidth, int nHeight);
// The PNG as a bitmap of its own pixels (size), for a page; null when it
// cannot be read. The caller deletes it.
HBITMAP LoadPolicyBitmap(const CString& strPngPath, SIZE& size);
// The PNG scaled to cx x cy for the screen; null when it cannot be read. The
// caller deletes it.
HBITMAP ScalePolicyPicture(const CString& strPngPath, int cx, int cy);
// Stretches a loaded picture onto the printer DC's current page; false when
// it could not be drawn.
bool DrawPolicyBitmapOnPage(HDC hPrinterDC, HBITMAP hPicture, const SIZE& size);
// The same from the PNG file; false when the picture cannot be loaded.
bool DrawPolicyOnPage(HDC hPrinterDC, const CString& strPngPath);

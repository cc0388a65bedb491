/*
 * Shows a red packet: a layered skin picture with the amount and a name drawn on it. A tips window
 * runs its own modal loop during initialisation. ShowRedPacket creates the dialog modeless, runs a
 * modal loop, and destroys the window if it still exists. The window closes on a left click or
 * when it loses activation.
 */
#include "client/account/RedBagDlg.h"
#include "client/account/RedBagTipsDlg.h"
#include "common/CommonData.h"

namespace
{
const wchar_t g_strDefaultName[] = L"Vcoin";

// A GDI+ font of the face, pixel height and style (through GDI, which knows the face's replacements).
Gdiplus::Font* NewSkinFont(HDC hDC, int nPixels, bool bItalic)
{
    // A negative lfHeight selects the font by character height in pixels. The font is always bold,
    // and the caller deletes it.
    LOGFONTW lf = {};
    lf.lfHeight = -nPixels;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = bItalic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    wcscpy_s(lf.lfFaceName, L"宋体");
    return new Gdiplus::Font(hDC, &lf);
}
} // namespace

IMPLEMENT_DYNAMIC(CRedBagDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CRedBagDlg, CBaseDialog)
ON_WM_LBUTTONDOWN()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CRedBagDlg::CRedBagDlg() : CBaseDialog(IDD, nullptr)
{
    m_bShowTitleBar = 0;
    m_bLayeredSkin = 1;
    m_strSkinImage = KvImagePath(L"image\\redbag.png");
    m_nSkinWidth = 600;
    m_nSkinHeight = 564;
}

void CRedBagDlg::SetRedPacket(int nAmount, const CString& strName)
{
    m_nAmount = nAmount;
    // An empty name is replaced by the default name.
    m_strName = strName.IsEmpty() ? CString(g_strDefaultName) : strName;
}

BOOL CRedBagDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    // RunModalLoop blocks here until the tips window ends, before the red packet finishes
    // initialising.
    CRedBagTipsDlg tips;
    if (tips.Create(CRedBagTipsDlg::IDD, nullptr))
    {
        tips.ShowWindow(SW_SHOW);
        tips.RunModalLoop(0);
        if (::IsWindow(tips.m_hWnd))
            tips.DestroyWindow();
    }
    return TRUE;
}

void CRedBagDlg::OnDrawSkin(Gdiplus::Graphics& g)
{
    // The screen DC is used only to build the fonts and is released before drawing.
    HDC hDC = ::GetDC(nullptr);
    Gdiplus::Font* pAmountFont = NewSkinFont(hDC, 80, true);
    Gdiplus::Font* pNameFont = NewSkinFont(hDC, 40, false);
    ::ReleaseDC(nullptr, hDC);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::StringFormat format;
    // The amount is aligned right and bottom in its box, so it ends near x=295. The name's box
    // starts at 290 and is aligned left, so the two texts sit side by side on a shared baseline
    // area.
    format.SetAlignment(Gdiplus::StringAlignmentFar);
    format.SetLineAlignment(Gdiplus::StringAlignmentFar);
    CString strAmount;
    strAmount.Format(L"%d", m_nAmount);
    Gdiplus::SolidBrush red(Gdiplus::Color(0xffe21914)), darkRed(Gdiplus::Color(0xff8d0300));
    g.DrawString(strAmount.GetString(), -1, pAmountFont, Gdiplus::RectF(95, 150, 200, 140), &format, &red);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    g.DrawString(m_strName.GetString(), -1, pNameFont, Gdiplus::RectF(290, 140, 200, 140), &format, &darkRed);
    delete pAmountFont;
    delete pNameFont;
}

void CRedBagDlg::OnLButtonDown(UINT, CPoint)
{
    // The handle is kept because the window may be gone after OnOK; Default runs only if it still
    // exists.
    HWND hWnd = m_hWnd;
    OnOK();
    if (::IsWindow(hWnd))
        Default();
}

void CRedBagDlg::OnActivate(UINT nState, CWnd*, BOOL)
{
    // Default handling runs first; losing activation then cancels, so clicking elsewhere closes
    // the packet.
    Default();
    if (nState == WA_INACTIVE)
        OnCancel();
}

void ShowRedPacket(int nAmount, const CString& strName)
{
    CRedBagDlg dlg;
    dlg.SetRedPacket(nAmount, strName);
    // If creation fails, it returns without showing anything.
    if (!dlg.Create(CRedBagDlg::IDD, nullptr))
        return;
    dlg.ShowWindow(SW_SHOW);
    dlg.RunModalLoop(0);
    if (::IsWindow(dlg.m_hWnd))
        dlg.DestroyWindow();
}

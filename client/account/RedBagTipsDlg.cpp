/*
 * Runs the notice shown before the red packet: a borderless 600×400 layered picture. Over the open
 * rectangle the cursor becomes a hand, and a click there calls OnOK. Any loss of activation calls
 * OnCancel.
 */
#include "client/account/RedBagTipsDlg.h"
#include "common/CommonData.h"

IMPLEMENT_DYNAMIC(CRedBagTipsDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CRedBagTipsDlg, CBaseDialog)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CRedBagTipsDlg::CRedBagTipsDlg() : CBaseDialog(IDD, nullptr), m_rcOpen(0, 0, 0, 0)
{
    m_bShowTitleBar = 0;
    m_bLayeredSkin = 1;
    m_strSkinImage = KvImagePath(L"image\\redbagTips.png");
    m_nSkinWidth = 600;
    m_nSkinHeight = 400;
}

BOOL CRedBagTipsDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    m_rcOpen.SetRect(136, 276, 466, 355);
    return TRUE;
}

void CRedBagTipsDlg::OnMouseMove(UINT, CPoint point)
{
    ::SetCursor(::LoadCursorW(nullptr, m_rcOpen.PtInRect(point) ? IDC_HAND : IDC_ARROW));
    Default();
}

void CRedBagTipsDlg::OnLButtonDown(UINT, CPoint point)
{
    // The handle is kept because OnOK may destroy the window, and Default runs only while the
    // window still exists.
    HWND hWnd = m_hWnd;
    if (m_rcOpen.PtInRect(point))
        OnOK();
    if (::IsWindow(hWnd))
        Default();
}

void CRedBagTipsDlg::OnActivate(UINT nState, CWnd*, BOOL)
{
    Default();
    if (nState == WA_INACTIVE)
        OnCancel();
}

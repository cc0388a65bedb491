/*
 * Implements the vehicle-source picker for sources 0, 1 and 2, each drawn as a picture with a
 * radio button and a label. A source is chosen through its radio button, its label or a click on
 * its picture. Every path ends in SelectSource, which keeps m_nSource, the radio checks and the
 * parent in step. A user whose profile is not official gets no rectangle for source 0, which keeps
 * it out of painting and clicks, and starts on source 1.
 */
#include "client/publish/ReleaseOrderSelCarDlg.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "resources/OrdersRes.h"

IMPLEMENT_DYNAMIC(CReleaseOrderSelCarDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CReleaseOrderSelCarDlg, CBaseDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace
{
const int g_radioIds[3] = {IDC_SELCAR_OFFICIAL, IDC_SELCAR_OUTSIDE, IDC_SELCAR_FRIEND};
const int g_labelIds[3] = {IDC_SELCAR_OFFICIAL_LABEL, IDC_SELCAR_OUTSIDE_LABEL, IDC_SELCAR_FRIEND_LABEL};
} // namespace

// Any source outside 0 to 2 gets black.
COLORREF GetCarSourceColour(int nSource)
{
    switch (nSource)
    {
    case 0:
        return RGB(216, 145, 40);
    case 1:
        return RGB(76, 112, 153);
    case 2:
        return RGB(0, 153, 206);
    default:
        return RGB(0, 0, 0);
    }
}

CReleaseOrderSelCarDlg::CReleaseOrderSelCarDlg(CWnd* pParent) : CBaseDialog(IDD_RELEASE_ORDER_SELCAR, pParent)
{
    m_bShowTitleBar = 0;
    // An empty rectangle marks a source without a picture; OnInitDialog sets only the rectangles
    // of the sources shown.
    for (CRect& rc : m_rcSource)
        rc.SetRectEmpty();
}

CReleaseOrderSelCarDlg::~CReleaseOrderSelCarDlg() = default;

void CReleaseOrderSelCarDlg::ShiftControl(int nId, int dx)
{
    CWnd* pCtrl = GetDlgItem(nId);
    if (!pCtrl)
        return;
    CRect rc;
    pCtrl->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // Moves the control horizontally only, in client coordinates. An id with no control is left
    // alone.
    pCtrl->MoveWindow(rc.left + dx, rc.top, rc.Width(), rc.Height());
}

BOOL CReleaseOrderSelCarDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    // The official radio starts checked in both branches. For a non-official user, SelectSource(1)
    // then unchecks it.
    CheckDlgButton(IDC_SELCAR_OFFICIAL, BST_CHECKED);
    if (GetCommonData()->GetProfile().is_official)
    {
        m_rcSource[0].SetRect(53, 5, 93, 45);
        m_rcSource[1].SetRect(135, 5, 175, 45);
        m_rcSource[2].SetRect(217, 5, 257, 45);
        SelectSource(0); // already current: nothing is posted
    }
    else
    {
        GetDlgItem(IDC_SELCAR_OFFICIAL)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_SELCAR_OFFICIAL_LABEL)->ShowWindow(SW_HIDE);
        ShiftControl(IDC_SELCAR_OUTSIDE, -50);
        ShiftControl(IDC_SELCAR_OUTSIDE_LABEL, -50);
        m_rcSource[1].SetRect(85, 5, 125, 45);
        ShiftControl(IDC_SELCAR_FRIEND, -20);
        ShiftControl(IDC_SELCAR_FRIEND_LABEL, -20);
        m_rcSource[2].SetRect(195, 5, 235, 45);
        // m_nSource starts at 0, so this call differs from it and posts WM_CAR_SOURCE_CHANGED with
        // source 1 to the parent.
        SelectSource(1);
    }
    return TRUE;
}

void CReleaseOrderSelCarDlg::SelectSource(int nSource)
{
    // Choosing the current source again sends nothing, so a click on the already chosen picture
    // does not reach the parent.
    if (nSource == m_nSource)
        return;
    m_nSource = nSource;
    for (int i = 0; i < 3; i++)
        CheckDlgButton(g_radioIds[i], i == nSource ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_CAR_SOURCE_CHANGED, (WPARAM)nSource, 0);
    Invalidate(TRUE);
}

BOOL CReleaseOrderSelCarDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    for (int i = 0; i < 3; i++)
    {
        // Both the radio button and its label select the source, and the base class still handles
        // the command afterwards.
        if (nId == (UINT)g_radioIds[i] || nId == (UINT)g_labelIds[i])
            SelectSource(i);
    }
    return CBaseDialog::OnCommand(wParam, lParam);
}

void CReleaseOrderSelCarDlg::OnLButtonDown(UINT, CPoint point)
{
    for (int i = 0; i < 3; i++)
    {
        // A source with an empty rectangle, such as source 0 for a non-official user, never takes
        // a click. Only the first hit counts.
        if (!m_rcSource[i].IsRectEmpty() && m_rcSource[i].PtInRect(point))
        {
            SelectSource(i);
            break;
        }
    }
    Default();
}

BOOL CReleaseOrderSelCarDlg::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint handler covers the whole client area
}

void CReleaseOrderSelCarDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // Nothing is drawn for a zero-sized client area.
    if (rc.Width() <= 0 || rc.Height() <= 0)
        return;
    // The background and pictures are drawn into a bitmap first and copied to the window in one
    // step. Together with the suppressed background erase, this keeps a half-drawn picker from
    // showing.
    Gdiplus::Bitmap bitmap(rc.Width(), rc.Height(), PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&bitmap);
        Gdiplus::SolidBrush back(0xfff3f3f3);
        g.FillRectangle(&back, 0, 0, rc.Width(), rc.Height());
        for (int i = 0; i < 3; i++)
        {
            if (m_rcSource[i].IsRectEmpty())
                continue;
            CString strName;
            // The chosen source shows picture i+1 and every other source shows picture 0. With
            // source 1 chosen, it shows SelCar2.png and the others show SelCar0.png.
            strName.Format(L"image\\SelCar%d.png", i == m_nSource ? i + 1 : 0);
            Gdiplus::Image image(KvImagePath(strName).GetString());
            // A picture that fails to load is skipped, and the rest still draws.
            if (image.GetLastStatus() == Gdiplus::Ok)
                g.DrawImage(&image, Gdiplus::Rect((INT)m_rcSource[i].left, (INT)m_rcSource[i].top,
                                                  m_rcSource[i].Width(), m_rcSource[i].Height()));
        }
    }
    Gdiplus::Graphics target(dc.GetSafeHdc());
    target.DrawImage(&bitmap, 0, 0, rc.Width(), rc.Height());
}

HBRUSH CReleaseOrderSelCarDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_STATIC)
    {
        const int nId = pWnd->GetDlgCtrlID();
        COLORREF clr = RGB(0, 0, 0);
        for (int i = 0; i < 3; i++)
        {
            // Only the current source's label takes its source colour; every other static text
            // stays black.
            if (nId == g_labelIds[i] && i == m_nSource)
                clr = GetCarSourceColour(i);
        }
        pDC->SetTextColor(clr);
        pDC->SetBkMode(TRANSPARENT);
        // the radio buttons and labels stand on the picker's grey, not on white
        if (!m_brushBack.m_hObject)
            m_brushBack.CreateSolidBrush(RGB(0xf3, 0xf3, 0xf3));
        return (HBRUSH)m_brushBack.m_hObject;
    }
    return hbr;
}

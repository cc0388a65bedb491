/*
 * Paints the title strip: a horn image from the program's image folder inside a light grey frame.
 * On every resize it also fits the ticker child held in m_pAdBar to the slot that GetAdBarRect
 * gives. The destructor destroys the ticker's window if it still exists and deletes the object.
 */
#include "ui/TitleBarDlg.h"

#include "common/CommonData.h"
#include "resources/KitRes.h"
#include "ui/KVPictureCache.h"

IMPLEMENT_DYNAMIC(CTitleBarDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CTitleBarDlg, CBaseDialog)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CTitleBarDlg::CTitleBarDlg(CWnd* pParent) : CBaseDialog(IDD_KV_TITLEBAR, pParent)
{
    // OnSize lays out title buttons only when this flag is set, so this strip skips that step.
    m_bShowTitleBar = 0;
}

CTitleBarDlg::~CTitleBarDlg()
{
    if (m_pAdBar)
    {
        if (::IsWindow(m_pAdBar->m_hWnd))
            m_pAdBar->DestroyWindow();
        delete m_pAdBar;
        m_pAdBar = nullptr;
    }
}

CRect CTitleBarDlg::GetAdBarRect(int nWidth, int nHeight)
{
    // Fixed insets of 65 left, 3 top, 30 right and 4 bottom; e.g. a 600 by 30 strip gives 65,3 to
    // 570,26.
    return CRect(65, 3, nWidth - 30, nHeight - 4);
}

BOOL CTitleBarDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    // The ticker is made by its own subsystem and placed into m_pAdBar; the
    // rectangle it takes is GetAdBarRect, applied in OnSize.
    return TRUE;
}

void CTitleBarDlg::OnSize(UINT, int, int)
{
    // Default lets the window process WM_SIZE before the buttons and ticker are placed.
    Default();
    if (m_bShowTitleBar)
        LayoutTitleButtons();
    Invalidate(FALSE);
    if (m_pAdBar && ::IsWindow(m_pAdBar->m_hWnd))
    {
        CRect rc;
        GetClientRect(&rc);
        CRect rcBar = GetAdBarRect(rc.Width(), rc.Height());
        m_pAdBar->MoveWindow(&rcBar);
    }
}

void CTitleBarDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    Gdiplus::Graphics g(dc.GetSafeHdc());
    // A picture the cache cannot supply skips the horn, and the frame is drawn anyway.
    if (std::shared_ptr<Gdiplus::Image> pHorn = CKVPictureCache::Get(GetExeDir() + L"image\\horn.png"))
        g.DrawImage(pHorn.get(), 30, 5, (INT)pHorn->GetWidth(), (INT)pHorn->GetHeight());
    Gdiplus::Pen pen(Gdiplus::Color(0xffd3d3d3), 1);
    // The frame starts 18 pixels from the left and ends 19 from the right, 1 from the top and 4
    // from the bottom.
    g.DrawRectangle(&pen, 18, 1, rc.Width() - 37, rc.Height() - 5);
}

/*
 * Shows one of two caller-owned pictures; OnInitDialog fills a missing picture with the other,
 * sizes and centres the window, and places the arrow buttons halfway down both sides. OnPaint
 * scales the shown picture into the area under the title bar, and the buttons or Left and Right
 * flip m_nShown between 1 and 2.
 */
#include "ui/ImageDialog.h"

#include "common/CommonData.h"
#include "resources/KitRes.h"

IMPLEMENT_DYNAMIC(CImageDialog, CBaseDialog)

BEGIN_MESSAGE_MAP(CImageDialog, CBaseDialog)
ON_WM_PAINT()
ON_COMMAND(IDC_IMAGE_PREV, OnSwitchImage)
ON_COMMAND(IDC_IMAGE_NEXT, OnSwitchImage)
END_MESSAGE_MAP()

CImageDialog::CImageDialog(CWnd* pParent) : CBaseDialog(IDD_KV_IMAGEDLG, pParent)
{
    m_bNoMinimize = 1;
}

CImageDialog::~CImageDialog() = default;

void CImageDialog::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IMAGE_PREV, m_btnPrev);
    DDX_Control(pDX, IDC_IMAGE_NEXT, m_btnNext);
}

// Adds 6 and 33 pixels for the frame and title bar, then shrinks both sides by one ratio so the
// window leaves 200 pixels of screen: an 800 x 1000 picture on 1920 x 1080 gives 806 x 1033, ratio
// 1033/880, so about 686 x 880.
CSize CImageDialog::FitDialogSize(int nMaxWidth, int nMaxHeight, int cx, int cy)
{
    int W = nMaxWidth + 6, H = nMaxHeight + 33;
    double rw = (double)W / (cx - 200), rh = (double)H / (cy - 200);
    if (rw > 1 || rh > 1)
    {
        double r = rw > rh ? rw : rh;
        W = (int)(W / r);
        H = (int)(H / r);
    }
    return CSize(W, H);
}

// Only shrinks, keeping proportions, and centres: 400 x 300 in 200 x 200 uses ratio 2 for 200 x
// 150 at y = 25; 400 x 100 gives 200 x 50 at y = 75.
CRect CImageDialog::FitPicture(int w, int h, int A, int B)
{
    int nw = w, nh = h;
    if (w > A && h > B)
    {
        double r = (double)w / A > (double)h / B ? (double)w / A : (double)h / B;
        nw = (int)(w / r);
        nh = (int)(h / r);
    }
    else if (w > A)
    {
        nw = A;
        nh = (int)((long long)h * A / w);
    }
    else if (h > B)
    {
        nw = (int)((long long)w * B / h);
        nh = B;
    }
    int x = (A - nw) / 2, y = (B - nh) / 2;
    return CRect(x, y, x + nw, y + nh);
}

BOOL CImageDialog::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    // Each picture falls back to the other; with neither, the dialog ends at once.
    if (!m_pImageFirst)
        m_pImageFirst = m_pImageSecond;
    if (!m_pImageSecond)
        m_pImageSecond = m_pImageFirst;
    if (!m_pImageFirst)
    {
        EndDialog(IDOK);
        return TRUE;
    }
    int nMaxW = (int)std::max(m_pImageFirst->GetWidth(), m_pImageSecond->GetWidth());
    int nMaxH = (int)std::max(m_pImageFirst->GetHeight(), m_pImageSecond->GetHeight());
    CSize size =
        FitDialogSize(nMaxW, nMaxH, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    const int W = size.cx, H = size.cy;
    SetTitleText(L"认证图片");
    MoveWindow(0, 0, W, H);
    CenterWindow();

    const CString strDir = GetExeDir();
    m_btnPrev.m_bImageMode = 1;
    m_btnPrev.SetNormalImage(strDir + L"image\\ImageLeftNormal.png");
    m_btnPrev.SetHoverImage(strDir + L"image\\ImageLeftFocus.png");
    m_btnNext.m_bImageMode = 1;
    m_btnNext.SetNormalImage(strDir + L"image\\ImageRightNormal.png");
    m_btnNext.SetHoverImage(strDir + L"image\\ImageRightFocus.png");
    // Centres the 45-pixel buttons in the area under the 30-pixel bar: (H - 33 - 45) / 2 + 30.
    int y = (H - 78) / 2 + 30;
    m_btnPrev.MoveWindow(13, y, 20, 45);
    m_btnNext.MoveWindow(W - 33, y, 20, 45);
    return TRUE;
}

void CImageDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The same 6 and 33 pixel margins as FitDialogSize, drawn at offsets 3 and 30.
    const int A = rc.Width() - 6, B = rc.Height() - 33;
    Gdiplus::Image* pImage = m_nShown == 2 ? m_pImageSecond : m_pImageFirst;
    if (!pImage || A <= 0 || B <= 0)
        return;
    int w = (int)pImage->GetWidth(), h = (int)pImage->GetHeight();
    CRect rcPicture(0, 0, A, B);
    // A picture reporting zero size is stretched over the whole area.
    if (w != 0 && h != 0)
        rcPicture = FitPicture(w, h, A, B);
    Gdiplus::Graphics g(dc.GetSafeHdc());
    g.DrawImage(pImage,
                Gdiplus::Rect(3 + rcPicture.left, 30 + rcPicture.top, rcPicture.Width(), rcPicture.Height()));
}

void CImageDialog::OnSwitchImage()
{
    // With both pointers on one picture, switching would change nothing, so m_nShown stays.
    if (m_pImageFirst == m_pImageSecond)
        return;
    m_nShown = m_nShown == 1 ? 2 : 1;
    Invalidate(TRUE);
}

BOOL CImageDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        switch (pMsg->wParam)
        {
        case VK_LEFT:
        case VK_RIGHT:
            OnSwitchImage();
            return TRUE;
        case VK_RETURN:
        case VK_ESCAPE:
            return TRUE;
        }
    }
    // Other messages go straight to CDialog, past CBaseDialog::PreTranslateMessage.
    return CDialog::PreTranslateMessage(pMsg);
}

/*
 * Shows the modeless waiting box. OnInitDialog makes it translucent and click-through, starts the
 * loading GIF at the left, sizes the box to 400x80, centres it and picks the tip font. OnPaint
 * writes the tip to the right of the GIF area and shades a 3-pixel edge at the right and bottom.
 * OnCtlColor paints the background white. The destructor stops the animation before releasing it.
 */
#include "ui/LoadingTipsDlg.h"

#include "common/CommonData.h"
#include "resources/KitRes.h"
#include "ui/KitGdiPlus.h"

IMPLEMENT_DYNAMIC(CLoadingTipsDlg, CDialog)

BEGIN_MESSAGE_MAP(CLoadingTipsDlg, CDialog)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
END_MESSAGE_MAP()

CLoadingTipsDlg::CLoadingTipsDlg(CWnd* pParent) : CDialog(IDD_KV_LOADINGTIPS, pParent) {}

CLoadingTipsDlg::~CLoadingTipsDlg()
{
    m_picLoading.Stop();
    m_picLoading.Unload();
    m_fontTip.DeleteObject();
}

void CLoadingTipsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOADING_PICTURE, m_picLoading);
}

BOOL CLoadingTipsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // WS_EX_LAYERED has to be set before SetLayeredWindowAttributes can apply alpha 220 to the
    // whole window.
    ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, 0, 220, LWA_ALPHA);
    // Together with the layered style, WS_EX_TRANSPARENT lets mouse clicks fall through to the
    // window below.
    ModifyStyleEx(0, WS_EX_TRANSPARENT);

    // The program directory comes with the common data, so it is fetched before GetExeDir.
    GetCommonData();
    if (m_picLoading.Load(GetExeDir() + L"image\\loading.gif"))
        m_picLoading.Draw();
    m_picLoading.MoveWindow(19, 9, 20, 20);
    MoveWindow(0, 0, 400, 80);
    CenterWindow();

    CCommonData* pData = GetCommonData();
    if (pData && pData->m_bYaHeiFont)
        m_fontTip.CreateFont(32, 0, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, L"微软雅黑");
    else
        m_fontTip.CreateFont(25, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, L"宋体");
    return TRUE;
}

void CLoadingTipsDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    Gdiplus::Graphics g(dc.GetSafeHdc());
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // The GDI font is selected into the DC so that Gdiplus::Font(hdc) below takes it on; the old
    // font is put back afterwards.
    HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), m_fontTip.m_hObject);
    {
        Gdiplus::Font font(dc.GetSafeHdc());
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        Gdiplus::SolidBrush brush(0xd2000000);
        // For the 400x80 box the text starts at x 90 and is 300 wide, leaving an 80-wide square
        // for the GIF plus a 10-pixel gap.
        g.DrawString(L"正在加载，请稍后。。。", -1, &font,
                     Gdiplus::RectF((float)(H + 10), 0, (float)(W - 10 - (H + 10)), (float)H), &format,
                     &brush);
    }
    ::SelectObject(dc.GetSafeHdc(), hOld);
    Gdiplus::Region shadow(Gdiplus::Rect(0, 0, W, H));
    // Taking the rectangle one pixel wider and taller than W-3 by H-3 away from the full client
    // area leaves a strip 3 pixels wide along the right and bottom edges.
    shadow.Exclude(Gdiplus::Rect(0, 0, W - 3, H - 3));
    Gdiplus::SolidBrush shadowBrush(0x20000000);
    g.FillRegion(&shadowBrush, &shadow);
}

HBRUSH CLoadingTipsDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG)
    {
        // The brush is created once and reused on every later paint; CBrush frees it when the
        // dialog object is destroyed.
        if (!m_brushDlg.m_hObject)
            m_brushDlg.CreateSolidBrush(RGB(255, 255, 255));
        return (HBRUSH)m_brushDlg.m_hObject;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

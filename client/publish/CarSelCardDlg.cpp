/*
 * A card dialog that shows a downloaded picture, divider lines, a grey badge behind the truck
 * control and a choose button. StartPicture downloads the picture into a temporary file; the
 * downloader notifies this window with WM_DOWNLOAD_DONE, which only repaints. OnPaint draws
 * everything into an off-screen ARGB bitmap and copies it to the screen in one step. A click on
 * the button posts WM_TRUCK_CHOSEN with GetChosenUserId to m_hOwner.
 */
#include "client/publish/CarSelCardDlg.h"
#include "common/AsyncDownloader.h"
#include "common/CommonData.h"
#include "common/FileUtil.h"
#include "common/Messages.h"
#include "common/TimeText.h"
#include "resources/OrdersRes.h"
#include "ui/KVButton.h"

IMPLEMENT_DYNAMIC(CCarSelCardDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CCarSelCardDlg, CBaseDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_DOWNLOAD_DONE, OnDownloadDone)
END_MESSAGE_MAP()

namespace
{
// The ARGB form of RGB(0xcc, 0xcc, 0xcc), the same grey as the brush OnCtlColor returns for the
// truck text.
const KVARGB kBadgeGrey = 0xffcccccc;
}

CCarSelCardDlg::CCarSelCardDlg(UINT nIDTemplate) : CBaseDialog(nIDTemplate, nullptr)
{
    m_bShowTitleBar = 0;
    m_pDownloader = new CAsyncDownloader;
    // a download that ends after the card is gone removes its own file
    m_pDownloader->RemoveLateFiles();
}

CCarSelCardDlg::~CCarSelCardDlg()
{
    if (m_pButton)
    {
        // The window is destroyed before the C++ object is deleted.
        if (::IsWindow(m_pButton->m_hWnd))
            m_pButton->DestroyWindow();
        delete m_pButton;
        m_pButton = nullptr;
    }
    // the downloader first: from then on a running download cleans up after itself
    delete m_pDownloader;
    m_pDownloader = nullptr;
    // The picture file is deleted only after the downloader is gone.
    if (!m_strPicturePath.IsEmpty())
        DeleteLocalFile(m_strPicturePath);
    m_brushBadge.DeleteObject();
}

void CCarSelCardDlg::CreateChooseButton(const wchar_t* pszText, KVARGB clrNormal, KVARGB clrHover)
{
    m_pButton = new CKVButton;
    // A fixed pixel rectangle, which is why FitToStrip skips the button.
    m_pButton->Create(pszText, WS_CHILD | WS_VISIBLE, CRect(525, 45, 600, 80), this, IDC_CARD_CHOOSE);
    m_pButton->m_clrBack = clrNormal;
    m_pButton->m_clrBackHover = clrHover;
    m_pButton->Invalidate(TRUE);
}

void CCarSelCardDlg::FitToStrip()
{
    // Scales each child vertically into a 125-pixel strip. For example, on a 250-pixel card a
    // child at top 100 moves to 50 and its height halves, but never drops below 14.
    const int kStrip = 125;
    CRect rcCard;
    GetClientRect(&rcCard);
    const int nHeight = rcCard.Height();
    // A card already no taller than the strip is left as it is.
    if (nHeight <= kStrip)
        return;
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
    {
        if (pChild == m_pButton)
            continue; // placed in pixels already
        CRect rc;
        pChild->GetWindowRect(&rc);
        ScreenToClient(&rc);
        pChild->MoveWindow(rc.left, rc.top * kStrip / nHeight, rc.Width(),
                           rc.Height() * kStrip / nHeight > 14 ? rc.Height() * kStrip / nHeight : 14);
    }
}

void CCarSelCardDlg::StartPicture(const CString& strUrl, int nId)
{
    // Notices go to this card's window, so the window must exist before the call.
    m_pDownloader->m_hNotifyWnd = m_hWnd;
    // The path is built from the photo temp directory, the current time stamp and nId; the
    // destructor deletes this same path.
    m_strPicturePath.Format(L"%s%s%d.jpg", GetPhotoTmpDir().GetString(), GetCurrentTimeStamp().GetString(),
                            nId);
    m_pDownloader->Start(strUrl, m_strPicturePath, 0);
}

BOOL CCarSelCardDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only a click on the choose button with an owner set posts the choice; the base class still
    // handles every command.
    if (LOWORD(wParam) == IDC_CARD_CHOOSE && HIWORD(wParam) == BN_CLICKED && m_hOwner)
        ::PostMessageW(m_hOwner, WM_TRUCK_CHOSEN, (WPARAM)GetChosenUserId(), 0);
    return CBaseDialog::OnCommand(wParam, lParam);
}

LRESULT CCarSelCardDlg::OnDownloadDone(WPARAM, LPARAM)
{
    Invalidate(TRUE);
    return 0;
}

BOOL CCarSelCardDlg::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint handler covers the card
}

void CCarSelCardDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    // A client area with no width or height has nothing to draw, and the bitmap needs positive
    // sizes.
    if (W <= 0 || H <= 0)
        return;
    Gdiplus::Bitmap bitmap(W, H, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&bitmap);
        Gdiplus::SolidBrush white(0xffffffff);
        g.FillRectangle(&white, 0, 0, W - 1, H - 1);
        Gdiplus::Pen bottom(Gdiplus::Color(0xff999999), 1);
        g.DrawLine(&bottom, 0, H - 1, W, H - 1);
        // The picture is drawn only when the file exists and loads, so a download still running or
        // one that failed leaves that spot blank.
        if (!m_strPicturePath.IsEmpty() && ::GetFileAttributesW(m_strPicturePath) != INVALID_FILE_ATTRIBUTES)
        {
            Gdiplus::Image picture(m_strPicturePath.GetString());
            if (picture.GetLastStatus() == Gdiplus::Ok)
                g.DrawImage(&picture, Gdiplus::Rect(24, 20, 73, 73));
        }
        Gdiplus::Pen divider(Gdiplus::Color(0xffdddddd), 1);
        // GetDividers yields x positions and ends with a negative value.
        for (const int* px = GetDividers(); *px >= 0; ++px)
            g.DrawLine(&divider, *px, 20, *px, 100);
        if (CWnd* pTruck = GetDlgItem(IDC_CARD_TRUCK))
        {
            CRect rcTruck;
            pTruck->GetWindowRect(&rcTruck);
            ScreenToClient(&rcTruck);
            Gdiplus::SolidBrush badge(kBadgeGrey);
            // The badge reaches 4 pixels above and below the truck control.
            g.FillRectangle(&badge, (INT)rcTruck.left, (INT)rcTruck.top - 4, rcTruck.Width(), rcTruck.Height() + 8);
        }
    }
    Gdiplus::Graphics target(dc.GetSafeHdc());
    target.DrawImage(&bitmap, 0, 0, W, H);
}

HBRUSH CCarSelCardDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Other control types keep the base class's brush.
    if (nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_EDIT)
        return hbr;
    const int nId = pWnd->GetDlgCtrlID();
    if (nId == IDC_CARD_DRIVER || nId == IDC_CARD_PLATE)
        pDC->SelectObject(&m_fontBold);
    if (nId == IDC_CARD_TRUCK)
    {
        // white on the grey badge the card paints behind it
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->SetBkMode(TRANSPARENT);
        // The brush is created once, kept for later calls, and deleted in the destructor.
        if (!m_brushBadge.m_hObject)
            m_brushBadge.CreateSolidBrush(RGB(0xcc, 0xcc, 0xcc));
        return (HBRUSH)m_brushBadge.m_hObject;
    }
    return hbr;
}

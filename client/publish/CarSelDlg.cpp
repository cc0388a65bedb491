/*
 * Runs the truck chooser. On init it sizes itself to 650×800 and picks the close-button images and
 * the count text by m_nListKind. In local mode it fills the truck records from the sample strings.
 * It then creates one list child, familiar or official, hands it the records and this window as
 * owner, and fits it inside the client area below a 60-pixel header. A card's WM_TRUCK_CHOSEN
 * closes the dialog with IDOK and the driver id. The destructor destroys and deletes whichever
 * list was made.
 */
#include "client/publish/CarSelDlg.h"
#include "client/publish/CarSelFriendDlg.h"
#include "client/publish/CarSelOfficialDlg.h"
#include "client/publish/PublishText.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "resources/OrdersRes.h"

IMPLEMENT_DYNAMIC(CCarSelDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CCarSelDlg, CBaseDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_TRUCK_CHOSEN, OnTruckChosen)
END_MESSAGE_MAP()

CCarSelDlg::CCarSelDlg(CWnd* pParent) : CBaseDialog(IDD_CARSEL, pParent)
{
    m_bNoMinimize = 1;
}

CCarSelDlg::~CCarSelDlg()
{
    // A generic lambda, so the same steps serve both list pointer types. The window is destroyed
    // only if it still exists, then the object is deleted and the pointer cleared, so a null
    // pointer is skipped.
    auto destroy = [](auto*& pList) {
        if (pList)
        {
            if (::IsWindow(pList->m_hWnd))
                pList->DestroyWindow();
            delete pList;
            pList = nullptr;
        }
    };
    destroy(m_pFriendList);
    destroy(m_pOfficialList);
}

BOOL CCarSelDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    MoveWindow(0, 0, 650, 800);
    CenterWindow();
    LayoutTitleButtons();
    CRect rcList;
    GetClientRect(&rcList);
    // The list starts 60 pixels down, just under the header line drawn at y 59, and keeps a
    // 3-pixel margin on the other sides.
    rcList.left += 3;
    rcList.top += 60;
    rcList.right -= 3;
    rcList.bottom -= 3;

    const CString strDir = GetExeDir();
    if (m_nListKind == 1)
        SetCloseButtonImages(strDir + L"image\\exit_nor_friend_car.png", strDir + L"image\\exit_foc_friend_car.png");
    else
        SetCloseButtonImages(strDir + L"image\\exit_nor_official_car.png",
                             strDir + L"image\\exit_foc_official_car.png");
    m_clrFrame = m_clrTitleBar = 0xff333333;
    SetDlgItemText(IDC_CARSEL_COUNT,
                   FormatChooserCountText(m_nListKind, m_nFriendCount, m_nOfficialCount, m_nOfficialUsable));

    // In local mode the shown list's records are read from the sample strings.
    if (GetCommonData()->m_bLocalMode)
    {
        if (m_nListKind == 1)
            ReadFriendTruckList(g_strSampleFriendTrucks, m_friendTrucks);
        else
            ReadOfficialTruckList(g_strSampleOfficialTrucks, m_officialTrucks);
    }

    CCarSelListDlg* pList = nullptr;
    if (m_nListKind == 1)
    {
        m_pFriendList = new CCarSelFriendDlg;
        // The records must be set before Create, because the list's OnInitDialog makes one card
        // per record.
        m_pFriendList->m_trucks = m_friendTrucks;
        pList = m_pFriendList;
    }
    else
    {
        m_pOfficialList = new CCarSelOfficialDlg;
        m_pOfficialList->m_trucks = m_officialTrucks;
        pList = m_pOfficialList;
    }
    // Set before Create, since CreateCard copies the owner into each card during the list's init.
    pList->m_hOwner = m_hWnd;
    pList->Create(IDD_CARSEL_LIST, this);
    // Moving changes the client height, so the scroll range computed during the list's init is
    // recomputed right after.
    pList->MoveWindow(&rcList);
    pList->UpdateScrollRange();
    pList->ShowWindow(SW_SHOW);
    Invalidate(TRUE);
    return TRUE;
}

void CCarSelDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Gdiplus::Pen pen(Gdiplus::Color(0xff000000), 1);
    g.DrawLine(&pen, (INT)rc.left + 3, (INT)rc.top + 59, (INT)rc.right - 3, (INT)rc.top + 59);
}

HBRUSH CCarSelDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The count line is blue for familiar trucks and orange for official ones.
    if ((nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT) && pWnd->GetDlgCtrlID() == IDC_CARSEL_COUNT)
        pDC->SetTextColor(m_nListKind == 1 ? RGB(0, 153, 206) : RGB(216, 145, 40));
    return hbr;
}

LRESULT CCarSelDlg::OnTruckChosen(WPARAM wParam, LPARAM)
{
    // wParam is the driver's user id posted by the card's button; OnOK ends the modal loop with
    // IDOK.
    m_nChosenId = (int)wParam;
    OnOK();
    return 0;
}

/*
 * Fills a familiar-truck card. After the base init it makes a blue choice button and sets the
 * driver, organisation, last address, and truck type plus length. It hides the distance and
 * arrival fields that only official cards fill, squeezes the rows into the strip and starts the
 * driver's picture keyed by the record id.
 */
#include "client/publish/CarSelFriendCardDlg.h"
#include "resources/OrdersRes.h"
#include "ui/KVButton.h"

IMPLEMENT_DYNAMIC(CCarSelFriendCardDlg, CCarSelCardDlg)

CCarSelFriendCardDlg::CCarSelFriendCardDlg() : CCarSelCardDlg(IDD_CARSEL_FRIEND_CARD) {}

CCarSelFriendCardDlg::~CCarSelFriendCardDlg() = default;

const int* CCarSelFriendCardDlg::GetDividers() const
{
    // One divider at x 500; the -1 ends the list.
    static const int dividers[] = {500, -1};
    return dividers;
}

BOOL CCarSelFriendCardDlg::OnInitDialog()
{
    CCarSelCardDlg::OnInitDialog();
    CreateChooseButton(L"下单给他", 0xff0099ce, 0xff5cbddd);
    SetDlgItemText(IDC_CARD_DRIVER, m_truck.name);
    SetDlgItemText(IDC_CARD_PLATE, m_truck.org_name);
    SetDlgItemText(IDC_CARD_ADDRESS, m_truck.last_address);
    SetDlgItemText(IDC_CARD_TRUCK, m_truck.truck_type + m_truck.truck_length);
    GetDlgItem(IDC_CARD_DISTANCE)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_CARD_ARRIVAL)->ShowWindow(SW_HIDE);
    FitToStrip();
    StartPicture(m_truck.head_pic, m_truck.id);
    return TRUE;
}

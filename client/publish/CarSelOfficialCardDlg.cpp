/*
 * Fills an official-truck card. After the base init it makes an orange choice button, which
 * becomes a disabled one when the truck is not available. It sets the driver, organisation,
 * address, summary, price, current task, distance to the loading place and arrival text. Then it
 * squeezes the rows into the strip and starts the truck's work picture. The button reports
 * user_id, while the picture is keyed by truck_id.
 */
#include "client/publish/CarSelOfficialCardDlg.h"
#include "client/publish/PublishText.h"
#include "common/Clock.h"
#include "resources/OrdersRes.h"
#include "ui/KVButton.h"

IMPLEMENT_DYNAMIC(CCarSelOfficialCardDlg, CCarSelCardDlg)

CCarSelOfficialCardDlg::CCarSelOfficialCardDlg() : CCarSelCardDlg(IDD_CARSEL_OFFICIAL_CARD) {}

CCarSelOfficialCardDlg::~CCarSelOfficialCardDlg() = default;

const int* CCarSelOfficialCardDlg::GetDividers() const
{
    // The 525 divider lines up with the choice button's left edge.
    static const int dividers[] = {425, 525, -1};
    return dividers;
}

CString CCarSelOfficialCardDlg::GetArrivalText() const
{
    SYSTEMTIME now = {};
    // The arrival text is computed once, against the clock at init, and is not refreshed while the
    // chooser stays open.
    KvGetLocalTime(&now);
    return FormatArrivalText(m_truck.about_arrive_time, now);
}

BOOL CCarSelOfficialCardDlg::OnInitDialog()
{
    CCarSelCardDlg::OnInitDialog();
    // The same colour for normal and hover, so the button shows no hover change.
    CreateChooseButton(L"预约", 0xffd89128, 0xffd89128);
    if (!m_truck.is_available)
    {
        m_pButton->SetButtonText(L"不可预约");
        m_pButton->EnableButton(false);
    }
    SetDlgItemText(IDC_CARD_DRIVER, m_truck.user_name);
    SetDlgItemText(IDC_CARD_PLATE, m_truck.org_name);
    SetDlgItemText(IDC_CARD_ADDRESS, m_truck.poi.address);
    SetDlgItemText(IDC_CARD_TRUCK, m_truck.truck_summary);
    SetDlgItemText(IDC_CARD_PRICE, FormatTruckPriceText(m_truck.price));
    SetDlgItemText(IDC_CARD_STATE, FormatTaskRouteText(m_truck.current_task_from_city, m_truck.current_task_to_city));
    SetDlgItemText(IDC_CARD_DISTANCE, FormatLoadDistanceText(m_truck.to_city, m_truck.to_load_distance));
    SetDlgItemText(IDC_CARD_ARRIVAL, GetArrivalText());
    FitToStrip();
    StartPicture(m_truck.work_img, m_truck.truck_id);
    return TRUE;
}

// The order card in special-offer mode: the offer's labels and countdown,
// ordering on the offer through the publish frame.
#include "client/hall/OrderBidsDlg.h"

#include "client/publish/ReleaseOrderDlg.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "common/TimeText.h"
#include "resources/OrdersRes.h"

#include <memory>

namespace
{
const wchar_t g_strOfferPublisher[] = L"求货方";
const wchar_t g_strOfferPictures[] = L"认证照片";
// How long a click on the order button waits for the bid's reply.
const DWORD g_dwBidReplyWaitMs = 5000;
} // namespace

OrderInfo COrderBidsDlg::OrderViewOf(const SpecialOfferInfo& offer)
{
    OrderInfo order;
    order.from_no = offer.from_no;
    order.to_no = offer.to_no;
    order.from_name = offer.from_name;
    order.to_name = offer.to_name;
    order.order_type = offer.offer_type; // 2 goods, any other the truck text
    order.truck_type = offer.truck_type;
    order.truck_length = offer.truck_length;
    order.cargo_type = offer.cargo_type;
    order.cargo_amount = offer.cargo_amount;
    order.order_status = offer.offer_status;
    order.user_id = offer.user_id;
    order.user_name = offer.user_name;
    order.org_name = offer.org_name;
    order.phone = offer.phone;
    order.msg = offer.msg;
    order.voice_name = offer.voice_name;
    order.voice_duration = offer.voice_duration;
    return order; // org_address stays empty: an offer has none
}

CString COrderBidsDlg::FormatOfferGoodsText(const SpecialOfferInfo& offer)
{
    CString str = FormatGoodsText(OrderViewOf(offer));
    if (offer.offer_type == 3)
        str.AppendFormat(L" %d元/车", offer.price);
    else if (offer.offer_type == 2 && offer.cargo_type == 1)
        str.AppendFormat(L" %d元/吨", offer.price);
    else if (offer.offer_type == 2 && offer.cargo_type == 2)
        str.AppendFormat(L" %d元/方", offer.price);
    return str;
}

void COrderBidsDlg::InitSpecialOffer()
{
    SetDlgItemText(IDC_BIDS_PUBLISHER_LABEL, g_strOfferPublisher);
    SetDlgItemText(IDC_BIDS_PICTURES_LABEL, g_strOfferPictures);
    for (int nId : {IDC_BIDS_FROM_NAME, IDC_BIDS_TO_NAME, IDC_BIDS_ADDRESS_LABEL})
        if (CWnd* pWnd = GetDlgItem(nId))
            pWnd->ShowWindow(SW_HIDE);
    const CString strDir = GetExeDir();
    m_btnGrab.m_strNormalImage = strDir + L"image\\SpcialOrderBidsNormal.png";
    m_btnGrab.m_strHoverImage = strDir + L"image\\SpcialOrderBidsOver.png";
    m_btnGrab.m_strDisabledImage = strDir + L"image\\SpcialOrderBidsDisable.png";
    m_btnGrab.Invalidate(TRUE);
    SetTimer(IDT_COUNTDOWN_TICK, 1000, nullptr);
}

void COrderBidsDlg::DisableGrabButton()
{
    if (!m_btnGrab.IsWindowEnabled())
        return;
    m_btnGrab.EnableButton(false);
}

void COrderBidsDlg::OnCountdownTick()
{
    CString strLeft;
    if (!GetRemainTimeText(m_offer.end_time, strLeft))
    {
        KillTimer(IDT_COUNTDOWN_TICK);
        DisableGrabButton();
    }
    else if (m_rcTimeText.left > 0)
        InvalidateRect(&m_rcTimeText, FALSE);
}

LRESULT COrderBidsDlg::OnOfferBidRefused(WPARAM wParam, LPARAM)
{
    std::unique_ptr<CString> pText((CString*)wParam);
    ShowBox(pText ? *pText : CString()); // the refusal's words, not the reply (made by the worker)
    // then as any failed bid: no ordering on this offer
    SendMessage(WM_BIDS_RESULT, (WPARAM)400, 1);
    return 0;
}

void COrderBidsDlg::OpenSpecialOfferOrder()
{
    // The publish frame's form depends on the offer's publisher: wait a
    // little for the bid's reply (whatever arrived by then is used).
    ::WaitForSingleObject(m_hReplyEvent, g_dwBidReplyWaitMs);
    TakeBidReply();
    RunReleaseOrder(m_bidInfo.user_type);
    EndDialog(IDOK);
}

void COrderBidsDlg::RunReleaseOrder(int nOfferUserType)
{
    CReleaseOrderDlg frame;
    frame.m_offer = m_offer;
    frame.m_bPrefill = 1;
    frame.m_nOfferUserType = nOfferUserType;
    frame.DoModal();
}

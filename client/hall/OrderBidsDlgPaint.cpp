// The order card's painted header: the area names beside their labels, the
// goods and the loading time (or the countdown), the dashed separators and
// the phone number.
#include "client/hall/OrderBidsDlg.h"

#include "client/base/PageUtil.h"
#include "client/hall/OrderText.h"
#include "common/CommonData.h"
#include "common/TimeText.h"
#include "resources/OrdersRes.h"
#include "ui/KitGdiPlus.h"

#include <memory>

namespace
{
// Between the phone number and the grab button.
const int g_nPhoneGap = 4;
// The smallest phone font tried; a text that does not fit even so is cut.
const int g_nPhoneMinHeight = 12;

Gdiplus::RectF ToRectF(const CRect& rc)
{
    return Gdiplus::RectF((Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top, (Gdiplus::REAL)rc.Width(),
                          (Gdiplus::REAL)rc.Height());
}
} // namespace

CString COrderBidsDlg::FormatPhone(const CString& strPhone, bool bFull)
{
    CString str(strPhone);
    if (!str.IsEmpty() && str[0] == L'2')
        str = str.Mid(1);
    if (str.GetLength() != 11)
        return str;
    CString strOut;
    if (bFull)
        strOut.Format(L"%s-%s-%s", str.Left(3).GetString(), str.Mid(3, 4).GetString(), str.Right(4).GetString());
    else
        strOut.Format(L"%s **** %s", str.Left(3).GetString(), str.Right(4).GetString());
    return strOut;
}

CString COrderBidsDlg::FormatGoodsText(const OrderInfo& order)
{
    CString str;
    if (order.order_type == 2)
    {
        CString strAmount = FormatCargoAmount(order.cargo_amount);
        if (order.cargo_type == 1)
            str.Format(L"重货%s吨", strAmount.GetString());
        else if (order.cargo_type == 2)
            str.Format(L"泡货%s方", strAmount.GetString());
    }
    else
        str.Format(L"%s %s", order.truck_length.GetString(), order.truck_type.GetString());
    return str;
}

// Where the phone number goes: right of its label, and left of the grab
// button that shares its row (the button stays in its place; the number
// gets the space before it).
CRect COrderBidsDlg::GetPhoneRect()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rcLabel = ChildRect(this, IDC_BIDS_PHONE_LABEL);
    int nRight = rcClient.right - 3;
    const CRect rcGrab = ChildRect(this, IDC_BIDS_GRAB);
    if (!rcGrab.IsRectEmpty() && rcGrab.left - g_nPhoneGap < nRight)
        nRight = rcGrab.left - g_nPhoneGap;
    return CRect(rcLabel.right + 18, rcLabel.top - 12, nRight, rcLabel.bottom + 10);
}

void COrderBidsDlg::OnPaint()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect I(rcClient.left + 3, rcClient.top + 30, rcClient.right - 3, rcClient.bottom - 3);
    int u = I.Width() / 100;
    int x45 = I.left + 45 * u, x70 = I.left + 70 * u;
    m_rcTimeText = CRect(x70, I.top + 20, I.right, I.top + 55);

    // Everything goes onto one transparent layer laid over the frame and the
    // labels. The time's area, which the countdown repaints alone and without
    // erasing, is filled white on it: no earlier time shows below the new one.
    const CRect rcLayer(0, 0, rcClient.Width() - 6, rcClient.Height() - 33);
    PaintPageOffscreen(this, rcLayer, [&](Gdiplus::Graphics& g, HDC hDC, const CRect&) {
        const CRect rcFromLabel = ChildRect(this, IDC_BIDS_FROM_LABEL), rcToLabel = ChildRect(this, IDC_BIDS_TO_LABEL);
        const CRect rcFromName = ChildRect(this, IDC_BIDS_FROM_NAME), rcToName = ChildRect(this, IDC_BIDS_TO_NAME);
        std::unique_ptr<Gdiplus::Font> pNormal = MakeGdiPlusFont(hDC, m_fontCard);
        Gdiplus::SolidBrush black(0xff000000), blue(0xff2aa7db), white(0xffffffff);
        Gdiplus::StringFormat nearCentre;
        nearCentre.SetAlignment(Gdiplus::StringAlignmentNear);
        nearCentre.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        nearCentre.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);

        if (CCommonData* pData = GetCommonData())
        {
            CString strFrom = pData->GetAreaName(m_order.from_no), strTo = pData->GetAreaName(m_order.to_no);
            // A few pixels right of the label, so that its colon stays readable.
            CRect rcFrom(rcFromLabel.right + 6, rcFromLabel.top - 5, rcFromName.left, rcFromLabel.bottom + 5);
            CRect rcTo(rcToLabel.right + 6, rcToLabel.top - 5, rcToName.left, rcToLabel.bottom + 5);
            g.DrawString(strFrom.GetString(), -1, pNormal.get(), ToRectF(rcFrom), &nearCentre, &black);
            g.DrawString(strTo.GetString(), -1, pNormal.get(), ToRectF(rcTo), &nearCentre, &black);
        }

        Gdiplus::StringFormat centreTop;
        centreTop.SetAlignment(Gdiplus::StringAlignmentCenter);
        centreTop.SetLineAlignment(Gdiplus::StringAlignmentNear);
        CString strGoods = m_bSpecialOffer ? FormatOfferGoodsText(m_offer) : FormatGoodsText(m_order);
        g.DrawString(strGoods.GetString(), -1, pNormal.get(), ToRectF(CRect(I.left, I.top + 20, x45, I.top + 55)),
                     &centreTop, &black);

        Gdiplus::StringFormat farTop;
        farTop.SetAlignment(Gdiplus::StringAlignmentFar);
        farTop.SetLineAlignment(Gdiplus::StringAlignmentNear);
        g.DrawString(m_bSpecialOffer ? L"倒计时:" : L"装货时间:", -1, pNormal.get(),
                     ToRectF(CRect(x45, I.top + 20, x70, I.top + 55)), &farTop, &black);
        Gdiplus::StringFormat nearTop;
        nearTop.SetAlignment(Gdiplus::StringAlignmentNear);
        nearTop.SetLineAlignment(Gdiplus::StringAlignmentNear);
        CString strTime;
        if (m_bSpecialOffer)
            GetRemainTimeText(m_offer.end_time, strTime);
        else
            strTime = GetShortDateText(m_order.order_time);
        g.FillRectangle(&white, ToRectF(m_rcTimeText)); // the countdown repaints only this
        g.DrawString(strTime.GetString(), -1, pNormal.get(), ToRectF(m_rcTimeText), &nearTop, &blue);

        Gdiplus::Pen dashed(0xffe4e4e4, 1);
        dashed.SetDashStyle(Gdiplus::DashStyleDash);
        for (int y : {I.top + 65, I.top + 142, I.top + 197})
            g.DrawLine(&dashed, I.left, y, I.right, y);

        CString strPhone = FormatPhone(m_order.phone, m_bGrabbed || m_order.order_status == -1);
        const CRect rcPhone = GetPhoneRect();
        if (rcPhone.Width() <= 0)
            return;
        // Without the layout's padding, so that the measured width is the drawn one.
        Gdiplus::StringFormat phoneFormat(Gdiplus::StringFormat::GenericTypographic());
        phoneFormat.SetAlignment(Gdiplus::StringAlignmentNear);
        phoneFormat.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        phoneFormat.SetFormatFlags(phoneFormat.GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap);
        LOGFONTW lfPhone = {};
        m_fontPhone.GetLogFont(&lfPhone);
        std::unique_ptr<Gdiplus::Font> pPhone =
            KvFitFont(g, hDC, lfPhone, strPhone, rcPhone.Width(), phoneFormat, g_nPhoneMinHeight);
        g.FillRectangle(&white, ToRectF(rcPhone));
        g.DrawString(strPhone.GetString(), -1, pPhone.get(), ToRectF(rcPhone), &phoneFormat, &blue);
    });
}

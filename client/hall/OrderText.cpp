/*
 * Builds the texts an order row shows: the route from its two area names, the information column
 * from cargo kind and amount or the wanted truck plus the short date of create_time, and the short
 * order time. FillOrderDisplayTexts writes all three into the order at once. MakeSampleOrder
 * returns a fixed goods order for local test mode.
 */
#include "client/hall/OrderText.h"
#include "common/CommonData.h"
#include "common/TimeText.h"

CString FormatRouteText(const OrderInfo& order)
{
    // Without common data the route is empty rather than a lone "-".
    CCommonData* pData = GetCommonData();
    CString str;
    if (pData)
        str.Format(L"%s-%s", pData->GetAreaName(order.from_no).GetString(),
                   pData->GetAreaName(order.to_no).GetString());
    return str;
}

CString FormatCargoAmount(float fAmount)
{
    CString str;
    // The amount is rounded to two decimals, then trailing zeros are trimmed. 12.5f gives "12.50",
    // then "12.5"; 3.0f gives "3.00", then "3"; 7.25f stays "7.25". The decimal-point check trims
    // a single zero only when it is the second of two decimals.
    str.Format(L"%0.2f", (double)fAmount);
    if (str.Right(3) == L".00")
        str = str.Left(str.GetLength() - 3);
    else if (str.Right(1) == L"0" && str.ReverseFind(L'.') == str.GetLength() - 3)
        str = str.Left(str.GetLength() - 1);
    return str;
}

CString FormatCargoText(const OrderInfo& order)
{
    // The bracketed date comes from create_time, not from order_time.
    CString strDate = GetShortDateText(order.create_time);
    CString str;
    if (order.order_type == 2)
    {
        CString strAmount = FormatCargoAmount(order.cargo_amount);
        if (order.cargo_type == 1)
        {
            if (strAmount.IsEmpty())
                str.Format(L"卖重货 %s[%s]", order.msg.GetString(), strDate.GetString());
            else
                str.Format(L"卖重货%s吨 %s[%s]", strAmount.GetString(), order.msg.GetString(), strDate.GetString());
        }
        else if (order.cargo_type == 2)
        {
            if (strAmount.IsEmpty())
                str.Format(L"卖泡货 %s[%s]", order.msg.GetString(), strDate.GetString());
            else
                str.Format(L"卖泡货%s方 %s[%s]", strAmount.GetString(), order.msg.GetString(), strDate.GetString());
        }
        // other cargo kinds have no text of their own
    }
    else
    {
        // Any order_type other than 2 is shown as a truck request.
        str.Format(L"求%s %s %s[%s]", order.truck_length.GetString(), order.truck_type.GetString(),
                   order.msg.GetString(), strDate.GetString());
    }
    return str;
}

CString FormatShortOrderTime(const CString& strOrderTime)
{
    // For "d 10:30:45" the blank is at 1 and the last colon at 7, which gives Mid(2, 5) = "10:30".
    // A text without a blank, or whose last colon does not come after it, comes back whole.
    int nBlank = strOrderTime.Find(L' ');
    int nColon = strOrderTime.ReverseFind(L':');
    if (nBlank < 0 || nColon <= nBlank)
        return strOrderTime;
    return strOrderTime.Mid(nBlank + 1, nColon - nBlank - 1);
}

void FillOrderDisplayTexts(OrderInfo& order)
{
    // time_text is filled here as well.
    order.route_text = FormatRouteText(order);
    order.cargo_text = FormatCargoText(order);
    order.time_text = FormatShortOrderTime(order.order_time);
}

OrderInfo MakeSampleOrder()
{
    OrderInfo sample;
    sample.order_id = 1;
    sample.order_status = 3;
    sample.from_no = 120000;
    sample.to_no = 120000;
    sample.from_name = L"北京市丰台区新发地";
    sample.to_name = L"北京市朝阳区十八里店";
    // order_type 2 with cargo_type 1 and amount 12.5 makes the card's goods text a weight of 12.5
    // tons.
    sample.order_type = 2;
    sample.cargo_type = 1;
    sample.cargo_amount = 12.5f;
    sample.msg = L"测试数据：本地测试模式的示例订单";
    sample.create_time = L"2026-01-01 08:00:00";
    sample.order_time = L"2026-01-01 10:00:00";
    sample.org_address = L"北京市丰台区新发地物流园";
    sample.org_name = L"测试物流有限公司";
    sample.user_name = L"测试";
    sample.phone = L"13800000000";
    return sample;
}

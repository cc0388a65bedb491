/*
 * Turns a PublishFormInfo snapshot into JSON request bodies. The shared truck fields go into both
 * the truck query and the truck order: route, coordinates, truck, time, message, phone, and zeroed
 * coin and cargo fields. Each builder then sets broadcast_type, is_official and for_user_id for
 * its case. Cargo orders and special offers write their own fields. Text goes through
 * ToUtf8String, and typed numbers through FieldValue and a cast to int.
 */
#include "client/publish/PublishBody.h"
#include "client/publish/PublishText.h"
#include "common/TextConvert.h"

#include <cwchar>

int OrderTypeForDistance(float fDistance)
{
    // For example, 200.5 km gives 3 and exactly 200 gives 4.
    return fDistance > 200 ? 3 : 4;
}

namespace
{
// The route, the truck, the loading time and the contact that the truck
// query and the truck order share.
void AddTruckFields(Json::Value& body, const PublishFormInfo& form)
{
    body["from_no"] = form.nFromArea;
    body["to_no"] = form.nToArea;
    body["from_name"] = ToUtf8String(form.strFromPlace);
    body["to_name"] = ToUtf8String(form.strToPlace);
    // Floats are widened to double before they are stored.
    body["from_lon"] = (double)form.fFromLon;
    body["from_lat"] = (double)form.fFromLat;
    body["to_lon"] = (double)form.fToLon;
    body["to_lat"] = (double)form.fToLat;
    body["order_type"] = OrderTypeForDistance(form.fDistance);
    body["truck_type"] = ToUtf8String(form.strTruckType);
    body["truck_length"] = ToUtf8String(form.strTruckLength);
    body["order_time"] = ToUtf8String(FormatOrderTime(form.loadTime));
    body["km"] = (double)form.fDistance;
    body["vcoin_count"] = 0;
    body["msg"] = ToUtf8String(form.strMessage);
    body["cargo_type"] = 0;
    body["cargo_amount"] = 0;
    body["voice_duration"] = 0;
    body["tel"] = ToUtf8String(form.strPhone);
}
} // namespace

Json::Value BuildTruckQueryBody(const PublishFormInfo& form, bool bMatch)
{
    Json::Value body(Json::objectValue);
    AddTruckFields(body, form);
    // The query never targets a driver. A match omits is_official, while the familiar-truck list
    // sends false.
    body["for_user_id"] = 0;
    if (!bMatch)
        body["is_official"] = false;
    body["broadcast_type"] = bMatch ? 1 : 2;
    return body;
}

Json::Value BuildTruckOrderBody(const PublishFormInfo& form)
{
    Json::Value body(Json::objectValue);
    AddTruckFields(body, form);
    // The default of 1 stays for a source outside 0..2, with no is_official or for_user_id.
    body["broadcast_type"] = 1;
    switch (form.nCarSource)
    {
    case 0:
        // Official trucks send broadcast_type 5 with the last match's line and direction and the
        // driver picked in the chooser.
        body["is_official"] = true;
        body["broadcast_type"] = 5;
        body["line_id"] = form.nMatchLineId;
        body["is_leave"] = form.bMatchLeave ? 1 : 0;
        body["for_user_id"] = form.nForUserId;
        break;
    case 1:
        body["for_user_id"] = 0;
        body["is_official"] = false;
        body["broadcast_type"] = 1;
        break;
    case 2:
        body["for_user_id"] = form.nForUserId;
        body["is_official"] = false;
        body["broadcast_type"] = 4;
        break;
    default:
        break;
    }
    // Answering an offer overrides for_user_id and broadcast_type whatever the source. Source 0
    // still keeps is_official true and line_id, but sends broadcast_type 4.
    if (form.bFromOffer)
    {
        body["offer_id"] = form.nOfferId;
        body["for_user_id"] = form.nOfferUserId;
        body["broadcast_type"] = 4;
    }
    return body;
}

Json::Value BuildCargoOrderBody(const PublishFormInfo& form)
{
    Json::Value body(Json::objectValue);
    body["from_no"] = form.nFromArea;
    body["to_no"] = form.nToArea;
    body["from_name"] = ToUtf8String(form.strFromAreaName);
    body["to_name"] = ToUtf8String(form.strToAreaName);
    // Unit 0 becomes cargo_type 1 and unit 1 becomes 2; -1 leaves cargo_type out.
    if (form.nUnit == 0 || form.nUnit == 1)
        body["cargo_type"] = form.nUnit + 1;
    // The amount is truncated: "12.7" sends 12, and text with no leading number sends 0.
    body["cargo_amount"] = (int)FieldValue(form.strCargoAmount);
    body["broadcast_type"] = 1;
    body["vcoin_count"] = 0;
    body["msg"] = ToUtf8String(form.strMessage);
    if (form.bFromOffer)
    {
        body["offer_id"] = form.nOfferId;
        body["for_user_id"] = form.nOfferUserId;
        body["broadcast_type"] = 4;
    }
    return body;
}

Json::Value BuildSpecialOfferBody(const PublishFormInfo& form, int nNeedVcoin)
{
    Json::Value body(Json::objectValue);
    body["from_no"] = form.nFromArea;
    body["to_no"] = form.nToArea;
    // A whole truck sends offer_type 3 with the truck fields; otherwise 2 with the goods fields.
    body["offer_type"] = form.bWholeTruck ? 3 : 2;
    if (form.bWholeTruck)
    {
        body["truck_type"] = ToUtf8String(form.strTruckType);
        body["truck_length"] = ToUtf8String(form.strTruckLength);
        body["order_type"] = 0;
    }
    else
    {
        // Only these two goods set cargo_type (1 or 2); any other goods send none.
        if (form.strOfferGoods == L"重货")
            body["cargo_type"] = 1;
        else if (form.strOfferGoods == L"泡货")
            body["cargo_type"] = 2;
        body["cargo_amount"] = (int)FieldValue(form.strOfferAmount);
    }
    body["price"] = (int)FieldValue(form.strPrice);
    body["avaliable_hours"] = (int)FieldValue(form.strValidity);
    body["total_vcoin_count"] = (int)FieldValue(form.strReward);
    if (nNeedVcoin > 0)
        body["need_vcoin_count"] = nNeedVcoin;
    return body;
}

CString BuildOfficialTrucksUrl(const CString& strBase, int nLineId, int bLeave, float fFromLat, float fFromLon)
{
    CString strUrl;
    strUrl.Format(L"%s/%d/%s?fromLat=%f&fromLon=%f", strBase.GetString(), nLineId, bLeave ? L"true" : L"false",
                  (double)fFromLat, (double)fFromLon);
    return strUrl;
}

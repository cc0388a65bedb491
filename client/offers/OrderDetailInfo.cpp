/*
 * Reads an order-detail push reply. ParseOrderDetail turns the text into a JSON value, and
 * ReadFrom fills a temporary record from its 46 members. The temporary is copied over the target
 * only when every member converts. A failure at either step logs one line through CCommonData,
 * when there is one, and leaves the caller's record as it was.
 */
#include "client/offers/OrderDetailInfo.h"
#include "common/CommonData.h"
#include "common/JsonReply.h"

#include <json/json.h>

bool OrderDetailInfo::ReadFrom(const Json::Value& obj)
{
    if (!obj.isObject())
        return false;
    // The record is filled into a local, so a member that fails midway leaves *this unchanged. The
    // && chain stops at the first failing member.
    OrderDetailInfo d;
    if (!(JsonGetInt(obj, "order_id", d.order_id) && JsonGetInt(obj, "order_type", d.order_type) &&
          JsonGetInt(obj, "user_id", d.user_id) && JsonGetText(obj, "phone", d.phone) &&
          JsonGetText(obj, "user_name", d.user_name) && JsonGetInt(obj, "user_type", d.user_type) &&
          JsonGetText(obj, "org_name", d.org_name) && JsonGetText(obj, "org_address", d.org_address) &&
          JsonGetFloat(obj, "org_lon", d.org_lon) && JsonGetFloat(obj, "org_lat", d.org_lat) &&
          JsonGetText(obj, "poi_district", d.poi_district) && JsonGetInt(obj, "praise_count", d.praise_count) &&
          JsonGetInt(obj, "from_no", d.from_no) && JsonGetInt(obj, "to_no", d.to_no) &&
          JsonGetText(obj, "from_name", d.from_name) && JsonGetText(obj, "to_name", d.to_name) &&
          JsonGetFloat(obj, "from_lon", d.from_lon) && JsonGetFloat(obj, "from_lat", d.from_lat) &&
          JsonGetFloat(obj, "to_lon", d.to_lon) && JsonGetFloat(obj, "to_lat", d.to_lat) &&
          JsonGetText(obj, "truck_type", d.truck_type) && JsonGetText(obj, "truck_length", d.truck_length) &&
          JsonGetInt(obj, "cargo_type", d.cargo_type) && JsonGetFloat(obj, "cargo_amount", d.cargo_amount) &&
          JsonGetText(obj, "msg", d.msg) && JsonGetInt(obj, "broadcast_type", d.broadcast_type) &&
          JsonGetInt(obj, "vcoin_count", d.vcoin_count) && JsonGetInt(obj, "bids_count", d.bids_count) &&
          JsonGetInt(obj, "calls_count", d.calls_count) &&
          JsonGetInt(obj, "match_users_count", d.match_users_count) &&
          JsonGetInt(obj, "match_friends_count", d.match_friends_count) && JsonGetFloat(obj, "km", d.km) &&
          JsonGetText(obj, "order_time", d.order_time) && JsonGetText(obj, "create_time", d.create_time) &&
          JsonGetInt(obj, "order_status", d.order_status) && JsonGetInt(obj, "bidder_id", d.bidder_id) &&
          JsonGetText(obj, "bidder_name", d.bidder_name) && JsonGetText(obj, "bidder_org", d.bidder_org) &&
          JsonGetInt(obj, "bidder_type", d.bidder_type) && JsonGetInt(obj, "for_user_id", d.for_user_id) &&
          JsonGetText(obj, "voice_name", d.voice_name) && JsonGetInt(obj, "voice_duration", d.voice_duration) &&
          JsonGetBool(obj, "is_official", d.is_official) && JsonGetInt(obj, "extend_flag", d.extend_flag) &&
          JsonGetInt(obj, "offer_id", d.offer_id) && JsonGetInt(obj, "order_source", d.order_source)))
        return false;
    *this = d;
    // *this is replaced as a whole, so no value from an earlier read survives a successful one.
    return true;
}

bool ParseOrderDetail(const CString& strReply, OrderDetailInfo& detail)
{
    Json::Value root;
    // A text that does not parse and a root that ReadFrom refuses both end on the same failure
    // path.
    if (!ParseJsonReply(strReply, root) || !detail.ReadFrom(root))
    {
        // Without CCommonData the failure is still returned, only not logged.
        if (CCommonData* pData = GetCommonData())
            pData->WriteLog(L"更新数据解析失败");
        return false;
    }
    return true;
}

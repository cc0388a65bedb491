/*
 * Reads the vehicle-match reply: the text is parsed as JSON and its root read into a scratch
 * record that replaces the target only when the root is an object and every member converts.
 */
#include "client/publish/TruckMatchInfo.h"
#include "common/JsonReply.h"

#include <json/json.h>

bool TruckMatchInfo::ReadFrom(const Json::Value& obj)
{
    // Arrays, numbers and null roots are rejected here, before any member is read.
    if (!obj.isObject())
        return false;
    TruckMatchInfo m;
    if (!(JsonGetInt(obj, "order_id", m.order_id) && JsonGetInt(obj, "match_friends_count", m.match_friends_count) &&
          JsonGetInt(obj, "match_users_count", m.match_users_count) &&
          JsonGetInt(obj, "broadcast_type", m.broadcast_type) && JsonGetBool(obj, "IsBindCoupon", m.IsBindCoupon) &&
          JsonGetInt(obj, "VcoinCount", m.VcoinCount) && JsonGetText(obj, "title", m.title) &&
          JsonGetText(obj, "desc", m.desc) && JsonGetText(obj, "url", m.url) && JsonGetText(obj, "pic", m.pic) &&
          JsonGetText(obj, "coupon_note", m.coupon_note) &&
          JsonGetInt(obj, "official_line_id", m.official_line_id) &&
          JsonGetInt(obj, "official_truck_count", m.official_truck_count) &&
          JsonGetInt(obj, "official_usable_truck_count", m.official_usable_truck_count) &&
          JsonGetBool(obj, "is_leave", m.is_leave) && JsonGetText(obj, "head_pic", m.head_pic)))
        return false;
    *this = m;
    return true;
}

bool ParseTruckMatch(const CString& strReply, TruckMatchInfo& match)
{
    Json::Value root;
    // If parsing fails, ReadFrom is never called; on any failure the match record keeps its
    // earlier values.
    return ParseJsonReply(strReply, root) && match.ReadFrom(root);
}

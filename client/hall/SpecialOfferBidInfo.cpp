/*
 * Reads the reply of a special-offer bid into a SpecialOfferBidInfo. The reply is parsed as JSON
 * and each member is converted in turn, and the caller's record is replaced only when every member
 * converts.
 */
#include "client/hall/SpecialOfferBidInfo.h"

#include "common/CommonData.h"
#include "common/JsonReply.h"

#include <json/json.h>

bool SpecialOfferBidInfo::ReadFrom(const Json::Value& root)
{
    // The && chain stops at the first getter that returns false, so the fields after it keep what
    // they held before.
    return JsonGetInt(root, "offer_id", offer_id) && JsonGetInt(root, "offer_type", offer_type) &&
           JsonGetText(root, "user_id", user_id) && JsonGetInt(root, "bid_id", bid_id) &&
           JsonGetText(root, "user_name", user_name) && JsonGetInt(root, "user_type", user_type) &&
           JsonGetText(root, "org_name", org_name) && JsonGetInt(root, "from_no", from_no) &&
           JsonGetInt(root, "to_no", to_no) && JsonGetText(root, "from_name", from_name) &&
           JsonGetText(root, "to_name", to_name) && JsonGetText(root, "truck_type", truck_type) &&
           JsonGetText(root, "truck_length", truck_length) && JsonGetInt(root, "cargo_type", cargo_type) &&
           JsonGetFloat(root, "cargo_amount", cargo_amount) && JsonGetInt(root, "price", price) &&
           JsonGetText(root, "msg", msg) && JsonGetText(root, "voice_name", voice_name) &&
           JsonGetInt(root, "voice_duration", voice_duration) && JsonGetText(root, "end_time", end_time) &&
           JsonGetInt(root, "left_time", left_time) && JsonGetInt(root, "offer_status", offer_status) &&
           JsonGetText(root, "certimg1", certimg1) && JsonGetText(root, "certimg1_min", certimg1_min) &&
           JsonGetText(root, "certimg2", certimg2) && JsonGetText(root, "certimg2_min", certimg2_min) &&
           JsonGetText(root, "ph_on", ph_on) && JsonGetInt(root, "share_count", share_count) &&
           JsonGetInt(root, "total_vcoin_count", total_vcoin_count) && JsonGetText(root, "head_pic", head_pic);
}

bool ReadOfferBidReply(const CString& strReply, SpecialOfferBidInfo& bid)
{
    Json::Value root;
    // A fresh record is read into, so a reply that fails halfway never leaves mixed fields in the
    // caller's bid.
    SpecialOfferBidInfo read;
    // A null root passes the type check and goes on to ReadFrom. A parse failure, any other root
    // type or a failed member writes the log line once and leaves bid unchanged.
    if (!ParseJsonReply(strReply, root) || !(root.isObject() || root.isNull()) || !read.ReadFrom(root))
    {
        if (CCommonData* pData = GetCommonData())
            pData->WriteLog(L"数据解析失败");
        return false;
    }
    bid = read;
    return true;
}

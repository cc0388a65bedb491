// An order another user placed on one of the user's special offers, as
// "specialoffer/pushmsg" returns it (46 keys at the reply's top level). The
// special-offer grid reads it and the order notice shows it.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

struct OrderDetailInfo
{
    int order_id = 0;       // sent back when the owner accepts or rejects the order
    int order_type = 0;
    int user_id = 0;
    CString phone;
    CString user_name;
    int user_type = 0;
    CString org_name;
    CString org_address;
    float org_lon = 0;
    float org_lat = 0;
    CString poi_district;
    int praise_count = 0;
    int from_no = 0;
    int to_no = 0;
    CString from_name;
    CString to_name;
    float from_lon = 0;
    float from_lat = 0;
    float to_lon = 0;
    float to_lat = 0;
    CString truck_type;
    CString truck_length;
    int cargo_type = 0;
    float cargo_amount = 0;
    CString msg;
    int broadcast_type = 0;
    int vcoin_count = 0;
    int bids_count = 0;
    int calls_count = 0;
    int match_users_count = 0;
    int match_friends_count = 0;
    float km = 0;
    CString order_time;
    CString create_time;
    int order_status = 0;
    int bidder_id = 0;
    CString bidder_name;
    CString bidder_org;
    int bidder_type = 0;
    int for_user_id = 0;
    CString voice_name;
    int voice_duration = 0;
    int is_official = 0;    // a JSON boolean: 1 or 0
    int extend_flag = 0;
    int offer_id = 0;
    int order_source = 0;

    // False when obj is not an object or a member does not convert; the
    // record is then unchanged.
    bool ReadFrom(const Json::Value& obj);
};

// The push reply into a record. False (and the log line "更新数据解析失败")
// when the text is not one JSON object whose members convert; the record is
// then untouched. An empty object gives a record of defaults.
bool ParseOrderDetail(const CString& strReply, OrderDetailInfo& detail);

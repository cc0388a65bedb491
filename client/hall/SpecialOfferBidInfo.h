// SpecialOfferBidInfo: the reply of "specialoffer/bid", read by the order
// card in special-offer mode (it uses user_type, certimg1 and certimg2).
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

struct SpecialOfferBidInfo
{
    int offer_id = 0;
    int offer_type = 0;
    CString user_id;
    int bid_id = 0;
    CString user_name;
    int user_type = 0;
    CString org_name;
    int from_no = 0;
    int to_no = 0;
    CString from_name;
    CString to_name;
    CString truck_type;
    CString truck_length;
    int cargo_type = 0;
    float cargo_amount = 0;
    int price = 0;
    CString msg;
    CString voice_name;
    int voice_duration = 0;
    CString end_time;
    int left_time = 0;
    int offer_status = 0;
    CString certimg1;
    CString certimg1_min;
    CString certimg2;
    CString certimg2_min;
    CString ph_on;
    int share_count = 0;
    int total_vcoin_count = 0;
    CString head_pic;

    bool ReadFrom(const Json::Value& root);
};

// The reply of "specialoffer/bid" into a record. False (and the log line
// "数据解析失败") when it is not one JSON object whose members convert.
bool ReadOfferBidReply(const CString& strReply, SpecialOfferBidInfo& bid);

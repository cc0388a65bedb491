// The reply of the vehicle match ("order/truckorders/match"): how many
// familiar, outside and official trucks could take the truck order being
// filled in, and the official line the route falls on.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

struct TruckMatchInfo
{
    int order_id = 0;
    int match_friends_count = 0;        // familiar trucks that fit
    int match_users_count = 0;          // outside trucks that fit
    int broadcast_type = 0;
    int IsBindCoupon = 0;               // boolean
    int VcoinCount = 0;
    CString title;
    CString desc;
    CString url;
    CString pic;
    CString coupon_note;
    int official_line_id = 0;           // 0: the route is on none of the user's lines
    int official_truck_count = 0;
    int official_usable_truck_count = 0;
    int is_leave = 0;                   // boolean; a path element of the official list request
    CString head_pic;

    // False, with the record unchanged, when obj is not an object or a
    // member does not convert.
    bool ReadFrom(const Json::Value& obj);
};

// The whole reply text; false when it is not JSON or does not read.
bool ParseTruckMatch(const CString& strReply, TruckMatchInfo& match);

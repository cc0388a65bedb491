// The trucks a truck order can be given to: familiar trucks of
// "order/truckorders/friend", official trucks of the user's contracted line
// ("official/lineInfo") with their last position, and the readers of both
// list replies.
#pragma once

#include "mfc/Afx.h"

class CWnd;

namespace Json
{
class Value;
}

struct FriendTruckInfo
{
    int id = 0;             // the driver's user id: what a chosen card reports
    CString name;
    CString phone;
    int user_type = 0;
    CString org_name;
    CString truck_length;
    CString truck_type;
    CString biz_scope_names;
    int truck_load = 0;
    int bid_count = 0;
    int praise_count = 0;
    int rating = 0;
    float poi_lon = 0;
    float poi_lat = 0;
    CString last_address;
    CString poi_last_time;
    int in_task = 0;        // boolean
    CString tag;
    int cell_state = 0;
    int user_status = 0;
    int id_card_status = 0;
    CString icons;
    int is_friend = 0;      // boolean
    CString pic;
    CString head_pic;       // picture address; the card downloads it
    CWnd* card = nullptr;   // not on the wire: the card made for this record (owned by the list window)

    bool ReadFrom(const Json::Value& obj);
};

struct TruckPoiInfo
{
    CString phone;
    int user_type = 0;
    int poi_type = 0;
    float lon = 0;
    float lat = 0;
    int dir = 0;
    int speed = 0;
    CString province;
    CString city;
    CString district;
    CString address;        // shown on the card as the current position
    int location_id = 0;
    CString time;

    bool ReadFrom(const Json::Value& obj);
};

struct OfficialTruckInfo
{
    int truck_id = 0;       // names the card's picture file
    CString user_name;
    int user_id = 0;        // what a chosen card reports
    CString org_name;
    CString phone;
    CString truck_summary;
    int line_id = 0;
    CString from_city;
    CString to_city;
    CString current_task_from_city;
    CString current_task_to_city;
    int is_available = 0;   // boolean
    int reserve_plan_id = 0;
    CString bank_name;
    CString bank_userName;
    CString bank_card_No;
    CString work_img;       // picture address; the card downloads it
    CString truck_img;
    CString signature_time;
    float to_load_distance = 0;
    CString about_arrive_time;
    float price = 0;
    int withdraw_card_info_sn = 0;
    CWnd* card = nullptr;   // as in FriendTruckInfo
    TruckPoiInfo poi;

    bool ReadFrom(const Json::Value& obj);
};

// A list reply ({"items":[...]}, other members ignored) into a new list in
// reply order; a missing or null "items" gives an empty list. False, with the
// list untouched, when the text is not JSON or a value does not convert
// (an "items" that is no array, an item or a member of the wrong type).
bool ReadFriendTruckList(const CString& strReply, CList<FriendTruckInfo>& list);
bool ReadOfficialTruckList(const CString& strReply, CList<OfficialTruckInfo>& list);

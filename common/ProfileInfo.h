// The profile reply of "profile", kept in CCommonData::m_profile.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

// Integers default to -1; floats and the flag members to 0; texts to empty. ReadFrom overwrites
// members in this order until one fails, so after a failed read, later members still show these
// defaults.
struct ProfileInfo
{
    int user_id = -1;
    CString token;
    CString phone;
    // Held as int although ReadFrom reads it with JsonGetBool, as are the other flags.
    int is_bind = 0;
    CString user_name;
    int user_type = -1;
    int user_status = -1;
    CString org_name;
    float org_lon = 0;
    float org_lat = 0;
    CString org_address;
    CString truck_length;
    CString truck_type;
    int truck_load = -1;
    CString biz_scope_names;
    int biz_scope_incity = 0;
    CString biz_scope;
    int order_count_today = -1;
    int bid_count_today = -1;
    int task_count = -1;
    float rating = 0;
    int vcoin_count = -1;
    int notify_status = -1;
    CString certimg1;
    CString certimg2;
    CString certimg1_min;
    CString certimg2_min;
    int id_card_status = -1;
    CString id_card_no;
    CString icons;
    int praise_count = -1;
    int only_friend_order = -1;
    int biz_scope_bulkcargo = 0;
    CString views;
    int vip_level = -1;
    int is_official = 0;
    CString official_truck_work_img;

    bool ReadFrom(const Json::Value& obj);
};

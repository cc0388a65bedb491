/*
 * Fills a ProfileInfo from the profile reply object member by member. The && chain returns false
 * at the first member that cannot be read, leaving earlier members overwritten and later ones as
 * they were.
 */
#include "common/ProfileInfo.h"
#include "common/JsonReply.h"

#include <json/json.h>

bool ProfileInfo::ReadFrom(const Json::Value& obj)
{
    // The flags is_bind, biz_scope_incity, biz_scope_bulkcargo and is_official are int members
    // filled through JsonGetBool. The chain's order decides what a failure leaves behind: a bad
    // user_type, for example, leaves user_status and everything after it at their previous values.
    return JsonGetInt(obj, "user_id", user_id) && JsonGetText(obj, "token", token) &&
           JsonGetText(obj, "phone", phone) && JsonGetBool(obj, "is_bind", is_bind) &&
           JsonGetText(obj, "user_name", user_name) && JsonGetInt(obj, "user_type", user_type) &&
           JsonGetInt(obj, "user_status", user_status) && JsonGetText(obj, "org_name", org_name) &&
           JsonGetFloat(obj, "org_lon", org_lon) && JsonGetFloat(obj, "org_lat", org_lat) &&
           JsonGetText(obj, "org_address", org_address) && JsonGetText(obj, "truck_length", truck_length) &&
           JsonGetText(obj, "truck_type", truck_type) && JsonGetInt(obj, "truck_load", truck_load) &&
           JsonGetText(obj, "biz_scope_names", biz_scope_names) &&
           JsonGetBool(obj, "biz_scope_incity", biz_scope_incity) &&
           JsonGetText(obj, "biz_scope", biz_scope) &&
           JsonGetInt(obj, "order_count_today", order_count_today) &&
           JsonGetInt(obj, "bid_count_today", bid_count_today) && JsonGetInt(obj, "task_count", task_count) &&
           JsonGetFloat(obj, "rating", rating) && JsonGetInt(obj, "vcoin_count", vcoin_count) &&
           JsonGetInt(obj, "notify_status", notify_status) && JsonGetText(obj, "certimg1", certimg1) &&
           JsonGetText(obj, "certimg2", certimg2) && JsonGetText(obj, "certimg1_min", certimg1_min) &&
           JsonGetText(obj, "certimg2_min", certimg2_min) &&
           JsonGetInt(obj, "id_card_status", id_card_status) && JsonGetText(obj, "id_card_no", id_card_no) &&
           JsonGetText(obj, "icons", icons) && JsonGetInt(obj, "praise_count", praise_count) &&
           JsonGetInt(obj, "only_friend_order", only_friend_order) &&
           JsonGetBool(obj, "biz_scope_bulkcargo", biz_scope_bulkcargo) && JsonGetText(obj, "views", views) &&
           JsonGetInt(obj, "vip_level", vip_level) && JsonGetBool(obj, "is_official", is_official) &&
           JsonGetText(obj, "official_truck_work_img", official_truck_work_img);
}

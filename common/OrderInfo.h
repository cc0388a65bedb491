// One order of the information hall's feed ("order/search" items and the
// subscription feed): 30 wire fields and three display texts.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

struct OrderInfo
{
    int order_id = -1;
    CString from_name;
    CString to_name;
    int from_no = -1;
    int to_no = -1;
    float from_lon = 0;
    float from_lat = 0;
    float to_lon = 0;
    float to_lat = 0;
    int order_type = -1;
    CString truck_type;
    CString truck_length;
    int cargo_type = 0;
    float cargo_amount = 0;
    CString create_time;
    CString order_time;
    int vcoin_count = -1;
    float km = 0;
    int order_status = -1;
    int user_id = -1;
    CString user_name;
    CString org_name;
    CString org_address;
    int praise_count = -1;
    CString phone;
    CString tag;
    int broadcast_type = -1;
    CString msg;
    CString voice_name;
    int voice_duration = -1;
    // display texts, not on the wire
    CString route_text;
    CString cargo_text;
    CString time_text;

    bool ReadFrom(const Json::Value& obj);
};

// Appends the "items" of a feed reply ({count, items}) to a list, in reply
// order, and gives count. False when the reply is not of that shape or an item
// is unreadable; the list is then as it was.
bool ReadOrderList(const Json::Value& root, CList<OrderInfo>& list, int* pnCount = nullptr);

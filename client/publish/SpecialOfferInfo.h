// One entry of the special-offer feed ("specialoffer" reply items): a
// carrier's cargo-wanted offer at a fixed price on a route, open for a limited
// time. The special-offer grid keeps a list of them; the order card hands a
// copy to the publish frame when the user orders on the offer.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

struct SpecialOfferInfo
{
    int offer_id = 0;
    int offer_type = 0;     // 3 whole truck (type and length given), 2 goods by weight or volume
    CString offer_code;
    int user_id = 0;        // the publisher
    CString user_name;
    CString org_name;
    int from_no = 0;
    int to_no = 0;
    CString from_name;
    CString to_name;
    CString truck_type;
    CString truck_length;
    int cargo_type = 0;     // 1 heavy goods (tons), 2 bulky goods (cubic metres)
    float cargo_amount = 0;
    int share_count = 0;
    int left_vcoin_count = 0;
    int total_vcoin_count = 0;
    int cost_vcoin_count = 0;
    int price = 0;          // yuan per truck, ton or cubic metre
    CString msg;
    CString voice_name;
    int voice_duration = 0;
    int left_time = 0;      // seconds until the offer ends, as of the reply
    int offer_status = 0;   // 1 open
    CString phone;
    CString end_time;       // local end time, computed when read; the wire's text is not kept
    CString route_text;     // not on the wire: filled by the grid

    // Reads one reply item. end_time becomes the local clock plus left_time
    // ("%04d-%02d-%02d %02d:%02d:%02d.000"); route_text is not touched. False
    // when the item is not an object or a member does not convert; the
    // record is then unchanged.
    bool ReadFrom(const Json::Value& obj);
};

// The local time nSeconds from now, as end_time is written.
CString FormatEndTimeFromNow(int nSeconds);

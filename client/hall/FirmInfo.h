// FirmInfo: the profile of a platform user's firm, as "social/firms" and a
// successful grab return it. Filled in place by its holder (the order card,
// the line details dialog); every read overwrites all sixteen members.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

struct FirmInfo
{
    int id = 0;
    CString name;
    CString phone;
    int user_type = 0;
    CString org_name;
    int order_count = 0;
    int bid_count = 0;
    int praise_count = 0;
    CString biz_scope_names;
    CString org_address;
    float org_lon = 0;
    float org_lat = 0;
    CString certimg1;
    CString certimg2;
    int is_friend = 0;
    CString order_phone;

    // Reads the members of a reply object (null reads as an empty object).
    // False when a value does not convert; members read before it keep what
    // they received.
    bool ReadFrom(const Json::Value& root);
};

// Reads a reply text into the record: false (and the log line "数据解析失败")
// when it does not parse, is neither an object nor null, or a value does not
// convert.
bool ReadFirmReply(const CString& strReply, FirmInfo& firm);
// The firm-details request of a user (blocking: a worker thread); returns
// HttpGet's result with the reply text.
int RequestFirmDetails(int nUserId, CString& strReply);

// LTLLineInfo: one less-than-truckload line (its operator's firm) as the line
// search returns it. Copied by value: the page, each card and the details
// dialog hold their own.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

struct LTLLineInfo
{
    LTLLineInfo();
    LTLLineInfo(const LTLLineInfo& other) = default;
    LTLLineInfo& operator=(const LTLLineInfo& other) = default;
    ~LTLLineInfo() = default;

    // One element of the reply's "items": every field from its key (missing
    // or null: 0 or an empty text). False when a value cannot be converted.
    bool Read(const Json::Value& item);

    int id;
    CString name;
    CString phone;
    int user_type;
    CString org_name;
    int order_count;
    int bid_count;
    int praise_count;
    CString biz_scope;
    CString biz_scope_names;
    CString org_address;
    CString biz_display_names;
    CString tag;
    int vip_level;
};

// A line-search reply: the lines of "items" (none when it is missing) and
// "total". False for a reply that is not a JSON object or holds a value that
// cannot be converted; the outputs are then untouched.
bool ParseLineSearchReply(const CString& strReply, CList<LTLLineInfo>& list, int& nTotal);

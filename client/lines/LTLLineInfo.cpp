/*
 * Reads line-search data from JSON. Read fills one line from one element of the reply's items, and
 * ParseLineSearchReply passes the whole reply to ParseItemsReply to get a list. Both build into a
 * local first and copy out only on success, so a failed parse leaves the caller's line or list as
 * it was.
 */
#include "client/lines/LTLLineInfo.h"
#include "client/base/ItemsReply.h"

#include <json/json.h>

LTLLineInfo::LTLLineInfo()
    : id(-1), user_type(-1), order_count(-1), bid_count(-1), praise_count(-1), vip_level(-1)
{
}

bool LTLLineInfo::Read(const Json::Value& item)
{
    // Only non-object values other than null are refused here; a null item goes on to the field
    // reads.
    if (!item.isObject() && !item.isNull())
        return false;
    // Filled into a copy because && stops at the first failed field, and *this must not keep a
    // half-read line.
    LTLLineInfo line;
    bool bOk = JsonGetInt(item, "id", line.id) && JsonGetText(item, "name", line.name) &&
               JsonGetText(item, "phone", line.phone) && JsonGetInt(item, "user_type", line.user_type) &&
               JsonGetText(item, "org_name", line.org_name) && JsonGetInt(item, "order_count", line.order_count) &&
               JsonGetInt(item, "bid_count", line.bid_count) &&
               JsonGetInt(item, "praise_count", line.praise_count) &&
               JsonGetText(item, "biz_scope", line.biz_scope) &&
               JsonGetText(item, "biz_scope_names", line.biz_scope_names) &&
               JsonGetText(item, "org_address", line.org_address) &&
               JsonGetText(item, "biz_display_names", line.biz_display_names) &&
               JsonGetText(item, "tag", line.tag) && JsonGetInt(item, "vip_level", line.vip_level);
    if (bOk)
        *this = line;
    return bOk;
}

bool ParseLineSearchReply(const CString& strReply, CList<LTLLineInfo>& list, int& nTotal)
{
    CList<LTLLineInfo> lines;
    if (!ParseItemsReply(strReply, lines, nTotal))
        return false;
    list = lines;
    return true;
}

// The service's paged replies: an object with "total" and "items", an array
// of records (missing: none). Each record type reads itself with Read.
#pragma once

#include "common/JsonReply.h"

#include <json/json.h>

// The records of "items" appended to list and "total" read. False for a
// reply that is not an object or holds a value that cannot be converted;
// list and nTotal are then untouched.
template <class TRecord> bool ParseItemsReply(const CString& strReply, CList<TRecord>& list, int& nTotal)
{
    Json::Value root;
    if (!ParseJsonReply(strReply, root) || !root.isObject())
        return false;
    int nReplyTotal = 0;
    if (!JsonGetInt(root, "total", nReplyTotal))
        return false;
    const Json::Value& items = root["items"];
    if (!items.isNull() && !items.isArray())
        return false;
    CList<TRecord> page;
    for (Json::ArrayIndex i = 0; items.isArray() && i < items.size(); i++)
    {
        TRecord record;
        if (!record.Read(items[i]))
            return false;
        page.AddTail(record);
    }
    list.AddTail(page);
    nTotal = nReplyTotal;
    return true;
}

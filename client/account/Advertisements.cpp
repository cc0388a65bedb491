/*
 * Turns the "sys/views" reply into a list of AdItem entries and stores it in the common data.
 * ReadAdvertisements accepts a null root or a missing or null "items" as an empty list. It rejects
 * the whole reply if "items" is not an array or any element fails to read, and only then changes
 * the caller's list. FetchAdvertisements keeps the current list unless the reply is readable and
 * holds at least one entry.
 */
#include "client/base/PageUtil.h"
#include "client/account/Advertisements.h"
#include "client/base/ServiceReply.h"
#include "common/ServiceRequest.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"

#include <json/json.h>

namespace
{
const wchar_t g_strParseFailedLog[] = L"登录数据解析失败";
}

bool ReadAdvertisements(const CString& strReply, CList<AdItem>& list)
{
    Json::Value root;
    bool bRead = ParseJsonReply(strReply, root) && (root.isObject() || root.isNull());
    // A null root, or an object without "items", gives no array and so an empty, readable list.
    const Json::Value* pItems = bRead && root.isObject() ? root.find("items", "items" + 5) : nullptr;
    if (bRead && pItems && !pItems->isNull() && !pItems->isArray())
        bRead = false;
    CList<AdItem> items;
    if (bRead && pItems && pItems->isArray())
        for (const Json::Value& element : *pItems)
        {
            AdItem item;
            // An element of the wrong shape makes the whole reply unreadable.
            if (!(element.isObject() || element.isNull()) || !item.ReadFrom(element))
            {
                bRead = false;
                break;
            }
            items.AddTail(item);
        }
    if (!bRead)
    {
        WritePageLog(g_strParseFailedLog);
        return false;
    }
    // The caller's list is replaced only after every element has been read; on failure it is left
    // untouched.
    list.RemoveAll();
    list.AddTail(items);
    return true;
}

void FetchAdvertisements()
{
    CString strReply;
    int nResult = GetServiceRequest(g_strUrlSysViews, nullptr, EXPIRY_RETURN_ONLY, strReply);
    if (SortServiceReply(nResult, strReply, false) != SERVICE_REPLY_READABLE)
        return;
    CList<AdItem> list;
    // A readable but empty list is also dropped, so SetAdList only ever receives at least one
    // entry.
    if (!ReadAdvertisements(strReply, list) || list.IsEmpty())
        return; // the ticker keeps what it has
    if (CCommonData* pData = GetCommonData())
        pData->SetAdList(list);
}

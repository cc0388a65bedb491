/*
 * Turns a firm-details reply into a FirmInfo and builds the request for one. RequestFirmDetails
 * sends a user id and hands back the reply text. ReadFirmReply parses that text and passes the
 * object to FirmInfo::ReadFrom.
 */
#include "client/hall/FirmInfo.h"

#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/ServiceRequest.h"

#include <json/json.h>

namespace
{
const wchar_t g_strLogParseFailed[] = L"数据解析失败";
}

bool FirmInfo::ReadFrom(const Json::Value& root)
{
    // The && chain reads keys in this order and stops at the first one that does not convert, so
    // later members keep their old values; a bad "phone", for example, leaves user_type and
    // everything after it untouched.
    return JsonGetInt(root, "id", id) && JsonGetText(root, "name", name) && JsonGetText(root, "phone", phone) &&
           JsonGetInt(root, "user_type", user_type) && JsonGetText(root, "org_name", org_name) &&
           JsonGetInt(root, "order_count", order_count) && JsonGetInt(root, "bid_count", bid_count) &&
           JsonGetInt(root, "praise_count", praise_count) &&
           JsonGetText(root, "biz_scope_names", biz_scope_names) && JsonGetText(root, "org_address", org_address) &&
           JsonGetFloat(root, "org_lon", org_lon) && JsonGetFloat(root, "org_lat", org_lat) &&
           JsonGetText(root, "certimg1", certimg1) && JsonGetText(root, "certimg2", certimg2) &&
           JsonGetBool(root, "is_friend", is_friend) && JsonGetText(root, "order_phone", order_phone);
}

bool ReadFirmReply(const CString& strReply, FirmInfo& firm)
{
    Json::Value root;
    // Each of the three failures ends in the same single log line and false, so the caller cannot
    // tell which one it was.
    if (!ParseJsonReply(strReply, root) || !(root.isObject() || root.isNull()) || !firm.ReadFrom(root))
    {
        if (CCommonData* pData = GetCommonData())
            pData->WriteLog(g_strLogParseFailed);
        return false;
    }
    return true;
}

int RequestFirmDetails(int nUserId, CString& strReply)
{
    Json::Value request(Json::objectValue);
    // The id is sent as a 64-bit JSON integer under the key "CommonInt".
    request["CommonInt"] = (Json::Int64)nUserId;
    return GetServiceRequest(g_strUrlSocialFirms, &request, EXPIRY_POST, strReply);
}

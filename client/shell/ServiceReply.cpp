/*
 * Runs an authorized GET against a service path, returning -2 when the common data is gone. It
 * also sorts any result into null, expired, readable or failed.
 */
#include "client/shell/ServiceReply.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/ReplyCheck.h"

int GetServiceReply(const wchar_t* pszPath, CString& strReply)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return -2;
    return HttpGet(pData->BuildRequestUrl(pszPath), pData->BuildAuthHeader(), strReply);
}

ServiceReplyKind SortServiceReply(int nResult, const CString& strReply, bool bRead400)
{
    // The null-reply test comes first, so a 401 with a null reply posts no session expiry.
    if (IsNullReply(strReply))
        return SERVICE_REPLY_NULL;
    if (nResult == 401)
    {
        PostSessionExpired();
        return SERVICE_REPLY_EXPIRED;
    }
    if (nResult == 0 || (nResult == 400 && bRead400))
        return SERVICE_REPLY_READABLE;
    return SERVICE_REPLY_FAILED;
}

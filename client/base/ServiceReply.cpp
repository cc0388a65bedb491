/*
 * Sorts a REST reply before a page reads it, turns a refusal into the text shown to the user, and
 * maps a one-time request's lost 200 reply to success or to an unknown outcome; the three
 * functions keep no state.
 */
#include "client/base/ServiceReply.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/ReplyCheck.h"

#include <json/json.h>

ServiceReplyKind SortServiceReply(int nResult, const CString& strReply, bool bRead400)
{
    // Checked before the status, so a null body that came with a 401 is sorted as null and posts
    // no session expiry.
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

CString ServiceRefusalText(const CString& strReply, const CString& strWhenLost)
{
    Json::Value root;
    CString strMessage;
    if (ParseJsonReply(strReply, root) && root.isObject() && JsonGetText(root, "Message", strMessage) &&
        !strMessage.IsEmpty())
        return strMessage;
    return strReply.IsEmpty() ? strWhenLost : strReply;
}

int OnceRequestResult(int nResult, bool bReadsReply)
{
    if (nResult != HTTP_REPLY_LOST)
        return nResult;
    return bReadsReply ? HTTP_OUTCOME_UNKNOWN : 0;
}

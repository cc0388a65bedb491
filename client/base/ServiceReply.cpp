#include "client/base/ServiceReply.h"
#include "common/CommonData.h"
#include "common/ReplyCheck.h"

ServiceReplyKind SortServiceReply(int nResult, const CString& strReply, bool bRead400)
{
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

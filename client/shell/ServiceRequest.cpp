/*
 * Writes the request with the styled JSON writer, encrypts that text as the body and sends it with
 * HttpSend to the service address. Returns -2 when the common data is gone.
 */
#include "client/shell/ServiceRequest.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/RequestCodec.h"

#include <json/json.h>

int SendServiceRequest(const wchar_t* pszPath, const Json::Value& request, int nVerb, bool bWithAuth,
                       CString& strReply)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return -2;
    Json::StyledWriter writer;
    CString strBody = EncryptForBody(writer.write(request), 0);
    // Without authorization the header is an empty string.
    CString strHeader = bWithAuth ? pData->BuildAuthHeader() : CString();
    return HttpSend(pData->BuildRequestUrl(pszPath), strBody, strHeader, strReply, nVerb);
}

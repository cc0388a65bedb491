#include "common/ServiceRequest.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/ReplyCheck.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

#include <json/json.h>

namespace
{
std::string StyledJson(const Json::Value& request)
{
    Json::StyledWriter writer;
    return writer.write(request);
}

int Checked(int nResult)
{
    if (nResult == 401)
        PostSessionExpired();
    return nResult;
}
} // namespace

int PostServiceRequest(const wchar_t* pszPath, const Json::Value& request, CString& strReply)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return -2;
    CString strBody = EncryptForBody(StyledJson(request), 0);
    return Checked(HttpSend(pData->BuildRequestUrl(pszPath), strBody, pData->BuildAuthHeader(), strReply,
                            HTTP_VERB_POST));
}

int GetServiceRequest(const wchar_t* pszPath, const Json::Value& request, CString& strReply)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return -2;
    CString strCipher = EncryptForBody(StyledJson(request), 1);
    std::string strParam = UrlEncode(ToAnsiString(strCipher));
    CString strUrl;
    strUrl.Format(L"%s?param=%s", pData->BuildRequestUrl(pszPath).GetString(),
                  FromAnsiString(strParam).GetString());
    return Checked(HttpGet(strUrl, pData->BuildAuthHeader(), strReply));
}

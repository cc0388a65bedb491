/*
 * Builds every service request in one place. SendWith styles the JSON, encrypts it into a quoted
 * body, adds the session header when asked, and hands URL, body, header and verb to the given
 * sender. GetServiceRequest puts the bare cipher in the query instead. Checked is where a 401
 * becomes the session-expired notice: PostServiceRequest, PostServiceRequestOnce and a GET with
 * EXPIRY_POST pass through it, and the other functions return a 401 untouched.
 */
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
    // Only 401 posts the notice; the result is passed back unchanged in every case.
    if (nResult == 401)
        PostSessionExpired();
    return nResult;
}
} // namespace

namespace
{
// The signature shared by HttpSend and HttpSendOnce, so SendWith serves both.
typedef int (*HttpSendFn)(const CString&, const CString&, const CString&, CString&, int);

int SendWith(HttpSendFn pfnSend, const wchar_t* pszPath, const Json::Value& request, int nVerb, bool bWithAuth,
             CString& strReply)
{
    CCommonData* pData = GetCommonData();
    // Without common data nothing is sent and -2 is returned, here and in GetServiceRequest.
    if (!pData)
        return -2;
    CString strBody = EncryptForBody(StyledJson(request), 0);
    CString strHeader = bWithAuth ? pData->BuildAuthHeader() : CString();
    return pfnSend(pData->BuildRequestUrl(pszPath), strBody, strHeader, strReply, nVerb);
}
} // namespace

int SendServiceRequest(const wchar_t* pszPath, const Json::Value& request, int nVerb, bool bWithAuth,
                       CString& strReply)
{
    return SendWith(HttpSend, pszPath, request, nVerb, bWithAuth, strReply);
}

int SendServiceRequestOnce(const wchar_t* pszPath, const Json::Value& request, CString& strReply)
{
    return SendWith(HttpSendOnce, pszPath, request, HTTP_VERB_POST, true, strReply);
}

int GetServiceRequest(const wchar_t* pszPath, const Json::Value* pRequest, ServiceExpiry expiry,
                      CString& strReply)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return -2;
    CString strUrl = pData->BuildRequestUrl(pszPath);
    if (pRequest)
    {
        // The cipher goes in bare, since a query value has no quotes. It is narrowed to ANSI,
        // URL-encoded as UTF-8 and widened again for appending. Base64's '+', '/' and '=' thereby
        // become %2B, %2F and %3D.
        std::string strParam = UrlEncode(ToAnsiString(EncryptForBody(StyledJson(*pRequest), 1)));
        strUrl.AppendFormat(L"?param=%s", FromAnsiString(strParam).GetString());
    }
    // A GET always carries the session header, whatever expiry says.
    const int nResult = HttpGet(strUrl, pData->BuildAuthHeader(), strReply);
    return expiry == EXPIRY_POST ? Checked(nResult) : nResult;
}

int PostServiceRequest(const wchar_t* pszPath, const Json::Value& request, CString& strReply)
{
    return Checked(SendServiceRequest(pszPath, request, HTTP_VERB_POST, true, strReply));
}

int PostServiceRequestOnce(const wchar_t* pszPath, const Json::Value& request, CString& strReply)
{
    return Checked(SendServiceRequestOnce(pszPath, request, strReply));
}

int PostSignInRequestOnce(const wchar_t* pszPath, const Json::Value& request, CString& strReply)
{
    // No session header and no Checked, so a 401 comes back as a plain result.
    return SendWith(HttpSendOnce, pszPath, request, HTTP_VERB_POST, false, strReply);
}

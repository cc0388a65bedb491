/*
 * Sends GET requests with an optional encrypted JSON parameter, and turns insurance replies into a
 * pass or fail result. Failures are reported by posting a session-expired notice or by showing a
 * message box built by InsuranceFailureText.
 */
#include "client/services/ServiceQuery.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/ReplyCheck.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"
#include "mfc/MessageBox.h"

#include <json/json.h>

namespace
{
std::string WriteStyled(const Json::Value& data)
{
    Json::StyledWriter writer;
    return writer.write(data);
}
} // namespace

int ServiceGet(const CString& strPath, const Json::Value* pData, CString& strReply)
{
    CCommonData* pCommon = GetCommonData();
    // Without the common data there is no base URL or authorization header, so -2 is returned
    // before any request.
    if (!pCommon)
        return -2;
    CString strUrl = pCommon->BuildRequestUrl(strPath);
    if (pData)
    {
        // The steps are: styled JSON, encryption in mode 1, conversion to ANSI, then URL encoding,
        // so the encrypted bytes survive in the query string.
        std::string strParam = UrlEncode(ToAnsiString(EncryptForBody(WriteStyled(*pData), 1)));
        strUrl.AppendFormat(L"?param=%s", FromAnsiString(strParam).GetString());
    }
    return HttpGet(strUrl, pCommon->BuildAuthHeader(), strReply);
}

CString InsuranceFailureText(int nResult, const CString& strReply)
{
    CString strText;
    if (strReply.IsEmpty())
    {
        strText.Format(L"操作失败，错误码%d。", nResult);
        return strText;
    }
    Json::Value root;
    // An object or null root gives its Message member; any other JSON, or text that does not
    // parse, is shown as the raw reply.
    if (ParseJsonReply(strReply, root) && (root.isObject() || root.isNull()))
    {
        JsonGetText(root, "Message", strText);
        return strText;
    }
    return strReply;
}

bool CheckInsuranceReply(HWND hOwner, int nResult, const CString& strReply, bool bShowFailure)
{
    // Checked before the result code, so a null reply with result 401 neither posts the session
    // notice nor shows a box.
    if (IsNullReply(strReply))
        return false;
    if (nResult == 401)
    {
        // A 401 never shows a box, whatever bShowFailure says.
        PostSessionExpired();
        return false;
    }
    if (nResult != 0)
    {
        if (bShowFailure)
            KvMessageBox(hOwner, InsuranceFailureText(nResult, strReply), L"错误", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

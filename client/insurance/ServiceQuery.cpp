/*
 * Turns a service request's result code and reply text into a yes or no for the insurance pages.
 * Along the way it shows a failure box or tells the main window that the session has expired.
 */
#include "client/insurance/ServiceQuery.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/ReplyCheck.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"
#include "mfc/MessageBox.h"

#include <json/json.h>

CString InsuranceFailureText(int nResult, const CString& strReply)
{
    CString strText;
    if (strReply.IsEmpty())
    {
        strText.Format(L"操作失败，错误码%d。", nResult);
        return strText;
    }
    Json::Value root;
    // A JSON object, or a reply that parses to null, yields its Message field; any other reply
    // text is shown as it is.
    if (ParseJsonReply(strReply, root) && (root.isObject() || root.isNull()))
    {
        JsonGetText(root, "Message", strText);
        return strText;
    }
    return strReply;
}

void ShowInsuranceFailure(HWND hOwner, const CString& strText)
{
    KvMessageBox(hOwner, strText, L"错误", MB_OK | MB_ICONINFORMATION);
}

bool CheckInsuranceReply(HWND hOwner, int nResult, const CString& strReply, bool bShowFailure)
{
    // This check comes first, so a null reply ends here without a box even when the result is 401
    // or another failure.
    if (IsNullReply(strReply))
        return false;
    if (nResult == 401)
    {
        PostSessionExpired();
        return false;
    }
    if (nResult != 0)
    {
        if (bShowFailure)
            ShowInsuranceFailure(hOwner, InsuranceFailureText(nResult, strReply));
        return false;
    }
    return true;
}

bool IsOutcomeUnknown(int nResult)
{
    return nResult == HTTP_OUTCOME_UNKNOWN || nResult == -1 || nResult == 4;
}

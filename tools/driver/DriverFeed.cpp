// login and feed: an SMS-code login, then one page of the information hall's feed.
#include "tools/driver/DriverCommand.h"
#include "client/hall/OrderText.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/OrderInfo.h"
#include "common/ReplyCheck.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

#include <json/json.h>

namespace
{
// Sends one request body by the convention; returns HttpSend's result.
int PostRequest(const wchar_t* pszPath, const Json::Value& request, CString& strReply)
{
    // The request is written as JSON, encrypted by EncryptForBody, and posted to the URL that
    // BuildRequestUrl makes from the path. It carries the auth header of whatever session common
    // data holds at the time, so a request sent after Login carries the new session.
    CCommonData* pData = GetCommonData();
    Json::StyledWriter writer;
    CString strBody = EncryptForBody(writer.write(request), 0);
    return HttpSend(pData->BuildRequestUrl(pszPath), strBody, pData->BuildAuthHeader(), strReply, 0);
}

bool ApplyBase(const CDriverArgs& args)
{
    CString strBase = args.Get(L"base");
    if (strBase.IsEmpty())
        return true;
    if (strBase.Right(1) != L"/")
        strBase += L"/";
    GetCommonData()->m_strApiBase = strBase;
    return true;
}

// An SMS-code login through "auth/session"; 0 on success, else the error code.
int Login(const CString& strPhone, const CString& strCode)
{
    // The code is sent as a number through _wtoi. A code that is not numeric therefore becomes 0,
    // and leading zeros drop off: "012345" is sent as 12345.
    Json::Value request;
    request["phone"] = ToUtf8String(strPhone);
    request["verify_type"] = 0;
    request["verify"] = _wtoi(strCode);
    request["login_type"] = 1;
    request["app_version"] = ToUtf8String(g_strVersion);
    request["app_id"] = 2;
    CString strReply;
    int nResult = PostRequest(g_strUrlAuthSession, request, strReply);
    // A result of 400 is reported as a refused login, with the server's reply text. Any other
    // nonzero result is reported as a network failure that shows the code.
    if (nResult == 400)
    {
        DriverErrLine(L"登录失败: " + strReply);
        return 400;
    }
    if (nResult != 0)
    {
        DriverErrLine(CString(L"登陆失败,请检查您的网络连接。(错误码") + CString(std::to_wstring(nResult)) + L")");
        return nResult;
    }
    Json::Value root;
    SessionInfo session;
    // The reply must be non-null, parse as a JSON object and fill a SessionInfo; otherwise Login
    // returns -1.
    if (IsNullReply(strReply) || !ParseJsonReply(strReply, root) || !root.isObject() || !session.ReadFrom(root))
    {
        DriverErrLine(L"登录数据解析失败");
        return -1;
    }
    // Storing the session in common data lets later PostRequest calls carry its auth header, and
    // lets RunLogin print user_id.
    GetCommonData()->SetSession(session);
    return 0;
}

bool CheckLoginArgs(const CDriverArgs& args)
{
    // Only positional arguments are counted, so --base and its value do not matter here. There
    // must be exactly two, and the phone number must be exactly 11 characters long.
    if (args.Count() != 2 || args[0].GetLength() != 11)
    {
        DriverErrLine(L"请输入正确的手机号!");
        return false;
    }
    return true;
}

int RunLogin(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    if (!CheckLoginArgs(args) || !ApplyBase(args))
        return 2;
    int nResult = Login(args[0], args[1]);
    if (nResult != 0)
        return 1;
    CString str;
    str.Format(L"%d", GetCommonData()->GetSession().user_id);
    DriverOutLine(str);
    return 0;
}

int RunFeed(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    if (!CheckLoginArgs(args) || !ApplyBase(args))
        return 2;
    CCommonData* pData = GetCommonData();
    pData->LoadAreaFile();
    if (Login(args[0], args[1]) != 0)
        return 1;

    Json::Value request;
    // Sending 0 for before_order_id and need_after asks for the first page. --from defaults to 0.
    // to_no is sent as a string when --to is given and as the number 0 when it is not.
    request["before_order_id"] = 0;
    request["need_after"] = 0;
    request["from_no"] = _wtoi(args.Get(L"from", L"0"));
    if (args.Has(L"to"))
        request["to_no"] = ToUtf8String(args.Get(L"to"));
    else
        request["to_no"] = 0;
    CString strReply;
    int nResult = PostRequest(g_strUrlOrderSearch, request, strReply);
    // A result of 401 is reported as an expired login, before the general failure case below.
    if (nResult == 401)
    {
        DriverErrLine(L"登录已过期");
        return 1;
    }
    if (nResult != 0 || IsNullReply(strReply))
    {
        CString str;
        str.Format(L"信息大厅获取数据失败 错误码%d", nResult);
        DriverErrLine(str);
        return 1;
    }
    Json::Value root;
    CList<OrderInfo> orders;
    if (!ParseJsonReply(strReply, root) || !ReadOrderList(root, orders))
    {
        DriverErrLine(L"更新数据解析失败");
        return 1;
    }
    CString strOut;
    // Each order becomes one tab-separated line: id, route, cargo and time. An empty list prints
    // nothing and still exits 0.
    for (POSITION pos = orders.GetHeadPosition(); pos;)
    {
        OrderInfo& order = orders.GetNext(pos);
        FillOrderDisplayTexts(order);
        strOut.AppendFormat(L"%d\t%s\t%s\t%s\n", order.order_id, order.route_text.GetString(),
                            order.cargo_text.GetString(), order.time_text.GetString());
    }
    DriverOut(strOut);
    return 0;
}
} // namespace

KV_DRIVER_COMMAND(L"login", L"--base URL PHONE CODE", RunLogin);
KV_DRIVER_COMMAND(L"feed", L"--base URL PHONE CODE [--from CODE] [--to CODE]", RunFeed);

#include "FakePlatform.h"
#include "TestUtil.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

#include <wininet.h>
#include <memory>

namespace
{
// Owns one WinINet handle and closes it on scope exit; in Raw the request, connection and session
// are therefore closed in that order, the reverse of their opening.
struct CInetHandle
{
    HINTERNET h;
    explicit CInetHandle(HINTERNET hIn) : h(hIn) {}
    ~CInetHandle()
    {
        if (h)
            ::InternetCloseHandle(h);
    }
};
} // namespace

Json::Value ParseJson(const std::string& text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errs;
    // Parse errors are dropped; the caller gets a null value, which isObject() rejects.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errs))
        return Json::Value();
    return root;
}

CString CFakePlatform::Base()
{
    return TestEnv(L"KV_TEST_BASE");
}

int CFakePlatform::Raw(const wchar_t* pszVerb, const CString& strPath, const std::string& body, std::string& reply,
                       const CString& strHeaders)
{
    reply.clear();
    CString strPort = TestEnv(L"KV_TEST_PORT");
    // Base() reads KV_TEST_BASE, but Raw uses only KV_TEST_PORT; an unset port gives status 0, as
    // every failed step does.
    if (strPort.IsEmpty())
        return 0;
    CInetHandle session(::InternetOpenW(L"kvtest", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!session.h)
        return 0;
    DWORD timeout = 60000;
    ::InternetSetOptionW(session.h, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
    CInetHandle conn(::InternetConnectW(session.h, L"127.0.0.1", (INTERNET_PORT)_wtoi(strPort), nullptr, nullptr,
                                        INTERNET_SERVICE_HTTP, 0, 0));
    if (!conn.h)
        return 0;
    CInetHandle req(::HttpOpenRequestW(conn.h, pszVerb, strPath, nullptr, nullptr, nullptr,
                                       INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
    if (!req.h)
        return 0;
    CString strAll = L"Content-Type: application/json\r\n" + strHeaders;
    if (!::HttpSendRequestW(req.h, strAll, (DWORD)strAll.GetLength(), (LPVOID)body.data(), (DWORD)body.size()))
        return 0;
    // If the status query fails, status stays 0, so the call reads as failed even when a reply
    // body arrived.
    DWORD status = 0, len = sizeof(status);
    ::HttpQueryInfoW(req.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, nullptr);
    char buf[8192];
    DWORD n = 0;
    while (::InternetReadFile(req.h, buf, sizeof(buf), &n) && n > 0)
        reply.append(buf, n);
    return (int)status;
}

bool CFakePlatform::Reset()
{
    std::string reply;
    return Raw(L"POST", L"/__control/reset", "{}", reply) == 200;
}

bool CFakePlatform::InjectFault(const Json::Value& fault)
{
    Json::StreamWriterBuilder w;
    std::string reply;
    return Raw(L"POST", L"/__control/fault", Json::writeString(w, fault), reply) == 200;
}

Json::Value CFakePlatform::Requests()
{
    std::string reply;
    if (Raw(L"GET", L"/__control/requests", "", reply) != 200)
        return Json::Value();
    return ParseJson(reply);
}

Json::Value CFakePlatform::State()
{
    std::string reply;
    if (Raw(L"GET", L"/__control/state", "", reply) != 200)
        return Json::Value();
    return ParseJson(reply);
}

int CFakePlatform::AddOrders(int nCount)
{
    std::string reply;
    std::string body = "{\"add\":" + std::to_string(nCount) + "}";
    if (Raw(L"POST", L"/__control/feed", body, reply) != 200)
        return 0;
    Json::Value v = ParseJson(reply);
    // 0 covers a failed call, a reply without an integral "newest", and a newest value of 0.
    return v.isObject() && v["newest"].isIntegral() ? v["newest"].asInt() : 0;
}

bool CFakePlatform::LoginDemoUser(SessionInfo& session)
{
    Json::Value req(Json::objectValue);
    req["app_id"] = 2;
    req["app_version"] = ToUtf8String(g_strVersion);
    req["login_type"] = 1;
    req["phone"] = "13800138000";
    req["verify"] = 1234;
    req["verify_type"] = 0;
    Json::StyledWriter writer;
    // The styled JSON is encrypted with EncryptForBody and sent as UTF-8; the reply is parsed with
    // ParseJsonUtf8, not ParseJson.
    std::string body = ToUtf8String(EncryptForBody(writer.write(req), 0));
    std::string reply;
    if (Raw(L"POST", L"/auth/session", body, reply) != 200)
        return false;
    Json::Value root;
    return ParseJsonUtf8(reply, root) && root.isObject() && session.ReadFrom(root);
}

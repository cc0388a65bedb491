// HttpSend and HttpGet against the stand-in service: what arrives there, what
// comes back, and every fault the service can inject.
#include "HttpFixture.h"
#include "CannedHttpServer.h"
#include "common/Messages.h"
#include "common/RequestCodec.h"
#include "common/ServiceRequest.h"
#include "common/TextConvert.h"

#include <json/json.h>

#include <functional>

namespace
{
const char g_strMalformedBody[] = "{\"count\":3,\"items\":[{";

std::string StyledJson(const Json::Value& value)
{
    Json::StyledWriter writer;
    return writer.write(value);
}

CString VerifyBody()
{
    Json::Value req(Json::objectValue);
    req["CommonStr"] = "13800138000";
    return EncryptForBody(StyledJson(req), 0);
}

CString SearchBody()
{
    Json::Value req(Json::objectValue);
    req["before_order_id"] = 0;
    req["from_no"] = 0;
    req["need_after"] = 0;
    req["to_no"] = "0";
    return EncryptForBody(StyledJson(req), 0);
}
} // namespace

TEST_F(CHttpTest, PostSendsDecryptableBodyAndFixedHeaders)
{
    CString strReply;
    ASSERT_EQ(HttpSend(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST), 0);
    Json::Value reply = ParseJson(U8(strReply));
    EXPECT_EQ(reply["Message"].asString(), U8(L"验证码已发送，请注意查收短信"));

    Json::Value recs = RecordedAt("/auth/verify");
    ASSERT_EQ(recs.size(), 1u);
    const Json::Value& rec = recs[0];
    EXPECT_EQ(rec["method"].asString(), "POST");
    EXPECT_TRUE(rec["decryptOk"].asBool());
    EXPECT_EQ(rec["data"]["CommonStr"].asString(), "13800138000");
    EXPECT_EQ(rec["headers"]["content-type"].asString(), "application/json; charset=utf-8");
    EXPECT_EQ(rec["headers"]["accept"].asString(), "*/*");
    EXPECT_FALSE(rec["headers"].isMember("authorization"));
    // The body is the quoted cipher text, byte for byte.
    EXPECT_EQ(FromUtf8String(rec["body"].asString()), VerifyBody());
}

TEST_F(CHttpTest, SignedInPostCarriesBothHeaderLinesAndGetsGzip)
{
    SessionInfo session;
    ASSERT_TRUE(Login(session));
    CString strHeader = GetCommonData()->MakeAuthHeader(session);

    CString strReply;
    ASSERT_EQ(HttpSend(Url(L"order/search"), SearchBody(), strHeader, strReply, HTTP_VERB_POST), 0);
    Json::Value reply = ParseJson(U8(strReply));
    ASSERT_TRUE(reply.isObject()) << U8(strReply);
    EXPECT_GT(reply["count"].asInt(), 0);
    EXPECT_EQ(reply["items"].size(), (unsigned)reply["count"].asInt());

    Json::Value recs = RecordedAt("/order/search");
    ASSERT_EQ(recs.size(), 1u);
    const Json::Value& headers = recs[0]["headers"];
    std::string strCredentials = std::to_string(session.user_id) + ":" + ToUtf8String(session.token);
    EXPECT_EQ(headers["authorization"].asString(), "Basic " + ToUtf8String(EncodeBase64(FromUtf8String(strCredentials))));
    EXPECT_EQ(headers["accept-encoding"].asString(), "gzip, deflate, sdch");
    EXPECT_EQ(headers["content-type"].asString(), "application/json; charset=utf-8");
    EXPECT_EQ(headers["accept"].asString(), "*/*");
    EXPECT_TRUE(recs[0]["decryptOk"].asBool());
    EXPECT_EQ(recs[0]["data"]["to_no"].asString(), "0");

    // The same request through plain WinINet: the service did answer in gzip.
    std::string raw;
    std::string body = ToAnsiString(SearchBody());
    ASSERT_EQ(CFakePlatform::Raw(L"POST", L"/order/search", body, raw, strHeader), 200);
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ((unsigned char)raw[0], 0x1f);
    EXPECT_EQ((unsigned char)raw[1], 0x8b);
}

TEST_F(CHttpTest, PutReachesServiceAndReadsUnicodeReply)
{
    SessionInfo session;
    ASSERT_TRUE(Login(session));
    Json::Value req(Json::objectValue);
    req["CommonStr"] = "abc12345";
    CString strReply;
    ASSERT_EQ(HttpSend(Url(L"profile/userpass"), EncryptForBody(StyledJson(req), 0),
                       GetCommonData()->MakeAuthHeader(session), strReply, HTTP_VERB_PUT),
              0);
    EXPECT_EQ(ParseJson(U8(strReply))["Message"].asString(), U8(L"密码设置成功"));

    Json::Value recs = RecordedAt("/profile/userpass");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0]["method"].asString(), "PUT");
    EXPECT_TRUE(recs[0]["decryptOk"].asBool());
    EXPECT_EQ(recs[0]["data"]["CommonStr"].asString(), "abc12345");
}

// A request that must be served once (a payment) goes out as HttpSend's
// does: the same headers and body on the wire, the same results.
TEST_F(CHttpTest, SendOnceSendsWhatSendSendsAndReadsTheSameReplies)
{
    SessionInfo session;
    ASSERT_TRUE(Login(session));
    const CString strHeader = GetCommonData()->MakeAuthHeader(session);
    CString strSent, strOnce;
    ASSERT_EQ(HttpSend(Url(L"order/search"), SearchBody(), strHeader, strSent, HTTP_VERB_POST), 0);
    ASSERT_EQ(HttpSendOnce(Url(L"order/search"), SearchBody(), strHeader, strOnce, HTTP_VERB_POST), 0);
    EXPECT_EQ(strOnce, strSent) << "the gzip reply read alike";
    Json::Value recs = RecordedAt("/order/search");
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1]["headers"], recs[0]["headers"]);
    EXPECT_EQ(recs[1]["body"], recs[0]["body"]);
    EXPECT_EQ(recs[1]["method"].asString(), "POST");

    struct
    {
        const char* pszFault;
        int nResult;
        const char* pszText; // "*": untouched
    } const cases[] = {{"{\"kind\":\"status\",\"status\":400,\"message\":\"余额不足\"}", 400,
                        "{\"Message\":\"余额不足\"}"},
                       {"{\"kind\":\"status\",\"status\":500}", 500, "*"},
                       {"{\"kind\":\"null\"}", 0, "null"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszFault);
        ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson(c.pszFault)));
        CString strReply = L"untouched";
        EXPECT_EQ(HttpSendOnce(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST), c.nResult);
        EXPECT_EQ(U8(strReply), std::string(c.pszText) == "*" ? std::string("untouched") : std::string(c.pszText));
    }
}

// The service serves a request and closes the kept-alive connection without
// a reply. HttpSend's WinINet takes that for a connection the server had
// dropped while idle and sends the request once more on a new one: served
// twice. HttpSendOnce leaves it at one, of unknown outcome (logged).
TEST_F(CHttpTest, SendOnceIsServedOnceWhenTheReplyIsLost)
{
    SetHttpTimeoutForTest(3000);
    for (int bOnce = 0; bOnce < 2; ++bOnce)
    {
        SCOPED_TRACE(bOnce ? "HttpSendOnce" : "HttpSend");
        ASSERT_TRUE(CFakePlatform::Reset());
        CString strReply;
        // A request before it, on the connection the next one reuses.
        ASSERT_EQ(HttpSend(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST), 0);
        ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"drop\",\"count\":2}")));
        std::vector<CString> before = LogLines();
        strReply = L"untouched";
        const int nResult = bOnce ? HttpSendOnce(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST)
                                  : HttpSend(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST);
        EXPECT_EQ(nResult, bOnce ? HTTP_OUTCOME_UNKNOWN : -1);
        EXPECT_EQ(strReply, L"untouched");
        EXPECT_EQ(RecordedAt("/auth/verify").size(), bOnce ? 2u : 3u) << "the request before, then the lost one";
        if (bOnce)
            ExpectOneFailureLine(before, Url(L"auth/verify"));
    }
}

// Every way a one-time request can go out whole and get no status back is
// an unknown outcome, with one log line, and the request arrives once.
TEST_F(CHttpTest, SendOnceWithoutAStatusHasAnUnknownOutcome)
{
    SetHttpTimeoutForTest(1500);
    struct
    {
        const char* pszName;
        const char* pszFault;
    } const cases[] = {
        {"served, then closed", "{\"kind\":\"drop\",\"count\":2}"},
        {"closed unserved", "{\"kind\":\"reset\",\"count\":2}"},
        {"no reply within the time-out", "{\"kind\":\"delay\",\"ms\":10000,\"count\":2}"},
    };
    for (const auto& c : cases)
    {
        for (int bReused = 0; bReused < 2; ++bReused)
        {
            SCOPED_TRACE(std::string(c.pszName) + (bReused ? " / after a request" : " / first request"));
            ASSERT_TRUE(CFakePlatform::Reset());
            CString strReply;
            if (bReused)
            {
                ASSERT_EQ(HttpSend(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST), 0);
            }
            const size_t nBefore = RecordedAt("/auth/verify").size();
            ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson(c.pszFault)));
            std::vector<CString> before = LogLines();
            strReply = L"untouched";
            EXPECT_EQ(HttpSendOnce(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST),
                      HTTP_OUTCOME_UNKNOWN);
            EXPECT_EQ(strReply, L"untouched");
            EXPECT_EQ(RecordedAt("/auth/verify").size(), nBefore + 1) << "sent once";
            ExpectOneFailureLine(before, Url(L"auth/verify"));
        }
    }
}

// Once a one-time request has its status, the service has answered it: a
// body cut, unreadable or too slow after a 200 is a served request whose
// reply is lost, after a 400 a refusal; never -1, which tells the caller the
// request did not go out. A gateway's 502 or 504 may stand for a request the
// service got: unknown. HttpSend keeps its results for all of them.
TEST_F(CHttpTest, SendOnceAfterAStatusIsNeverAPlainFailure)
{
    SetHttpTimeoutForTest(1500);
    const CString strRefused = L"\"not a cipher\""; // the service refuses it with 400
    struct
    {
        const char* pszName;
        const char* pszFault;
        bool bRefusedBody;
        int nOnce;
        int nSend;
        bool bLogged; // a line "网络访问失败..." for HttpSendOnce
    } const cases[] = {
        {"200 cut after half its body", "{\"kind\":\"truncate\"}", false, HTTP_REPLY_LOST, -1, true},
        {"200 trickling past the body's deadline", "{\"kind\":\"trickle\",\"ms\":400}", false, HTTP_REPLY_LOST, -1,
         true},
        {"200 in a coding we cannot undo", "{\"kind\":\"encoding\",\"coding\":\"br\"}", false, HTTP_REPLY_LOST, 10,
         false},
        {"400 cut after half its body", "{\"kind\":\"truncate\"}", true, 400, -1, true},
        {"a gateway's 502", "{\"kind\":\"status\",\"status\":502}", false, HTTP_OUTCOME_UNKNOWN, 502, true},
        {"a gateway's 504", "{\"kind\":\"status\",\"status\":504}", false, HTTP_OUTCOME_UNKNOWN, 504, true},
        {"503 is the service's own", "{\"kind\":\"status\",\"status\":503}", false, 503, 503, false},
    };
    for (const auto& c : cases)
    {
        for (int bOnce = 0; bOnce < 2; ++bOnce)
        {
            SCOPED_TRACE(std::string(c.pszName) + (bOnce ? " / HttpSendOnce" : " / HttpSend"));
            ASSERT_TRUE(CFakePlatform::Reset());
            // (HttpSend's WinINet may try a cut exchange twice.)
            Json::Value fault = ParseJson(c.pszFault);
            fault["count"] = 2;
            ASSERT_TRUE(CFakePlatform::InjectFault(fault));
            const CString strBody = c.bRefusedBody ? strRefused : VerifyBody();
            std::vector<CString> before = LogLines();
            CString strReply = L"untouched";
            const int nResult = bOnce ? HttpSendOnce(Url(L"auth/verify"), strBody, CString(), strReply, HTTP_VERB_POST)
                                      : HttpSend(Url(L"auth/verify"), strBody, CString(), strReply, HTTP_VERB_POST);
            EXPECT_EQ(nResult, bOnce ? c.nOnce : c.nSend);
            if (!bOnce)
                continue;
            EXPECT_EQ(RecordedAt("/auth/verify").size(), 1u) << "sent once";
            if (c.nOnce == HTTP_REPLY_LOST || c.nOnce == 400)
            {
                EXPECT_EQ(strReply, L"") << "no half of a body is taken for the reply";
            }
            if (c.bLogged)
            {
                ExpectOneFailureLine(before, Url(L"auth/verify"));
            }
            else
            {
                EXPECT_EQ(LogLines().size(), before.size());
            }
        }
    }
}

// A status that came back is the service's answer, also when WinINet asks
// for the request to be sent again (an authentication challenge): a 401 is
// a 401, sent once and not logged.
TEST_F(CHttpTest, SendOnceTakesA401ForTheAnswerWithOrWithoutAChallenge)
{
    const char* const faults[] = {
        "{\"kind\":\"status\",\"status\":401}",
        "{\"kind\":\"status\",\"status\":401,\"challenge\":\"Basic realm=\\\"kestavon\\\"\"}",
    };
    for (const char* pszFault : faults)
    {
        SCOPED_TRACE(pszFault);
        ASSERT_TRUE(CFakePlatform::Reset());
        Json::Value fault = ParseJson(pszFault);
        ASSERT_TRUE(fault.isObject());
        ASSERT_TRUE(CFakePlatform::InjectFault(fault));
        std::vector<CString> before = LogLines();
        CString strReply = L"untouched";
        EXPECT_EQ(HttpSendOnce(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST),
                  fault["status"].asInt());
        EXPECT_EQ(strReply, L"untouched");
        EXPECT_EQ(RecordedAt("/auth/verify").size(), 1u);
        EXPECT_EQ(LogLines().size(), before.size()) << "an answer is no network failure";
    }
}

// The service closes a kept-alive connection after a second without a
// request; the client pauses until it has closed every one, so the next
// request finds only a pooled connection that is gone. Neither function may
// fail for that, and neither request may arrive twice.
TEST_F(CHttpTest, AfterAPauseBothSendsAreServedOnceAndSucceed)
{
    for (int bOnce = 0; bOnce < 2; ++bOnce)
    {
        SCOPED_TRACE(bOnce ? "HttpSendOnce" : "HttpSend");
        ASSERT_TRUE(CFakePlatform::Reset());
        std::string control;
        ASSERT_EQ(CFakePlatform::Raw(L"POST", L"/__control/idle", "{\"ms\":1000}", control), 200);
        // the control call's own connection is pooled too: it is closed as well
        CString strReply;
        ASSERT_EQ(HttpSend(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST), 0);
        Json::Value idle = WaitForIdleConnectionsClosed();
        ASSERT_EQ(idle["open"].asInt(), 0) << idle.toStyledString();
        ASSERT_GE(idle["closedIdle"].asInt(), 1) << idle.toStyledString();

        std::vector<CString> before = LogLines();
        strReply.Empty();
        const int nResult = bOnce ? HttpSendOnce(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST)
                                  : HttpSend(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST);
        EXPECT_EQ(nResult, 0);
        EXPECT_EQ(ParseJson(U8(strReply))["Message"].asString(), U8(L"验证码已发送，请注意查收短信"));
        Json::Value recs = RecordedAt("/auth/verify");
        ASSERT_EQ(recs.size(), 2u) << "the request before, then this one once";
        EXPECT_NE(recs[1]["clientPort"], recs[0]["clientPort"]) << "not on the connection the service had closed";
        EXPECT_EQ(LogLines().size(), before.size());
    }
}

// The one-time requests of the request convention: with the session's header
// a 401 tells the main window once; the sign-in one carries no header; both
// are sent once and give an unknown outcome when the reply is lost.
TEST_F(CHttpTest, OneTimeServiceRequestsKeepTheExpiryPathAndSendOnce)
{
    SessionInfo session;
    ASSERT_TRUE(Login(session));
    CCommonData* pData = GetCommonData();
    pData->m_strApiBase = CFakePlatform::Base();
    pData->SetSession(session);
    HWND hMain = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hMain, nullptr);
    pData->m_hMainWnd = hMain;
    auto expiries = [hMain] {
        int n = 0;
        MSG msg;
        while (::PeekMessageW(&msg, hMain, WM_SESSION_EXPIRED, WM_SESSION_EXPIRED, PM_REMOVE))
            ++n;
        return n;
    };
    Json::Value request(Json::objectValue);
    request["CommonStr"] = "13800138000";
    CString strReply;

    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"status\",\"status\":401}")));
    EXPECT_EQ(PostServiceRequestOnce(L"auth/verify", request, strReply), 401);
    EXPECT_EQ(expiries(), 1);
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"status\",\"status\":401}")));
    EXPECT_EQ(SendServiceRequestOnce(L"auth/verify", request, strReply), 401);
    EXPECT_EQ(expiries(), 0) << "returned and nothing more";

    // two lost replies: a request sent again would meet the second
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"drop\",\"count\":2}")));
    EXPECT_EQ(PostServiceRequestOnce(L"auth/verify", request, strReply), HTTP_OUTCOME_UNKNOWN);
    EXPECT_EQ(PostSignInRequestOnce(L"auth/verify", request, strReply), HTTP_OUTCOME_UNKNOWN);
    EXPECT_EQ(PostSignInRequestOnce(L"auth/verify", request, strReply), 0);
    EXPECT_EQ(ParseJson(U8(strReply))["Message"].asString(), U8(L"验证码已发送，请注意查收短信"));
    EXPECT_EQ(expiries(), 0);

    Json::Value recs = RecordedAt("/auth/verify");
    ASSERT_EQ(recs.size(), 5u) << "each call sent once";
    for (Json::ArrayIndex i = 0; i < 3; ++i)
        EXPECT_TRUE(recs[i]["headers"].isMember("authorization")) << i;
    for (Json::ArrayIndex i = 3; i < 5; ++i)
    {
        EXPECT_FALSE(recs[i]["headers"].isMember("authorization")) << i;
        EXPECT_EQ(recs[i]["data"]["CommonStr"].asString(), "13800138000");
    }
    pData->m_hMainWnd = nullptr;
    ::DestroyWindow(hMain);
}

TEST_F(CHttpTest, HeaderLinesJoinedByBareCarriageReturnArriveSeparately)
{
    CString strReply;
    CString strHeader = L"X-First: one\rX-Second: two";
    ASSERT_EQ(HttpSend(Url(L"auth/verify"), VerifyBody(), strHeader, strReply, HTTP_VERB_POST), 0);
    ASSERT_EQ(HttpGet(Url(L"pc/upgrade/upgrade.json"), strHeader, strReply), 0);
    for (const char* pszPath : {"/auth/verify", "/pc/upgrade/upgrade.json"})
    {
        Json::Value recs = RecordedAt(pszPath);
        ASSERT_EQ(recs.size(), 1u) << pszPath;
        EXPECT_EQ(recs[0]["headers"]["x-first"].asString(), "one") << pszPath;
        EXPECT_EQ(recs[0]["headers"]["x-second"].asString(), "two") << pszPath;
    }
}

TEST_F(CHttpTest, GetInflatesGzipReplyOnlyWhenAsked)
{
    CString strPlain, strInflated;
    ASSERT_EQ(HttpGet(Url(L"pc/upgrade/upgrade.json"), CString(), strPlain), 0);
    ASSERT_EQ(HttpGet(Url(L"pc/upgrade/upgrade.json"), L"Accept-Encoding: gzip, deflate, sdch", strInflated), 0);
    EXPECT_FALSE(strPlain.IsEmpty());
    EXPECT_EQ(strInflated, strPlain);
    EXPECT_TRUE(ParseJson(U8(strInflated)).isMember("FileList"));

    SessionInfo session;
    ASSERT_TRUE(Login(session));
    CString strViews;
    ASSERT_EQ(HttpGet(Url(L"sys/views"), GetCommonData()->MakeAuthHeader(session), strViews), 0);
    Json::Value views = ParseJson(U8(strViews));
    EXPECT_EQ(views["count"].asInt(), 3);
    EXPECT_EQ(views["items"][0]["view_title"].asString(), U8(L"物流Vantrel 新版上线，抢单更快更稳"));
}

TEST_F(CHttpTest, Status400GivesTextToSendButNotToGet)
{
    Json::Value fault;
    fault["kind"] = "status";
    fault["status"] = 400;
    fault["count"] = 2;
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));

    CString strReply = L"untouched";
    EXPECT_EQ(HttpSend(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST), 400);
    EXPECT_EQ(ParseJson(U8(strReply))["Message"].asString(), U8(L"服务器繁忙，请稍后再试"));

    strReply = L"untouched";
    EXPECT_EQ(HttpGet(Url(L"pc/upgrade/upgrade.json"), CString(), strReply), 400);
    EXPECT_EQ(strReply, L"untouched");
}

TEST_F(CHttpTest, Status401GivesNoText)
{
    CString strReply = L"untouched";
    EXPECT_EQ(HttpSend(Url(L"order/search"), SearchBody(), CString(), strReply, HTTP_VERB_POST), 401);
    EXPECT_EQ(strReply, L"untouched");
    EXPECT_EQ(HttpGet(Url(L"profile"), CString(), strReply), 401);
    EXPECT_EQ(strReply, L"untouched");
    EXPECT_TRUE(LogLines().empty()) << "a refusal is no network failure";
}

// Every fault the service injects, through both functions. The URLs carry a
// query that must never reach the log.
TEST_F(CHttpTest, InjectedFaults)
{
    SetHttpTimeoutForTest(1500);
    const CString strSendUrl = Url(L"auth/verify?param=SEND-SECRET");
    const CString strGetUrl = Url(L"pc/upgrade/upgrade.json?key=GET-SECRET");
    CString strSendText, strGetText;
    ASSERT_EQ(HttpSend(strSendUrl, VerifyBody(), CString(), strSendText, HTTP_VERB_POST), 0);
    ASSERT_EQ(HttpGet(strGetUrl, CString(), strGetText), 0);
    const CString strGzipHeader = L"Accept-Encoding: gzip";

    struct FaultCaseInfo
    {
        const char* pszName;
        std::function<void(Json::Value&)> fnFault;
        const wchar_t* pszHeader;
        int nSend;           // expected result of HttpSend
        int nGet;            // expected result of HttpGet
        const char* pszText; // expected text: "=" the normal reply, "*" untouched, else literal
        bool bLogged;
    };
    const FaultCaseInfo cases[] = {
        {"status 500", [](Json::Value& f) { f["kind"] = "status"; f["status"] = 500; }, L"", 500, 500, "*", false},
        {"empty 200", [](Json::Value& f) { f["kind"] = "status"; f["status"] = 200; }, L"", 0, 0, "", false},
        {"malformed", [](Json::Value& f) { f["kind"] = "malformed"; }, L"", 0, 0, g_strMalformedBody, false},
        {"null", [](Json::Value& f) { f["kind"] = "null"; }, L"", 0, 0, "null", false},
        {"chunked", [](Json::Value& f) { f["kind"] = "chunked"; }, L"", 0, 0, "=", false},
        {"chunked gzip", [](Json::Value& f) { f["kind"] = "chunked"; }, strGzipHeader, 0, 0, "=", false},
        // WinINet sends once more on a fresh connection when a reused one is
        // dropped before the reply, so the reset hits both tries.
        {"reset", [](Json::Value& f) { f["kind"] = "reset"; f["count"] = 2; }, L"", -1, -1, "*", true},
        {"delay", [](Json::Value& f) { f["kind"] = "delay"; f["ms"] = 10000; }, L"", -1, -1, "*", true},
        // Whatever the request accepts: both forms of deflate are read, a
        // coding we cannot undo is no text.
        {"deflate", [](Json::Value& f) { f["kind"] = "encoding"; f["coding"] = "deflate"; }, L"", 0, 0, "=", false},
        {"raw deflate", [](Json::Value& f) { f["kind"] = "encoding"; f["coding"] = "deflate-raw"; }, L"", 0, 0, "=",
         false},
        {"brotli", [](Json::Value& f) { f["kind"] = "encoding"; f["coding"] = "br"; }, L"", 10, 10, "*", false},
        // A byte every 0.4 s would take half a minute: the body's deadline
        // (four time-outs) ends the call first.
        {"trickle", [](Json::Value& f) { f["kind"] = "trickle"; f["ms"] = 400; }, L"", -1, -1, "*", true},
    };
    for (const FaultCaseInfo& c : cases)
    {
        for (int bGet = 0; bGet < 2; ++bGet)
        {
            SCOPED_TRACE(std::string(c.pszName) + (bGet ? " / HttpGet" : " / HttpSend"));
            ASSERT_TRUE(CFakePlatform::Reset()); // no fault left from the case before
            Json::Value fault(Json::objectValue);
            c.fnFault(fault);
            ASSERT_TRUE(CFakePlatform::InjectFault(fault));
            std::vector<CString> before = LogLines();
            CString strReply = L"untouched";
            ULONGLONG nStart = ::GetTickCount64();
            int nResult = bGet ? HttpGet(strGetUrl, c.pszHeader, strReply)
                               : HttpSend(strSendUrl, VerifyBody(), c.pszHeader, strReply, HTTP_VERB_POST);
            EXPECT_EQ(nResult, bGet ? c.nGet : c.nSend);
            EXPECT_LT(::GetTickCount64() - nStart, 15000u) << "a call ends within its deadline and one time-out";
            std::string strWant = c.pszText;
            if (strWant == "=")
                EXPECT_EQ(strReply, bGet ? strGetText : strSendText);
            else if (strWant == "*")
                EXPECT_EQ(strReply, L"untouched");
            else
                EXPECT_EQ(U8(strReply), strWant);
            if (c.bLogged)
                ExpectOneFailureLine(before, bGet ? strGetUrl : strSendUrl);
            else
                EXPECT_EQ(LogLines().size(), before.size());
        }
    }
}

// The service announces the whole length, sends half and closes the
// connection: a network failure (one log line each), never the half as text.
TEST_F(CHttpTest, TruncatedBodyIsANetworkFailure)
{
    Json::Value fault;
    fault["kind"] = "truncate";
    fault["count"] = 2;
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    const CString strGetUrl = Url(L"pc/upgrade/upgrade.json?key=CUT-SECRET");
    std::vector<CString> before = LogLines();
    CString strReply = L"untouched";
    EXPECT_EQ(HttpGet(strGetUrl, CString(), strReply), -1);
    EXPECT_EQ(strReply, L"untouched");
    ExpectOneFailureLine(before, strGetUrl);

    before = LogLines();
    EXPECT_EQ(HttpSend(Url(L"auth/verify"), VerifyBody(), CString(), strReply, HTTP_VERB_POST), -1);
    EXPECT_EQ(strReply, L"untouched");
    ExpectOneFailureLine(before, Url(L"auth/verify"));
}

TEST_F(CHttpTest, RefusedPortFailsWithOneLogLineEach)
{
    CString strUrl;
    strUrl.Format(L"http://127.0.0.1:%d/auth/verify?param=REFUSED-SECRET", CCannedHttpServer::UnusedPort());
    CString strReply = L"untouched";
    std::vector<CString> before = LogLines();
    EXPECT_EQ(HttpSend(strUrl, VerifyBody(), CString(), strReply, HTTP_VERB_POST), -1);
    ExpectOneFailureLine(before, strUrl);
    // nothing was written: an ordinary failure, not an unknown outcome
    before = LogLines();
    EXPECT_EQ(HttpSendOnce(strUrl, VerifyBody(), CString(), strReply, HTTP_VERB_POST), -1);
    ExpectOneFailureLine(before, strUrl);
    before = LogLines();
    EXPECT_EQ(HttpGet(strUrl, CString(), strReply), -1);
    ExpectOneFailureLine(before, strUrl);
    before = LogLines();
    EXPECT_EQ(HttpDownloadFile(strUrl, m_strDir + L"refused.bin", nullptr, nullptr), -1);
    ExpectOneFailureLine(before, strUrl);
    EXPECT_EQ(strReply, L"untouched");
    EXPECT_FALSE(FileExists(m_strDir + L"refused.bin"));
}

// An https URL is sent over TLS: the plain-HTTP service cannot answer it, and
// it never sees a request in the clear.
TEST_F(CHttpTest, HttpsSchemeIsHonoured)
{
    CString strHttps = Url(L"auth/verify");
    strHttps.Replace(L"http://", L"https://");
    ASSERT_EQ(strHttps.Left(8), L"https://");
    CString strReply = L"untouched";
    EXPECT_EQ(HttpSend(strHttps, VerifyBody(), CString(), strReply, HTTP_VERB_POST), -1);
    EXPECT_EQ(HttpGet(strHttps, CString(), strReply), -1);
    EXPECT_EQ(strReply, L"untouched");
    EXPECT_EQ(RecordedAt("/auth/verify").size(), 0u);
    EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(CHttpTest, UnusableUrlsGiveOne)
{
    for (const wchar_t* pszUrl : {L"", L"not a url", L"ftp://127.0.0.1/file", L"http:///nohost"})
    {
        SCOPED_TRACE(U8(pszUrl));
        CString strReply = L"untouched";
        EXPECT_EQ(HttpSend(pszUrl, VerifyBody(), CString(), strReply, HTTP_VERB_POST), 1);
        EXPECT_EQ(HttpGet(pszUrl, CString(), strReply), 1);
        EXPECT_EQ(HttpDownloadFile(pszUrl, m_strDir + L"x.bin", nullptr, nullptr), 1);
        EXPECT_EQ(strReply, L"untouched");
    }
}

TEST_F(CHttpTest, UnknownVerbGivesThree)
{
    CString strReply;
    EXPECT_EQ(HttpSend(Url(L"auth/verify"), VerifyBody(), CString(), strReply, 42), 3);
    EXPECT_EQ(RecordedAt("/auth/verify").size(), 0u);
}


/*
 * winsock2.h comes first because windows.h would otherwise bring in the older winsock.h, and the
 * two clash. SetUp requires the test service, resets it, drops the shared data and points the
 * program directory at a fresh folder, so each test's log starts empty. TearDown undoes the
 * time-out and directory overrides. The helpers read back what the code under test left behind:
 * the log split into lines, the service's recorded requests filtered by path, and the service's
 * idle-connection state queried over a raw socket. ExpectOneFailureLine needs a LogLines snapshot
 * taken before the request.
 */
#include <winsock2.h>

#include "HttpFixture.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

#include <json/json.h>

void CHttpTest::SetUp()
{
    ASSERT_TRUE(CFakePlatform::Available()) << "the test needs its stand-in service (KV_TEST_BASE)";
    ASSERT_TRUE(CFakePlatform::Reset());
    DeleteCommonData(false);
    m_strDir = MakeTestDir(L"http");
    SetExeDirOverride(m_strDir);
}

void CHttpTest::TearDown()
{
    SetHttpTimeoutForTest(0);
    DeleteCommonData(false);
    SetExeDirOverride(CString());
}

// Splits only on CR LF. A trailing fragment without it is not returned but leaves nStart short of
// the length: "a\r\nb" gives ["a"] with nStart 3 of 4.
std::vector<CString> CHttpTest::LogLines()
{
    std::string bytes = ReadFileBytes(GetCommonData()->GetLogFileName());
    CString strText = CodePageToWide(bytes.data(), (int)bytes.size(), 936);
    std::vector<CString> lines;
    int nStart = 0;
    for (;;)
    {
        int nEnd = strText.Find(L"\r\n", nStart);
        if (nEnd < 0)
            break;
        lines.push_back(strText.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 2;
    }
    EXPECT_EQ(nStart, strText.GetLength()) << "every log line ends in CR LF";
    return lines;
}

// The last line must hold "] 网络访问失败", the address cut at its first '?', a space and more text.
// When the address has a query, neither the query nor any '?' may appear anywhere in the line.
void CHttpTest::ExpectOneFailureLine(const std::vector<CString>& before, const CString& strUrl)
{
    std::vector<CString> after = LogLines();
    ASSERT_EQ(after.size(), before.size() + 1) << "one new log line";
    const CString& strLine = after.back();
    int nQuery = strUrl.Find(L'?');
    CString strBare = nQuery >= 0 ? strUrl.Left(nQuery) : strUrl;
    // "[time] 网络访问失败<url> <message>"
    CString strPrefix = L"] 网络访问失败" + strBare + L" ";
    int nAt = strLine.Find(strPrefix);
    // Above 0, not just found: the timestamp's '[' must come before the prefix.
    EXPECT_GT(nAt, 0) << U8(strLine);
    EXPECT_EQ(strLine.Left(1), L"[");
    if (nAt > 0)
    {
        EXPECT_GT(strLine.GetLength(), nAt + strPrefix.GetLength()) << "the system's message follows the URL";
    }
    if (nQuery >= 0)
    {
        EXPECT_LT(strLine.Find(strUrl.Mid(nQuery)), 0) << "query in the log: " << U8(strLine);
        EXPECT_LT(strLine.Find(L"?"), 0) << U8(strLine);
    }
}

bool CHttpTest::Login(SessionInfo& session)
{
    return CFakePlatform::LoginDemoUser(session);
}

// Compares pszPath exactly, leading slash included; a non-array reply from the service gives an
// empty array.
Json::Value CHttpTest::RecordedAt(const char* pszPath)
{
    Json::Value all = CFakePlatform::Requests();
    Json::Value out(Json::arrayValue);
    if (!all.isArray())
        return out;
    for (const Json::Value& rec : all)
        if (rec["path"].asString() == pszPath)
            out.append(rec);
    return out;
}

// Speaks raw HTTP/1.1 on loopback at KV_TEST_PORT and parses the JSON after the first blank line.
// Any failure leaves a null value, and each call starts and ends its own Winsock use.
Json::Value CHttpTest::WaitForIdleConnectionsClosed()
{
    WSADATA wsa;
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return Json::Value();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    Json::Value state;
    if (s != INVALID_SOCKET)
    {
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons((u_short)_wtoi(TestEnv(L"KV_TEST_PORT")));
        if (::connect(s, (sockaddr*)&addr, sizeof(addr)) == 0)
        {
            const std::string request =
                "GET /__control/idle/wait HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
            ::send(s, request.data(), (int)request.size(), 0);
            std::string reply;
            char buf[1024];
            int n;
            // Connection: close makes the service close after replying, so recv returns 0; a
            // negative value also ends the loop.
            while ((n = ::recv(s, buf, sizeof(buf), 0)) > 0)
                reply.append(buf, n);
            size_t nBody = reply.find("\r\n\r\n");
            if (nBody != std::string::npos)
                state = ParseJson(reply.substr(nBody + 4));
        }
        ::closesocket(s);
    }
    ::WSACleanup();
    return state;
}

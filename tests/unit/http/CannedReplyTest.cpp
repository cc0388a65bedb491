// Replies the stand-in service never sends, from a canned loopback server:
// header case, codings, bodies that do not inflate, bodies past the memory
// cap, bodies cut short.
#include "HttpFixture.h"
#include "CannedHttpServer.h"
#include "common/GzipInflate.h"

namespace
{
std::string Reply(const char* pszStatus, const std::string& headers, const std::string& body)
{
    return std::string("HTTP/1.1 ") + pszStatus + "\r\n" + headers + "Content-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

int SendTo(const CCannedHttpServer& server, CString& strReply)
{
    return HttpSend(server.Url(L"/x"), L"\"abc\"", CString(), strReply, HTTP_VERB_POST);
}

int GetFrom(const CCannedHttpServer& server, CString& strReply)
{
    return HttpGet(server.Url(L"/x"), CString(), strReply);
}

// A 200 reply of that coding and body gives the text to both functions.
void ExpectTextThroughBoth(const char* pszCoding, const std::string& body, const std::string& text)
{
    SCOPED_TRACE(pszCoding);
    CCannedHttpServer server(Reply("200 OK", std::string("Content-Encoding: ") + pszCoding + "\r\n", body));
    ASSERT_TRUE(server.Start());
    CString strReply;
    EXPECT_EQ(SendTo(server, strReply), 0);
    EXPECT_EQ(U8(strReply), text);
    strReply.Empty();
    EXPECT_EQ(GetFrom(server, strReply), 0);
    EXPECT_EQ(U8(strReply), text);
}
} // namespace

TEST_F(CHttpTest, GzipEncodingMatchesWithoutRegardToCase)
{
    const std::string text = U8(L"{\"Message\":\"货运险限时优惠\"}");
    for (const char* pszCoding : {"GZIP", "Gzip", "gzip"})
        ExpectTextThroughBoth(pszCoding, GzipBytes(text), text);
}

// A body that claims gzip but does not inflate gives no text (10), never the
// compressed bytes or a cut text.
TEST_F(CHttpTest, BodyThatDoesNotInflateGivesTen)
{
    std::string gz = GzipBytes(std::string(5000, 'x'));
    struct BadBodyInfo
    {
        const char* pszName;
        std::string body;
    } cases[] = {
        {"not gzip", "plain text, not compressed"},
        {"cut stream", gz.substr(0, gz.size() / 2)},
    };
    for (const BadBodyInfo& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CCannedHttpServer ok(Reply("200 OK", "Content-Encoding: gzip\r\n", c.body));
        ASSERT_TRUE(ok.Start());
        CString strReply = L"untouched";
        EXPECT_EQ(SendTo(ok, strReply), 10);
        EXPECT_EQ(GetFrom(ok, strReply), 10);
        EXPECT_EQ(strReply, L"untouched");

        CCannedHttpServer refused(Reply("400 Bad Request", "Content-Encoding: gzip\r\n", c.body));
        ASSERT_TRUE(refused.Start());
        EXPECT_EQ(SendTo(refused, strReply), 400);
        EXPECT_EQ(strReply, L"untouched");
    }
}

TEST_F(CHttpTest, BodyPastTheCapIsRefused)
{
    // Announced: nothing is read.
    CCannedHttpServer announced("HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(announced.Start());
    CString strReply = L"untouched";
    EXPECT_EQ(SendTo(announced, strReply), 7);
    EXPECT_EQ(GetFrom(announced, strReply), 4);
    EXPECT_EQ(strReply, L"untouched");

    // Chunked: read up to the cap, then refused.
    CCannedHttpServer chunked([](SOCKET s) {
        CCannedHttpServer::SendAll(s, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        const std::string piece(1024 * 1024, 'a');
        char szSize[32];
        sprintf(szSize, "%x\r\n", (unsigned)piece.size());
        for (int i = 0; i < HTTP_MAX_BODY / (int)piece.size() + 1; ++i)
            if (!CCannedHttpServer::SendAll(s, szSize + piece + "\r\n"))
                return;
        CCannedHttpServer::SendAll(s, "0\r\n\r\n");
    });
    ASSERT_TRUE(chunked.Start());
    EXPECT_EQ(SendTo(chunked, strReply), 7);
    EXPECT_EQ(GetFrom(chunked, strReply), 4);
    EXPECT_EQ(strReply, L"untouched");
}

TEST_F(CHttpTest, EmptyGzipBodyIsEmptySuccess)
{
    CCannedHttpServer server(Reply("200 OK", "Content-Encoding: gzip\r\n", ""));
    ASSERT_TRUE(server.Start());
    CString strReply = L"untouched";
    EXPECT_EQ(SendTo(server, strReply), 0);
    EXPECT_TRUE(strReply.IsEmpty());
    strReply = L"untouched";
    EXPECT_EQ(GetFrom(server, strReply), 0);
    EXPECT_TRUE(strReply.IsEmpty());
}

// "deflate" comes as a zlib stream or, from some servers, as raw deflate
// data; either way, and in any letter case, the text arrives whole.
TEST_F(CHttpTest, DeflateIsInflatedInBothForms)
{
    const std::string text = U8(L"{\"Message\":\"北京,朝阳 1,200吨\"}") + std::string(3000, ' ');
    for (bool bRaw : {false, true})
    {
        SCOPED_TRACE(bRaw ? "raw" : "zlib");
        for (const char* pszCoding : {"deflate", "DEFLATE", "Deflate"})
            ExpectTextThroughBoth(pszCoding, DeflateBytes(text, bRaw), text);
    }
}

// A coding we cannot undo is a failure (10), never its bytes read as text;
// "identity" is the text as it is.
TEST_F(CHttpTest, UnknownContentCodingGivesTen)
{
    const std::string text = "{\"count\":0}";
    struct CodingCaseInfo
    {
        const char* pszCoding;
        std::string body;
        int nResult;
    } cases[] = {
        {"br", std::string("\x8b\x05\x80") + text + "\x03", 10},
        {"compress", text, 10},
        {"gzip, br", GzipBytes(text), 10},
        {"deflate", text, 10}, // labelled deflate, but plain
        {"identity", text, 0},
        {"deflate, identity", DeflateBytes(text, false), 0},
    };
    for (const CodingCaseInfo& c : cases)
    {
        SCOPED_TRACE(c.pszCoding);
        CCannedHttpServer server(Reply("200 OK", std::string("Content-Encoding: ") + c.pszCoding + "\r\n", c.body));
        ASSERT_TRUE(server.Start());
        CString strReply = L"untouched";
        EXPECT_EQ(SendTo(server, strReply), c.nResult);
        EXPECT_EQ(U8(strReply), c.nResult == 0 ? text : std::string("untouched"));
        strReply = L"untouched";
        EXPECT_EQ(GetFrom(server, strReply), c.nResult);
        EXPECT_EQ(U8(strReply), c.nResult == 0 ? text : std::string("untouched"));
    }
}

// The connection ends before the Content-Length was read: a network failure
// with its log line, whatever the status, and no text.
TEST_F(CHttpTest, BodyCutBeforeItsLengthIsANetworkFailure)
{
    const std::string text = "{\"Message\":\"" + std::string(300, 'x') + "\"}";
    for (const char* pszStatus : {"200 OK", "400 Bad Request"})
    {
        SCOPED_TRACE(pszStatus);
        std::string full = Reply(pszStatus, "", text);
        CCannedHttpServer server(full.substr(0, full.size() - 100));
        ASSERT_TRUE(server.Start());
        std::vector<CString> before = LogLines();
        CString strReply = L"untouched";
        EXPECT_EQ(SendTo(server, strReply), -1);
        ExpectOneFailureLine(before, server.Url(L"/x"));
        if (strcmp(pszStatus, "200 OK") == 0)
        {
            before = LogLines();
            EXPECT_EQ(GetFrom(server, strReply), -1);
            ExpectOneFailureLine(before, server.Url(L"/x"));
        }
        EXPECT_EQ(strReply, L"untouched");
    }
}

// The parts of publishing that talk to the service without a window: the
// map input tips with their time-out, the truck pictures' downloads that
// outlive their card.
#include "client/publish/InputTipInfo.h"
#include "common/AsyncDownloader.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/TestSeams.h"
#include "common/TextConvert.h"
#include "support/FakePlatform.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CPublishServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CFakePlatform::Available());
        ASSERT_TRUE(CFakePlatform::Reset());
        DeleteCommonData(false);
        m_strDir = MakeTestDir(L"publish-service");
        SetExeDirOverride(m_strDir);
        ::SetEnvironmentVariableW(L"KV_MAP_HOST_BASE", CFakePlatform::Base());
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableW(L"KV_MAP_HOST_BASE", nullptr);
        DeleteCommonData(false);
        SetExeDirOverride(CString());
    }
    static bool WaitForDownloads(DWORD dwMs)
    {
        ULONGLONG deadline = ::GetTickCount64() + dwMs;
        while (CAsyncDownloader::GetThreadsInFlight() > 0 && ::GetTickCount64() < deadline)
            ::Sleep(20);
        return CAsyncDownloader::GetThreadsInFlight() == 0;
    }
    CString m_strDir;
};
} // namespace

TEST_F(CPublishServiceTest, TipsComeFromTheMapStandInWithTheBuildsKey)
{
    EXPECT_EQ(GetMapInputTipsUrl(), CFakePlatform::Base() + L"v3/assistant/inputtips");
    CString strReply;
    ASSERT_EQ(QueryInputTips(L"杭州", L"物流", strReply), 0);
    CList<InputTipInfo> tips;
    ASSERT_TRUE(ParseInputTips(strReply, L"杭州", tips));
    ASSERT_GE(tips.GetCount(), 1);
    EXPECT_EQ(tips.GetHead().name, CString(L"杭州物流园"));
    Json::Value requests = CFakePlatform::Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["query"]["key"].asString(), ToUtf8String(g_strMapServiceKey));
    EXPECT_EQ(requests[0]["query"]["city"].asString(), u8"杭州");
    EXPECT_EQ(requests[0]["query"]["keywords"].asString(), u8"物流");
    EXPECT_EQ(requests[0]["headers"].get("authorization", "").asString(), "") << "no session header";
}

// The built-in key goes to the built-in host only: an address in the
// settings file moves nothing; only the test seam moves the host.
TEST_F(CPublishServiceTest, TheSettingsFileCannotSendTheMapKeyElsewhere)
{
    GetCommonData()->WriteConfig(L"DevMode", L"MapTipsUrl",
                                 L"http://elsewhere.example/v3/assistant/inputtips");
    EXPECT_EQ(GetMapInputTipsUrl(), CFakePlatform::Base() + L"v3/assistant/inputtips");
    ::SetEnvironmentVariableW(L"KV_MAP_HOST_BASE", nullptr);
    EXPECT_EQ(GetMapInputTipsUrl(), CString(g_strMapInputTipsUrl));
    struct
    {
        const wchar_t* pszSeam;
        const wchar_t* pszUrl;
        CString strAsked;
    } cases[] = {
        {L"http://127.0.0.1:9/base", g_strMapInputTipsUrl, L"http://127.0.0.1:9/base/v3/assistant/inputtips"},
        {L"https://127.0.0.1:9/", g_strMapInputTipsUrl, g_strMapInputTipsUrl}, // http only
        {L"http://127.0.0.1:9/", L"http://other.example/v3/assistant/inputtips",
         L"http://other.example/v3/assistant/inputtips"}, // another host stays
    };
    for (const auto& c : cases)
    {
        ::SetEnvironmentVariableW(L"KV_MAP_HOST_BASE", c.pszSeam);
        EXPECT_EQ(MapMapHostUrl(c.pszUrl), c.strAsked) << c.pszSeam;
    }
}

TEST_F(CPublishServiceTest, ASlowMapServiceIsGivenUpSoon)
{
    // The reply comes after the tips time-out, well before that of the REST
    // calls: the query has given it up by then.
    Json::Value fault;
    fault["kind"] = "delay";
    fault["ms"] = (INPUT_TIPS_TIMEOUT_MS + HTTP_DEFAULT_TIMEOUT_MS) / 2;
    fault["path"] = "/v3/assistant/inputtips";
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    CString strReply;
    EXPECT_NE(QueryInputTips(L"杭州", L"物流", strReply), 0);
    std::vector<Json::Value> asked;
    for (const Json::Value& r : CFakePlatform::Requests())
        if (r["path"].asString() == "/v3/assistant/inputtips")
            asked.push_back(r);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["fault"].asString(), "delay");
    EXPECT_TRUE(asked[0]["status"].isNull()) << "the tips time-out, not the 15 s of the REST calls";
    // the log names the address without its query, so without the key
    std::string log = ReadFileBytes(GetCommonData()->GetLogFileName());
    EXPECT_EQ(log.find(ToAnsiString(g_strMapServiceKey)), std::string::npos);
    EXPECT_NE(log.find("inputtips"), std::string::npos);
}

TEST_F(CPublishServiceTest, APictureThatArrivesAfterItsCardIsRemoved)
{
    Json::Value fault;
    fault["kind"] = "delay";
    fault["ms"] = 800;
    fault["path"] = "/truckpic/";
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    const CString strPath = m_strDir + L"PhotoTmp\\late.jpg";
    {
        CAsyncDownloader downloader;
        downloader.RemoveLateFiles();
        downloader.Start(CFakePlatform::Base() + L"truckpic/driver_30001.png", strPath, 0);
    } // the card is gone while the download waits
    ASSERT_TRUE(WaitForDownloads(10000));
    EXPECT_FALSE(FileExists(strPath));
    EXPECT_FALSE(FileExists(strPath + L".tmp"));

    // without the flag the file stays, as the downloader's other owners expect
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    {
        CAsyncDownloader downloader;
        downloader.Start(CFakePlatform::Base() + L"truckpic/driver_30001.png", strPath, 0);
    }
    ASSERT_TRUE(WaitForDownloads(10000));
    EXPECT_TRUE(FileExists(strPath));
    ::DeleteFileW(strPath);
}

// HttpDownloadFile against the stand-in service's web host.
#include "HttpFixture.h"

#include <json/json.h>

#include <stdexcept>
#include <vector>

namespace
{
// Url appends this to the service base; Installer prefixes it with a slash for Raw.
const wchar_t g_strInstallerPath[] = L"pc/upgrade/Kestavon.exe";

// Gathers every progress report so a test can check the whole sequence after the call.
struct ProgressLogInfo
{
    std::vector<int> received;
    std::vector<int> totals;
    bool bBadReserved = false;
    int nStopWith = 0; // answered from the first call on
};

// Appends both counts to the log passed as pParam and flags any nonzero fourth argument. It
// returns nStopWith, so 0 lets the download finish and 5 makes the download return 5.
int RecordProgress(int nReceived, int nTotal, void* pParam, int nReserved)
{
    ProgressLogInfo* pLog = static_cast<ProgressLogInfo*>(pParam);
    pLog->received.push_back(nReceived);
    pLog->totals.push_back(nTotal);
    if (nReserved != 0)
        pLog->bBadReserved = true;
    return pLog->nStopWith;
}

// DownloadFailures expects the download to catch this exception and return -2.
int ThrowingProgress(int, int, void*, int)
{
    throw std::runtime_error("callback failed");
}

// Fetches the installer with Raw, not the function under test, as the reference for every
// comparison; a non-200 status fails the calling test.
std::string Installer()
{
    std::string bytes;
    EXPECT_EQ(CFakePlatform::Raw(L"GET", CString(L"/") + g_strInstallerPath, "", bytes), 200);
    return bytes;
}
} // namespace

TEST_F(CHttpTest, DownloadWritesWholeFileAndReportsProgress)
{
    const std::string expected = Installer();
    // Each report may add at most 2048 bytes, so a file this large must give at least two reports.
    ASSERT_GT(expected.size(), 2048u) << "more than one piece";
    ProgressLogInfo log;
    CString strPath = m_strDir + L"Kestavon.exe.tmp";
    // A 10000-byte file of 'z' is left in place first; if the download appended or overwrote in
    // place, 'z' bytes would remain and the comparison below fails.
    ASSERT_TRUE(WriteFileBytes(strPath, std::string(10000, 'z'))); // replaced, not appended to
    EXPECT_EQ(HttpDownloadFile(Url(g_strInstallerPath), strPath, RecordProgress, &log), 0);
    EXPECT_EQ(ReadFileBytes(strPath), expected);

    ASSERT_GE(log.received.size(), 2u);
    // Every report must carry the full size as total, and received must rise by 1 to 2048 bytes;
    // e.g. a 5000-byte file could report 2048, 4096, 5000.
    for (size_t i = 0; i < log.received.size(); ++i)
    {
        EXPECT_EQ(log.totals[i], (int)expected.size());
        EXPECT_LE(log.received[i] - (i ? log.received[i - 1] : 0), 2048);
        EXPECT_GT(log.received[i], i ? log.received[i - 1] : 0);
    }
    EXPECT_EQ(log.received.back(), (int)expected.size());
    EXPECT_FALSE(log.bBadReserved);
    // A null callback and parameter must still give the whole file.
    EXPECT_EQ(HttpDownloadFile(Url(g_strInstallerPath), m_strDir + L"nocallback.bin", nullptr, nullptr), 0);
    EXPECT_EQ(ReadFileBytes(m_strDir + L"nocallback.bin"), expected);
}

TEST_F(CHttpTest, DownloadStoppedByCallbackKeepsFirstPiece)
{
    const std::string expected = Installer();
    ProgressLogInfo log;
    log.nStopWith = 5;
    CString strPath = m_strDir + L"stopped.tmp";
    EXPECT_EQ(HttpDownloadFile(Url(g_strInstallerPath), strPath, RecordProgress, &log), 5);
    // Stopping at the first report means no second call is made.
    ASSERT_EQ(log.received.size(), 1u);
    // What was written before the stop stays on disk: exactly the bytes the single report counted.
    EXPECT_EQ(ReadFileBytes(strPath), expected.substr(0, (size_t)log.received[0]));
}

TEST_F(CHttpTest, DownloadOfMissingFileGivesStatusAndNoFile)
{
    ProgressLogInfo log;
    CString strPath = m_strDir + L"missing.tmp";
    EXPECT_EQ(HttpDownloadFile(Url(L"pc/upgrade/Kestavon/no-such-file.dll"), strPath, RecordProgress, &log), 404);
    // A 404 leaves no target file and fires no progress report.
    EXPECT_FALSE(FileExists(strPath));
    EXPECT_TRUE(log.received.empty());
}

TEST_F(CHttpTest, ShortDownloadIsAnError)
{
    const std::string expected = Installer();
    Json::Value fault;
    fault["kind"] = "truncate";
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    CString strPath = m_strDir + L"short.tmp";
    // The body ends short of its announced length: the result is 6, and the bytes kept must be a
    // true prefix of the file.
    EXPECT_EQ(HttpDownloadFile(Url(g_strInstallerPath), strPath, nullptr, nullptr), 6);
    std::string got = ReadFileBytes(strPath);
    EXPECT_LT(got.size(), expected.size());
    EXPECT_EQ(got, expected.substr(0, got.size()));
}

TEST_F(CHttpTest, ChunkedDownloadIsReadToTheEnd)
{
    const std::string expected = Installer();
    Json::Value fault;
    fault["kind"] = "chunked";
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    ProgressLogInfo log;
    CString strPath = m_strDir + L"chunked.tmp";
    EXPECT_EQ(HttpDownloadFile(Url(g_strInstallerPath), strPath, RecordProgress, &log), 0);
    EXPECT_EQ(ReadFileBytes(strPath), expected);
    ASSERT_FALSE(log.totals.empty());
    // Without a length the download reads to the end of the chunked body instead of counting down
    // a known size.
    EXPECT_EQ(log.totals.back(), 0) << "no Content-Length: total 0";
}

TEST_F(CHttpTest, DownloadFailures)
{
    // The target cannot be created.
    EXPECT_EQ(HttpDownloadFile(Url(g_strInstallerPath), m_strDir + L"no-such-dir\\file.tmp", nullptr, nullptr), 3);

    // An exception inside ends the call with -2 and no log line.
    EXPECT_EQ(HttpDownloadFile(Url(g_strInstallerPath), m_strDir + L"thrown.tmp", ThrowingProgress, nullptr), -2);
    // The log belongs to this test's fresh directory, so empty means that neither the uncreatable
    // target nor the exception wrote a line.
    EXPECT_TRUE(LogLines().empty());

    // A silent server: the (lowered) time-out ends the call.
    SetHttpTimeoutForTest(1500);
    Json::Value fault;
    fault["kind"] = "delay";
    // 10000 ms of silence against a 1500 ms time-out ends the call with -1; TearDown sets the
    // time-out back with 0.
    fault["ms"] = 10000;
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    std::vector<CString> before = LogLines();
    // ExpectOneFailureLine checks that the line carries the address only up to '?', never the key.
    CString strUrl = Url(L"pc/upgrade/Kestavon.exe?key=DOWNLOAD-SECRET");
    EXPECT_EQ(HttpDownloadFile(strUrl, m_strDir + L"late.tmp", nullptr, nullptr), -1);
    ExpectOneFailureLine(before, strUrl);
}

// Pictures and voice messages: a body larger than the cap, announced or not,
// stops the download; so does a body still trickling in at the deadline.
TEST_F(CHttpTest, LimitedDownloadKeepsToItsCapAndTheBodyDeadline)
{
    const std::string expected = Installer();
    ASSERT_GT(expected.size(), 2048u);
    const int nSize = (int)expected.size();
    struct LimitCaseInfo
    {
        const char* pszName;
        const char* pszFault; // null: none
        int nMaxBytes;
        int nResult;
        bool bFileMade;
    };
    // An announced length one byte over the cap gives 7 before any file is made. A chunked body
    // has no length up front, so the file is created and filled until the cap is passed.
    const LimitCaseInfo cases[] = {
        {"fits", nullptr, nSize, 0, true},
        {"chunked, fits", "chunked", nSize, 0, true},
        {"announced larger than the cap", nullptr, nSize - 1, 7, false},
        {"chunked, larger than the cap", "chunked", 1000, 7, true},
    };
    for (const LimitCaseInfo& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Clears any fault left by the previous case.
        ASSERT_TRUE(CFakePlatform::Reset());
        if (c.pszFault)
        {
            Json::Value fault;
            fault["kind"] = c.pszFault;
            ASSERT_TRUE(CFakePlatform::InjectFault(fault));
        }
        // The target is deleted first, so FileExists reflects this case alone.
        const CString strPath = m_strDir + L"limited.tmp";
        ::DeleteFileW(strPath);
        EXPECT_EQ(HttpDownloadFileLimited(Url(g_strInstallerPath), strPath, c.nMaxBytes), c.nResult);
        EXPECT_EQ(FileExists(strPath), c.bFileMade);
        const std::string got = ReadFileBytes(strPath);
        // On failure the cap bounds the file, e.g. at most 1000 bytes in the chunked case.
        if (c.nResult == 0)
            EXPECT_EQ(got, expected);
        else
            EXPECT_LE(got.size(), (size_t)c.nMaxBytes) << "nothing past the cap is written";
    }

    // A byte every 100 ms, well inside the (lowered) time-out of 300 ms: only
    // the body's deadline of four time-outs ends it.
    ASSERT_TRUE(CFakePlatform::Reset());
    // Four time-outs give a 1200 ms body deadline. At one byte per 100 ms, the installer's more
    // than 2048 bytes would need over 204 s, and no gap reaches the 300 ms time-out.
    SetHttpTimeoutForTest(300);
    Json::Value fault;
    fault["kind"] = "trickle";
    fault["ms"] = 100;
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
    std::vector<CString> before = LogLines();
    const CString strUrl = Url(L"pc/upgrade/Kestavon.exe?key=TRICKLE-SECRET");
    EXPECT_EQ(HttpDownloadFileLimited(strUrl, m_strDir + L"trickled.tmp", nSize), -1);
    ExpectOneFailureLine(before, strUrl);
}

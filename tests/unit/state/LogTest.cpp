/*
 * Tests WriteLog, WriteUpgradeLog and the exception hook that reports into the same log. Each line
 * goes to Log\Log_NN.txt in the program directory as a time stamp, the text converted to code page
 * 936, and CRLF. Once the current file has reached 1 MiB, the index saved in the config file moves
 * on, so the next line opens the following file. SetUp fixes the clock, so every expected line
 * starts with the same literal stamp.
 */
#include "StateTestFixture.h"
#include "common/ExceptionLog.h"
#include "common/TextConvert.h"
#include "mfc/WinThread.h"

#include <clocale>
#include <stdexcept>
#include <set>
#include <string>
#include <thread>
#include <vector>

class LogTest : public CStateTest
{
protected:
    void SetUp() override
    {
        CStateTest::SetUp();
        SetClock(2015, 10, 19, 9, 5, 3);
    }
    CString LogFile(int nNumber)
    {
        CString str;
        // %02d matches the file naming only for numbers below 100.
        str.Format(L"%sLog\\Log_%02d.txt", m_strDir.GetString(), nNumber);
        return str;
    }
};

TEST_F(LogTest, FirstLineCreatesFolderAndFile)
{
    ASSERT_FALSE(FileExists(m_strDir + L"Log"));
    GetCommonData()->WriteLog(L"hello log");
    // The first line creates both the Log folder and Log_01.txt; later lines are appended.
    EXPECT_EQ(ReadFileBytes(LogFile(1)), "[2015-10-19 09:05:03] hello log\r\n");

    GetCommonData()->WriteLog(L"second");
    EXPECT_EQ(ReadFileBytes(LogFile(1)),
              "[2015-10-19 09:05:03] hello log\r\n[2015-10-19 09:05:03] second\r\n");
}

TEST_F(LogTest, FullFileTakesOneMoreLineThenTheNextFileStarts)
{
    ::CreateDirectoryW(m_strDir + L"Log", nullptr);
    // 1048576 bytes is exactly 1 MiB, the size at which a log file counts as full.
    const std::string full(1048576, 'x');
    ASSERT_TRUE(WriteFileBytes(LogFile(1), full));

    CCommonData* p = GetCommonData();
    p->WriteLog(L"last");
    // A full file still takes this line; only afterwards does the index move to 1 and get saved as
    // general/LogFileIndex, and Log_02 is not created yet.
    EXPECT_EQ(ReadFileBytes(LogFile(1)), full + "[2015-10-19 09:05:03] last\r\n");
    EXPECT_EQ(p->m_nLogFileIndex, 1);
    CString strIndex;
    EXPECT_TRUE(p->ReadConfig(L"general", L"LogFileIndex", strIndex));
    EXPECT_EQ(strIndex, L"1");
    EXPECT_FALSE(FileExists(LogFile(2)));

    p->WriteLog(L"next");
    EXPECT_EQ(ReadFileBytes(LogFile(2)), "[2015-10-19 09:05:03] next\r\n");
    // 28 is the length of the "last" line: a 22-character stamp with its space, four letters and
    // CRLF, so nothing more went into Log_01.
    EXPECT_EQ(ReadFileBytes(LogFile(1)).size(), full.size() + 28);
    EXPECT_EQ(p->m_nLogFileIndex, 1);

    // The client's next start continues in the new file.
    DeleteCommonData(false);
    // The saved index outlives the object, so the next start of the client writes to Log_02.
    LoadLogFileIndex();
    EXPECT_EQ(GetCommonData()->GetLogFileName(), LogFile(2));
}

TEST_F(LogTest, FileJustBelowTheLimitKeepsItsIndex)
{
    ::CreateDirectoryW(m_strDir + L"Log", nullptr);
    // One byte below the limit, the line is written but the index stays 0 and no config file is
    // created.
    ASSERT_TRUE(WriteFileBytes(LogFile(1), std::string(1048575, 'x')));
    GetCommonData()->WriteLog(L"a");
    EXPECT_EQ(GetCommonData()->m_nLogFileIndex, 0);
    EXPECT_FALSE(FileExists(GetConfigFilePath()));
}

TEST_F(LogTest, ChineseTextIsStoredInCodePage936)
{
    // The locale is recorded so the test can show that writing in code page 936 leaves the process
    // locale unchanged.
    std::string strLocale = setlocale(LC_ALL, nullptr);
    // U+0E01 has no mapping in code page 936 and becomes its default "?".
    GetCommonData()->WriteLog(L"删除文件失败 \x0E01 ok");
    EXPECT_EQ(ReadFileBytes(LogFile(1)),
              "[2015-10-19 09:05:03] \xc9\xbe\xb3\xfd\xce\xc4\xbc\xfe\xca\xa7\xb0\xdc ? ok\r\n");
    EXPECT_EQ(strLocale, setlocale(LC_ALL, nullptr));
}

TEST_F(LogTest, UpgradeLinesOnlyWhenSwitchedOn)
{
    CCommonData* p = GetCommonData();
    // While m_bUpgradeLog is 0, upgrade lines are dropped and no log file appears.
    p->WriteUpgradeLog(L"核心文件检查开始");
    EXPECT_FALSE(FileExists(LogFile(1)));

    p->m_bUpgradeLog = 1;
    p->WriteUpgradeLog(L"UpdateThreadFunc");
    // "升级日志 " in code page 936.
    EXPECT_EQ(ReadFileBytes(LogFile(1)),
              "[2015-10-19 09:05:03] \xc9\xfd\xbc\xb6\xc8\xd5\xd6\xbe UpdateThreadFunc\r\n");
}

TEST_F(LogTest, LockedFileDropsTheLineAndReleasesTheLock)
{
    CCommonData* p = GetCommonData();
    p->WriteLog(L"one");
    // A handle opened with no sharing makes the log write fail while it is held.
    HANDLE h =
        ::CreateFileW(LogFile(1), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // This line is lost rather than retried, and the lock is released, so the next write after the
    // handle closes succeeds.
    p->WriteLog(L"lost");
    ::CloseHandle(h);
    p->WriteLog(L"two");
    EXPECT_EQ(ReadFileBytes(LogFile(1)), "[2015-10-19 09:05:03] one\r\n[2015-10-19 09:05:03] two\r\n");
}

TEST_F(LogTest, LinesFromManyThreadsNeverInterleave)
{
    const int nThreads = 8;
    const int nLines = 150;
    ASSERT_NE(GetCommonData(), nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; ++t)
    {
        // Each thread writes lines of its own length, so any two lines that ran together, or a
        // torn line, would fail to match an expected entry.
        threads.emplace_back([t] {
            for (int i = 0; i < nLines; ++i)
            {
                CString str;
                str.Format(L"thread %d line %03d 线程日志 %s", t, i, CString(L'z', 40 + t * 7).GetString());
                GetCommonData()->WriteLog(str);
            }
        });
    }
    for (auto& th : threads)
        th.join();

    std::string bytes = ReadFileBytes(LogFile(1));
    std::set<std::string> expected;
    for (int t = 0; t < nThreads; ++t)
    {
        for (int i = 0; i < nLines; ++i)
        {
            char sz[64];
            snprintf(sz, sizeof(sz), "thread %d line %03d ", t, i);
            // Each expected line is the stamp, the thread and line numbers, the code page 936
            // bytes of the Chinese phrase, and a run of z whose length depends on the thread.
            expected.insert("[2015-10-19 09:05:03] " + std::string(sz) + "\xcf\xdf\xb3\xcc\xc8\xd5\xd6\xbe " +
                            std::string(40 + t * 7, 'z'));
        }
    }
    std::set<std::string> seen;
    size_t nStart = 0;
    while (nStart < bytes.size())
    {
        size_t nEnd = bytes.find("\r\n", nStart);
        // Every line, the last included, has to end with CRLF; a missing ending means a torn
        // write.
        ASSERT_NE(nEnd, std::string::npos);
        std::string line = bytes.substr(nStart, nEnd - nStart);
        EXPECT_EQ(expected.count(line), 1u) << line;
        EXPECT_TRUE(seen.insert(line).second) << line;
        nStart = nEnd + 2;
    }
    EXPECT_EQ(seen.size(), expected.size());
}

namespace
{
UINT __cdecl ThrowingThread(LPVOID)
{
    // The test expects this to be reported with location "thread", the thread's id and the
    // exception's what() text.
    throw std::runtime_error("feed parse failed");
}
} // namespace

// An exception stopped at a thread's entry leaves a line in the log once the
// program has installed the hook; without it, nothing at all.
TEST_F(LogTest, StoppedExceptionsAreLogged)
{
    // InstallExceptionLog routes reports into the log; KvSetExceptionHook(nullptr) further down
    // removes the hook again.
    InstallExceptionLog();
    CWinThread* pThread = AfxBeginThread(ThrowingThread, nullptr, false);
    ASSERT_NE(pThread, nullptr);
    EXPECT_EQ(::WaitForSingleObject(pThread->m_hThread, 10000), WAIT_OBJECT_0);
    // The id is read before the delete because it is stored in the thread object.
    DWORD dwThreadId = pThread->m_nThreadID;
    delete pThread;

    // A direct report uses the calling thread's id and the location it is given.
    KvReportException(L"window procedure", "unknown exception");
    KvSetExceptionHook(nullptr);
    std::string bytes = ReadFileBytes(LogFile(1));
    // The bytes are converted back from code page 936 so that whole lines can be compared as wide
    // strings.
    CString strLog = CodePageToWide(bytes.data(), (int)bytes.size(), 936);
    CString strThreadLine;
    strThreadLine.Format(L"[2015-10-19 09:05:03] 程序异常，位置thread，线程%lu：feed parse failed\r\n", dwThreadId);
    CString strWindowLine;
    strWindowLine.Format(L"[2015-10-19 09:05:03] 程序异常，位置window procedure，线程%lu：unknown exception\r\n",
                         ::GetCurrentThreadId());
    EXPECT_EQ(strLog, strThreadLine + strWindowLine) << bytes;
}

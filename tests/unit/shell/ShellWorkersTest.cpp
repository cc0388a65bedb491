#include "client/shell/ShellWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
std::atomic<int> g_nDone{0};

UINT __cdecl CountAndEnd(LPVOID)
{
    ++g_nDone;
    return 0;
}

UINT __cdecl WaitForEvent(LPVOID pParam)
{
    ::WaitForSingleObject((HANDLE)pParam, 30000);
    return 0;
}

UINT __cdecl SignalEvent(LPVOID pParam)
{
    ::SetEvent((HANDLE)pParam);
    return 0;
}

// Until nothing is listed any more (an ended worker takes itself out just
// after its procedure returned), at most a few seconds.
int RunningAfterTheyEnded()
{
    for (int i = 0; i < 500 && CShellWorkers::GetRunningCount() > 0; ++i)
        ::Sleep(10);
    return CShellWorkers::GetRunningCount();
}
} // namespace

// Every login, code request, profile activation and web page starts one: a
// long run must not keep a handle for each that ended.
TEST(ShellWorkersTest, AnEndedWorkerKeepsNoHandle)
{
    ASSERT_TRUE(CShellWorkers::Join(30000));
    g_nDone = 0;
    const int nWorkers = 200;
    for (int i = 0; i < nWorkers; ++i)
        ASSERT_TRUE(CShellWorkers::Start(CountAndEnd, nullptr));
    for (int i = 0; i < 3000 && g_nDone < nWorkers; ++i)
        ::Sleep(10);
    ASSERT_EQ(g_nDone, nWorkers);
    EXPECT_EQ(RunningAfterTheyEnded(), 0);
    EXPECT_TRUE(CShellWorkers::Join(30000));
}

// The program's end waits for a worker whose request runs; a worker started
// meanwhile (from another thread) must not wait for that end.
TEST(ShellWorkersTest, AWorkerStartsWhileTheEndWaits)
{
    ASSERT_TRUE(CShellWorkers::Join(30000));
    HANDLE hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CShellWorkers::Start(WaitForEvent, hEvent));
    EXPECT_EQ(CShellWorkers::GetRunningCount(), 1);
    std::atomic<int> nJoined{-1};
    std::thread waiter([&] { nJoined = CShellWorkers::Join(10000) ? 1 : 0; });
    ::Sleep(300); // the waiter is inside Join by now
    // The first worker ends once the second has run: a Join that kept the
    // list locked would hold this start until it gave up.
    EXPECT_TRUE(CShellWorkers::Start(SignalEvent, hEvent));
    waiter.join();
    EXPECT_EQ(nJoined, 1) << "the end waited for both workers and saw them end";
    EXPECT_EQ(CShellWorkers::GetRunningCount(), 0);
    ::CloseHandle(hEvent);
}

TEST(ShellWorkersTest, JoinGivesUpOnAWorkerThatDoesNotEnd)
{
    ASSERT_TRUE(CShellWorkers::Join(30000));
    HANDLE hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CShellWorkers::Start(WaitForEvent, hEvent));
    EXPECT_FALSE(CShellWorkers::Join(200));
    EXPECT_EQ(CShellWorkers::GetRunningCount(), 1) << "still listed, so a later end waits again";
    ::SetEvent(hEvent);
    EXPECT_TRUE(CShellWorkers::Join(30000));
    EXPECT_EQ(CShellWorkers::GetRunningCount(), 0);
    ::CloseHandle(hEvent);
}

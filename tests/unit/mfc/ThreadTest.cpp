#include "mfc/Afx.h"

#include <gtest/gtest.h>
#include <atomic>
#include <stdexcept>

namespace
{
std::atomic<int> g_nCalls{0};
std::atomic<int> g_nReported{0};

UINT CountProc(LPVOID p)
{
    ((CEvent*)p)->SetEvent();
    ++g_nCalls;
    return 7;
}

UINT ThrowProc(LPVOID p)
{
    ((CEvent*)p)->SetEvent();
    throw std::runtime_error("boom");
}

void Hook(const wchar_t*, const char* what)
{
    if (strcmp(what, "boom") == 0)
        ++g_nReported;
}
} // namespace

TEST(Threads, BeginThreadKeepsHandleWhenNotAutoDelete)
{
    CEvent started;
    CWinThread* t = AfxBeginThread(CountProc, &started, false);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(::WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(code, 7u);
    delete t;
}

TEST(Threads, ExceptionsStopAtTheThreadEntry)
{
    KvSetExceptionHook(Hook);
    CEvent started;
    CWinThread* t = AfxBeginThread(ThrowProc, &started, false);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(::WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(g_nReported.load(), 1);
    delete t;
    KvSetExceptionHook(nullptr);
}

TEST(Threads, DetachedThreadRuns)
{
    CEvent started;
    int before = g_nCalls;
    ASSERT_TRUE(KvStartDetachedThread(CountProc, &started));
    EXPECT_EQ(started.Wait(10000), WAIT_OBJECT_0);
    for (int i = 0; i < 1000 && g_nCalls == before; ++i)
        ::Sleep(5);
    EXPECT_EQ(g_nCalls.load(), before + 1);
}

TEST(CriticalSection, SingleLockScopes)
{
    CCriticalSection cs;
    {
        CSingleLock lock(&cs);
        EXPECT_TRUE(lock.IsLocked());
        lock.Unlock();
        EXPECT_FALSE(lock.IsLocked());
        lock.Lock();
    }
    // re-entrant on one thread, as Win32 critical sections are
    cs.Lock();
    cs.Lock();
    cs.Unlock();
    cs.Unlock();
}

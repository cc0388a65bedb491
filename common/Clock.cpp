/*
 * KvGetLocalTime returns the fixed time while KvSetTestClock has set one and the system's local
 * time otherwise; one mutex guards both, so a test may switch clocks while other threads read.
 */
#include "common/Clock.h"

#include <mutex>

namespace
{
std::mutex g_mxClock;
bool g_bTestClock = false;
SYSTEMTIME g_testTime = {};
} // namespace

void KvGetLocalTime(SYSTEMTIME* pTime)
{
    if (!pTime)
        return;
    {
        std::lock_guard<std::mutex> lock(g_mxClock);
        if (g_bTestClock)
        {
            *pTime = g_testTime;
            return;
        }
    }
    ::GetLocalTime(pTime);
}

void KvSetTestClock(const SYSTEMTIME* pTime)
{
    std::lock_guard<std::mutex> lock(g_mxClock);
    g_bTestClock = pTime != nullptr;
    if (pTime)
        g_testTime = *pTime;
}

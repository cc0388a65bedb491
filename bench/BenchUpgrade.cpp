// The client's start-up check (mode 0: the core pass, then the others) of a
// program directory that is up to date, timed inside the program:
//   bench_upgrade check MANIFEST_URL DIR ROUNDS
//   bench_upgrade check-ui MANIFEST_URL DIR ROUNDS
// "check-ui" runs the check on a thread with a window that another thread
// keeps busy with posted messages, as a user-interface thread is while the
// digests pump its queue. Prints "RESULT upgrade-<mode> <best seconds>
// <files up to date>" and the rounds.
#include "common/CommonData.h"
#include "common/UpgradeEngine.h"
#include "BenchRounds.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
const UINT WM_BENCH_TICK = WM_APP + 1;
std::atomic<long> g_nHandled{0};

LRESULT CALLBACK BenchWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_BENCH_TICK)
    {
        ++g_nHandled;
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

double Now()
{
    static LARGE_INTEGER s_freq = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)s_freq.QuadPart;
}

// Both passes of the client's check; the number of listed files that match.
int RunCheck(const CString& strUrl, const CString& strDir, bool& bOk)
{
    CUpgradeEngine engine;
    engine.m_UpgradeMode = UPGRADE_RUN_MODE_CLIENT_USE;
    engine.m_strManifestUrl = strUrl;
    engine.m_strProgramDir = strDir;
    int nUpToDate = 0;
    bOk = true;
    for (bool bCoreOnly : {true, false})
    {
        if (!engine.CheckLocalFile(false, bCoreOnly))
        {
            bOk = false;
            return 0;
        }
        for (POSITION pos = engine.m_fileList.GetHeadPosition(); pos;)
            nUpToDate += engine.m_fileList.GetNext(pos).bFileCheck;
    }
    return nUpToDate;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5)
    {
        fprintf(stderr, "usage: bench_upgrade check|check-ui MANIFEST_URL DIR ROUNDS\n");
        return 2;
    }
    CString strMode(argv[1]);
    bool bUi = strMode == L"check-ui";
    int nRounds = _wtoi(argv[4]);
    if (nRounds < 1)
        nRounds = 1;

    HWND hWnd = nullptr;
    if (bUi)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = BenchWndProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KvBenchUpgrade";
        ::RegisterClassW(&wc);
        hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                 nullptr);
    }

    CBenchRounds rounds;
    int nUpToDate = 0;
    long nHandled = 0;
    for (int i = 0; i < nRounds; ++i)
    {
        std::atomic<bool> bStop{false};
        std::thread poster;
        if (hWnd)
        {
            poster = std::thread([&] {
                while (!bStop)
                {
                    ::PostMessageW(hWnd, WM_BENCH_TICK, 0, 0);
                    ::Sleep(1);
                }
            });
        }
        g_nHandled = 0;
        bool bOk = false;
        double t0 = Now();
        nUpToDate = RunCheck(argv[2], argv[3], bOk);
        double t = Now() - t0;
        nHandled = g_nHandled;
        bStop = true;
        if (poster.joinable())
            poster.join();
        MSG msg;
        while (hWnd && ::PeekMessageW(&msg, hWnd, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        if (!bOk)
        {
            fprintf(stderr, "bench_upgrade: the check failed\n");
            return 1;
        }
        rounds.Add(t);
    }
    if (hWnd)
    {
        ::DestroyWindow(hWnd);
        fprintf(stdout, "INFO messages handled during the last check: %ld\n", nHandled);
    }
    fprintf(stdout, "RESULT upgrade-%ls %.6f %d\n", strMode.GetString(), rounds.Best(), nUpToDate);
    rounds.Print(CString(L"upgrade-") + strMode);
    DeleteCommonData(true);
    return 0;
}

// bench_start: how long a program takes from its process start to its first
// visible window that holds a given control, measured from outside:
//   bench_start NAME ROUNDS CONTROL-ID PROGRAM [ARGS...]
// Each round starts the program, polls its windows every 2 ms, ends it once
// the window is there; prints "RESULT NAME <best seconds> <control id>" and
// the rounds.
#include "BenchRounds.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
struct CSearch
{
    DWORD dwPid;
    int nId;
    bool bFound;
};

BOOL CALLBACK FindWindowOf(HWND hWnd, LPARAM lParam)
{
    CSearch* p = (CSearch*)lParam;
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid == p->dwPid && ::IsWindowVisible(hWnd) && (p->nId == 0 || ::GetDlgItem(hWnd, p->nId)))
    {
        p->bFound = true;
        return FALSE;
    }
    return TRUE;
}

std::wstring Quote(const wchar_t* psz)
{
    return std::wstring(L"\"") + psz + L"\"";
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 5)
        return 2;
    const int nRounds = _wtoi(argv[2]);
    const int nId = _wtoi(argv[3]);
    std::wstring strCmd = Quote(argv[4]);
    for (int i = 5; i < argc; ++i)
        strCmd += L" " + std::wstring(argv[i]);
    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    CBenchRounds rounds;
    for (int r = 0; r < nRounds; ++r)
    {
        std::wstring cmd = strCmd;
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        LARGE_INTEGER t0, t1;
        ::QueryPerformanceCounter(&t0);
        if (!::CreateProcessW(argv[4], &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return 1;
        CSearch search = {pi.dwProcessId, nId, false};
        const DWORD dwEnd = ::GetTickCount() + 60000;
        while (!search.bFound && (LONG)(::GetTickCount() - dwEnd) < 0 &&
               ::WaitForSingleObject(pi.hProcess, 2) == WAIT_TIMEOUT)
            ::EnumWindows(FindWindowOf, (LPARAM)&search);
        ::QueryPerformanceCounter(&t1);
        ::TerminateProcess(pi.hProcess, 0);
        ::WaitForSingleObject(pi.hProcess, 10000);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        if (!search.bFound)
            return 1;
        rounds.Add((double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart);
        ::Sleep(300); // let the ended process's windows go
    }
    printf("RESULT %ls %.6f %d\n", argv[1], rounds.Best(), nId);
    rounds.Print(argv[1]);
    return 0;
}

// bench_procmem PID: the working set of another process of this Wine server,
//   RESULT proc-memory <working set bytes> <peak working set bytes> <handles> <gdi objects>
// (handles and GDI objects read 0 where the system does not count them: Wine
// does not).
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    DWORD dwPid = (DWORD)_wtoi(argv[1]);
    HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwPid);
    if (!hProcess)
        return 1;
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    BOOL bOk = ::GetProcessMemoryInfo(hProcess, &pmc, sizeof(pmc));
    DWORD dwHandles = 0;
    ::GetProcessHandleCount(hProcess, &dwHandles);
    DWORD dwGdi = ::GetGuiResources(hProcess, GR_GDIOBJECTS);
    ::CloseHandle(hProcess);
    if (!bOk)
        return 1;
    printf("RESULT proc-memory %llu %llu %lu %lu\n", (unsigned long long)pmc.WorkingSetSize,
           (unsigned long long)pmc.PeakWorkingSetSize, dwHandles, dwGdi);
    return 0;
}

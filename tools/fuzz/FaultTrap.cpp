/*
 * Turns a fuzz target's faults, hangs, aborts, escaped exceptions and failed invariants into one
 * report and an exit code. InstallFaultTrap must run first: it stores the output folder, the
 * guarded buffer and the hang limit, sets the handlers, and starts the watchdog. BeginFuzzRun and
 * EndFuzzRun bracket each run, recording its details in g_run and its start tick for the watchdog.
 * ReportFuzzCrash lets only the first caller through: it creates the folder, saves the run's input
 * in a file named after target, seed, pass and run, prints a summary to standard error, and ends
 * the process.
 */
#include "tools/fuzz/FaultTrap.h"
#include "tools/fuzz/FuzzTarget.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>

namespace
{
// The folder is copied with at most MAX_PATH - 1 characters into this zero-initialised array, so
// it always stays terminated.
wchar_t g_szOutDir[MAX_PATH];
const CGuardedBuffer* g_pGuard = nullptr;
// A hang limit of 0 means no watchdog thread is started.
unsigned g_nHangMs = 0;
FuzzRunInfo g_run;
// The start is stored as tick count + 1, so a run that begins at tick 0 is still told apart from
// "no run".
std::atomic<ULONGLONG> g_nRunStart{0}; // tick count + 1 of the run in progress; 0: none
// exchange(1) lets only the first reporter through.
std::atomic<LONG> g_bReporting{0};

void WriteStd(DWORD nStd, const char* psz)
{
    DWORD n = 0;
    ::WriteFile(::GetStdHandle(nStd), psz, (DWORD)strlen(psz), &n, nullptr);
}

// Codes not listed fall back to a general name; DescribeFault still prints the code in hex.
const char* FaultName(DWORD dwCode)
{
    switch (dwCode)
    {
    case EXCEPTION_ACCESS_VIOLATION:
        return "access violation";
    case EXCEPTION_STACK_OVERFLOW:
        return "stack overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW:
        return "integer overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION:
        return "privileged instruction";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return "array bounds exceeded";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return "misaligned data";
    case EXCEPTION_IN_PAGE_ERROR:
        return "page error";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION:
        return "non-continuable exception";
    }
    return "unhandled exception";
}

void DescribeFault(EXCEPTION_POINTERS* p, char* psz, size_t nSize)
{
    const EXCEPTION_RECORD* r = p->ExceptionRecord;
    // For an access violation, ExceptionInformation[0] == 1 means a write and [1] is the faulting
    // address. An address on a guard page is marked as outside the input.
    if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2)
    {
        ULONG_PTR nAddress = r->ExceptionInformation[1];
        snprintf(psz, nSize, "%s %s %p%s at %p", FaultName(r->ExceptionCode),
                 r->ExceptionInformation[0] == 1 ? "writing" : "reading", (void*)nAddress,
                 g_pGuard && g_pGuard->IsGuardAddress(nAddress) ? " (outside the input)" : "",
                 r->ExceptionAddress);
    }
    else
        snprintf(psz, nSize, "%s 0x%08lx at %p", FaultName(r->ExceptionCode), (unsigned long)r->ExceptionCode,
                 r->ExceptionAddress);
}

// A read into a guard page is reported at once, before any handler of the
// code under test could hide it.
LONG CALLBACK OnFirstChance(EXCEPTION_POINTERS* p)
{
    const EXCEPTION_RECORD* r = p->ExceptionRecord;
    // Only guard-page hits and stack overflows are reported at first chance. Every other exception
    // continues the search, so the target's own handlers still see it, and only unhandled ones
    // reach OnUnhandled.
    bool bGuard = r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2 && g_pGuard &&
                  g_pGuard->IsGuardAddress(r->ExceptionInformation[1]);
    if (bGuard || r->ExceptionCode == EXCEPTION_STACK_OVERFLOW)
    {
        char sz[256];
        DescribeFault(p, sz, sizeof(sz));
        ReportFuzzCrash(FUZZ_EXIT_FAULT, sz);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* p)
{
    char sz[256];
    DescribeFault(p, sz, sizeof(sz));
    ReportFuzzCrash(FUZZ_EXIT_FAULT, sz);
}

void OnTerminate()
{
    ReportFuzzCrash(FUZZ_EXIT_EXCEPTION, "an exception left the target (std::terminate)");
}

void OnAbort(int)
{
    ReportFuzzCrash(FUZZ_EXIT_EXCEPTION, "abort");
}

DWORD WINAPI WatchdogProc(void*)
{
    for (;;)
    {
        ::Sleep(200);
        ULONGLONG nStart = g_nRunStart.load();
        // Elapsed time is now + 1 - start, checked every 200 ms. With a limit of 1000 and a run
        // stored as 5001 (tick 5000), the report comes at the first check after tick 6000.
        if (nStart && (LONGLONG)(::GetTickCount64() + 1 - nStart) > (LONGLONG)g_nHangMs)
        {
            char sz[96];
            snprintf(sz, sizeof(sz), "one run took more than %u ms", g_nHangMs);
            ReportFuzzCrash(FUZZ_EXIT_HANG, sz);
        }
    }
}
} // namespace

void FuzzOut(const char* pszText)
{
    WriteStd(STD_OUTPUT_HANDLE, pszText);
}

void FuzzErr(const char* pszText)
{
    WriteStd(STD_ERROR_HANDLE, pszText);
}

void InstallFaultTrap(const wchar_t* pszOutDir, const CGuardedBuffer* pGuard, unsigned nHangMs)
{
    wcsncpy(g_szOutDir, pszOutDir, MAX_PATH - 1);
    g_pGuard = pGuard;
    g_nHangMs = nHangMs;
    // The stack guarantee applies only to the thread that calls InstallFaultTrap.
    ULONG nGuarantee = 64 * 1024; // room for the report after a stack overflow
    ::SetThreadStackGuarantee(&nGuarantee);
    ::AddVectoredExceptionHandler(1, OnFirstChance);
    ::SetUnhandledExceptionFilter(OnUnhandled);
    std::set_terminate(OnTerminate);
    signal(SIGABRT, OnAbort);
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // The watchdog's handle is closed at once; the thread keeps running until the process ends.
    if (nHangMs)
        ::CloseHandle(::CreateThread(nullptr, 64 * 1024, WatchdogProc, nullptr, 0, nullptr));
}

void BeginFuzzRun(const FuzzRunInfo& run)
{
    // The run's details are set before its start tick, and clearing the tick in EndFuzzRun keeps
    // the time between runs out of the watchdog's count.
    g_run = run;
    g_nRunStart.store(::GetTickCount64() + 1);
}

void EndFuzzRun()
{
    g_nRunStart.store(0);
}

void ReportFuzzCrash(int nExitCode, const char* pszWhat)
{
    // One report: a second fault (or the watchdog) while saving waits here.
    if (g_bReporting.exchange(1))
        for (;;)
            ::Sleep(1000);

    // Every missing level of the folder.
    for (wchar_t* p = g_szOutDir;; ++p)
    {
        // The loop creates the folder one level at a time, at each separator and at the end,
        // skipping an empty prefix and a bare drive such as "C:". "out\a\b" creates "out", "out\a"
        // and "out\a\b"; folders that already exist just fail quietly.
        if (*p == L'\\' || *p == L'/' || *p == 0)
        {
            wchar_t ch = *p;
            *p = 0;
            if (p > g_szOutDir && p[-1] != L':')
                ::CreateDirectoryW(g_szOutDir, nullptr);
            *p = ch;
        }
        if (*p == 0)
            break;
    }
    wchar_t szFile[MAX_PATH + 128];
    // The pass is shown counting from 1: seed 7, nPass 0 and run 42 give
    // "crash-<target>-seed7-pass1-run42.bin". The last slot is set to zero explicitly, since
    // _snwprintf leaves it unset when the name is too long.
    _snwprintf(szFile, sizeof(szFile) / sizeof(szFile[0]) - 1, L"%s\\crash-%hs-seed%llu-pass%d-run%llu.bin",
               g_szOutDir, g_run.pszTarget, (unsigned long long)g_run.nSeed, g_run.nPass + 1,
               (unsigned long long)g_run.nRun);
    szFile[sizeof(szFile) / sizeof(szFile[0]) - 1] = 0;
    HANDLE h = ::CreateFileW(szFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool bSaved = false;
    if (h != INVALID_HANDLE_VALUE)
    {
        DWORD n = 0;
        // An empty input counts as saved, and leaves an empty file.
        bSaved = g_run.nInput == 0 || ::WriteFile(h, g_run.pInput, (DWORD)g_run.nInput, &n, nullptr);
        ::CloseHandle(h);
    }
    char sz[MAX_PATH * 3 + 512];
    char szPath[MAX_PATH * 3 + 128];
    ::WideCharToMultiByte(CP_UTF8, 0, szFile, -1, szPath, sizeof(szPath), nullptr, nullptr);
    snprintf(sz, sizeof(sz),
             "kvfuzz: CRASH in target %s: %s\n"
             "kvfuzz: %s: run %llu of pass %d, seed %llu, input of %llu bytes %s %s\n",
             g_run.pszTarget, pszWhat, g_run.pszTarget, (unsigned long long)g_run.nRun, g_run.nPass + 1,
             (unsigned long long)g_run.nSeed, (unsigned long long)g_run.nInput,
             bSaved ? "saved to" : "could not be saved to", szPath);
    FuzzErr(sz);
    ::TerminateProcess(::GetCurrentProcess(), (UINT)nExitCode);
    for (;;)
        ::Sleep(1000);
}

// Failed invariants go through the same report, with their own exit code.
void FuzzInvariantFailed(const char* pszWhat)
{
    ReportFuzzCrash(FUZZ_EXIT_INVARIANT, pszWhat);
}

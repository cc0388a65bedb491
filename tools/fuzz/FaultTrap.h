// The crash side of kvfuzz: whatever ends a run badly (a read into a guard
// page, any other fault, an exception that leaves the target, abort, a run
// that does not end) saves the input being run to a file and ends the
// process at once with a non-zero code, naming the target.
#pragma once

#include "tools/fuzz/GuardedBuffer.h"

#include <cstddef>
#include <cstdint>

enum
{
    FUZZ_EXIT_OK = 0,
    FUZZ_EXIT_USAGE = 1,
    FUZZ_EXIT_SETUP = 2,
    FUZZ_EXIT_FAULT = 3,
    FUZZ_EXIT_EXCEPTION = 4,
    FUZZ_EXIT_HANG = 5,
    FUZZ_EXIT_INVARIANT = 6,
};

struct FuzzRunInfo
{
    const char* pszTarget = "";
    uint64_t nSeed = 0;
    int nPass = 0;
    uint64_t nRun = 0;
    const unsigned char* pInput = nullptr;
    size_t nInput = 0;
};

// Installs the handlers; strOutDir is where inputs are saved (made when needed).
void InstallFaultTrap(const wchar_t* pszOutDir, const CGuardedBuffer* pGuard, unsigned nHangMs);
// The run about to start (the input already in its guarded place), and its end.
void BeginFuzzRun(const FuzzRunInfo& run);
void EndFuzzRun();
// Saves the input of the current run and ends the process with nExitCode.
[[noreturn]] void ReportFuzzCrash(int nExitCode, const char* pszWhat);

// Output to the console as it is, unbuffered.
void FuzzOut(const char* pszText);
void FuzzErr(const char* pszText);

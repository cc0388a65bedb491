// kvfuzz: runs the parsers of outside data on mutated inputs, in-process, each
// input in a guarded buffer. Two passes per target: the input ends at a
// no-access page, then it starts right after one.
//
//   kvfuzz [--seconds S | --runs N] [--seed N] [--seeds DIR] [--out DIR]
//          [--max-size BYTES] [--hang-ms MS] [TARGET...]
//   kvfuzz --replay FILE TARGET
//   kvfuzz --list
//
// Without targets every target runs, one after another, each for S seconds
// (default 10) or N runs. A crash saves the input under DIR (default
// "fuzz-crashes") and ends with a non-zero code; --replay runs one saved input.
#include "tools/fuzz/FaultTrap.h"
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/GuardedBuffer.h"
#include "tools/fuzz/Mutator.h"

#include "common/FileUtil.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A function-local static is built on first use, so registrars running in other files' static
// initializers can add to it whatever order those files are initialized in.
std::vector<FuzzTargetInfo>& Registry()
{
    static std::vector<FuzzTargetInfo> s_targets;
    return s_targets;
}

// Defaults for a plain run. nRuns of 0 means the time budget dSeconds decides; nMaxSize bounds
// both the guarded buffer and the mutator's inputs.
struct FuzzOptions
{
    double dSeconds = 10;
    uint64_t nRuns = 0; // 0: by time
    uint64_t nSeed = 1;
    std::wstring strSeedDir;
    std::wstring strOutDir = L"fuzz-crashes";
    std::wstring strReplay;
    size_t nMaxSize = 1 << 20;
    unsigned nHangMs = 20000;
    bool bList = false;
    std::vector<std::string> targets;
};

// The first call, with length -1, returns the size including the terminating NUL, so L"page" gives
// n = 5 and a 4-byte string; an empty or failing conversion gives an empty string and skips the
// second call.
std::string Narrow(const std::wstring& str)
{
    int n = ::WideCharToMultiByte(CP_UTF8, 0, str.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, str.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

// A Unix path (scripts pass them) names the same file through drive Z:.
std::wstring WindowsPath(const std::wstring& str)
{
    // Only a leading '/' is checked, so "/tmp/c" becomes "Z:/tmp/c" and anything else is kept as
    // given.
    return !str.empty() && str[0] == L'/' ? L"Z:" + str : str;
}

bool ReadFileBytes(const std::wstring& strPath, std::string& bytes)
{
    return ReadWholeFile(CString(strPath.c_str()), bytes);
}

// The files of DIR\TARGET, in name order so that a pass is repeatable.
void ReadSeedFiles(const std::wstring& strDir, const char* pszTarget, std::vector<std::string>& seeds)
{
    if (strDir.empty())
        return;
    // The target name is widened one char at a time into the folder name DIR\TARGET.
    std::wstring strFolder = strDir + L"\\" + std::wstring(pszTarget, pszTarget + strlen(pszTarget));
    WIN32_FIND_DATAW fd;
    HANDLE hFind = ::FindFirstFileW((strFolder + L"\\*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> names;
    do
    {
        // Subfolders, including "." and "..", are not seeds.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(fd.cFileName);
    } while (::FindNextFileW(hFind, &fd));
    ::FindClose(hFind);
    std::sort(names.begin(), names.end());
    for (const std::wstring& name : names)
    {
        std::string bytes;
        // A file that cannot be read is skipped without a message.
        if (ReadFileBytes(strFolder + L"\\" + name, bytes))
            seeds.push_back(bytes);
    }
}

// "=|==|+" gives {"=", "==", "+"}; empty pieces from "||" or a trailing bar are dropped, and a
// null token string gives no tokens.
std::vector<std::string> SplitTokens(const char* pszTokens)
{
    std::vector<std::string> tokens;
    if (!pszTokens)
        return tokens;
    std::string str(pszTokens);
    size_t nStart = 0;
    for (;;)
    {
        size_t nBar = str.find('|', nStart);
        std::string token = str.substr(nStart, nBar == std::string::npos ? std::string::npos : nBar - nStart);
        if (!token.empty())
            tokens.push_back(token);
        if (nBar == std::string::npos)
            break;
        nStart = nBar + 1;
    }
    return tokens;
}

// Anything not starting with "--" is a target name, kept as UTF-8. An option with no value after
// it, such as a final "--seconds", falls through to the "--" test and fails the parse, as does an
// unknown option.
bool ParseOptions(int argc, wchar_t** argv, FuzzOptions& opt)
{
    for (int i = 1; i < argc; ++i)
    {
        std::wstring arg = argv[i];
        bool bHasValue = i + 1 < argc;
        if (arg == L"--list")
            opt.bList = true;
        else if (arg == L"--seconds" && bHasValue)
            opt.dSeconds = _wtof(argv[++i]);
        else if (arg == L"--runs" && bHasValue)
            opt.nRuns = _wcstoui64(argv[++i], nullptr, 10);
        else if (arg == L"--seed" && bHasValue)
            opt.nSeed = _wcstoui64(argv[++i], nullptr, 10);
        else if (arg == L"--seeds" && bHasValue)
            opt.strSeedDir = WindowsPath(argv[++i]);
        else if (arg == L"--out" && bHasValue)
            opt.strOutDir = WindowsPath(argv[++i]);
        else if (arg == L"--replay" && bHasValue)
            opt.strReplay = WindowsPath(argv[++i]);
        else if (arg == L"--max-size" && bHasValue)
            opt.nMaxSize = (size_t)_wcstoui64(argv[++i], nullptr, 10);
        else if (arg == L"--hang-ms" && bHasValue)
            opt.nHangMs = (unsigned)_wcstoui64(argv[++i], nullptr, 10);
        else if (arg.compare(0, 2, L"--") == 0)
            return false;
        else
            opt.targets.push_back(Narrow(arg));
    }
    // "--seconds 0", or a value _wtof cannot read, is refused unless --runs is given; once --runs
    // is set the seconds are not used.
    return opt.nMaxSize > 0 && (opt.nRuns > 0 || opt.dSeconds > 0);
}

// The harness's own checks (a target that reads past its input...) run only
// when they are named.
bool IsSelfTest(const FuzzTargetInfo& target)
{
    // 9 is the length of "selftest-", so this is a prefix match.
    return strncmp(target.pszName, "selftest-", 9) == 0;
}

void Usage()
{
    std::string str = "usage: kvfuzz [--seconds S | --runs N] [--seed N] [--seeds DIR] [--out DIR]\n"
                      "              [--max-size BYTES] [--hang-ms MS] [TARGET...]\n"
                      "       kvfuzz --replay FILE TARGET\n"
                      "       kvfuzz --list\n"
                      "targets:";
    for (const FuzzTargetInfo& t : FuzzTargets())
        if (!IsSelfTest(t))
            str += std::string(" ") + t.pszName;
    FuzzErr((str + "\n").c_str());
}

// One run of the target on data placed in the guarded buffer.
inline void RunOnce(const FuzzTargetInfo& target, CGuardedBuffer& guard, const unsigned char* pData, size_t nSize,
                    GuardSide side, FuzzRunInfo& run)
{
    // The input is placed before BeginFuzzRun, so that a crash report saves the placed copy; the
    // target gets that copy, not pData, so a read one byte past the end (or before the start) hits
    // the no-access page.
    run.pInput = guard.Place(pData, nSize, side);
    run.nInput = nSize;
    BeginFuzzRun(run);
    try
    {
        target.pfnRun(run.pInput, nSize);
    }
    catch (const std::exception& e)
    {
        char sz[256];
        snprintf(sz, sizeof(sz), "exception left the target: %s", e.what());
        // ReportFuzzCrash does not return, so EndFuzzRun is reached only when the target returns
        // normally.
        ReportFuzzCrash(FUZZ_EXIT_EXCEPTION, sz);
    }
    catch (...)
    {
        ReportFuzzCrash(FUZZ_EXIT_EXCEPTION, "exception left the target");
    }
    EndFuzzRun();
}

// A target with no setup function is always ready; on failure the reason is printed and the caller
// returns FUZZ_EXIT_SETUP.
bool SetUpTarget(const FuzzTargetInfo& target)
{
    std::string strWhy;
    if (target.pfnSetUp && !target.pfnSetUp(strWhy))
    {
        FuzzErr(("kvfuzz: " + std::string(target.pszName) + ": cannot run here: " + strWhy + "\n").c_str());
        return false;
    }
    return true;
}

// Exactly one target is required. A missing target, an unreadable file or a file larger than the
// guarded buffer is a usage error. The saved input runs once per guard side, in the same order as
// fuzzing.
int Replay(const FuzzOptions& opt, CGuardedBuffer& guard)
{
    if (opt.targets.size() != 1)
        return FUZZ_EXIT_USAGE;
    const FuzzTargetInfo* pTarget = FindFuzzTarget(opt.targets[0].c_str());
    std::string bytes;
    if (!pTarget || !ReadFileBytes(opt.strReplay, bytes) || bytes.size() > guard.MaxSize())
        return FUZZ_EXIT_USAGE;
    if (!SetUpTarget(*pTarget))
        return FUZZ_EXIT_SETUP;
    FuzzRunInfo run;
    run.pszTarget = pTarget->pszName;
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        run.nPass = nPass;
        RunOnce(*pTarget, guard, (const unsigned char*)bytes.data(), bytes.size(),
                nPass == 0 ? GUARD_AFTER_END : GUARD_BEFORE_START, run);
    }
    // Reaching this line means neither pass crashed, since any crash ends the process.
    FuzzOut(("kvfuzz: " + std::string(pTarget->pszName) + ": the input runs without a crash\n").c_str());
    return FUZZ_EXIT_OK;
}

int FuzzTarget(const FuzzOptions& opt, const FuzzTargetInfo& target, CGuardedBuffer& guard)
{
    if (!SetUpTarget(target))
        return FUZZ_EXIT_SETUP;
    std::vector<std::string> seeds;
    if (target.pfnSeeds)
        target.pfnSeeds(seeds);
    // Seed files come after the target's built-in seeds; an empty list gets one empty input, so
    // the mutator always has a base.
    ReadSeedFiles(opt.strSeedDir, target.pszName, seeds);
    if (seeds.empty())
        seeds.push_back(std::string());
    const std::vector<std::string> tokens = SplitTokens(target.pszTokens);

    std::vector<unsigned char> input;
    input.reserve(opt.nMaxSize + 64);
    FuzzRunInfo run;
    run.pszTarget = target.pszName;
    run.nSeed = opt.nSeed;

    LARGE_INTEGER freq, t0, now;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&t0);
    // Both passes share one clock started at t0. With 10 s, pass 0 runs until 7.5 s have passed
    // and pass 1 until 10 s.
    const double dBudget = opt.dSeconds;
    uint64_t nTotal = 0;
    double dLastReport = 0;
    double dElapsed = 0;
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        // Most of the budget goes to reads past the end, the common fault.
        const double dPassEnd = nPass == 0 ? dBudget * 0.75 : dBudget;
        // With --runs 10, pass 0 gets 10 - 2 = 8 runs and pass 1 gets 2. With --runs 3, pass 1
        // gets none.
        const uint64_t nPassRuns = nPass == 0 ? opt.nRuns - opt.nRuns / 4 : opt.nRuns / 4;
        const GuardSide side = nPass == 0 ? GUARD_AFTER_END : GUARD_BEFORE_START;
        // The mutator's seed depends on the pass: --seed 1 gives 2 and 3. The same seed, seed list
        // and options therefore replay the same inputs.
        CMutator mutator(opt.nSeed * 2 + (uint64_t)nPass, seeds, tokens, opt.nMaxSize);
        run.nPass = nPass;
        for (run.nRun = 0;; ++run.nRun)
        {
            // In time mode the clock is tested only on every 16th run, against dElapsed as last
            // sampled. dElapsed carries over from pass 0, so pass 1 measures against the shared
            // clock.
            if (opt.nRuns ? run.nRun >= nPassRuns : ((run.nRun & 15) == 0 && dElapsed >= dPassEnd))
                break;
            mutator.Next(input);
            RunOnce(target, guard, input.data(), input.size(), side, run);
            ++nTotal;
            // The counter is read every 16 runs to keep it off most runs; a progress line is
            // printed at most every 10 seconds.
            if ((run.nRun & 15) == 0)
            {
                ::QueryPerformanceCounter(&now);
                dElapsed = (double)(now.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
                if (dElapsed - dLastReport >= 10)
                {
                    dLastReport = dElapsed;
                    char sz[160];
                    snprintf(sz, sizeof(sz), "kvfuzz: %s: %llu runs, %.0f s, %.0f runs/s\n", target.pszName,
                             (unsigned long long)nTotal, dElapsed, nTotal / dElapsed);
                    FuzzOut(sz);
                }
            }
        }
    }
    ::QueryPerformanceCounter(&now);
    // The closing line guards against zero elapsed time; "no crash" holds because a crash never
    // returns here.
    dElapsed = (double)(now.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
    char sz[256];
    snprintf(sz, sizeof(sz), "kvfuzz: %s: %llu runs in %.1f s, %.0f runs/s, %u seeds, seed %llu, no crash\n",
             target.pszName, (unsigned long long)nTotal, dElapsed, dElapsed > 0 ? nTotal / dElapsed : 0.0,
             (unsigned)seeds.size(), (unsigned long long)opt.nSeed);
    FuzzOut(sz);
    return FUZZ_EXIT_OK;
}
} // namespace

// Re-sorting after each push keeps the registry in name order whatever the link order. The push
// may move the elements, so pointers from FindFuzzTarget are only taken after static
// initialization, in wmain.
CFuzzTargetRegistrar::CFuzzTargetRegistrar(const FuzzTargetInfo& info)
{
    Registry().push_back(info);
    std::sort(Registry().begin(), Registry().end(),
              [](const FuzzTargetInfo& a, const FuzzTargetInfo& b) { return strcmp(a.pszName, b.pszName) < 0; });
}

const std::vector<FuzzTargetInfo>& FuzzTargets()
{
    return Registry();
}

// Linear search by exact name; null when no target has it.
const FuzzTargetInfo* FindFuzzTarget(const char* pszName)
{
    for (const FuzzTargetInfo& t : Registry())
        if (strcmp(t.pszName, pszName) == 0)
            return &t;
    return nullptr;
}

int wmain(int argc, wchar_t** argv)
{
    FuzzOptions opt;
    if (!ParseOptions(argc, argv, opt))
    {
        Usage();
        return FUZZ_EXIT_USAGE;
    }
    if (opt.bList)
    {
        for (const FuzzTargetInfo& t : FuzzTargets())
            if (!IsSelfTest(t))
                FuzzOut((std::string(t.pszName) + "\n").c_str());
        return FUZZ_EXIT_OK;
    }
    // All names are checked before the buffer is made, so a typo fails before any target runs.
    for (const std::string& name : opt.targets)
        if (!FindFuzzTarget(name.c_str()))
        {
            FuzzErr(("kvfuzz: unknown target " + name + "\n").c_str());
            Usage();
            return FUZZ_EXIT_USAGE;
        }

    CGuardedBuffer guard;
    if (!guard.Create(opt.nMaxSize))
    {
        FuzzErr("kvfuzz: no memory for the guarded buffer\n");
        return FUZZ_EXIT_SETUP;
    }
    // The trap needs the buffer and is installed before Replay or FuzzTarget, so target setup is
    // covered as well.
    InstallFaultTrap(opt.strOutDir.c_str(), &guard, opt.nHangMs);
    if (!opt.strReplay.empty())
        return Replay(opt, guard);

    std::vector<const FuzzTargetInfo*> chosen;
    for (const std::string& name : opt.targets)
        chosen.push_back(FindFuzzTarget(name.c_str()));
    // Without names, every target except the self-tests is chosen, in name order.
    if (chosen.empty())
        for (const FuzzTargetInfo& t : FuzzTargets())
            if (!IsSelfTest(t))
                chosen.push_back(&t);
    for (const FuzzTargetInfo* pTarget : chosen)
    {
        int nResult = FuzzTarget(opt, *pTarget, guard);
        // A setup failure stops the remaining targets; crashes end the process before this point.
        if (nResult != FUZZ_EXIT_OK)
            return nResult;
    }
    return FUZZ_EXIT_OK;
}

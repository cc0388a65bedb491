// kvfuzz's targets: each parser of outside data, reached through the code the
// programs use, registers itself with one KV_FUZZ_TARGET line in its own file:
//
//   KV_FUZZ_TARGET("name", RunProc, SeedProc, pszTokens);
//
// RunProc gets one input in a guarded buffer (a read past either end faults)
// and must return normally for every input: a fault or an exception that
// leaves it is a crash. SeedProc appends built-in seeds made by the
// project's own code; files under SEEDS\name\ (scripts/fuzz makes them with
// the project's generators) are added to them. pszTokens, or null, lists
// words of the format ("|"-separated) that the mutator may insert.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

typedef void (*FUZZ_RUN_PROC)(const unsigned char* pData, size_t nSize);
typedef void (*FUZZ_SEED_PROC)(std::vector<std::string>& seeds);
// Called once before the first run; false: the target cannot run here
// (the reason goes to strWhy).
typedef bool (*FUZZ_SETUP_PROC)(std::string& strWhy);

struct FuzzTargetInfo
{
    const char* pszName;
    FUZZ_RUN_PROC pfnRun;
    FUZZ_SEED_PROC pfnSeeds;
    const char* pszTokens;
    FUZZ_SETUP_PROC pfnSetUp;
};

class CFuzzTargetRegistrar
{
public:
    explicit CFuzzTargetRegistrar(const FuzzTargetInfo& info);
};

#define KV_FUZZ_JOIN2(a, b) a##b
#define KV_FUZZ_JOIN(a, b) KV_FUZZ_JOIN2(a, b)
#define KV_FUZZ_TARGET_SETUP(name, run, seeds, tokens, setup) \
    static CFuzzTargetRegistrar KV_FUZZ_JOIN(s_fuzzTarget, __LINE__)(FuzzTargetInfo{name, run, seeds, tokens, setup})
#define KV_FUZZ_TARGET(name, run, seeds, tokens) KV_FUZZ_TARGET_SETUP(name, run, seeds, tokens, nullptr)

const std::vector<FuzzTargetInfo>& FuzzTargets();
const FuzzTargetInfo* FindFuzzTarget(const char* pszName);

// Aborts the run as a crash of the target: a result that no input may give
// (for checks of a parser's own promises).
[[noreturn]] void FuzzInvariantFailed(const char* pszWhat);

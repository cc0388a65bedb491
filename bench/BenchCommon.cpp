// Timings of the common services for scripts/bench:
//   bench_common md5 <path> [rounds]                 digest of one file
//   bench_common aes <bytes> <iterations> [rounds]   AesEncryptString of a text
// Each prints "RESULT <name> <best seconds> <check>" and its rounds; the
// check lets the script compare the output with the peer's.
#include "common/AesString.h"
#include "common/CommonData.h"
#include "BenchRounds.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
double Now()
{
    static LARGE_INTEGER s_freq = {};
    if (!s_freq.QuadPart)
        ::QueryPerformanceFrequency(&s_freq);
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)s_freq.QuadPart;
}

// The same text as bench/aes-bench.js builds.
std::string BenchText(size_t n)
{
    std::string s(n, 'a');
    for (size_t i = 0; i < n; ++i)
        s[i] = (char)('a' + (i * 7) % 26);
    return s;
}

int BenchMd5(const wchar_t* pszPath, int nRounds)
{
    CCommonData data;
    CString strDigest;
    CBenchRounds rounds;
    for (int r = 0; r < nRounds; ++r)
    {
        double t0 = Now();
        if (!data.GetFileMd5(pszPath, strDigest))
        {
            fprintf(stderr, "cannot digest the file\n");
            return 1;
        }
        rounds.Add(Now() - t0);
    }
    printf("RESULT md5 %.6f %ls\n", rounds.Best(), strDigest.GetString());
    rounds.Print(L"md5");
    return 0;
}

int BenchAes(size_t nBytes, long nIterations, int nRounds)
{
    std::string text = BenchText(nBytes);
    std::string cipher;
    size_t nTotal = 0;
    CBenchRounds rounds;
    for (int r = 0; r < nRounds; ++r)
    {
        double t0 = Now();
        for (long i = 0; i < nIterations; ++i)
        {
            cipher = AesEncryptString(text);
            nTotal += cipher.size();
        }
        rounds.Add(Now() - t0);
    }
    if (nTotal != cipher.size() * (size_t)nIterations * (size_t)nRounds)
        return 1;
    printf("RESULT aes %.6f %u:%s:%s\n", rounds.Best(), (unsigned)cipher.size(), cipher.substr(0, 32).c_str(),
           cipher.substr(cipher.size() - 8).c_str());
    rounds.Print(L"aes");
    return 0;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring strWhat = argc > 1 ? argv[1] : L"";
    if (strWhat == L"md5" && argc >= 3)
        return BenchMd5(argv[2], argc > 3 ? _wtoi(argv[3]) : 3);
    if (strWhat == L"aes" && argc >= 4)
        return BenchAes((size_t)_wtoi(argv[2]), _wtol(argv[3]), argc > 4 ? _wtoi(argv[4]) : 3);
    fprintf(stderr, "usage: bench_common md5 <path> [rounds] | aes <bytes> <iterations> [rounds]\n");
    return 2;
}

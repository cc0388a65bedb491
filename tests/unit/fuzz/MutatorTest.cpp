/*
 * Tests the fuzzing input generator and the guarded buffer. Inputs drives one CMutator with a
 * fixed seed number and token list and copies out each generated input, so tests can compare whole
 * sequences. The checks are: the first inputs are prefixes of each seed, an equal seed number
 * reproduces the sequence, and no input passes the size limit. The guarded-buffer test checks that
 * Place puts the data flush against a no-access page at either end.
 */
#include "tools/fuzz/GuardedBuffer.h"
#include "tools/fuzz/Mutator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Inputs(uint64_t nSeed, const std::vector<std::string>& seeds, size_t nCount,
                                size_t nMaxSize = 4096)
{
    std::vector<std::string> tokens = {"{", "null"};
    // The determinism test relies on equal seed number, seeds, tokens and limit giving an equal
    // sequence.
    CMutator mutator(nSeed, seeds, tokens, nMaxSize);
    std::vector<std::string> out;
    std::vector<unsigned char> input;
    for (size_t i = 0; i < nCount; ++i)
    {
        // Next refills the same vector each call, so it is copied into a string before the
        // following call overwrites it.
        mutator.Next(input);
        out.emplace_back(input.begin(), input.end());
    }
    return out;
}
} // namespace

TEST(Mutator, FirstCutsEverySeedAtEveryPoint)
{
    std::vector<std::string> seeds = {"abc", "hello"};
    std::vector<std::string> inputs = Inputs(1, seeds, 8);
    // Each seed is cut at every length shorter than itself, in seed order: three cuts for "abc",
    // then five for "hello", of which this checks the first five.
    EXPECT_EQ(inputs, (std::vector<std::string>{"", "a", "ab", "", "h", "he", "hel", "hell"}));
}

TEST(Mutator, TheSameSeedGivesTheSameInputs)
{
    std::vector<std::string> seeds = {"{\"count\":1,\"items\":[]}", std::string(300, 'x'), "GIF89a"};
    std::vector<std::string> a = Inputs(7, seeds, 5000);
    EXPECT_EQ(a, Inputs(7, seeds, 5000));
    // A different seed number must change at least one of the 5000 inputs.
    EXPECT_NE(a, Inputs(8, seeds, 5000));
    size_t nChanged = 0;
    // Counts the inputs from index 400 on that equal no seed. With 4600 counted, more than 4140
    // must differ.
    for (size_t i = 400; i < a.size(); ++i)
        nChanged += a[i] != seeds[0] && a[i] != seeds[1] && a[i] != seeds[2];
    EXPECT_GT(nChanged, (a.size() - 400) * 9 / 10); // nearly every input differs from its seed
}

TEST(Mutator, NoInputGrowsPastTheLimit)
{
    std::vector<std::string> seeds = {std::string(60, 'a'), std::string(64, 'b')};
    // The seeds of 60 and 64 bytes leave at most four bytes of room under the limit of 64 across
    // 20000 inputs.
    for (const std::string& input : Inputs(3, seeds, 20000, 64))
        ASSERT_LE(input.size(), 64u);
}

TEST(GuardedBuffer, TheInputEndsAtOnePageAndStartsAfterTheOther)
{
    CGuardedBuffer guard;
    ASSERT_TRUE(guard.Create(10000));
    SYSTEM_INFO si;
    ::GetSystemInfo(&si);
    const unsigned char data[] = {1, 2, 3, 4, 5};
    // GUARD_AFTER_END puts the last data byte just before a page boundary, so the address one past
    // it is both page-aligned and a guard address.
    const unsigned char* pEnd = guard.Place(data, sizeof(data), GUARD_AFTER_END);
    EXPECT_EQ(0u, (ULONG_PTR)(pEnd + sizeof(data)) % si.dwPageSize);
    EXPECT_TRUE(guard.IsGuardAddress((ULONG_PTR)(pEnd + sizeof(data))));
    EXPECT_FALSE(guard.IsGuardAddress((ULONG_PTR)(pEnd + sizeof(data) - 1)));
    EXPECT_EQ(0, memcmp(pEnd, data, sizeof(data)));
    // GUARD_BEFORE_START puts the first byte on a page boundary, with the guard page directly
    // before it.
    const unsigned char* pStart = guard.Place(data, sizeof(data), GUARD_BEFORE_START);
    EXPECT_EQ(0u, (ULONG_PTR)pStart % si.dwPageSize);
    EXPECT_TRUE(guard.IsGuardAddress((ULONG_PTR)pStart - 1));
    EXPECT_EQ(0, memcmp(pStart, data, sizeof(data)));
    MEMORY_BASIC_INFORMATION mbi;
    // VirtualQuery confirms the page after the data is really PAGE_NOACCESS, not just reported as
    // a guard address.
    ASSERT_TRUE(::VirtualQuery(pEnd + sizeof(data), &mbi, sizeof(mbi)));
    EXPECT_EQ((DWORD)PAGE_NOACCESS, mbi.Protect);
}

/*
 * IsVersionString accepts digits, one dot, then digits, with no sign, space or empty side and no
 * length limit. CompareVersion is true when the first version is lower, reading each one as a
 * decimal number. Whole parts compare by value (2.0 < 10.0, and 01.5 equals 1.5). The part after
 * the dot compares as a decimal fraction, so 1.5 > 1.41, 1.09 < 1.1 and 1.4 equals 1.40. Runs of
 * twenty or more digits compare the same way.
 */
#include "common/VersionUtil.h"

#include <gtest/gtest.h>

TEST(VersionUtil, IsVersionString)
{
    struct
    {
        const wchar_t* pszText;
        bool bExpected;
    } cases[] = {
        {L"1.41", true},
        {L"141", false},
        {L".41", false},
        {L"1.", false},
        {L"1.4.1", false},
        {L"1a.4", false},
        {L"10.0", true},
        {L"", false},
        {L".", false},
        {L"1.4 ", false},
        {L"-1.4", false},
        {L"0.0", true},
        {L"123456789012345678901234567890.1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVersionString(c.pszText), c.bExpected) << c.pszText;
}

TEST(VersionUtil, CompareVersion)
{
    struct
    {
        const wchar_t* pszA;
        const wchar_t* pszB;
        bool bLower;
    } cases[] = {
        {L"1.40", L"1.41", true},
        {L"1.41", L"1.41", false},
        {L"1.5", L"1.41", false},
        {L"1.41", L"1.5", true},
        {L"2.0", L"10.0", true},
        {L"10.0", L"2.0", false},
        {L"1.4", L"1.40", false},
        {L"1.40", L"1.4", false},
        {L"01.5", L"1.5", false},
        {L"1.09", L"1.1", true},
        // Digit runs longer than any integer type.
        {L"1.99999999999999999999", L"1.100000000000000000000", false},
        {L"1.100000000000000000000", L"1.99999999999999999999", true},
        {L"99999999999999999999.1", L"100000000000000000000.1", true},
        {L"100000000000000000000.1", L"99999999999999999999.1", false},
        {L"18446744073709551617.0", L"18446744073709551616.9", false},
        {L"1.18446744073709551616", L"1.18446744073709551617", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersion(c.pszA, c.pszB), c.bLower) << c.pszA << L" < " << c.pszB;
}

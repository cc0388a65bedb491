// The updater's percent, caption, installer-address and command-line rules.
#include <gtest/gtest.h>

#include "updater/UpdaterText.h"
#include "common/Constants.h"
#include "TestUtil.h"

#include <climits>

namespace
{
// One download state: bytes received, file size, the whole percent expected and the text expected.
struct PercentCase
{
    int nReceived;
    int nFileSize;
    int nWhole;
    const wchar_t* pszText;
};

// The whole percent truncates while the text rounds to two decimals: 2/3 gives 66 and 66.67%, and
// 629145599/629145600 gives 99 and 100.00%. The bracket shows the size in MiB (629145600 / 1048576
// = 600.00M) and is left out when the size is zero. 21474837 × 100 = 2147483700 passes INT_MAX,
// yet the result is 3.41%.
const PercentCase g_percentCases[] = {
    {0, 0, 0, L"0.00%"},            // the start of a file: no size yet
    {5, 0, 0, L"0.00%"},            // bytes without a size: still nothing to divide by
    {0, 1024, 0, L"0.00%(0.00M)"},
    {1, 3, 33, L"33.33%(0.00M)"},   // truncated toward zero
    {2, 3, 66, L"66.67%(0.00M)"},
    {524288, 1048576, 50, L"50.00%(1.00M)"},
    {1048576, 1048576, 100, L"100.00%(1.00M)"},
    // Several hundred MiB: received × 100 passes 2^31.
    {21474837, 629145600, 3, L"3.41%(600.00M)"},
    {314572800, 629145600, 50, L"50.00%(600.00M)"},
    {629145599, 629145600, 99, L"100.00%(600.00M)"},
    {629145600, 629145600, 100, L"100.00%(600.00M)"},
    {INT_MAX - 1, INT_MAX, 99, L"100.00%(2048.00M)"},
};
} // namespace

TEST(UpdaterText, PercentOfADownload)
{
    for (const PercentCase& c : g_percentCases)
    {
        SCOPED_TRACE(testing::Message() << c.nReceived << "/" << c.nFileSize);
        EXPECT_EQ(UpgradeWholePercent(c.nReceived, c.nFileSize), c.nWhole);
        EXPECT_STREQ(UpgradePercentText(c.nReceived, c.nFileSize).GetString(), c.pszText);
    }
}

// 700 MiB is 734003200 bytes. Because i is long long, nSize * i stays exact up to i = 1000. Across
// the bar the percent never falls, never passes 100 and ends at 100.
TEST(UpdaterText, ABarOfSeveralHundredMiBMovesFromStartToEnd)
{
    const int nSize = 700 * 1048576;
    int nLast = -1;
    for (long long i = 0; i <= 1000; ++i)
    {
        int nPercent = UpgradeWholePercent((int)(nSize * i / 1000), nSize);
        ASSERT_GE(nPercent, nLast);
        ASSERT_LE(nPercent, 100);
        nLast = nPercent;
    }
    EXPECT_EQ(UpgradeWholePercent(0, nSize), 0);
    EXPECT_EQ(nLast, 100);
}

TEST(UpdaterText, FileCountText)
{
    EXPECT_STREQ(UpgradeFileCountText(12, 3).GetString(), L"检查到12个文件需要升级，当前第3个");
}

// Versions are compared as text. Equal ones give the current version alone; otherwise the caption
// is the old version, the joining word, then the new one, even when the new one is empty.
TEST(UpdaterText, CaptionSuffix)
{
    EXPECT_STREQ(UpgradeCaptionSuffix(L"1.41", L"1.50").GetString(), L"1.41升级1.50");
    EXPECT_STREQ(UpgradeCaptionSuffix(L"1.41", L"1.41").GetString(), L"1.41");
    // Exact comparison: these differ.
    EXPECT_STREQ(UpgradeCaptionSuffix(L"1.41", L"1.41.0").GetString(), L"1.41升级1.41.0");
    EXPECT_STREQ(UpgradeCaptionSuffix(L"1.41", L"").GetString(), L"1.41升级");
}

// The time is appended as ?tm= with year, month, day, hour, minute and second, zero-padded to
// fourteen digits.
TEST(UpdaterText, InstallerAddressCarriesFourteenDigitsOfTime)
{
    SYSTEMTIME t = {};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 7;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 1;
    EXPECT_STREQ(FullInstallerAddress(L"http://h/pc/upgrade/Kestavon.exe", t).GetString(),
                 L"http://h/pc/upgrade/Kestavon.exe?tm=20260307090501");
    // The built-in address ends with the installer's path, and 24 is the length of that path.
    EXPECT_STREQ(CString(g_strFullInstallerUrl).Right(24).GetString(), L"/pc/upgrade/Kestavon.exe");
}

// By these cases, the argument counts only after the path, quoted or not, and it is matched
// case-sensitively. Its first occurrence must lie past the path's length, so a bare file name or
// the argument placed first fails.
TEST(UpdaterText, SilentModeCommandLine)
{
    const CString strPath = L"C:\\Program Files\\Kestavon\\Upwright.exe";
    struct
    {
        const wchar_t* pszCommandLine;
        bool bSilent;
    } cases[] = {
        {L"C:\\Program Files\\Kestavon\\Upwright.exe KVUpgradeRestart", true},
        {L"\"C:\\Program Files\\Kestavon\\Upwright.exe\" KVUpgradeRestart", true},
        {L"\"C:\\Program Files\\Kestavon\\Upwright.exe\"KVUpgradeRestart", true},
        {L"C:\\Program Files\\Kestavon\\Upwright.exe KVUpgradeRestart extra", true},
        {L"C:\\Program Files\\Kestavon\\Upwright.exe", false},
        {L"\"C:\\Program Files\\Kestavon\\Upwright.exe\"", false},
        {L"C:\\Program Files\\Kestavon\\Upwright.exe kvupgraderestart", false},
        {L"C:\\Program Files\\Kestavon\\Upwright.exe KVUpgradeRestar", false},
        {L"KVUpgradeRestart C:\\Program Files\\Kestavon\\Upwright.exe", false},
        {L"Upwright.exe KVUpgradeRestart", false}, // shorter than the path
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSilentUpgradeCommandLine(c.pszCommandLine, strPath), c.bSilent) << U8(c.pszCommandLine);

    // The first occurrence counts: a folder of that name hides the argument.
    EXPECT_FALSE(IsSilentUpgradeCommandLine(L"C:\\KVUpgradeRestart\\Upwright.exe KVUpgradeRestart",
                                            L"C:\\KVUpgradeRestart\\Upwright.exe"));
}

// Figures and texts of the line directory and the insurance pages.
#include "client/base/ServicesText.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

// Zeros inside a group collapse to one 零 and trailing zeros print nothing. The leading 壹 is kept
// before 拾 (10 gives 壹拾元整), and 0 gives only the suffix.
TEST(ServicesText, AmountInCapitals)
{
    struct
    {
        int n;
        const wchar_t* psz;
    } cases[] = {
        {0, L"元整"},
        {5, L"伍元整"},
        {10, L"壹拾元整"},
        {101, L"壹百零壹元整"},
        {1010, L"壹千零壹拾元整"},
        {10001, L"壹万零壹元整"},
        {100000, L"壹拾万元整"},
        {1050000, L"壹百零伍万元整"},
        {3500000, L"叁百伍拾万元整"},
        {5000000, L"伍百万元整"},
        {123456789, L"壹亿贰千叁百肆拾伍万陆千柒百捌拾玖元整"},
        {100000000, L"壹亿万元整"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(AmountToChineseCapitals(c.n)), U8(c.psz)) << c.n;
}

TEST(ServicesText, DigitsToCapitalsKeepsOtherCharacters)
{
    // Each digit is mapped on its own; letters, dashes and points pass through unchanged.
    EXPECT_EQ(U8(DigitsToCapitals(L"a0-9.5")), U8(L"a零-玖.伍"));
}

TEST(ServicesText, PremiumAndItsShownValue)
{
    struct
    {
        float fAmount;
        double dRate;
        double dPremium;
        const wchar_t* pszShown;
    } cases[] = {
        {10.0f, 0.0003, 30.0, L"30"},
        {500.0f, 0.0003, 1500.0, L"1500"},
        {10.0f, 0.00001, 10.0, L"10"}, // 1 yuan raised to the minimum
        {0.01f, 0.0, 10.0, L"10"},     // no quote: the minimum
    };
    for (const auto& c : cases)
    {
        double d = ComputePremium(c.fAmount, c.dRate);
        EXPECT_NEAR(d, c.dPremium, 1e-6) << c.fAmount << " at " << c.dRate;
        EXPECT_EQ(U8(FormatG(RoundPremiumShown(d))), U8(c.pszShown));
    }
    // Only the third decimal decides the rounding: 12.346 goes up to 12.35, but 12.345 and 12.3459
    // both give 12.34. 99.999 carries over to 100, and FormatG drops trailing zeros.
    struct
    {
        double d;
        const wchar_t* psz;
    } rounding[] = {{12.345, L"12.34"}, {12.346, L"12.35"}, {12.3459, L"12.34"}, {12.3, L"12.3"}, {10.0, L"10"},
                    {99.999, L"100"}};
    for (const auto& r : rounding)
        EXPECT_EQ(U8(FormatG(RoundPremiumShown(r.d))), U8(r.psz)) << r.d;
}

// Digits take 7 pixels and a point takes 5: "100" is 3 × 7 = 21, and "12.5" is 21 + 5 = 26. A
// point in first place takes 7, so ".5" gives 14. FormatG switches to exponent form after six
// significant digits.
TEST(ServicesText, BalanceLabelWidth)
{
    EXPECT_EQ(BalanceLabelWidth(FormatG(12.5)), 26);
    EXPECT_EQ(BalanceLabelWidth(FormatG(100)), 21);
    EXPECT_EQ(BalanceLabelWidth(FormatG(0)), 7);
    EXPECT_EQ(U8(FormatG((double)1234567.0f)), "1.23457e+06");
    EXPECT_EQ(BalanceLabelWidth(L".5"), 14) << "a point in first place takes its full width";
}

TEST(ServicesText, PolicyTexts)
{
    // Statuses 0 to 4 have their own texts, and anything else (here 5 and −1) shares the fallback
    // text.
    const wchar_t* statuses[] = {L"等待支付", L"出险中", L"出险成功", L"出险失败", L"已取消", L"其它", L"其它"};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(U8(PolicyStatusText(i == 6 ? -1 : i)), U8(statuses[i])) << i;
    // The cut drops the last colon and the seconds after it; a text with no colon gives an empty
    // result.
    EXPECT_EQ(U8(CutAtLastColon(L"2016-05-12 10:23:45")), "2016-05-12 10:23");
    EXPECT_EQ(U8(CutAtLastColon(L"2016-05-12")), "");
    int y, m, d;
    ParseStampDate(L"2016-05-12 10:23:45", y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20160512);
    // Parts missing from the stamp read 0, so "2016-5" gives day 0 and an empty stamp gives all
    // zeros.
    ParseStampDate(L"2016-5", y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20160500);
    ParseStampDate(L"", y, m, d);
    EXPECT_EQ(y + m + d, 0);
}

// The empty text, "..", points and non-ASCII characters are accepted. Backslash, slash, colon,
// wildcards, pipe, quote, angle brackets and tab are rejected, the same characters MakeSaveAsPath
// refuses.
TEST(ServicesText, FileNamePartsFromTheService)
{
    for (const wchar_t* psz : {L"PHC2016001", L"", L"保单-1", L"..", L"a.b"})
        EXPECT_TRUE(IsSafeFileNamePart(psz)) << U8(psz);
    for (const wchar_t* psz : {L"..\\..\\x", L"a/b", L"C:x", L"a*b", L"a?b", L"a|b", L"a\"b", L"a<b", L"a\tb"})
        EXPECT_FALSE(IsSafeFileNamePart(psz)) << U8(psz);
}

// The 11 widths sum to exactly the width given. Below 585 (584 and 0) the call fails, and at 1003
// the tenth column is 418 − 4 × 83 = 86.
TEST(ServicesText, PolicyColumnWidths)
{
    int w[11];
    ASSERT_TRUE(ComputePolicyColumnWidths(700, w));
    const int expected[11] = {165, 110, 100, 23, 23, 23, 65, 85, 23, 23, 60};
    int nSum = 0;
    for (int i = 0; i < 11; i++)
    {
        EXPECT_EQ(w[i], expected[i]) << i;
        nSum += w[i];
    }
    EXPECT_EQ(nSum, 700);
    ASSERT_TRUE(ComputePolicyColumnWidths(1003, w));
    EXPECT_EQ(w[9], 418 - 4 * 83);
    EXPECT_FALSE(ComputePolicyColumnWidths(584, w));
    EXPECT_FALSE(ComputePolicyColumnWidths(0, w));
    EXPECT_TRUE(ComputePolicyColumnWidths(585, w));
}

// The dialog height is the screen height less the taskbar and 80: 1080 − 40 − 80 = 960, and 768 −
// 0 − 80 = 688. The picture rectangle is 646 × 915.
TEST(ServicesText, PolicyDialogGeometry)
{
    int H, P;
    CRect rc;
    ComputePolicyDialogGeometry(1080, 40, H, P, rc);
    EXPECT_EQ(H, 960);
    EXPECT_EQ(P, 646);
    EXPECT_EQ(rc, CRect(10, 42, 656, 957));
    ComputePolicyDialogGeometry(768, 0, H, P, rc); // no taskbar
    EXPECT_EQ(H, 688);
}

TEST(ServicesText, LineTexts)
{
    // Routes are separated by '#', each '-' is shown as ⇌, and two spaces separate routes.
    EXPECT_EQ(U8(MakeRouteSummary(L"#北京-上海#北京-广州")), U8(L"北京⇌上海  北京⇌广州"));
    EXPECT_EQ(U8(MakeRouteSummary(L"")), "");
    // Only an 11-digit number is grouped 3-4-4; 10 or 12 digits come back unchanged.
    EXPECT_EQ(U8(FormatLinePhone(L"13912345678")), "139-1234-5678");
    EXPECT_EQ(U8(FormatLinePhone(L"1391234567")), "1391234567");
    EXPECT_EQ(U8(FormatLinePhone(L"139123456789")), "139123456789");
}

TEST(ServicesText, CardGridAndPages)
{
    int nCols, nRows;
    // 3 columns need 3 x 252 + 2 x 14 = 784 pixels; 2 rows 2 x 143 + 18 below the buttons.
    ComputeCardGrid(784, 21 + 8 + 2 * 143 + 18 + 20, 21, nCols, nRows);
    EXPECT_EQ(nCols, 3);
    EXPECT_EQ(nRows, 2);
    // One pixel less in either direction costs a column and a row.
    ComputeCardGrid(783, 21 + 8 + 2 * 143 + 18 + 19, 21, nCols, nRows);
    EXPECT_EQ(nCols, 2);
    EXPECT_EQ(nRows, 1);
    ComputeCardGrid(100, 50, 21, nCols, nRows);
    EXPECT_EQ(nCols * nRows, 0);
    // Page count is a ceiling division, 13 / 6 gives 3, and zero items or a zero page size gives
    // 0.
    EXPECT_EQ(ComputePageCount(13, 6), 3);
    EXPECT_EQ(ComputePageCount(12, 6), 2);
    EXPECT_EQ(ComputePageCount(0, 6), 0);
    EXPECT_EQ(ComputePageCount(5, 0), 0);
}

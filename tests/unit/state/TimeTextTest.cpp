/*
 * Tests the time texts against a test clock that SetUp fixes at 2015-10-19 09:05:03, after the
 * base fixture has set up a fresh state folder; the base TearDown restores the real clock.
 */
#include "StateTestFixture.h"
#include "common/TimeText.h"

class TimeTextTest : public CStateTest
{
protected:
    void SetUp() override
    {
        CStateTest::SetUp();
        SetClock(2015, 10, 19, 9, 5, 3);
    }
};

TEST_F(TimeTextTest, CurrentTimeText)
{
    EXPECT_EQ(GetCurrentTimeText(), L"2015-10-19 09:05:03");
    SetClock(2101, 1, 2, 23, 59, 0);
    EXPECT_EQ(GetCurrentTimeText(), L"2101-01-02 23:59:00");
}

// The stamp of picture file names and the installer address reads the clock seam too.
TEST_F(TimeTextTest, CurrentTimeStamp)
{
    EXPECT_EQ(GetCurrentTimeStamp(), L"20151019090503");
    SetClock(2101, 1, 2, 23, 59, 0);
    EXPECT_EQ(GetCurrentTimeStamp(), L"21010102235900");
}

TEST_F(TimeTextTest, RealClockAfterTheTestClock)
{
    KvSetTestClock(nullptr);
    SYSTEMTIME st;
    KvGetLocalTime(&st);
    // A year after 2015 shows that the real clock is read again once the test clock is cleared.
    EXPECT_GT(st.wYear, 2015);
}

// Against the test clock, the same day gives HH:MM and another day, month or year gives MM-DD
// HH:MM. The 1999 stamps and unreadable text give zeros, and a readable date without a readable
// time comes back unchanged.
TEST_F(TimeTextTest, ShortDateText)
{
    struct
    {
        const wchar_t* pszStamp;
        const wchar_t* pszExpected;
    } cases[] = {
        {L"2015-10-19 12:34:56", L"12:34"},
        {L"2015-10-19 00:00:00", L"00:00"},
        {L"2015-09-19 12:34:56", L"09-19 12:34"},
        {L"2014-10-19 12:34:56", L"10-19 12:34"},
        {L"2015-10-20 08:01:02", L"10-20 08:01"},
        {L"1999-10-19 12:34:56", L"0000-00-00"},
        {L"1999-12-31 23:59:59", L"0000-00-00"},
        {L"garbage", L"0000-00-00"},
        {L"", L"0000-00-00"},
        // A year but no readable time: the stamp as it came.
        {L"2015-10-19", L"2015-10-19"},
        {L"2015-10-19T12:34:56", L"2015-10-19T12:34:56"},
        {L"2015-10-19 12", L"2015-10-19 12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetShortDateText(c.pszStamp), c.pszExpected) << c.pszStamp;
}

// Hours are shown modulo a day: 2015-10-20 11:05:03 is 26 hours ahead and shows 02:00:00. A stamp
// equal to the clock, an impossible date or a missing time of day gives the expired text and
// false. The text starts as "unchanged" to show that it is always written.
TEST_F(TimeTextTest, RemainTimeText)
{
    struct
    {
        const wchar_t* pszStamp;
        bool bAhead;
        const wchar_t* pszExpected;
    } cases[] = {
        {L"2015-10-20 11:05:03", true, L"[02:00:00]"},
        {L"2015-10-19 10:06:04", true, L"[01:01:01]"},
        {L"2015-10-19 09:05:04", true, L"[00:00:01]"},
        {L"2015-10-22 09:05:02", true, L"[23:59:59]"},
        {L"2015-10-19 09:05:03", false, L"[已过期]"},
        {L"2015-10-19 09:05:02", false, L"[已过期]"},
        {L"2014-01-01 00:00:00", false, L"[已过期]"},
        {L"garbage", false, L"[已过期]"},
        {L"", false, L"[已过期]"},
        {L"2015-10-20", false, L"[已过期]"},
        {L"2015-02-30 10:00:00", false, L"[已过期]"},
        {L"2015-13-01 10:00:00", false, L"[已过期]"},
    };
    for (const auto& c : cases)
    {
        CString strText = L"unchanged";
        EXPECT_EQ(GetRemainTimeText(c.pszStamp, strText), c.bAhead) << c.pszStamp;
        EXPECT_EQ(strText, c.pszExpected) << c.pszStamp;
    }
}

// 2016 is a leap year, so Feb 28 12:00 to Mar 1 13:00 is one day and one hour, of which only
// 01:00:00 shows.
TEST_F(TimeTextTest, RemainTimeAcrossMonthAndYear)
{
    SetClock(2015, 12, 31, 23, 59, 59);
    CString strText;
    EXPECT_TRUE(GetRemainTimeText(L"2016-01-01 00:00:00", strText));
    EXPECT_EQ(strText, L"[00:00:01]");
    SetClock(2016, 2, 28, 12, 0, 0);
    EXPECT_TRUE(GetRemainTimeText(L"2016-03-01 13:00:00", strText));
    EXPECT_EQ(strText, L"[01:00:00]");
}

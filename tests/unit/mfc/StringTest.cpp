#include "mfc/Afx.h"

#include <gtest/gtest.h>

TEST(CStringFormat, WideSKeepsTheMicrosoftMeaning)
{
    CString s;
    s.Format(L"%s-%s", L"北京", L"上海");
    EXPECT_EQ(s, L"北京-上海");
    s.Format(L"[%s] %s", L"2015-10-19 09:05:03", L"启动Vantrel");
    EXPECT_EQ(s, L"[2015-10-19 09:05:03] 启动Vantrel");
}

TEST(CStringFormat, NumbersPaddingAndNarrowS)
{
    struct Case
    {
        const wchar_t* fmt;
        int value;
        const wchar_t* expected;
    } cases[] = {
        {L"%d", -5, L"-5"},
        {L"Log_%02d.txt", 1, L"Log_01.txt"},
        {L"Log_%02d.txt", 100, L"Log_100.txt"},
        {L"%X", 255, L"FF"},
    };
    for (const auto& c : cases)
    {
        CString s;
        s.Format(c.fmt, c.value);
        EXPECT_EQ(s, c.expected) << c.fmt;
    }
    CString s;
    s.Format(L"%S|%c|%0.2f", "abc", L'中', 12.5);
    EXPECT_EQ(s, L"abc|中|12.50");
}

TEST(CStringFormat, LongResultGrowsTheBuffer)
{
    CString big(L'x', 5000);
    CString s;
    s.Format(L"<%s>", big.GetString());
    EXPECT_EQ(s.GetLength(), 5002);
    s.AppendFormat(L"%d", 7);
    EXPECT_EQ(s.Right(2), L">7");
}

TEST(CStringOps, FindMidTrimReplace)
{
    CString s(L"  http://a/b?x=1  ");
    s.Trim();
    EXPECT_EQ(s, L"http://a/b?x=1");
    EXPECT_EQ(s.Find(L'?'), 10);
    EXPECT_EQ(s.Find(L"//"), 5);
    EXPECT_EQ(s.Find(L'z'), -1);
    EXPECT_EQ(s.ReverseFind(L'/'), 8);
    EXPECT_EQ(s.Left(4), L"http");
    EXPECT_EQ(s.Mid(11), L"x=1");
    EXPECT_EQ(s.Mid(11, 1), L"x");
    EXPECT_EQ(s.Mid(50), L"");
    EXPECT_EQ(s.Right(3), L"x=1");
    EXPECT_EQ(s.Left(-1), L"");
    CString t(L"a\\b\\c");
    EXPECT_EQ(t.Replace(L'\\', L'/'), 2);
    EXPECT_EQ(t, L"a/b/c");
    EXPECT_EQ(t.Replace(L"/", L"--"), 2);
    EXPECT_EQ(t, L"a--b--c");
    CString u(L"HTTP://X");
    EXPECT_EQ(u.Left(7).CompareNoCase(L"http://"), 0);
    EXPECT_EQ(u.MakeLower(), L"http://x");
}

TEST(CStringOps, BufferAndAnsiConstruction)
{
    CString s;
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"abc");
    // code page 936 bytes of 北京
    CString g("\xB1\xB1\xBE\xA9");
    if (::GetACP() == 936)
    {
        EXPECT_EQ(g, L"北京");
    }
    BSTR b = s.AllocSysString();
    EXPECT_EQ(::SysStringLen(b), 3u);
    ::SysFreeString(b);
}

TEST(CStringOps, TokenizeSkipsEmptyPieces)
{
    CString s(L"#1##2#");
    int pos = 0;
    EXPECT_EQ(s.Tokenize(L"#", pos), L"1");
    EXPECT_EQ(s.Tokenize(L"#", pos), L"2");
    EXPECT_EQ(s.Tokenize(L"#", pos), L"");
    EXPECT_EQ(pos, -1);
}

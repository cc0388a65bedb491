// The publish form's lists and rules, and the chooser's and cards' texts.
#include "client/base/ServiceReply.h"
#include "client/publish/PublishText.h"
#include "client/publish/TruckMatchInfo.h"
#include "common/TextConvert.h"

#include <gtest/gtest.h>

namespace
{
// Builds a SYSTEMTIME from the given fields. Day of week and milliseconds stay zero.
SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)y;
    st.wMonth = (WORD)mo;
    st.wDay = (WORD)d;
    st.wHour = (WORD)h;
    st.wMinute = (WORD)mi;
    st.wSecond = (WORD)s;
    return st;
}
} // namespace

TEST(PublishText, TruckLengthsFollowTheType)
{
    // Each case gives a truck type, how many lengths it offers, and the first and last of them.
    struct
    {
        const wchar_t* pszType;
        int nCount;
        const wchar_t* pszFirst;
        const wchar_t* pszLast;
    } cases[] = {
        {L"车型不限", 20, L"1.8米", L"24米"}, {L"危险品车", 20, L"1.8米", L"24米"}, {L"冷藏车", 20, L"1.8米", L"24米"},
        {L"平板车", 20, L"1.8米", L"24米"},   {L"厢车", 20, L"1.8米", L"24米"},     {L"高栏车", 17, L"4.2米", L"24米"},
        {L"大件车", 8, L"13米", L"24米"},     {L"半挂车", 8, L"13米", L"24米"},     {L"高低板车", 8, L"13米", L"24米"},
        {L"面包车", 3, L"1.8米", L"3.2米"},   {L"三轮车", 2, L"1.8米", L"2.6米"},
    };
    // There are 11 truck types; the checks pin the first and the last.
    CStringArray types;
    GetTruckTypes(types);
    ASSERT_EQ(types.GetSize(), 11);
    EXPECT_EQ(types[0], CString(L"车型不限"));
    EXPECT_EQ(types[10], CString(L"三轮车"));
    for (const auto& c : cases)
    {
        CStringArray lengths;
        GetTruckLengths(c.pszType, lengths);
        ASSERT_EQ(lengths.GetSize(), c.nCount) << ToUtf8String(c.pszType);
        EXPECT_EQ(lengths[0], CString(c.pszFirst));
        EXPECT_EQ(lengths[c.nCount - 1], CString(c.pszLast));
    }
    // An unknown type empties the array rather than leaving its old contents: the "x" is removed.
    CStringArray none;
    none.Add(L"x");
    GetTruckLengths(L"飞机", none);
    EXPECT_EQ(none.GetSize(), 0);
    // There are 57 goods types; the first, fourth and last are pinned.
    CStringArray goods;
    GetGoodsTypes(goods);
    ASSERT_EQ(goods.GetSize(), 57);
    EXPECT_EQ(goods[0], CString(L"普货"));
    EXPECT_EQ(goods[3], CString(L"整车"));
    EXPECT_EQ(goods[56], CString(L"信息"));
}

TEST(PublishText, PhoneRule)
{
    // Each text is checked leniently (false) and strictly (true) against a length limit.
    // Leniently, a text that could still grow into a number passes, such as ten mobile digits.
    // Strictly, the number must be complete. Both checks refuse text over the limit, letters, a
    // leading space, a misplaced or doubled dash, and a dash in a mobile number. Empty text passes
    // only the lenient check.
    struct
    {
        const wchar_t* pszText;
        int nLimit;
        bool bLenient, bStrict;
    } cases[] = {
        {L"13800138000", 11, true, true},
        {L"1380013800", 11, true, false},
        {L"138001380001", 12, true, false},
        {L"138001380001", 11, false, false},
        {L"2345678901", 11, true, false},
        {L"0571-1234567", 12, true, true},
        {L"0571-12345678", 13, true, true},
        {L"0571-12345678", 12, false, false},
        {L"057112345678", 12, true, true},
        {L"0571123456", 12, true, true},
        {L"057112345", 12, true, false},
        {L"010-123456", 12, true, false},
        {L"1380-0138000", 12, false, false},
        {L"0571--123456", 13, false, false},
        {L"138a0138000", 11, false, false},
        {L" 13800138000", 12, false, false},
        {L"", 11, true, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CheckPhone(c.pszText, false, c.nLimit), c.bLenient) << ToUtf8String(c.pszText);
        EXPECT_EQ(CheckPhone(c.pszText, true, c.nLimit), c.bStrict) << ToUtf8String(c.pszText);
    }
    // The limit is 11 for empty or mobile-like text and 12 with a leading 0. It is 13 once a dash
    // appears, except a dash as the fourth character, which keeps 12.
    EXPECT_EQ(GetPhoneLimit(L"1380"), 11);
    EXPECT_EQ(GetPhoneLimit(L""), 11);
    EXPECT_EQ(GetPhoneLimit(L"0571"), 12);
    EXPECT_EQ(GetPhoneLimit(L"010-"), 12) << "dash as the fourth character";
    EXPECT_EQ(GetPhoneLimit(L"0571-"), 13);
    EXPECT_EQ(GetPhoneLimit(L"05-"), 13);
}

TEST(PublishText, GreatCircleDistance)
{
    // Results are in kilometres. With radius 6378.137, one degree of longitude at the equator is
    // 6378.137 × π / 180 ≈ 111.3195 km, and identical points give exactly 0.
    EXPECT_NEAR(GreatCircleDistance(116.4053, 39.9050, 113.2806, 23.1252), 1890.953173669333, 1e-6);
    EXPECT_NEAR(GreatCircleDistance(0, 0, 1, 0), 111.31949079327356, 1e-9) << "radius 6378.137";
    EXPECT_EQ(GreatCircleDistance(120.153576, 30.287459, 120.153576, 30.287459), 0.0);
}

TEST(PublishText, PhrasesReplacedInTheMessage)
{
    struct
    {
        const wchar_t *pszMessage, *pszOld, *pszNew, *pszResult;
    } cases[] = {
        {L"", L"", L"普货10吨", L"普货10吨"},
        {L"用车1辆", L"", L"普货10吨", L"用车1辆 普货10吨"},
        {L"普货10吨 用车1辆", L"普货10吨", L"普货12吨", L"普货12吨 用车1辆"},
        {L"普货10吨 用车1辆", L"普货10吨", L"", L"用车1辆"},
        {L"急 用车1辆  要快 用车1辆", L"用车1辆", L"用车2辆", L"急 用车2辆 要快 用车2辆"},
        {L"  急走  ", L"", L"用车辆", L"急走 用车辆"},
        {L"急走", L"无此", L"普货1吨", L"急走"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplacePhrase(c.pszMessage, c.pszOld, c.pszNew), CString(c.pszResult))
            << ToUtf8String(c.pszMessage);
}

TEST(PublishText, FieldValuesAndLoadingTime)
{
    // Empty or non-numeric text reads as 0; integers and decimals are parsed.
    EXPECT_EQ(FieldValue(L""), 0);
    EXPECT_EQ(FieldValue(L"abc"), 0);
    EXPECT_EQ(FieldValue(L"1001"), 1001);
    EXPECT_EQ(FieldValue(L"12.5"), 12.5);
    EXPECT_EQ(FormatOrderTime(Time(2016, 3, 1, 9, 5, 7)), CString(L"2016-03-01 09:05:07"));
    const SYSTEMTIME now = Time(2016, 3, 1, 9, 30, 0);
    // The load time may lie up to 10 minutes and 59 seconds before now. 09:19:01 is 10 min 59 s
    // before 09:30 and passes, while 09:19:00 is 11 minutes and fails. A later day passes and an
    // earlier day fails.
    EXPECT_TRUE(IsLoadTimeAcceptable(Time(2016, 3, 1, 9, 20, 0), now)) << "10 minutes before";
    EXPECT_TRUE(IsLoadTimeAcceptable(Time(2016, 3, 1, 9, 19, 1), now)) << "10 whole minutes";
    EXPECT_FALSE(IsLoadTimeAcceptable(Time(2016, 3, 1, 9, 19, 0), now)) << "11 minutes";
    EXPECT_TRUE(IsLoadTimeAcceptable(Time(2016, 3, 2, 8, 0, 0), now));
    EXPECT_FALSE(IsLoadTimeAcceptable(Time(2016, 2, 29, 9, 30, 0), now));
}

TEST(PublishText, MatchAndChooserCountLines)
{
    TruckMatchInfo m;
    m.official_truck_count = 3;
    m.official_usable_truck_count = 0;
    m.match_users_count = 31;
    m.match_friends_count = 0;
    // Mode 0 shows the official count and the usable count, mode 1 the users count and mode 2 the
    // friends count. A zero official or friends count gives the no-information text, and an
    // unknown mode such as 7 gives empty text.
    EXPECT_EQ(FormatMatchCountText(0, m), CString(L"专车3辆，可用0辆"));
    EXPECT_EQ(FormatMatchCountText(1, m), CString(L"可用外调车31辆"));
    EXPECT_EQ(FormatMatchCountText(2, m), CString(L"获取不到可用车辆信息"));
    EXPECT_EQ(FormatMatchCountText(7, m), CString());
    m.official_truck_count = 0;
    EXPECT_EQ(FormatMatchCountText(0, m), CString(L"获取不到可用车辆信息"));
    m.match_friends_count = 4;
    EXPECT_EQ(FormatMatchCountText(2, m), CString(L"可用熟车4辆"));

    // Mode 1 reports the friends count (the second argument). Mode 0 reports the official and
    // usable counts (the third and fourth). In either mode a zero count for that mode gives the
    // no-match text.
    EXPECT_EQ(FormatChooserCountText(1, 5, 0, 0), CString(L"当前为您匹配到可用熟车5辆，请选择。"));
    EXPECT_EQ(FormatChooserCountText(1, 0, 3, 2), CString(L"匹配不到可用车辆信息"));
    EXPECT_EQ(FormatChooserCountText(0, 5, 3, 2), CString(L"当前有专车3辆，可预约2辆"));
    EXPECT_EQ(FormatChooserCountText(0, 5, 0, 2), CString(L"匹配不到可用车辆信息"));
}

TEST(PublishText, CardTexts)
{
    // Below 1 km the distance is shown in whole metres, truncated, so 0.9999 becomes 999. From 1
    // km up it is shown in km with up to three decimals and no trailing zeros: 1.0 becomes 1 and
    // 372.0425 becomes 372.043.
    EXPECT_EQ(FormatLoadDistanceText(L"广州", 0.35f), CString(L"距广州:350米"));
    EXPECT_EQ(FormatLoadDistanceText(L"广州", 0.9999f), CString(L"距广州:999米"));
    EXPECT_EQ(FormatLoadDistanceText(L"广州", 372.0425f), CString(L"距广州:372.043公里"));
    EXPECT_EQ(FormatLoadDistanceText(L"广州", 1.0f), CString(L"距广州:1公里"));
    // The price is truncated to a whole number.
    EXPECT_EQ(FormatTruckPriceText(0.2f), CString(L"￥ 0"));
    EXPECT_EQ(FormatTruckPriceText(4200.9f), CString(L"￥ 4200"));
    EXPECT_EQ(FormatTaskRouteText(L"北京", L"上海"), CString(L"北京→上海"));
    // A route missing either end gives one fixed text instead of the arrow.
    EXPECT_EQ(FormatTaskRouteText(L"北京", L""), CString(L"空闲"));
    EXPECT_EQ(FormatTaskRouteText(L"", L""), CString(L"空闲"));
}

TEST(PublishText, ArrivalText)
{
    const SYSTEMTIME now = Time(2016, 3, 1, 9, 0, 0);
    struct
    {
        // The time from now is given in days, hours and minutes, and seconds are dropped, so
        // 12:00:30 gives 3 hours. A zero hours count between days and minutes is shown with a
        // joining word. A milliseconds suffix is accepted. A past time gives the frame with no
        // duration. An invalid month or day, text that is not a date, or empty text gives an empty
        // result.
        const wchar_t *pszStamp, *pszText;
    } cases[] = {
        {L"2016-03-02 09:30:00", L"约：1天零30分钟 到达"},
        {L"2016-03-02 14:30:00", L"约：1天5小时30分钟 到达"},
        {L"2016-03-01 09:45:00", L"约：45分钟 到达"},
        {L"2016-03-01 09:45:00.000", L"约：45分钟 到达"},
        {L"2016-03-03 09:00:00", L"约：2天 到达"},
        {L"2016-03-01 12:00:30", L"约：3小时 到达"},
        {L"2016-03-01 08:00:00", L"约： 到达"},
        {L"2016-13-01 08:00:00", L""},
        {L"2016-02-30 08:00:00", L""},
        {L"明天上午", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatArrivalText(c.pszStamp, now), CString(c.pszText)) << ToUtf8String(c.pszStamp);
}

TEST(PublishText, RefusalShowsTheServicesMessage)
{
    const struct
    {
        // The refusal is the Message member only when the reply is a JSON object whose Message is
        // non-empty text. In every other case the whole reply is shown as it came.
        const wchar_t* pszReply;
        const wchar_t* pszShown;
    } cases[] = {
        {L"{\"Message\":\"今日发货次数已达上限，请明日再试\"}", L"今日发货次数已达上限，请明日再试"},
        {L"{\"field\":\"to_no\",\"Message\":\"请求参数错误\"}", L"请求参数错误"},
        {L"{\"Message\":\"\"}", L"{\"Message\":\"\"}"},          // an empty one says nothing
        {L"{\"Message\":null}", L"{\"Message\":null}"},
        {L"{\"Msg\":\"忙\"}", L"{\"Msg\":\"忙\"}"},                 // none
        {L"{\"Message\":{\"text\":\"忙\"}}", L"{\"Message\":{\"text\":\"忙\"}}"}, // not a text
        {L"[\"Message\"]", L"[\"Message\"]"},
        {L"服务器内部错误", L"服务器内部错误"},                             // not JSON
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceRefusalText(c.pszReply), CString(c.pszShown)) << ToUtf8String(c.pszReply);
}

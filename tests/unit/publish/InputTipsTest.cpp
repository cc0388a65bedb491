// Reading the map service's input tips and the city filter.
#include "client/publish/InputTipInfo.h"
#include "common/TextConvert.h"

#include <gtest/gtest.h>

TEST(InputTips, CityFilter)
{
    struct
    {
        const wchar_t *pszDistrict, *pszCity;
        bool bIn;
    } cases[] = {
        {L"浙江省杭州市西湖区", L"杭州", true},
        {L"浙江省杭州市西湖区", L"西湖", true},
        {L"浙江省杭州市西湖区", L"宁波", false},
        {L"浙江省杭州市西湖区", L"浙江", true},
        {L"北京市东城区", L"东城区", true},
        {L"北京市东城区", L"朝阳区", false},
        {L"北京市", L"北京", true},
        {L"上海市浦东新区", L"浦东新区", true},
        {L"", L"杭州", false},
        {L"浙江省杭州市", L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTipInCity(c.pszDistrict, c.pszCity), c.bIn)
            << ToUtf8String(c.pszDistrict) << " / " << ToUtf8String(c.pszCity);
}

TEST(InputTips, ReplyIntoTheTipsOfTheCity)
{
    CList<InputTipInfo> tips;
    ASSERT_TRUE(ParseInputTips(LR"({"status":"1","count":"5","tips":[
        {"id":"B01","name":"杭州物流园","district":"浙江省杭州市西湖区","adcode":"330106",
         "location":"120.153576,30.287459"},
        {"id":"B02","name":"公交线路","district":"浙江省杭州市","adcode":"330100","location":[]},
        {"id":[],"name":"杭州火车站","district":"浙江省杭州市上城区","adcode":[],"location":"120.18,30.24"},
        {"id":"B04","name":"宁波站","district":"浙江省宁波市海曙区","adcode":"330203","location":"121.5,29.8"},
        "not a tip",
        {"id":"B05","name":{"x":1},"district":"浙江省杭州市","location":"120.1,30.2"},
        {"id":"B06","name":"杭州东站","district":"浙江省杭州市","adcode":330104,"location":"120.2"}]})",
                               L"杭州", tips));
    ASSERT_EQ(tips.GetCount(), 3);
    const InputTipInfo& first = tips.GetHead();
    EXPECT_EQ(first.id, CString(L"B01"));
    EXPECT_EQ(first.name, CString(L"杭州物流园"));
    EXPECT_EQ(first.district, CString(L"浙江省杭州市西湖区"));
    EXPECT_EQ(first.adcode, CString(L"330106"));
    EXPECT_FLOAT_EQ(first.lon, 120.153576f);
    EXPECT_FLOAT_EQ(first.lat, 30.287459f);
    const InputTipInfo& second = tips.GetAt(tips.FindIndex(1));
    EXPECT_EQ(second.name, CString(L"杭州火车站"));
    EXPECT_TRUE(second.id.IsEmpty()) << "[] reads as empty";
    EXPECT_TRUE(second.adcode.IsEmpty());
    const InputTipInfo& third = tips.GetTail();
    EXPECT_EQ(third.adcode, CString(L"330104"));
    EXPECT_FLOAT_EQ(third.lon, 120.2f);
    EXPECT_EQ(third.lat, 0) << "no comma: no latitude";
}

TEST(InputTips, RepliesThatKeepOrEmptyTheList)
{
    struct
    {
        const wchar_t* pszReply;
        bool bReplaced;
        int nCount; // it held one tip
    } cases[] = {
        {L"{\"tips\":[]}", false, 1},
        {L"{\"status\":\"0\",\"info\":\"INVALID_USER_KEY\"}", false, 1},
        {L"{\"tips\":null}", false, 1},
        {L"<html>", false, 1},
        {L"[]", false, 1},
        {L"{\"tips\":[{\"name\":\"宁波站\",\"district\":\"浙江省宁波市\",\"location\":\"121.5,29.8\"}]}", true, 0},
        {L"{\"tips\":[{\"name\":\"杭州站\",\"district\":\"浙江省杭州市\",\"location\":[]}]}", true, 0},
    };
    for (const auto& c : cases)
    {
        CList<InputTipInfo> tips;
        tips.AddTail(InputTipInfo());
        EXPECT_EQ(ParseInputTips(c.pszReply, L"杭州", tips), c.bReplaced) << ToUtf8String(c.pszReply);
        EXPECT_EQ(tips.GetCount(), c.nCount) << ToUtf8String(c.pszReply);
    }
}

TEST(InputTips, RequestAddressEncodesCityAndText)
{
    EXPECT_EQ(BuildInputTipsUrl(L"http://m/v3/assistant/inputtips", L"0123abcd", L"杭州", L"西湖 文化广场"),
              CString(L"http://m/v3/assistant/inputtips?key=0123abcd&city=%E6%9D%AD%E5%B7%9E&keywords="
                      L"%E8%A5%BF%E6%B9%96+%E6%96%87%E5%8C%96%E5%B9%BF%E5%9C%BA"));
    EXPECT_EQ(BuildInputTipsUrl(L"e", L"k", L"a&b", L"c=d"), CString(L"e?key=k&city=a%26b&keywords=c%3Dd"));
}

// What the publishing requests and the truck queries send, key by key.
#include "client/publish/PublishBody.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
PublishFormInfo TruckForm()
{
    PublishFormInfo f;
    f.nKind = 0;
    f.nFromArea = 120300;
    f.nToArea = 270100;
    f.strFromAreaName = L"朝阳区";
    f.strToAreaName = L"广州";
    f.strFromPlace = L"朝阳物流园";
    f.strToPlace = L"广州火车站";
    f.fFromLon = 116.4864f;
    f.fFromLat = 39.9215f;
    f.fToLon = 113.2806f;
    f.fToLat = 23.1252f;
    f.fDistance = 1890.5f;
    f.strTruckType = L"高栏车";
    f.strTruckLength = L"9.6米";
    f.loadTime.wYear = 2030;
    f.loadTime.wMonth = 1;
    f.loadTime.wDay = 2;
    f.loadTime.wHour = 8;
    f.loadTime.wMinute = 5;
    f.strMessage = L"普货10吨 用车1辆";
    f.strPhone = L"13800138000";
    f.nCarSource = 1;
    f.nForUserId = 30002;
    f.nMatchLineId = 17;
    f.bMatchLeave = 1;
    f.nUnit = 0;
    f.strCargoAmount = L"12";
    return f;
}

std::set<std::string> Keys(const Json::Value& v)
{
    std::set<std::string> keys;
    for (const std::string& k : v.getMemberNames())
        keys.insert(k);
    return keys;
}
} // namespace

TEST(PublishBody, TruckOrderForOutsideTrucks)
{
    const Json::Value b = BuildTruckOrderBody(TruckForm());
    EXPECT_EQ(Keys(b), (std::set<std::string>{"from_no", "to_no", "from_name", "to_name", "from_lon", "from_lat",
                                              "to_lon", "to_lat", "order_type", "truck_type", "truck_length",
                                              "order_time", "broadcast_type", "km", "vcoin_count", "msg",
                                              "cargo_type", "cargo_amount", "voice_duration", "tel", "for_user_id",
                                              "is_official"}));
    EXPECT_EQ(b["from_no"].asInt(), 120300);
    EXPECT_EQ(b["from_name"].asString(), u8"朝阳物流园");
    EXPECT_TRUE(b["from_lon"].isDouble());
    EXPECT_DOUBLE_EQ(b["from_lon"].asDouble(), (double)116.4864f);
    EXPECT_DOUBLE_EQ(b["km"].asDouble(), 1890.5);
    EXPECT_EQ(b["order_type"].asInt(), 3);
    EXPECT_EQ(b["order_time"].asString(), "2030-01-02 08:05:00");
    EXPECT_EQ(b["truck_length"].asString(), u8"9.6米");
    EXPECT_EQ(b["tel"].asString(), "13800138000");
    EXPECT_EQ(b["msg"].asString(), u8"普货10吨 用车1辆");
    EXPECT_EQ(b["for_user_id"].asInt(), 0) << "a driver chosen before for another source";
    EXPECT_TRUE(b["is_official"].isBool());
    EXPECT_FALSE(b["is_official"].asBool());
    EXPECT_EQ(b["broadcast_type"].asInt(), 1);
    for (const char* k : {"vcoin_count", "cargo_type", "cargo_amount", "voice_duration"})
    {
        EXPECT_TRUE(b[k].isInt()) << k;
        EXPECT_EQ(b[k].asInt(), 0) << k;
    }
}

TEST(PublishBody, TruckOrderBySourceAndForAnOffer)
{
    PublishFormInfo f = TruckForm();
    f.nCarSource = 0;
    Json::Value b = BuildTruckOrderBody(f);
    EXPECT_TRUE(b["is_official"].asBool());
    EXPECT_EQ(b["broadcast_type"].asInt(), 5);
    EXPECT_EQ(b["line_id"].asInt(), 17);
    EXPECT_TRUE(b["is_leave"].isInt());
    EXPECT_EQ(b["is_leave"].asInt(), 1);
    EXPECT_EQ(b["for_user_id"].asInt(), 30002);

    f.nCarSource = 2;
    b = BuildTruckOrderBody(f);
    EXPECT_FALSE(b["is_official"].asBool());
    EXPECT_EQ(b["broadcast_type"].asInt(), 4);
    EXPECT_EQ(b["for_user_id"].asInt(), 30002);
    EXPECT_FALSE(b.isMember("line_id"));

    f.nCarSource = 9;
    b = BuildTruckOrderBody(f);
    EXPECT_FALSE(b.isMember("for_user_id"));
    EXPECT_FALSE(b.isMember("is_official"));
    EXPECT_EQ(b["broadcast_type"].asInt(), 1);

    for (int nSource : {0, 1, 2})
    {
        f.nCarSource = nSource;
        f.bFromOffer = 1;
        f.nOfferId = 71;
        f.nOfferUserId = 20011;
        b = BuildTruckOrderBody(f);
        EXPECT_EQ(b["offer_id"].asInt(), 71) << nSource;
        EXPECT_EQ(b["for_user_id"].asInt(), 20011) << nSource;
        EXPECT_EQ(b["broadcast_type"].asInt(), 4) << nSource;
    }
}

TEST(PublishBody, OrderTypeByDistance)
{
    EXPECT_EQ(OrderTypeForDistance(200.0f), 4);
    EXPECT_EQ(OrderTypeForDistance(200.1f), 3);
    EXPECT_EQ(OrderTypeForDistance(0.0f), 4);
    EXPECT_EQ(OrderTypeForDistance(1890.5f), 3);
}

TEST(PublishBody, CargoOrder)
{
    PublishFormInfo f = TruckForm();
    f.nKind = 1;
    Json::Value b = BuildCargoOrderBody(f);
    EXPECT_EQ(Keys(b), (std::set<std::string>{"from_no", "to_no", "from_name", "to_name", "cargo_type",
                                              "cargo_amount", "broadcast_type", "vcoin_count", "msg"}));
    EXPECT_EQ(b["from_name"].asString(), u8"朝阳区") << "the area button's text";
    EXPECT_EQ(b["to_name"].asString(), u8"广州");
    EXPECT_EQ(b["cargo_type"].asInt(), 1);
    EXPECT_EQ(b["cargo_amount"].asInt(), 12);
    EXPECT_EQ(b["broadcast_type"].asInt(), 1);
    f.nUnit = 1;
    EXPECT_EQ(BuildCargoOrderBody(f)["cargo_type"].asInt(), 2);
    f.nUnit = -1;
    EXPECT_FALSE(BuildCargoOrderBody(f).isMember("cargo_type")) << "no unit selected";
    f.bFromOffer = 1;
    f.nOfferId = 72;
    f.nOfferUserId = 20012;
    b = BuildCargoOrderBody(f);
    EXPECT_EQ(b["offer_id"].asInt(), 72);
    EXPECT_EQ(b["for_user_id"].asInt(), 20012);
    EXPECT_EQ(b["broadcast_type"].asInt(), 4);
}

TEST(PublishBody, SpecialOffer)
{
    PublishFormInfo f = TruckForm();
    f.nKind = 2;
    f.strOfferGoods = L"泡货";
    f.strOfferAmount = L"20";
    f.strPrice = L"180";
    f.strValidity = L"2";
    f.strReward = L"10";
    Json::Value b = BuildSpecialOfferBody(f, 0);
    EXPECT_EQ(Keys(b), (std::set<std::string>{"from_no", "to_no", "offer_type", "cargo_type", "cargo_amount",
                                              "price", "avaliable_hours", "total_vcoin_count"}));
    EXPECT_EQ(b["offer_type"].asInt(), 2);
    EXPECT_EQ(b["cargo_type"].asInt(), 2);
    EXPECT_EQ(b["cargo_amount"].asInt(), 20);
    EXPECT_EQ(b["price"].asInt(), 180);
    EXPECT_EQ(b["avaliable_hours"].asInt(), 2);
    EXPECT_EQ(b["total_vcoin_count"].asInt(), 10);
    f.strOfferGoods = L"重货";
    EXPECT_EQ(BuildSpecialOfferBody(f, 0)["cargo_type"].asInt(), 1);
    f.strOfferGoods = L"其他";
    EXPECT_FALSE(BuildSpecialOfferBody(f, 0).isMember("cargo_type"));
    EXPECT_EQ(BuildSpecialOfferBody(f, 25)["need_vcoin_count"].asInt(), 25);

    f.bWholeTruck = 1;
    b = BuildSpecialOfferBody(f, 0);
    EXPECT_EQ(Keys(b), (std::set<std::string>{"from_no", "to_no", "offer_type", "truck_type", "truck_length",
                                              "order_type", "price", "avaliable_hours", "total_vcoin_count"}));
    EXPECT_EQ(b["offer_type"].asInt(), 3);
    EXPECT_EQ(b["truck_type"].asString(), u8"高栏车");
    EXPECT_EQ(b["order_type"].asInt(), 0);
}

TEST(PublishBody, TruckQueriesOfTheMatchAndTheFamiliarList)
{
    PublishFormInfo f = TruckForm();
    f.nForUserId = 30002;
    Json::Value match = BuildTruckQueryBody(f, true);
    EXPECT_FALSE(match.isMember("is_official"));
    EXPECT_EQ(match["broadcast_type"].asInt(), 1);
    EXPECT_EQ(match["for_user_id"].asInt(), 0);
    EXPECT_EQ(match["km"].asDouble(), 1890.5);
    EXPECT_EQ(match["order_type"].asInt(), 3);
    Json::Value friends = BuildTruckQueryBody(f, false);
    EXPECT_TRUE(friends["is_official"].isBool());
    EXPECT_FALSE(friends["is_official"].asBool());
    EXPECT_EQ(friends["broadcast_type"].asInt(), 2);
    EXPECT_EQ(Keys(friends).size(), 22u);
    EXPECT_EQ(friends["tel"].asString(), "13800138000");
    EXPECT_EQ(friends["to_name"].asString(), u8"广州火车站");
}

TEST(PublishBody, OfficialListAddressWidensTheFloats)
{
    EXPECT_EQ(BuildOfficialTrucksUrl(L"http://h/official/lineInfo", 17, 0, 39.9f, 116.4f),
              CString(L"http://h/official/lineInfo/17/false?fromLat=39.900002&fromLon=116.400002"));
    EXPECT_EQ(BuildOfficialTrucksUrl(L"b", 3, 1, 0, 0), CString(L"b/3/true?fromLat=0.000000&fromLon=0.000000"));
}

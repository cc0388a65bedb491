// The special-offer and order-detail records, the publish reply reader.
#include "client/offers/OrderDetailInfo.h"
#include "client/publish/ReleaseOrderSettingDlg.h"
#include "client/publish/SpecialOfferInfo.h"
#include "common/Clock.h"
#include "common/CommonData.h"
#include "common/JsonReply.h"
#include "common/TextConvert.h"
#include "support/TestUtil.h"
#include "unit/state/StateTestFixture.h"

#include <gtest/gtest.h>
#include <json/json.h>

namespace
{
// Fixture on CStateTest that adds LogText, so failure cases can check what the reader wrote to the
// log.
class CPublishRecordsTest : public CStateTest
{
protected:
    // Returns the log file as raw bytes. Searches compare against ToAnsiString of the expected
    // message, so the log is read as ANSI text.
    std::string LogText() { return ReadFileBytes(GetCommonData()->GetLogFileName()); }
};

// Parses UTF-8 JSON with ParseJsonUtf8. A parse failure is a non-fatal expectation that prints the
// text, and the root is returned anyway.
Json::Value Parse(const std::string& text)
{
    Json::Value root;
    EXPECT_TRUE(ParseJsonUtf8(text, root)) << text;
    return root;
}

// A complete special offer that every case copies and changes one key at a time. Its end_time is
// far from any clock the tests set, and it carries an extra key that the reader must accept.
const char g_szOffer[] = R"({"offer_id":71,"offer_type":2,"offer_code":"SO71","user_id":20011,"user_name":"王经理",
    "org_name":"广州通汇物流","from_no":270100,"to_no":120000,"from_name":"广东广州","to_name":"北京",
    "truck_type":"","truck_length":"","cargo_type":1,"cargo_amount":21.5,"share_count":3,"left_vcoin_count":8,
    "total_vcoin_count":10,"cost_vcoin_count":2,"price":180,"msg":"钢材 急走","voice_name":"","voice_duration":0,
    "left_time":90,"offer_status":1,"phone":"13912345678","end_time":"2001-01-01 00:00:00","extra":[1,2]})";
} // namespace

TEST_F(CPublishRecordsTest, SpecialOfferReadsEveryMemberAndEndsByTheClientsClock)
{
    // Fixes the client's clock, because end_time is derived from it.
    SetClock(2016, 3, 1, 9, 0, 0);
    SpecialOfferInfo offer;
    // Set before reading to show that ReadFrom does not touch route_text.
    offer.route_text = L"kept";
    ASSERT_TRUE(offer.ReadFrom(Parse(g_szOffer)));
    EXPECT_EQ(offer.offer_id, 71);
    EXPECT_EQ(offer.offer_type, 2);
    EXPECT_EQ(offer.offer_code, CString(L"SO71"));
    EXPECT_EQ(offer.user_id, 20011);
    EXPECT_EQ(offer.user_name, CString(L"王经理"));
    EXPECT_EQ(offer.from_no, 270100);
    EXPECT_EQ(offer.to_name, CString(L"北京"));
    EXPECT_EQ(offer.cargo_type, 1);
    EXPECT_FLOAT_EQ(offer.cargo_amount, 21.5f);
    EXPECT_EQ(offer.cost_vcoin_count, 2);
    EXPECT_EQ(offer.price, 180);
    EXPECT_EQ(offer.msg, CString(L"钢材 急走"));
    EXPECT_EQ(offer.left_time, 90);
    EXPECT_EQ(offer.offer_status, 1);
    EXPECT_EQ(offer.phone, CString(L"13912345678"));
    // end_time is the clock plus left_time, formatted with milliseconds: 09:00:00 + 90 s =
    // 09:01:30.000. The 2001 value on the wire is ignored.
    EXPECT_EQ(offer.end_time, CString(L"2016-03-01 09:01:30.000")) << "the wire's end_time is not kept";
    EXPECT_EQ(offer.route_text, CString(L"kept")) << "reading leaves the grid's text alone";

    // The copy constructor and assignment carry the derived end_time and the untouched route_text
    // along with the read members.
    SpecialOfferInfo copy(offer);
    SpecialOfferInfo assigned;
    assigned = offer;
    EXPECT_EQ(copy.end_time, offer.end_time);
    EXPECT_EQ(assigned.route_text, CString(L"kept"));
    EXPECT_EQ(assigned.msg, offer.msg);
}

TEST_F(CPublishRecordsTest, SpecialOfferEndTimeAcrossMidnightAndInThePast)
{
    // Each case sets the clock to 2016-03-01 h:mi:s and left_time to left. 23:59:00 + 120 s rolls
    // over to the next day at 00:01:00, zero keeps the clock time, and -30 s goes back to
    // 08:59:30. Thirty days from 03-01 23:59:59 lands on 03-31 because March has 31 days.
    struct
    {
        int h, mi, s, left;
        const wchar_t* pszEnd;
    } cases[] = {
        {23, 59, 0, 120, L"2016-03-02 00:01:00.000"},
        {9, 0, 0, 0, L"2016-03-01 09:00:00.000"},
        {9, 0, 0, -30, L"2016-03-01 08:59:30.000"},
        {23, 59, 59, 86400 * 30, L"2016-03-31 23:59:59.000"},
    };
    for (const auto& c : cases)
    {
        SetClock(2016, 3, 1, c.h, c.mi, c.s);
        Json::Value item = Parse(g_szOffer);
        // Only left_time differs from g_szOffer, so every other key still reads.
        item["left_time"] = c.left;
        SpecialOfferInfo offer;
        ASSERT_TRUE(offer.ReadFrom(item));
        EXPECT_EQ(offer.end_time, CString(c.pszEnd)) << c.left;
    }
}

TEST_F(CPublishRecordsTest, SpecialOfferConversionsAndRefusals)
{
    Json::Value item = Parse(g_szOffer);
    // The record takes these conversions: an integer where a real belongs (21 becomes 21.0f), a
    // real where an integer belongs, truncated (180.9 becomes 180), and a number where text
    // belongs, as its digits. A null gives empty text, and a missing key gives an empty value.
    item["cargo_amount"] = 21;
    item["price"] = 180.9;
    item["phone"] = (Json::Int64)13912345678LL;
    item["msg"] = Json::Value();
    item.removeMember("offer_code");
    SpecialOfferInfo offer;
    ASSERT_TRUE(offer.ReadFrom(item));
    EXPECT_FLOAT_EQ(offer.cargo_amount, 21.0f);
    EXPECT_EQ(offer.price, 180);
    EXPECT_EQ(offer.phone, CString(L"13912345678"));
    EXPECT_TRUE(offer.msg.IsEmpty());
    EXPECT_TRUE(offer.offer_code.IsEmpty());

    // An object under any of these keys makes ReadFrom fail. offer_id stays 5, so at least that
    // member is not written on failure.
    const char* const bad[] = {"price", "user_name", "end_time", "left_time"};
    for (const char* pszKey : bad)
    {
        Json::Value wrong = Parse(g_szOffer);
        wrong[pszKey] = Json::Value(Json::objectValue);
        SpecialOfferInfo kept;
        kept.offer_id = 5;
        EXPECT_FALSE(kept.ReadFrom(wrong)) << pszKey;
        EXPECT_EQ(kept.offer_id, 5) << "unchanged after " << pszKey;
    }
    // The reverse conversion is refused: a string "71" is not accepted where an integer belongs.
    Json::Value text = Parse(g_szOffer);
    text["offer_id"] = "71";
    SpecialOfferInfo kept;
    EXPECT_FALSE(kept.ReadFrom(text)) << "a text where a number belongs";
    // A root that is not an object is not a record.
    EXPECT_FALSE(kept.ReadFrom(Json::Value(Json::arrayValue)));
}

TEST_F(CPublishRecordsTest, OrderDetailReadsAll46Members)
{
    // Keys are grouped by kind. With is_official they total 46, and the assert keeps the three
    // lists in step with that count.
    const char* const ints[] = {"order_id", "order_type", "user_id", "user_type", "praise_count", "from_no",
                                "to_no", "cargo_type", "broadcast_type", "vcoin_count", "bids_count",
                                "calls_count", "match_users_count", "match_friends_count", "order_status",
                                "bidder_id", "bidder_type", "for_user_id", "voice_duration", "extend_flag",
                                "offer_id", "order_source"};
    const char* const floats[] = {"org_lon", "org_lat", "from_lon", "from_lat", "to_lon", "to_lat", "cargo_amount",
                                  "km"};
    const char* const texts[] = {"phone", "user_name", "org_name", "org_address", "poi_district", "from_name",
                                 "to_name", "truck_type", "truck_length", "msg", "order_time", "create_time",
                                 "bidder_name", "bidder_org", "voice_name"};
    ASSERT_EQ(sizeof(ints) / sizeof(ints[0]) + sizeof(floats) / sizeof(floats[0]) +
                  sizeof(texts) / sizeof(texts[0]) + 1,
              46u);
    // Each integer key gets its 1-based position, so order_id is 1, offer_id 21 and order_source
    // 22. The reals continue from 23 with .5 added, so org_lon is 23.5 and km, the eighth, is
    // 30.5. Each text is a prefix plus the key's own name, which makes every value distinct.
    Json::Value root(Json::objectValue);
    int n = 1;
    for (const char* k : ints)
        root[k] = n++;
    for (const char* k : floats)
        root[k] = n++ + 0.5;
    for (const char* k : texts)
        root[k] = std::string("文") + k;
    root["is_official"] = true;
    // The object is serialized with jsoncpp and widened, because ParseOrderDetail takes wide text.
    Json::StreamWriterBuilder writer;
    OrderDetailInfo d;
    ASSERT_TRUE(ParseOrderDetail(FromUtf8String(Json::writeString(writer, root)), d));
    EXPECT_EQ(d.order_id, 1);
    EXPECT_EQ(d.order_source, 22);
    EXPECT_EQ(d.offer_id, 21);
    EXPECT_FLOAT_EQ(d.org_lon, 23.5f);
    EXPECT_FLOAT_EQ(d.km, 30.5f);
    EXPECT_EQ(d.voice_name, CString(L"文voice_name"));
    EXPECT_EQ(d.poi_district, CString(L"文poi_district"));
    EXPECT_EQ(d.is_official, 1);

    // is_official reads as a bool: true gives 1, false gives 0, and a missing key gives 0 even
    // though the record held 1 before.
    root["is_official"] = false;
    ASSERT_TRUE(ParseOrderDetail(FromUtf8String(Json::writeString(writer, root)), d));
    EXPECT_EQ(d.is_official, 0);
    root.removeMember("is_official");
    d.is_official = 1;
    ASSERT_TRUE(ParseOrderDetail(FromUtf8String(Json::writeString(writer, root)), d));
    EXPECT_EQ(d.is_official, 0) << "missing is false";
}

TEST_F(CPublishRecordsTest, OrderDetailEmptyObjectIsDefaultsAndFailuresLeaveTheRecord)
{
    OrderDetailInfo d;
    d.order_id = 9;
    d.msg = L"old";
    // An empty object succeeds and resets members to defaults: order_id goes from 9 to 0 and msg
    // from "old" to empty.
    ASSERT_TRUE(ParseOrderDetail(L"{}", d));
    EXPECT_EQ(d.order_id, 0);
    EXPECT_TRUE(d.msg.IsEmpty());

    // Each of these fails and leaves order_id at 7: text that is not JSON, a root that is not an
    // object, members of the wrong type, and empty input.
    const wchar_t* const bad[] = {L"not json", L"[1,2]", L"12", L"{\"order_id\":\"x\"}", L"{\"msg\":{}}",
                                  L"{\"is_official\":\"yes\"}", L""};
    for (const wchar_t* psz : bad)
    {
        OrderDetailInfo kept;
        kept.order_id = 7;
        EXPECT_FALSE(ParseOrderDetail(psz, kept)) << ToUtf8String(psz);
        EXPECT_EQ(kept.order_id, 7);
    }
    // Failed parses write this message to the log.
    EXPECT_NE(LogText().find(ToAnsiString(L"更新数据解析失败")), std::string::npos) << "logged";
}

TEST_F(CPublishRecordsTest, PublishReplyReaderTakesItsThreeMembers)
{
    int nNeed = -1, nStatus = -1;
    CString strText;
    // The three members go to three out parameters.
    ASSERT_TRUE(ParsePublishReply(L"{\"publish_status\":2,\"need_vcoin_count\":25,\"display_msg\":\"还差25个\"}",
                                  nNeed, nStatus, strText));
    EXPECT_EQ(nNeed, 25);
    EXPECT_EQ(nStatus, 2);
    EXPECT_EQ(strText, CString(L"还差25个"));
    // An empty object succeeds and zeroes all three outputs.
    ASSERT_TRUE(ParsePublishReply(L"{}", nNeed, nStatus, strText));
    EXPECT_EQ(nNeed, 0);
    EXPECT_EQ(nStatus, 0);
    EXPECT_TRUE(strText.IsEmpty());
    // Set before two failing calls so the check after them shows that failures leave the outputs
    // alone.
    nStatus = 4;
    EXPECT_FALSE(ParsePublishReply(L"<html>", nNeed, nStatus, strText));
    EXPECT_FALSE(ParsePublishReply(L"{\"publish_status\":\"1\"}", nNeed, nStatus, strText));
    EXPECT_EQ(nStatus, 4) << "outputs untouched on failure";
    EXPECT_NE(LogText().find(ToAnsiString(L"数据解析失败")), std::string::npos);
}

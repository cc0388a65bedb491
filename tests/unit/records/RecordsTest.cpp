/*
 * Checks the records that hold server replies: their defaults, their copying, and how ReadFrom and
 * ReadOrderList fill them from parsed JSON. Reply text goes through ParseJsonReply or
 * ParseJsonUtf8 into a Json::Value, and each record then reads its members with the JsonGet
 * helpers. The tests pin down which value kinds those helpers convert and which make the whole
 * record unreadable. Other cases cover text outside code page 936, a 5C trail byte, numbers
 * outside int range, deep nesting, and documents ending in a carriage return placed against a
 * guard.
 */
#include "common/AdItem.h"
#include "common/AreaInfo.h"
#include "common/HardwareInfo.h"
#include "common/JsonReply.h"
#include "common/OrderInfo.h"
#include "common/ProfileInfo.h"
#include "common/SessionInfo.h"
#include "common/TextConvert.h"
#include "tools/fuzz/GuardedBuffer.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
// A failed parse is only recorded and the root is still returned, so the ReadFrom that follows
// runs anyway and the reply appears in the failure message as UTF-8.
Json::Value Parse(const CString& strReply)
{
    Json::Value root;
    EXPECT_TRUE(ParseJsonReply(strReply, root)) << ToUtf8String(strReply);
    return root;
}

// {"v": <json>} for a member of the given JSON text; empty json: no member.
Json::Value Member(const char* pszJson)
{
    // A non-empty pszJson must be one complete JSON value; otherwise the wrapped text fails to
    // parse and the EXPECT reports it.
    std::string text = *pszJson ? std::string("{\"v\":") + pszJson + "}" : std::string("{}");
    Json::Value root;
    EXPECT_TRUE(ParseJsonUtf8(text, root)) << text;
    return root;
}
} // namespace

// Constructed records use -1 for ids and for several ints such as user_status and control_id, and
// 0 for flags, floats, counts and pointers. ReadFrom writes 0 rather than these values for absent
// members, as MissingKeysGiveZeroNotTheDefaults shows.
TEST(RecordDefaults, NewRecordsHoldTheirDefaults)
{
    SessionInfo session;
    EXPECT_EQ(session.session_id, -1);
    EXPECT_EQ(session.user_id, -1);
    EXPECT_TRUE(session.token.IsEmpty());
    EXPECT_EQ(session.user_status, -1);
    EXPECT_EQ(session.user_type, -1);
    EXPECT_EQ(session.login_type, -1);
    EXPECT_EQ(session.is_logout, 0);
    EXPECT_EQ(session.IsLoginPass, 0);
    EXPECT_EQ(session.is_official_user, 0);

    ProfileInfo profile;
    EXPECT_EQ(profile.user_id, -1);
    EXPECT_EQ(profile.truck_load, -1);
    EXPECT_EQ(profile.vip_level, -1);
    EXPECT_EQ(profile.is_bind, 0);
    EXPECT_EQ(profile.rating, 0.0f);
    EXPECT_TRUE(profile.official_truck_work_img.IsEmpty());

    OrderInfo order;
    EXPECT_EQ(order.order_id, -1);
    EXPECT_EQ(order.from_no, -1);
    EXPECT_EQ(order.to_no, -1);
    EXPECT_EQ(order.cargo_type, 0);
    EXPECT_EQ(order.voice_duration, -1);
    EXPECT_EQ(order.km, 0.0f);
    EXPECT_TRUE(order.route_text.IsEmpty());

    AreaChoiceInfo choice;
    EXPECT_EQ(choice.code, -1);
    EXPECT_EQ(choice.type, -1);
    EXPECT_EQ(choice.parentId, -1);
    EXPECT_EQ(choice.municipality, 0);
    EXPECT_EQ(choice.whole_region, 0);
    EXPECT_EQ(choice.button, nullptr);
    EXPECT_EQ(choice.leaf, 0);
    EXPECT_EQ(choice.control_id, -1);

    AdItem ad;
    EXPECT_EQ(ad.view_id, 0);
    EXPECT_EQ(ad.vip_level, 0);
    EXPECT_EQ(ad.button, nullptr);
    EXPECT_EQ(ad.control_id, -1);

    HardwareInfo hardware;
    EXPECT_TRUE(hardware.os_name.IsEmpty());
    EXPECT_EQ(hardware.screen_width, 0);
    EXPECT_EQ(hardware.display_size, 0.0f);
    EXPECT_EQ(hardware.memory_capacity, 0);
}

TEST(RecordCopy, OrderKeepsItsDisplayTexts)
{
    OrderInfo order;
    order.order_id = 42;
    order.msg = L"急走";
    order.route_text = L"北京-广州";
    order.cargo_text = L"重货 12.5吨";
    order.time_text = L"08:30";

    // Both copy construction and assignment must carry route_text, cargo_text and time_text, which
    // ReadFrom does not set, along with msg.
    OrderInfo copy(order);
    OrderInfo assigned;
    assigned = order;
    for (const OrderInfo* p : {&copy, &assigned})
    {
        EXPECT_EQ(p->order_id, 42);
        EXPECT_EQ(p->msg, L"急走");
        EXPECT_EQ(p->route_text, L"北京-广州");
        EXPECT_EQ(p->cargo_text, L"重货 12.5吨");
        EXPECT_EQ(p->time_text, L"08:30");
    }
}

TEST(ReplyParse, ParsesCommentsAndRefusesBrokenText)
{
    Json::Value root;
    // Line and block comments are both accepted. Each broken text below must return false: empty
    // text, an unclosed array, HTML, and an unterminated string.
    EXPECT_TRUE(ParseJsonReply(L"// note\n{\"count\":1 /* one */}", root));
    EXPECT_EQ(root["count"].asInt(), 1);

    for (const wchar_t* psz :
         {L"", L"{\"count\":3,\"items\":[{", L"<html>502</html>", L"{\"a\":\"unterminated}"})
        EXPECT_FALSE(ParseJsonReply(psz, root)) << ToUtf8String(psz);
}

TEST(ReplyParse, TooDeepNestingIsRefusedNotThrown)
{
    // The reader throws past its stack limit; that must come back as "unreadable".
    CString strDeep(L'[', 5000);
    strDeep += CString(L']', 5000);
    Json::Value root;
    EXPECT_FALSE(ParseJsonReply(strDeep, root));
}

TEST(ReplyParse, TextsOutsideCodePage936Survive)
{
    // U+20000 (a surrogate pair in UTF-16) and a Hangul syllable have no code in 936.
    Json::Value root = Parse(L"{\"order_id\":\"5\",\"from_name\":\"北京𠀀\",\"to_name\":\"한국\","
                             L"\"msg\":\"\\ud840\\udc00 \\u4e0a\\u6d77\"}");
    OrderInfo order;
    ASSERT_TRUE(order.ReadFrom(root));
    EXPECT_EQ(order.from_name, L"北京𠀀");
    EXPECT_EQ(order.to_name, L"한국");
    EXPECT_EQ(order.msg, L"𠀀 上海");
}

TEST(ReplyParse, GbkTrailByte5CBeforeAQuoteStillParses)
{
    // 淺 is 9C 5C in code page 936: through the ANSI code page the 5C would
    // escape the closing quote and the whole reply would fail.
    std::string gbk = WideToCodePage(L"淺", 1, 936);
    ASSERT_EQ(gbk.size(), 2u);
    ASSERT_EQ((unsigned char)gbk[1], 0x5C);

    // 淺 sits just before the closing quote of msg and just before an escaped backslash in
    // org_name. phone, which follows them, shows that no later member was swallowed.
    Json::Value root =
        Parse(L"{\"order_id\":\"9\",\"msg\":\"水淺\",\"org_name\":\"淺\\\\水\",\"phone\":\"1\"}");
    OrderInfo order;
    ASSERT_TRUE(order.ReadFrom(root));
    EXPECT_EQ(order.order_id, 9);
    EXPECT_EQ(order.msg, L"水淺");
    EXPECT_EQ(order.org_name, L"淺\\水");
    EXPECT_EQ(order.phone, L"1");
}

// order_id is accepted as text or as a number. Text is read by its leading digits, so " 12abc"
// gives 12 and "abc" gives 0. A value beyond int range, as text or number, makes the record
// unreadable. A fraction is cut toward zero, null and an absent member give 0, and objects and
// arrays are refused.
TEST(OrderReader, OrderIdFromTextOrNumber)
{
    struct Case
    {
        const char* value; // JSON of the order_id member; "" leaves it out
        bool bReadable;
        int nExpected;
    } cases[] = {
        {"\"123\"", true, 123},
        {"123", true, 123},
        {"\"2147483647\"", true, INT_MAX},
        {"\"2147483648\"", false, 0},
        {"2147483648", false, 0},
        {"\"99999999999999999999\"", false, 0},
        {"\"-17\"", true, -17},
        {"\"-2147483648\"", true, INT_MIN},
        {"\"-2147483649\"", false, 0},
        {"\" 12abc\"", true, 12},
        {"\"abc\"", true, 0},
        {"123.9", true, 123},
        {"true", true, 0}, // its text "true" has no leading digits
        {"null", true, 0},
        {"", true, 0},
        {"{}", false, 0},
        {"[1]", false, 0},
    };
    for (const auto& c : cases)
    {
        // An empty value leaves the member out, so that case tests an absent member, not null.
        std::string text = *c.value ? std::string("{\"order_id\":") + c.value + "}" : "{}";
        Json::Value root;
        ASSERT_TRUE(ParseJsonUtf8(text, root)) << text;
        OrderInfo order;
        EXPECT_EQ(order.ReadFrom(root), c.bReadable) << text;
        if (c.bReadable)
        {
            EXPECT_EQ(order.order_id, c.nExpected) << text;
        }
    }
}

TEST(OrderReader, MissingKeysGiveZeroNotTheDefaults)
{
    // An absent key overwrites the -1 constructor defaults with 0. route_text, which is not read
    // from the wire, keeps what it held, and a null token reads as empty.
    OrderInfo order;
    order.route_text = L"北京-上海";
    ASSERT_TRUE(order.ReadFrom(Parse(L"{}")));
    EXPECT_EQ(order.order_id, 0);
    EXPECT_EQ(order.from_no, 0);
    EXPECT_EQ(order.to_no, 0);
    EXPECT_EQ(order.user_id, 0);
    EXPECT_EQ(order.voice_duration, 0);
    EXPECT_EQ(order.km, 0.0f);
    EXPECT_TRUE(order.from_name.IsEmpty());
    EXPECT_EQ(order.route_text, L"北京-上海"); // not on the wire: untouched

    SessionInfo session;
    ASSERT_TRUE(session.ReadFrom(Parse(L"{\"token\":null}")));
    EXPECT_EQ(session.session_id, 0);
    EXPECT_EQ(session.user_id, 0);
    EXPECT_EQ(session.login_type, 0);
    EXPECT_TRUE(session.token.IsEmpty());

    ProfileInfo profile;
    ASSERT_TRUE(profile.ReadFrom(Parse(L"{}")));
    EXPECT_EQ(profile.user_id, 0);
    EXPECT_EQ(profile.truck_load, 0);
    EXPECT_EQ(profile.vip_level, 0);
}

// For ints, numbers are cut toward zero, bools give 1 or 0, and null or an absent member give 0.
// Strings, objects, arrays and numbers outside int range, such as 1e10 and 4294967295, return
// false.
TEST(MemberReaders, ConversionsOfTheJsonLibrary)
{
    struct IntCase
    {
        const char* value;
        bool bOk;
        int n;
    } ints[] = {
        {"7", true, 7},
        {"-7", true, -7},
        {"3.9", true, 3},
        {"-3.9", true, -3},
        {"true", true, 1},
        {"false", true, 0},
        {"null", true, 0},
        {"", true, 0},
        {"{}", false, 0},
        {"[]", false, 0},
        {"\"abc\"", false, 0},
        {"\"5\"", false, 0},
        {"1e10", false, 0},
        {"4294967295", false, 0},
        {"2147483647", true, INT_MAX},
    };
    for (const auto& c : ints)
    {
        // n starts at 12345, so a reader that returned true without writing would show up.
        int n = 12345;
        EXPECT_EQ(JsonGetInt(Member(c.value), "v", n), c.bOk) << c.value;
        if (c.bOk)
        {
            EXPECT_EQ(n, c.n) << c.value;
        }
    }

    struct TextCase
    {
        const char* value;
        bool bOk;
        const wchar_t* text;
    } texts[] = {
        {"\"北京\"", true, L"北京"}, {"12", true, L"12"},       {"-3", true, L"-3"}, {"2.5", true, L"2.5"},
        {"true", true, L"true"},     {"false", true, L"false"}, {"null", true, L""}, {"", true, L""},
        {"[\"a\"]", false, L""},     {"{}", false, L""},
    };
    // Numbers and bools are returned as their text, null and an absent member give an empty text,
    // and arrays and objects are refused; "old" shows whether the value was written.
    for (const auto& c : texts)
    {
        CString str = L"old";
        EXPECT_EQ(JsonGetText(Member(c.value), "v", str), c.bOk) << c.value;
        if (c.bOk)
        {
            EXPECT_EQ(str, c.text) << c.value;
        }
    }

    struct FloatCase
    {
        const char* value;
        bool bOk;
        float f;
    } floats[] = {
        {"2.5", true, 2.5f}, {"3", true, 3.0f},        {"true", true, 1.0f}, {"null", true, 0.0f},
        {"", true, 0.0f},    {"\"2.5\"", false, 0.0f}, {"[]", false, 0.0f},
    };
    // Numbers and bools convert to float, while a string holding digits is refused; the starting
    // 99 shows whether the value was written.
    for (const auto& c : floats)
    {
        float f = 99;
        EXPECT_EQ(JsonGetFloat(Member(c.value), "v", f), c.bOk) << c.value;
        if (c.bOk)
        {
            EXPECT_EQ(f, c.f) << c.value;
        }
    }

    struct BoolCase
    {
        const char* value;
        bool bOk;
        int b;
    } bools[] = {
        {"true", true, 1}, {"false", true, 0},     {"2", true, 1},   {"0", true, 0},
        {"", true, 0},     {"\"true\"", false, 0}, {"{}", false, 0},
    };
    // Any nonzero number reads as 1, and the text "true" is refused, not parsed.
    for (const auto& c : bools)
    {
        int b = 7;
        EXPECT_EQ(JsonGetBool(Member(c.value), "v", b), c.bOk) << c.value;
        if (c.bOk)
        {
            EXPECT_EQ(b, c.b) << c.value;
        }
    }

    // Members of something that is not an object cannot be read.
    int n = 0;
    // Looking up a member on an array or on a string value fails, rather than counting as an
    // absent member.
    Json::Value array(Json::arrayValue);
    EXPECT_FALSE(JsonGetInt(array, "v", n));
    EXPECT_FALSE(JsonGetInt(Json::Value("text"), "v", n));
}

TEST(OrderReader, WrongTypesMakeTheRecordUnreadable)
{
    // A wrong kind in a single member fails the whole record; km given as digit text is refused
    // too. Bools and fractions are converted for int fields, and a number is accepted for a text
    // field: phone 13800138000 is above int range but is read as text.
    struct Case
    {
        const wchar_t* reply;
        bool bReadable;
    } cases[] = {
        {L"{\"from_no\":{}}", false},       {L"{\"from_name\":[\"北京\"]}", false},
        {L"{\"user_id\":\"abc\"}", false},  {L"{\"km\":\"12\"}", false},
        {L"{\"vcoin_count\":true}", true},  {L"{\"order_status\":3.9}", true},
        {L"{\"phone\":13800138000}", true},
    };
    for (const auto& c : cases)
    {
        OrderInfo order;
        EXPECT_EQ(order.ReadFrom(Parse(c.reply)), c.bReadable) << ToUtf8String(c.reply);
    }

    OrderInfo order;
    ASSERT_TRUE(order.ReadFrom(Parse(L"{\"vcoin_count\":true,\"order_status\":3.9,\"tag\":12}")));
    EXPECT_EQ(order.vcoin_count, 1);
    EXPECT_EQ(order.order_status, 3);
    EXPECT_EQ(order.tag, L"12");
}

TEST(OrderReader, ReadsEveryWireField)
{
    OrderInfo order;
    // order_id comes as text and the rest as numbers or text. Floats such as 113.2806 are not
    // exact in float, so they are compared with EXPECT_FLOAT_EQ.
    ASSERT_TRUE(order.ReadFrom(Parse(
        L"{\"order_id\":\"1000123\",\"from_name\":\"广东广州\",\"to_name\":\"北京朝阳区\",\"from_no\":270100,"
        L"\"to_no\":120500,\"from_lon\":113.2806,\"from_lat\":23.1252,\"to_lon\":116.4436,\"to_lat\":39.9215,"
        L"\"order_type\":2,\"truck_type\":\"厢式\",\"truck_length\":\"9.6米\",\"cargo_type\":1,"
        L"\"cargo_amount\":12.5,\"create_time\":\"2015-10-19 09:05:03\",\"order_time\":\"2015-10-20 "
        L"08:00:00\","
        L"\"vcoin_count\":5,\"km\":2351,\"order_status\":1,\"user_id\":80017,\"user_name\":\"王师傅\","
        L"\"org_name\":\"广州顺达物流\",\"org_address\":\"白云区物流园\",\"praise_count\":31,"
        L"\"phone\":\"13800138000\",\"tag\":\"诚信\",\"broadcast_type\":2,\"msg\":\"急走\","
        L"\"voice_name\":\"voice_1000123.amr\",\"voice_duration\":12}")));
    EXPECT_EQ(order.order_id, 1000123);
    EXPECT_EQ(order.from_name, L"广东广州");
    EXPECT_EQ(order.to_name, L"北京朝阳区");
    EXPECT_EQ(order.from_no, 270100);
    EXPECT_EQ(order.to_no, 120500);
    EXPECT_FLOAT_EQ(order.from_lon, 113.2806f);
    EXPECT_FLOAT_EQ(order.from_lat, 23.1252f);
    EXPECT_FLOAT_EQ(order.to_lon, 116.4436f);
    EXPECT_FLOAT_EQ(order.to_lat, 39.9215f);
    EXPECT_EQ(order.order_type, 2);
    EXPECT_EQ(order.truck_type, L"厢式");
    EXPECT_EQ(order.truck_length, L"9.6米");
    EXPECT_EQ(order.cargo_type, 1);
    EXPECT_FLOAT_EQ(order.cargo_amount, 12.5f);
    EXPECT_EQ(order.create_time, L"2015-10-19 09:05:03");
    EXPECT_EQ(order.order_time, L"2015-10-20 08:00:00");
    EXPECT_EQ(order.vcoin_count, 5);
    EXPECT_FLOAT_EQ(order.km, 2351.0f);
    EXPECT_EQ(order.order_status, 1);
    EXPECT_EQ(order.user_id, 80017);
    EXPECT_EQ(order.user_name, L"王师傅");
    EXPECT_EQ(order.org_name, L"广州顺达物流");
    EXPECT_EQ(order.org_address, L"白云区物流园");
    EXPECT_EQ(order.praise_count, 31);
    EXPECT_EQ(order.phone, L"13800138000");
    EXPECT_EQ(order.tag, L"诚信");
    EXPECT_EQ(order.broadcast_type, 2);
    EXPECT_EQ(order.msg, L"急走");
    EXPECT_EQ(order.voice_name, L"voice_1000123.amr");
    EXPECT_EQ(order.voice_duration, 12);
}

TEST(OrderList, ReadsCountAndItemsInOrder)
{
    CList<OrderInfo> list;
    int nCount = -1;
    // Items are appended in array order, and nCount takes the count member.
    ASSERT_TRUE(ReadOrderList(Parse(L"{\"count\":2,\"items\":[{\"order_id\":\"12\",\"msg\":\"甲\"},"
                                    L"{\"order_id\":11,\"msg\":\"乙\"}]}"),
                              list, &nCount));
    EXPECT_EQ(nCount, 2);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead().order_id, 12);
    EXPECT_EQ(list.GetHead().msg, L"甲");
    EXPECT_EQ(list.GetTail().order_id, 11);
    EXPECT_EQ(list.GetTail().msg, L"乙");

    // Reading an empty items array into the same list leaves both entries, so the list is appended
    // to and not cleared. The count pointer may be left out.
    ASSERT_TRUE(ReadOrderList(Parse(L"{\"count\":0,\"items\":[]}"), list));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(OrderList, RefusesOtherShapesAndLeavesTheList)
{
    // Every reply here is refused: items not an array, items absent, a root array, count as text,
    // and a second item that overflows order_id or is not an object.
    const wchar_t* replies[] = {
        L"{\"count\":1,\"items\":\"x\"}",
        L"{\"count\":1,\"items\":{\"order_id\":\"1\"}}",
        L"{\"count\":1}",
        L"[{\"order_id\":\"1\"}]",
        L"{\"count\":\"abc\",\"items\":[]}",
        L"{\"count\":2,\"items\":[{\"order_id\":\"1\"},{\"order_id\":\"2147483648\"}]}",
        L"{\"count\":2,\"items\":[{\"order_id\":\"1\"},7]}",
    };
    for (const wchar_t* psz : replies)
    {
        CList<OrderInfo> list;
        OrderInfo kept;
        kept.order_id = 77;
        list.AddTail(kept);
        int nCount = -1;
        EXPECT_FALSE(ReadOrderList(Parse(psz), list, &nCount)) << ToUtf8String(psz);
        // The list must still hold only its prior entry and nCount must stay at -1, so an item
        // read before the failure is not kept.
        ASSERT_EQ(list.GetCount(), 1) << ToUtf8String(psz);
        EXPECT_EQ(list.GetHead().order_id, 77);
        EXPECT_EQ(nCount, -1);
    }
}

TEST(SessionReader, ReadsTheLoginReply)
{
    SessionInfo session;
    // Bools read into int fields as 1 or 0.
    ASSERT_TRUE(session.ReadFrom(
        Parse(L"{\"session_id\":9001,\"token\":\"tk-abc\",\"user_id\":80017,\"phone\":\"13800138000\","
              L"\"user_name\":\"王师傅\",\"user_status\":1,\"user_type\":2,\"org_name\":\"顺达物流\","
              L"\"login_ip\":\"10.0.0.8\",\"login_time\":\"2015-10-19 09:05:03\",\"is_logout\":false,"
              L"\"logout_time\":\"\",\"logout_ip\":\"\",\"login_type\":1,\"IsLoginPass\":true,"
              L"\"is_official_user\":1,\"otp\":\"otp-1\"}")));
    EXPECT_EQ(session.session_id, 9001);
    EXPECT_EQ(session.token, L"tk-abc");
    EXPECT_EQ(session.user_id, 80017);
    EXPECT_EQ(session.user_name, L"王师傅");
    EXPECT_EQ(session.org_name, L"顺达物流");
    EXPECT_EQ(session.login_time, L"2015-10-19 09:05:03");
    EXPECT_EQ(session.is_logout, 0);
    EXPECT_EQ(session.login_type, 1);
    EXPECT_EQ(session.IsLoginPass, 1);
    EXPECT_EQ(session.is_official_user, 1);
    EXPECT_EQ(session.otp, L"otp-1");

    // A text value for IsLoginPass makes the record unreadable.
    EXPECT_FALSE(session.ReadFrom(Parse(L"{\"IsLoginPass\":\"yes\"}")));
}

TEST(ProfileReader, ReadsFloatsBoolsAndTexts)
{
    ProfileInfo profile;
    // 113.25, 23.5 and 4.5 are exact in float, so plain EXPECT_EQ works. task_count is absent and
    // reads 0.
    ASSERT_TRUE(profile.ReadFrom(
        Parse(L"{\"user_id\":80017,\"is_bind\":true,\"org_lon\":113.25,\"org_lat\":23.5,\"truck_load\":30,"
              L"\"biz_scope_incity\":false,\"rating\":4.5,\"vip_level\":3,\"is_official\":true,"
              L"\"biz_scope_names\":\"广州,深圳\",\"official_truck_work_img\":\"a.jpg\"}")));
    EXPECT_EQ(profile.user_id, 80017);
    EXPECT_EQ(profile.is_bind, 1);
    EXPECT_EQ(profile.org_lon, 113.25f);
    EXPECT_EQ(profile.org_lat, 23.5f);
    EXPECT_EQ(profile.truck_load, 30);
    EXPECT_EQ(profile.biz_scope_incity, 0);
    EXPECT_EQ(profile.rating, 4.5f);
    EXPECT_EQ(profile.vip_level, 3);
    EXPECT_EQ(profile.is_official, 1);
    EXPECT_EQ(profile.biz_scope_names, L"广州,深圳");
    EXPECT_EQ(profile.official_truck_work_img, L"a.jpg");
    EXPECT_EQ(profile.task_count, 0); // missing
}

TEST(AdReader, ReadsTheWireFieldsAndKeepsTheButton)
{
    AdItem ad;
    ad.control_id = 3001;
    // control_id and button are not on the wire, so the 3001 set beforehand must survive and
    // button stays null.
    ASSERT_TRUE(ad.ReadFrom(Parse(L"{\"view_id\":5,\"view_type\":1,\"view_title\":\"双十一运费五折\","
                                  L"\"view_url\":\"http://p/x.png\",\"content_type\":2,"
                                  L"\"content_link\":\"http://w/a?id=5\",\"container\":\"ticker\","
                                  L"\"view_index\":4,\"vip_level\":1}")));
    EXPECT_EQ(ad.view_id, 5);
    EXPECT_EQ(ad.view_type, 1);
    EXPECT_EQ(ad.view_title, L"双十一运费五折");
    EXPECT_EQ(ad.view_url, L"http://p/x.png");
    EXPECT_EQ(ad.content_type, 2);
    EXPECT_EQ(ad.content_link, L"http://w/a?id=5");
    EXPECT_EQ(ad.container, L"ticker");
    EXPECT_EQ(ad.view_index, 4);
    EXPECT_EQ(ad.vip_level, 1);
    EXPECT_EQ(ad.control_id, 3001);
    EXPECT_EQ(ad.button, nullptr);

    // An array for view_id makes the read fail.
    EXPECT_FALSE(ad.ReadFrom(Parse(L"{\"view_id\":[5]}")));
}

// A parse error at the end of a document that ends in a carriage return: the
// reply is read within its own bytes (found by the fuzzer, which places each
// input so that it ends at a no-access page).
TEST(ReplyParse, ADocumentEndingInACarriageReturnIsReadWithinItsBytes)
{
    CGuardedBuffer guard;
    // One 4096-byte guard serves every case, and each text is placed flush against the no-access
    // side, once after its end and once before its start.
    ASSERT_TRUE(guard.Create(4096));
    struct Case
    {
        std::string text;
        bool bParses;
    } cases[] = {{"\r", false}, {"[1,\r", false}, {"{\"a\":1}x\r", true}, {"{\"a\":\r", false},
                 {"{\"a\":1}\r", true}, {"\r\n\r", false}};
    for (const Case& c : cases)
        for (GuardSide side : {GUARD_AFTER_END, GUARD_BEFORE_START})
        {
            const char* p = (const char*)guard.Place((const unsigned char*)c.text.data(), c.text.size(), side);
            Json::Value root;
            // The range form takes begin and end pointers, so the reader needs no terminator past
            // p + size.
            EXPECT_EQ(c.bParses, ParseJsonUtf8(p, p + c.text.size(), root)) << c.text;
        }
}

// The truck list replies, the vehicle match reply.
#include "client/publish/TruckInfo.h"
#include "client/publish/TruckMatchInfo.h"
#include "common/TextConvert.h"

#include <gtest/gtest.h>

TEST(TruckRecords, FamiliarTrucksInReplyOrderWithTheLibrarysConversions)
{
    CList<FriendTruckInfo> list;
    // Items are kept in reply order. A numeric phone becomes its digits, the real rating is
    // truncated to 2, a true in_task becomes 1, a null gives empty text, and an unknown nested
    // object is skipped.
    ASSERT_TRUE(ReadFriendTruckList(
        LR"({"count":2,"items":[
            {"id":30001,"name":"刘建军","phone":13811112000,"org_name":"京A·31245","truck_length":"9.6米",
             "truck_type":"高栏车","rating":2.6,"poi_lon":116.5,"in_task":true,"is_friend":1,"last_address":null,
             "head_pic":"http://x/1.png","other":{"a":1}},
            {"id":30002,"name":"陈海涛"}]})",
        list));
    ASSERT_EQ(list.GetCount(), 2);
    const FriendTruckInfo& first = list.GetHead();
    EXPECT_EQ(first.id, 30001);
    EXPECT_EQ(first.name, CString(L"刘建军"));
    EXPECT_EQ(first.phone, CString(L"13811112000")) << "a number as its digits";
    EXPECT_EQ(first.rating, 2) << "a real truncated";
    EXPECT_FLOAT_EQ(first.poi_lon, 116.5f);
    EXPECT_EQ(first.in_task, 1);
    EXPECT_EQ(first.is_friend, 1);
    EXPECT_TRUE(first.last_address.IsEmpty());
    // Reading never sets the card pointer; it stays null.
    EXPECT_EQ(first.card, nullptr);
    const FriendTruckInfo& second = list.GetTail();
    EXPECT_EQ(second.id, 30002);
    // The second item lacks most keys and they come out empty or zero, so nothing carries over
    // from the first item.
    EXPECT_TRUE(second.head_pic.IsEmpty()) << "the reused record is overwritten by every key";
    EXPECT_EQ(second.rating, 0);
    EXPECT_EQ(second.in_task, 0);
}

TEST(TruckRecords, ListRepliesThatEmptyOrKeepTheList)
{
    struct
    {
        // Each reply goes to both the friend and the official reader, starting from a list that
        // holds one truck.
        const wchar_t* pszReply;
        bool bRead;
        // Replies that succeed empty the list: an empty array, a missing items key, or null items.
        // Replies that fail keep the one truck: text that is not JSON, a root that is not an
        // object, items that are not an array, an item that is not an object, a member of the
        // wrong type, or empty text.
        int nCount; // the list afterwards (it held one truck)
    } cases[] = {
        {L"{\"items\":[]}", true, 0},
        {L"{\"count\":0}", true, 0},
        {L"{\"items\":null}", true, 0},
        {L"not json", false, 1},
        {L"[1]", false, 1},
        {L"{\"items\":{}}", false, 1},
        {L"{\"items\":[5]}", false, 1},
        {L"{\"items\":[{\"org_name\":[1]}]}", false, 1},
        {L"{\"items\":[{\"phone\":{}}]}", false, 1},
        {L"", false, 1},
    };
    for (const auto& c : cases)
    {
        CList<FriendTruckInfo> list;
        list.AddTail(FriendTruckInfo());
        EXPECT_EQ(ReadFriendTruckList(c.pszReply, list), c.bRead) << ToUtf8String(c.pszReply);
        EXPECT_EQ(list.GetCount(), c.nCount);
        CList<OfficialTruckInfo> officials;
        officials.AddTail(OfficialTruckInfo());
        EXPECT_EQ(ReadOfficialTruckList(c.pszReply, officials), c.bRead);
        EXPECT_EQ(officials.GetCount(), c.nCount);
    }
}

TEST(TruckRecords, OfficialTrucksWithAndWithoutAPosition)
{
    CList<OfficialTruckInfo> list;
    // The nested poi object fills the poi members and is_available reads as 0 or 1. The second
    // item has no poi, so its poi members stay zero or empty.
    ASSERT_TRUE(ReadOfficialTruckList(
        LR"({"items":[
            {"truck_id":1701,"user_name":"赵师傅","user_id":51701,"to_city":"广州","is_available":false,
             "to_load_distance":0.35,"about_arrive_time":"2030-01-01 08:00:00.000","price":4200.7,
             "work_img":"http://x/t.png","poi":{"address":"北京市丰台区南四环西路120号","lon":116.3,"lat":39.8,
             "dir":90,"city":"北京"}},
            {"truck_id":1702,"is_available":true}]})",
        list));
    ASSERT_EQ(list.GetCount(), 2);
    const OfficialTruckInfo& a = list.GetHead();
    EXPECT_EQ(a.truck_id, 1701);
    EXPECT_EQ(a.user_id, 51701);
    EXPECT_EQ(a.is_available, 0);
    EXPECT_FLOAT_EQ(a.to_load_distance, 0.35f);
    EXPECT_FLOAT_EQ(a.price, 4200.7f);
    EXPECT_EQ(a.poi.address, CString(L"北京市丰台区南四环西路120号"));
    EXPECT_FLOAT_EQ(a.poi.lon, 116.3f);
    EXPECT_EQ(a.poi.dir, 90);
    const OfficialTruckInfo& b = list.GetTail();
    EXPECT_EQ(b.is_available, 1);
    EXPECT_TRUE(b.poi.address.IsEmpty()) << "no poi: zeros and empty texts";
    EXPECT_EQ(b.poi.lon, 0);
    EXPECT_TRUE(b.user_name.IsEmpty());

    CList<OfficialTruckInfo> kept;
    // A poi that is a number, or a poi whose lon is text, makes the whole list fail.
    EXPECT_FALSE(ReadOfficialTruckList(L"{\"items\":[{\"poi\":7}]}", kept)) << "a poi that is no object";
    EXPECT_FALSE(ReadOfficialTruckList(L"{\"items\":[{\"poi\":{\"lon\":\"a\"}}]}", kept));
}

TEST(TruckRecords, CopiesKeepTheCardPointer)
{
    FriendTruckInfo f;
    // The pointer values are only compared, never dereferenced. Copying and assignment carry them
    // unchanged together with the nested poi.
    f.card = reinterpret_cast<CWnd*>(0x10);
    FriendTruckInfo f2(f);
    EXPECT_EQ(f2.card, f.card);
    OfficialTruckInfo o;
    o.card = reinterpret_cast<CWnd*>(0x20);
    o.poi.city = L"北京";
    OfficialTruckInfo o2;
    o2 = o;
    EXPECT_EQ(o2.card, o.card);
    EXPECT_EQ(o2.poi.city, CString(L"北京"));
}

TEST(TruckRecords, MatchReplyReadsItsSixteenKeys)
{
    TruckMatchInfo m;
    // Bool keys read as 1 or 0 (IsBindCoupon true gives 1, is_leave false gives 0), alongside the
    // integer and text keys.
    ASSERT_TRUE(ParseTruckMatch(
        LR"({"order_id":900001,"match_friends_count":4,"match_users_count":31,"broadcast_type":1,
            "IsBindCoupon":true,"VcoinCount":128,"title":"t","desc":"d","url":"u","pic":"p","coupon_note":"券",
            "official_line_id":17,"official_truck_count":5,"official_usable_truck_count":4,"is_leave":false,
            "head_pic":"h"})",
        m));
    EXPECT_EQ(m.order_id, 900001);
    EXPECT_EQ(m.match_friends_count, 4);
    EXPECT_EQ(m.match_users_count, 31);
    EXPECT_EQ(m.IsBindCoupon, 1);
    EXPECT_EQ(m.VcoinCount, 128);
    EXPECT_EQ(m.coupon_note, CString(L"券"));
    EXPECT_EQ(m.official_line_id, 17);
    EXPECT_EQ(m.official_truck_count, 5);
    EXPECT_EQ(m.official_usable_truck_count, 4);
    EXPECT_EQ(m.is_leave, 0);
    EXPECT_EQ(m.head_pic, CString(L"h"));

    // Each bad reply fails and leaves official_line_id at 17. An empty object then succeeds and
    // resets it to 0.
    TruckMatchInfo kept = m;
    const wchar_t* const bad[] = {L"{\"official_line_id\":\"17\"}", L"{\"title\":[]}", L"[]", L"oops"};
    for (const wchar_t* psz : bad)
    {
        EXPECT_FALSE(ParseTruckMatch(psz, kept)) << ToUtf8String(psz);
        EXPECT_EQ(kept.official_line_id, 17);
    }
    ASSERT_TRUE(ParseTruckMatch(L"{}", kept));
    EXPECT_EQ(kept.official_line_id, 0);
}

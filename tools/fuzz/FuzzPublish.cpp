// Fuzz targets of the replies the publish form reads: the vehicle match, the
// two truck lists, the map service's input tips, the special-offer publish
// reply, and the special-offer records the publish frame is opened with.
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/FuzzSeeds.h"

#include "client/offers/OrderDetailInfo.h"
#include "client/publish/InputTipInfo.h"
#include "client/publish/ReleaseOrderSettingDlg.h"
#include "client/publish/SpecialOfferInfo.h"
#include "client/publish/TruckInfo.h"
#include "client/publish/TruckMatchInfo.h"
#include "common/CommonData.h"
#include "common/JsonReply.h"
#include "common/TextConvert.h"

#include <json/json.h>

namespace
{
void MatchSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"order_id\":900001,\"match_friends_count\":5,\"match_users_count\":31,\"broadcast_type\":1,"
                    "\"IsBindCoupon\":false,\"VcoinCount\":128,\"title\":\"\",\"desc\":\"\",\"url\":\"\",\"pic\":\"\","
                    "\"coupon_note\":\"\",\"official_line_id\":17,\"official_truck_count\":5,"
                    "\"official_usable_truck_count\":4,\"is_leave\":false,\"head_pic\":\"\"}");
    seeds.push_back("{}");
}

// The list starts with one default record, so the check catches a reader that refuses a reply yet
// appended to the list or cleared it (a count of 2 or 0). An accepted reply is not checked.
template <class TRUCK, bool (*READ)(const CString&, CList<TRUCK>&)>
void RunTruckList(const unsigned char* p, size_t n)
{
    CList<TRUCK> list;
    // The default record is the marker whose count of 1 must survive a refusal.
    list.AddTail(TRUCK());
    if (!READ(ReplyText(p, n), list) && list.GetCount() != 1)
        FuzzInvariantFailed("a refused truck list changed the list");
}

void FriendSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"count\":2,\"items\":[{\"id\":30001,\"name\":\"\xe5\x88\x98\",\"phone\":\"13811112000\","
                    "\"rating\":4.6,\"in_task\":true,\"is_friend\":true,\"head_pic\":\"http://h/p.png\"},"
                    "{\"id\":30002,\"truck_length\":\"9.6\xe7\xb1\xb3\",\"poi_lat\":39.8}]}");
    // An empty items array.
    seeds.push_back("{\"items\":[]}");
}

void OfficialSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"count\":1,\"items\":[{\"truck_id\":1701,\"user_id\":51701,\"is_available\":true,"
                    "\"to_load_distance\":0.35,\"about_arrive_time\":\"2030-01-01 08:00:00.000\",\"price\":4200,"
                    "\"poi\":{\"address\":\"\xe5\x8c\x97\xe4\xba\xac\",\"lon\":116.3,\"lat\":39.8}}]}");
    // A null where an object is expected.
    seeds.push_back("{\"items\":[{\"poi\":null}]}");
}

void RunTips(const unsigned char* p, size_t n)
{
    CList<InputTipInfo> tips;
    // the city filter of a place of the area table, and of a municipal district
    ParseInputTips(ReplyText(p, n), (n & 1) ? L"\x676d\x5dde" : L"\x4e1c\x57ce\x533a", tips);
}

void TipSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"status\":\"1\",\"count\":\"2\",\"tips\":[{\"id\":\"B01\",\"name\":\"\xe6\x9d\xad\xe5\xb7\x9e\","
                    "\"district\":\"\xe6\xb5\x99\xe6\xb1\x9f\xe7\x9c\x81\xe6\x9d\xad\xe5\xb7\x9e\xe5\xb8\x82\","
                    "\"adcode\":[],\"location\":\"120.153576,30.287459\"},{\"name\":\"x\",\"location\":[]}]}");
    // The error form of the reply, with no tips.
    seeds.push_back("{\"status\":\"0\",\"info\":\"INVALID_USER_KEY\"}");
}

// The outputs are discarded; only faults, hangs and escaping exceptions end the run.
void RunPublishReply(const unsigned char* p, size_t n)
{
    int nNeed = 0, nStatus = 0;
    CString strText;
    ParsePublishReply(ReplyText(p, n), nNeed, nStatus, strText);
}

void PublishReplySeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"publish_status\":2,\"need_vcoin_count\":25,\"display_msg\":\"\xe8\xbf\x98\xe5\xb7\xae\"}");
    seeds.push_back("{\"publish_status\":1}");
}

void RunOffer(const unsigned char* p, size_t n)
{
    Json::Value root;
    SpecialOfferInfo offer;
    // The raw bytes are parsed as UTF-8 JSON here, without ReplyText, and ReadFrom runs only on a
    // parsed root.
    if (ParseJsonUtf8((const char*)p, (const char*)p + n, root))
        offer.ReadFrom(root);
}

void OfferSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"offer_id\":71,\"offer_type\":2,\"user_id\":20011,\"from_no\":270100,\"to_no\":120000,"
                    "\"cargo_type\":1,\"cargo_amount\":21.5,\"price\":180,\"msg\":\"\xe6\x80\xa5\",\"left_time\":90,"
                    "\"offer_status\":1,\"end_time\":\"2016-03-01 09:01:30\"}");
    // The smallest int as left_time.
    seeds.push_back("{\"left_time\":-2147483648}");
}

void OrderDetailSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"order_id\":1,\"phone\":\"13800138000\",\"is_official\":true,\"km\":12.5,\"offer_id\":71}");
    // An empty object, where every field is missing.
    seeds.push_back("{}");
}
} // namespace

// The template-ids are in parentheses because the comma inside their argument lists would
// otherwise split the macro's arguments.
KV_FUZZ_TARGET("truck-match", (RunReplyReader<TruckMatchInfo, ParseTruckMatch>), MatchSeeds, g_szJsonTokens);
KV_FUZZ_TARGET("friend-trucks", (RunTruckList<FriendTruckInfo, ReadFriendTruckList>), FriendSeeds, g_szJsonTokens);
KV_FUZZ_TARGET("official-trucks", (RunTruckList<OfficialTruckInfo, ReadOfficialTruckList>), OfficialSeeds,
               g_szJsonTokens);
KV_FUZZ_TARGET("input-tips", RunTips, TipSeeds, g_szJsonTokens);
// The _SETUP form adds a setup function, which SetUpTarget runs before the first input; if it
// fails, the target is not run.
KV_FUZZ_TARGET_SETUP("publish-reply", RunPublishReply, PublishReplySeeds, g_szJsonTokens, SetUpNoLog);
KV_FUZZ_TARGET("special-offer", RunOffer, OfferSeeds, g_szJsonTokens);
KV_FUZZ_TARGET_SETUP("order-detail", (RunReplyReader<OrderDetailInfo, ParseOrderDetail>), OrderDetailSeeds,
                     g_szJsonTokens, SetUpNoLog);

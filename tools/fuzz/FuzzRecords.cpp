// Fuzz targets of the records the client's pages read: the order card's
// replies (the firm profile of "social/firms" and of a grab, the
// special-offer grab of "specialoffer/bid") and the paged replies of the
// service pages (the line directory, the insurance policies and one policy's
// details).
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/FuzzSeeds.h"

#include "client/orders/FirmInfo.h"
#include "client/orders/SpecialOfferBidInfo.h"
#include "client/services/InsurancePolicyInfo.h"
#include "client/services/LTLLineInfo.h"
#include "common/JsonReply.h"

#include <json/json.h>

namespace
{
// Both readers of the card on the same text: a firm reply and a grab reply
// share most of their members.
void RunCard(const unsigned char* p, size_t n)
{
    const CString strReply = ReplyText(p, n);
    FirmInfo firm;
    ReadFirmReply(strReply, firm);
    SpecialOfferBidInfo bid;
    ReadOfferBidReply(strReply, bid);
}

void CardSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"id\":30160,\"name\":\"\xe5\x88\x98\",\"phone\":\"13811112000\",\"user_type\":2,"
                    "\"org_lon\":120.15,\"org_lat\":30.28,\"is_friend\":true,\"certimg1\":\"\",\"order_phone\":null}");
    seeds.push_back("{\"offer_id\":5001,\"user_id\":\"30160\",\"cargo_amount\":26.5,\"left_time\":-1,"
                    "\"certimg1_min\":\"http://h/c.png\",\"total_vcoin_count\":2147483647}");
    seeds.push_back("null");
}

// A paged reader must leave the caller's list and total alone when it
// refuses a reply (the page shown stays as it was).
template <class TRecord, bool (*PARSE)(const CString&, CList<TRecord>&, int&)>
void RunPage(const CString& strReply)
{
    const int nUntouched = -7;
    CList<TRecord> list;
    list.AddTail(TRecord());
    int nTotal = nUntouched;
    if (PARSE(strReply, list, nTotal))
        return;
    if (list.GetCount() != 1 || nTotal != nUntouched)
        FuzzInvariantFailed("a refused page changed the caller's list");
}

void RunPages(const unsigned char* p, size_t n)
{
    const CString strReply = ReplyText(p, n);
    RunPage<LTLLineInfo, ParseLineSearchReply>(strReply);
    RunPage<InsurancePolicyInfo, ParsePolicyPage>(strReply);
    // a policy's details: the reply is the record, as the records page reads it
    Json::Value root;
    InsurancePolicyInfo policy;
    if (ParseJsonReply(strReply, root))
        policy.Read(root);
}

void PageSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"total\":2,\"items\":[{\"id\":20001,\"org_name\":\"\xe5\x8c\x97\",\"vip_level\":1},"
                    "{\"serial_no\":7,\"rate\":0.0003,\"premium\":12.5,\"amount\":\"10000\"}]}");
    seeds.push_back("{\"total\":0,\"items\":null}");
    seeds.push_back("{\"serial_no\":7,\"poliy_no\":\"PHC7\",\"createtime\":\"2016-05-12 10:23:45\"}");
}
} // namespace

KV_FUZZ_TARGET_SETUP("card", RunCard, CardSeeds, g_szJsonTokens, SetUpNoLog);
KV_FUZZ_TARGET("pages", RunPages, PageSeeds, g_szJsonTokens);

// Fuzz targets of the records the client's pages read: the order card's
// replies (the firm profile of "social/firms" and of a grab, the
// special-offer grab of "specialoffer/bid") and the paged replies of the
// service pages (the line directory, the insurance policies and one policy's
// details).
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/FuzzSeeds.h"

#include "client/hall/FirmInfo.h"
#include "client/hall/SpecialOfferBidInfo.h"
#include "client/insurance/InsurancePolicyInfo.h"
#include "client/lines/LTLLineInfo.h"
#include "common/JsonReply.h"

#include <json/json.h>

namespace
{
// firm: the firm profile of "social/firms" and of a grab (the order card,
// the line details dialog).
void FirmSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"id\":30160,\"name\":\"\xe5\x88\x98\",\"phone\":\"13811112000\",\"user_type\":2,"
                    "\"org_lon\":120.15,\"org_lat\":30.28,\"is_friend\":true,\"certimg1\":\"\",\"order_phone\":null}");
    seeds.push_back("null");
}

// offer-bid: the special-offer grab of "specialoffer/bid" (the order card
// in special-offer mode).
void OfferBidSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"offer_id\":5001,\"user_id\":\"30160\",\"cargo_amount\":26.5,\"left_time\":-1,"
                    "\"certimg1_min\":\"http://h/c.png\",\"total_vcoin_count\":2147483647}");
    seeds.push_back("{}");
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

void RunLines(const unsigned char* p, size_t n)
{
    RunPage<LTLLineInfo, ParseLineSearchReply>(ReplyText(p, n));
}

void LineSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"page_size\":2,\"total\":2,\"items\":[{\"id\":20001,\"org_name\":\"\xe5\x8c\x97\","
                    "\"vip_level\":1},{\"id\":\"20002\",\"biz_scope\":\"#120000-350000#\"}]}");
    seeds.push_back("{\"total\":0,\"items\":null}");
}

// A page of the policy list, and a policy's details (the reply is the
// record, as the records page reads it).
void RunPolicies(const unsigned char* p, size_t n)
{
    const CString strReply = ReplyText(p, n);
    RunPage<InsurancePolicyInfo, ParsePolicyPage>(strReply);
    Json::Value root;
    InsurancePolicyInfo policy;
    if (ParseJsonReply(strReply, root))
        policy.Read(root);
}

void PolicySeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("{\"total\":1,\"items\":[{\"serial_no\":7,\"rate\":0.0003,\"premium\":12.5,"
                    "\"amount\":\"10000\"}]}");
    seeds.push_back("{\"serial_no\":7,\"poliy_no\":\"PHC7\",\"createtime\":\"2016-05-12 10:23:45\"}");
}
} // namespace

KV_FUZZ_TARGET_SETUP("firm", (RunReplyReader<FirmInfo, ReadFirmReply>), FirmSeeds, g_szJsonTokens, SetUpNoLog);
KV_FUZZ_TARGET_SETUP("offer-bid", (RunReplyReader<SpecialOfferBidInfo, ReadOfferBidReply>), OfferBidSeeds,
                     g_szJsonTokens, SetUpNoLog);
KV_FUZZ_TARGET("lines", RunLines, LineSeeds, g_szJsonTokens);
KV_FUZZ_TARGET("policies", RunPolicies, PolicySeeds, g_szJsonTokens);

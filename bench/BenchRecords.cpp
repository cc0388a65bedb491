// Reading an "order/search" reply of 1000 orders into OrderInfo records
// (our reply path: wide text to UTF-8, parse, typed member readers) against a
// bare jsoncpp parse of the same text into a Json::Value, measured side by
// side in one run.
#include "common/JsonReply.h"
#include "common/OrderInfo.h"
#include "common/TextConvert.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
const wchar_t* const g_places[] = {L"北京朝阳区", L"广东广州", L"广东深圳", L"浙江杭州",
                                   L"江苏南京",   L"江苏苏州", L"山东济南", L"河南郑州",
                                   L"湖北武汉",   L"四川成都", L"陕西西安", L"上海浦东新区"};
const wchar_t* const g_trucks[] = {L"厢式", L"平板", L"高栏", L"冷藏", L"集装箱"};
const wchar_t* const g_lengths[] = {L"4.2米", L"6.8米", L"9.6米", L"13米", L"17.5米"};
const wchar_t* const g_names[] = {L"王师傅", L"李经理", L"张先生", L"刘女士", L"陈老板"};
const wchar_t* const g_firms[] = {L"顺达物流有限公司", L"安通货运", L"长风运输", L"恒信供应链"};
const wchar_t* const g_msgs[] = {L"急走，价格好商量，装卸方便", L"求9.6米厢车一辆，明早装货",
                                 L"轻抛货，不压车，回头车优先", L"整车钢材，需要篷布，高速直达"};

unsigned g_nSeed = 12345;
unsigned NextRandom()
{
    g_nSeed = g_nSeed * 1103515245u + 12345u;
    return (g_nSeed >> 16) & 0x7fff;
}
template <size_t N> const wchar_t* Pick(const wchar_t* const (&arr)[N])
{
    return arr[NextRandom() % N];
}

int RandomIn(int nLow, int nHigh)
{
    return nLow + (int)(NextRandom() % (unsigned)(nHigh - nLow + 1));
}

// One order as the service writes it: 30 keys, order_id as a string.
void AppendOrder(CString& strReply, int nId)
{
    strReply.AppendFormat(L"{\"order_id\":\"%d\",\"from_name\":\"%s\",\"to_name\":\"%s\",", nId,
                          Pick(g_places), Pick(g_places));
    strReply.AppendFormat(L"\"from_no\":%d,\"to_no\":%d,", 270100 + RandomIn(0, 19) * 100,
                          120000 + RandomIn(0, 15) * 100);
    strReply.AppendFormat(L"\"from_lon\":%d.%04d,\"from_lat\":%d.%04d,", RandomIn(110, 120),
                          RandomIn(0, 9999), RandomIn(22, 32), RandomIn(0, 9999));
    strReply.AppendFormat(L"\"to_lon\":%d.%04d,\"to_lat\":%d.%04d,", RandomIn(110, 120), RandomIn(0, 9999),
                          RandomIn(30, 40), RandomIn(0, 9999));
    strReply.AppendFormat(L"\"order_type\":%d,\"truck_type\":\"%s\",\"truck_length\":\"%s\",", RandomIn(1, 2),
                          Pick(g_trucks), Pick(g_lengths));
    strReply.AppendFormat(L"\"cargo_type\":%d,\"cargo_amount\":%d.5,", RandomIn(0, 2), RandomIn(1, 40));
    strReply.AppendFormat(L"\"create_time\":\"2015-10-19 09:%02d:%02d\",", RandomIn(0, 59), RandomIn(0, 59));
    strReply.AppendFormat(L"\"order_time\":\"2015-10-20 %02d:00:00\",", RandomIn(6, 20));
    strReply.AppendFormat(L"\"vcoin_count\":%d,\"km\":%d,\"order_status\":1,", RandomIn(0, 10),
                          RandomIn(100, 2600));
    strReply.AppendFormat(L"\"user_id\":%d,\"user_name\":\"%s\",\"org_name\":\"%s\",", RandomIn(80000, 85000),
                          Pick(g_names), Pick(g_firms));
    strReply.AppendFormat(L"\"org_address\":\"%s物流园\",\"praise_count\":%d,", Pick(g_places),
                          RandomIn(0, 480));
    strReply.AppendFormat(L"\"phone\":\"138%04d%04d\",\"tag\":\"诚信\",", RandomIn(0, 9999),
                          RandomIn(0, 9999));
    strReply.AppendFormat(L"\"broadcast_type\":%d,\"msg\":\"%s\",", RandomIn(0, 2), Pick(g_msgs));
    strReply += L"\"voice_name\":\"\",\"voice_duration\":0}";
}

// The reply as the transport hands it over: wide text.
CString MakeReply(int nOrders)
{
    CString strReply;
    strReply.Format(L"{\"count\":%d,\"items\":[", nOrders);
    for (int i = 0; i < nOrders; ++i)
    {
        if (i > 0)
            strReply += L",";
        AppendOrder(strReply, 1000000 + nOrders - i);
    }
    strReply += L"]}";
    return strReply;
}

double Now()
{
    LARGE_INTEGER freq, count;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&count);
    return (double)count.QuadPart / (double)freq.QuadPart;
}

} // namespace

// bench_records [rounds]: prints "RESULT order-parse-ours <best seconds> <check>"
// and the same for "order-parse-peer"; the checks (orders read and the sum of
// their ids) must agree.
int wmain(int argc, wchar_t** argv)
{
    const int nOrders = 1000;
    int nRounds = argc > 1 ? _wtoi(argv[1]) : 3;
    int nIterations = 10 * (nRounds > 0 ? nRounds : 3);
    CString strReply = MakeReply(nOrders);
    std::string strUtf8 = ToUtf8String(strReply);

    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> pPeer(builder.newCharReader());

    // Interleaved, so that both sides meet the same machine load.
    double dOurs = 1e30, dPeer = 1e30;
    long long nOursSum = 0, nPeerSum = 0;
    int nOursCount = 0, nPeerCount = 0;
    for (int i = 0; i <= nIterations; ++i)
    {
        double t0 = Now();
        Json::Value root;
        CList<OrderInfo> list;
        bool bOurs = ParseJsonReply(strReply, root) && ReadOrderList(root, list);
        double t1 = Now();
        Json::Value value;
        std::string strErrors;
        bool bPeer = pPeer->parse(strUtf8.data(), strUtf8.data() + strUtf8.size(), &value, &strErrors);
        double t2 = Now();
        if (!bOurs || !bPeer)
        {
            fprintf(stderr, "order-parse-1000: %s failed\n", bOurs ? "jsoncpp" : "our reader");
            return 1;
        }
        if (i == 0)
        {
            // untimed warm-up round; it also computes the checks
            nOursCount = list.GetCount();
            for (POSITION pos = list.GetHeadPosition(); pos;)
                nOursSum += list.GetNext(pos).order_id;
            const Json::Value& items = value["items"];
            nPeerCount = (int)items.size();
            for (Json::ArrayIndex k = 0; k < items.size(); ++k)
                nPeerSum += atoi(items[k]["order_id"].asCString());
            continue;
        }
        dOurs = std::min(dOurs, t1 - t0);
        dPeer = std::min(dPeer, t2 - t1);
    }
    printf("RESULT order-parse-ours %.6f %d:%lld\n", dOurs, nOursCount, nOursSum);
    printf("RESULT order-parse-peer %.6f %d:%lld\n", dPeer, nPeerCount, nPeerSum);
    return 0;
}

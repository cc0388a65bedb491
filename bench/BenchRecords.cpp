// Reading an "order/search" reply of 1000 orders into OrderInfo records
// (our reply path: wide text to UTF-8, parse, typed member readers) against a
// bare jsoncpp parse of the same text into a Json::Value, measured side by
// side in one run.
#include "common/JsonReply.h"
#include "common/OrderInfo.h"
#include "common/TextConvert.h"
#include "BenchOrderReply.h"
#include "BenchRounds.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
double Now()
{
    LARGE_INTEGER freq, count;
    ::QueryPerformanceFrequency(&freq);
    ::QueryPerformanceCounter(&count);
    return (double)count.QuadPart / (double)freq.QuadPart;
}

} // namespace

// bench_records [rounds]: prints "RESULT order-parse-ours <best seconds> <check>"
// and the same for "order-parse-peer", each with its rounds; the checks
// (orders read and the sum of their ids) must agree.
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
    CBenchRounds ours, peer;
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
        ours.Add(t1 - t0);
        peer.Add(t2 - t1);
    }
    printf("RESULT order-parse-ours %.6f %d:%lld\n", ours.Best(), nOursCount, nOursSum);
    printf("RESULT order-parse-peer %.6f %d:%lld\n", peer.Best(), nPeerCount, nPeerSum);
    ours.Print(L"order-parse-ours");
    peer.Print(L"order-parse-peer");
    return 0;
}

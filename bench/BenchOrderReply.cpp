/*
 * Builds a fixed JSON reply of demo orders as wide text. MakeReply writes the count and the items
 * array and calls AppendOrder once per order, newest id first. Every field value comes from one
 * linear congruential generator whose seed is file-level state, so the text depends on the seed
 * and on the exact order of draws. The seed is set only at program start, so the first call in a
 * process always yields the same text, and a later call continues the sequence.
 */
#include "BenchOrderReply.h"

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

// Shared by every draw; MakeReply does not reset it.
unsigned g_nSeed = 12345;
unsigned NextRandom()
{
    // Unsigned arithmetic wraps modulo 2^32; the result keeps bits 16 to 30, so it lies in
    // 0..32767.
    g_nSeed = g_nSeed * 1103515245u + 12345u;
    return (g_nSeed >> 16) & 0x7fff;
}
template <size_t N> const wchar_t* Pick(const wchar_t* const (&arr)[N])
{
    // Takes one draw and reduces it modulo the array's length, so any array of up to 32768 entries
    // can be indexed.
    return arr[NextRandom() % N];
}

int RandomIn(int nLow, int nHigh)
{
    // Inclusive on both ends: RandomIn(0, 19) gives 0..19, so from_no runs from 270100 to 272000
    // in steps of 100.
    return nLow + (int)(NextRandom() % (unsigned)(nHigh - nLow + 1));
}

// One order as the service writes it: 30 keys, order_id as a string.
void AppendOrder(CString& strReply, int nId)
{
    // Each Pick and RandomIn consumes one draw, so adding, removing or moving a field changes the
    // values of every later field and order.
    strReply.AppendFormat(L"{\"order_id\":\"%d\",\"from_name\":\"%s\",\"to_name\":\"%s\",", nId,
                          Pick(g_places), Pick(g_places));
    strReply.AppendFormat(L"\"from_no\":%d,\"to_no\":%d,", 270100 + RandomIn(0, 19) * 100,
                          120000 + RandomIn(0, 15) * 100);
    // The "%d.%04d" pair prints a decimal with four fraction digits, for example 115.0042, so JSON
    // readers see a number, not a string.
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
    // The last key carries no trailing comma and closes the object, so the array stays valid JSON.
    strReply += L"\"voice_name\":\"\",\"voice_duration\":0}";
}

} // namespace

CString MakeReply(int nOrders)
{
    CString strReply;
    strReply.Format(L"{\"count\":%d,\"items\":[", nOrders);
    for (int i = 0; i < nOrders; ++i)
    {
        // The comma goes only between objects, never after the last one.
        if (i > 0)
            strReply += L",";
        // Ids count down: with 1000 orders, i = 0 gives 1001000 and i = 999 gives 1000001, so
        // their sum is 1000500500.
        AppendOrder(strReply, 1000000 + nOrders - i);
    }
    strReply += L"]}";
    return strReply;
}


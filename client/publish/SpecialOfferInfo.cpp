/*
 * Reads one special-offer reply item into a scratch record that replaces the target only when
 * every member converts, so a failed read leaves it unchanged. The end time is not taken from the
 * reply but computed from the local clock plus the offer's remaining seconds, formatted by
 * FormatEndTimeFromNow.
 */
#include "client/publish/SpecialOfferInfo.h"
#include "common/Clock.h"
#include "common/JsonReply.h"

#include <json/json.h>

CString FormatEndTimeFromNow(int nSeconds)
{
    SYSTEMTIME now = {};
    // The starting point is the local wall-clock time from KvGetLocalTime.
    KvGetLocalTime(&now);
    FILETIME ft = {};
    ::SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER value;
    value.LowPart = ft.dwLowDateTime;
    value.HighPart = ft.dwHighDateTime;
    // local time on both sides: a plain count of 100-ns steps, no zone involved
    value.QuadPart += (LONGLONG)nSeconds * 10000000LL;
    // For example, 90 seconds adds 900,000,000 units, taking 23:59:30 to 00:01:00 of the next day;
    // a negative count moves the time back.
    ft.dwLowDateTime = value.LowPart;
    ft.dwHighDateTime = value.HighPart;
    SYSTEMTIME end = {};
    ::FileTimeToSystemTime(&ft, &end);
    CString strText;
    // Milliseconds are always written as ".000", whatever the clock gave.
    strText.Format(L"%04d-%02d-%02d %02d:%02d:%02d.000", end.wYear, end.wMonth, end.wDay, end.wHour, end.wMinute,
                   end.wSecond);
    return strText;
}

bool SpecialOfferInfo::ReadFrom(const Json::Value& obj)
{
    if (!obj.isObject())
        return false;
    SpecialOfferInfo info;
    // route_text is not on the wire, so it is copied from the current record and survives the
    // final assignment.
    info.route_text = route_text;
    if (!(JsonGetInt(obj, "offer_id", info.offer_id) && JsonGetInt(obj, "offer_type", info.offer_type) &&
          JsonGetText(obj, "offer_code", info.offer_code) && JsonGetInt(obj, "user_id", info.user_id) &&
          JsonGetText(obj, "user_name", info.user_name) && JsonGetText(obj, "org_name", info.org_name) &&
          JsonGetInt(obj, "from_no", info.from_no) && JsonGetInt(obj, "to_no", info.to_no) &&
          JsonGetText(obj, "from_name", info.from_name) && JsonGetText(obj, "to_name", info.to_name) &&
          JsonGetText(obj, "truck_type", info.truck_type) && JsonGetText(obj, "truck_length", info.truck_length) &&
          JsonGetInt(obj, "cargo_type", info.cargo_type) && JsonGetFloat(obj, "cargo_amount", info.cargo_amount) &&
          JsonGetInt(obj, "share_count", info.share_count) &&
          JsonGetInt(obj, "left_vcoin_count", info.left_vcoin_count) &&
          JsonGetInt(obj, "total_vcoin_count", info.total_vcoin_count) &&
          JsonGetInt(obj, "cost_vcoin_count", info.cost_vcoin_count) && JsonGetInt(obj, "price", info.price) &&
          JsonGetText(obj, "msg", info.msg) && JsonGetText(obj, "voice_name", info.voice_name) &&
          JsonGetInt(obj, "voice_duration", info.voice_duration) && JsonGetInt(obj, "left_time", info.left_time) &&
          JsonGetInt(obj, "offer_status", info.offer_status) && JsonGetText(obj, "phone", info.phone)))
        return false;
    // the wire's end_time must still be readable as a text, but the client's clock decides
    CString strWireEnd;
    // The end_time member must still convert as text or the whole read fails, even though its
    // value is thrown away.
    if (!JsonGetText(obj, "end_time", strWireEnd))
        return false;
    // Computed at read time, so two reads of the same reply at different moments give different
    // end times.
    info.end_time = FormatEndTimeFromNow(info.left_time);
    *this = info;
    return true;
}

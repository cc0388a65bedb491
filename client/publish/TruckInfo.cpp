/*
 * Readers for the familiar-truck, truck-position and official-truck records, plus a shared list
 * reader behind the two list entry points. Each ReadFrom fills a fresh scratch record and assigns
 * it to *this only after every member converts, carrying over the card pointer, which is not on
 * the wire. An official truck also reads its nested "poi" object through TruckPoiInfo::ReadFrom.
 * The list reader builds a new list and hands it to the caller only when every item reads.
 */
#include "client/publish/TruckInfo.h"
#include "common/JsonReply.h"

#include <json/json.h>

bool FriendTruckInfo::ReadFrom(const Json::Value& obj)
{
    // Unlike the other readers here, this one does not first check that obj is an object.
    FriendTruckInfo t;
    if (!(JsonGetInt(obj, "id", t.id) && JsonGetText(obj, "name", t.name) && JsonGetText(obj, "phone", t.phone) &&
          JsonGetInt(obj, "user_type", t.user_type) && JsonGetText(obj, "org_name", t.org_name) &&
          JsonGetText(obj, "truck_length", t.truck_length) && JsonGetText(obj, "truck_type", t.truck_type) &&
          JsonGetText(obj, "biz_scope_names", t.biz_scope_names) && JsonGetInt(obj, "truck_load", t.truck_load) &&
          JsonGetInt(obj, "bid_count", t.bid_count) && JsonGetInt(obj, "praise_count", t.praise_count) &&
          JsonGetInt(obj, "rating", t.rating) && JsonGetFloat(obj, "poi_lon", t.poi_lon) &&
          JsonGetFloat(obj, "poi_lat", t.poi_lat) && JsonGetText(obj, "last_address", t.last_address) &&
          JsonGetText(obj, "poi_last_time", t.poi_last_time) && JsonGetBool(obj, "in_task", t.in_task) &&
          JsonGetText(obj, "tag", t.tag) && JsonGetInt(obj, "cell_state", t.cell_state) &&
          JsonGetInt(obj, "user_status", t.user_status) && JsonGetInt(obj, "id_card_status", t.id_card_status) &&
          JsonGetText(obj, "icons", t.icons) && JsonGetBool(obj, "is_friend", t.is_friend) &&
          JsonGetText(obj, "pic", t.pic) && JsonGetText(obj, "head_pic", t.head_pic)))
        return false;
    // The card link comes from the record being overwritten, so re-reading an existing record
    // keeps its card.
    t.card = card;
    *this = t;
    return true;
}

bool TruckPoiInfo::ReadFrom(const Json::Value& obj)
{
    TruckPoiInfo p;
    if (!(JsonGetText(obj, "phone", p.phone) && JsonGetInt(obj, "user_type", p.user_type) &&
          JsonGetInt(obj, "poi_type", p.poi_type) && JsonGetFloat(obj, "lon", p.lon) &&
          JsonGetFloat(obj, "lat", p.lat) && JsonGetInt(obj, "dir", p.dir) && JsonGetInt(obj, "speed", p.speed) &&
          JsonGetText(obj, "province", p.province) && JsonGetText(obj, "city", p.city) &&
          JsonGetText(obj, "district", p.district) && JsonGetText(obj, "address", p.address) &&
          JsonGetInt(obj, "location_id", p.location_id) && JsonGetText(obj, "time", p.time)))
        return false;
    *this = p;
    return true;
}

bool OfficialTruckInfo::ReadFrom(const Json::Value& obj)
{
    OfficialTruckInfo t;
    if (!(JsonGetInt(obj, "truck_id", t.truck_id) && JsonGetText(obj, "user_name", t.user_name) &&
          JsonGetInt(obj, "user_id", t.user_id) && JsonGetText(obj, "org_name", t.org_name) &&
          JsonGetText(obj, "phone", t.phone) && JsonGetText(obj, "truck_summary", t.truck_summary) &&
          JsonGetInt(obj, "line_id", t.line_id) && JsonGetText(obj, "from_city", t.from_city) &&
          JsonGetText(obj, "to_city", t.to_city) &&
          JsonGetText(obj, "current_task_from_city", t.current_task_from_city) &&
          JsonGetText(obj, "current_task_to_city", t.current_task_to_city) &&
          JsonGetBool(obj, "is_available", t.is_available) &&
          JsonGetInt(obj, "reserve_plan_id", t.reserve_plan_id) && JsonGetText(obj, "bank_name", t.bank_name) &&
          JsonGetText(obj, "bank_userName", t.bank_userName) && JsonGetText(obj, "bank_card_No", t.bank_card_No) &&
          JsonGetText(obj, "work_img", t.work_img) && JsonGetText(obj, "truck_img", t.truck_img) &&
          JsonGetText(obj, "signature_time", t.signature_time) &&
          JsonGetFloat(obj, "to_load_distance", t.to_load_distance) &&
          JsonGetText(obj, "about_arrive_time", t.about_arrive_time) && JsonGetFloat(obj, "price", t.price) &&
          JsonGetInt(obj, "withdraw_card_info_sn", t.withdraw_card_info_sn)))
        return false;
    // the position object: missing or null reads as zeros and empty texts
    Json::Value poi;
    if (obj.isObject())
    {
        // find takes a begin and end pointer pair; "poi" + 3 points just past the key's last
        // character. It is only called on an object; otherwise poi stays null.
        const Json::Value* pPoi = obj.find("poi", "poi" + 3);
        if (pPoi)
            poi = *pPoi;
    }
    // A poi of any type other than null or object fails the whole record.
    if (!poi.isNull() && !poi.isObject())
        return false;
    // A failed nested read discards t, so *this stays unchanged.
    if (!t.poi.ReadFrom(poi))
        return false;
    t.card = card;
    *this = t;
    return true;
}

namespace
{
// TRUCK must provide ReadFrom and be copyable into the list.
template <class TRUCK>
bool ReadTruckList(const CString& strReply, CList<TRUCK>& list)
{
    Json::Value root;
    if (!ParseJsonReply(strReply, root) || !root.isObject())
        return false;
    // The end pointer "items" + 5 marks the key's length, as with "poi".
    const Json::Value* pItems = root.find("items", "items" + 5);
    CList<TRUCK> fresh;
    // A missing or null "items" skips the loop, so the caller's list is replaced by an empty one.
    if (pItems && !pItems->isNull())
    {
        if (!pItems->isArray())
            return false;
        // record starts default and each ReadFrom carries record's own card over, so every record
        // added here has a null card.
        TRUCK record; // one record reused, as each element overwrites every member
        for (Json::ArrayIndex i = 0; i < pItems->size(); ++i)
        {
            const Json::Value& item = (*pItems)[i];
            // A null item goes on to ReadFrom; any other non-object fails the whole list.
            if (!item.isNull() && !item.isObject())
                return false;
            if (!record.ReadFrom(item))
                return false;
            fresh.AddTail(record);
        }
    }
    // The caller's list changes only here; every earlier return leaves it untouched.
    list = fresh;
    return true;
}
} // namespace

bool ReadFriendTruckList(const CString& strReply, CList<FriendTruckInfo>& list)
{
    return ReadTruckList(strReply, list);
}

bool ReadOfficialTruckList(const CString& strReply, CList<OfficialTruckInfo>& list)
{
    return ReadTruckList(strReply, list);
}

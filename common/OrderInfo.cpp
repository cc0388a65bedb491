/*
 * Reads feed order items into OrderInfo records. ReadFrom fills one record from one JSON object,
 * and ReadOrderList walks the reply's "items" array, appending a default record per item and
 * letting ReadFrom fill it in place. The && chain stops at the first member that fails, so a
 * record may be left partly filled. ReadOrderList then removes every record it appended in that
 * call.
 */
#include "common/OrderInfo.h"
#include "common/JsonReply.h"

#include <json/json.h>

// The display texts are not on the wire: they keep what the lists set.
bool OrderInfo::ReadFrom(const Json::Value& obj)
{
    // order_id goes through JsonGetIntFromText while the other integers use JsonGetInt. Evaluation
    // runs left to right and stops at the first false, so a bad cargo_type leaves cargo_amount
    // onward at their defaults.
    return JsonGetIntFromText(obj, "order_id", order_id) && JsonGetText(obj, "from_name", from_name) &&
           JsonGetText(obj, "to_name", to_name) && JsonGetInt(obj, "from_no", from_no) &&
           JsonGetInt(obj, "to_no", to_no) && JsonGetFloat(obj, "from_lon", from_lon) &&
           JsonGetFloat(obj, "from_lat", from_lat) && JsonGetFloat(obj, "to_lon", to_lon) &&
           JsonGetFloat(obj, "to_lat", to_lat) && JsonGetInt(obj, "order_type", order_type) &&
           JsonGetText(obj, "truck_type", truck_type) && JsonGetText(obj, "truck_length", truck_length) &&
           JsonGetInt(obj, "cargo_type", cargo_type) && JsonGetFloat(obj, "cargo_amount", cargo_amount) &&
           JsonGetText(obj, "create_time", create_time) && JsonGetText(obj, "order_time", order_time) &&
           JsonGetInt(obj, "vcoin_count", vcoin_count) && JsonGetFloat(obj, "km", km) &&
           JsonGetInt(obj, "order_status", order_status) && JsonGetInt(obj, "user_id", user_id) &&
           JsonGetText(obj, "user_name", user_name) && JsonGetText(obj, "org_name", org_name) &&
           JsonGetText(obj, "org_address", org_address) && JsonGetInt(obj, "praise_count", praise_count) &&
           JsonGetText(obj, "phone", phone) && JsonGetText(obj, "tag", tag) &&
           JsonGetInt(obj, "broadcast_type", broadcast_type) && JsonGetText(obj, "msg", msg) &&
           JsonGetText(obj, "voice_name", voice_name) && JsonGetInt(obj, "voice_duration", voice_duration);
}

bool ReadOrderList(const Json::Value& root, CList<OrderInfo>& list, int* pnCount)
{
    int nCount = 0;
    if (!root.isObject() || !JsonGetInt(root, "count", nCount))
        return false;
    // The begin/end pair form of find: "items" + 5 points just past the five letters, so the key
    // is matched by its length.
    const Json::Value* pItems = root.find("items", "items" + 5);
    if (!pItems || !pItems->isArray())
        return false;
    // Read in place; on a bad item take back what this call added.
    int nBefore = list.GetCount();
    // nCount is not compared with the array size; an empty array succeeds and adds nothing.
    for (Json::ArrayIndex i = 0; i < pItems->size(); ++i)
    {
        // The default record is appended first and filled through GetTail, so no filled copy is
        // made. If the read fails, the record stays in the list until the rollback below.
        list.AddTail(OrderInfo());
        if (!list.GetTail().ReadFrom((*pItems)[i]))
        {
            while (list.GetCount() > nBefore)
                list.RemoveTail();
            return false;
        }
    }
    // The count is reported only on success; on any failure *pnCount keeps its old value.
    if (pnCount)
        *pnCount = nCount;
    return true;
}

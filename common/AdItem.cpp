#include "common/AdItem.h"
#include "common/JsonReply.h"

#include <json/json.h>

// button and control_id are not on the wire: they keep what the ticker set.
bool AdItem::ReadFrom(const Json::Value& obj)
{
    return JsonGetInt(obj, "view_id", view_id) && JsonGetInt(obj, "view_type", view_type) &&
           JsonGetText(obj, "view_title", view_title) && JsonGetText(obj, "view_url", view_url) &&
           JsonGetInt(obj, "content_type", content_type) && JsonGetText(obj, "content_link", content_link) &&
           JsonGetText(obj, "container", container) && JsonGetInt(obj, "view_index", view_index) &&
           JsonGetInt(obj, "vip_level", vip_level);
}

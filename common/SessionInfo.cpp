/*
 * Fills a SessionInfo from the login reply in the order of the && chain. The first member that
 * cannot be read ends the read with false, with earlier members already overwritten.
 */
#include "common/SessionInfo.h"
#include "common/JsonReply.h"

#include <json/json.h>

bool SessionInfo::ReadFrom(const Json::Value& obj)
{
    // is_logout, IsLoginPass and is_official_user are int members filled through JsonGetBool;
    // "IsLoginPass" is the key's exact spelling.
    return JsonGetInt(obj, "session_id", session_id) && JsonGetText(obj, "token", token) &&
           JsonGetInt(obj, "user_id", user_id) && JsonGetText(obj, "phone", phone) &&
           JsonGetText(obj, "user_name", user_name) && JsonGetInt(obj, "user_status", user_status) &&
           JsonGetInt(obj, "user_type", user_type) && JsonGetText(obj, "org_name", org_name) &&
           JsonGetText(obj, "login_ip", login_ip) && JsonGetText(obj, "login_time", login_time) &&
           JsonGetBool(obj, "is_logout", is_logout) && JsonGetText(obj, "logout_time", logout_time) &&
           JsonGetText(obj, "logout_ip", logout_ip) && JsonGetInt(obj, "login_type", login_type) &&
           JsonGetBool(obj, "IsLoginPass", IsLoginPass) &&
           JsonGetBool(obj, "is_official_user", is_official_user) && JsonGetText(obj, "otp", otp);
}

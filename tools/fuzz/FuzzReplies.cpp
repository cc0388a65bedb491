// Fuzz targets of the JSON the programs read: the service's replies turned
// into records, the update manifest and the area file.
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/FuzzSeeds.h"

#include "client/account/Advertisements.h"
#include "common/AdItem.h"
#include "common/AesString.h"
#include "common/CommonData.h"
#include "common/JsonReply.h"
#include "common/OrderInfo.h"
#include "common/ProfileInfo.h"
#include "common/SessionInfo.h"
#include "common/TextConvert.h"
#include "common/UpgradeEngine.h"
#include "mfc/MessageBox.h"

#include <json/json.h>

namespace
{
bool Parse(const unsigned char* p, size_t n, Json::Value& root)
{
    return ParseJsonUtf8((const char*)p, (const char*)p + n, root);
}

// {"key": value, ...} with a value of each kind the readers meet.
std::string ObjectOf(const std::vector<std::string>& keys, int nVariant)
{
    static const char* const s_values[] = {"1", "\"\xe5\x8c\x97\xe4\xba\xac\"", "true", "2.5", "null", "\"123\""};
    std::string str = "{";
    for (size_t i = 0; i < keys.size(); ++i)
    {
        if (i)
            str += ",";
        str += "\"" + keys[i] + "\":" + s_values[(i + (size_t)nVariant) % 6];
    }
    return str + "}";
}

void AddObjectSeeds(const std::vector<std::string>& keys, std::vector<std::string>& seeds)
{
    for (int v = 0; v < 3; ++v)
        seeds.push_back(ObjectOf(keys, v));
}

// ---- session: the reply of "auth/session" ----------------------------------

const std::vector<std::string> g_sessionKeys = {
    "session_id", "token",      "user_id",     "phone",      "user_name", "user_status",
    "user_type",  "org_name",   "login_ip",    "login_time", "is_logout", "logout_time",
    "logout_ip",  "login_type", "IsLoginPass", "is_official_user", "otp"};

// A reply that is one record: the reader runs on the root object, as the
// request sites call it.
template <class TInfo>
void RunRecord(const unsigned char* p, size_t n)
{
    Json::Value root;
    TInfo info;
    if (Parse(p, n, root) && root.isObject())
        info.ReadFrom(root);
}

template <const std::vector<std::string>* pKeys>
void RecordSeeds(std::vector<std::string>& seeds)
{
    AddObjectSeeds(*pKeys, seeds);
}

KV_FUZZ_TARGET("session", RunRecord<SessionInfo>, RecordSeeds<&g_sessionKeys>, g_szJsonTokens);

// ---- profile: the reply of "profile" ----------------------------------------

const std::vector<std::string> g_profileKeys = {
    "user_id",          "token",          "phone",        "is_bind",         "user_name",
    "user_type",        "user_status",    "org_name",     "org_lon",         "org_lat",
    "org_address",      "truck_length",   "truck_type",   "truck_load",      "biz_scope_names",
    "biz_scope_incity", "biz_scope",      "order_count_today", "bid_count_today", "task_count",
    "rating",           "vcoin_count",    "notify_status", "certimg1",       "certimg2",
    "certimg1_min",     "certimg2_min",   "id_card_status", "id_card_no",    "icons",
    "praise_count",     "only_friend_order", "biz_scope_bulkcargo", "views", "vip_level",
    "is_official",      "official_truck_work_img"};

KV_FUZZ_TARGET("profile", RunRecord<ProfileInfo>, RecordSeeds<&g_profileKeys>, g_szJsonTokens);

// ---- orders: the feed's pages ({count, items}) ------------------------------

const std::vector<std::string> g_orderKeys = {
    "order_id",     "from_name",  "to_name",      "from_no",     "to_no",       "from_lon",
    "from_lat",     "to_lon",     "to_lat",       "order_type",  "truck_type",  "truck_length",
    "cargo_type",   "cargo_amount", "create_time", "order_time", "vcoin_count", "km",
    "order_status", "user_id",    "user_name",    "org_name",    "org_address", "praise_count",
    "phone",        "tag",        "broadcast_type", "msg",       "voice_name",  "voice_duration"};

void RunOrders(const unsigned char* p, size_t n)
{
    Json::Value root;
    if (!Parse(p, n, root))
        return;
    CList<OrderInfo> list;
    int nCount = 0;
    if (ReadOrderList(root, list, &nCount))
    {
        CList<OrderInfo> copy; // the lists copy records as they move between grids
        copy = list;
        if (copy.GetCount() != list.GetCount())
            FuzzInvariantFailed("a copied order list lost records");
    }
}

void OrderSeeds(std::vector<std::string>& seeds)
{
    for (int v = 0; v < 3; ++v)
        seeds.push_back("{\"count\":2,\"items\":[" + ObjectOf(g_orderKeys, v) + "," + ObjectOf(g_orderKeys, v + 1) +
                        "]}");
    seeds.push_back("{\"count\":0,\"items\":[]}");
}

KV_FUZZ_TARGET("orders", RunOrders, OrderSeeds, g_szJsonTokens);

// ---- ads: the advertisements of "sys/views" ---------------------------------

const std::vector<std::string> g_adKeys = {"view_id",      "view_type", "view_title", "view_url", "content_type",
                                           "content_link", "container", "view_index", "vip_level"};

// The ticker's reader: a refused reply leaves the caller's list as it was
// (the ticker keeps what it has).
void RunAds(const unsigned char* p, size_t n)
{
    CList<AdItem> list;
    list.AddTail(AdItem());
    if (!ReadAdvertisements(ReplyText(p, n), list) && list.GetCount() != 1)
        FuzzInvariantFailed("a refused reply changed the caller's list");
}

void AdSeeds(std::vector<std::string>& seeds)
{
    for (int v = 0; v < 3; ++v)
        seeds.push_back("{\"count\":1,\"items\":[" + ObjectOf(g_adKeys, v) + "]}");
}

KV_FUZZ_TARGET_SETUP("ads", RunAds, AdSeeds, g_szJsonTokens, SetUpNoLog);

// ---- manifest: upgrade.json as the upgrade engine reads it -------------------

// Logs and local files go to a folder that does not exist: nothing is written
// however many runs fail, and no local file ever matches.
const wchar_t g_szNoFolder[] = L"Z:\\kvfuzz-no-such-folder\\";
CUpgradeEngine* g_pEngine = nullptr;

int AnswerOk(HWND, const wchar_t*, const wchar_t*, UINT)
{
    return IDOK;
}

bool SetUpManifest(std::string&)
{
    SetExeDirOverride(g_szNoFolder);
    KvSetMessageBoxHook(AnswerOk);
    g_pEngine = new CUpgradeEngine;
    g_pEngine->m_strProgramDir = g_szNoFolder;
    return true;
}

void RunManifest(const unsigned char* p, size_t n)
{
    // The reply text as HttpGet hands it over.
    CString strReply = CodePageToWide((const char*)p, (int)n, CP_UTF8);
    // The three checks the engine makes: the client's core step and its
    // background step, and the updater's all-files check.
    switch (n % 3)
    {
    case 0:
        g_pEngine->m_UpgradeMode = UPGRADE_RUN_MODE_CLIENT_USE;
        g_pEngine->ReadManifest(strReply, false, true);
        break;
    case 1:
        g_pEngine->m_UpgradeMode = UPGRADE_RUN_MODE_CLIENT_USE;
        g_pEngine->ReadManifest(strReply, false, false);
        break;
    default:
        g_pEngine->m_UpgradeMode = UPGRADE_RUN_MODE_UPGRADE_RUN;
        g_pEngine->ReadManifest(strReply, true, false);
        break;
    }
}

void ManifestSeeds(std::vector<std::string>& seeds)
{
    const std::string strDigest = AesEncryptString("d41d8cd98f00b204e9800998ecf8427e");
    const char* const s_entries[] = {
        "{\"FileRelativePath\":\"Kestavon.exe\",\"FileMD5\":\"%s\",\"bCoreFile\":true,\"bRestart\":false,"
        "\"bBeRun\":true,\"bBeDel\":false}",
        "{\"FileRelativePath\":\"image\\\\loading.gif\",\"FileMD5\":\"%s\",\"bCoreFile\":false,\"bRestart\":true,"
        "\"bBeRun\":false,\"bBeDel\":false}",
        "{\"FileRelativePath\":\"Upwright.exe\",\"FileMD5\":\"%s\",\"bCoreFile\":1,\"bRestart\":0,\"bBeRun\":0,"
        "\"bBeDel\":0}",
        "{\"FileRelativePath\":\"zlib1.dll\",\"FileMD5\":\"%s\",\"bCoreFile\":false,\"bRestart\":false,"
        "\"bBeRun\":false,\"bBeDel\":false}",
        "{\"FileRelativePath\":\"old\\\\gone.txt\",\"FileMD5\":\"\",\"bBeDel\":true}",
    };
    std::string strList;
    for (const char* pszEntry : s_entries)
    {
        std::string strEntry(pszEntry);
        size_t nAt = strEntry.find("%s");
        if (nAt != std::string::npos)
            strEntry.replace(nAt, 2, strDigest);
        strList += (strList.empty() ? "" : ",") + strEntry;
    }
    for (const char* pszVersion : {"1.41", "1.5", "1.40"})
        seeds.push_back(std::string("{\"MainVersion\":\"") + pszVersion +
                        "\",\"MainMinimumVersion\":\"1.00\",\"UpgradeVersion\":\"1.0\",\"FileList\":[" + strList +
                        "]}");
}

KV_FUZZ_TARGET_SETUP("manifest", RunManifest, ManifestSeeds, g_szJsonTokens, SetUpManifest);

// ---- area: area.kv as the main window loads it -------------------------------

CCommonData* g_pAreaData = nullptr;

bool SetUpArea(std::string&)
{
    g_pAreaData = new CCommonData;
    return true;
}

void RunArea(const unsigned char* p, size_t n)
{
    CCommonData& data = *g_pAreaData;
    data.m_areaList.RemoveAll();
    if (!data.LoadAreaBytes((const char*)p, n))
        return;
    // The lookups that walk what was loaded, as the pickers and grids use them.
    int nLooked = 0;
    CList<AreaInfo> chosen;
    for (POSITION pos = data.m_areaList.GetHeadPosition(); pos && nLooked < 32; ++nLooked)
    {
        const AreaInfo& info = data.m_areaList.GetNext(pos);
        data.GetAreaFullName(info.code);
        IsAreaCompatible(chosen, info.code);
        chosen.AddTail(info);
        CList<AreaChoiceInfo> children;
        data.GetChildAreas(children, info.code);
    }
    data.GetAreaNames(chosen);
    CList<AreaChoiceInfo> top;
    data.GetChildAreas(top, 0);
}

std::string AreaElement(const char* pszCode, const char* pszName936, const char* pszType, const char* pszParent)
{
    const char* const values[6] = {pszCode, pszName936, pszType, pszParent, "113.280637", "23.125178"};
    std::string str = "{";
    for (int i = 0; i < 6; ++i)
        str += std::string(i ? "," : "") + "\"" + char('1' + i) + "\":\"" + AesEncryptString(values[i]) + "\"";
    return str + "}";
}

void AreaSeeds(std::vector<std::string>& seeds)
{
    // 广东, 广州 (type 2 under it), 天河 (a district); names in code page 936.
    std::string e1 = AreaElement("270000", "\xb9\xe3\xb6\xab", "1", "0");
    std::string e2 = AreaElement("270100", "\xb9\xe3\xd6\xdd", "2", "270000");
    std::string e3 = AreaElement("270101", "\xcc\xec\xba\xd3", "3", "270100");
    seeds.push_back("[" + e1 + "," + e2 + "," + e3 + "]");
    seeds.push_back("[" + e1 + ",null," + e3 + "]");
}

KV_FUZZ_TARGET_SETUP("area", RunArea, AreaSeeds, g_szJsonTokens, SetUpArea);
} // namespace

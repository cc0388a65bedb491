// check, upgrade, hardware: the upgrade engine against a folder, and the
// machine report.
#include "tools/driver/DriverCommand.h"
#include "common/CommonData.h"
#include "common/HardwareInfo.h"
#include "common/HardwareReport.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/ProcessUtil.h"
#include "common/TextConvert.h"
#include "common/UpgradeEngine.h"

#include <json/json.h>

namespace
{
// A console has no one to click a box: its text goes to standard error.
int PrintMessageBox(HWND, const wchar_t* pszText, const wchar_t* pszCaption, UINT)
{
    // Every box counts as answered with OK, so the code that asked for it continues.
    DriverErrLine(CString(pszCaption) + L": " + pszText);
    return IDOK;
}

// --manifest URL --dir DIR; false (usage) when one is missing or DIR is no folder.
bool ReadUpgradeArgs(const CDriverArgs& args, CString& strUrl, CString& strDir)
{
    // Both options are required. DIR is made absolute, and the text as given is kept if
    // GetFullPathNameW fails or its result does not fit. The path must be an existing folder, and
    // it gets a trailing backslash: "pkg" in the current folder becomes its full path ending in
    // "\".
    strUrl = args.Get(L"manifest");
    CString strGiven = args.Get(L"dir");
    if (strUrl.IsEmpty() || strGiven.IsEmpty())
        return false;
    wchar_t szFull[MAX_PATH * 4];
    DWORD n = ::GetFullPathNameW(strGiven, MAX_PATH * 4, szFull, nullptr);
    strDir = n > 0 && n < MAX_PATH * 4 ? CString(szFull, (int)n) : strGiven;
    DWORD dwAttr = ::GetFileAttributesW(strDir);
    if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
    {
        DriverErrLine(L"no folder " + strGiven);
        return false;
    }
    if (strDir.Right(1) != L"\\")
        strDir += L"\\";
    return true;
}

int RunCheck(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    CString strUrl, strDir;
    if (!ReadUpgradeArgs(args, strUrl, strDir))
        return 2;
    // The hook is installed before the manifest is fetched and before the engine runs, so any box
    // either of them shows is printed instead.
    KvSetMessageBoxHook(PrintMessageBox);

    CString strReply;
    Json::Value root;
    // The check fails if HttpGet returns nonzero, if the reply does not parse, or if it is not a
    // JSON object.
    if (HttpGet(strUrl, CString(), strReply) != 0 || !ParseJsonReply(strReply, root) || !root.isObject())
    {
        DriverErrLine(L"cannot read the manifest");
        return 1;
    }
    // Each version key is printed as key=value. JsonGetText's result is not checked, so a missing
    // key prints whatever it left in the empty string.
    for (const char* pszKey : {"MainVersion", "MainMinimumVersion", "UpgradeVersion"})
    {
        CString strValue;
        JsonGetText(root, pszKey, strValue);
        DriverOutLine(FromUtf8String(pszKey) + L"=" + strValue);
    }

    // The client's two checks: the core files, then the others (no DLLs).
    CUpgradeEngine engine;
    // The engine is used in client mode. CheckLocalFile runs first for core files only, then for
    // the rest. m_fileList is listed after each call.
    engine.m_UpgradeMode = UPGRADE_RUN_MODE_CLIENT_USE;
    engine.m_strManifestUrl = strUrl;
    engine.m_strProgramDir = strDir;
    for (bool bCoreOnly : {true, false})
    {
        if (!engine.CheckLocalFile(false, bCoreOnly))
        {
            DriverErrLine(L"the check failed");
            return 1;
        }
        for (POSITION pos = engine.m_fileList.GetHeadPosition(); pos;)
        {
            const UpgradeFileInfo& info = engine.m_fileList.GetNext(pos);
            // Entries marked for deletion, or flagged by bFileCheck, are left out. Each remaining
            // entry prints its relative path and its core and restart flags as 0 or 1.
            if (info.bBeDel || info.bFileCheck)
                continue;
            CString strLine;
            strLine.Format(L"%s\tcore=%d\trestart=%d", info.FileRelativePath.GetString(), info.bCoreFile,
                           info.bRestart);
            DriverOutLine(strLine);
        }
    }
    return 0;
}

void PrintFileEvent(int nEvent, const CString& strRelPath, const wchar_t* pszReason, void*)
{
    // Any event outside 0..UPGRADE_FILE_FAILED is printed as "failed". The names must stay in the
    // order of the event values. Only skipped and failed events append their reason.
    static const wchar_t* const s_names[] = {L"installed", L"deleted", L"skipped", L"failed"};
    CString strLine =
        CString(s_names[nEvent >= 0 && nEvent <= UPGRADE_FILE_FAILED ? nEvent : UPGRADE_FILE_FAILED]) +
        L"\t" + strRelPath;
    if (nEvent == UPGRADE_FILE_SKIPPED || nEvent == UPGRADE_FILE_FAILED)
        strLine += CString(L"\t") + pszReason;
    DriverOutLine(strLine);
}

int RunUpgrade(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    CString strUrl, strDir;
    if (!ReadUpgradeArgs(args, strUrl, strDir))
        return 2;
    KvSetMessageBoxHook(PrintMessageBox);
    CUpgradeEngine engine;
    // StartUpgrade returning 1 is the only case that exits 0. The restart flag it fills in is not
    // printed.
    engine.m_UpgradeMode = UPGRADE_RUN_MODE_CLIENT_PARAM_RUN;
    engine.m_strManifestUrl = strUrl;
    engine.m_strProgramDir = strDir;
    // Only copies of the client that live in DIR are ended.
    engine.m_pfnKillOthers = KillOtherInstancesInDir;
    // Each file event is printed as a line while the upgrade runs.
    engine.m_pfnFileEvent = PrintFileEvent;
    int bRestart = 0;
    return engine.StartUpgrade(&bRestart) == 1 ? 0 : 1;
}

int RunHardware(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    if (args.Count() != 0)
        return 2;
    HardwareInfo info;
    CollectHardwareInfo(info);
    Json::Value root;
    // The report is built as JSON and parsed back. Only keys in that report are printed, in the
    // fixed order below, and missing keys are skipped.
    if (!ParseJsonUtf8(BuildHardwareReportJson(info), root))
        return 1;
    // In the order of the report.
    static const char* const s_keys[] = {"os_name",
                                         "os_version",
                                         "comp_os_version",
                                         "screen_width",
                                         "screen_height",
                                         "display_size",
                                         "cpu_name",
                                         "cpu_num",
                                         "cpu_clock_speed",
                                         "cpu_processor_id",
                                         "cpu_serial_number",
                                         "memory_capacity",
                                         "disk_serial_number",
                                         "disk_signature",
                                         "network_mac"};
    Json::StreamWriterBuilder w;
    // An empty indentation makes non-string values print on one line as compact JSON, for example
    // 1920 or true. String values are printed without quotes.
    w["indentation"] = "";
    for (const char* pszKey : s_keys)
    {
        if (!root.isMember(pszKey))
            continue;
        const Json::Value& value = root[pszKey];
        std::string strValue = value.isString() ? value.asString() : Json::writeString(w, value);
        DriverOutBytes(std::string(pszKey) + "=" + strValue + "\n");
    }
    return 0;
}
} // namespace

KV_DRIVER_COMMAND(L"check", L"--manifest URL --dir DIR", RunCheck);
KV_DRIVER_COMMAND(L"upgrade", L"--manifest URL --dir DIR", RunUpgrade);
KV_DRIVER_COMMAND(L"hardware", L"", RunHardware);

/*
 * Reads test switches from the process environment and applies them: another update manifest and a
 * folder-limited kill for the upgrade engine, and moving web and map host addresses to another
 * base. Each address value is checked for its scheme, and anything else keeps the built-in
 * behaviour.
 */
#include "common/TestSeams.h"
#include "common/Constants.h"
#include "common/ProcessUtil.h"
#include "common/UpgradeEngine.h"

CString ReadEnvironmentValue(const wchar_t* pszName)
{
    wchar_t szValue[2048] = {};
    DWORD n = ::GetEnvironmentVariableW(pszName, szValue, 2048);
    // n is the length without the terminator when the value fits. A result of 0 (unset or empty)
    // or of 2048 or more (buffer too small) gives "".
    return n > 0 && n < 2048 ? CString(szValue, (int)n) : CString();
}

void ApplyUpgradeEngineSeams(CUpgradeEngine& engine)
{
    CString strUrl = ReadEnvironmentValue(L"KV_UPGRADE_MANIFEST_URL");
    CString strScheme = strUrl.Left(8);
    strScheme.MakeLower();
    if (strScheme.Left(7) == L"http://" || strScheme == L"https://")
        engine.m_strManifestUrl = strUrl;
    if (KillOnlyProgramDirCopies())
        engine.m_pfnKillOthers = KillOtherInstancesInDir;
}

bool KillOnlyProgramDirCopies()
{
    // Exact, case-sensitive match: "DIR" does not count.
    return ReadEnvironmentValue(L"KV_UPGRADE_KILL_SCOPE") == L"dir";
}

namespace
{
// An address of the built-in host strHost moved to the base the environment
// value pszSeam names; any other address, or no seam, stays as it is.
CString MapHostUrl(const CString& strUrl, const CString& strHost, const wchar_t* pszSeam)
{
    CString strBase = ReadEnvironmentValue(pszSeam);
    CString strScheme = strBase.Left(7);
    strScheme.MakeLower();
    if (strScheme != L"http://")
        return strUrl;
    CString strHead = strUrl.Left(strHost.GetLength());
    strHead.MakeLower();
    // Only the address's head is lower-cased, so it matches only when strHost itself is written in
    // lower case.
    if (strHead != strHost)
        return strUrl;
    if (strBase.Right(1) != L"/")
        strBase += L"/";
    return strBase + strUrl.Mid(strHost.GetLength());
}
} // namespace

CString MapWebHostUrl(const CString& strUrl)
{
    return MapHostUrl(strUrl, KV_HTTP KV_WEB_HOST L"/", L"KV_WEB_HOST_BASE");
}

CString MapMapHostUrl(const CString& strUrl)
{
    return MapHostUrl(strUrl, KV_HTTP KV_MAP_HOST L"/", L"KV_MAP_HOST_BASE");
}

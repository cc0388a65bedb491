#include "common/TestSeams.h"
#include "common/Constants.h"
#include "common/ProcessUtil.h"
#include "common/UpgradeEngine.h"

CString ReadEnvironmentValue(const wchar_t* pszName)
{
    wchar_t szValue[2048] = {};
    DWORD n = ::GetEnvironmentVariableW(pszName, szValue, 2048);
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
    return ReadEnvironmentValue(L"KV_UPGRADE_KILL_SCOPE") == L"dir";
}

CString MapWebHostUrl(const CString& strUrl)
{
    CString strBase = ReadEnvironmentValue(L"KV_WEB_HOST_BASE");
    CString strScheme = strBase.Left(7);
    strScheme.MakeLower();
    if (strScheme != L"http://")
        return strUrl;
    const CString strHost = KV_HTTP KV_WEB_HOST L"/";
    CString strHead = strUrl.Left(strHost.GetLength());
    strHead.MakeLower();
    if (strHead != strHost)
        return strUrl;
    if (strBase.Right(1) != L"/")
        strBase += L"/";
    return strBase + strUrl.Mid(strHost.GetLength());
}

#include "common/TestSeams.h"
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

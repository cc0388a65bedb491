// The settings file "%sKestavonc.kv", read and written with the Windows
// profile functions; every call holds m_csConfig for that one call.
#include "common/CommonData.h"

#include <cwchar>
#include <vector>

namespace
{
// Values are read into 256 characters: longer ones keep 255.
const DWORD g_nConfigValueChars = 256;
// A whole value grows its buffer up to this (a profile line is never longer).
const DWORD g_nWholeValueMaxChars = 65536;
} // namespace

bool CCommonData::ReadConfig(const CString& strSection, const CString& strKey, CString& strValue)
{
    strValue.Empty();
    CString strFile = GetConfigFilePath();
    wchar_t szValue[g_nConfigValueChars] = {};
    DWORD n;
    {
        CSingleLock lock(&m_csConfig);
        n = ::GetPrivateProfileStringW(strSection, strKey, L"", szValue, g_nConfigValueChars, strFile);
    }
    // A key that is present but empty also returns false, the same as a missing key, since both
    // yield 0 characters.
    if (n == 0)
        return false;
    strValue = CString(szValue, (int)n);
    return true;
}

bool CCommonData::ReadWholeConfig(const CString& strSection, const CString& strKey, CString& strValue)
{
    strValue.Empty();
    CString strFile = GetConfigFilePath();
    std::vector<wchar_t> buffer;
    DWORD n = 0;
    // A value cut to fit comes back with the buffer's size less one.
    for (DWORD nChars = g_nConfigValueChars; nChars <= g_nWholeValueMaxChars; nChars *= 2)
    {
        buffer.assign(nChars, L'\0');
        {
            CSingleLock lock(&m_csConfig);
            n = ::GetPrivateProfileStringW(strSection, strKey, L"", buffer.data(), nChars, strFile);
        }
        // Example: with 256 characters, a 300-character value returns 255, so 512 is tried next. A
        // 254-character value returns 254 and stops. A value of exactly 255 also retries. A value
        // still cut at 65536 keeps 65535 characters.
        if (n + 1 < nChars)
            break;
    }
    if (n == 0)
        return false;
    strValue = CString(buffer.data(), (int)n);
    return true;
}

void CCommonData::WriteConfig(const CString& strSection, const CString& strKey, const CString& strValue)
{
    CString strFile = GetConfigFilePath();
    CSingleLock lock(&m_csConfig);
    ::WritePrivateProfileStringW(strSection, strKey, strValue, strFile);
}

void CCommonData::WriteConfigInt(const CString& strSection, const CString& strKey, int nValue)
{
    CString strValue;
    strValue.Format(L"%d", nValue);
    WriteConfig(strSection, strKey, strValue);
}

bool CCommonData::ReadUserConfig(int nUserId, const CString& strKey, CString& strValue)
{
    CString strSection;
    // User sections are named by the decimal id, so user 42 reads section "42".
    strSection.Format(L"%d", nUserId);
    return ReadConfig(strSection, strKey, strValue);
}

void CCommonData::WriteUserConfig(int nUserId, const CString& strKey, const CString& strValue)
{
    CString strSection;
    strSection.Format(L"%d", nUserId);
    WriteConfig(strSection, strKey, strValue);
}

void CCommonData::ReadSwitch(const wchar_t* pszKey, int& bFlag)
{
    CString strValue;
    ReadConfig(L"DevMode", pszKey, strValue);
    if (strValue == L"1")
        bFlag = 1;
    else if (strValue == L"0")
        bFlag = 0;
}

void CCommonData::ReadSwitches()
{
    CString strValue;

    ReadSwitch(L"LocalMode", m_bLocalMode);
    ReadSwitch(L"Updata", m_bUpgradeCheck);
    ReadSwitch(L"UpdataTips", m_bUpgradeLog);

    ReadConfig(L"DevMode", L"UpdataInterval", strValue);
    // _wtoi gives 0 for a missing or non-numeric value, so only a positive interval replaces the
    // current one.
    int nInterval = _wtoi(strValue);
    if (nInterval > 0)
        m_nRefreshInterval = nInterval;

    ReadSwitch(L"CanResize", m_bCanResize);

    // The API base is replaced only when BaseUrl is present and non-empty, since ReadConfig
    // returns false for an empty value.
    if (ReadConfig(L"DevMode", L"BaseUrl", strValue))
        m_strApiBase = strValue;

    ReadConfig(L"general", L"AutoStartUp", strValue);
    // Auto start is on unless the value is exactly "0"; a missing key turns it on.
    m_bAutoStart = strValue == L"0" ? 0 : 1;

    ReadConfig(L"general", L"ModuleEnable", strValue);
    int nModules = _wtoi(strValue);
    // A missing, zero or negative value keeps the current module mask, initially 383.
    if (nModules > 0)
        m_nModuleEnable = nModules;
}

void LoadLogFileIndex()
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    // A missing key gives 0, so logging starts at "Log_01.txt".
    pData->m_nLogFileIndex =
        (int)::GetPrivateProfileIntW(L"general", L"LogFileIndex", 0, GetConfigFilePath());
}

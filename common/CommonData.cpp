/*
 * Keeps the single CCommonData behind a mutex: GetCommonData creates it on first use unless
 * DeleteCommonData(true) has ended it, and DeleteCommonData detaches the pointer under the lock
 * but deletes it outside. Every program path is built on GetExeDir, which prefers a test override
 * and otherwise takes the running module's folder with its trailing backslash. The session, code,
 * profile, ad list and city list are copied in and out under m_csShared, so threads never share
 * the stored objects.
 */
#include "common/CommonData.h"
#include "common/Constants.h"

#include <mutex>

namespace
{
std::mutex g_mxCommonData;
CCommonData* g_pCommonData = nullptr;
bool g_bCommonDataEnded = false;

std::mutex g_mxExeDir;
CString g_strExeDirOverride;
} // namespace

CCommonData::CCommonData() : m_strApiBase(g_strApiBase)
{
}

CCommonData::~CCommonData()
{
    m_hMainWnd = nullptr;
    m_areaList.RemoveAll();
    m_customCityList.RemoveAll();
}

CCommonData* GetCommonData()
{
    std::lock_guard<std::mutex> lock(g_mxCommonData);
    if (!g_pCommonData && !g_bCommonDataEnded)
        g_pCommonData = new CCommonData;
    return g_pCommonData;
}

void DeleteCommonData(bool bFinal)
{
    CCommonData* p;
    {
        std::lock_guard<std::mutex> lock(g_mxCommonData);
        p = g_pCommonData;
        g_pCommonData = nullptr;
        g_bCommonDataEnded = bFinal;
    }
    // Deleted outside the lock, so the destructor never runs while g_mxCommonData is held. A
    // GetCommonData call on another thread meanwhile sees null, or, when bFinal is false, creates
    // a fresh object.
    delete p;
}

CCommonData* ExchangeCommonDataForTest(CCommonData* pData)
{
    std::lock_guard<std::mutex> lock(g_mxCommonData);
    CCommonData* pOld = g_pCommonData;
    g_pCommonData = pData;
    return pOld;
}

void SetExeDirOverride(const CString& strDir)
{
    std::lock_guard<std::mutex> lock(g_mxExeDir);
    g_strExeDirOverride = strDir;
    // The trailing backslash is ensured, so "D:\Run" becomes "D:\Run\" and file names can be
    // appended directly.
    if (!g_strExeDirOverride.IsEmpty() && g_strExeDirOverride.Right(1) != L"\\")
        g_strExeDirOverride += L"\\";
}

CString GetExeDir()
{
    {
        std::lock_guard<std::mutex> lock(g_mxExeDir);
        if (!g_strExeDirOverride.IsEmpty())
            return g_strExeDirOverride;
    }
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    CString strPath(szPath);
    int n = strPath.ReverseFind(L'\\');
    // Without any backslash the directory is empty, and every derived path becomes a bare file
    // name.
    return n >= 0 ? strPath.Left(n + 1) : CString();
}

CString GetConfigFilePath() { return GetExeDir() + L"Kestavonc.kv"; }
CString GetAreaFilePath() { return GetExeDir() + L"area.kv"; }
CString GetPhotoTmpDir() { return GetExeDir() + L"PhotoTmp\\"; }
CString GetAudioDir() { return GetExeDir() + L"Audio\\"; }
CString GetUpdaterPath() { return GetExeDir() + L"Upwright.exe"; }
CString GetClientExePath() { return GetExeDir() + L"Kestavon.exe"; }
CString GetTemplateFilePath() { return GetExeDir() + L"template.kv"; }

CString CCommonData::GetLogFileName() const
{
    CString str;
    // m_nLogFileIndex counts from 0 while the file names count from 1: index 0 gives "Log_01.txt".
    str.Format(L"%sLog\\Log_%02d.txt", GetExeDir().GetString(), m_nLogFileIndex + 1);
    return str;
}

void CCommonData::SetSession(const SessionInfo& session)
{
    // The header is built before the lock is taken. m_bLoggedIn is set last, so a worker that sees
    // 1 finds both the session and the header already stored.
    CString strHeader = MakeAuthHeader(session);
    {
        CSingleLock lock(&m_csShared);
        m_session = session;
        m_strAuthHeader = strHeader;
    }
    m_bLoggedIn = 1;
}

SessionInfo CCommonData::GetSession() const
{
    CSingleLock lock(&m_csShared);
    return m_session;
}

CString CCommonData::GetOtp() const
{
    CSingleLock lock(&m_csShared);
    return m_strOtp;
}

void CCommonData::SetOtp(const CString& strOtp)
{
    CSingleLock lock(&m_csShared);
    m_strOtp = strOtp;
}

ProfileInfo CCommonData::GetProfile() const
{
    CSingleLock lock(&m_csShared);
    return m_profile;
}

void CCommonData::SetProfile(const ProfileInfo& profile)
{
    CSingleLock lock(&m_csShared);
    m_profile = profile;
}

CList<AdItem> CCommonData::GetAdList() const
{
    CSingleLock lock(&m_csShared);
    return m_adList;
}

void CCommonData::SetAdList(const CList<AdItem>& list)
{
    CSingleLock lock(&m_csShared);
    m_adList = list;
}

CList<AreaInfo> CCommonData::GetCustomCities() const
{
    CSingleLock lock(&m_csShared);
    return m_customCityList;
}

void CCommonData::SetCustomCities(const CList<AreaInfo>& list)
{
    CSingleLock lock(&m_csShared);
    m_customCityList = list;
}

int CCommonData::GetAdCount() const
{
    CSingleLock lock(&m_csShared);
    return m_adList.GetCount();
}

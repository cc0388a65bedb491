// CCommonData: the one process-wide state object of either program (settings
// file, log, program paths, session and profile, area table, switches).
// Reached through GetCommonData.
#pragma once

#include "mfc/Afx.h"
#include "common/AreaInfo.h"
#include "common/SessionInfo.h"
#include "common/ProfileInfo.h"
#include "common/AdItem.h"
#include "common/HardwareInfo.h"

#include <atomic>
#include <memory>

class CCommonData
{
public:
    CCommonData();
    ~CCommonData();
    CCommonData(const CCommonData&) = delete;
    CCommonData& operator=(const CCommonData&) = delete;

    // ---- settings file "%sKestavonc.kv" (all under m_csConfig) -------------
    bool ReadConfig(const CString& strSection, const CString& strKey, CString& strValue);
    // ReadConfig without the 255-character cut: for a value that may be
    // longer (the remembered password's protected form on newer Windows).
    bool ReadWholeConfig(const CString& strSection, const CString& strKey, CString& strValue);
    void WriteConfig(const CString& strSection, const CString& strKey, const CString& strValue);
    void WriteConfigInt(const CString& strSection, const CString& strKey, int nValue);
    bool ReadUserConfig(int nUserId, const CString& strKey, CString& strValue);
    void WriteUserConfig(int nUserId, const CString& strKey, const CString& strValue);
    // The main window's start-up switches (DevMode and general) into the
    // members; values that do not match leave a member as it is.
    void ReadSwitches();
    // One switch of section DevMode: "1" sets the flag, "0" clears it,
    // anything else (missing included) leaves it.
    void ReadSwitch(const wchar_t* pszKey, int& bFlag);

    // ---- log "%sLog\Log_%02d.txt" (under m_csLog) --------------------------
    void WriteLog(CString strText);
    void WriteUpgradeLog(CString strText);
    CString GetLogFileName() const;

    // ---- request convention -------------------------------------------------
    CString BuildRequestUrl(const CString& strPath) const;
    CString BuildAuthHeader();
    CString BuildCodeUrl(const CString& strPageUrl);
    // Stores the login reply, builds the authorization header, and only then
    // marks the user as logged in (workers start on that mark).
    void SetSession(const SessionInfo& session);
    // "Authorization: Basic ..." header text of a session (no caching).
    CString MakeAuthHeader(const SessionInfo& session) const;
    SessionInfo GetSession() const;

    // ---- texts shared between threads: copies under m_csShared --------------
    CString GetOtp() const;
    void SetOtp(const CString& strOtp);
    ProfileInfo GetProfile() const;
    void SetProfile(const ProfileInfo& profile);
    CList<AdItem> GetAdList() const;
    void SetAdList(const CList<AdItem>& list);
    int GetAdCount() const;
    // The subscription cities: replaced by the settings dialog on the UI
    // thread, copied by the subscription pop-up's worker before each request.
    CList<AreaInfo> GetCustomCities() const;
    void SetCustomCities(const CList<AreaInfo>& list);

    // ---- area table ---------------------------------------------------------
    // Loads area.kv of the program directory into m_areaList; always true.
    // The list is replaced only when the file is read and parses as a JSON
    // array; a missing file, one that does not parse or whose root is not an
    // array leaves the list as it was. Null elements are skipped, and so is
    // an element that is not an object, one whose member "1" to "6" holds
    // anything but a string (missing or null: an empty text), or one whose
    // code, type or parent lies outside int.
    bool LoadAreaFile();
    bool LoadAreaFileFrom(const CString& strPath);
    // The loader's work on the file's bytes: true when the table was
    // replaced, false (the table keeps its content) when they are no area table.
    bool LoadAreaBytes(const char* pData, size_t nSize);
    CString GetAreaName(int nCode) const;
    void GetAreaRecord(int nCode, AreaInfo& info) const;
    CString GetAreaFullName(int nCode) const;
    CString GetAreaNames(const CList<AreaInfo>& list) const;
    int GetChildAreas(CList<AreaChoiceInfo>& list, int nParent) const;

    // ---- file digest (under m_csFile) ---------------------------------------
    bool GetFileMd5(const CString& strPath, CString& strDigest);
    // The digests read through one buffer of this size, made on the first.
    enum { MD5_BUFFER_SIZE = 256 * 1024 + 64 };

public:
    CCriticalSection m_csLog;
    CCriticalSection m_csConfig;
    CCriticalSection m_csFile;
    std::atomic<int> m_bLoggedIn{0};
    int m_nLogFileIndex = 0;
    CString m_strAuthHeader;      // guarded by m_csShared
    CString m_strLoginPassword;
    SessionInfo m_session;        // written before m_bLoggedIn is set, read-only after
    ProfileInfo m_profile;        // guarded by m_csShared
    int m_bLocalMode = 0;
    int m_bUpgradeCheck = 1;
    int m_bUpgradeLog = 0;
    int m_bCanResize = 0;
    int m_bDevMode = 0;
    CList<AreaInfo> m_areaList;   // loaded once on the UI thread before any reader starts
    CString m_strOtp;             // guarded by m_csShared
    CList<AreaInfo> m_customCityList; // guarded by m_csShared
    CList<AdItem> m_adList;       // guarded by m_csShared
    std::atomic<int> m_nRefreshInterval{0};
    CString m_strApiBase;
    HWND m_hMainWnd = nullptr;
    std::atomic<int> m_nBrowserState{0};
    HardwareInfo m_hardwareInfo;
    int m_bAutoStart = 0;
    int m_nStartMode = 0;
    int m_nModuleEnable = 383;
    int m_bYaHeiFont = 0;

    mutable CCriticalSection m_csShared;

private:
    std::unique_ptr<unsigned char[]> m_pMd5Buffer; // under m_csFile
};

// Creates the object on first use. After DeleteCommonData(true) it returns
// null: nothing may re-create the state once the program has torn it down.
CCommonData* GetCommonData();
// bFinal = false lets a later GetCommonData create a fresh object (tests).
void DeleteCommonData(bool bFinal = true);
// Tests: puts pData in place of the current object and returns that one;
// neither is created or deleted.
CCommonData* ExchangeCommonDataForTest(CCommonData* pData);

// Program paths; each ends as the Parts give (directories end in "\").
CString GetExeDir();
// Test and driver seam: use this folder as the program directory (empty: the
// running module's folder).
void SetExeDirOverride(const CString& strDir);
CString GetConfigFilePath();
CString GetAreaFilePath();
CString GetPhotoTmpDir();
CString GetAudioDir();
CString GetUpdaterPath();
CString GetClientExePath();
CString GetTemplateFilePath();

// Loads LogFileIndex of section general into m_nLogFileIndex.
void LoadLogFileIndex();

/*
 * Gives each test its own served folder and program directory, points the test service and the
 * engine at them, and records what the engine did. SetUp must run first: it resets the service,
 * clears common data, creates the serve root with its Kestavon subfolder and the program folder,
 * makes the program folder the executable directory and posts both Unix paths to
 * /__control/upgrade. Serve, Local and SetFlags shape the stage, and ServeManifestOnce and
 * ConfigureEngine prepare a run. RequestedFiles, LogLines, RestartKey, Boxes and KillCalls read
 * the outcome, the last two from statics filled by the hooks.
 */
#include "UpgradeFixture.h"
#include "common/CommonData.h"
#include "common/TextConvert.h"

#include <shlobj.h>

// Shared by the static hooks; the mutex guards the boxes because a box may be shown from any
// thread the engine uses.
std::mutex CUpgradeTest::s_mxBoxes;
std::vector<MessageBoxCall> CUpgradeTest::s_boxes;
int CUpgradeTest::s_nKillCalls = 0;

std::string UnixPath(const CString& strWinPath)
{
    typedef char*(__cdecl * PFN_UNIX)(const wchar_t*);
    PFN_UNIX pfn =
        (PFN_UNIX)(void*)::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    // The export exists only under Wine; without it the result is empty and SetUp's check stops
    // the test.
    if (!pfn)
        return std::string();
    char* psz = pfn(strWinPath);
    if (!psz)
        return std::string();
    // Copied before the buffer is handed back to the process heap.
    std::string str(psz);
    ::HeapFree(::GetProcessHeap(), 0, psz);
    return str;
}

bool WriteFileWithFolders(const CString& strPath, const std::string& bytes)
{
    int nSlash = strPath.ReverseFind(L'\\');
    // A folder that cannot be created shows up as WriteFileBytes failing.
    if (nSlash > 0)
        ::SHCreateDirectoryExW(nullptr, strPath.Left(nSlash), nullptr);
    return WriteFileBytes(strPath, bytes);
}

void CUpgradeTest::SetUp()
{
    ASSERT_TRUE(CFakePlatform::Available()) << "the test needs its stand-in service (KV_TEST_BASE)";
    ASSERT_TRUE(CFakePlatform::Reset());
    DeleteCommonData(false);
    m_strServeRoot = MakeTestDir(L"serve");
    m_strServeDir = m_strServeRoot + L"Kestavon\\";
    ::CreateDirectoryW(m_strServeDir, nullptr);
    m_strProgDir = MakeTestDir(L"prog");
    SetExeDirOverride(m_strProgDir);
    // Turns the upgrade log on so its lines reach the log file that LogLines reads.
    GetCommonData()->m_bUpgradeLog = 1;
    SetFlags("{}");

    Json::Value control(Json::objectValue);
    // Posted without the trailing backslash; an empty path means UnixPath failed, and the next
    // line stops the test.
    control["dir"] = UnixPath(m_strServeDir.Left(m_strServeDir.GetLength() - 1));
    control["flags"] = UnixPath(m_strServeRoot + L"flags.json");
    ASSERT_FALSE(control["dir"].asString().empty());
    Json::StreamWriterBuilder w;
    std::string reply;
    ASSERT_EQ(CFakePlatform::Raw(L"POST", L"/__control/upgrade", Json::writeString(w, control), reply), 200)
        << reply;

    {
        std::lock_guard<std::mutex> lock(s_mxBoxes);
        s_boxes.clear();
    }
    s_nKillCalls = 0;
    // Installed only after the records are cleared, so no earlier box can leak into this test.
    KvSetMessageBoxHook(MessageBoxHook);
}

void CUpgradeTest::TearDown()
{
    KvSetMessageBoxHook(nullptr);
    std::string reply;
    // Clears the service's folder setting; the reply is not checked.
    CFakePlatform::Raw(L"POST", L"/__control/upgrade", "{\"dir\":null}", reply);
    DeleteCommonData(false);
    SetExeDirOverride(CString());
}

void CUpgradeTest::Serve(const CString& strRelPath, const std::string& bytes)
{
    ASSERT_TRUE(WriteFileWithFolders(m_strServeDir + strRelPath, bytes));
}

void CUpgradeTest::SetFlags(const std::string& strJson)
{
    ASSERT_TRUE(WriteFileBytes(m_strServeRoot + L"flags.json", strJson));
}

void CUpgradeTest::Local(const CString& strRelPath, const std::string& bytes, bool bReadOnly)
{
    CString strPath = m_strProgDir + strRelPath;
    ASSERT_TRUE(WriteFileWithFolders(strPath, bytes));
    if (bReadOnly)
        ::SetFileAttributesW(strPath, FILE_ATTRIBUTE_READONLY);
}

std::string CUpgradeTest::LocalBytes(const CString& strRelPath) const
{
    return ReadFileBytes(m_strProgDir + strRelPath);
}

bool CUpgradeTest::LocalExists(const CString& strRelPath) const
{
    return FileExists(m_strProgDir + strRelPath);
}

CString CUpgradeTest::ManifestUrl() const
{
    return CFakePlatform::Base() + L"pc/upgrade/upgrade.json";
}

Json::Value CUpgradeTest::ServedManifest() const
{
    std::string reply;
    if (CFakePlatform::Raw(L"GET", L"/pc/upgrade/upgrade.json", "", reply) != 200)
        return Json::Value();
    return ParseJson(reply);
}

void CUpgradeTest::ServeManifestOnce(const Json::Value& manifest)
{
    Json::Value fault(Json::objectValue);
    // A "wrongtype" fault on the manifest path carrying the document as its body.
    fault["kind"] = "wrongtype";
    fault["path"] = "/pc/upgrade/upgrade.json";
    fault["body"] = manifest;
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
}

void CUpgradeTest::ConfigureEngine(CUpgradeEngine& engine, int nMode) const
{
    // m_pfnKillOthers becomes RecordKill, so runs count kill calls instead of acting on them.
    engine.m_UpgradeMode = nMode;
    engine.m_strManifestUrl = ManifestUrl();
    engine.m_strProgramDir = m_strProgDir;
    engine.m_pfnKillOthers = RecordKill;
}

std::multiset<std::string> CUpgradeTest::RequestedFiles() const
{
    // Example: "/pc/upgrade/Kestavon/sub/b.txt" becomes "sub/b.txt". The manifest path lacks the
    // prefix and is not counted.
    static const std::string s_strPrefix = "/pc/upgrade/Kestavon/";
    std::multiset<std::string> files;
    Json::Value requests = CFakePlatform::Requests();
    for (const Json::Value& r : requests)
    {
        std::string strPath = r["path"].asString();
        if (strPath.compare(0, s_strPrefix.size(), s_strPrefix) == 0)
            files.insert(strPath.substr(s_strPrefix.size()));
    }
    return files;
}

std::vector<CString> CUpgradeTest::LogLines() const
{
    std::vector<CString> lines;
    CCommonData* pData = GetCommonData();
    if (!pData)
        return lines;
    std::string bytes = ReadFileBytes(pData->GetLogFileName());
    // Decoded as code page 936 and split on CRLF; a last line without CRLF is not returned.
    CString strText = CodePageToWide(bytes.data(), (int)bytes.size(), 936);
    int nStart = 0;
    for (int nEnd; (nEnd = strText.Find(L"\r\n", nStart)) >= 0; nStart = nEnd + 2)
        lines.push_back(strText.Mid(nStart, nEnd - nStart));
    return lines;
}

bool CUpgradeTest::LogHas(const wchar_t* pszText) const
{
    for (const CString& str : LogLines())
        if (str.Find(pszText) >= 0)
            return true;
    return false;
}

CString CUpgradeTest::RestartKey() const
{
    CString str;
    // An unreadable key and an empty value both give an empty string.
    if (!GetCommonData()->ReadConfig(L"general", L"Restart", str))
        return CString();
    return str;
}

std::vector<MessageBoxCall> CUpgradeTest::Boxes()
{
    std::lock_guard<std::mutex> lock(s_mxBoxes);
    return s_boxes;
}

int CUpgradeTest::MessageBoxHook(HWND, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType)
{
    std::lock_guard<std::mutex> lock(s_mxBoxes);
    // The thread id lets a test tell a box on the caller's thread from one on a background thread.
    // IDOK lets the engine go on.
    s_boxes.push_back(MessageBoxCall{pszText, pszCaption, uType, ::GetCurrentThreadId()});
    return IDOK;
}

int CUpgradeTest::RecordKill(const CString&)
{
    ++s_nKillCalls;
    return 0;
}

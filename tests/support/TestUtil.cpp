/*
 * Provides the folder, file, environment and resource helpers of the test programs. MakeTestDir
 * names each folder by process id and a per-process counter under TestRoot, and records it in
 * g_testDirs under g_mxTestDirs, tagged by whether a test was running. RemoveTestDirs runs as each
 * test and the program end; it takes the matching records out under the lock and removes their
 * trees with RemoveTestTree, which retries RemoveTreeOnce. BeginProgramDir builds on MakeTestDir
 * and the exe-folder override, and CHeldClock holds the program clock for its lifetime.
 */
#include "TestUtil.h"
#include "common/Clock.h"

#include "common/CommonData.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <atomic>
#include <mutex>
#include <vector>

CString TestEnv(const wchar_t* pszName)
{
    wchar_t buf[4096];
    DWORD n = ::GetEnvironmentVariableW(pszName, buf, 4096);
    // A return of 4096 or more is the size the value would need, so a longer value counts as
    // unset, as does an empty or missing one.
    if (n == 0 || n >= 4096)
        return CString();
    return CString(buf, (int)n);
}

namespace
{
struct TestDirInfo
{
    CString strDir;
    bool bInTest; // made while a test ran: removed when it ends
};
std::mutex g_mxTestDirs;
std::vector<TestDirInfo> g_testDirs;

CString TestRoot()
{
    wchar_t szTemp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, szTemp);
    CString strRoot(szTemp);
    if (strRoot.Right(1) != L"\\")
        strRoot += L"\\";
    return strRoot + L"kvtest\\";
}

bool RemoveTreeOnce(const CString& strDir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(strDir + L"\\*", &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            CString strName(fd.cFileName);
            if (strName == L"." || strName == L"..")
                continue;
            CString strPath = strDir + L"\\" + strName;
            // Real subfolders are emptied recursively and then removed by their own final
            // RemoveDirectoryW; a directory reparse point is not entered, only removed below.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            {
                RemoveTreeOnce(strPath);
                continue;
            }
            // DeleteFileW refuses read-only files, so the attribute is cleared first.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                ::SetFileAttributesW(strPath, FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ::RemoveDirectoryW(strPath);
            else
                ::DeleteFileW(strPath);
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryW(strDir);
    // Success is judged by the folder being gone rather than by the calls above, so a partial
    // removal returns false and RemoveTestTree tries again.
    return ::GetFileAttributesW(strDir) == INVALID_FILE_ATTRIBUTES;
}
} // namespace

bool RemoveTestTree(const CString& strDir)
{
    CString str(strDir);
    // Trailing backslashes are trimmed so the search pattern becomes dir\*; an empty path is
    // refused rather than turned into a search of \*.
    str.TrimRight(L"\\");
    if (str.IsEmpty())
        return false;
    // A file a thread of the test still holds (a download that is ending)
    // goes a moment later.
    for (int i = 0; i < 40; ++i)
    {
        // Up to 40 tries 50 ms apart, about two seconds in all.
        if (RemoveTreeOnce(str))
            return true;
        ::Sleep(50);
    }
    return false;
}

void RemoveTestDirs(bool bAll)
{
    std::vector<TestDirInfo> dirs;
    {
        std::lock_guard<std::mutex> lock(g_mxTestDirs);
        for (auto it = g_testDirs.begin(); it != g_testDirs.end();)
        {
            // A folder made outside a test stays listed until the call with bAll.
            if (bAll || it->bInTest)
            {
                dirs.push_back(*it);
                it = g_testDirs.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    // Removal happens after the lock is released, so the retries of RemoveTestTree never hold the
    // mutex.
    for (const TestDirInfo& info : dirs)
        RemoveTestTree(info.strDir);
    if (bAll)
        ::RemoveDirectoryW(TestRoot()); // only when no other program's folder is left in it
}

CString MakeTestDir(const wchar_t* pszName)
{
    static std::atomic<int> s_nSeq{0};
    CString strRoot = TestRoot();
    CString strDir;
    strDir.Format(L"%s%s_%lu_%d\\", strRoot.GetString(), pszName, ::GetCurrentProcessId(), ++s_nSeq);
    // Start empty: remove what an earlier run with the same id left.
    if (::GetFileAttributesW(strDir) != INVALID_FILE_ATTRIBUTES)
        RemoveTestTree(strDir);
    // Another test program removes the shared root when it ends and finds it
    // empty: make it again until our folder stands in it.
    for (int i = 0; i < 10; ++i)
    {
        ::CreateDirectoryW(strRoot, nullptr);
        if (::CreateDirectoryW(strDir, nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
            break;
    }
    {
        std::lock_guard<std::mutex> lock(g_mxTestDirs);
        // current_test_info() is null outside a running test, so such folders wait for the
        // program's end.
        g_testDirs.push_back({strDir, testing::UnitTest::GetInstance()->current_test_info() != nullptr});
    }
    return strDir;
}

bool WriteFileBytes(const CString& strPath, const std::string& bytes)
{
    HANDLE h = ::CreateFileW(strPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // An empty string writes nothing and succeeds, leaving an empty file because CREATE_ALWAYS
    // truncates; otherwise every byte must be written.
    bool ok = bytes.empty() || (::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
                                written == bytes.size());
    ::CloseHandle(h);
    return ok;
}

std::string ReadFileBytes(const CString& strPath)
{
    std::string out;
    // Opened with shared read and write access so that a file another handle still holds can be
    // read; an open failure and an empty file both give an empty string.
    HANDLE h = ::CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[65536];
    DWORD n = 0;
    while (::ReadFile(h, buf, sizeof(buf), &n, nullptr) && n > 0)
        out.append(buf, n);
    ::CloseHandle(h);
    return out;
}

DWORD CountGdiObjects()
{
    if (DWORD n = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS))
        return n;
    DWORD n = 0;
    for (ULONG_PTR i = 1; i < 0x10000; ++i)
        n += ::GetObjectType((HGDIOBJ)i) != 0;
    return n;
}

SIZE_T ProcessPrivateBytes()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    // A failed query gives 0.
    return ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof(pmc)) ? pmc.PagefileUsage : 0;
}

bool FileExists(const CString& strPath)
{
    return ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
}

bool AnyFileLike(const CString& strPattern)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(strPattern, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(h);
    return true;
}

std::string U8(const wchar_t* psz)
{
    int n = ::WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    // n counts the terminator: for L"ab" n is 3 and s gets 2 bytes; an n of 0 (failure) or 1
    // (empty text) leaves s empty and skips the second call.
    std::string s((size_t)(n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, psz, -1, &s[0], n, nullptr, nullptr);
    return s;
}

namespace
{
void CopyFiles(const CString& strFrom, const CString& strTo)
{
    ::CreateDirectoryW(strTo, nullptr);
    WIN32_FIND_DATAW fd;
    // strFrom must end in a backslash, since names are appended to it directly; existing target
    // files are overwritten.
    HANDLE h = ::FindFirstFileW(strFrom + L"*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const CString strName(fd.cFileName);
        if (strName == L"." || strName == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyFiles(strFrom + strName + L"\\", strTo + strName + L"\\");
        else
            ::CopyFileW(strFrom + strName, strTo + strName, FALSE);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
}
} // namespace

CString BeginProgramDir(const wchar_t* pszName)
{
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    CString strBin(szPath);
    // Keeps the exe path up to and including its last backslash.
    strBin = strBin.Left(strBin.ReverseFind(L'\\') + 1);
    CString strDir = MakeTestDir(pszName);
    for (const wchar_t* pszFile : {L"area.kv", L"InsuranceOrderDetail.kv"})
        ::CopyFileW(strBin + pszFile, strDir + pszFile, FALSE);
    CopyFiles(strBin + L"image\\", strDir + L"image\\");
    SetExeDirOverride(strDir);
    return strDir;
}

void EndProgramDir(const CString& strDir)
{
    // The override is cleared before the folder is removed.
    SetExeDirOverride(CString());
    RemoveTestTree(strDir);
}

CHeldClock::CHeldClock()
{
    SYSTEMTIME st = {};
    st.wYear = 2015;
    st.wMonth = 10;
    st.wDay = 19;
    st.wHour = 8;
    st.wMinute = 30;
    st.wSecond = 5;
    KvSetTestClock(&st);
}

CHeldClock::~CHeldClock()
{
    // nullptr releases the held time.
    KvSetTestClock(nullptr);
}

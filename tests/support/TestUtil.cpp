#include "TestUtil.h"

#include <shellapi.h>
#include <atomic>

CString TestEnv(const wchar_t* pszName)
{
    wchar_t buf[4096];
    DWORD n = ::GetEnvironmentVariableW(pszName, buf, 4096);
    if (n == 0 || n >= 4096)
        return CString();
    return CString(buf, (int)n);
}

CString MakeTestDir(const wchar_t* pszName)
{
    static std::atomic<int> s_nSeq{0};
    wchar_t szTemp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, szTemp);
    CString strRoot(szTemp);
    if (strRoot.Right(1) != L"\\")
        strRoot += L"\\";
    strRoot += L"kvtest\\";
    ::CreateDirectoryW(strRoot, nullptr);
    CString strDir;
    strDir.Format(L"%s%s_%lu_%d\\", strRoot.GetString(), pszName, ::GetCurrentProcessId(), ++s_nSeq);
    // Start empty: remove what an earlier run with the same id left.
    SHFILEOPSTRUCTW op = {};
    CString strFrom = strDir.Left(strDir.GetLength() - 1);
    std::wstring from = strFrom.Str();
    from.push_back(0);
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    if (::GetFileAttributesW(strFrom) != INVALID_FILE_ATTRIBUTES)
        ::SHFileOperationW(&op);
    ::CreateDirectoryW(strDir, nullptr);
    return strDir;
}

bool WriteFileBytes(const CString& strPath, const std::string& bytes)
{
    HANDLE h = ::CreateFileW(strPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty() || (::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
                                written == bytes.size());
    ::CloseHandle(h);
    return ok;
}

std::string ReadFileBytes(const CString& strPath)
{
    std::string out;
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

bool FileExists(const CString& strPath)
{
    return ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
}

std::string U8(const wchar_t* psz)
{
    int n = ::WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    std::string s((size_t)(n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, psz, -1, &s[0], n, nullptr, nullptr);
    return s;
}

void RemoveTestDir(const CString& strDir)
{
    CString strFrom = strDir;
    if (strFrom.Right(1) == L"\\")
        strFrom = strFrom.Left(strFrom.GetLength() - 1);
    if (strFrom.IsEmpty() || ::GetFileAttributesW(strFrom) == INVALID_FILE_ATTRIBUTES)
        return;
    std::wstring from = strFrom.Str();
    from.push_back(0);
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    ::SHFileOperationW(&op);
}

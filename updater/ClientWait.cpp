#include "updater/ClientWait.h"

#include <tlhelp32.h>

#include <vector>

namespace
{
const wchar_t g_strClientExeName[] = L"Kestavon.exe";

CString FolderOf(const CString& strPath)
{
    wchar_t szFull[MAX_PATH * 4];
    DWORD n = ::GetFullPathNameW(strPath, MAX_PATH * 4, szFull, nullptr);
    CString str = n > 0 && n < MAX_PATH * 4 ? CString(szFull, (int)n) : strPath;
    return str.MakeLower();
}

// Handles (SYNCHRONIZE) of the client copies running from strDirLower.
std::vector<HANDLE> OpenClientCopies(const CString& strDirLower)
{
    std::vector<HANDLE> handles;
    HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return handles;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof(pe);
    for (BOOL bMore = ::Process32FirstW(hSnap, &pe); bMore; bMore = ::Process32NextW(hSnap, &pe))
    {
        if (pe.th32ProcessID == ::GetCurrentProcessId() || _wcsicmp(pe.szExeFile, g_strClientExeName) != 0)
            continue;
        HANDLE hProcess =
            ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pe.th32ProcessID);
        if (!hProcess)
            continue;
        wchar_t szImage[MAX_PATH * 4];
        DWORD n = MAX_PATH * 4;
        bool bOurs = false;
        if (::QueryFullProcessImageNameW(hProcess, 0, szImage, &n))
        {
            CString strImage(szImage, (int)n);
            int nSlash = strImage.ReverseFind(L'\\');
            bOurs = nSlash >= 0 && FolderOf(strImage.Left(nSlash + 1)) == strDirLower;
        }
        if (bOurs)
            handles.push_back(hProcess);
        else
            ::CloseHandle(hProcess);
    }
    ::CloseHandle(hSnap);
    return handles;
}
} // namespace

bool WaitForClientsToExit(const CString& strDir, DWORD dwMilliseconds)
{
    CString strDirLower = FolderOf(strDir);
    if (strDirLower.Right(1) != L"\\")
        strDirLower += L"\\";
    std::vector<HANDLE> handles = OpenClientCopies(strDirLower);
    const ULONGLONG nDeadline = ::GetTickCount64() + dwMilliseconds;
    bool bAllGone = true;
    for (HANDLE h : handles)
    {
        ULONGLONG nNow = ::GetTickCount64();
        DWORD dwLeft = nNow < nDeadline ? (DWORD)(nDeadline - nNow) : 0;
        if (::WaitForSingleObject(h, dwLeft) != WAIT_OBJECT_0)
            bAllGone = false;
        ::CloseHandle(h);
    }
    return bAllGone;
}

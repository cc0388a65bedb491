/*
 * Finds other running copies of the client executable through a Toolhelp process snapshot,
 * optionally keeping only those whose executable folder matches a given one, and ends them.
 * OpenClientProcesses does the search and returns open handles. KillClientCopies terminates each
 * one, waits a bounded time and closes the handle. Folder matching compares full, lower-cased
 * paths ending in a backslash on both sides.
 */
#include "common/ProcessUtil.h"

#include <tlhelp32.h>

namespace
{
const wchar_t g_strClientExeName[] = L"Kestavon.exe";
// How long an ended copy may take to go away before we pass on.
const DWORD g_dwExitWaitMs = 5000;

CString FullFolderLower(const CString& strDir)
{
    wchar_t szFull[MAX_PATH * 4];
    // GetFullPathNameW resolves relative parts; when it fails or the result does not fit the
    // buffer, the input is used as it stands.
    DWORD n = ::GetFullPathNameW(strDir, MAX_PATH * 4, szFull, nullptr);
    CString str = n > 0 && n < MAX_PATH * 4 ? CString(szFull, (int)n) : strDir;
    // The trailing backslash makes "C:\App" and "C:\App\" compare equal; lower case makes the
    // comparison ignore letter case.
    if (str.Right(1) != L"\\")
        str += L"\\";
    return str.MakeLower();
}

// The folder of a process's executable, lower case, ending in "\".
CString ProcessFolderLower(HANDLE hProcess)
{
    wchar_t szPath[MAX_PATH * 4];
    DWORD n = MAX_PATH * 4;
    if (!::QueryFullProcessImageNameW(hProcess, 0, szPath, &n))
        return CString();
    CString str(szPath, (int)n);
    // The last backslash of the image path ends its folder; a path without one gives "", which
    // never equals a folder ending in "\".
    int nSlash = str.ReverseFind(L'\\');
    if (nSlash < 0)
        return CString();
    return FullFolderLower(str.Left(nSlash + 1));
}

int KillClientCopies(const CString* pDir)
{
    for (HANDLE hProcess : OpenClientProcesses(pDir, PROCESS_TERMINATE | SYNCHRONIZE))
    {
        // The wait happens only when termination succeeded; either way the handle is closed, and
        // the function returns 0 whatever happened.
        if (::TerminateProcess(hProcess, 0))
            ::WaitForSingleObject(hProcess, g_dwExitWaitMs);
        ::CloseHandle(hProcess);
    }
    return 0;
}
} // namespace

int KillOtherInstances()
{
    return KillClientCopies(nullptr);
}

int KillOtherInstancesInDir(const CString& strDir)
{
    return KillClientCopies(&strDir);
}

std::vector<HANDLE> OpenClientProcesses(const CString* pDir, DWORD dwAccess)
{
    std::vector<HANDLE> handles;
    CString strDir = pDir ? FullFolderLower(*pDir) : CString();
    // The folder check reads the image name, which needs query access, so it is added only when a
    // folder is given.
    if (pDir)
        dwAccess |= PROCESS_QUERY_LIMITED_INFORMATION;
    const DWORD dwSelf = ::GetCurrentProcessId();
    HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return handles;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof(pe);
    for (BOOL bMore = ::Process32FirstW(hSnap, &pe); bMore; bMore = ::Process32NextW(hSnap, &pe))
    {
        // Skips this process and every executable of another name, compared without letter case.
        if (pe.th32ProcessID == dwSelf || _wcsicmp(pe.szExeFile, g_strClientExeName) != 0)
            continue;
        HANDLE hProcess = ::OpenProcess(dwAccess, FALSE, pe.th32ProcessID);
        // A copy that cannot be opened with the access asked for is passed over silently.
        if (!hProcess)
            continue;
        if (!pDir || ProcessFolderLower(hProcess) == strDir)
            handles.push_back(hProcess);
        else
            ::CloseHandle(hProcess);
    }
    ::CloseHandle(hSnap);
    return handles;
}

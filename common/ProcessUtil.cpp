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
    DWORD n = ::GetFullPathNameW(strDir, MAX_PATH * 4, szFull, nullptr);
    CString str = n > 0 && n < MAX_PATH * 4 ? CString(szFull, (int)n) : strDir;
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
    int nSlash = str.ReverseFind(L'\\');
    if (nSlash < 0)
        return CString();
    return FullFolderLower(str.Left(nSlash + 1));
}

// pDir null: any folder.
int KillClientCopies(const CString* pDir)
{
    CString strDir = pDir ? FullFolderLower(*pDir) : CString();
    CString strName(g_strClientExeName);
    strName.MakeLower();
    DWORD dwSelf = ::GetCurrentProcessId();

    HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof(pe);
    for (BOOL bMore = ::Process32FirstW(hSnap, &pe); bMore; bMore = ::Process32NextW(hSnap, &pe))
    {
        if (pe.th32ProcessID == dwSelf)
            continue;
        CString strExe(pe.szExeFile);
        if (strExe.MakeLower() != strName)
            continue;
        DWORD dwAccess = PROCESS_TERMINATE | SYNCHRONIZE | (pDir ? PROCESS_QUERY_LIMITED_INFORMATION : 0);
        HANDLE hProcess = ::OpenProcess(dwAccess, FALSE, pe.th32ProcessID);
        if (!hProcess)
            continue;
        if (!pDir || ProcessFolderLower(hProcess) == strDir)
        {
            if (::TerminateProcess(hProcess, 0))
                ::WaitForSingleObject(hProcess, g_dwExitWaitMs);
        }
        ::CloseHandle(hProcess);
    }
    ::CloseHandle(hSnap);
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

/*
 * Opens an address with the shell, or, when the capture variable names a file, appends the address
 * there instead so tests can see it.
 */
#include "updater/ShellLaunch.h"
#include "common/TextConvert.h"

#include <shellapi.h>

namespace
{
const wchar_t g_strCaptureVariable[] = L"KV_SHELL_LAUNCH_LOG";

bool CaptureLaunch(const CString& strFile, const CString& strAddress)
{
    HANDLE hFile = ::CreateFileW(strFile, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    std::string strLine = ToUtf8String(L"open " + strAddress + L"\n");
    DWORD dwWritten = 0;
    BOOL bOk = ::WriteFile(hFile, strLine.data(), (DWORD)strLine.size(), &dwWritten, nullptr);
    ::CloseHandle(hFile);
    return bOk && dwWritten == strLine.size();
}
} // namespace

bool KvShellOpen(const CString& strAddress)
{
    wchar_t szFile[MAX_PATH * 2] = {};
    DWORD n = ::GetEnvironmentVariableW(g_strCaptureVariable, szFile, MAX_PATH * 2);
    // Zero means the variable is unset or empty, and a value at or above the buffer size means the
    // name did not fit; both fall through to the real shell.
    if (n > 0 && n < MAX_PATH * 2)
        return CaptureLaunch(CString(szFile), strAddress);
    HINSTANCE h = ::ShellExecuteW(nullptr, L"open", strAddress, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success with a value above 32.
    return (INT_PTR)h > 32;
}

// The tests' stand-in for the client, copied as Kestavon.exe into a program
// directory. It appends to stub-log.txt beside itself one line with its
// process id, its raw command line, the arguments behind the program name
// and the Restart value of Kestavonc.kv,
// then ends. Started with "hold [MS]" it also keeps held.dat open without
// sharing and waits until it is ended (or MS milliseconds, after which it
// notes "self-exit").
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace
{
std::wstring ModuleDir()
{
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring str(szPath);
    return str.substr(0, str.find_last_of(L'\\') + 1);
}

void AppendLine(const std::wstring& strDir, const std::wstring& strLine)
{
    std::wstring strText = strLine + L"\n";
    int n = ::WideCharToMultiByte(CP_UTF8, 0, strText.c_str(), (int)strText.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, strText.c_str(), (int)strText.size(), &bytes[0], n, nullptr, nullptr);
    HANDLE h = ::CreateFileW((strDir + L"stub-log.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dw = 0;
    ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &dw, nullptr);
    ::CloseHandle(h);
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    const std::wstring strDir = ModuleDir();
    const wchar_t* pszCommandLine = ::GetCommandLineW();
    wchar_t szRestart[64] = {};
    ::GetPrivateProfileStringW(L"general", L"Restart", L"<none>", szRestart, 64,
                               (strDir + L"Kestavonc.kv").c_str());
    const std::wstring strPid = std::to_wstring(::GetCurrentProcessId());
    // Arguments behind the program name (an empty command line has none).
    int nArgs = 0;
    LPWSTR* ppArgs = *pszCommandLine ? ::CommandLineToArgvW(pszCommandLine, &nArgs) : nullptr;
    std::wstring strArgs;
    for (int i = 1; ppArgs && i < nArgs; ++i)
        strArgs += (i > 1 ? L" " : L"") + std::wstring(ppArgs[i]);
    AppendLine(strDir, L"start pid=" + strPid + L" cmd=[" + pszCommandLine + L"] args=[" + strArgs + L"] restart=[" +
                           szRestart + L"]");

    bool bHold = ppArgs && nArgs >= 2 && lstrcmpW(ppArgs[1], L"hold") == 0;
    if (!bHold)
        return 0;
    DWORD dwMs = nArgs >= 3 ? (DWORD)_wtoi(ppArgs[2]) : INFINITE;
    HANDLE hHeld = ::CreateFileW((strDir + L"held.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    AppendLine(strDir, L"holding pid=" + strPid + (hHeld == INVALID_HANDLE_VALUE ? L" (no file)" : L""));
    ::Sleep(dwMs);
    if (hHeld != INVALID_HANDLE_VALUE)
        ::CloseHandle(hHeld);
    AppendLine(strDir, L"self-exit pid=" + strPid);
    return 0;
}

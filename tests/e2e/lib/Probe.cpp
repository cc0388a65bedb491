// kvprobe.exe: the end-to-end tests' eyes and hands inside the Wine server
// (any process of the same server). One command per run; answers are printed
// as UTF-8 lines; exit 0 on success, 1 when the thing asked for is not there
// (or did not come in time), 2 on a usage error. Handles are "0x..." texts.
//
// A window MATCH is a list of filters, all of which must hold, for visible
// top-level windows:
//   caption=PREFIX   the window text starts with PREFIX
//   text=TEXT        a child window has exactly this text
//   contains=TEXT    a child window's text contains TEXT
//   ids=ID[,ID...]   child controls with these ids exist
//   class=NAME       the window class (#32770 dialogs, #32768 menus)
//   size=WxH         the window is W x H pixels
//   dir=FOLDER       the owning process's program lies in FOLDER (Windows path)
//   pid=N            the owning process
//   hidden=1         hidden windows count too
//
// Commands:
//   wait MS MATCH...         first matching window (polls until MS ran out), once its thread
//                            has come back to its messages
//   count MATCH...           how many match now
//   windows MATCH...|-       one line per match (- for every visible window): handle pid class rect text, and
//                            the folder of its program (what a failed check shows)
//   within MS HWND MATCH...  first window inside HWND (a child at any depth) matching
//                            (the dir= and pid= filters do not apply)
//   gone MS HWND             waits until the window no longer exists
//   hidden MS HWND           waits until the window is not visible
//   caption HWND             its text
//   children HWND            one line per child: id class visible enabled x y w h text
//   find HWND ID             the handle of the first visible descendant with that id (pages'
//                            controls lie below the main window's page dialogs)
//   parent HWND              the handle of its parent window
//   findtext HWND TEXT       the first visible window below HWND (at any depth) whose text is TEXT
//   text HWND ID | settext HWND ID TEXT | checked HWND ID | enabled HWND ID | visible HWND ID
//   pos HWND ID              a progress bar's position
//   rect HWND [ID]           screen rectangle "x y w h" (of the child ID)
//   center HWND [ID]         screen point "x y" in the middle
//   click HWND ID            posts the control's BN_CLICKED to the window
//   post HWND MSG WPARAM LPARAM | close HWND
//   boxtext HWND             the text of a message box
//   tray HWND [UID]          exit 0 when the window has that tray icon (default 0)
//   lnk PATH                 a shortcut's target and working folder, one per line
//   procs FOLDER             "pid<TAB>command line" of each process whose program lies there
//   kill FOLDER              ends those processes (and waits for them)
//   focus HWND [ID]          activates the window and gives the control the focus
//   desktops -               the user's and the common desktop folder, one per line
//   delete PATH              deletes a file (exit 0 also when it was not there)
//   hold MS                  keeps the display's desktop in use for MS, asleep (what keeps
//                            a lane's desktop process up between tests, at no cost)
//   protect TEXT DESCRIPTION the UTF-8 bytes of TEXT protected for this Windows user
//                            (CryptProtectData; the description is stored in the blob), in hex
//   serve -                  answers commands read from standard input until it ends (or
//                            "quit"): a line is an ID and the command's words, each after a
//                            0x1f; the answer is what the command prints, then a line of
//                            0x1e, the ID, a space and its exit code. A script asks one
//                            probe this way instead of starting a Wine process per question.
#include <windows.h>
#include <commctrl.h>
#include <wincrypt.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
void Print(const std::wstring& str)
{
    std::wstring strLine = str + L"\n";
    int n = ::WideCharToMultiByte(CP_UTF8, 0, strLine.c_str(), (int)strLine.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, strLine.c_str(), (int)strLine.size(), &bytes[0], n, nullptr, nullptr);
    DWORD dw = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), (DWORD)bytes.size(), &dw, nullptr);
}

std::wstring TextOf(HWND hWnd)
{
    wchar_t sz[4096] = {};
    ::SendMessageTimeoutW(hWnd, WM_GETTEXT, 4096, (LPARAM)sz, SMTO_ABORTIFHUNG, 2000, nullptr);
    return sz;
}

std::wstring ClassOf(HWND hWnd)
{
    wchar_t sz[256] = {};
    ::GetClassNameW(hWnd, sz, 256);
    return sz;
}

std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s)
        c = (wchar_t)towlower(c);
    return s;
}

std::wstring FolderOf(const std::wstring& strPath)
{
    size_t n = strPath.find_last_of(L"\\/");
    return n == std::wstring::npos ? std::wstring() : strPath.substr(0, n);
}

std::wstring NormalFolder(const std::wstring& strFolder)
{
    wchar_t sz[MAX_PATH * 4] = {};
    DWORD n = ::GetFullPathNameW(strFolder.c_str(), MAX_PATH * 4, sz, nullptr);
    std::wstring s = n ? std::wstring(sz, n) : strFolder;
    while (!s.empty() && (s.back() == L'\\' || s.back() == L'/'))
        s.pop_back();
    return Lower(s);
}

std::wstring ProcessImage(DWORD dwPid)
{
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    if (!h)
        return std::wstring();
    wchar_t sz[MAX_PATH * 4];
    DWORD n = MAX_PATH * 4;
    std::wstring s = ::QueryFullProcessImageNameW(h, 0, sz, &n) ? std::wstring(sz, n) : std::wstring();
    ::CloseHandle(h);
    return s;
}

struct CFilter
{
    std::wstring strCaption, strText, strClass, strDir, strContains;
    std::vector<int> ids;
    int nWidth = 0, nHeight = 0;
    DWORD dwPid = 0;
    bool bCaption = false;
    bool bHiddenToo = false;
};

bool ParseFilters(int argc, wchar_t** argv, int nFirst, CFilter& f)
{
    for (int i = nFirst; i < argc; ++i)
    {
        std::wstring s = argv[i];
        if (s == L"-")
            continue; // no filter
        size_t eq = s.find(L'=');
        if (eq == std::wstring::npos)
            return false;
        std::wstring k = s.substr(0, eq), v = s.substr(eq + 1);
        if (k == L"caption")
        {
            f.strCaption = v;
            f.bCaption = true;
        }
        else if (k == L"text")
            f.strText = v;
        else if (k == L"class")
            f.strClass = v;
        else if (k == L"contains")
            f.strContains = v;
        else if (k == L"dir")
            f.strDir = NormalFolder(v);
        else if (k == L"hidden")
            f.bHiddenToo = v == L"1";
        else if (k == L"pid")
            f.dwPid = (DWORD)_wtoi(v.c_str());
        else if (k == L"size")
        {
            size_t x = v.find(L'x');
            if (x == std::wstring::npos)
                return false;
            f.nWidth = _wtoi(v.substr(0, x).c_str());
            f.nHeight = _wtoi(v.substr(x + 1).c_str());
        }
        else if (k == L"ids")
        {
            for (size_t p = 0; p < v.size();)
            {
                size_t c = v.find(L',', p);
                f.ids.push_back(_wtoi(v.substr(p, c == std::wstring::npos ? std::wstring::npos : c - p).c_str()));
                if (c == std::wstring::npos)
                    break;
                p = c + 1;
            }
        }
        else
            return false;
    }
    return true;
}

struct CChildSearch
{
    std::wstring strText;
    bool bPart = false;
    bool bFound = false;
};

BOOL CALLBACK FindChildText(HWND hWnd, LPARAM lParam)
{
    CChildSearch* p = (CChildSearch*)lParam;
    std::wstring strText = TextOf(hWnd);
    if (p->bPart ? strText.find(p->strText) != std::wstring::npos : strText == p->strText)
    {
        p->bFound = true;
        return FALSE;
    }
    return TRUE;
}

bool Matches(HWND hWnd, const CFilter& f)
{
    if (!f.bHiddenToo && !::IsWindowVisible(hWnd))
        return false;
    if (f.bCaption && TextOf(hWnd).compare(0, f.strCaption.size(), f.strCaption) != 0)
        return false;
    if (!f.strClass.empty() && ClassOf(hWnd) != f.strClass)
        return false;
    if (f.nWidth > 0)
    {
        RECT rc = {};
        ::GetWindowRect(hWnd, &rc);
        if (rc.right - rc.left != f.nWidth || rc.bottom - rc.top != f.nHeight)
            return false;
    }
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hWnd, &dwPid);
    if (f.dwPid && dwPid != f.dwPid)
        return false;
    if (!f.strDir.empty() && NormalFolder(FolderOf(ProcessImage(dwPid))) != f.strDir)
        return false;
    for (int nId : f.ids)
        if (!::GetDlgItem(hWnd, nId))
            return false;
    for (int nPart = 0; nPart < 2; ++nPart)
    {
        const std::wstring& strWant = nPart ? f.strContains : f.strText;
        if (strWant.empty())
            continue;
        CChildSearch search;
        search.strText = strWant;
        search.bPart = nPart == 1;
        ::EnumChildWindows(hWnd, FindChildText, (LPARAM)&search);
        if (!search.bFound)
            return false;
    }
    return true;
}

struct CTopSearch
{
    const CFilter* pFilter;
    std::vector<HWND> found;
};

BOOL CALLBACK FindTop(HWND hWnd, LPARAM lParam)
{
    CTopSearch* p = (CTopSearch*)lParam;
    if (Matches(hWnd, *p->pFilter))
        p->found.push_back(hWnd);
    return TRUE;
}

std::vector<HWND> Find(const CFilter& f)
{
    CTopSearch search{&f, {}};
    ::EnumWindows(FindTop, (LPARAM)&search);
    return search.found;
}

std::vector<HWND> FindWithin(HWND hParent, const CFilter& f)
{
    CTopSearch search{&f, {}};
    ::EnumChildWindows(hParent, FindTop, (LPARAM)&search);
    return search.found;
}

HWND ParseHandle(const wchar_t* psz)
{
    return (HWND)(INT_PTR)wcstoll(psz, nullptr, 0);
}

std::wstring HandleText(HWND hWnd)
{
    wchar_t sz[32];
    swprintf(sz, 32, L"0x%llx", (unsigned long long)(INT_PTR)hWnd);
    return sz;
}

std::wstring RectText(const RECT& rc)
{
    return std::to_wstring(rc.left) + L" " + std::to_wstring(rc.top) + L" " + std::to_wstring(rc.right - rc.left) +
           L" " + std::to_wstring(rc.bottom - rc.top);
}

bool Expired(DWORD dwEnd)
{
    return (LONG)(::GetTickCount() - dwEnd) >= 0;
}

// What find and findtext look for below a window, at any depth.
struct CDescendantSearch
{
    int nId = 0;
    std::wstring strText;
    HWND hFound = nullptr;
};

BOOL CALLBACK FindDescendantText(HWND hWnd, LPARAM lParam)
{
    CDescendantSearch* p = (CDescendantSearch*)lParam;
    // Only what shows: a hidden page may hold a window of the same text.
    if (TextOf(hWnd) != p->strText || !::IsWindowVisible(hWnd))
        return TRUE;
    p->hFound = hWnd;
    return FALSE;
}

BOOL CALLBACK FindDescendant(HWND hWnd, LPARAM lParam)
{
    CDescendantSearch* pSearch = (CDescendantSearch*)lParam;
    if (::GetDlgCtrlID(hWnd) == pSearch->nId && ::IsWindowVisible(hWnd))
    {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A window's text on one line of a tab-separated answer.
std::wstring OneLineTextOf(HWND hWnd)
{
    std::wstring strText = TextOf(hWnd);
    for (wchar_t& c : strText)
        if (c == L'\r' || c == L'\n' || c == L'\t')
            c = L' ';
    return strText;
}

std::wstring WindowRectText(HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    return RectText(rc);
}

BOOL CALLBACK ListChild(HWND hWnd, LPARAM lParam)
{
    HWND hParent = (HWND)lParam;
    if (::GetParent(hWnd) != hParent)
        return TRUE; // direct children only
    Print(std::to_wstring(::GetDlgCtrlID(hWnd)) + L"\t" + ClassOf(hWnd) + L"\t" +
          std::to_wstring(::IsWindowVisible(hWnd) ? 1 : 0) + L"\t" + std::to_wstring(::IsWindowEnabled(hWnd) ? 1 : 0) +
          L"\t" + WindowRectText(hWnd) + L"\t" + OneLineTextOf(hWnd));
    return TRUE;
}

// A top-level window as a failed check lists it.
void PrintWindowLine(HWND hWnd)
{
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hWnd, &dwPid);
    Print(HandleText(hWnd) + L"\t" + std::to_wstring(dwPid) + L"\t" + ClassOf(hWnd) + L"\t" +
          std::to_wstring(::IsWindowVisible(hWnd) ? 1 : 0) + L"\t" + WindowRectText(hWnd) + L"\t" +
          OneLineTextOf(hWnd) + L"\t" + FolderOf(ProcessImage(dwPid)));
}

// The command line of another process, read from its parameter block.
std::wstring CommandLineOf(DWORD dwPid)
{
    HANDLE h = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwPid);
    if (!h)
        return std::wstring();
    typedef NTSTATUS(NTAPI * PFN)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    PFN pfn = (PFN)(void*)::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess");
    std::wstring strResult;
    PROCESS_BASIC_INFORMATION pbi = {};
    PEB peb = {};
    RTL_USER_PROCESS_PARAMETERS params = {};
    SIZE_T n = 0;
    if (pfn && pfn(h, ProcessBasicInformation, &pbi, sizeof(pbi), nullptr) == 0 &&
        ::ReadProcessMemory(h, pbi.PebBaseAddress, &peb, sizeof(peb), &n) &&
        ::ReadProcessMemory(h, peb.ProcessParameters, &params, sizeof(params), &n))
    {
        std::vector<wchar_t> buf(params.CommandLine.Length / sizeof(wchar_t) + 1, L'\0');
        if (::ReadProcessMemory(h, params.CommandLine.Buffer, buf.data(), params.CommandLine.Length, &n))
            strResult.assign(buf.data(), params.CommandLine.Length / sizeof(wchar_t));
    }
    ::CloseHandle(h);
    return strResult;
}

std::vector<DWORD> ProcessesIn(const std::wstring& strFolder)
{
    std::vector<DWORD> pids;
    const std::wstring strWant = NormalFolder(strFolder);
    HANDLE hSnap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return pids;
    PROCESSENTRY32W pe = {};
    pe.dwSize = sizeof(pe);
    for (BOOL b = ::Process32FirstW(hSnap, &pe); b; b = ::Process32NextW(hSnap, &pe))
    {
        if (pe.th32ProcessID == ::GetCurrentProcessId())
            continue;
        std::wstring strImage = ProcessImage(pe.th32ProcessID);
        if (!strImage.empty() && NormalFolder(FolderOf(strImage)) == strWant)
            pids.push_back(pe.th32ProcessID);
    }
    ::CloseHandle(hSnap);
    return pids;
}

int Usage()
{
    Print(L"usage: kvprobe COMMAND ... (see the header of Probe.cpp)");
    return 2;
}

std::wstring FromUtf8(const std::string& str)
{
    int n = ::MultiByteToWideChar(CP_UTF8, 0, str.data(), (int)str.size(), nullptr, 0);
    std::wstring strWide(n, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, str.data(), (int)str.size(), &strWide[0], n);
    return strWide;
}

int RunCommand(int argc, wchar_t** argv);

int Serve()
{
    const HANDLE hIn = ::GetStdHandle(STD_INPUT_HANDLE);
    std::string strPending;
    for (;;)
    {
        size_t nEnd;
        while ((nEnd = strPending.find('\n')) == std::string::npos)
        {
            char buf[4096];
            DWORD n = 0;
            if (!::ReadFile(hIn, buf, sizeof(buf), &n, nullptr) || n == 0)
                return 0;
            strPending.append(buf, n);
        }
        const std::string strLine = strPending.substr(0, nEnd);
        strPending.erase(0, nEnd + 1);
        std::vector<std::wstring> words;
        for (size_t p = 0;;)
        {
            size_t q = strLine.find('\x1f', p);
            words.push_back(FromUtf8(strLine.substr(p, q == std::string::npos ? std::string::npos : q - p)));
            if (q == std::string::npos)
                break;
            p = q + 1;
        }
        if (words.size() >= 2 && words[1] == L"quit")
            return 0;
        // The commands take a process's argv: the program's name, then the words.
        std::wstring strName = L"kvprobe";
        std::vector<wchar_t*> argv{&strName[0]};
        for (size_t i = 1; i < words.size(); ++i)
            argv.push_back(&words[i][0]);
        argv.push_back(nullptr);
        const int nRc = RunCommand((int)argv.size() - 1, argv.data());
        Print(L"\x1e" + words[0] + L" " + std::to_wstring(nRc));
    }
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 2 && std::wstring(argv[1]) == L"serve")
        return Serve();
    return RunCommand(argc, argv);
}

namespace
{
int RunCommand(int argc, wchar_t** argv)
{
    if (argc < 3)
        return Usage();
    const std::wstring strCmd = argv[1];
    if (strCmd == L"wait" || strCmd == L"count" || strCmd == L"windows" || (strCmd == L"within" && argc >= 4))
    {
        const bool bWithin = strCmd == L"within";
        const int nFirst = strCmd == L"wait" ? 3 : bWithin ? 4 : 2;
        CFilter filter;
        if (!ParseFilters(argc, argv, nFirst, filter))
            return Usage();
        const HWND hParent = bWithin ? ParseHandle(argv[3]) : nullptr;
        if (strCmd == L"count")
        {
            Print(std::to_wstring(Find(filter).size()));
            return 0;
        }
        if (strCmd == L"windows")
        {
            for (HWND hFound : Find(filter))
                PrintWindowLine(hFound);
            return 0;
        }
        const DWORD dwEnd = ::GetTickCount() + (DWORD)_wtoi(argv[2]);
        for (;;)
        {
            std::vector<HWND> found = bWithin ? FindWithin(hParent, filter) : Find(filter);
            if (!found.empty())
            {
                // A window shows as soon as it is made visible, which can be before
                // the code that showed it has set it up (the login dialog shows
                // itself, then its mode's controls): answer once its thread is back
                // at its messages (or after 5 s, for a thread that never gets there).
                DWORD_PTR dwResult = 0;
                ::SendMessageTimeoutW(found[0], WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
                Print(HandleText(found[0]));
                return 0;
            }
            if (Expired(dwEnd))
                return 1;
            ::Sleep(50);
        }
    }
    if (strCmd == L"hold")
    {
        // (The desktop window makes this process one of the desktop's users;
        // while a user lives, Wine's desktop process stays.)
        if (!::GetDesktopWindow())
            return 1;
        ::Sleep((DWORD)_wtoi(argv[2]));
        return 0;
    }
    if ((strCmd == L"gone" || strCmd == L"hidden") && argc >= 4)
    {
        const DWORD dwEnd = ::GetTickCount() + (DWORD)_wtoi(argv[2]);
        HWND hWnd = ParseHandle(argv[3]);
        while (strCmd == L"gone" ? ::IsWindow(hWnd) : ::IsWindowVisible(hWnd))
        {
            if (Expired(dwEnd))
                return 1;
            ::Sleep(50);
        }
        return 0;
    }
    if (strCmd == L"lnk")
    {
        ::CoInitialize(nullptr);
        IShellLinkW* pLink = nullptr;
        IPersistFile* pFile = nullptr;
        int nRc = 1;
        if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                         (void**)&pLink)) &&
            SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile)) &&
            SUCCEEDED(pFile->Load(argv[2], STGM_READ)))
        {
            wchar_t szTarget[MAX_PATH] = {}, szDir[MAX_PATH] = {};
            pLink->GetPath(szTarget, MAX_PATH, nullptr, SLGP_RAWPATH);
            pLink->GetWorkingDirectory(szDir, MAX_PATH);
            Print(szTarget);
            Print(szDir);
            nRc = 0;
        }
        if (pFile)
            pFile->Release();
        if (pLink)
            pLink->Release();
        ::CoUninitialize();
        return nRc;
    }
    if (strCmd == L"desktops")
    {
        wchar_t szUser[MAX_PATH] = {}, szCommon[MAX_PATH] = {};
        ::SHGetSpecialFolderPathW(nullptr, szUser, CSIDL_DESKTOPDIRECTORY, TRUE);
        ::SHGetSpecialFolderPathW(nullptr, szCommon, CSIDL_COMMON_DESKTOPDIRECTORY, TRUE);
        Print(szUser);
        Print(szCommon);
        return 0;
    }
    if (strCmd == L"protect" && argc >= 4)
    {
        const std::wstring strText = argv[2];
        int n = ::WideCharToMultiByte(CP_UTF8, 0, strText.c_str(), (int)strText.size(), nullptr, 0, nullptr, nullptr);
        std::string bytes(n, '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, strText.c_str(), (int)strText.size(), &bytes[0], n, nullptr, nullptr);
        DATA_BLOB in = {(DWORD)bytes.size(), (BYTE*)&bytes[0]};
        DATA_BLOB out = {};
        if (!::CryptProtectData(&in, argv[3], nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
            return 1;
        std::wstring strHex;
        for (DWORD i = 0; i < out.cbData; ++i)
        {
            wchar_t sz[3];
            swprintf(sz, 3, L"%02x", out.pbData[i]);
            strHex += sz;
        }
        ::LocalFree(out.pbData);
        Print(strHex);
        return 0;
    }
    if (strCmd == L"delete")
        return ::DeleteFileW(argv[2]) || ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : 1;
    if (strCmd == L"procs" || strCmd == L"kill")
    {
        std::vector<DWORD> pids = ProcessesIn(argv[2]);
        for (DWORD dwPid : pids)
        {
            if (strCmd == L"procs")
            {
                Print(std::to_wstring(dwPid) + L"\t" + CommandLineOf(dwPid));
                continue;
            }
            HANDLE h = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwPid);
            if (!h)
                continue;
            if (::TerminateProcess(h, 1))
                ::WaitForSingleObject(h, 10000);
            ::CloseHandle(h);
        }
        return 0;
    }

    HWND hWnd = ParseHandle(argv[2]);
    if (!::IsWindow(hWnd))
        return 1;
    const int nId = argc >= 4 ? _wtoi(argv[3]) : 0;
    HWND hCtl = argc >= 4 ? ::GetDlgItem(hWnd, nId) : hWnd;
    if (strCmd == L"caption")
        Print(TextOf(hWnd));
    else if (strCmd == L"children")
        ::EnumChildWindows(hWnd, ListChild, (LPARAM)hWnd);
    else if (strCmd == L"find" && argc >= 4)
    {
        CDescendantSearch search;
        search.nId = nId;
        ::EnumChildWindows(hWnd, FindDescendant, (LPARAM)&search);
        if (!search.hFound)
            return 1;
        Print(HandleText(search.hFound));
    }
    else if (strCmd == L"parent")
    {
        HWND hParent = ::GetParent(hWnd);
        if (!hParent)
            return 1;
        Print(HandleText(hParent));
    }
    else if (strCmd == L"findtext" && argc >= 4)
    {
        CDescendantSearch search;
        search.strText = argv[3];
        ::EnumChildWindows(hWnd, FindDescendantText, (LPARAM)&search);
        if (!search.hFound)
            return 1;
        Print(HandleText(search.hFound));
    }
    else if (strCmd == L"text" || strCmd == L"checked" || strCmd == L"enabled" || strCmd == L"visible")
    {
        if (!hCtl)
            return 1;
        if (strCmd == L"text")
            Print(TextOf(hCtl));
        else if (strCmd == L"checked")
            Print(std::to_wstring((int)::SendMessageW(hCtl, BM_GETCHECK, 0, 0)));
        else if (strCmd == L"enabled")
            Print(std::to_wstring(::IsWindowEnabled(hCtl) ? 1 : 0));
        else
            Print(std::to_wstring(::IsWindowVisible(hCtl) ? 1 : 0));
    }
    else if (strCmd == L"pos")
    {
        if (!hCtl)
            return 1;
        Print(std::to_wstring((int)::SendMessageW(hCtl, PBM_GETPOS, 0, 0)));
    }
    else if (strCmd == L"settext" && argc >= 5)
    {
        if (!hCtl)
            return 1;
        ::SendMessageW(hCtl, WM_SETTEXT, 0, (LPARAM)argv[4]);
    }
    else if (strCmd == L"rect" || strCmd == L"center")
    {
        if (!hCtl)
            return 1;
        RECT rc = {};
        ::GetWindowRect(hCtl, &rc);
        if (strCmd == L"rect")
            Print(RectText(rc));
        else
            Print(std::to_wstring((rc.left + rc.right) / 2) + L" " + std::to_wstring((rc.top + rc.bottom) / 2));
    }
    else if (strCmd == L"click")
        ::PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)hCtl);
    else if (strCmd == L"close")
        ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
    else if (strCmd == L"post" && argc >= 6)
        ::PostMessageW(hWnd, (UINT)wcstoul(argv[3], nullptr, 0), (WPARAM)wcstoull(argv[4], nullptr, 0),
                       (LPARAM)wcstoll(argv[5], nullptr, 0));
    else if (strCmd == L"boxtext")
        Print(TextOf(::GetDlgItem(hWnd, 0xFFFF)));
    else if (strCmd == L"tray")
    {
        NOTIFYICONDATAW nid = {};
        nid.cbSize = sizeof(nid);
        nid.hWnd = hWnd;
        nid.uID = (UINT)nId;
        return ::Shell_NotifyIconW(NIM_MODIFY, &nid) ? 0 : 1;
    }
    else if (strCmd == L"focus")
    {
        DWORD dwThread = ::GetWindowThreadProcessId(hWnd, nullptr);
        ::AttachThreadInput(::GetCurrentThreadId(), dwThread, TRUE);
        ::SetForegroundWindow(hWnd);
        ::SetActiveWindow(hWnd);
        if (hCtl)
            ::SetFocus(hCtl);
        ::AttachThreadInput(::GetCurrentThreadId(), dwThread, FALSE);
    }
    else
        return Usage();
    return 0;
}
} // namespace

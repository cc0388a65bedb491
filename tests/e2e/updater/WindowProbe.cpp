// The tests' eyes and hands on the updater's windows (any process of the
// same Wine server). Commands, each printing its answer as UTF-8:
//   wait MS PREFIX [TEXT]   a visible top-level window whose caption starts
//                           with PREFIX (and with a child whose text is TEXT):
//                           its handle; exit 1 when none came within MS
//   count PREFIX [TEXT]     how many such windows exist now
//   caption HWND | text HWND ID | pos HWND ID (progress bar position)
//   rect HWND               screen rectangle "x y width height"
//   click HWND ID           posts the button's BN_CLICKED to the window
//   close HWND              posts WM_CLOSE
//   gone MS HWND            waits until the window no longer exists (exit 1 if it still does)
#include <windows.h>
#include <commctrl.h>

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
    wchar_t sz[1024] = {};
    ::GetWindowTextW(hWnd, sz, 1024);
    return sz;
}

struct CSearch
{
    std::wstring strPrefix;
    std::wstring strChildText;
    std::vector<HWND> found;
};

BOOL CALLBACK FindChildText(HWND hWnd, LPARAM lParam)
{
    CSearch* p = (CSearch*)lParam;
    if (TextOf(hWnd) == p->strChildText)
    {
        p->strChildText.clear(); // marks the match
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindTop(HWND hWnd, LPARAM lParam)
{
    CSearch* p = (CSearch*)lParam;
    if (!::IsWindowVisible(hWnd) || TextOf(hWnd).compare(0, p->strPrefix.size(), p->strPrefix) != 0)
        return TRUE;
    if (!p->strChildText.empty())
    {
        CSearch child = *p;
        ::EnumChildWindows(hWnd, FindChildText, (LPARAM)&child);
        if (!child.strChildText.empty())
            return TRUE;
    }
    p->found.push_back(hWnd);
    return TRUE;
}

std::vector<HWND> Find(const wchar_t* pszPrefix, const wchar_t* pszText)
{
    CSearch search;
    search.strPrefix = pszPrefix;
    search.strChildText = pszText ? pszText : L"";
    ::EnumWindows(FindTop, (LPARAM)&search);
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
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return 2;
    std::wstring strCmd = argv[1];
    if (strCmd == L"wait" && argc >= 4)
    {
        DWORD dwEnd = ::GetTickCount() + (DWORD)_wtoi(argv[2]);
        for (;;)
        {
            std::vector<HWND> found = Find(argv[3], argc >= 5 ? argv[4] : nullptr);
            if (!found.empty())
            {
                Print(HandleText(found[0]));
                return 0;
            }
            if ((LONG)(::GetTickCount() - dwEnd) >= 0)
                return 1;
            ::Sleep(50);
        }
    }
    if (strCmd == L"count")
    {
        Print(std::to_wstring(Find(argv[2], argc >= 4 ? argv[3] : nullptr).size()));
        return 0;
    }
    if (strCmd == L"gone" && argc >= 4)
    {
        DWORD dwEnd = ::GetTickCount() + (DWORD)_wtoi(argv[2]);
        HWND hWnd = ParseHandle(argv[3]);
        while (::IsWindow(hWnd))
        {
            if ((LONG)(::GetTickCount() - dwEnd) >= 0)
                return 1;
            ::Sleep(50);
        }
        return 0;
    }
    HWND hWnd = ParseHandle(argv[2]);
    if (!::IsWindow(hWnd))
        return 1;
    int nId = argc >= 4 ? _wtoi(argv[3]) : 0;
    if (strCmd == L"caption")
        Print(TextOf(hWnd));
    else if (strCmd == L"text")
        Print(TextOf(::GetDlgItem(hWnd, nId)));
    else if (strCmd == L"pos")
        Print(std::to_wstring((int)::SendMessageW(::GetDlgItem(hWnd, nId), PBM_GETPOS, 0, 0)));
    else if (strCmd == L"rect")
    {
        RECT rc = {};
        ::GetWindowRect(hWnd, &rc);
        Print(std::to_wstring(rc.left) + L" " + std::to_wstring(rc.top) + L" " + std::to_wstring(rc.right - rc.left) +
              L" " + std::to_wstring(rc.bottom - rc.top));
    }
    else if (strCmd == L"click")
        ::PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hWnd, nId));
    else if (strCmd == L"close")
        ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
    else
        return 2;
    return 0;
}

// kitdemo.exe NAME [--close-after MS] | all | list
// Prints "WINDOW <name> <left> <top> <width> <height>" once the window shows.
#include "KitDemoWindow.h"

#include "common/CommonData.h"
#include "common/Messages.h"
#include "ui/GdiPlusSession.h"

#include <cstdio>
#include <cwchar>
#include <vector>

namespace
{
// A function-local static is built on first call, so registrars in other files' static
// initialisers can push into it in any order.
std::vector<KitDemoWindowInfo>& Registry()
{
    static std::vector<KitDemoWindowInfo> s_windows;
    return s_windows;
}

// Created lazily by GetKitDemoOwner and destroyed at the end of InitInstance.
HWND g_hOwner = nullptr;

// Every format gets the name plus four integers, with unused ones passed as 0. The flush lets a
// reader of stdout see each line as soon as it is printed.
void PrintLine(const char* pszFormat, const CString& strName, int a, int b, int c, int d)
{
    char szName[64];
    ::WideCharToMultiByte(CP_UTF8, 0, strName.GetString(), -1, szName, sizeof(szName), nullptr, nullptr);
    printf(pszFormat, szName, a, b, c, d);
    fflush(stdout);
}

LRESULT CALLBACK OwnerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_DROPSEL_CHOSEN)
    {
        BSTR bstr = (BSTR)wParam; // ours to free
        // A null string prints as an empty name.
        PrintLine("CHOSEN %s %d %d %d %d\n", CString(bstr ? bstr : L""), 0, 0, 0, 0);
        ::SysFreeString(bstr);
        return 0;
    }
    if (nMsg == WM_AREA_SELECTED)
    {
        // Both message parameters are printed as plain integers.
        PrintLine("AREA %s %d %d %d %d\n", CString(L"selected"), (int)wParam, (int)lParam, 0, 0);
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

// Pumps until the window is gone or the time is up (0: no limit).
void RunWindow(CWnd* pWnd, DWORD dwLimitMs)
{
    HWND hWnd = pWnd->m_hWnd;
    ULONGLONG deadline = dwLimitMs ? ::GetTickCount64() + dwLimitMs : 0;
    for (;;)
    {
        // A window that is hidden counts as closed, as well as one that is destroyed.
        if (!::IsWindow(hWnd) || !::IsWindowVisible(hWnd))
            break;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // WM_QUIT stops the pump at once, without dispatching anything left in the queue.
            if (msg.message == WM_QUIT)
                return;
            if (!AfxPreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        KvFreeTempObjects();
        // Checked again because dispatching may have closed or hidden the window.
        if (!::IsWindow(hWnd) || !::IsWindowVisible(hWnd))
            break;
        DWORD dwWait = INFINITE;
        if (deadline)
        {
            ULONGLONG now = ::GetTickCount64();
            if (now >= deadline)
                break;
            // Waits only for what is left of the limit: with 3000 ms and 1200 gone, at most 1800
            // ms, waking early on any input.
            dwWait = (DWORD)(deadline - now);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, dwWait, QS_ALLINPUT);
    }
}

void ShowOne(const KitDemoWindowInfo& info, DWORD dwLimitMs)
{
    CWnd* pWnd = info.pfnCreate();
    // A null result, or an object whose window was never made, is reported as FAILED; deleting
    // null does nothing.
    if (!pWnd || !::IsWindow(pWnd->m_hWnd))
    {
        PrintLine("FAILED %s %d %d %d %d\n", CString(info.pszName), 0, 0, 0, 0);
        delete pWnd;
        return;
    }
    ::UpdateWindow(pWnd->m_hWnd);
    CRect rc;
    pWnd->GetWindowRect(&rc);
    PrintLine("WINDOW %s %d %d %d %d\n", CString(info.pszName), rc.left, rc.top, rc.Width(), rc.Height());
    RunWindow(pWnd, dwLimitMs);
    // After a timeout the window still exists, so it is destroyed before the object is deleted.
    if (::IsWindow(pWnd->m_hWnd))
        pWnd->DestroyWindow();
    delete pWnd;
}
} // namespace

CKitDemoRegistrar::CKitDemoRegistrar(const wchar_t* pszName, const wchar_t* pszDescription,
                                     KITDEMO_CREATE_PROC pfnCreate)
{
    // Runs from each KV_KITDEMO_WINDOW static, so every entry exists before InitInstance.
    Registry().push_back({pszName, pszDescription, pfnCreate});
}

const KitDemoWindowInfo* FindKitDemoWindow(const wchar_t* pszName)
{
    for (const KitDemoWindowInfo& info : Registry())
        if (wcscmp(info.pszName, pszName) == 0)
            return &info;
    return nullptr;
}

int GetKitDemoWindowCount()
{
    return (int)Registry().size();
}

const KitDemoWindowInfo* GetKitDemoWindow(int nIndex)
{
    // Any index outside 0 to count − 1 gives null.
    return nIndex >= 0 && nIndex < (int)Registry().size() ? &Registry()[nIndex] : nullptr;
}

HWND GetKitDemoOwner()
{
    // If creation fails the handle stays null, and the next call tries again.
    if (!g_hOwner)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = L"KvKitDemoOwner";
        ::RegisterClassW(&wc);
        g_hOwner = ::CreateWindowExW(0, wc.lpszClassName, L"kitdemo", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     wc.hInstance, nullptr);
    }
    return g_hOwner;
}

class CKitDemoApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        // All demos run inside InitInstance, so this GDI+ session lasts through every window.
        CGdiPlusSession gdiplus;
        GetCommonData()->LoadAreaFile();
        int argc = 0;
        wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
        CString strName = argc > 1 ? argv[1] : L"all";
        DWORD dwLimit = 0;
        // --close-after is taken only when a value follows it; a non-numeric value reads as 0,
        // which means no limit.
        for (int i = 2; i + 1 < argc; i++)
            if (wcscmp(argv[i], L"--close-after") == 0)
                dwLimit = (DWORD)_wtoi(argv[i + 1]);
        ::LocalFree(argv);
        GetKitDemoOwner();
        if (strName == L"list")
        {
            for (const KitDemoWindowInfo& info : Registry())
                PrintLine("%s %d %d %d %d\n", CString(info.pszName), 0, 0, 0, 0);
        }
        else if (strName == L"all")
        {
            // When cycling, each window gets 3000 ms unless a limit was given.
            for (const KitDemoWindowInfo& info : Registry())
                ShowOne(info, dwLimit ? dwLimit : 3000);
        }
        else if (const KitDemoWindowInfo* pInfo = FindKitDemoWindow(strName.GetString()))
            ShowOne(*pInfo, dwLimit);
        else
            PrintLine("UNKNOWN %s %d %d %d %d\n", strName, 0, 0, 0, 0);
        if (g_hOwner)
            ::DestroyWindow(g_hOwner);
        DeleteCommonData(true);
        return FALSE; // the demo ran inside InitInstance
    }
};

CKitDemoApp theApp;
KV_IMPLEMENT_WINMAIN()

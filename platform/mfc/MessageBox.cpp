/*
 * Sends every message box through an optional hook held atomically, and supplies the program's
 * file name as the default caption.
 */
#include "mfc/MessageBox.h"

#include <atomic>
#include <string>

namespace
{
std::atomic<KV_MSGBOX_HOOK> g_pfnMsgBoxHook{nullptr};
}

const wchar_t* KvGetAppName()
{
    // Built once, on the first call: a path ending in Tools\Demo.exe becomes "Demo".
    static std::wstring s_name = [] {
        wchar_t szPath[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
        std::wstring path(szPath);
        size_t slash = path.find_last_of(L"\\/");
        std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
        size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos)
            name.resize(dot);
        return name;
    }();
    return s_name.c_str();
}

int KvMessageBox(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType)
{
    if (!pszCaption)
        pszCaption = KvGetAppName();
    KV_MSGBOX_HOOK pfn = g_pfnMsgBoxHook.load();
    if (pfn)
        return pfn(hOwner, pszText ? pszText : L"", pszCaption, uType);
    return ::MessageBoxW(hOwner, pszText, pszCaption, uType);
}

void KvSetMessageBoxHook(KV_MSGBOX_HOOK pfn)
{
    g_pfnMsgBoxHook = pfn;
}

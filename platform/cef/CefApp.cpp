#include "cef/CefApp.h"

#include <atomic>

namespace
{
HANDLE g_hUiThread = nullptr;
std::atomic<DWORD> g_nUiThreadId{0};
HANDLE g_hReady = nullptr;

// How long the end of the program waits for the framework's thread.
const DWORD kShutdownWaitMs = 5000;

DWORD WINAPI UiThreadProc(LPVOID)
{
    MSG msg;
    // Make sure the thread has a queue before the starter may post to it.
    ::PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    g_nUiThreadId = ::GetCurrentThreadId();
    ::SetEvent(g_hReady);
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
} // namespace

bool CefInitialize(const CefMainArgs&, const CefSettings&, void*, void*)
{
    if (g_hUiThread)
        return false;
    g_hReady = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_hReady)
        return false;
    DWORD nId = 0;
    g_hUiThread = ::CreateThread(nullptr, 0, UiThreadProc, nullptr, 0, &nId);
    if (!g_hUiThread)
    {
        ::CloseHandle(g_hReady);
        g_hReady = nullptr;
        return false;
    }
    ::WaitForSingleObject(g_hReady, INFINITE);
    return true;
}

void CefShutdown()
{
    if (!g_hUiThread)
        return;
    ::PostThreadMessageW(g_nUiThreadId, WM_QUIT, 0, 0);
    ::WaitForSingleObject(g_hUiThread, kShutdownWaitMs);
    ::CloseHandle(g_hUiThread);
    g_hUiThread = nullptr;
    g_nUiThreadId = 0;
    if (g_hReady)
    {
        ::CloseHandle(g_hReady);
        g_hReady = nullptr;
    }
}

bool CefCurrentlyOn(CefThreadId threadId)
{
    return threadId == TID_UI && g_nUiThreadId != 0 && ::GetCurrentThreadId() == g_nUiThreadId;
}

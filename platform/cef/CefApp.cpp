#include "cef/CefApp.h"
#include "cef/CefBrowserImpl.h"
#include "cef/CefEngine.h"
#include "cef/CefTask.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace
{
// Posted to the task window whenever tasks are queued: a window message
// (not a thread message) so that tasks also run inside modal loops of the UI
// thread, such as a context menu's.
const UINT WM_CEF_RUN_TASKS = WM_APP + 1;
const wchar_t g_szTaskWindowClass[] = L"KVCefTaskWindow";

// How long the end of the program waits for the framework's thread and for
// the page fetches.
const DWORD kShutdownWaitMs = 5000;
const DWORD kFetchWaitMs = 2000;

HANDLE g_hUiThread = nullptr;
std::atomic<DWORD> g_nUiThreadId{0};
HANDLE g_hReady = nullptr;

// The task queue. Allocated once and never freed: a page fetch that outlives
// the framework's end may still post to it while the process goes down.
struct CTaskQueue
{
    std::mutex cs;                            // guards the three below
    HWND hTaskWnd = nullptr;                  // null while the thread does not take tasks
    std::deque<std::function<void()>> tasks;
    bool bEnding = false;
};
CTaskQueue& Queue()
{
    static CTaskQueue* s_p = new CTaskQueue;
    return *s_p;
}

void RunTasks()
{
    for (;;)
    {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(Queue().cs);
            if (Queue().tasks.empty())
                return;
            fn = std::move(Queue().tasks.front());
            Queue().tasks.pop_front();
        }
        try
        {
            fn();
        }
        catch (...)
        {
            // A task's failure ends that task only.
        }
    }
}

LRESULT CALLBACK TaskWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_CEF_RUN_TASKS)
    {
        RunTasks();
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

// The last task of the thread: browsers closed, queue emptied, loop ended.
void EndUiThread()
{
    CefBrowserImpl::CloseAll();
    HWND hTaskWnd = nullptr;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(Queue().cs);
        hTaskWnd = Queue().hTaskWnd;
        Queue().hTaskWnd = nullptr;
        dropped.swap(Queue().tasks);
    }
    dropped.clear(); // references the tasks held go here, on the UI thread
    if (hTaskWnd)
        ::DestroyWindow(hTaskWnd);
    ::PostQuitMessage(0);
}

DWORD WINAPI UiThreadProc(LPVOID)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TaskWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = g_szTaskWindowClass;
    ::RegisterClassW(&wc);
    HWND hTaskWnd = ::CreateWindowExW(0, g_szTaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      wc.hInstance, nullptr);
    {
        std::lock_guard<std::mutex> lock(Queue().cs);
        Queue().hTaskWnd = hTaskWnd;
    }
    g_nUiThreadId = ::GetCurrentThreadId();
    ::SetEvent(g_hReady);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}

// Waits for a handle while answering what other threads send to this one
// (a browser window being destroyed with its parent, for example).
void WaitAnsweringSends(HANDLE h, DWORD dwTimeoutMs)
{
    ULONGLONG deadline = ::GetTickCount64() + dwTimeoutMs;
    for (;;)
    {
        ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return;
        DWORD dw = ::MsgWaitForMultipleObjects(1, &h, FALSE, (DWORD)(deadline - now), QS_SENDMESSAGE);
        if (dw != WAIT_OBJECT_0 + 1)
            return; // signalled, timed out or failed
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
} // namespace

bool CefPostUiTask(std::function<void()> fn)
{
    HWND hTaskWnd = nullptr;
    {
        std::lock_guard<std::mutex> lock(Queue().cs);
        if (!Queue().hTaskWnd || Queue().bEnding)
            return false;
        hTaskWnd = Queue().hTaskWnd;
        Queue().tasks.push_back(std::move(fn));
    }
    ::PostMessageW(hTaskWnd, WM_CEF_RUN_TASKS, 0, 0);
    return true;
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task)
{
    if (threadId != TID_UI || !task)
        return false;
    return CefPostUiTask([task]() { task->Execute(); });
}

bool CefInitialize(const CefMainArgs&, const CefSettings&, void*, void*)
{
    if (g_hUiThread)
        return false;
    g_hReady = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_hReady)
        return false;
    {
        std::lock_guard<std::mutex> lock(Queue().cs);
        Queue().bEnding = false;
    }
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
    HWND hTaskWnd = nullptr;
    {
        std::lock_guard<std::mutex> lock(Queue().cs);
        hTaskWnd = Queue().hTaskWnd;
        if (hTaskWnd)
            Queue().tasks.push_back(EndUiThread);
        Queue().bEnding = true; // nothing queues behind the end
    }
    if (hTaskWnd)
        ::PostMessageW(hTaskWnd, WM_CEF_RUN_TASKS, 0, 0);
    else
        ::PostThreadMessageW(g_nUiThreadId, WM_QUIT, 0, 0);
    WaitAnsweringSends(g_hUiThread, kShutdownWaitMs);
    CefJoinFetches(kFetchWaitMs);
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

// Heap results that workers post to a window, which frees each one it reads.
// CResultTarget is that window as the workers of one window share it
// (reference-counted): a post goes out only while the window takes results,
// so once the window has closed it (as it goes) every later post fails and
// the worker frees its result. FreeQueuedResults frees the results that were
// posted but are still queued when the window goes.
#pragma once

#include "mfc/Afx.h"
#include "mfc/SyncObjects.h"

#include <initializer_list>
#include <memory>

class CResultTarget
{
public:
    explicit CResultTarget(HWND hWnd) : m_hWnd(hWnd) {}
    CResultTarget(const CResultTarget&) = delete;
    CResultTarget& operator=(const CResultTarget&) = delete;

    // Any thread: false when the window no longer takes results (the caller
    // frees what it meant to post).
    bool Post(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // Any thread: posts pResult as lParam, or frees it when the window no
    // longer takes results.
    template <class RESULT> void PostOrFree(UINT nMsg, WPARAM wParam, RESULT* pResult)
    {
        if (!Post(nMsg, wParam, (LPARAM)pResult))
            delete pResult;
    }
    // UI thread, as the window goes: no post succeeds afterwards.
    void Close();

private:
    CCriticalSection m_cs;
    HWND m_hWnd; // null once closed
};

// UI thread, while its window is still there (WM_DESTROY): removes every
// nMsg queued for hWnd and hands its parameters to pfnFree.
void FreeQueuedResults(HWND hWnd, UINT nMsg, void (*pfnFree)(WPARAM wParam, LPARAM lParam));

// UI thread, as a window whose results are all RESULT records (lParam) goes
// (WM_DESTROY): closes its target, when it has one, and frees the results of
// each of the messages still queued for it.
template <class RESULT>
void CloseResultTarget(std::shared_ptr<CResultTarget>& pTarget, HWND hWnd, std::initializer_list<UINT> messages)
{
    if (pTarget)
        pTarget->Close();
    pTarget.reset();
    for (UINT nMsg : messages)
        FreeQueuedResults(hWnd, nMsg, [](WPARAM, LPARAM lParam) { delete (RESULT*)lParam; });
}

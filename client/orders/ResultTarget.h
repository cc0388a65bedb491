// Heap results that workers post to a window, which frees each one it reads.
// CResultTarget is that window as the workers of one window share it
// (reference-counted): a post goes out only while the window takes results,
// so once the window has closed it (as it goes) every later post fails and
// the worker frees its result. FreeQueuedResults frees the results that were
// posted but are still queued when the window goes.
#pragma once

#include "mfc/Afx.h"
#include "mfc/SyncObjects.h"

class CResultTarget
{
public:
    explicit CResultTarget(HWND hWnd) : m_hWnd(hWnd) {}
    CResultTarget(const CResultTarget&) = delete;
    CResultTarget& operator=(const CResultTarget&) = delete;

    // Any thread: false when the window no longer takes results (the caller
    // frees what it meant to post).
    bool Post(UINT nMsg, WPARAM wParam, LPARAM lParam);
    // UI thread, as the window goes: no post succeeds afterwards.
    void Close();

private:
    CCriticalSection m_cs;
    HWND m_hWnd; // null once closed
};

// UI thread, while its window is still there (WM_DESTROY): removes every
// nMsg queued for hWnd and hands its parameters to pfnFree.
void FreeQueuedResults(HWND hWnd, UINT nMsg, void (*pfnFree)(WPARAM wParam, LPARAM lParam));

/*
 * Guards a window handle with a lock so that posting and closing never interleave;
 * FreeQueuedResults drains the pending result messages through a caller's free function.
 */
#include "client/orders/ResultTarget.h"

bool CResultTarget::Post(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CSingleLock lock(&m_cs);
    return m_hWnd && ::PostMessageW(m_hWnd, nMsg, wParam, lParam);
}

void CResultTarget::Close()
{
    CSingleLock lock(&m_cs);
    m_hWnd = nullptr;
}

void FreeQueuedResults(HWND hWnd, UINT nMsg, void (*pfnFree)(WPARAM wParam, LPARAM lParam))
{
    if (!hWnd)
        return;
    MSG msg;
    while (::PeekMessageW(&msg, hWnd, nMsg, nMsg, PM_REMOVE | PM_NOYIELD))
        pfnFree(msg.wParam, msg.lParam);
}

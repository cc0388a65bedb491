/*
 * Runs the calling thread's message loop until pred holds, WM_QUIT arrives or dwTimeoutMs passes.
 * pred is checked after each dispatched message and again whenever the queue is empty.
 */
#include "TestPump.h"

#include "mfc/AfxWin.h"

#include <algorithm>

bool PumpMessagesUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs)
{
    ULONGLONG deadline = ::GetTickCount64() + dwTimeoutMs;
    for (;;)
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                ::PostQuitMessage((int)msg.wParam);
                return pred();
            }
            if (!AfxPreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            if (pred())
                return true;
        }
        KvFreeTempObjects();
        if (pred())
            return true;
        ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        // Short waits: other threads change what pred looks at without posting here.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)std::min<ULONGLONG>(deadline - now, 20), QS_ALLINPUT);
    }
}

void PumpMessagesFor(DWORD dwMs)
{
    PumpMessagesUntil([] { return false; }, dwMs);
}

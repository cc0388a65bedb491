// Pieces of the window layer shared by its .cpp files only.
#pragma once

#include <windows.h>

class CWnd;

// Marks a stack frame that works on a window object. The object's destructor
// marks every guard for it dead, so that code after a handler can tell
// whether the object still exists before touching it.
class CWndAliveGuard
{
public:
    explicit CWndAliveGuard(const CWnd* pWnd);
    ~CWndAliveGuard();
    bool IsAlive() const { return m_bAlive; }
    static void MarkDead(const CWnd* pWnd);

private:
    const CWnd* m_pWnd;
    CWndAliveGuard* m_pNext;
    bool m_bAlive = true;
    static thread_local CWndAliveGuard* t_pTop;

    CWndAliveGuard(const CWndAliveGuard&) = delete;
    CWndAliveGuard& operator=(const CWndAliveGuard&) = delete;
};

// The next window created on this thread belongs to pWnd (CBT hook).
void KvHookWindowCreate(CWnd* pWnd);
// True when the hook attached the window.
bool KvUnhookWindowCreate();
// The owner of a modal window opened without a parent: the last active
// pop-up of the thread's active window (of the main window when none is
// active), so that the window the user is working in is the one disabled.
// Null when there is none, or when the only candidate is pExclude itself.
HWND KvModalOwner(const CWnd* pExclude);

// The procedure to forward to for a window whose object went away while
// another procedure was subclassed over ours; null when none.
WNDPROC KvTakeOrphanProc(HWND hWnd, bool bForget);

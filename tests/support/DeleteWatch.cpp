/*
 * Records whether watched heap blocks reach the global operator delete, and optionally whether
 * their first bytes were zero at that moment. WatchDelete and WatchWipe put an address into one of
 * 16 slots and clear its flags. The replaced operator delete calls NoteDelete, which fills in the
 * flags of every matching slot before the block is freed, and WasDeleted and WasWiped read them
 * back. All slot access happens under one exclusive SRW lock.
 */
#include "DeleteWatch.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace
{
// A few addresses at a time; read by every delete of the program, so a lock
// that any thread may take.
const int WATCHED = 16;
const void* g_watched[WATCHED];
bool g_bDeleted[WATCHED];
size_t g_nWipeBytes[WATCHED]; // 0: only the delete is watched
bool g_bWiped[WATCHED];
SRWLOCK g_lock = SRWLOCK_INIT;

void NoteDelete(void* p)
{
    if (!p)
        return;
    ::AcquireSRWLockExclusive(&g_lock);
    for (int i = 0; i < WATCHED; ++i)
        if (g_watched[i] == p)
        {
            g_bDeleted[i] = true;
            bool bZero = true;
            // The bytes are read before free, so this sees what the destructor left; with nBytes 0
            // the loop is skipped and bZero stays true.
            for (size_t n = 0; n < g_nWipeBytes[i]; ++n)
                bZero = bZero && ((const unsigned char*)p)[n] == 0;
            g_bWiped[i] = bZero;
        }
    ::ReleaseSRWLockExclusive(&g_lock);
}
} // namespace

void WatchDelete(const void* p)
{
    WatchWipe(p, 0);
}

void WatchWipe(const void* p, size_t nBytes)
{
    ::AcquireSRWLockExclusive(&g_lock);
    int nFree = -1;
    for (int i = 0; i < WATCHED; ++i)
    {
        // A slot already holding p wins over an earlier empty one, so watching p again resets that
        // slot in place.
        if (g_watched[i] == p)
            nFree = i;
        else if (nFree < 0 && !g_watched[i])
            nFree = i;
    }
    if (nFree < 0)
        nFree = 0; // the oldest watch makes room
    g_watched[nFree] = p;
    g_bDeleted[nFree] = false;
    g_nWipeBytes[nFree] = nBytes;
    g_bWiped[nFree] = false;
    ::ReleaseSRWLockExclusive(&g_lock);
}

bool WasWiped(const void* p)
{
    ::AcquireSRWLockExclusive(&g_lock);
    bool bWiped = false;
    for (int i = 0; i < WATCHED; ++i)
        if (g_watched[i] == p)
            bWiped = g_bDeleted[i] && g_bWiped[i];
    ::ReleaseSRWLockExclusive(&g_lock);
    return bWiped;
}

bool WasDeleted(const void* p)
{
    ::AcquireSRWLockExclusive(&g_lock);
    bool bDeleted = false;
    for (int i = 0; i < WATCHED; ++i)
        if (g_watched[i] == p)
            bDeleted = g_bDeleted[i];
    ::ReleaseSRWLockExclusive(&g_lock);
    return bDeleted;
}

bool FreedWhenWindowGoes(HWND hWnd, HWND hDestroy, std::initializer_list<PostedPayloadInfo> posts)
{
    for (const PostedPayloadInfo& post : posts)
    {
        WatchDelete(post.pPayload);
        // Nothing is pumped before DestroyWindow, so each payload counts as freed only if
        // destroying the window releases it.
        if (!::PostMessageW(hWnd, post.nMsg, post.wParam, post.lParam))
            return false;
    }
    ::DestroyWindow(hDestroy);
    for (const PostedPayloadInfo& post : posts)
        if (!WasDeleted(post.pPayload))
            return false;
    return true;
}

// The library's operator new takes its blocks from malloc.
void operator delete(void* p) noexcept
{
    NoteDelete(p);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    NoteDelete(p);
    std::free(p);
}

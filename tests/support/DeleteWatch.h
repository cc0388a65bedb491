// Whether the program freed a block: a test that hands heap objects to the
// code under test (a result posted to a window, a dialog given to its owner)
// watches their addresses and asks afterwards whether they were deleted.
// Linked into the test programs that use it only: it replaces the global
// operator delete there (which then frees as the library's does).
#pragma once

#include <windows.h>

#include <cstddef>
#include <initializer_list>

// Starts watching p (forgetting whether it was deleted before).
void WatchDelete(const void* p);
// p was deleted since WatchDelete(p).
bool WasDeleted(const void* p);
// Starts watching p, a block whose first nBytes should be zero by the time
// it is deleted (a wiped secret).
void WatchWipe(const void* p, size_t nBytes);
// p was deleted since WatchWipe(p, n), its first n bytes all zero then.
bool WasWiped(const void* p);

// A heap object posted to a window as a worker posts its result.
struct PostedPayloadInfo
{
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    const void* pPayload;
};
// Posts each message to hWnd, then destroys hDestroy (hWnd, or a window it
// lies in) before anything is read; true when every payload was freed.
bool FreedWhenWindowGoes(HWND hWnd, HWND hDestroy, std::initializer_list<PostedPayloadInfo> posts);

// The one-shot workers of the shell (SMS code, login, set password, one-time
// pass, housekeeping). Each is started through here so that the program's end
// can wait for them, with a time limit, before the common data goes: a worker
// still running then would use freed state.
//
// Threads: Start and Join are called on the UI thread; each worker's
// procedure runs on its own thread and reports by posting to a window handle.
#pragma once

#include "mfc/Afx.h"

#include <vector>

class CShellWorkers
{
public:
    typedef UINT(__cdecl* WORKER_PROC)(LPVOID);

    // Starts pProc(pParam) on a new thread; false when it could not start
    // (the caller then frees pParam).
    static bool Start(WORKER_PROC pProc, LPVOID pParam);
    // Waits until every started worker has ended or the time is up; true
    // when none is left running. Forgets the ended ones.
    static bool Join(DWORD dwMilliseconds);

private:
    static CCriticalSection s_cs;
    static std::vector<HANDLE> s_threads;
};

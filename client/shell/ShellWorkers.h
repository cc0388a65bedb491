// The one-shot workers of the shell (SMS code, login, set password, one-time
// pass, housekeeping). Each is started through here so that the program's end
// can wait for them, with a time limit, before the common data goes: a worker
// still running then would use freed state.
//
// Threads: Start and Join are called on the UI thread (Start from any thread
// is safe); each worker's procedure runs on its own thread and reports by
// posting to a window handle. The list holds the handles of the workers that
// have not ended: a worker takes its own entry out and closes its handle as
// it ends, so a long run keeps no handle of an ended worker. Join waits on
// copies of the handles, without holding the list's lock, so that a worker
// may start (or end) while the program's end waits.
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
    // when none is left running.
    static bool Join(DWORD dwMilliseconds);
    // Workers started that have not ended yet (their handles are open).
    static int GetRunningCount();

private:
    struct WorkerInfo
    {
        HANDLE hThread;
        unsigned nThreadId;
    };
    static unsigned __stdcall WorkerEntry(void* p);
    static void Forget(unsigned nThreadId);

    static CCriticalSection s_cs;
    static std::vector<WorkerInfo> s_workers;
};

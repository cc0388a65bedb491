/*
 * Waits on each client process in turn against one shared deadline, closing every handle after its
 * wait.
 */
#include "updater/ClientWait.h"
#include "common/ProcessUtil.h"

bool WaitForClientsToExit(const CString& strDir, DWORD dwMilliseconds)
{
    std::vector<HANDLE> handles = OpenClientProcesses(&strDir, SYNCHRONIZE);
    const ULONGLONG nDeadline = ::GetTickCount64() + dwMilliseconds;
    bool bAllGone = true;
    for (HANDLE h : handles)
    {
        ULONGLONG nNow = ::GetTickCount64();
        // Once the deadline has passed, later handles are only polled with a zero wait.
        DWORD dwLeft = nNow < nDeadline ? (DWORD)(nDeadline - nNow) : 0;
        if (::WaitForSingleObject(h, dwLeft) != WAIT_OBJECT_0)
            bAllGone = false;
        ::CloseHandle(h);
    }
    return bAllGone;
}

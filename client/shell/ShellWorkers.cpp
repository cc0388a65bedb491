#include "client/shell/ShellWorkers.h"

#include <process.h>

#include <exception>

CCriticalSection CShellWorkers::s_cs;
std::vector<HANDLE> CShellWorkers::s_threads;

namespace
{
struct WorkerStartInfo
{
    CShellWorkers::WORKER_PROC pProc;
    LPVOID pParam;
};

unsigned __stdcall WorkerEntry(void* p)
{
    WorkerStartInfo info = *(WorkerStartInfo*)p;
    delete (WorkerStartInfo*)p;
    try
    {
        return info.pProc(info.pParam);
    }
    catch (const std::exception& e)
    {
        KvReportException(L"shell worker", e.what());
    }
    catch (...)
    {
        KvReportException(L"shell worker", "unknown exception");
    }
    return 0;
}
} // namespace

bool CShellWorkers::Start(WORKER_PROC pProc, LPVOID pParam)
{
    WorkerStartInfo* pInfo = new WorkerStartInfo{pProc, pParam};
    CSingleLock lock(&s_cs);
    HANDLE h = (HANDLE)_beginthreadex(nullptr, 0, WorkerEntry, pInfo, 0, nullptr);
    if (!h)
    {
        delete pInfo;
        return false;
    }
    s_threads.push_back(h);
    return true;
}

bool CShellWorkers::Join(DWORD dwMilliseconds)
{
    const DWORD dwStart = ::GetTickCount();
    CSingleLock lock(&s_cs);
    std::vector<HANDLE> left;
    for (HANDLE h : s_threads)
    {
        DWORD dwSpent = ::GetTickCount() - dwStart;
        DWORD dwWait = dwSpent < dwMilliseconds ? dwMilliseconds - dwSpent : 0;
        if (::WaitForSingleObject(h, dwWait) == WAIT_OBJECT_0)
            ::CloseHandle(h);
        else
            left.push_back(h);
    }
    s_threads.swap(left);
    return s_threads.empty();
}

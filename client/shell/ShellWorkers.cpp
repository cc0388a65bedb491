#include "client/shell/ShellWorkers.h"

#include <process.h>

#include <algorithm>
#include <exception>

CCriticalSection CShellWorkers::s_cs;
std::vector<CShellWorkers::WorkerInfo> CShellWorkers::s_workers;

namespace
{
struct WorkerStartInfo
{
    CShellWorkers::WORKER_PROC pProc;
    LPVOID pParam;
};

UINT RunWorker(const WorkerStartInfo& info)
{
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

// WaitForMultipleObjects takes at most this many handles at once.
const size_t g_nWaitChunk = MAXIMUM_WAIT_OBJECTS;
} // namespace

unsigned __stdcall CShellWorkers::WorkerEntry(void* p)
{
    WorkerStartInfo info = *(WorkerStartInfo*)p;
    delete (WorkerStartInfo*)p;
    UINT nResult = RunWorker(info);
    Forget(::GetCurrentThreadId());
    return nResult;
}

// Takes the ending worker's entry out and closes its handle. Its starter
// listed it before this can run (Start holds the lock across both steps).
void CShellWorkers::Forget(unsigned nThreadId)
{
    CSingleLock lock(&s_cs);
    auto it = std::find_if(s_workers.begin(), s_workers.end(),
                           [nThreadId](const WorkerInfo& w) { return w.nThreadId == nThreadId; });
    if (it == s_workers.end())
        return;
    ::CloseHandle(it->hThread);
    s_workers.erase(it);
}

bool CShellWorkers::Start(WORKER_PROC pProc, LPVOID pParam)
{
    WorkerStartInfo* pInfo = new WorkerStartInfo{pProc, pParam};
    CSingleLock lock(&s_cs);
    unsigned nThreadId = 0;
    HANDLE h = (HANDLE)_beginthreadex(nullptr, 0, WorkerEntry, pInfo, 0, &nThreadId);
    if (!h)
    {
        delete pInfo;
        return false;
    }
    s_workers.push_back(WorkerInfo{h, nThreadId});
    return true;
}

int CShellWorkers::GetRunningCount()
{
    CSingleLock lock(&s_cs);
    return (int)s_workers.size();
}

bool CShellWorkers::Join(DWORD dwMilliseconds)
{
    const ULONGLONG nStart = ::GetTickCount64();
    for (;;)
    {
        // Copies of the handles, so that the list's lock is not held while
        // waiting (and an ending worker may close its own).
        std::vector<HANDLE> copies;
        {
            CSingleLock lock(&s_cs);
            const HANDLE hProcess = ::GetCurrentProcess();
            for (const WorkerInfo& w : s_workers)
            {
                HANDLE hCopy = nullptr;
                if (::DuplicateHandle(hProcess, w.hThread, hProcess, &hCopy, SYNCHRONIZE, FALSE, 0))
                    copies.push_back(hCopy);
            }
        }
        if (copies.empty())
            return GetRunningCount() == 0;
        bool bEnded = true;
        for (size_t i = 0; i < copies.size() && bEnded; i += g_nWaitChunk)
        {
            const ULONGLONG nSpent = ::GetTickCount64() - nStart;
            const DWORD dwWait = nSpent < dwMilliseconds ? (DWORD)(dwMilliseconds - nSpent) : 0;
            const DWORD nCount = (DWORD)std::min(g_nWaitChunk, copies.size() - i);
            bEnded = ::WaitForMultipleObjects(nCount, &copies[i], TRUE, dwWait) == WAIT_OBJECT_0;
        }
        for (HANDLE h : copies)
            ::CloseHandle(h);
        if (!bEnded)
            return false;
        // Workers started while this waited are waited for in the next round.
        if (GetRunningCount() == 0)
            return true;
        if (::GetTickCount64() - nStart >= dwMilliseconds)
            return false;
    }
}

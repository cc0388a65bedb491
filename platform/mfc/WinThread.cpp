/*
 * Starts threads through _beginthreadex with a heap CThreadStart block that carries the procedure,
 * its argument and an optional CWinThread. ThreadEntry takes the block, runs the procedure inside
 * a catch-all that reports through the exception hook, and deletes an auto-delete CWinThread as
 * the thread ends.
 */
#include "mfc/WinThread.h"

#include <process.h>
#include <atomic>
#include <exception>

namespace
{
std::atomic<KV_EXCEPTION_HOOK> g_pfnExceptionHook{nullptr};

struct CThreadStart
{
    AFX_THREADPROC pfn;
    LPVOID pParam;
    CWinThread* pThread; // null for detached threads
};

unsigned __stdcall ThreadEntry(void* pv)
{
    // Copied and freed first, so the block is released before the procedure runs, whatever the
    // procedure then does.
    CThreadStart start = *(CThreadStart*)pv;
    delete (CThreadStart*)pv;
    UINT nResult = 0;
    try
    {
        nResult = start.pfn(start.pParam);
    }
    catch (const std::exception& e)
    {
        KvReportException(L"thread", e.what());
    }
    catch (...)
    {
        KvReportException(L"thread", "unknown exception");
    }
    // pThread is read only here, at the end; with auto-delete the object dies with its thread.
    if (start.pThread && start.pThread->m_bAutoDelete)
        delete start.pThread;
    return nResult;
}
} // namespace

CWinThread::~CWinThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfn, LPVOID pParam, bool bAutoDelete, DWORD dwCreateFlags)
{
    CWinThread* pThread = new CWinThread;
    pThread->m_bAutoDelete = bAutoDelete;
    pThread->m_pfnThreadProc = pfn;
    pThread->m_pThreadParams = pParam;
    CThreadStart* pStart = new CThreadStart{pfn, pParam, pThread};
    unsigned id = 0;
    // Started suspended so that the object is complete before the thread can end.
    uintptr_t h = _beginthreadex(nullptr, 0, ThreadEntry, pStart, CREATE_SUSPENDED, &id);
    if (!h)
    {
        // No thread ran, so both allocations are still this function's to free.
        delete pStart;
        delete pThread;
        return nullptr;
    }
    pThread->m_hThread = (HANDLE)h;
    pThread->m_nThreadID = id;
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(pThread->m_hThread);
    return pThread;
}

bool KvStartDetachedThread(AFX_THREADPROC pfn, LPVOID pParam)
{
    CThreadStart* pStart = new CThreadStart{pfn, pParam, nullptr};
    unsigned id = 0;
    uintptr_t h = _beginthreadex(nullptr, 0, ThreadEntry, pStart, 0, &id);
    if (!h)
    {
        delete pStart;
        return false;
    }
    ::CloseHandle((HANDLE)h);
    return true;
}

void KvSetExceptionHook(KV_EXCEPTION_HOOK pfn)
{
    g_pfnExceptionHook = pfn;
}

void KvReportException(const wchar_t* pszWhere, const char* pszWhat)
{
    // With no hook installed the report is dropped.
    KV_EXCEPTION_HOOK pfn = g_pfnExceptionHook.load();
    if (pfn)
        pfn(pszWhere, pszWhat);
}

// Thread start in the class library's manner: AfxBeginThread runs a plain
// procedure on a new thread. Exceptions never leave the thread's entry.
#pragma once

#include <windows.h>

typedef UINT(__cdecl* AFX_THREADPROC)(LPVOID);

class CWinThread
{
public:
    ~CWinThread();

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // When set (the default) the object deletes itself when the thread ends;
    // the caller must then not touch it after AfxBeginThread returns.
    bool m_bAutoDelete = true;

    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

// Starts pfn(pParam) on a new thread. With bAutoDelete the returned object is
// only valid until the thread ends: use it at once (e.g. to take m_hThread)
// only when created suspended. Returns null when the thread cannot start.
CWinThread* AfxBeginThread(AFX_THREADPROC pfn, LPVOID pParam, bool bAutoDelete = true,
                           DWORD dwCreateFlags = 0);

// Starts pfn(pParam) on a detached thread (handle closed at once); false when
// the thread could not be started.
bool KvStartDetachedThread(AFX_THREADPROC pfn, LPVOID pParam);

// Reports an exception caught at a thread or window border (log hook).
typedef void (*KV_EXCEPTION_HOOK)(const wchar_t* pszWhere, const char* pszWhat);
void KvSetExceptionHook(KV_EXCEPTION_HOOK pfn);
void KvReportException(const wchar_t* pszWhere, const char* pszWhat);

// Critical sections and events, owning their handles; CSingleLock for scopes.
#pragma once

#include <windows.h>

// Win32 critical sections are recursive: the owning thread may Lock again and must Unlock as many
// times. Not copyable, since the section cannot be copied once set up.
class CCriticalSection
{
public:
    CCriticalSection() { ::InitializeCriticalSection(&m_sect); }
    ~CCriticalSection() { ::DeleteCriticalSection(&m_sect); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Lock() { ::EnterCriticalSection(&m_sect); }
    void Unlock() { ::LeaveCriticalSection(&m_sect); }
    operator CRITICAL_SECTION*() { return &m_sect; }

private:
    CRITICAL_SECTION m_sect;
};

// Holds a critical section for one scope.
class CSingleLock
{
public:
    // A null section makes Lock and Unlock do nothing.
    explicit CSingleLock(CCriticalSection* pSect, bool bInitialLock = true) : m_pSect(pSect)
    {
        if (bInitialLock)
            Lock();
    }
    // Unlocks only when this lock holds the section, so leaving the scope early releases it
    // exactly once.
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    void Lock()
    {
        // m_bLocked keeps this object to one enter at a time; a second Lock while locked does
        // nothing.
        if (m_pSect && !m_bLocked)
        {
            m_pSect->Lock();
            m_bLocked = true;
        }
    }
    void Unlock()
    {
        if (m_pSect && m_bLocked)
        {
            m_bLocked = false;
            m_pSect->Unlock();
        }
    }
    bool IsLocked() const { return m_bLocked; }

private:
    CCriticalSection* m_pSect;
    bool m_bLocked = false;
};

class CEvent
{
public:
    // bInitiallyOwn sets the initial signalled state; an auto-reset event releases one waiter per
    // SetEvent and resets itself.
    explicit CEvent(bool bInitiallyOwn = false, bool bManualReset = false);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    bool SetEvent() { return ::SetEvent(m_hObject) != FALSE; }
    bool ResetEvent() { return ::ResetEvent(m_hObject) != FALSE; }
    // WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT otherwise.
    DWORD Wait(DWORD dwMilliseconds) { return ::WaitForSingleObject(m_hObject, dwMilliseconds); }
    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject;
};

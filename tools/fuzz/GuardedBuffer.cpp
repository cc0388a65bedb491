/*
 * Implements the guarded buffer as one VirtualAlloc block laid out as a no-access page, then the
 * room rounded up to whole pages, then a second no-access page. Create must succeed before Place
 * or IsGuardAddress is used, and the destructor releases the whole block at once.
 */
#include "tools/fuzz/GuardedBuffer.h"

#include <cstring>

CGuardedBuffer::~CGuardedBuffer()
{
    if (m_pBase)
        ::VirtualFree(m_pBase, 0, MEM_RELEASE);
}

bool CGuardedBuffer::Create(size_t nMaxSize)
{
    SYSTEM_INFO si;
    ::GetSystemInfo(&si);
    m_nPage = si.dwPageSize;
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192. A size of 0 still gets
    // one page, so the room is never empty.
    m_nRoom = (nMaxSize + m_nPage - 1) / m_nPage * m_nPage;
    if (m_nRoom == 0)
        m_nRoom = m_nPage;
    m_pBase = (unsigned char*)::VirtualAlloc(nullptr, m_nRoom + 2 * m_nPage, MEM_RESERVE | MEM_COMMIT,
                                             PAGE_READWRITE);
    if (!m_pBase)
        return false;
    DWORD dwOld = 0;
    return ::VirtualProtect(m_pBase, m_nPage, PAGE_NOACCESS, &dwOld) &&
           ::VirtualProtect(m_pBase + m_nPage + m_nRoom, m_nPage, PAGE_NOACCESS, &dwOld);
}

const unsigned char* CGuardedBuffer::Place(const unsigned char* pData, size_t nSize, GuardSide side)
{
    unsigned char* pRoom = m_pBase + m_nPage;
    // With GUARD_AFTER_END, an input of 10 bytes in a 4096-byte room starts 4086 bytes in. An
    // empty input gives a pointer at a guard page's first byte (after the end) or at the room's
    // start.
    unsigned char* p = side == GUARD_AFTER_END ? pRoom + m_nRoom - nSize : pRoom;
    if (nSize)
        memcpy(p, pData, nSize);
    return p;
}

bool CGuardedBuffer::IsGuardAddress(ULONG_PTR nAddress) const
{
    ULONG_PTR nBase = (ULONG_PTR)m_pBase;
    if (!m_pBase)
        return false;
    ULONG_PTR nUpper = nBase + m_nPage + m_nRoom;
    // Both ranges are half-open, one page each. The function returns false before Create has
    // reserved anything.
    return (nAddress >= nBase && nAddress < nBase + m_nPage) || (nAddress >= nUpper && nAddress < nUpper + m_nPage);
}

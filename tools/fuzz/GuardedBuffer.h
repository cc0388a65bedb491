// CGuardedBuffer: room for one input between two no-access pages, made once
// and reused for every run. Place() copies the input so that it ends right
// at the upper page (a read past its end faults) or starts right after the
// lower one (a read before its start faults).
#pragma once

#include <windows.h>

#include <cstddef>

enum GuardSide
{
    GUARD_AFTER_END,
    GUARD_BEFORE_START,
};

class CGuardedBuffer
{
public:
    CGuardedBuffer() = default;
    ~CGuardedBuffer();
    CGuardedBuffer(const CGuardedBuffer&) = delete;
    CGuardedBuffer& operator=(const CGuardedBuffer&) = delete;

    bool Create(size_t nMaxSize);
    size_t MaxSize() const { return m_nRoom; }
    // The input's place in the buffer; nSize must not exceed MaxSize().
    const unsigned char* Place(const unsigned char* pData, size_t nSize, GuardSide side);
    // The address lies in one of the two no-access pages.
    bool IsGuardAddress(ULONG_PTR nAddress) const;

private:
    unsigned char* m_pBase = nullptr; // lower guard page, room, upper guard page
    size_t m_nPage = 0;
    size_t m_nRoom = 0;
};

// CFileMd5: the MD5 digest (RFC 1321) of one file, as 32 lower-case
// hexadecimal characters. The file is read in large chunks; while it is
// being digested the calling thread's messages are dispatched now and then,
// so a user-interface thread that checks big files keeps painting.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class CFileMd5
{
public:
    enum
    {
        BLOCK_SIZE = 64,
        CHUNK_SIZE = 64 * 1024, // a multiple of BLOCK_SIZE
        PUMP_INTERVAL_MS = 30,
        ERROR_TEXT_SIZE = 50,
    };

    CFileMd5();
    // Reads through the caller's buffer instead of its own: nSize bytes, a
    // multiple of BLOCK_SIZE and at least two blocks (the last one holds the
    // padding). The buffer holds nothing between two chunks while messages
    // are dispatched, so a nested digest may read through the same buffer.
    CFileMd5(unsigned char* pBuffer, size_t nSize);
    ~CFileMd5();
    CFileMd5(const CFileMd5&) = delete;
    CFileMd5& operator=(const CFileMd5&) = delete;

    // The path is opened as given (wide), never created.
    void HashFile(const wchar_t* pszFileName);
    // The digest text, or null after an error.
    const char* GetHexDigest();
    const wchar_t* GetErrorText() const { return m_szError; }

private:
    void Reset();
    bool OpenFile();
    // Fills m_pBuffer with whole blocks (m_nBufferUsed bytes), the padding
    // included at the end of the file; false once that last part is in.
    bool ReadBlock();
    void Transform(const unsigned char* pBlock);
    void Run();
    void FormatDigest();
    void PumpMessages();
    void SetError(const wchar_t* pszText);
    void CloseFile();

    HANDLE m_hFile;
    bool m_bOk;
    bool m_bEof;
    bool m_bQuitSeen;      // a WM_QUIT was met and posted again: pump no more
    ULONGLONG m_nNextPump; // tick from which the next pump may run
    std::wstring m_strFileName;
    uint64_t m_nByteCount;
    wchar_t m_szError[ERROR_TEXT_SIZE]; // the first error only
    char m_szDigest[33];
    uint32_t m_nState[4];
    // Inside the object, which lives on the caller's stack: the pages are
    // already there for the next file, where a new heap block of this size
    // would be mapped and faulted in again for every file.
    unsigned char m_byBuffer[CHUNK_SIZE + BLOCK_SIZE];
    unsigned char* m_pBuffer; // m_byBuffer or the caller's
    size_t m_nChunkSize;      // bytes read at a time: the buffer but one block
    size_t m_nBufferUsed;
};

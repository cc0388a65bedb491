/*
 * Computes the MD5 digest of one file, read through either the object's own inline buffer or a
 * caller's larger one. HashFile resets the state and runs the loop: ReadBlock fills the buffer
 * with whole 64-byte blocks, Transform folds each block into m_nState, and PumpMessages dispatches
 * the thread's messages between chunks. Once the last chunk, which carries the padding, is folded
 * in, FormatDigest writes the hex text. Any failure clears m_bOk and keeps the first error text,
 * so GetHexDigest returns null.
 */
#include "common/FileMd5.h"

#include <cstring>

namespace
{
inline uint32_t Rotl(uint32_t x, int n)
{
    // Every call below passes an n from 4 to 23, so the right shift by 32 - n stays under the
    // width of the type.
    return (x << n) | (x >> (32 - n));
}

// The four rounds' auxiliary functions, each step "a = b + ((a + f(b, c, d)
// + X[k] + T[i]) <<< s)".
// F and G in forms with fewer steps after b, the one value each step waits
// for: F(b, c, d) = d ^ (b & (c ^ d)); G's two halves have no bit in common,
// so they can be added, the half without b first.
inline void StepF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t)
{
    // Equal to (b & c) | (~b & d): where a bit of b is set it takes c's bit (c ^ d ^ d), otherwise
    // it takes d's.
    a = b + Rotl(a + x + t + (d ^ (b & (c ^ d))), s);
}

inline void StepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t)
{
    // G is (b & d) | (c & ~d); the two halves never share a set bit, so adding them gives the same
    // value as or-ing them.
    a = b + Rotl(a + x + t + (c & ~d) + (b & d), s);
}

inline void StepH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t)
{
    a = b + Rotl(a + (b ^ c ^ d) + x + t, s);
}

inline void StepI(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t)
{
    a = b + Rotl(a + (c ^ (b | ~d)) + x + t, s);
}
} // namespace

CFileMd5::CFileMd5() : CFileMd5(nullptr, 0)
{
}

CFileMd5::CFileMd5(unsigned char* pBuffer, size_t nSize)
    : m_hFile(INVALID_HANDLE_VALUE), m_bOk(false), m_bEof(false), m_bQuitSeen(false), m_nNextPump(0),
      m_nByteCount(0), m_szError{}, m_szDigest{}, m_nState{}, m_pBuffer(m_byBuffer), m_nChunkSize(CHUNK_SIZE),
      m_nBufferUsed(0)
{
    // Rounds the caller's size down to whole blocks and takes it only if two blocks remain, e.g.
    // 200 gives 192 and a chunk of 128. The one block held back leaves room for padding that runs
    // past the chunk.
    nSize -= nSize % BLOCK_SIZE;
    if (pBuffer && nSize >= 2 * BLOCK_SIZE)
    {
        m_pBuffer = pBuffer;
        m_nChunkSize = nSize - BLOCK_SIZE;
    }
}

CFileMd5::~CFileMd5()
{
    CloseFile();
}

void CFileMd5::HashFile(const wchar_t* pszFileName)
{
    Reset();
    // A null name becomes empty, which Run reports as "no file name given".
    m_strFileName = pszFileName ? pszFileName : L"";
    Run();
}

const char* CFileMd5::GetHexDigest()
{
    if (m_bOk)
        return m_szDigest;
    // SetError keeps only the first error, so this text shows only when nothing failed earlier.
    SetError(L"digest not available");
    return nullptr;
}

void CFileMd5::Reset()
{
    CloseFile();
    m_bOk = true;
    m_bEof = false;
    m_bQuitSeen = false;
    m_nNextPump = 0;
    m_szDigest[0] = 0;
    m_szError[0] = 0;
    m_nBufferUsed = 0;
    m_nByteCount = 0;
    // The MD5 start values; Reset must run before each file, or the previous file's state would
    // carry over.
    m_nState[0] = 0x67452301;
    m_nState[1] = 0xefcdab89;
    m_nState[2] = 0x98badcfe;
    m_nState[3] = 0x10325476;
}

void CFileMd5::SetError(const wchar_t* pszText)
{
    // The first error stays; later texts are dropped.
    if (m_szError[0])
        return;
    size_t n = wcslen(pszText);
    // Cut to 49 characters plus the terminator.
    if (n > ERROR_TEXT_SIZE - 1)
        n = ERROR_TEXT_SIZE - 1;
    wmemcpy(m_szError, pszText, n);
    m_szError[n] = 0;
}

void CFileMd5::CloseFile()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
    {
        ::CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
}

bool CFileMd5::OpenFile()
{
    // Sharing read and write lets files that others hold open still be read; OPEN_EXISTING fails
    // on a missing file.
    m_hFile = ::CreateFileW(m_strFileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (m_hFile != INVALID_HANDLE_VALUE)
        return true;
    m_bOk = false;
    std::wstring strText = L"cannot open file " + m_strFileName;
    SetError(strText.c_str());
    return false;
}

void CFileMd5::Run()
{
    if (m_strFileName.empty())
    {
        m_bOk = false;
        SetError(L"no file name given");
        return;
    }
    if (!OpenFile())
        return;
    bool bMore;
    do
    {
        // The last chunk, with its padding, is in the buffer when ReadBlock returns false, so it
        // is still folded in before the loop ends.
        bMore = ReadBlock();
        for (size_t i = 0; i < m_nBufferUsed; i += BLOCK_SIZE)
            Transform(m_pBuffer + i);
        // After the chunk is digested: a digest that a handler starts here
        // may read through the same buffer.
        PumpMessages();
    } while (bMore);
    // After a failed read the digest text is still formatted, but m_bOk is false, so GetHexDigest
    // gives null.
    CloseFile();
    FormatDigest();
}

bool CFileMd5::ReadBlock()
{
    size_t n = 0;
    // ReadFile may return fewer bytes than asked for, so reads go on until the chunk is full or a
    // read returns 0.
    while (!m_bEof && n < m_nChunkSize)
    {
        DWORD nRead = 0;
        if (!::ReadFile(m_hFile, m_pBuffer + n, (DWORD)(m_nChunkSize - n), &nRead, nullptr))
        {
            // A read that fails part-way gives no digest rather than a wrong one.
            m_bOk = false;
            m_bEof = true;
            break;
        }
        if (nRead == 0)
            m_bEof = true;
        n += nRead;
    }
    m_nByteCount += n;
    // A file that ends exactly on a chunk returns true here; the next call then reads 0 bytes and
    // emits one block of padding only, e.g. a 65536-byte file gives one full chunk, then one
    // 64-byte padding block.
    if (n == m_nChunkSize)
    {
        m_nBufferUsed = n;
        return true;
    }

    // The end: 0x80, zeros up to 8 bytes before a block boundary, then the
    // length in bits, little-endian (one extra block when it does not fit).
    m_pBuffer[n] = 0x80;
    // Rounds n plus the 0x80 byte and the 8 length bytes up to whole blocks: n = 55 gives 64, n =
    // 56 gives 128. At most n is one less than the chunk, which gives chunk + 64, the size of the
    // buffer.
    size_t nUsed = (n + 1 + 8 + BLOCK_SIZE - 1) / BLOCK_SIZE * BLOCK_SIZE;
    memset(m_pBuffer + n + 1, 0, nUsed - n - 1);
    // The total over all chunks, not just this one.
    uint64_t nBits = m_nByteCount * 8;
    for (int i = 0; i < 8; ++i)
        m_pBuffer[nUsed - 8 + i] = (unsigned char)(nBits >> (8 * i));
    m_nBufferUsed = nUsed;
    return false;
}

void CFileMd5::PumpMessages()
{
    if (m_bQuitSeen)
        return;
    // Pumps at most once every PUMP_INTERVAL_MS, so short chunks do not peek on every pass.
    ULONGLONG nNow = ::GetTickCount64();
    if (nNow < m_nNextPump)
        return;
    m_nNextPump = nNow + PUMP_INTERVAL_MS;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
        {
            // The quit belongs to the loop that runs this thread: hand it back
            // and pump no more, or the next peek would take it again.
            ::PostQuitMessage((int)msg.wParam);
            m_bQuitSeen = true;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void CFileMd5::Transform(const unsigned char* pBlock)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
    {
        const unsigned char* p = pBlock + 4 * i;
        // Each 32-bit word is read little-endian, as MD5 requires.
        x[i] = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    }
    // Four rounds of 16 steps each; the registers rotate roles in every call, a, d, c, b.
    uint32_t a = m_nState[0], b = m_nState[1], c = m_nState[2], d = m_nState[3];

    StepF(a, b, c, d, x[0], 7, 0xd76aa478);
    StepF(d, a, b, c, x[1], 12, 0xe8c7b756);
    StepF(c, d, a, b, x[2], 17, 0x242070db);
    StepF(b, c, d, a, x[3], 22, 0xc1bdceee);
    StepF(a, b, c, d, x[4], 7, 0xf57c0faf);
    StepF(d, a, b, c, x[5], 12, 0x4787c62a);
    StepF(c, d, a, b, x[6], 17, 0xa8304613);
    StepF(b, c, d, a, x[7], 22, 0xfd469501);
    StepF(a, b, c, d, x[8], 7, 0x698098d8);
    StepF(d, a, b, c, x[9], 12, 0x8b44f7af);
    StepF(c, d, a, b, x[10], 17, 0xffff5bb1);
    StepF(b, c, d, a, x[11], 22, 0x895cd7be);
    StepF(a, b, c, d, x[12], 7, 0x6b901122);
    StepF(d, a, b, c, x[13], 12, 0xfd987193);
    StepF(c, d, a, b, x[14], 17, 0xa679438e);
    StepF(b, c, d, a, x[15], 22, 0x49b40821);

    StepG(a, b, c, d, x[1], 5, 0xf61e2562);
    StepG(d, a, b, c, x[6], 9, 0xc040b340);
    StepG(c, d, a, b, x[11], 14, 0x265e5a51);
    StepG(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    StepG(a, b, c, d, x[5], 5, 0xd62f105d);
    StepG(d, a, b, c, x[10], 9, 0x02441453);
    StepG(c, d, a, b, x[15], 14, 0xd8a1e681);
    StepG(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    StepG(a, b, c, d, x[9], 5, 0x21e1cde6);
    StepG(d, a, b, c, x[14], 9, 0xc33707d6);
    StepG(c, d, a, b, x[3], 14, 0xf4d50d87);
    StepG(b, c, d, a, x[8], 20, 0x455a14ed);
    StepG(a, b, c, d, x[13], 5, 0xa9e3e905);
    StepG(d, a, b, c, x[2], 9, 0xfcefa3f8);
    StepG(c, d, a, b, x[7], 14, 0x676f02d9);
    StepG(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    StepH(a, b, c, d, x[5], 4, 0xfffa3942);
    StepH(d, a, b, c, x[8], 11, 0x8771f681);
    StepH(c, d, a, b, x[11], 16, 0x6d9d6122);
    StepH(b, c, d, a, x[14], 23, 0xfde5380c);
    StepH(a, b, c, d, x[1], 4, 0xa4beea44);
    StepH(d, a, b, c, x[4], 11, 0x4bdecfa9);
    StepH(c, d, a, b, x[7], 16, 0xf6bb4b60);
    StepH(b, c, d, a, x[10], 23, 0xbebfbc70);
    StepH(a, b, c, d, x[13], 4, 0x289b7ec6);
    StepH(d, a, b, c, x[0], 11, 0xeaa127fa);
    StepH(c, d, a, b, x[3], 16, 0xd4ef3085);
    StepH(b, c, d, a, x[6], 23, 0x04881d05);
    StepH(a, b, c, d, x[9], 4, 0xd9d4d039);
    StepH(d, a, b, c, x[12], 11, 0xe6db99e5);
    StepH(c, d, a, b, x[15], 16, 0x1fa27cf8);
    StepH(b, c, d, a, x[2], 23, 0xc4ac5665);

    StepI(a, b, c, d, x[0], 6, 0xf4292244);
    StepI(d, a, b, c, x[7], 10, 0x432aff97);
    StepI(c, d, a, b, x[14], 15, 0xab9423a7);
    StepI(b, c, d, a, x[5], 21, 0xfc93a039);
    StepI(a, b, c, d, x[12], 6, 0x655b59c3);
    StepI(d, a, b, c, x[3], 10, 0x8f0ccc92);
    StepI(c, d, a, b, x[10], 15, 0xffeff47d);
    StepI(b, c, d, a, x[1], 21, 0x85845dd1);
    StepI(a, b, c, d, x[8], 6, 0x6fa87e4f);
    StepI(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    StepI(c, d, a, b, x[6], 15, 0xa3014314);
    StepI(b, c, d, a, x[13], 21, 0x4e0811a1);
    StepI(a, b, c, d, x[4], 6, 0xf7537e82);
    StepI(d, a, b, c, x[11], 10, 0xbd3af235);
    StepI(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    StepI(b, c, d, a, x[9], 21, 0xeb86d391);

    // The block's result is added to the running state, which chains each block to the next.
    m_nState[0] += a;
    m_nState[1] += b;
    m_nState[2] += c;
    m_nState[3] += d;
}

void CFileMd5::FormatDigest()
{
    static const char s_szHex[] = "0123456789abcdef";
    char* q = m_szDigest;
    for (int w = 0; w < 4; ++w)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Each state word is written low byte first, e.g. 0x67452301 gives "01234567".
            unsigned v = (m_nState[w] >> (8 * i)) & 0xff;
            *q++ = s_szHex[v >> 4];
            *q++ = s_szHex[v & 15];
        }
    }
    *q = 0;
}

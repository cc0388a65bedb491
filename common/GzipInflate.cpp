/*
 * Decodes compressed reply bodies with zlib. Every public call goes through InflateGuarded, which
 * clears the output and turns a failed allocation into -1, and then through InflateAll. InflateAll
 * grows the output string in steps and inflates to the end of the stream, under a byte cap.
 * DeflateInflate first tries a stream with a zlib or gzip header, then raw deflate. InflateContent
 * splits a Content-Encoding list, drops "identity", and undoes the codings from last to first.
 */
#include "common/GzipInflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// 15 window bits plus 32: zlib and gzip headers are both recognised.
const int INFLATE_WINDOW_BITS = 15 + 32;
// Negative: raw deflate data, no header.
const int INFLATE_RAW_WINDOW_BITS = -15;
// This is the first growth step; after it the buffer doubles, because nGrow is max(64 KiB, size),
// giving 0, 64 KiB, 128 KiB, 256 KiB and so on, each capped at nLimit.
const size_t INFLATE_FIRST_CHUNK = 64 * 1024;

// Owns the zlib stream: the destructor calls inflateEnd only after a successful Open and before
// End, so early returns and exceptions release the state exactly once.
class CInflateStream
{
public:
    CInflateStream() { std::memset(&m_stream, 0, sizeof(m_stream)); }
    ~CInflateStream()
    {
        if (m_bOpen)
            inflateEnd(&m_stream);
    }
    bool Open(int nWindowBits)
    {
        m_bOpen = inflateInit2(&m_stream, nWindowBits) == Z_OK;
        return m_bOpen;
    }
    bool End()
    {
        m_bOpen = false;
        return inflateEnd(&m_stream) == Z_OK;
    }
    z_stream m_stream;

private:
    bool m_bOpen = false;
};
} // namespace

namespace
{
// Returns 0 with out cut to the bytes produced, or -1 with out empty. The caller must pass out
// empty: writing starts at nProduced 0, and growth is judged by out.size().
int InflateAll(const unsigned char* pIn, int nInLen, std::string& out, int nMaxOut, int nWindowBits)
{
    if (!pIn || nInLen <= 0 || nMaxOut < 0)
        return -1;
    CInflateStream zs;
    if (!zs.Open(nWindowBits))
        return -1;
    z_stream& s = zs.m_stream;
    s.next_in = const_cast<Bytef*>(pIn);
    s.avail_in = (uInt)nInLen;

    // One byte of room past the limit tells "exactly the limit" from "more".
    const size_t nLimit = (size_t)nMaxOut + 1;
    size_t nProduced = 0;
    int nRet = Z_OK;
    while (nRet != Z_STREAM_END)
    {
        // The buffer grows only when it is full. With nMaxOut 100, nLimit is 101 and the first
        // resize is min(101, 65536) = 101; if inflate fills all 101 bytes, the next pass breaks
        // with nRet still Z_OK, so the call fails.
        if (nProduced == out.size())
        {
            if (out.size() >= nLimit)
                break;
            size_t nGrow = std::max(INFLATE_FIRST_CHUNK, out.size());
            out.resize(std::min(nLimit, out.size() + nGrow));
        }
        s.next_out = reinterpret_cast<Bytef*>(&out[nProduced]);
        s.avail_out = (uInt)(out.size() - nProduced);
        uInt nRoom = s.avail_out;
        nRet = inflate(&s, Z_NO_FLUSH);
        nProduced += nRoom - s.avail_out;
        // Z_BUF_ERROR with output room left means no progress for lack of input; with no room left
        // it only means the buffer is full, and the loop grows it.
        if (nRet == Z_BUF_ERROR && s.avail_out > 0)
            break; // input ended before the stream did
        if (nRet != Z_OK && nRet != Z_STREAM_END && nRet != Z_BUF_ERROR)
            break; // corrupt data, bad header, no memory
    }
    // End runs before the check so that its own result also decides success.
    bool bEnded = zs.End();
    if (nRet != Z_STREAM_END || !bEnded || nProduced > (size_t)nMaxOut)
    {
        out.clear();
        return -1;
    }
    out.resize(nProduced);
    return 0;
}

int InflateGuarded(const unsigned char* pIn, int nInLen, std::string& out, int nMaxOut, int nWindowBits)
{
    out.clear();
    try
    {
        return InflateAll(pIn, nInLen, out, nMaxOut, nWindowBits);
    }
    catch (...)
    {
        // No memory for the output: the same as a failed inflate.
        out.clear();
        // Releases the partly grown buffer along with its contents.
        out.shrink_to_fit();
        return -1;
    }
}

// One coding of a Content-Encoding list, trimmed and in lower case.
std::wstring CodingName(const wchar_t* pBegin, const wchar_t* pEnd)
{
    // Trims spaces and tabs from both ends; only ASCII capitals are lowered.
    while (pBegin < pEnd && (*pBegin == L' ' || *pBegin == L'\t'))
        ++pBegin;
    while (pEnd > pBegin && (pEnd[-1] == L' ' || pEnd[-1] == L'\t'))
        --pEnd;
    std::wstring name(pBegin, pEnd);
    for (wchar_t& ch : name)
        if (ch >= L'A' && ch <= L'Z')
            ch = (wchar_t)(ch - L'A' + L'a');
    return name;
}
} // namespace

int GzipInflate(const unsigned char* pIn, int nInLen, std::string& out, int nMaxOut)
{
    return InflateGuarded(pIn, nInLen, out, nMaxOut, INFLATE_WINDOW_BITS);
}

int DeflateInflate(const unsigned char* pIn, int nInLen, std::string& out, int nMaxOut)
{
    // The same input is tried as raw deflate only after the zlib or gzip attempt has failed.
    if (InflateGuarded(pIn, nInLen, out, nMaxOut, INFLATE_WINDOW_BITS) == 0)
        return 0;
    return InflateGuarded(pIn, nInLen, out, nMaxOut, INFLATE_RAW_WINDOW_BITS);
}

int InflateContent(const wchar_t* pszCoding, const unsigned char* pIn, int nInLen, std::string& out, int nMaxOut)
{
    out.clear();
    // A null or empty body succeeds with out empty, whatever the coding.
    if (!pIn || nInLen <= 0)
        return 0;
    std::vector<std::wstring> codings;
    if (pszCoding)
    {
        const wchar_t* pStart = pszCoding;
        // Each comma or the terminating null closes a segment, so "gzip, ,identity" leaves only
        // "gzip"; empty segments are skipped.
        for (const wchar_t* p = pszCoding;; ++p)
        {
            if (*p == L',' || *p == 0)
            {
                std::wstring name = CodingName(pStart, p);
                if (!name.empty() && name != L"identity")
                    codings.push_back(name);
                if (*p == 0)
                    break;
                pStart = p + 1;
            }
        }
    }
    try
    {
        // The copy is the result as it stands when no coding remains, for example an
        // "identity"-only list.
        out.assign((const char*)pIn, (size_t)nInLen);
        // The codings were applied in the order listed: undo the last first.
        for (auto it = codings.rbegin(); it != codings.rend(); ++it)
        {
            std::string decoded;
            int nResult = -1;
            if (*it == L"gzip" || *it == L"x-gzip")
                nResult = GzipInflate((const unsigned char*)out.data(), (int)out.size(), decoded, nMaxOut);
            else if (*it == L"deflate")
                nResult = DeflateInflate((const unsigned char*)out.data(), (int)out.size(), decoded, nMaxOut);
            if (nResult != 0)
            {
                out.clear();
                return -1;
            }
            // The swap makes this result the input of the next, earlier coding.
            out.swap(decoded);
        }
    }
    catch (...)
    {
        out.clear();
        return -1;
    }
    // This also bounds a body returned undecoded, since the plain copy above has no size check.
    if (out.size() > (size_t)nMaxOut)
    {
        out.clear();
        return -1;
    }
    return 0;
}

int GzipInflate(const unsigned char* pIn, int nInLen, unsigned char* pOut, int* pnOutLen)
{
    // *pnOutLen serves as the cap, so any output that succeeds fits pOut.
    if (!pOut || !pnOutLen || *pnOutLen < 0)
        return -1;
    std::string out;
    if (GzipInflate(pIn, nInLen, out, *pnOutLen) != 0)
        return -1;
    if (!out.empty())
        std::memcpy(pOut, out.data(), out.size());
    *pnOutLen = (int)out.size();
    return 0;
}

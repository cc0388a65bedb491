/*
 * Encodes and decodes standard Base64 through two tables built at compile time: g_positions maps
 * each byte to its alphabet position or -1, and g_pairs maps each 12-bit value to its two output
 * characters. The encoder turns each full 3-byte group into two pair look-ups written as one
 * 4-byte store, then pads a 1- or 2-byte tail by hand. The decoder first measures the run of
 * alphabet characters and decodes only that run.
 */
#include "common/Base64.h"

#include <cstdint>
#include <cstring>

constexpr char g_strBase64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace
{
struct Base64Positions
{
    signed char pos[256];
};

constexpr Base64Positions MakePositions()
{
    Base64Positions t{};
    for (int i = 0; i < 256; ++i)
        t.pos[i] = -1;
    for (int i = 0; i < 64; ++i)
        t.pos[(unsigned char)g_strBase64Alphabet[i]] = (signed char)i;
    return t;
}

constexpr Base64Positions g_positions = MakePositions();

// The two characters of every 12-bit value, first character in the low
// byte: one look-up per two characters.
struct Base64Pairs
{
    uint16_t pair[4096];
};

constexpr Base64Pairs MakePairs()
{
    Base64Pairs t{};
    for (int i = 0; i < 4096; ++i)
        t.pair[i] = (uint16_t)((unsigned char)g_strBase64Alphabet[i >> 6] |
                               ((unsigned char)g_strBase64Alphabet[i & 63] << 8));
    return t;
}

constexpr Base64Pairs g_pairs = MakePairs();
} // namespace

int FindBase64Char(char ch)
{
    return g_positions.pos[(unsigned char)ch];
}

void Base64EncodeTo(const void* pData, size_t nLength, char* q)
{
    const unsigned char* p = (const unsigned char*)pData;
    size_t i = 0;
    for (; i + 3 <= nLength; i += 3, q += 4)
    {
        // Example: "Man" is 0x4D616E; v >> 12 is 0x4D6, which gives "TW", and v & 0xfff is 0x16E,
        // which gives "Fu", so the output is "TWFu".
        uint32_t v = ((uint32_t)p[i] << 16) | ((uint32_t)p[i + 1] << 8) | p[i + 2];
        // Windows is little-endian: the first pair's low byte goes first.
        uint32_t w = g_pairs.pair[v >> 12] | ((uint32_t)g_pairs.pair[v & 0xfff] << 16);
        memcpy(q, &w, 4);
    }
    size_t nRest = nLength - i;
    if (nRest > 0)
    {
        // Example: the single byte 0x4D gives v = 0x4D0000, indexes 19 and 16, so "TQ==".
        unsigned v = (unsigned)p[i] << 16;
        if (nRest == 2)
            v |= (unsigned)p[i + 1] << 8;
        *q++ = g_strBase64Alphabet[v >> 18];
        *q++ = g_strBase64Alphabet[(v >> 12) & 63];
        *q++ = nRest == 2 ? g_strBase64Alphabet[(v >> 6) & 63] : '=';
        *q++ = '=';
    }
}

std::string Base64Encode(const void* pData, size_t nLength)
{
    // The string is sized first so the encoder writes in place; &out[0] is only taken when there
    // is at least one byte.
    std::string out(Base64EncodedLength(nLength), '\0');
    if (nLength)
        Base64EncodeTo(pData, nLength, &out[0]);
    return out;
}

std::string Base64Encode(const std::string& strData)
{
    return Base64Encode(strData.data(), strData.size());
}

std::string Base64Decode(const std::string& strText)
{
    return Base64Decode(strText.data(), strText.size());
}

std::string Base64Decode(const char* p, size_t nLength)
{
    size_t nChars = 0;
    while (nChars < nLength && FindBase64Char(p[nChars]) >= 0)
        ++nChars;

    std::string out;
    out.reserve(nChars / 4 * 3 + 2);
    size_t i = 0;
    for (; i + 4 <= nChars; i += 4)
    {
        unsigned v = ((unsigned)FindBase64Char(p[i]) << 18) | ((unsigned)FindBase64Char(p[i + 1]) << 12) |
                     ((unsigned)FindBase64Char(p[i + 2]) << 6) | (unsigned)FindBase64Char(p[i + 3]);
        out.push_back((char)(v >> 16));
        out.push_back((char)(v >> 8));
        out.push_back((char)v);
    }
    size_t nRest = nChars - i;
    // One leftover character carries only 6 bits, less than a byte, so it gives nothing; two give
    // one byte and three give two. Bits of the last character beyond those bytes are dropped.
    if (nRest >= 2)
    {
        unsigned v = ((unsigned)FindBase64Char(p[i]) << 18) | ((unsigned)FindBase64Char(p[i + 1]) << 12);
        if (nRest == 3)
            v |= (unsigned)FindBase64Char(p[i + 2]) << 6;
        out.push_back((char)(v >> 16));
        if (nRest == 3)
            out.push_back((char)(v >> 8));
    }
    return out;
}

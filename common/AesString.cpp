#include "common/AesString.h"

#include "common/AesBlockCipher.h"
#include "common/Base64.h"

#include <cstdint>
#include <cstring>

namespace
{
// strnlen a word at a time: the runtime's goes byte by byte, and the texts
// here run to tens of kilobytes.
size_t TextLength(const char* p, size_t nLength)
{
    const uint64_t nOnes = 0x0101010101010101ull, nHighs = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= nLength; i += 8)
    {
        uint64_t w;
        memcpy(&w, p + i, 8);
        if ((w - nOnes) & ~w & nHighs)
            break; // a NUL in these eight
    }
    while (i < nLength && p[i])
        ++i;
    return i;
}

size_t Clamp(size_t n, size_t nLow, size_t nHigh)
{
    return n < nLow ? nLow : (n > nHigh ? nHigh : n);
}
} // namespace

std::string AesEncryptString(const std::string& strPlain)
{
    const size_t nBlock = CAesBlockCipher::BLOCK_SIZE;
    size_t nLength = strPlain.size();
    size_t nTotal = nLength / nBlock * nBlock + nBlock;
    int nPad = (int)(nTotal - nLength);
    size_t nText = TextLength(strPlain.data(), nLength);

    CAesBlockCipher cipher;
    cipher.InitKey();

    // The padded text is enciphered a piece at a time in a buffer of its
    // own and encoded straight into the result, which is the only heap
    // block. A piece is a whole number of Base64 groups (48 bytes).
    std::string out(Base64EncodedLength(nTotal), '\0');
    unsigned char piece[48 * 64];
    for (size_t nFrom = 0; nFrom < nTotal; nFrom += sizeof(piece))
    {
        size_t nEnd = nFrom + sizeof(piece) < nTotal ? nFrom + sizeof(piece) : nTotal;
        // Bytes of the text (up to its first NUL), then zeros up to its full
        // length, then the padding.
        size_t nTextEnd = Clamp(nText, nFrom, nEnd);
        size_t nZeroEnd = Clamp(nLength, nFrom, nEnd);
        memcpy(piece, strPlain.data() + nFrom, nTextEnd - nFrom);
        memset(piece + (nTextEnd - nFrom), 0, nZeroEnd - nTextEnd);
        memset(piece + (nZeroEnd - nFrom), nPad, nEnd - nZeroEnd);
        cipher.EncryptBlocks(piece, piece, nEnd - nFrom);
        Base64EncodeTo(piece, nEnd - nFrom, &out[nFrom / 3 * 4]);
    }
    return out;
}

std::string AesDecryptString(const std::string& strCipher)
{
    return AesDecryptString(strCipher.data(), strCipher.size());
}

std::string AesDecryptString(const char* pCipher, size_t nLength)
{
    const size_t nBlock = CAesBlockCipher::BLOCK_SIZE;
    std::string data = Base64Decode(pCipher, nLength);
    size_t nWhole = data.size() / nBlock * nBlock;
    // Nothing to decipher: the block routine would refuse the zero length.
    if (nWhole == 0)
        return std::string();

    std::string plain(nWhole + 1, '\0');
    CAesBlockCipher cipher;
    cipher.InitKey();
    cipher.DecryptBlocks((const unsigned char*)data.data(), (unsigned char*)&plain[0], nWhole);
    plain.resize(strlen(plain.c_str()));

    if (!plain.empty())
    {
        int n = (signed char)plain.back();
        if (n >= 1 && (size_t)n <= plain.size())
            plain.resize(plain.size() - (size_t)n);
    }
    return plain;
}

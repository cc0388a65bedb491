#include "common/AesString.h"

#include "common/AesBlockCipher.h"
#include "common/Base64.h"

#include <cstring>

std::string AesEncryptString(const std::string& strPlain)
{
    const size_t nBlock = CAesBlockCipher::BLOCK_SIZE;
    size_t nLength = strPlain.size();
    size_t nWhole = nLength / nBlock * nBlock;
    size_t nPad = nBlock - nLength % nBlock;

    std::string buf(nWhole + nBlock, '\0');
    unsigned char* p = (unsigned char*)&buf[0];
    size_t nText = strnlen(strPlain.c_str(), nLength);
    memcpy(p, strPlain.data(), nText);
    memset(p + nLength, (int)nPad, nPad);

    CAesBlockCipher cipher;
    cipher.InitKey();
    cipher.EncryptBlocks(p, p, buf.size());
    return Base64Encode(buf);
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

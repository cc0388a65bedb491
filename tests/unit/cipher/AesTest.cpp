#include "common/AesBlockCipher.h"
#include "common/AesString.h"
#include "common/Base64.h"

#include "BuildSettings.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::string FromHex(const char* psz)
{
    std::string out;
    for (size_t i = 0; psz[i] && psz[i + 1]; i += 2)
        out.push_back((char)std::stoi(std::string(psz + i, 2), nullptr, 16));
    return out;
}

std::string ToHex(const std::string& s)
{
    static const char s_szHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : s)
    {
        out.push_back(s_szHex[b >> 4]);
        out.push_back(s_szHex[b & 15]);
    }
    return out;
}

unsigned char* Bytes(std::string& s)
{
    return (unsigned char*)&s[0];
}

const unsigned char g_byZeroIv[16] = {};

// Base64 of raw plain blocks enciphered under the built-in key, for feeding
// AesDecryptString exactly the deciphered bytes a case needs.
std::string CipherOfRawBlocks(std::string plain)
{
    CAesBlockCipher cipher;
    cipher.InitKey();
    EXPECT_EQ(AES_OK, cipher.EncryptBlocks(Bytes(plain), Bytes(plain), plain.size()));
    return Base64Encode(plain);
}

// The ways this processor can encipher: the tables always, the AES
// instructions where it has them.
std::vector<bool> Engines()
{
    std::vector<bool> engines{false};
    if (CAesBlockCipher::HasAesInstructions())
        engines.push_back(true);
    return engines;
}

struct CRandomBytes
{
    uint32_t m_nState;
    std::string Next(size_t n)
    {
        std::string s(n, '\0');
        for (char& ch : s)
        {
            m_nState = m_nState * 1103515245u + 12345u;
            ch = (char)(m_nState >> 16);
        }
        return s;
    }
};

bool HasTestKey()
{
    return strcmp(KV_AES_KEY, "kestavon-testkey") == 0;
}
} // namespace

TEST(AesBlockCipher, KnownAnswersBothWays)
{
    // FIPS-197 appendices C.1 and B, and the four ECB blocks of SP 800-38A F.1.1.
    const struct
    {
        const char* pszKey;
        const char* pszPlain;
        const char* pszCipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
         "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
         "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    };
    for (bool bInstructions : Engines())
        for (const auto& c : cases)
        {
            SCOPED_TRACE(bInstructions ? "AES instructions" : "tables");
            std::string key = FromHex(c.pszKey), plain = FromHex(c.pszPlain);
            CAesBlockCipher cipher;
            cipher.UseAesInstructions(bInstructions);
            cipher.InitKey(Bytes(key), g_byZeroIv);
            ASSERT_EQ(bInstructions, cipher.UsesAesInstructions());
            std::string out(plain.size(), '\0');
            ASSERT_EQ(AES_OK, cipher.EncryptBlocks(Bytes(plain), Bytes(out), plain.size()));
            EXPECT_EQ(c.pszCipher, ToHex(out));
            std::string back(out.size(), '\0');
            ASSERT_EQ(AES_OK, cipher.DecryptBlocks(Bytes(out), Bytes(back), out.size()));
            EXPECT_EQ(c.pszPlain, ToHex(back));

            // In place, as the text wrappers use it.
            std::string inPlace = plain;
            ASSERT_EQ(AES_OK, cipher.EncryptBlocks(Bytes(inPlace), Bytes(inPlace), inPlace.size()));
            EXPECT_EQ(c.pszCipher, ToHex(inPlace));
            ASSERT_EQ(AES_OK, cipher.DecryptBlocks(Bytes(inPlace), Bytes(inPlace), inPlace.size()));
            EXPECT_EQ(c.pszPlain, ToHex(inPlace));
        }
}

TEST(AesBlockCipher, SingleBlockRoutinesAgree)
{
    std::string key = FromHex("000102030405060708090a0b0c0d0e0f");
    std::string plain = FromHex("00112233445566778899aabbccddeeff");
    for (bool bInstructions : Engines())
    {
        SCOPED_TRACE(bInstructions ? "AES instructions" : "tables");
        CAesBlockCipher cipher;
        cipher.UseAesInstructions(bInstructions);
        cipher.InitKey(Bytes(key), g_byZeroIv);
        unsigned char a[16], b[16], c[16];
        ASSERT_EQ(AES_OK, cipher.EncryptBlock(Bytes(plain), a));
        ASSERT_EQ(AES_OK, cipher.EncryptBlock128(Bytes(plain), b));
        EXPECT_EQ("69c4e0d86a7b0430d8cdb78070b4c55a", ToHex(std::string((char*)a, 16)));
        EXPECT_EQ(0, memcmp(a, b, 16));
        ASSERT_EQ(AES_OK, cipher.DecryptBlock(a, b));
        ASSERT_EQ(AES_OK, cipher.DecryptBlock128(a, c));
        EXPECT_EQ(plain, std::string((char*)b, 16));
        EXPECT_EQ(plain, std::string((char*)c, 16));
    }
}

TEST(AesBlockCipher, InstructionsAgreeWithTablesOnRandomBlocks)
{
    if (!CAesBlockCipher::HasAesInstructions())
        GTEST_SKIP() << "this processor has no AES instructions";
    CRandomBytes random{20240611};
    // Runs shorter and longer than the blocks in flight, and their rests.
    for (size_t nBlocks : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 64u, 257u})
    {
        for (int nKey = 0; nKey < 3; ++nKey)
        {
            std::string key = random.Next(16), plain = random.Next(16 * nBlocks);
            CAesBlockCipher tables, instructions;
            tables.UseAesInstructions(false);
            tables.InitKey(Bytes(key), g_byZeroIv);
            instructions.InitKey(Bytes(key), g_byZeroIv);
            ASSERT_TRUE(instructions.UsesAesInstructions());

            std::string a(plain.size(), '\0'), b = plain;
            ASSERT_EQ(AES_OK, tables.EncryptBlocks(Bytes(plain), Bytes(a), plain.size()));
            ASSERT_EQ(AES_OK, instructions.EncryptBlocks(Bytes(b), Bytes(b), b.size())); // in place
            ASSERT_EQ(ToHex(a), ToHex(b)) << nBlocks;
            ASSERT_NE(plain, a);

            // Each one deciphers what the other enciphered.
            std::string c(a.size(), '\0'), d = a;
            ASSERT_EQ(AES_OK, instructions.DecryptBlocks(Bytes(a), Bytes(c), a.size()));
            ASSERT_EQ(AES_OK, tables.DecryptBlocks(Bytes(d), Bytes(d), d.size()));
            ASSERT_EQ(ToHex(plain), ToHex(c)) << nBlocks;
            ASSERT_EQ(ToHex(plain), ToHex(d)) << nBlocks;

            unsigned char one[16], other[16];
            ASSERT_EQ(AES_OK, tables.EncryptBlock128(Bytes(plain), one));
            ASSERT_EQ(AES_OK, instructions.EncryptBlock128(Bytes(plain), other));
            ASSERT_EQ(0, memcmp(one, other, 16));
            ASSERT_EQ(AES_OK, instructions.DecryptBlock128(one, other));
            ASSERT_EQ(0, memcmp(plain.data(), other, 16));
        }
    }
}

TEST(AesBlockCipher, RefusesWithoutKey)
{
    CAesBlockCipher cipher;
    EXPECT_FALSE(cipher.IsKeySet());
    unsigned char in[32] = {1, 2, 3};
    unsigned char out[32];
    memset(out, 0xab, sizeof(out));
    EXPECT_EQ(AES_ERR_KEY_NOT_SET, cipher.EncryptBlocks(in, out, 32));
    EXPECT_EQ(AES_ERR_KEY_NOT_SET, cipher.DecryptBlocks(in, out, 32));
    EXPECT_EQ(AES_ERR_KEY_NOT_SET, cipher.EncryptBlock(in, out));
    EXPECT_EQ(AES_ERR_KEY_NOT_SET, cipher.DecryptBlock(in, out));
    EXPECT_EQ(AES_ERR_KEY_NOT_SET, cipher.EncryptBlock128(in, out));
    EXPECT_EQ(AES_ERR_KEY_NOT_SET, cipher.DecryptBlock128(in, out));
    for (unsigned char b : out)
        ASSERT_EQ(0xab, b);
    EXPECT_STREQ("cipher key not set", CAesBlockCipher::GetErrorText(AES_ERR_KEY_NOT_SET));
}

TEST(AesBlockCipher, RefusesPartialBlocks)
{
    CAesBlockCipher cipher;
    cipher.InitKey();
    unsigned char in[48] = {};
    unsigned char out[48];
    for (size_t n : {0u, 1u, 15u, 17u, 31u, 47u})
    {
        memset(out, 0xab, sizeof(out));
        EXPECT_EQ(AES_ERR_BAD_LENGTH, cipher.EncryptBlocks(in, out, n)) << n;
        EXPECT_EQ(AES_ERR_BAD_LENGTH, cipher.DecryptBlocks(in, out, n)) << n;
        for (unsigned char b : out)
            ASSERT_EQ(0xab, b) << n;
    }
    EXPECT_STREQ("data length is not a multiple of the block size",
                 CAesBlockCipher::GetErrorText(AES_ERR_BAD_LENGTH));
}

TEST(AesString, MatchesAnIndependentCipher)
{
    if (!HasTestKey())
        GTEST_SKIP() << "the expected texts were made with the test key";
    // Made with Node's crypto (aes-128-ecb, PKCS#7, base64) under "kestavon-testkey".
    const struct
    {
        std::string strPlain;
        const char* pszCipher;
    } cases[] = {
        {"hello", "TVbPSggiGOW/p0zqq8dizA=="},
        {"", "myyL8evCrMMsXq4Z4npkLQ=="},
        {"0123456789abcdef", "c6ffvreByeGtxJCw90feDJssi/HrwqzDLF6uGeJ6ZC0="},
        {"{\n   \"CommonStr\" : \"abc\"\n}\n", "u/RdDOlGgDyUw+SPWYOvMEyaFlnMIvBHG/KX8XdQT6c="},
        {U8(L"中文测试"), "Z/quK8H88HDLZbPmA9XwRQ=="},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.pszCipher, AesEncryptString(c.strPlain)) << c.strPlain;
        EXPECT_EQ(c.strPlain, AesDecryptString(c.pszCipher)) << c.pszCipher;
    }
}

TEST(AesString, LengthsAndRoundTrips)
{
    std::string text;
    for (size_t n = 0; n <= 70; ++n)
    {
        std::string cipher = AesEncryptString(text);
        size_t nBytes = n / 16 * 16 + 16;
        ASSERT_EQ((nBytes + 2) / 3 * 4, cipher.size()) << n;
        ASSERT_EQ(text, AesDecryptString(cipher)) << n;
        text.push_back((char)(1 + (n * 37) % 255)); // never NUL, high bytes included
    }
    std::string empty = AesEncryptString("");
    EXPECT_EQ(24u, empty.size());
    EXPECT_EQ("==", empty.substr(22));
    EXPECT_EQ(44u, AesEncryptString("0123456789abcdef").size());
}

TEST(AesString, LongTextsAreTheCipherOfTheWholePaddedText)
{
    // Long texts are enciphered and encoded in pieces: the result must be the
    // Base64 of the whole padded text enciphered at once, NULs included.
    CRandomBytes random{77};
    const struct
    {
        size_t nLength;
        size_t nNulAt; // npos: no NUL
    } cases[] = {
        {3071, std::string::npos},
        {3072, std::string::npos},
        {3073, std::string::npos},
        {3087, std::string::npos},
        {3088, std::string::npos},
        {6143, std::string::npos},
        {6144, std::string::npos},
        {65536, std::string::npos},
        {70001, std::string::npos},
        {6144, 3071},
        {6144, 3072},
        {6200, 6150},
        {9000, 10},
    };
    for (const auto& c : cases)
    {
        std::string text = random.Next(c.nLength);
        for (char& ch : text)
            ch = ch ? ch : 'x';
        if (c.nNulAt != std::string::npos)
        {
            text[c.nNulAt] = '\0';
            text[c.nNulAt - 1] = '\x80'; // not a padding count: the part before the NUL comes back whole
        }
        size_t nText = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
        size_t nTotal = text.size() / 16 * 16 + 16;
        std::string padded = text.substr(0, nText) + std::string(text.size() - nText, '\0') +
                             std::string(nTotal - text.size(), (char)(nTotal - text.size()));
        CAesBlockCipher cipher;
        cipher.InitKey();
        ASSERT_EQ(AES_OK, cipher.EncryptBlocks(Bytes(padded), Bytes(padded), padded.size()));
        std::string cipherText = AesEncryptString(text);
        ASSERT_EQ(Base64Encode(padded), cipherText) << c.nLength << " " << c.nNulAt;
        ASSERT_EQ(text.substr(0, nText), AesDecryptString(cipherText)) << c.nLength;
    }
}

TEST(AesString, EmptyTextIsOneBlockOfPadding)
{
    std::string cipher = AesEncryptString("");
    std::string raw = Base64Decode(cipher);
    ASSERT_EQ(16u, raw.size());
    CAesBlockCipher aes;
    aes.InitKey();
    ASSERT_EQ(AES_OK, aes.DecryptBlocks(Bytes(raw), Bytes(raw), raw.size()));
    EXPECT_EQ(std::string(16, '\x10'), raw);
    EXPECT_EQ("", AesDecryptString(cipher));
}

TEST(AesString, EmbeddedNul)
{
    // Enciphered as the part before the NUL, zeros up to the full length, then
    // the padding; deciphered up to the NUL.
    std::string plain("ab\0cd", 5);
    std::string cipher = AesEncryptString(plain);
    std::string raw = Base64Decode(cipher);
    ASSERT_EQ(16u, raw.size());
    CAesBlockCipher aes;
    aes.InitKey();
    ASSERT_EQ(AES_OK, aes.DecryptBlocks(Bytes(raw), Bytes(raw), raw.size()));
    EXPECT_EQ(std::string("ab\0\0\0", 5) + std::string(11, '\x0b'), raw);
    EXPECT_EQ("ab", AesDecryptString(cipher));
}

TEST(AesString, PaddingRule)
{
    // Deciphered bytes (before the first NUL) and what comes back.
    const struct
    {
        std::string strRaw;
        std::string strResult;
    } cases[] = {
        {std::string("abc\x09", 4), "abc\x09"}, // count above the length: kept
        {std::string("abc\x85", 4), "abc\x85"}, // 0x80 or more: kept
        {std::string("abc\xff", 4), "abc\xff"}, // -1: kept
        {std::string("abcd\x02", 5), "abc"},
        {std::string("abcd\x05", 5), ""}, // the whole text is "padding"
        {std::string("\x01", 1), ""},
        {std::string(16, '\0'), ""},
        {std::string("abcdefghijklmno\x03"), "abcdefghijklm"},
        {std::string("abcdefghijklmnop"), "abcdefghijklmnop"}, // no NUL in the block, 'p' > 16
        {std::string("0123456789abcdef0123\x04"), "0123456789abcdef0"},
    };
    for (const auto& c : cases)
    {
        std::string raw = c.strRaw;
        raw.resize((raw.size() + 15) / 16 * 16, '\0');
        EXPECT_EQ(c.strResult, AesDecryptString(CipherOfRawBlocks(raw))) << c.strRaw;
    }
}

TEST(AesString, DecodedBytesRoundDownToWholeBlocks)
{
    std::string raw = Base64Decode(AesEncryptString("hello"));
    ASSERT_EQ(16u, raw.size());
    for (size_t nExtra = 1; nExtra < 16; ++nExtra)
        EXPECT_EQ("hello", AesDecryptString(Base64Encode(raw + std::string(nExtra, 'x')))) << nExtra;
}

TEST(AesString, LineBreakStopsDecoding)
{
    std::string cipher = AesEncryptString("0123456789abcdef"); // 32 bytes, 44 characters
    // 24 characters decode to 18 bytes: only the first block is deciphered,
    // which holds the text without a NUL or a plausible count.
    EXPECT_EQ("0123456789abcdef", AesDecryptString(cipher.substr(0, 24) + "\r\n" + cipher.substr(24)));
    EXPECT_EQ("0123456789abcdef", AesDecryptString(cipher.substr(0, 24) + " " + cipher.substr(24)));
    // 20 characters are 15 bytes: less than a block.
    EXPECT_EQ("", AesDecryptString(cipher.substr(0, 20) + "\n" + cipher.substr(20)));
}

TEST(AesString, InputShorterThanABlockGivesEmpty)
{
    const char* cases[] = {"",        "QQ==", "QUJD", "QUJDREVGR0hJSktMTU5P" /* 15 bytes */,
                           "====",    "\n",   "!",    "QUJDREVGR0hJSktMTU5",
                           "\x80\xff"};
    for (const char* psz : cases)
        EXPECT_EQ("", AesDecryptString(psz)) << psz;
}

TEST(AesString, GarbageNeverCrashes)
{
    uint32_t x = 20240601;
    auto next = [&x]() {
        x = x * 1103515245u + 12345u;
        return x >> 8;
    };
    for (int i = 0; i < 3000; ++i)
    {
        size_t n = next() % 300;
        std::string in;
        for (size_t k = 0; k < n; ++k)
        {
            uint32_t r = next();
            // Half of the inputs mostly Base64 characters, half any bytes.
            in.push_back(i % 2 ? g_strBase64Alphabet[r % 64] : (char)(r & 0xff));
            if (i % 2 && r % 97 == 0)
                in.push_back("=\n \x80"[r % 4]);
        }
        std::string out = AesDecryptString(in);
        ASSERT_LE(out.size(), Base64Decode(in).size()) << i;
        ASSERT_EQ(std::string::npos, out.find('\0')) << i;
    }
}

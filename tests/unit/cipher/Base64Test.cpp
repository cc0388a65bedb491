#include "common/Base64.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Base64, Rfc4648Vectors)
{
    const struct
    {
        const char* pszPlain;
        const char* pszEncoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.pszEncoded, Base64Encode(c.pszPlain, strlen(c.pszPlain))) << c.pszPlain;
        EXPECT_EQ(c.pszPlain, Base64Decode(c.pszEncoded)) << c.pszEncoded;
    }
}

TEST(Base64, EveryByteValueAndLengthRoundTrips)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back((char)(255 - i));
    for (size_t n = 0; n <= all.size(); ++n)
    {
        std::string part = all.substr(0, n);
        std::string enc = Base64Encode(part);
        ASSERT_EQ((n + 2) / 3 * 4, enc.size()) << n;
        ASSERT_EQ(part, Base64Decode(enc)) << n;
    }
}

TEST(Base64, DecodingStopsQuietly)
{
    const struct
    {
        std::string strText;
        std::string strBytes;
    } cases[] = {
        {"Zm9v YmFy", "foo"},
        {"Zm9v\nYmFy", "foo"},
        {"Zm9v\r\nYmFy", "foo"},
        {"Zm9v\tYmFy", "foo"},
        {std::string("Zm9v\0YmFy", 9), "foo"},
        {"Zm9v\xe4\xb8\xadYmFy", "foo"},
        {"Zm9v=YmFy", "foo"},
        {"Zm=9v", "f"},
        {"Zm9vY", "foo"},     // a single leftover character gives nothing
        {"Zm9vYg", "foob"},   // two characters: one byte
        {"Zm9vYmE", "fooba"}, // three characters: two bytes
        {"-_-_", ""},         // the URL-safe alphabet is not ours
        {"====", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.strBytes, Base64Decode(c.strText)) << c.strText;
}

TEST(Base64, FindBase64Char)
{
    ASSERT_EQ(64u, strlen(g_strBase64Alphabet));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(i, FindBase64Char(g_strBase64Alphabet[i]));
    const struct
    {
        char ch;
        int nPos;
    } cases[] = {{'A', 0},  {'Z', 25},  {'a', 26},        {'z', 51},       {'0', 52}, {'9', 61},
                 {'+', 62}, {'/', 63},  {'=', -1},        {'\0', -1},      {'-', -1}, {'_', -1},
                 {' ', -1}, {'\n', -1}, {(char)0xc1, -1}, {(char)0xff, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nPos, FindBase64Char(c.ch)) << (int)(unsigned char)c.ch;
}

/*
 * Pins down the request text helpers: form URL encoding of ANSI and UTF-8 input, GBK-to-UTF-8
 * conversion with bounded reads, and the AES wrappers that give quoted or bare base64 bodies and
 * decrypt back to wide text. Most tests build a table of inputs and expected outputs and check
 * them in a loop, adding the input to the failure message. The fixed ciphertexts are checked only
 * when the build's key macro equals the test key, so builds with another key still run the round
 * trips.
 */
#include "common/AesString.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

#include "BuildSettings.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

// By the expected outputs, every byte outside A-Z, a-z and 0-9 is percent-encoded in uppercase
// hex, including -, ~, _ and the dot. Each of the five whitespace controls becomes a plus.
TEST(UrlEncode, FormEncodesTheUtf8Bytes)
{
    const struct
    {
        std::string strAnsi;
        std::string strEncoded;
    } cases[] = {
        {"a b", "a+b"},
        {"-", "%2D"},
        {"~", "%7E"},
        {"+/=", "%2B%2F%3D"},
        {"_.*!", "%5F%2E%2A%21"},
        {"\t\n\v\f\r", "+++++"},
        {"AZaz09", "AZaz09"},
        {"%", "%25"},
        {ToAnsiString(L"中"), "%E4%B8%AD"},
        {ToAnsiString(L"a中b"), "a%E4%B8%ADb"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.strEncoded, UrlEncode(c.strAnsi)) << c.strAnsi;
    // One three-byte UTF-8 character gives three %XX triples, so nine characters.
    EXPECT_EQ(9u, UrlEncode(ToAnsiString(L"中")).size());
}

TEST(UrlEncode, Utf8InputIsEncodedAsItStands)
{
    EXPECT_EQ("%E4%B8%AD", UrlEncodeUtf8(U8(L"中")));
    EXPECT_EQ("%ED%95%9C", UrlEncodeUtf8(U8(L"한")));
    // A character past U+FFFF must come out as one four-byte UTF-8 sequence.
    EXPECT_EQ("%F0%A0%80%80", UrlEncodeUtf8(U8(L"\U00020000")));
    // Plain ASCII needs no conversion: the space becomes + and the literal plus is escaped, so the
    // two stay distinct.
    EXPECT_EQ("a+b%2B", UrlEncodeUtf8("a b+"));
}

// The cases check the UTF-8 byte count as well as the character: two bytes below U+0800, three
// above. A zero byte is dropped instead of ending the text.
TEST(GbkToUtf8, ConvertsDoubleByteCharacters)
{
    const struct
    {
        std::string strGbk;
        std::string strUtf8;
    } cases[] = {
        {std::string("a\xd6\xd0") + "b", U8(L"a中b")},
        {"\xa6\xc1", U8(L"α")},         // below U+0800: two bytes
        {"\xa1\xa1", U8(L"\x3000")},    // ideographic space: three bytes
        {std::string("a\0b", 3), "ab"}, // a zero byte adds nothing
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.strUtf8, GbkToUtf8(c.strGbk.data(), (int)c.strGbk.size())) << c.strGbk;
}

TEST(GbkToUtf8, LeadByteAtTheEndDoesNotReadPastIt)
{
    // The byte after the given length would complete the character.
    const char buf[] = "a\xd6\xd0";
    // Length 2 ends on a lead byte, and the expected "a" shows an unpaired lead byte at the end is
    // dropped, not joined with the byte past the length.
    EXPECT_EQ("a", GbkToUtf8(buf, 2));
    EXPECT_EQ(U8(L"a中"), GbkToUtf8(buf, 3));
    // A lone lead byte gives empty text, and a null pointer gives empty text whatever length is
    // passed.
    EXPECT_EQ("", GbkToUtf8(buf + 1, 1));
    EXPECT_EQ("", GbkToUtf8(nullptr, 5));
}

// Mode 0 wraps the base64 ciphertext in double quotes, while modes 1 and 7 both return it bare.
// The bare form equals what both EncryptToString forms give.
TEST(CipherWrappers, BodyIsQuotedOrBare)
{
    std::string json = "{\n   \"CommonStr\" : \"abc\"\n}\n";
    CString strQuoted = EncryptForBody(json, 0);
    CString strBare = EncryptForBody(json, 1);
    ASSERT_GE(strQuoted.GetLength(), 2);
    EXPECT_EQ(L'"', strQuoted[0]);
    EXPECT_EQ(L'"', strQuoted[strQuoted.GetLength() - 1]);
    // Removing the first and last character of the quoted form must leave exactly the bare form,
    // so quoting adds nothing else.
    EXPECT_EQ(strBare, strQuoted.Mid(1, strQuoted.GetLength() - 2));
    EXPECT_EQ(strBare, EncryptForBody(json, 7));
    EXPECT_EQ(strBare, EncryptToString(json));
    EXPECT_EQ(strBare, FromAnsiString(EncryptToStdString(json)));
    if (strcmp(KV_AES_KEY, "kestavon-testkey") == 0)
    {
        EXPECT_EQ(CString(L"u/RdDOlGgDyUw+SPWYOvMEyaFlnMIvBHG/KX8XdQT6c="), strBare); // Node's crypto
    }
}

TEST(CipherWrappers, WideTextsTravelInTheAnsiCodePage)
{
    const wchar_t* texts[] = {L"中文测试ABC", L"", L"广州市天河区 123", L"密码!@#$%^&*()"};
    for (const wchar_t* psz : texts)
    {
        // Round trips both through CString and through the ANSI std::string form; the empty text
        // must survive as well.
        EXPECT_EQ(CString(psz), DecryptString(EncryptCString(psz))) << U8(psz);
        EXPECT_EQ(CString(psz), DecryptStdString(ToAnsiString(EncryptCString(psz)))) << U8(psz);
    }
    if (strcmp(KV_AES_KEY, "kestavon-testkey") == 0)
    {
        // Node's crypto of the code-page-936 bytes D6 D0.
        EXPECT_EQ(CString(L"IQh5GlP9lesa8aLGyCrjZA=="), EncryptCString(L"中"));
        EXPECT_EQ(CString(L"中"), DecryptString(L"IQh5GlP9lesa8aLGyCrjZA=="));
    }
}

// Empty, too short, non-base64 and non-ASCII input, and base64 that does not decrypt, all give
// empty text from both decrypt forms.
TEST(CipherWrappers, BadCipherTextGivesEmptyText)
{
    const wchar_t* cases[] = {L"", L"abc", L"!!!!", L"中文", L"QUJDREVGR0hJSktMTU5P"};
    for (const wchar_t* psz : cases)
    {
        EXPECT_EQ(CString(), DecryptString(psz)) << U8(psz);
        EXPECT_EQ(CString(), DecryptStdString(ToAnsiString(psz))) << U8(psz);
    }
}

TEST(CipherWrappers, EncodeBase64UsesTheAnsiBytes)
{
    EXPECT_EQ(CString(L"MTI6YWJj"), EncodeBase64(L"12:abc"));
    // The expected value is the base64 of the character's ANSI code-page bytes, and empty input
    // gives empty output.
    EXPECT_EQ(CString(L"1tA="), EncodeBase64(L"中"));
    EXPECT_EQ(CString(), EncodeBase64(L""));
}

/*
 * Wraps the AES and Base64 helpers with the text conversions the request convention needs. Wide
 * text is turned into ANSI bytes before encryption, and the Base64 result is widened back to
 * CString. URL encoding first turns ANSI bytes into UTF-8 through GbkToUtf8. It then
 * percent-encodes every byte except ASCII letters and digits, with space and control white space
 * becoming '+'.
 */
#include "common/RequestCodec.h"

#include "common/AesString.h"
#include "common/Base64.h"
#include "common/TextConvert.h"

namespace
{
// Base64 is plain ASCII: widen byte by byte.
CString WidenAscii(const std::string& str)
{
    return CString(std::wstring(str.begin(), str.end()));
}

void AppendUtf8(std::string& out, wchar_t ch)
{
    unsigned c = (unsigned)ch;
    // One UTF-16 unit becomes one to three UTF-8 bytes; U+4E2D gives 0xE0|0x4=0xE4,
    // 0x80|0x38=0xB8, 0x80|0x2D=0xAD.
    if (c < 0x80)
    {
        out.push_back((char)c);
    }
    else if (c < 0x800)
    {
        // Two-byte form, for example U+00E9: 0xC0|0x3=0xC3, then 0x80|0x29=0xA9.
        out.push_back((char)(0xc0 | (c >> 6)));
        out.push_back((char)(0x80 | (c & 0x3f)));
    }
    else
    {
        out.push_back((char)(0xe0 | (c >> 12)));
        out.push_back((char)(0x80 | ((c >> 6) & 0x3f)));
        out.push_back((char)(0x80 | (c & 0x3f)));
    }
}
} // namespace

std::string EncryptToStdString(const std::string& strPlain)
{
    return AesEncryptString(strPlain);
}

CString EncryptToString(const std::string& strPlain)
{
    return WidenAscii(AesEncryptString(strPlain));
}

CString EncryptCString(const CString& strPlain)
{
    return WidenAscii(AesEncryptString(ToAnsiString(strPlain)));
}

CString DecryptString(const CString& strCipher)
{
    return FromAnsiString(AesDecryptString(ToAnsiString(strCipher)));
}

CString DecryptStdString(const std::string& strCipher)
{
    return FromAnsiString(AesDecryptString(strCipher));
}

CString EncodeBase64(const CString& strText)
{
    return WidenAscii(Base64Encode(ToAnsiString(strText)));
}

CString EncryptForBody(const std::string& strJson, int bBare)
{
    CString strCipher = EncryptToString(strJson);
    // Nonzero bBare returns the cipher alone, as the GET query needs it; zero wraps it in quotes
    // so it forms a JSON string body.
    if (bBare)
        return strCipher;
    return L"\"" + strCipher + L"\"";
}

std::string UrlEncode(const std::string& strAnsi)
{
    return UrlEncodeUtf8(GbkToUtf8(strAnsi.data(), (int)strAnsi.size()));
}

std::string UrlEncodeUtf8(const std::string& strUtf8)
{
    static const char s_szHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(strUtf8.size() * 3);
    for (unsigned char b : strUtf8)
    {
        // Only ASCII letters and digits pass as they are; '-', '_', '.' and '~' are encoded too,
        // so '.' becomes "%2E".
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
        {
            out.push_back((char)b);
        }
        else if (b == ' ' || (b >= '\t' && b <= '\r'))
        {
            // Space and every byte from '\t' to '\r' (9 to 13) become '+'.
            out.push_back('+');
        }
        else
        {
            out.push_back('%');
            // High nibble first, then low: byte 0xE4 becomes "%E4".
            out.push_back(s_szHex[b >> 4]);
            out.push_back(s_szHex[b & 15]);
        }
    }
    return out;
}

std::string GbkToUtf8(const char* psz, int nLength)
{
    std::string out;
    if (!psz || nLength <= 0)
        return out;
    out.reserve((size_t)nLength * 3 / 2 + 1);
    for (int i = 0; i < nLength; ++i)
    {
        unsigned char b = (unsigned char)psz[i];
        if (b < 0x80)
        {
            // Zero bytes inside the given length are dropped.
            if (b)
                out.push_back((char)b);
            continue;
        }
        // A lead byte needs its trail byte; one cut off at the end is dropped.
        if (i + 1 >= nLength)
            break;
        wchar_t wc[2] = {};
        // The lead and trail bytes are converted as a pair under the ANSI code page. Only the
        // first wide character is kept, and a pair that fails to convert adds nothing. The index
        // moves past the trail byte either way.
        if (::MultiByteToWideChar(CP_ACP, 0, psz + i, 2, wc, 2) > 0)
            AppendUtf8(out, wc[0]);
        ++i;
    }
    return out;
}

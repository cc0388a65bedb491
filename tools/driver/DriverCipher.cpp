// encrypt, decrypt, urlencode, md5, inflate: the codecs of the common services.
#include "tools/driver/DriverCommand.h"
#include "common/AesBlockCipher.h"
#include "common/AesString.h"
#include "common/Base64.h"
#include "common/CommonData.h"
#include "common/FileUtil.h"
#include "common/GzipInflate.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

namespace
{
// The cipher functions are lenient by design; the driver only accepts a
// well-formed cipher text: canonical Base64 of whole blocks with valid padding.
bool IsWellFormedCipher(const std::string& strCipher)
{
    // Canonical Base64 comes in groups of four characters, so an empty string or a length that is
    // not a multiple of 4 fails at once.
    if (strCipher.empty() || strCipher.size() % 4 != 0)
        return false;
    size_t nPad = 0;
    // The '=' signs may only form a trailing run: once nPad is nonzero, any later non-'='
    // character fails, as does any character FindBase64Char does not know (negative result).
    for (size_t i = 0; i < strCipher.size(); ++i)
    {
        char ch = strCipher[i];
        if (ch == '=')
        {
            ++nPad;
            continue;
        }
        if (nPad || FindBase64Char(ch) < 0)
            return false;
    }
    // Canonical Base64 ends in at most two pad characters.
    if (nPad > 2)
        return false;
    // The decoded size must be whole 16-byte AES blocks, at least one. For example, 24 characters
    // ending in "==" decode to 16 bytes and pass, while 24 characters with no padding decode to 18
    // bytes and fail.
    std::string raw = Base64Decode(strCipher);
    return raw.size() >= 16 && raw.size() % 16 == 0;
}

int RunEncrypt(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    if (args.Count() != 1)
        return 2;
    // The text is turned into UTF-8 before encryption, and the cipher text is written as raw bytes
    // with a newline.
    DriverOutBytes(AesEncryptString(ToUtf8String(args[0])) + "\n");
    return 0;
}

int RunDecrypt(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    if (args.Count() != 1)
        return 2;
    std::string strCipher = ToAnsiString(args[0]);
    if (!IsWellFormedCipher(strCipher))
        return 1;
    // The padding must be whole: n bytes of value n at the end.
    std::string raw = Base64Decode(strCipher);
    // Block decryption keeps the length, so the output buffer is the size of the cipher bytes.
    std::string plain(raw.size(), '\0');
    CAesBlockCipher cipher;
    // The key must be set before DecryptBlocks runs.
    cipher.InitKey();
    if (cipher.DecryptBlocks((const unsigned char*)raw.data(), (unsigned char*)&plain[0], raw.size()) != AES_OK)
        return 1;
    // The last byte gives the pad length. For example, 13 bytes of text in one block end in three
    // bytes of value 3, and the resize leaves 13 bytes. Because raw holds at least 16 bytes and
    // nPad is at most 16, plain.size() - nPad cannot go below zero.
    unsigned char nPad = (unsigned char)plain.back();
    if (nPad < 1 || nPad > 16)
        return 1;
    for (size_t i = plain.size() - nPad; i < plain.size(); ++i)
        if ((unsigned char)plain[i] != nPad)
            return 1;
    plain.resize(plain.size() - nPad);
    DriverOutBytes(plain + "\n");
    return 0;
}

int RunUrlEncode(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    if (args.Count() != 1)
        return 2;
    DriverOutBytes(UrlEncodeUtf8(ToUtf8String(args[0])) + "\n");
    return 0;
}

int RunMd5(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    if (args.Count() != 1)
        return 2;
    CString strDigest;
    if (!GetCommonData()->GetFileMd5(args[0], strDigest))
    {
        DriverErrLine(L"cannot read " + args[0]);
        return 1;
    }
    DriverOutLine(strDigest);
    return 0;
}

int RunInflate(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    if (args.Count() != 1)
        return 2;
    std::string in, out;
    if (!ReadWholeFile(args[0], in))
    {
        DriverErrLine(L"cannot read " + args[0]);
        return 1;
    }
    // A nonzero result from GzipInflate is a failure. The inflated bytes are written exactly as
    // they are, with no newline added.
    if (GzipInflate((const unsigned char*)in.data(), (int)in.size(), out) != 0)
    {
        DriverErrLine(L"not a gzip or zlib stream");
        return 1;
    }
    DriverOutBytes(out);
    return 0;
}
} // namespace

// Each line adds its command to the driver's table during static initialisation. The usage text is
// what PrintDriverUsage shows after the name.
KV_DRIVER_COMMAND(L"encrypt", L"TEXT", RunEncrypt);
KV_DRIVER_COMMAND(L"decrypt", L"CIPHER", RunDecrypt);
KV_DRIVER_COMMAND(L"urlencode", L"TEXT", RunUrlEncode);
KV_DRIVER_COMMAND(L"md5", L"FILE", RunMd5);
KV_DRIVER_COMMAND(L"inflate", L"FILE", RunInflate);

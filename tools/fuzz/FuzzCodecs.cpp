// Fuzz targets of the codecs: Base64, the AES text and block decryption, and
// gzip/zlib inflation of reply bodies.
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/FuzzSeeds.h"

#include "common/AesBlockCipher.h"
#include "common/AesString.h"
#include "common/Base64.h"
#include "common/GzipInflate.h"

#include <zlib.h>

#include <stdexcept>

namespace
{
// ---- base64 -----------------------------------------------------------------

void RunBase64(const unsigned char* p, size_t n)
{
    std::string out = Base64Decode((const char*)p, n);
    if (out.size() > n / 4 * 3 + 2)
        FuzzInvariantFailed("Base64 gave more bytes than its text holds");
}

void Base64Seeds(std::vector<std::string>& seeds)
{
    for (const std::string& text : SampleTexts())
        seeds.push_back(Base64Encode(text));
}

KV_FUZZ_TARGET("base64", RunBase64, Base64Seeds, "=|==|+|/|\n|\r\n| |A|-|_");

// ---- aes --------------------------------------------------------------------

unsigned char g_aesOut[(1 << 20) + 16];

void RunAes(const unsigned char* p, size_t n)
{
    std::string plain = AesDecryptString((const char*)p, n);
    if (plain.size() > n)
        FuzzInvariantFailed("the deciphered text is longer than its cipher text");
    // The block routine straight on the input's whole blocks, as the wrapper
    // calls it on the decoded bytes.
    size_t nWhole = n / CAesBlockCipher::BLOCK_SIZE * CAesBlockCipher::BLOCK_SIZE;
    if (nWhole > 0 && nWhole <= sizeof(g_aesOut))
    {
        CAesBlockCipher cipher;
        cipher.InitKey();
        cipher.DecryptBlocks(p, g_aesOut, nWhole);
    }
}

void AesSeeds(std::vector<std::string>& seeds)
{
    for (const std::string& text : SampleTexts())
        seeds.push_back(AesEncryptString(text));
}

KV_FUZZ_TARGET("aes", RunAes, AesSeeds, "=|==|+|/|\n|AAAAAAAAAAAAAAAAAAAAAA==|AAAA");

// ---- gzip -------------------------------------------------------------------

std::string g_strInflated;
unsigned char g_inflateBuffer[4096];

void RunGzip(const unsigned char* p, size_t n)
{
    int nIn = n > 0x7FFFFFFF ? 0x7FFFFFFF : (int)n;
    if (GzipInflate(p, nIn, g_strInflated) != 0 && !g_strInflated.empty())
        FuzzInvariantFailed("a failed inflation left bytes behind");
    // The buffer form, into a buffer smaller than many bodies.
    int nOut = (int)sizeof(g_inflateBuffer);
    if (GzipInflate(p, nIn, g_inflateBuffer, &nOut) == 0 && (nOut < 0 || nOut > (int)sizeof(g_inflateBuffer)))
        FuzzInvariantFailed("inflation reported more bytes than its buffer holds");
}

std::string Compress(const std::string& text, int nWindowBits)
{
    z_stream s = {};
    if (deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, nWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    std::string out(deflateBound(&s, (uLong)text.size()) + 32, '\0');
    s.next_in = (Bytef*)text.data();
    s.avail_in = (uInt)text.size();
    s.next_out = (Bytef*)&out[0];
    s.avail_out = (uInt)out.size();
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

void GzipSeeds(std::vector<std::string>& seeds)
{
    for (const std::string& text : SampleTexts())
    {
        seeds.push_back(Compress(text, 15 + 16)); // gzip
        seeds.push_back(Compress(text, 15));      // zlib
    }
    seeds.push_back(Compress(std::string(100000, 'x'), 15 + 16)); // inflates 1000 times over
}

KV_FUZZ_TARGET("gzip", RunGzip, GzipSeeds, "\x1f\x8b\x08|\x78\x9c|\x78\x01|\xff\xff|\x03");

// ---- deflate: "deflate" bodies (zlib-wrapped or raw) and coding lists ---------

void RunDeflate(const unsigned char* p, size_t n)
{
    int nIn = n > 0x7FFFFFFF ? 0x7FFFFFFF : (int)n;
    if (DeflateInflate(p, nIn, g_strInflated) != 0 && !g_strInflated.empty())
        FuzzInvariantFailed("a failed inflation left bytes behind");
    // The reply's Content-Encoding as the HTTP functions hand it on.
    static const wchar_t* const s_codings[] = {L"deflate", L"gzip, deflate", L"x-gzip", L"identity"};
    if (InflateContent(s_codings[n % 4], p, nIn, g_strInflated) != 0 && !g_strInflated.empty())
        FuzzInvariantFailed("a body that did not decode left bytes behind");
}

void DeflateSeeds(std::vector<std::string>& seeds)
{
    for (const std::string& text : SampleTexts())
    {
        seeds.push_back(Compress(text, 15));  // zlib-wrapped, as the standard has it
        seeds.push_back(Compress(text, -15)); // raw, as some servers send it
    }
}

KV_FUZZ_TARGET("deflate", RunDeflate, DeflateSeeds, "\x78\x9c|\x78\x01|\x78\xda|\xff\xff|\x03|\x1f\x8b\x08");
} // namespace

// ---- self-tests of the harness (run only when named) -------------------------

namespace
{
void RunReadPastEnd(const unsigned char* p, size_t n)
{
    volatile unsigned char ch = p[n]; // one byte too far
    (void)ch;
}

void RunReadBeforeStart(const unsigned char* p, size_t)
{
    volatile unsigned char ch = p[-1];
    (void)ch;
}

void RunThrow(const unsigned char*, size_t n)
{
    if (n > 0)
        throw std::runtime_error("thrown by the target");
}

void OneSeed(std::vector<std::string>& seeds)
{
    seeds.push_back("abc");
}

KV_FUZZ_TARGET("selftest-overread", RunReadPastEnd, OneSeed, nullptr);
KV_FUZZ_TARGET("selftest-underread", RunReadBeforeStart, OneSeed, nullptr);
KV_FUZZ_TARGET("selftest-throw", RunThrow, OneSeed, nullptr);
} // namespace

// GzipInflate on its own: formats it accepts, data it refuses, and sizes far
// past ten times the input up to the 64 MiB cap.
#include "CannedHttpServer.h"
#include "common/GzipInflate.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace
{
std::string ZlibBytes(const std::string& plain)
{
    // compress2 writes a level-9 zlib stream and sets nLen to its real size, which the resize then
    // trims to.
    uLongf nLen = compressBound((uLong)plain.size());
    std::string out(nLen, '\0');
    if (compress2((Bytef*)&out[0], &nLen, (const Bytef*)plain.data(), (uLong)plain.size(), 9) != Z_OK)
        return std::string();
    out.resize(nLen);
    return out;
}

std::string RawDeflateBytes(const std::string& plain)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    // Window bits -15 give raw deflate data with no header or checksum. GzipInflate refuses it,
    // while InflateContent and DeflateInflate accept it.
    deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, (uLong)plain.size()) + 16, '\0');
    zs.next_in = (Bytef*)plain.data();
    zs.avail_in = (uInt)plain.size();
    zs.next_out = (Bytef*)&out[0];
    zs.avail_out = (uInt)out.size();
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

int Inflate(const std::string& in, std::string& out)
{
    // No limit is passed, so the default output cap applies.
    return GzipInflate(reinterpret_cast<const unsigned char*>(in.data()), (int)in.size(), out);
}

std::string Sample()
{
    std::string text;
    // 200 records mixing ASCII and UTF-8 text, each made distinct by its id.
    for (int i = 0; i < 200; ++i)
        text += "{\"order_id\":" + std::to_string(1000 + i) + ",\"from_name\":\"北京\"},";
    return text;
}
} // namespace

TEST(GzipInflateTest, FormatsAndDamage)
{
    const std::string plain = Sample();
    const std::string gz = GzipBytes(plain);
    std::string corrupt = gz;
    // XOR with 0x55 flips four bits in the middle of the compressed data.
    corrupt[gz.size() / 2] ^= 0x55;
    std::string badCrc = gz;
    // The gzip trailer is a four-byte CRC-32 then a four-byte length, so size minus 6 falls in the
    // CRC. The data still inflates but must be refused.
    badCrc[gz.size() - 6] ^= 0x01;
    // Gzip and zlib streams succeed and bytes after a complete gzip stream are ignored. Raw
    // deflate, damage, truncation and plain text all give -1.
    struct CaseInfo
    {
        const char* pszName;
        std::string in;
        int nResult;
    } cases[] = {
        {"gzip", gz, 0},
        {"zlib", ZlibBytes(plain), 0},
        {"gzip with trailing bytes", gz + "trailing", 0},
        {"raw deflate (no header)", RawDeflateBytes(plain), -1},
        {"corrupt", corrupt, -1},
        {"bad checksum", badCrc, -1},
        {"cut short", gz.substr(0, gz.size() - 10), -1},
        {"header only", gz.substr(0, 10), -1},
        {"not compressed", plain, -1},
    };
    for (const CaseInfo& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // out starts non-empty, so each failure case must empty it, not leave stale bytes.
        std::string out = "stale";
        EXPECT_EQ(Inflate(c.in, out), c.nResult);
        EXPECT_EQ(out, c.nResult == 0 ? plain : std::string());
    }
    std::string out;
    // A null input of length zero is a failure here, unlike the empty body given to InflateContent
    // below.
    EXPECT_EQ(GzipInflate(nullptr, 0, out), -1);
}

TEST(GzipInflateTest, HighlyCompressibleDataIsInflatedInFull)
{
    // Far more than ten times the compressed size.
    std::string plain;
    // Seven repeated lines build at least 4 MiB, which gzip shrinks more than a hundredfold.
    for (int i = 0; plain.size() < 4 * 1024 * 1024; ++i)
        plain += "line " + std::to_string(i % 7) + " of the feed, repeated\n";
    std::string gz = GzipBytes(plain);
    ASSERT_GT(plain.size(), gz.size() * 100);
    std::string out;
    // The output must come back whole even though it is over a hundred times the input.
    ASSERT_EQ(Inflate(gz, out), 0);
    EXPECT_EQ(out.size(), plain.size());
    EXPECT_TRUE(out == plain);
}

TEST(GzipInflateTest, OutputIsCappedAt64MiB)
{
    ASSERT_EQ(GZIP_MAX_OUTPUT, 64 * 1024 * 1024);
    // Exactly 64 MiB inflates; one byte more fails and leaves out empty.
    std::string atCap(GZIP_MAX_OUTPUT, 'k');
    std::string out;
    ASSERT_EQ(Inflate(GzipBytes(atCap), out), 0);
    EXPECT_EQ(out.size(), atCap.size());

    atCap.push_back('k');
    EXPECT_EQ(Inflate(GzipBytes(atCap), out), -1) << "one byte past the cap";
    EXPECT_TRUE(out.empty());

    // A caller's own smaller limit.
    std::string gz = GzipBytes(std::string(1000, 'q'));
    // The optional last argument lowers the cap: 1000 bytes fit a limit of 1000 but not 999.
    EXPECT_EQ(GzipInflate((const unsigned char*)gz.data(), (int)gz.size(), out, 1000), 0);
    EXPECT_EQ(GzipInflate((const unsigned char*)gz.data(), (int)gz.size(), out, 999), -1);
}

TEST(GzipInflateTest, BufferFormFailsWhenTheStreamDoesNotFit)
{
    const std::string plain = Sample();
    const std::string gz = GzipBytes(plain);
    // The buffer form takes the capacity in nLen and returns the inflated length there; ten spare
    // bytes show nLen becomes the data size, not the capacity.
    std::string buf(plain.size() + 10, '\0');
    int nLen = (int)buf.size();
    ASSERT_EQ(GzipInflate((const unsigned char*)gz.data(), (int)gz.size(), (unsigned char*)&buf[0], &nLen), 0);
    EXPECT_EQ(nLen, (int)plain.size());
    EXPECT_EQ(buf.substr(0, (size_t)nLen), plain);

    // A capacity one byte short of the inflated size must fail, not truncate.
    nLen = (int)plain.size() - 1;
    EXPECT_EQ(GzipInflate((const unsigned char*)gz.data(), (int)gz.size(), (unsigned char*)&buf[0], &nLen), -1);
}

// The reply readers' decoder: each coding on its own data, any letter case,
// lists undone from the last coding, and every other coding refused.
TEST(GzipInflateTest, ContentCodings)
{
    const std::string plain = Sample();
    const std::string gz = GzipBytes(plain), zl = ZlibBytes(plain), raw = RawDeflateBytes(plain);
    // Names match in any letter case and with surrounding spaces, and x-gzip counts as gzip.
    // Deflate takes zlib, raw and gzip streams, and an empty or null coding means identity. A list
    // is undone from its last coding back, so "deflate, gzip" takes the gzip of a zlib stream,
    // while a parameter or unknown coding fails.
    struct CodingCaseInfo
    {
        const wchar_t* pszCoding;
        std::string in;
        int nResult;
    } cases[] = {
        {L"gzip", gz, 0},
        {L"GZip", gz, 0},
        {L"x-gzip", gz, 0},
        {L"deflate", zl, 0},
        {L" DEFLATE ", raw, 0},
        {L"deflate", gz, 0}, // a gzip stream labelled deflate is still read
        {L"gzip", raw, -1},
        {L"deflate", plain, -1},
        {L"", plain, 0},
        {nullptr, plain, 0},
        {L"identity", plain, 0},
        {L"deflate, gzip", GzipBytes(zl), 0},
        {L"gzip, identity", gz, 0},
        {L"br", plain, -1},
        {L"compress", plain, -1},
        {L"gzip, br", gz, -1},
        {L"gzip;q=1", gz, -1},
    };
    for (const CodingCaseInfo& c : cases)
    {
        SCOPED_TRACE(c.pszCoding ? U8(c.pszCoding) : std::string("(null)"));
        std::string out = "stale";
        EXPECT_EQ(InflateContent(c.pszCoding, (const unsigned char*)c.in.data(), (int)c.in.size(), out), c.nResult);
        // On failure out must be emptied, not left as "stale".
        EXPECT_EQ(out, c.nResult == 0 ? plain : std::string());
    }
    std::string out = "stale";
    // An empty body succeeds with empty output even under a coding that is otherwise refused.
    EXPECT_EQ(InflateContent(L"br", nullptr, 0, out), 0) << "an empty body is empty in any coding";
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(DeflateInflate((const unsigned char*)raw.data(), (int)raw.size(), out), 0);
    EXPECT_EQ(out, plain);
    // DeflateInflate also takes a limit, and 100 bytes is far below the size of Sample's text.
    EXPECT_EQ(DeflateInflate((const unsigned char*)zl.data(), (int)zl.size(), out, 100), -1) << "past the cap";
}

/*
 * Implements AES-128 in ECB mode on whole blocks in two ways that must give the same bytes:
 * table-driven rounds whose tables are built at compile time, and the processor's AES instructions
 * when CPUID reports them. InitKey expands the key once into encryption round keys and the
 * equivalent inverse cipher's decryption keys. Both sets are kept as words for the tables and as
 * bytes for the instructions. Every block operation checks m_bKeySet first, so InitKey must run
 * before any encryption or decryption. The length checks then hand whole blocks to CipherWhole,
 * which picks the path from m_bAesNi.
 */
#include "common/AesBlockCipher.h"

#include "BuildSettings.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define KV_AES_INSTRUCTIONS 1
#include <cpuid.h>
#include <emmintrin.h>
#include <wmmintrin.h>
#endif

namespace
{
// GF(2^8) arithmetic modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t XTime(uint8_t b)
{
    // Multiplies by x and reduces when the top bit falls off: XTime(0x80) gives 0x100 ^ 0x1b,
    // which truncates to 0x1b.
    return (uint8_t)((b << 1) ^ ((b & 0x80) ? 0x1b : 0x00));
}

constexpr uint8_t GfMul(uint8_t a, uint8_t b)
{
    // Shift-and-add product: GfMul(2, 3) adds 2 for the low bit and XTime(2) = 4 for the next bit,
    // giving 6.
    uint8_t r = 0;
    while (b)
    {
        if (b & 1)
            r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

constexpr uint8_t Rotl8(uint8_t b, int n)
{
    // Rotates within one byte; it is called only with n from 1 to 4, for the S-box's affine step.
    return (uint8_t)((b << n) | (b >> (8 - n)));
}

constexpr uint32_t Ror32(uint32_t w)
{
    // Rotating right by one byte moves each row down one place, which is how te[k] and td[k]
    // follow from row 0's table.
    return (w >> 8) | (w << 24);
}

// Column words keep row 0 in the top byte, so a block loads big-endian.
// te[k][x] is the column that byte x in row k adds after SubBytes, ShiftRows
// and MixColumns; td likewise for the inverse steps.
struct AesTables
{
    uint8_t sbox[256];
    uint8_t invSbox[256];
    uint32_t te[4][256];
    uint32_t td[4][256];
};

constexpr AesTables MakeTables()
{
    AesTables t{};
    // Multiplicative inverses from the powers of the generator 3.
    uint8_t exp[256] = {};
    uint8_t log[256] = {};
    // The generator 3 reaches all 255 non-zero bytes, so this loop fills log for every non-zero
    // byte; log[0] is never read.
    uint8_t x = 1;
    for (int i = 0; i < 255; ++i)
    {
        exp[i] = x;
        log[x] = (uint8_t)i;
        x = GfMul(x, 3);
    }
    for (int i = 0; i < 256; ++i)
    {
        // The inverse is exp of minus the log: for i = 1, log is 0 and (255 - 0) % 255 = 0, giving
        // exp[0] = 1. Zero has no inverse and maps to 0, so sbox[0] is 0x63.
        uint8_t b = i == 0 ? 0 : exp[(255 - log[i]) % 255];
        uint8_t s = (uint8_t)(b ^ Rotl8(b, 1) ^ Rotl8(b, 2) ^ Rotl8(b, 3) ^ Rotl8(b, 4) ^ 0x63);
        t.sbox[i] = s;
        t.invSbox[s] = (uint8_t)i;
    }
    for (int i = 0; i < 256; ++i)
    {
        uint8_t s = t.sbox[i];
        // MixColumns multiplies row 0 by the column (2, 1, 1, 3), giving {2s, s, s, 3s}. The
        // inverse column is (14, 9, 13, 11) applied to the inverse S-box value.
        t.te[0][i] = ((uint32_t)GfMul(s, 2) << 24) | ((uint32_t)s << 16) | ((uint32_t)s << 8) | GfMul(s, 3);
        uint8_t v = t.invSbox[i];
        t.td[0][i] = ((uint32_t)GfMul(v, 14) << 24) | ((uint32_t)GfMul(v, 9) << 16) |
                     ((uint32_t)GfMul(v, 13) << 8) | GfMul(v, 11);
        for (int k = 1; k < 4; ++k)
        {
            t.te[k][i] = Ror32(t.te[k - 1][i]);
            t.td[k][i] = Ror32(t.td[k - 1][i]);
        }
    }
    return t;
}

// Because the tables are constexpr, they exist before any code runs, and no start-up order
// matters.
constexpr AesTables g_aes = MakeTables();

inline uint32_t Load32(const unsigned char* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

inline void Store32(unsigned char* p, uint32_t w)
{
    p[0] = (unsigned char)(w >> 24);
    p[1] = (unsigned char)(w >> 16);
    p[2] = (unsigned char)(w >> 8);
    p[3] = (unsigned char)w;
}

inline uint32_t SubWord(uint32_t w)
{
    // Applies the S-box to each byte of a word; key expansion uses it.
    return ((uint32_t)g_aes.sbox[w >> 24] << 24) | ((uint32_t)g_aes.sbox[(w >> 16) & 0xff] << 16) |
           ((uint32_t)g_aes.sbox[(w >> 8) & 0xff] << 8) | g_aes.sbox[w & 0xff];
}

inline uint32_t InvMixWord(uint32_t w)
{
    // td already holds the inverse S-box, so feeding it sbox of each byte cancels the substitution
    // and leaves only InvMixColumns of the raw key word.
    return g_aes.td[0][g_aes.sbox[w >> 24]] ^ g_aes.td[1][g_aes.sbox[(w >> 16) & 0xff]] ^
           g_aes.td[2][g_aes.sbox[(w >> 8) & 0xff]] ^ g_aes.td[3][g_aes.sbox[w & 0xff]];
}

// Shared shape of the cipher and the equivalent inverse cipher: T is te or
// td, S the final round's substitution, and (a, b, c) the columns that rows
// 1, 2 and 3 come from.
template <int A, int B, int C>
inline void RunRounds(const uint32_t (&t)[4][256], const uint8_t (&s)[256], const uint32_t* rk, int nRounds,
                      const unsigned char* pIn, unsigned char* pOut)
{
    uint32_t x[4], y[4];
    // This is round 0, the plain AddRoundKey.
    for (int c = 0; c < 4; ++c)
        x[c] = Load32(pIn + 4 * c) ^ rk[c];
    // Runs nRounds - 1 full rounds; the last round has no MixColumns and is done below with s
    // alone.
    for (int r = 1; r < nRounds; ++r)
    {
        rk += 4;
        for (int c = 0; c < 4; ++c)
            y[c] = t[0][x[c] >> 24] ^ t[1][(x[(c + A) & 3] >> 16) & 0xff] ^
                   t[2][(x[(c + B) & 3] >> 8) & 0xff] ^ t[3][x[(c + C) & 3] & 0xff] ^ rk[c];
        for (int c = 0; c < 4; ++c)
            x[c] = y[c];
    }
    rk += 4;
    for (int c = 0; c < 4; ++c)
    {
        uint32_t w = ((uint32_t)s[x[c] >> 24] << 24) | ((uint32_t)s[(x[(c + A) & 3] >> 16) & 0xff] << 16) |
                     ((uint32_t)s[(x[(c + B) & 3] >> 8) & 0xff] << 8) | s[x[(c + C) & 3] & 0xff];
        Store32(pOut + 4 * c, w ^ rk[c]);
    }
}

#ifdef KV_AES_INSTRUCTIONS
// The AES instructions, compiled for these functions only: the program still
// starts on processors without them, which never come here. ECB blocks do
// not depend on each other, so several go through the rounds together and
// the instructions' latency overlaps. 32-bit code has half the registers.
#ifdef __x86_64__
#define KV_AES_TARGET __attribute__((target("aes,sse2")))
constexpr size_t g_nBlocksInFlight = 8;
#else
// Windows keeps the 32-bit stack 4-byte aligned; spilled vectors need 16.
#define KV_AES_TARGET __attribute__((target("aes,sse2"), force_align_arg_pointer))
constexpr size_t g_nBlocksInFlight = 4;
#endif

template <bool bDecrypt> KV_AES_TARGET inline __m128i AesRound(__m128i x, __m128i k)
{
    return bDecrypt ? _mm_aesdec_si128(x, k) : _mm_aesenc_si128(x, k);
}

template <bool bDecrypt> KV_AES_TARGET inline __m128i AesLastRound(__m128i x, __m128i k)
{
    return bDecrypt ? _mm_aesdeclast_si128(x, k) : _mm_aesenclast_si128(x, k);
}

// pKeys: the 11 round keys in the order they are used (for decryption those
// of the equivalent inverse cipher, which is what AESDEC expects).
template <bool bDecrypt>
KV_AES_TARGET void RunAesInstructions(const unsigned char* pKeys, const unsigned char* pIn,
                                      unsigned char* pOut, size_t nBlocks)
{
    const int nRounds = CAesBlockCipher::ROUNDS;
    // Unaligned loads are used because the key bytes in the object carry no 16-byte alignment.
    __m128i k[nRounds + 1];
    for (int r = 0; r <= nRounds; ++r)
        k[r] = _mm_loadu_si128((const __m128i*)(pKeys + 16 * r));
    // Blocks go through in groups first, then one at a time. For example, 13 blocks on 64-bit code
    // run as one group of 8 and then 5 singles.
    for (; nBlocks >= g_nBlocksInFlight; nBlocks -= g_nBlocksInFlight)
    {
        __m128i x[g_nBlocksInFlight];
        for (size_t i = 0; i < g_nBlocksInFlight; ++i)
            x[i] = _mm_xor_si128(_mm_loadu_si128((const __m128i*)pIn + i), k[0]);
        for (int r = 1; r < nRounds; ++r)
            for (size_t i = 0; i < g_nBlocksInFlight; ++i)
                x[i] = AesRound<bDecrypt>(x[i], k[r]);
        for (size_t i = 0; i < g_nBlocksInFlight; ++i)
            _mm_storeu_si128((__m128i*)pOut + i, AesLastRound<bDecrypt>(x[i], k[nRounds]));
        pIn += 16 * g_nBlocksInFlight;
        pOut += 16 * g_nBlocksInFlight;
    }
    for (; nBlocks > 0; --nBlocks, pIn += 16, pOut += 16)
    {
        __m128i x = _mm_xor_si128(_mm_loadu_si128((const __m128i*)pIn), k[0]);
        for (int r = 1; r < nRounds; ++r)
            x = AesRound<bDecrypt>(x, k[r]);
        _mm_storeu_si128((__m128i*)pOut, AesLastRound<bDecrypt>(x, k[nRounds]));
    }
}

bool DetectAesInstructions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 1 reports AES in ECX and SSE2 in EDX; __get_cpuid returns 0 when the leaf is absent.
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_AES) && (d & bit_SSE2);
}
#else
// This empty body is unreachable because DetectAesInstructions returns false here, so m_bAesNi
// stays false.
template <bool bDecrypt>
void RunAesInstructions(const unsigned char*, const unsigned char*, unsigned char*, size_t)
{
}

bool DetectAesInstructions()
{
    return false;
}
#endif

void StoreRoundKeys(const uint32_t* pWords, unsigned char* pBytes)
{
    // Writes 44 words as 176 big-endian bytes, the same byte order in which the instructions load
    // a block.
    for (int i = 0; i < 4 * (CAesBlockCipher::ROUNDS + 1); ++i)
        Store32(pBytes + 4 * i, pWords[i]);
}
} // namespace

// The key stays unset and the key arrays stay zero until InitKey runs.
CAesBlockCipher::CAesBlockCipher()
    : m_bKeySet(false),
      m_bAesNi(HasAesInstructions()), m_nEncKeys{}, m_nDecKeys{}, m_byEncKeys{}, m_byDecKeys{},
      m_nKeyLength(KEY_LENGTH), m_nBlockSize(BLOCK_SIZE), m_nRounds(ROUNDS), m_byChain0{}, m_byChain1{}
{
}

bool CAesBlockCipher::HasAesInstructions()
{
    // CPUID is slow under a hypervisor, and the answer never changes.
    static const bool s_bHas = DetectAesInstructions();
    return s_bHas;
}

CAesBlockCipher::~CAesBlockCipher() {}

void CAesBlockCipher::InitKey()
{
    // Each literal's size counts its terminating NUL, hence the + 1.
    static_assert(sizeof(KV_AES_KEY) == KEY_LENGTH + 1 && sizeof(KV_AES_IV) == BLOCK_SIZE + 1,
                  "the cipher key and vector are 16 characters");
    InitKey((const unsigned char*)KV_AES_KEY, (const unsigned char*)KV_AES_IV);
}

void CAesBlockCipher::InitKey(const unsigned char* pbKey, const unsigned char* pbIv)
{
    m_nKeyLength = KEY_LENGTH;
    m_nBlockSize = BLOCK_SIZE;
    m_nRounds = ROUNDS;

    // Key expansion: Nk = 4 words, 4 * (Nr + 1) words in all.
    uint32_t* w = m_nEncKeys;
    for (int i = 0; i < 4; ++i)
        w[i] = Load32(pbKey + 4 * i);
    // rcon doubles every fourth word: 1, 2, 4 up to 0x80, then 0x1b and 0x36 over the 10 rounds.
    uint8_t rcon = 1;
    for (int i = 4; i < 4 * (ROUNDS + 1); ++i)
    {
        uint32_t temp = w[i - 1];
        // Every fourth word gets RotWord, then SubWord, then rcon in the top byte, which is row 0
        // in this layout.
        if (i % 4 == 0)
        {
            temp = SubWord((temp << 8) | (temp >> 24)) ^ ((uint32_t)rcon << 24);
            rcon = XTime(rcon);
        }
        w[i] = w[i - 4] ^ temp;
    }

    // The equivalent inverse cipher uses the round keys backwards, with
    // InvMixColumns applied to all but the first and the last.
    for (int r = 0; r <= ROUNDS; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            uint32_t k = m_nEncKeys[4 * (ROUNDS - r) + c];
            // Decryption round r uses encryption round 10 - r; for example, r = 0 takes words 40
            // to 43 unchanged.
            m_nDecKeys[4 * r + c] = (r == 0 || r == ROUNDS) ? k : InvMixWord(k);
        }
    }

    StoreRoundKeys(m_nEncKeys, m_byEncKeys);
    StoreRoundKeys(m_nDecKeys, m_byDecKeys);

    memcpy(m_byChain0, pbIv, BLOCK_SIZE);
    memcpy(m_byChain1, pbIv, BLOCK_SIZE);
    // The key counts as set only after both key sets and their byte forms are written.
    m_bKeySet = true;
}

const char* CAesBlockCipher::GetErrorText(int nCode)
{
    switch (nCode)
    {
    case AES_OK:
        return "";
    case AES_ERR_KEY_NOT_SET:
        return "cipher key not set";
    // AES_ERR_BAD_LENGTH and any unknown code get this text.
    default:
        return "data length is not a multiple of the block size";
    }
}

void CAesBlockCipher::CipherWhole(bool bDecrypt, const unsigned char* pIn, unsigned char* pOut,
                                  size_t nBlocks) const
{
    // The path is chosen on each call, so UseAesInstructions(false) takes effect at once; both
    // paths take the decryption keys when decrypting.
    if (m_bAesNi && bDecrypt)
        RunAesInstructions<true>(m_byDecKeys, pIn, pOut, nBlocks);
    else if (m_bAesNi)
        RunAesInstructions<false>(m_byEncKeys, pIn, pOut, nBlocks);
    else if (bDecrypt)
        for (size_t i = 0; i < nBlocks; ++i)
            RunRounds<3, 2, 1>(g_aes.td, g_aes.invSbox, m_nDecKeys, m_nRounds, pIn + BLOCK_SIZE * i,
                               pOut + BLOCK_SIZE * i);
    else
        for (size_t i = 0; i < nBlocks; ++i)
            RunRounds<1, 2, 3>(g_aes.te, g_aes.sbox, m_nEncKeys, m_nRounds, pIn + BLOCK_SIZE * i,
                               pOut + BLOCK_SIZE * i);
}

// Handles exactly one block and needs no length check.
int CAesBlockCipher::EncryptBlock128(const unsigned char* pIn, unsigned char* pOut) const
{
    if (!m_bKeySet)
        return AES_ERR_KEY_NOT_SET;
    CipherWhole(false, pIn, pOut, 1);
    return AES_OK;
}

int CAesBlockCipher::DecryptBlock128(const unsigned char* pIn, unsigned char* pOut) const
{
    if (!m_bKeySet)
        return AES_ERR_KEY_NOT_SET;
    CipherWhole(true, pIn, pOut, 1);
    return AES_OK;
}

int CAesBlockCipher::EncryptBlock(const unsigned char* pIn, unsigned char* pOut) const
{
    if (!m_bKeySet)
        return AES_ERR_KEY_NOT_SET;
    return EncryptBlock128(pIn, pOut);
}

int CAesBlockCipher::DecryptBlock(const unsigned char* pIn, unsigned char* pOut) const
{
    if (!m_bKeySet)
        return AES_ERR_KEY_NOT_SET;
    return DecryptBlock128(pIn, pOut);
}

int CAesBlockCipher::EncryptBlocks(const unsigned char* pIn, unsigned char* pOut, size_t nLength) const
{
    if (!m_bKeySet)
        return AES_ERR_KEY_NOT_SET;
    // Bad lengths are refused before any output byte is written: 40 bytes gives
    // AES_ERR_BAD_LENGTH, while 48 bytes runs as 3 blocks.
    if (nLength == 0 || nLength % BLOCK_SIZE != 0)
        return AES_ERR_BAD_LENGTH;
    CipherWhole(false, pIn, pOut, nLength / BLOCK_SIZE);
    return AES_OK;
}

int CAesBlockCipher::DecryptBlocks(const unsigned char* pIn, unsigned char* pOut, size_t nLength) const
{
    if (!m_bKeySet)
        return AES_ERR_KEY_NOT_SET;
    // The same rule applies as for encryption: a zero length or a partial block is refused.
    if (nLength == 0 || nLength % BLOCK_SIZE != 0)
        return AES_ERR_BAD_LENGTH;
    CipherWhole(true, pIn, pOut, nLength / BLOCK_SIZE);
    return AES_OK;
}

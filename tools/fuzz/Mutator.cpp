/*
 * Produces fuzz inputs from the seeds. Next first emits every seed cut short at evenly spaced
 * lengths; once all seeds are used up, each call picks a random seed and applies one or more
 * random Mutate edits to it. Insert, the splice and the first copy of a seed all bound the output
 * by m_nMaxSize, and the other edits only overwrite or shrink, so no input grows past it. Every
 * random number comes from one splitmix64 state that starts from nSeed.
 */
#include "tools/fuzz/Mutator.h"

#include <algorithm>
#include <cstring>

namespace
{
const unsigned char g_interestingBytes[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE, 0x20, 0x30, 0x40, 0x10, 0x0A, 0x0D};
const uint32_t g_interestingWords[] = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF,
                                       0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE};
} // namespace

CMutator::CMutator(uint64_t nSeed, const std::vector<std::string>& seeds, const std::vector<std::string>& tokens,
                   size_t nMaxSize)
    : m_nState(nSeed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull), m_seeds(seeds), m_tokens(tokens),
      m_nMaxSize(nMaxSize)
{
}

uint64_t CMutator::Random()
{
    // splitmix64: fast, and the same numbers on every machine
    uint64_t z = (m_nState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t CMutator::InterestingWord(size_t nSize)
{
    switch (Below(4))
    {
    case 0:
        // The input's length plus -1, 0 or +1. For an empty input with -1, this wraps to
        // 0xFFFFFFFF.
        return (uint32_t)nSize + (uint32_t)Below(3) - 1; // the input's length, and one either side
    case 1:
        return (uint32_t)Below(17);
    default:
        return g_interestingWords[Below(sizeof(g_interestingWords) / sizeof(g_interestingWords[0]))];
    }
}

void CMutator::Insert(std::vector<unsigned char>& out, size_t nPos, const unsigned char* p, size_t n)
{
    // When the output is already full, nothing is inserted. Otherwise the run is trimmed to end
    // exactly at m_nMaxSize: with a maximum of 100, a size of 95 and a run of 20, only 5 bytes go
    // in.
    if (out.size() >= m_nMaxSize)
        return;
    n = std::min(n, m_nMaxSize - out.size());
    out.insert(out.begin() + (std::ptrdiff_t)nPos, p, p + n);
}

void CMutator::Next(std::vector<unsigned char>& out)
{
    out.clear();
    // Stage one: every seed cut short at every point.
    while (m_nCutSeed < m_seeds.size())
    {
        const std::string& seed = m_seeds[m_nCutSeed];
        size_t nSize = std::min(seed.size(), m_nMaxSize);
        // Adding 1 keeps the stride at least 1. A seed shorter than MAX_CUTS is therefore cut at
        // every length from 0 to nSize-1, and a longer one at about MAX_CUTS lengths. The whole
        // seed is never emitted in this stage.
        size_t nStride = nSize / MAX_CUTS + 1;
        size_t nLength = m_nCutStep * nStride;
        if (nLength < nSize)
        {
            ++m_nCutStep;
            out.assign(seed.begin(), seed.begin() + (std::ptrdiff_t)nLength);
            return;
        }
        ++m_nCutSeed;
        m_nCutStep = 0;
    }
    // Returning here also keeps the splice case from drawing from an empty seed list.
    if (m_seeds.empty())
        return;
    const std::string& seed = m_seeds[Below(m_seeds.size())];
    out.assign(seed.begin(), seed.begin() + (std::ptrdiff_t)std::min(seed.size(), m_nMaxSize));
    // Mostly one or two changes, now and then many.
    size_t nChanges = 1 + Below(Below(2) ? 2 : 16);
    for (size_t i = 0; i < nChanges; ++i)
        Mutate(out);
}

void CMutator::Mutate(std::vector<unsigned char>& out)
{
    const size_t nSize = out.size();
    switch (Below(11))
    {
    case 0: // one bit
        if (nSize)
            out[Below(nSize)] ^= (unsigned char)(1u << Below(8));
        break;
    case 1: // one byte to an interesting value
        if (nSize)
            out[Below(nSize)] =
                Below(4) ? g_interestingBytes[Below(sizeof(g_interestingBytes))] : (unsigned char)nSize;
        break;
    case 2: { // a 16- or 32-bit word, either byte order
        size_t nWidth = Below(2) ? 2 : 4;
        if (nSize < nWidth)
            break;
        uint32_t v = InterestingWord(nSize);
        size_t nAt = Below(nSize - nWidth + 1);
        bool bBig = Below(2) != 0;
        for (size_t k = 0; k < nWidth; ++k)
            out[nAt + k] = (unsigned char)(v >> (8 * (bBig ? nWidth - 1 - k : k)));
        break;
    }
    case 3: // cut short
        // The new length may be anywhere from empty up to the whole input.
        out.resize(Below(nSize + 1));
        break;
    case 4: { // remove a run
        if (!nSize)
            break;
        size_t nAt = Below(nSize);
        // The run never reaches past the end: with nSize 10 and nAt 7, at most 3 bytes go. Mostly
        // the run is capped at 16 bytes, and now and then at 512.
        size_t n = 1 + Below(std::min<size_t>(nSize - nAt, Below(4) ? 16 : 512));
        out.erase(out.begin() + (std::ptrdiff_t)nAt, out.begin() + (std::ptrdiff_t)(nAt + n));
        break;
    }
    case 5: { // insert a run of random bytes, or of one byte repeated
        size_t n = 1 + Below(sizeof(m_scratch));
        unsigned char ch = (unsigned char)Random();
        bool bSame = Below(2) != 0;
        for (size_t k = 0; k < n; ++k)
            m_scratch[k] = bSame ? ch : (unsigned char)Random();
        Insert(out, Below(nSize + 1), m_scratch, n);
        break;
    }
    case 6: { // copy a run of the input elsewhere into it
        if (!nSize)
            break;
        size_t nFrom = Below(nSize);
        size_t n = 1 + Below(std::min(nSize - nFrom, sizeof(m_scratch)));
        // The run is copied into m_scratch before inserting, because Insert can reallocate out.
        // nAt was drawn from the old size and stays valid, since inserts only lengthen out.
        memcpy(m_scratch, out.data() + nFrom, n);
        size_t nRepeat = Below(4) ? 1 : 1 + Below(64);
        size_t nAt = Below(nSize + 1);
        for (size_t r = 0; r < nRepeat; ++r)
            Insert(out, nAt, m_scratch, n);
        break;
    }
    case 7: { // splice: this input's head, another seed's tail
        const std::string& other = m_seeds[Below(m_seeds.size())];
        size_t nHead = Below(nSize + 1);
        size_t nTail = Below(other.size() + 1);
        out.resize(nHead);
        // The head is at most nSize, which is at most m_nMaxSize, so the subtraction cannot wrap
        // and the result fits. The other seed may be this input's own seed.
        size_t n = std::min(other.size() - nTail, m_nMaxSize - nHead);
        out.insert(out.end(), other.begin() + (std::ptrdiff_t)nTail,
                   other.begin() + (std::ptrdiff_t)(nTail + n));
        break;
    }
    case 8: { // a word of the format
        if (m_tokens.empty())
        {
            // With no tokens, this case falls back to setting one random byte.
            if (nSize)
                out[Below(nSize)] = (unsigned char)Random();
            break;
        }
        const std::string& token = m_tokens[Below(m_tokens.size())];
        size_t nAt = Below(nSize + 1);
        // The token overwrites bytes only when it fits inside the current input; otherwise it is
        // inserted, which can lengthen the input.
        if (Below(2) && nAt + token.size() <= nSize)
            memcpy(out.data() + nAt, token.data(), token.size()); // over what was there
        else
            Insert(out, nAt, (const unsigned char*)token.data(), token.size());
        break;
    }
    case 9: // one byte to any value
        if (nSize)
            out[Below(nSize)] = (unsigned char)Random();
        break;
    default: // a byte one up or down
        if (nSize)
            out[Below(nSize)] += Below(2) ? 1 : 0xFF;
        break;
    }
}

// CMutator: the inputs of one pass, deterministic from a seed number. First
// every seed cut at every point (at most MAX_CUTS points per seed, evenly
// spread), then seeds changed by a few stacked mutations: bit flips, bytes
// and 16/32-bit words set to interesting values (0, 0xFF, 0x7F, lengths),
// truncation, splices of two seeds, insertion and removal of runs, and the
// target's own words. The output vector is reused: no allocation per run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMutator
{
public:
    static const size_t MAX_CUTS = 16384;

    CMutator(uint64_t nSeed, const std::vector<std::string>& seeds, const std::vector<std::string>& tokens,
             size_t nMaxSize);
    void Next(std::vector<unsigned char>& out);

private:
    uint64_t Random();
    size_t Below(size_t n) { return n ? (size_t)(Random() % n) : 0; }
    void Mutate(std::vector<unsigned char>& out);
    void Insert(std::vector<unsigned char>& out, size_t nPos, const unsigned char* p, size_t n);
    uint32_t InterestingWord(size_t nSize);

    uint64_t m_nState;
    const std::vector<std::string>& m_seeds;
    const std::vector<std::string>& m_tokens;
    size_t m_nMaxSize;
    size_t m_nCutSeed = 0; // the cutting stage's place
    size_t m_nCutStep = 0;
    unsigned char m_scratch[64];
};

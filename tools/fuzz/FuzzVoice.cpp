// Fuzz target of the voice messages: AMRFileDecoder reading a file's bytes
// as the voice player does (duration, PCM size, then every frame). The bytes
// lie where a mapped file's view would, in the guarded buffer, so a read past
// the file's last byte faults whatever its size.
#include "tools/fuzz/FuzzTarget.h"

#include "client/hall/AMRFileDecoder.h"

namespace
{
AMRFileDecoder* g_pReader = nullptr;
BYTE g_frame[320];

bool SetUpAmr(std::string&)
{
    g_pReader = new AMRFileDecoder;
    return true;
}

void RunAmr(const unsigned char* p, size_t n)
{
    AMRFileDecoder& reader = *g_pReader;
    reader.OpenView(p, n);
    ULONGLONG nDuration = reader.GetDurationMs();
    ULONGLONG nPcm = reader.GetPcmSize();
    if (!reader.IsValid() || !reader.BeginDecode())
        return;
    if (nPcm != (ULONGLONG)reader.GetFrameBytes() * (nDuration / 20))
        FuzzInvariantFailed("the PCM size and the duration count other frames");
    ULONGLONG nDecoded = 0;
    int nBytes;
    while ((nBytes = reader.DecodeFrame(g_frame)) > 0)
    {
        if (nBytes != reader.GetFrameBytes())
            FuzzInvariantFailed("a frame gave another number of bytes than a frame holds");
        nDecoded += (ULONGLONG)nBytes;
        if (nDecoded > nPcm)
            FuzzInvariantFailed("more frames decoded than counted");
    }
    if (!reader.IsEnd())
        FuzzInvariantFailed("decoding stopped before the end");
    if (nDecoded != nPcm)
        FuzzInvariantFailed("fewer frames decoded than counted");
    reader.EndDecode();
}

// Payload bytes by frame type, as the storage format has them.
const int g_payload[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0};

std::string Frame(int nType, bool bGood, unsigned char chFill)
{
    std::string s(1, (char)((nType << 3) | (bGood ? 0x04 : 0)));
    for (int i = 0; i < g_payload[nType]; ++i)
        s += (char)(chFill + i * 37);
    return s;
}

// Short files of made-up frames: every type once (good and bad quality), a
// mode change every frame, comfort noise between speech, no-data runs. The
// real files made by the encoder come from the seed folder.
void AmrSeeds(std::vector<std::string>& seeds)
{
    const std::string strMagic("#!AMR\n");
    seeds.push_back(strMagic);
    std::string strAll = strMagic;
    for (int t = 0; t < 16; ++t)
        strAll += Frame(t, true, (unsigned char)(t * 11));
    seeds.push_back(strAll);
    std::string strBad = strMagic;
    for (int t = 0; t < 9; ++t)
        strBad += Frame(t, false, 0xA5);
    seeds.push_back(strBad);
    std::string strChanges = strMagic;
    for (int i = 0; i < 12; ++i)
        strChanges += Frame((i * 5) % 8, true, (unsigned char)i);
    seeds.push_back(strChanges);
    std::string strPauses = strMagic + Frame(7, true, 1) + Frame(8, true, 2) + Frame(15, true, 0) +
                            Frame(15, true, 0) + Frame(8, true, 3) + Frame(0, true, 4) + Frame(15, false, 0);
    seeds.push_back(strPauses);
}
} // namespace

KV_FUZZ_TARGET_SETUP("amr", RunAmr, AmrSeeds, "#!AMR\n|#!AMR-WB\n|\x04|\x0c|\x14|\x1c|\x24|\x2c|\x34|\x3c|\x44|\x7c|\x38|\x78",
                     SetUpAmr);

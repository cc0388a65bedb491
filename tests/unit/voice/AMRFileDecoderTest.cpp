/*
 * Tests a reader of AMR voice files. The files are "#!AMR\n" followed by frames, each a one-byte
 * header and a payload whose size depends on the frame type. Each frame decodes to 320 bytes of 8
 * kHz mono 16-bit PCM, and each frame is 20 ms long. The tests open a reader on a mapped file, or
 * with OpenView on bytes the caller holds. They check the frame count, PCM size and duration, then
 * call BeginDecode, DecodeFrame until it returns 0, and EndDecode. Decoded output is compared with
 * reference PCM files, and truncated, foreign, missing and reopened files are covered too.
 */
#include <gtest/gtest.h>

#include "VoiceTestFiles.h"
#include "client/hall/AMRFileDecoder.h"

#include <cstring>
#include <string>

namespace
{
// The six-byte header every file starts with; frames begin right after it, which is why the
// offsets below start at 6.
const std::string g_magic("#!AMR\n");

// Every frame of the reader, decoded.
std::string DecodeAll(AMRFileDecoder& reader)
{
    // DecodeAll needs BeginDecode to have been called first, and stops at the first call that
    // returns 0 or less.
    std::string pcm;
    // One frame's worth: 160 samples of 2 bytes, the size GetFrameBytes reports.
    BYTE frame[320];
    int n;
    while ((n = reader.DecodeFrame(frame)) > 0)
        pcm.append((const char*)frame, (size_t)n);
    return pcm;
}

struct SpeechCase
{
    // Base name only; the test adds ".amr" for the input and ".pcm" for the reference.
    const wchar_t* pszName;
};

class SpeechFileTest : public testing::TestWithParam<SpeechCase>
{
};

// Speech at one rate, at the lowest, with a mode change every frame, and
// with comfort-noise and no-data frames (DTX); every codec mode on its own,
// and modes falling, jumping, changing after runs and around pauses: the PCM
// equals what the reference decoder made of the same file.
TEST_P(SpeechFileTest, DecodesLikeTheReferenceDecoder)
{
    CString strName(GetParam().pszName);
    std::string reference = VoiceBytes(strName + L".pcm");
    // The message streams the length of the name, not its text.
    ASSERT_FALSE(reference.empty()) << "missing reference for " << strName.Str().size();
    AMRFileDecoder reader(VoiceFile(strName + L".amr"));
    ASSERT_TRUE(reader.IsValid());
    // The reference holds 320 bytes per frame; for example, 32 000 bytes are 100 frames.
    EXPECT_EQ(reference.size() / 320, (size_t)reader.CountFrames());
    EXPECT_EQ(reference.size(), reader.GetPcmSize());
    // Each frame is 20 ms, so 32 000 bytes give 20 × 32 000 / 320 = 2000 ms; the product is taken
    // before dividing, in 64 bits.
    EXPECT_EQ(20ULL * reference.size() / 320, reader.GetDurationMs());
    ASSERT_TRUE(reader.BeginDecode());
    std::string pcm = DecodeAll(reader);
    EXPECT_TRUE(reader.IsEnd());
    ASSERT_EQ(reference.size(), pcm.size());
    EXPECT_TRUE(pcm == reference) << "PCM differs from the reference decoder's";
    reader.EndDecode();
    // After EndDecode the reader holds no decoder state.
    EXPECT_EQ(nullptr, reader.m_pDecoderState);
}

INSTANTIATE_TEST_SUITE_P(Voice, SpeechFileTest,
                         testing::Values(SpeechCase{L"speech-122"}, SpeechCase{L"speech-475"},
                                         SpeechCase{L"speech-modes"}, SpeechCase{L"speech-dtx"},
                                         SpeechCase{L"frames-10"}, SpeechCase{L"frames-100"},
                                         SpeechCase{L"mode-475"}, SpeechCase{L"mode-515"}, SpeechCase{L"mode-590"},
                                         SpeechCase{L"mode-670"}, SpeechCase{L"mode-740"}, SpeechCase{L"mode-795"},
                                         SpeechCase{L"mode-1020"}, SpeechCase{L"mode-1220"},
                                         SpeechCase{L"modes-down"}, SpeechCase{L"modes-jumps"},
                                         SpeechCase{L"modes-runs"}, SpeechCase{L"modes-dtx"}));

// Bytes the caller holds read as the mapped file does; the reader leaves them
// to the caller, and a file opened afterwards is mapped anew.
TEST(AMRFileDecoderTest, BytesHeldByTheCallerDecodeAsTheMappedFile)
{
    for (const wchar_t* pszName : {L"modes-jumps", L"speech-dtx"})
    {
        SCOPED_TRACE(testing::Message() << CString(pszName).Str().size());
        const CString strName(pszName);
        const std::string bytes = VoiceBytes(strName + L".amr");
        const std::string reference = VoiceBytes(strName + L".pcm");
        ASSERT_FALSE(reference.empty());
        AMRFileDecoder reader(VoiceFile(strName + L".amr"));
        // OpenView on a reader that already mapped the file switches it to the caller's bytes and
        // clears the remembered file name.
        reader.OpenView((const BYTE*)bytes.data(), bytes.size());
        EXPECT_EQ((const BYTE*)bytes.data(), reader.m_pData);
        EXPECT_TRUE(reader.m_strFileName.IsEmpty());
        EXPECT_EQ(reference.size(), reader.GetPcmSize());
        ASSERT_TRUE(reader.BeginDecode());
        EXPECT_TRUE(DecodeAll(reader) == reference);
        // Because the name was cleared, opening the same path maps the file again instead of
        // keeping the caller's view.
        reader.Open(VoiceFile(strName + L".amr"));
        EXPECT_NE((const BYTE*)bytes.data(), reader.m_pData);
        ASSERT_TRUE(reader.BeginDecode());
        EXPECT_TRUE(DecodeAll(reader) == reference);
    }
    AMRFileDecoder empty;
    // A null pointer with a length and a real pointer with length 0 both leave the reader invalid.
    empty.OpenView(nullptr, 6);
    EXPECT_FALSE(empty.IsValid());
    empty.OpenView((const BYTE*)g_magic.data(), 0);
    EXPECT_FALSE(empty.IsValid());
    // BeginDecode refuses a reader that is not valid.
    EXPECT_FALSE(empty.BeginDecode());
}

TEST(AMRFileDecoderTest, ModeChangingFileReallyChangesModeEveryFrame)
{
    std::string bytes = VoiceBytes(L"speech-modes.amr");
    ASSERT_GT(bytes.size(), 100u);
    // Skip the magic; each step below reads one header byte and jumps over its payload.
    size_t pos = 6;
    int nPrev = -1, nChanges = 0;
    while (pos < bytes.size())
    {
        // The frame type sits in bits 3 to 6 of the header byte; for example, 0x3C gives (0x3C >>
        // 3) & 0x0f = 7.
        int nType = ((unsigned char)bytes[pos] >> 3) & 0x0f;
        if (nPrev >= 0 && nType != nPrev)
            ++nChanges;
        nPrev = nType;
        pos += 1 + AMRFileDecoder::PayloadBytes(nType);
    }
    // The file must change type between more than 50 pairs of neighbouring frames.
    EXPECT_GT(nChanges, 50);
}

TEST(AMRFileDecoderTest, MagicOnlyIsValidAndEmpty)
{
    // A file holding only the magic is valid but has no frames.
    AMRFileDecoder reader(WriteVoiceTemp(L"magic.amr", g_magic));
    EXPECT_TRUE(reader.IsValid());
    EXPECT_EQ(0, reader.CountFrames());
    EXPECT_EQ(0u, reader.GetPcmSize());
    EXPECT_EQ(0u, reader.GetDurationMs());
    ASSERT_TRUE(reader.BeginDecode());
    EXPECT_TRUE(reader.IsEnd());
    // At the end DecodeFrame returns 0 without touching the buffer, so nullptr is accepted here.
    EXPECT_EQ(0, reader.DecodeFrame(nullptr));
}

TEST(AMRFileDecoderTest, OneFrameOfEachKind)
{
    struct
    {
        const wchar_t* pszName;
        unsigned char header;
        int nPayload;
    } cases[] = {
        {L"one122.amr", 0x3C, 31}, // 12.2 kbit/s
        {L"one475.amr", 0x04, 12}, // 4.75 kbit/s
        {L"nodata.amr", 0x7C, 0},  // no data: one byte, decoded with the previous mode
        {L"sid.amr", 0x44, 5},     // comfort noise
        {L"type9.amr", 0x4C, 0},   // types 9 to 14 are header-only, like no data
        {L"type14.amr", 0x74, 0},
    };
    for (const auto& c : cases)
    {
        // One frame: the header byte followed by nPayload filler bytes; 0x04 is type 0 with 12
        // payload bytes, 0x7C is type 15 with none.
        std::string bytes = g_magic + std::string(1, (char)c.header) + std::string((size_t)c.nPayload, '\x5a');
        AMRFileDecoder reader(WriteVoiceTemp(c.pszName, bytes));
        SCOPED_TRACE(testing::Message() << "header 0x" << std::hex << (int)c.header);
        // Every kind counts as one frame of 20 ms that decodes to 320 bytes, including header-only
        // types.
        EXPECT_EQ(1, reader.CountFrames());
        EXPECT_EQ(20u, reader.GetDurationMs());
        EXPECT_EQ(320u, reader.GetPcmSize());
        ASSERT_TRUE(reader.BeginDecode());
        BYTE pcm[320];
        EXPECT_EQ(320, reader.DecodeFrame(pcm));
        EXPECT_TRUE(reader.IsEnd());
        EXPECT_EQ(0, reader.DecodeFrame(pcm));
    }
}

// A file cut inside a frame: the cut frame is dropped, nothing past the
// view is read, and the whole frames decode as in the full file.
TEST(AMRFileDecoderTest, TruncatedLastFrameIsDropped)
{
    std::string full = VoiceBytes(L"speech-122.amr");
    std::string reference = VoiceBytes(L"speech-122.pcm");
    // The file must hold at least 40 whole 12.2 kbit/s frames for the cut below.
    ASSERT_GT(full.size(), 6u + 32 * 40);
    // 12.2 kbit/s frames are 32 bytes: cut 40 frames and 10 bytes in.
    std::string cut = full.substr(0, 6 + 32 * 40 + 10);
    AMRFileDecoder reader(WriteVoiceTemp(L"cut.amr", cut));
    // 6 + 1280 + 10 bytes hold 40 whole frames, and the 10 trailing bytes are not counted as a
    // 41st.
    EXPECT_EQ(40, reader.CountFrames());
    ASSERT_TRUE(reader.BeginDecode());
    std::string pcm = DecodeAll(reader);
    EXPECT_TRUE(reader.IsEnd());
    ASSERT_EQ(40u * 320, pcm.size());
    // The 40 frames match the first 40 × 320 bytes of the full file's reference.
    EXPECT_TRUE(pcm == reference.substr(0, pcm.size()));
}

TEST(AMRFileDecoderTest, FilesThatAreNotVoiceMessages)
{
    struct
    {
        const wchar_t* pszName;
        std::string bytes;
        int nFrames; // counted by the table all the same
    } cases[] = {
        {L"empty.amr", std::string(), 0},
        {L"short.amr", std::string("#!AM"), 0},
        {L"wrongmagic.amr", std::string("#!AMR-WB\n") + std::string(32, '\x3c'), 0},
        {L"text.amr", std::string("hello, this is not a voice message"), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Each case is written to a temporary file and opened by name.
        AMRFileDecoder reader(WriteVoiceTemp(c.pszName, c.bytes));
        EXPECT_FALSE(reader.IsValid());
        EXPECT_FALSE(reader.BeginDecode());
        EXPECT_EQ(0u, reader.GetDurationMs());
        EXPECT_EQ(0, reader.DecodeFrame(nullptr));
    }
    // A path that does not exist leaves nothing mapped and a PCM size of 0.
    AMRFileDecoder missing(L"Z:\\no\\such\\voice.amr");
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(nullptr, missing.m_pData);
    EXPECT_EQ(0u, missing.GetPcmSize());
    // A default-constructed reader has nothing open and counts no frames.
    AMRFileDecoder none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(0, none.CountFrames());
}

TEST(AMRFileDecoderTest, OpenKeepsTheSameFileAndRemembersANewOne)
{
    // The first file holds one no-data frame, the second two.
    CString strFirst = WriteVoiceTemp(L"first.amr", g_magic + std::string(1, '\x7c'));
    CString strSecond = WriteVoiceTemp(L"second.amr", g_magic + std::string(2, '\x7c'));
    AMRFileDecoder reader(strFirst);
    const BYTE* pView = reader.m_pData;
    ASSERT_NE(nullptr, pView);
    CString strUpper(strFirst);
    strUpper.MakeUpper();
    // The same path in upper case counts as the same file, so the mapping is kept.
    reader.Open(strUpper);
    EXPECT_EQ(pView, reader.m_pData);
    reader.Open(strSecond);
    EXPECT_EQ(2, reader.CountFrames());
    // The new name is remembered exactly as given.
    EXPECT_EQ(strSecond, reader.m_strFileName);
    const BYTE* pSecond = reader.m_pData;
    reader.Open(strSecond); // the new name was recorded: no remapping
    EXPECT_EQ(pSecond, reader.m_pData);
    EXPECT_EQ(2, reader.CountFrames());
}

TEST(AMRFileDecoderTest, FormatIsEightKilohertzMono16Bit)
{
    AMRFileDecoder reader;
    WAVEFORMATEX format;
    // Filling with 0xcc means every field checked below, cbSize included, must have been written
    // by GetFormat.
    std::memset(&format, 0xcc, sizeof(format));
    EXPECT_EQ(&format, reader.GetFormat(&format));
    EXPECT_EQ(WAVE_FORMAT_PCM, format.wFormatTag);
    EXPECT_EQ(1, format.nChannels);
    EXPECT_EQ(8000u, format.nSamplesPerSec);
    // 8000 samples per second × 2 bytes per sample.
    EXPECT_EQ(16000u, format.nAvgBytesPerSec);
    EXPECT_EQ(2, format.nBlockAlign);
    EXPECT_EQ(16, format.wBitsPerSample);
    EXPECT_EQ(0, format.cbSize);
    // 20 ms of 8000 samples per second at 2 bytes each is 320 bytes.
    EXPECT_EQ(320, reader.GetFrameBytes());
}
} // namespace

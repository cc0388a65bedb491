// The player with the sound device of the test run: none for test_voice
// (Wine finds no ALSA device), a file sink for test_voice_sound (its HOME
// holds an .asoundrc that sends ALSA's default device to a WAV file).
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "VoiceTestFiles.h"
#include "client/hall/AMRFileDecoder.h"
#include "client/hall/VoicePlayer.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
bool WaitFor(const std::function<bool()>& pred, DWORD dwTimeoutMs)
{
    DWORD dwStart = ::GetTickCount();
    while (!pred())
    {
        if (::GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        ::Sleep(10);
    }
    return true;
}

TEST(VoicePlayerTest, NoSoundDeviceIsReportedAndLeavesThePlayerIdle)
{
    ASSERT_EQ(0u, ::waveOutGetNumDevs()) << "this test runs without a sound device";
    CVoicePlayer player;
    UINT nDuration = 0;
    EXPECT_EQ(VOICE_PLAY_NO_DEVICE, player.Play(VoiceFile(L"frames-100.amr"), &nDuration));
    EXPECT_EQ(2000u, nDuration);
    EXPECT_TRUE(player.IsIdle());
    player.Stop();
    EXPECT_TRUE(player.IsIdle());
}

// The card deletes the voice file after the player let go of it.
TEST(VoicePlayerTest, CloseFileLetsGoOfTheFile)
{
    CString strPath = WriteVoiceTemp(L"held.amr", VoiceBytes(L"frames-10.amr"));
    CVoicePlayer player;
    player.Play(strPath);
    ASSERT_NE(nullptr, player.m_pReader->m_pData);
    player.CloseFile();
    EXPECT_EQ(nullptr, player.m_pReader->m_pData);
    EXPECT_TRUE(player.IsIdle());
    EXPECT_TRUE(::DeleteFileW(strPath));
}

class VoiceSoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GE(::waveOutGetNumDevs(), 1u) << "this test needs the file sink of its .asoundrc";
        m_strSink = TestEnv(L"KV_SOUND_SINK");
        ASSERT_FALSE(m_strSink.IsEmpty());
        ::DeleteFileW(m_strSink);
    }
    void TearDown() override { ::DeleteFileW(m_strSink); }

    // The samples that reached the sink, as mono floats at the sink's rate.
    std::vector<double> SinkSamples(int& nRate)
    {
        std::string wav = ReadFileBytes(m_strSink);
        nRate = 0;
        std::vector<double> out;
        if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0)
            return out;
        auto u16 = [&](size_t p) { return (unsigned)(unsigned char)wav[p] | ((unsigned)(unsigned char)wav[p + 1] << 8); };
        auto u32 = [&](size_t p) { return u16(p) | (u16(p + 2) << 16); };
        size_t pos = 12;
        int nChannels = 0, nBits = 0;
        while (pos + 8 <= wav.size())
        {
            std::string id = wav.substr(pos, 4);
            size_t nLen = u32(pos + 4);
            if (id == "fmt ")
            {
                nChannels = (int)u16(pos + 10);
                nRate = (int)u32(pos + 12);
                nBits = (int)u16(pos + 22);
            }
            else if (id == "data")
            {
                size_t nEnd = std::min(wav.size(), pos + 8 + nLen);
                if (nLen == 0 || nLen == 0xffffffffu)
                    nEnd = wav.size(); // the sink may not update the length before it is closed
                int nStep = nChannels * nBits / 8;
                for (size_t p = pos + 8; nStep > 0 && p + nStep <= nEnd; p += nStep)
                {
                    double v = 0;
                    if (nBits == 16)
                        v = (short)u16(p) / 32768.0;
                    else if (nBits == 32)
                        v = (int)u32(p) / 2147483648.0;
                    else if (nBits == 8)
                        v = ((unsigned char)wav[p] - 128) / 128.0;
                    out.push_back(v);
                }
                break;
            }
            pos += 8 + nLen + (nLen & 1);
        }
        return out;
    }

    CString m_strSink;
};

// The samples without the runs of exact zeros of at least nMinRun samples.
// Wine's mixer feeds the file sink faster than real time (8.5 s of speech
// leave in about 2 s) and, whenever it finds nothing queued, writes a stretch
// of digital silence (10 ms and more) before the next buffer. On a busy
// machine the decode thread (one frame per Sleep(1), still several times real
// time) falls behind that sink, and the silence lands between the player's
// buffers. Left out on both sides, what remains is the speech in its order.
std::vector<double> WithoutSilence(const std::vector<double>& v, size_t nMinRun)
{
    std::vector<double> out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size();)
    {
        size_t j = i;
        while (j < v.size() && v[j] == 0)
            ++j;
        if (j == i)
            out.push_back(v[i++]);
        else
        {
            if (j - i < nMinRun)
                out.insert(out.end(), v.begin() + (std::ptrdiff_t)i, v.begin() + (std::ptrdiff_t)j);
            i = j;
        }
    }
    return out;
}

double Rms(const std::vector<double>& v, size_t nFrom, size_t nTo)
{
    double s = 0;
    nTo = std::min(nTo, v.size());
    for (size_t i = nFrom; i < nTo; ++i)
        s += v[i] * v[i];
    return nTo > nFrom ? std::sqrt(s / (double)(nTo - nFrom)) : 0;
}

// 100 frames are 32 000 bytes: three buffers of 8192 and one of 7424.
TEST_F(VoiceSoundTest, BuffersOfAHundredAndOfTenFrames)
{
    struct
    {
        const wchar_t* pszName;
        UINT nBytes;
        int nChunks;
    } cases[] = {{L"frames-100.amr", 32000, 4}, {L"frames-10.amr", 3200, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CVoicePlayer player;
        UINT nDuration = 0;
        ASSERT_EQ(VOICE_PLAY_OK, player.Play(VoiceFile(c.pszName), &nDuration));
        EXPECT_EQ(c.nBytes / 16, nDuration);
        ASSERT_TRUE(WaitFor([&] { return player.IsPlaybackOver(); }, 15000));
        EXPECT_EQ(c.nBytes, player.GetPlayedBytes());
        EXPECT_EQ(c.nBytes, player.GetDecodedBytes());
        EXPECT_EQ(c.nChunks, player.GetChunksWritten());
        player.Stop();
        EXPECT_TRUE(player.IsIdle());
    }
}

// The speech reaches the device: the sink holds about the file's length of
// sound, loud where the speech is, in the order the reference has it (the
// silence the mixer put in while it waited for a buffer left out).
TEST_F(VoiceSoundTest, PlayedSpeechReachesTheSoundDevice)
{
    std::string reference = VoiceBytes(L"speech-475.pcm");
    ASSERT_FALSE(reference.empty());
    {
        CVoicePlayer player;
        ASSERT_EQ(VOICE_PLAY_OK, player.Play(VoiceFile(L"speech-475.amr")));
        ASSERT_TRUE(WaitFor([&] { return player.IsPlaybackOver(); }, 30000));
    }
    int nRate = 0;
    std::vector<double> sink = SinkSamples(nRate);
    ASSERT_GT(nRate, 0);
    double fSeconds = (double)reference.size() / 16000.0;
    double fPlayed = (double)sink.size() / nRate;
    EXPECT_GT(fPlayed, fSeconds * 0.9);
    EXPECT_LT(fPlayed, fSeconds * 1.5 + 1.0);
    // Loudness per 100 ms on both sides: the played envelope follows the decoded one.
    std::vector<double> ref;
    for (size_t p = 0; p + 1 < reference.size(); p += 2)
        ref.push_back((short)((unsigned char)reference[p] | ((unsigned char)reference[p + 1] << 8)) / 32768.0);
    ref = WithoutSilence(ref, 8000 / 100);
    sink = WithoutSilence(sink, (size_t)nRate / 100);
    // Nothing of the speech missing, nothing else added: the same length of sound, to a window.
    EXPECT_NEAR((double)ref.size() / 8000.0, (double)sink.size() / nRate, 0.1);
    int nWindows = (int)((double)ref.size() / 800.0);
    std::vector<double> a, b;
    for (int w = 0; w < nWindows; ++w)
    {
        a.push_back(Rms(ref, (size_t)w * 800, (size_t)(w + 1) * 800));
        b.push_back(Rms(sink, (size_t)w * nRate / 10, (size_t)(w + 1) * nRate / 10));
    }
    // The sink may begin a little later; take the best of small shifts.
    double fBest = -1;
    for (int shift = 0; shift <= 5; ++shift)
    {
        double sa = 0, sb = 0, sab = 0, saa = 0, sbb = 0;
        int n = 0;
        for (int w = 0; w + shift < (int)b.size() && w < (int)a.size(); ++w, ++n)
        {
            sa += a[w];
            sb += b[w + shift];
        }
        if (n < 10)
            continue;
        double ma = sa / n, mb = sb / n;
        for (int w = 0; w < n; ++w)
        {
            sab += (a[w] - ma) * (b[w + shift] - mb);
            saa += (a[w] - ma) * (a[w] - ma);
            sbb += (b[w + shift] - mb) * (b[w + shift] - mb);
        }
        if (saa > 0 && sbb > 0)
            fBest = std::max(fBest, sab / std::sqrt(saa * sbb));
    }
    EXPECT_GT(Rms(sink, 0, sink.size()), 0.01);
    EXPECT_GT(fBest, 0.8) << "the played loudness does not follow the speech";
}

TEST_F(VoiceSoundTest, SecondPlayStopsTheFirstAndStartsOver)
{
    CVoicePlayer player;
    ASSERT_EQ(VOICE_PLAY_OK, player.Play(VoiceFile(L"speech-122.amr")));
    HANDLE hFirst = player.m_hPlaybackThread;
    ASSERT_NE(nullptr, hFirst);
    ASSERT_EQ(VOICE_PLAY_OK, player.Play(VoiceFile(L"frames-10.amr")));
    EXPECT_EQ(2, player.m_nState);
    ASSERT_TRUE(WaitFor([&] { return player.IsPlaybackOver(); }, 15000));
    EXPECT_EQ(3200u, player.GetPlayedBytes());
}

TEST_F(VoiceSoundTest, DestroyingWhilePlayingStopsAtOnce)
{
    auto* pPlayer = new CVoicePlayer;
    ASSERT_EQ(VOICE_PLAY_OK, pPlayer->Play(VoiceFile(L"speech-122.amr")));
    ASSERT_TRUE(WaitFor([&] { return pPlayer->GetChunksWritten() >= 2; }, 5000));
    DWORD dwStart = ::GetTickCount();
    delete pPlayer;
    EXPECT_LT(::GetTickCount() - dwStart, 3000u);
}

HANDLE WINAPI CreateNoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD)
{
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// Nothing to decode plays nothing, and the player ends by itself: a file the
// reader refuses, a missing one, a decode thread that cannot be started.
TEST_F(VoiceSoundTest, NothingDecodedPlaysNothingAndThePlaybackEnds)
{
    struct
    {
        CString strPath;
        bool bDecodeThread;
        const char* what;
    } cases[] = {
        {WriteVoiceTemp(L"bad.amr", "not a voice message"), true, "not AMR"},
        {VoiceFile(L"Z:\\no\\such.amr"), true, "missing"},
        {VoiceFile(L"frames-100.amr"), false, "no decode thread"},
    };
    CVoicePlayer player;
    for (const auto& c : cases)
    {
        player.m_pfnCreateDecodeThread = c.bDecodeThread ? ::CreateThread : CreateNoThread;
        ASSERT_EQ(VOICE_PLAY_OK, player.Play(c.strPath)) << c.what;
        ASSERT_TRUE(WaitFor([&] { return player.IsPlaybackOver(); }, 5000)) << c.what << ": still polling";
        EXPECT_EQ(0u, player.GetPlayedBytes()) << c.what;
        EXPECT_EQ(0, player.GetChunksWritten()) << c.what;
        player.Stop();
        EXPECT_TRUE(player.IsIdle()) << c.what;
    }
}
} // namespace

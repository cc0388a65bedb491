/*
 * Tests the GIF frame parser and the animated picture control using the loading spinner GIF and
 * cut, trimmed or altered copies of it. CGuardedBytes places each input just before a no-access
 * page, so any parser read past the end faults instead of passing unnoticed. FrameEnds and
 * WholeFramesIn give the frame count a truncated copy is checked against. PictureHost owns a
 * dialog with a CKVAnimPicture child and feeds it bytes through a movable global block; Empty
 * reports whether a load left no canvas, no frames, no still picture and no GIF flag. Other tests
 * cover how the animation thread starts, stops and ends, and the frame delay rule.
 */
#include "KitTest.h"

#include "common/CommonData.h"
#include "ui/BaseDialog.h"
#include "ui/GifParser.h"
#include "ui/KVAnimPicture.h"
#include "TestUtil.h"

#include <string>
#include <vector>

namespace
{
std::string LoadingGif()
{
    return ReadFileBytes(GetExeDir() + L"image\\loading.gif");
}

// The bytes end exactly at a page that may not be read: one byte too far faults.
class CGuardedBytes
{
public:
    // Takes whole pages for the bytes plus one guard page, and copies the bytes to end right at
    // the guard. For example, 5000 bytes need 3 pages, with the data starting at 8192 - 5000 =
    // 3192. With no bytes, the data pointer sits on the guard page itself.
    explicit CGuardedBytes(const std::string& bytes)
    {
        const size_t nPage = 4096;
        size_t nPages = (bytes.size() + nPage - 1) / nPage + 1;
        m_pBase = (BYTE*)::VirtualAlloc(nullptr, nPages * nPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        DWORD dwOld = 0;
        ::VirtualProtect(m_pBase + (nPages - 1) * nPage, nPage, PAGE_NOACCESS, &dwOld);
        m_pData = m_pBase + (nPages - 1) * nPage - bytes.size();
        memcpy(m_pData, bytes.data(), bytes.size());
    }
    // MEM_RELEASE with size 0 frees the whole reservation from the base, the guard page included.
    ~CGuardedBytes() { ::VirtualFree(m_pBase, 0, MEM_RELEASE); }
    const BYTE* Data() const { return m_pData; }

private:
    BYTE* m_pBase = nullptr;
    BYTE* m_pData = nullptr;
};

HGLOBAL ToGlobal(const std::string& bytes)
{
    // At least one byte is asked for, so an empty string still gets a block to lock; the copy then
    // writes nothing.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1);
    void* p = ::GlobalLock(h);
    memcpy(p, bytes.data(), bytes.size());
    ::GlobalUnlock(h);
    return h;
}

// Tests reuse one host across several loads in a row, and the control starts out at 10x10.
struct PictureHost
{
    CBaseDialog host{IDD_KT_SKINNED};
    CKVAnimPicture pic;
    PictureHost()
    {
        host.Create(IDD_KT_SKINNED, nullptr);
        host.ShowWindow(SW_SHOWNOACTIVATE);
        pic.Create(L"", WS_CHILD | WS_VISIBLE, CRect(20, 40, 30, 50), &host, 4100);
    }
    // The control is destroyed only while its window still exists, because a test may already have
    // destroyed it.
    ~PictureHost()
    {
        if (::IsWindow(pic.m_hWnd))
            pic.DestroyWindow();
        host.DestroyWindow();
    }
    int LoadBytes(const std::string& bytes)
    {
        HGLOBAL h = ToGlobal(bytes);
        int n = pic.LoadFromMemory(h, (DWORD)bytes.size());
        ::GlobalFree(h);
        return n;
    }
    bool Empty() const
    {
        return !pic.m_bCanvasReady && pic.m_frames.IsEmpty() && !pic.m_pStill && !pic.m_bGif;
    }
};
} // namespace

TEST_F(Kit, GifParserCountsTheFramesOfTheSpinner)
{
    std::string gif = LoadingGif();
    ASSERT_GT(gif.size(), 100u);
    // Even the whole file sits against the guard page, so a full count must also stay within its
    // bytes.
    CGuardedBytes data(gif);
    CGifParser parser(data.Data(), (int)gif.size());
    EXPECT_EQ(parser.CountFrames(), 12);
    EXPECT_EQ(parser.GetWidth(), 20);
    EXPECT_EQ(parser.GetHeight(), 20);
}

// Where each frame of the spinner ends (after its image data).
std::vector<int> FrameEnds(const std::string& gif)
{
    // The parser runs over the complete, unguarded file. If the header can't be read, the list is
    // empty, and the size-12 assertions in the callers catch that.
    CGifParser parser((const BYTE*)gif.data(), (int)gif.size());
    std::vector<int> ends;
    if (!parser.ReadHeader())
        return ends;
    GifCutInfo cut;
    while (parser.CutNextFrame(cut))
        ends.push_back(cut.nStart + cut.nLength);
    return ends;
}

// A frame counts when its end is no further than n; for example, ends {100, 180} give 2 for n =
// 180 and 1 for n = 179.
int WholeFramesIn(const std::vector<int>& ends, size_t n)
{
    int nFrames = 0;
    for (int nEnd : ends)
        nFrames += (size_t)nEnd <= n ? 1 : 0;
    return nFrames;
}

// A GIF cut anywhere counts the frames that lie whole before the cut (none
// before the first one ends), and no walk reads past the bytes.
TEST_F(Kit, EveryTruncationCountsItsWholeFramesWithoutReadingPastIt)
{
    std::string gif = LoadingGif();
    const std::vector<int> ends = FrameEnds(gif);
    ASSERT_EQ(ends.size(), 12u);
    // Every prefix length from 0 upward gets its own guarded block, so reading even one byte past
    // any prefix faults.
    for (size_t n = 0; n < gif.size(); n++)
    {
        std::string prefix = gif.substr(0, n);
        CGuardedBytes data(prefix);
        CGifParser parser(data.Data(), (int)n);
        ASSERT_EQ(parser.CountFrames(), WholeFramesIn(ends, n)) << "prefix of " << n << " bytes";
        // The cut walk is set back to the first block, whatever position CountFrames left behind.
        parser.m_nParsePos = parser.GetFirstBlockPos();
        GifCutInfo cut;
        while (parser.CutNextFrame(cut))
            ASSERT_LE(cut.nStart + cut.nLength, (int)n);
    }
}

// Cut before its first frame ends, a GIF leaves the control empty; cut later,
// it shows the whole frames (one of them still, more animated).
TEST_F(Kit, ATruncatedGifShowsItsWholeFrames)
{
    PictureHost h;
    std::string gif = LoadingGif();
    const std::vector<int> ends = FrameEnds(gif);
    ASSERT_EQ(ends.size(), 12u);
    // The cuts are a few early offsets, one byte short of the first frame's end, and then at, one
    // past and nine past each frame end, keeping only those shorter than the file.
    std::vector<size_t> cuts = {1, 6, 13, (size_t)ends[0] - 1};
    for (int nEnd : ends)
        for (size_t n : {(size_t)nEnd, (size_t)nEnd + 1, (size_t)nEnd + 9})
            if (n < gif.size())
                cuts.push_back(n);
    for (size_t n : cuts)
    {
        const int nWhole = WholeFramesIn(ends, n);
        // A load returns 1 exactly when at least one whole frame lies before the cut.
        ASSERT_EQ(h.LoadBytes(gif.substr(0, n)), nWhole > 0 ? 1 : 0) << "prefix of " << n << " bytes";
        if (nWhole == 0)
            ASSERT_TRUE(h.Empty()) << "prefix of " << n << " bytes";
        else if (nWhole == 1)
            ASSERT_TRUE(h.pic.m_pStill != nullptr && h.pic.m_frames.IsEmpty()) << "prefix of " << n << " bytes";
        else
            ASSERT_EQ(h.pic.m_frames.GetCount(), nWhole) << "prefix of " << n << " bytes";
    }
    // Loading the full file afterwards in the same host gives all 12 frames, replacing what the
    // last cut left.
    EXPECT_EQ(h.LoadBytes(gif), 1);
    EXPECT_EQ(h.pic.m_frames.GetCount(), 12);
}

// Some encoders (and Tk's own images) end the file right after the last
// image: every frame is there, as other readers show it.
TEST_F(Kit, AGifWithoutItsTrailerShowsEveryFrame)
{
    std::string gif = LoadingGif();
    // The two variants below either drop this final byte or overwrite it with zero.
    ASSERT_EQ(gif.back(), '\x3B');
    std::string noTrailer = gif.substr(0, gif.size() - 1);
    std::string byteAfterTheFrames = gif;
    byteAfterTheFrames.back() = '\0';
    CGifParser one((const BYTE*)gif.data(), (int)gif.size());
    ASSERT_TRUE(one.ReadHeader());
    GifCutInfo cut;
    ASSERT_TRUE(one.CutNextFrame(cut));
    // The header bytes up to the first block plus only the first frame's bytes, with nothing after
    // them.
    std::string oneFrame = gif.substr(0, one.GetFirstBlockPos()) + gif.substr(cut.nStart, cut.nLength);
    struct
    {
        const std::string* pBytes;
        int nFrames;
    } cases[] = {{&noTrailer, 12}, {&byteAfterTheFrames, 12}, {&oneFrame, 1}};
    PictureHost h;
    for (const auto& c : cases)
    {
        CGuardedBytes data(*c.pBytes);
        CGifParser parser(data.Data(), (int)c.pBytes->size());
        EXPECT_EQ(parser.CountFrames(), c.nFrames);
        ASSERT_EQ(h.LoadBytes(*c.pBytes), 1) << c.nFrames;
        if (c.nFrames == 1)
        {
            EXPECT_TRUE(h.pic.m_pStill != nullptr);
            EXPECT_EQ(h.pic.Draw(), 1) << "the still picture renders";
        }
        else
            EXPECT_EQ(h.pic.m_frames.GetCount(), c.nFrames);
        // All three cases keep the spinner's 20-pixel width.
        EXPECT_EQ(h.pic.m_nPictureWidth, 20);
    }
}

TEST_F(Kit, CorruptGifsFailCleanly)
{
    std::string gif = LoadingGif();
    CGifParser header((const BYTE*)gif.data(), (int)gif.size());
    ASSERT_TRUE(header.ReadHeader());
    const int nFirst = header.GetFirstBlockPos();
    std::string unknownBlock = gif;
    unknownBlock[nFirst] = '\x99';
    std::string controlThenTrailer =
        gif.substr(0, nFirst) + std::string("\x21\xF9\x04\x00\x08\x00\x00\x00\x3B", 9);
    std::string tableLargerThanFile = std::string("GIF89a\x14\x00\x14\x00\x87\x00\x00\x3B", 14);
    std::string hugeSubBlock = gif.substr(0, nFirst) + std::string("\x21\xFE\xFF\x41\x3B", 5);
    // Each altered input must count no frames, load as 0 and leave the host empty.
    const std::string* cases[] = {&unknownBlock, &controlThenTrailer, &tableLargerThanFile, &hugeSubBlock};
    PictureHost h;
    for (const std::string* pCase : cases)
    {
        CGuardedBytes data(*pCase);
        CGifParser parser(data.Data(), (int)pCase->size());
        EXPECT_EQ(parser.CountFrames(), 0);
        EXPECT_EQ(h.LoadBytes(*pCase), 0);
        EXPECT_TRUE(h.Empty());
    }
}

TEST_F(Kit, OneFrameGifIsShownStillWithoutAThread)
{
    std::string gif = LoadingGif();
    CGifParser parser((const BYTE*)gif.data(), (int)gif.size());
    ASSERT_TRUE(parser.ReadHeader());
    GifCutInfo cut;
    ASSERT_TRUE(parser.CutNextFrame(cut));
    // The first frame alone, closed by the same final byte the full file ends with.
    std::string one = gif.substr(0, parser.GetFirstBlockPos()) + gif.substr(cut.nStart, cut.nLength) + "\x3B";
    PictureHost h;
    ASSERT_EQ(h.LoadBytes(one), 1);
    EXPECT_TRUE(h.pic.m_pStill != nullptr);
    EXPECT_TRUE(h.pic.m_frames.IsEmpty());
    EXPECT_EQ(h.pic.Draw(), 1);
    // A single frame draws without starting the animation thread.
    EXPECT_EQ(h.pic.m_hAnimThread, nullptr);
    CRect rc;
    h.pic.GetClientRect(&rc);
    // The client area takes the picture's 20x20 size, even though the control was created at
    // 10x10.
    EXPECT_EQ(rc.Width(), 20);
    EXPECT_EQ(rc.Height(), 20);
}

TEST_F(Kit, NonGifPicturesAreStillAndRejectedOnesLeaveNothing)
{
    PictureHost h;
    EXPECT_EQ(h.LoadBytes("this is no picture at all"), 0);
    EXPECT_TRUE(h.Empty());
    EXPECT_EQ(h.pic.Load(GetExeDir() + L"image\\NoPic.jpg"), 1);
    EXPECT_NEAR(h.pic.m_nPictureWidth, 320, 1);
    EXPECT_NEAR(h.pic.m_nPictureHeight, 240, 1);
    EXPECT_EQ(h.pic.Draw(), 1);
    // A missing file returns 0 and also clears the JPEG loaded before it.
    EXPECT_EQ(h.pic.Load(GetExeDir() + L"image\\no-such.gif"), 0);
    EXPECT_TRUE(h.Empty());
}

TEST_F(Kit, AnimationStopsAndResumesAtTheFrameShownLast)
{
    PictureHost h;
    ASSERT_EQ(h.pic.Load(GetExeDir() + L"image\\loading.gif"), 1);
    // Drawing an animated picture returns 0 and leaves a thread handle in m_hAnimThread.
    EXPECT_EQ(h.pic.Draw(), 0);
    HANDLE hThread = h.pic.m_hAnimThread;
    ASSERT_TRUE(hThread != nullptr);
    // Waits up to 10 seconds for playback to reach frame 2.
    ASSERT_TRUE(PumpUntil([&] { return h.pic.m_bPlaying && h.pic.m_nFrameIndex >= 2; }, 10000));
    EXPECT_EQ(h.pic.Draw(), 0);
    EXPECT_EQ(h.pic.m_hAnimThread, hThread) << "drawing while playing starts nothing";
    // the spinner's colour reached the window
    PumpFor(30);
    CCapture cap(h.pic.m_hWnd);
    bool bSpinner = false;
    // Scans the top-left 20x20 pixels, the picture's size, for any pixel close to the spinner's
    // colour.
    for (int x = 0; x < 20; x++)
        for (int y = 0; y < 20; y++)
        {
            DWORD c = cap.At(x, y);
            int r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
            bSpinner = bSpinner || (abs(r - 0x2a) < 40 && abs(g - 0xa7) < 40 && abs(b - 0xd4) < 40);
        }
    EXPECT_TRUE(bSpinner);
    // Stop clears the thread handle and the playing flag but keeps the frame index, and the index
    // must not change afterwards.
    h.pic.Stop();
    EXPECT_EQ(h.pic.m_hAnimThread, nullptr);
    EXPECT_EQ(h.pic.m_bPlaying, 0);
    int nStopped = h.pic.m_nFrameIndex;
    EXPECT_GE(nStopped, 1);
    PumpFor(50);
    EXPECT_EQ(h.pic.m_nFrameIndex, nStopped) << "nothing moves while stopped";
    // Drawing again after Stop starts a new thread.
    EXPECT_EQ(h.pic.Draw(), 0);
    EXPECT_TRUE(h.pic.m_hAnimThread != nullptr);
    // destroying the window ends the thread
    h.pic.DestroyWindow();
    EXPECT_EQ(h.pic.m_hAnimThread, nullptr);
    EXPECT_EQ(h.pic.m_bPlaying, 0);
}

TEST_F(Kit, FrameDelaysBelowFiveHundredthsShowForATenthOfASecond)
{
    struct
    {
        int nDelay;
        DWORD dwMs;
    } cases[] = {{-1, 100}, {0, 100}, {4, 100}, {5, 50}, {7, 70}, {8, 80}, {150, 1500}};
    for (const auto& c : cases)
        EXPECT_EQ(CKVAnimPicture::FrameWaitMs(c.nDelay), c.dwMs) << c.nDelay;
}

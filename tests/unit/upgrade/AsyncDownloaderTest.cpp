// The file downloader against the stand-in web host.
#include "UpgradeFixture.h"
#include "common/AsyncDownloader.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"

namespace
{
// One WM_DOWNLOAD_DONE answer: the tag comes from wParam and the exists flag from lParam.
struct DoneInfo
{
    int nTag;
    int nExists;
};

// A message-only window that records download answers. The object pointer goes into GWLP_USERDATA
// after creation, so messages that arrive before then fall through to DefWindowProcW. For later
// instances registration fails because the class already exists, and they reuse that class.
class CDoneWindow
{
public:
    CDoneWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KvDownloadTestWindow";
        ::RegisterClassW(&wc);
        m_hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    }
    ~CDoneWindow() { ::DestroyWindow(m_hWnd); }

    // Messages already in the queue, without waiting.
    void Drain()
    {
        MSG msg;
        // Only this window's messages, and only those already queued; answers that Start posts
        // before it returns are seen here.
        while (::PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
    // Runs the loop until n answers have come (a guard timer stops a hang).
    bool WaitFor(size_t n)
    {
        ::SetTimer(m_hWnd, 1, 120000, nullptr);
        MSG msg;
        // GetMessageW takes every message of the thread. The loop ends when n answers have
        // arrived, when the 120-second timer has fired, or when WM_QUIT comes.
        while (m_done.size() < n && !m_bTimedOut && ::GetMessageW(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&msg);
        ::KillTimer(m_hWnd, 1);
        // False on time-out, which ASSERT_TRUE turns into a failure instead of a hang.
        return m_done.size() >= n;
    }

    HWND m_hWnd;
    std::vector<DoneInfo> m_done;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        CDoneWindow* pThis = (CDoneWindow*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
        if (pThis && nMsg == WM_DOWNLOAD_DONE)
        {
            // Answers are kept in arrival order, which is not fixed when two threads answer.
            pThis->m_done.push_back(DoneInfo{(int)wParam, (int)lParam});
            return 0;
        }
        if (pThis && nMsg == WM_TIMER)
        {
            pThis->m_bTimedOut = true;
            return 0;
        }
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    }
    bool m_bTimedOut = false;
};

class CDownloaderTest : public CUpgradeTest
{
protected:
    CString Url(const wchar_t* pszName) const
    {
        return CFakePlatform::Base() + L"pc/upgrade/Kestavon/" + pszName;
    }

    // Until the service has seen a request for the file (its thread is then
    // inside the download, holding the downloader's lock).
    bool WaitForRequest(const std::string& strName) const
    {
        // 6000 tries of 20 ms give the same two minutes as the window's timer.
        for (int i = 0; i < 6000; ++i)
        {
            if (RequestedFiles().count(strName))
                return true;
            ::Sleep(20);
        }
        return false;
    }
    static bool WaitForThreads()
    {
        for (int i = 0; i < 6000; ++i)
        {
            // The count is static, so it can still be read after the downloader that started a
            // thread is deleted.
            if (CAsyncDownloader::GetThreadsInFlight() == 0)
                return true;
            ::Sleep(20);
        }
        return false;
    }
    void TearDown() override
    {
        // No download thread is left writing into the test folder or calling the service when the
        // base fixture tears down.
        WaitForThreads();
        CUpgradeTest::TearDown();
    }
};

// An empty address with any tag, and the placeholder address with tags 1 and 2, are answered
// before Start returns, with no thread and exists 0. The older local copy stays untouched.
TEST_F(CDownloaderTest, EmptyAddressAndPlaceholderAreAnsweredAtOnce)
{
    struct
    {
        const wchar_t* pszUrl;
        int nTag;
    } rows[] = {{L"", 1}, {L"", 5}, {g_strNoPictureUrl, 1}, {g_strNoPictureUrl, 2}};
    Local(L"pic.jpg", "an older copy");
    for (const auto& row : rows)
    {
        CDoneWindow wnd;
        CAsyncDownloader downloader;
        downloader.m_hNotifyWnd = wnd.m_hWnd;
        downloader.Start(row.pszUrl, m_strProgDir + L"pic.jpg", row.nTag);
        EXPECT_EQ(CAsyncDownloader::GetThreadsInFlight(), 0);
        wnd.Drain(); // already posted: no waiting
        ASSERT_EQ(wnd.m_done.size(), 1u) << U8(row.pszUrl) << " " << row.nTag;
        EXPECT_EQ(wnd.m_done[0].nTag, row.nTag);
        EXPECT_EQ(wnd.m_done[0].nExists, 0);
    }
    EXPECT_EQ(LocalBytes(L"pic.jpg"), "an older copy");
}

// With tag 3 the placeholder is answered from a thread, so the test waits for the answer.
TEST_F(CDownloaderTest, PlaceholderWithAnotherTagGoesThroughAThread)
{
    CDoneWindow wnd;
    CAsyncDownloader downloader;
    downloader.m_hNotifyWnd = wnd.m_hWnd;
    downloader.Start(g_strNoPictureUrl, m_strProgDir + L"pic.jpg", 3);
    ASSERT_TRUE(wnd.WaitFor(1));
    EXPECT_EQ(wnd.m_done[0].nTag, 3);
}

// Two downloads of one file, where the second target's folders do not exist yet and must be
// created. Both answer exists 1, the old copy is replaced, and no .tmp file is left.
TEST_F(CDownloaderTest, DownloadReplacesTheTargetAndReportsIt)
{
    Serve(L"photo.png", "fresh bytes");
    Local(L"cache\\photo.png", "old bytes", true);
    CDoneWindow wnd;
    CAsyncDownloader downloader;
    downloader.m_hNotifyWnd = wnd.m_hWnd;
    downloader.Start(Url(L"photo.png"), m_strProgDir + L"cache\\photo.png", 7);
    downloader.Start(Url(L"photo.png"), m_strProgDir + L"new\\deep\\photo.png", 8);
    ASSERT_TRUE(wnd.WaitFor(2));
    for (const DoneInfo& d : wnd.m_done)
        EXPECT_EQ(d.nExists, 1) << d.nTag;
    EXPECT_EQ(LocalBytes(L"cache\\photo.png"), "fresh bytes");
    EXPECT_EQ(LocalBytes(L"new\\deep\\photo.png"), "fresh bytes");
    EXPECT_FALSE(LocalExists(L"cache\\photo.png.tmp"));
}

// The service holds the first request for 400 ms. The second starts only once the service has seen
// the first, so its thread must wait for the first one's lock. The two answers can come in either
// order, hence the checks on the sum of the tags and on their difference.
TEST_F(CDownloaderTest, TwoRequestsForOneTargetRunOneAfterTheOther)
{
    Serve(L"first.bin", std::string(20000, '1'));
    Serve(L"second.bin", std::string(30000, '2'));
    ASSERT_TRUE(CFakePlatform::InjectFault(
        ParseJson(R"({"kind":"delay","ms":400,"path":"/pc/upgrade/Kestavon/first.bin"})")));
    CDoneWindow wnd;
    CAsyncDownloader downloader;
    downloader.m_hNotifyWnd = wnd.m_hWnd;
    CString strTarget = m_strProgDir + L"same.bin";
    downloader.Start(Url(L"first.bin"), strTarget, 11);
    ASSERT_TRUE(WaitForRequest("first.bin"));
    downloader.Start(Url(L"second.bin"), strTarget, 12);
    ASSERT_TRUE(wnd.WaitFor(2));
    ASSERT_EQ(wnd.m_done.size(), 2u);
    EXPECT_EQ(wnd.m_done[0].nTag + wnd.m_done[1].nTag, 11 + 12);
    EXPECT_NE(wnd.m_done[0].nTag, wnd.m_done[1].nTag);
    EXPECT_EQ(wnd.m_done[0].nExists, 1);
    EXPECT_EQ(wnd.m_done[1].nExists, 1);
    // The second waited for the first's lock, so its file is the one left.
    EXPECT_EQ(LocalBytes(L"same.bin"), std::string(30000, '2'));
    EXPECT_FALSE(LocalExists(L"same.bin.tmp"));
}

// A 404 or a cut-off body keeps an older copy and reports exists 1. A 404 with no copy reports 0,
// and the file then reads as empty. Each row's file is named from its tag (pic20.png to
// pic22.png), so no row sees another row's copy.
TEST_F(CDownloaderTest, FailedDownloadKeepsAnOlderCopyAndSaysSo)
{
    struct
    {
        const char* pszFault;
        bool bOlderCopy;
        int nExists;
    } rows[] = {
        {R"({"kind":"status","status":404,"path":"/pc/upgrade/Kestavon/pic.png"})", true, 1},
        {R"({"kind":"truncate","path":"/pc/upgrade/Kestavon/pic.png"})", true, 1},
        {R"({"kind":"status","status":404,"path":"/pc/upgrade/Kestavon/pic.png"})", false, 0},
    };
    Serve(L"pic.png", std::string(10000, 'p'));
    int nTag = 20;
    for (const auto& row : rows)
    {
        CString strName;
        strName.Format(L"pic%d.png", nTag);
        if (row.bOlderCopy)
            Local(strName, "older");
        ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson(row.pszFault)));
        CDoneWindow wnd;
        CAsyncDownloader downloader;
        downloader.m_hNotifyWnd = wnd.m_hWnd;
        downloader.Start(Url(L"pic.png"), m_strProgDir + strName, nTag);
        ASSERT_TRUE(wnd.WaitFor(1));
        EXPECT_EQ(wnd.m_done[0].nTag, nTag);
        EXPECT_EQ(wnd.m_done[0].nExists, row.nExists) << row.pszFault;
        EXPECT_EQ(LocalBytes(strName), row.bOlderCopy ? "older" : "");
        EXPECT_FALSE(LocalExists(strName + L".tmp"));
        ++nTag;
    }
}

// The downloader is deleted while its thread is inside the delayed request. The thread still
// completes the file but posts nothing. The 64 blocks of the downloader's size, filled with 0xCD,
// take over freed memory, so a thread still reading the object would find garbage.
TEST_F(CDownloaderTest, DestroyedMidDownloadTheThreadFinishesAndPostsNothing)
{
    Serve(L"slow.bin", std::string(50000, 's'));
    ASSERT_TRUE(CFakePlatform::InjectFault(
        ParseJson(R"({"kind":"delay","ms":500,"path":"/pc/upgrade/Kestavon/slow.bin"})")));
    CDoneWindow wnd;
    CAsyncDownloader* pDownloader = new CAsyncDownloader;
    pDownloader->m_hNotifyWnd = wnd.m_hWnd;
    pDownloader->Start(Url(L"slow.bin"), m_strProgDir + L"slow.bin", 30);
    ASSERT_TRUE(WaitForRequest("slow.bin"));
    EXPECT_EQ(CAsyncDownloader::GetThreadsInFlight(), 1);
    delete pDownloader;
    // Fill the freed memory so that a thread still reading it would notice.
    std::vector<char*> filler;
    for (int i = 0; i < 64; ++i)
    {
        filler.push_back(new char[sizeof(CAsyncDownloader)]);
        memset(filler.back(), 0xCD, sizeof(CAsyncDownloader));
    }
    ASSERT_TRUE(WaitForThreads());
    wnd.Drain();
    EXPECT_TRUE(wnd.m_done.empty());
    EXPECT_EQ(LocalBytes(L"slow.bin"), std::string(50000, 's'));
    for (char* p : filler)
        delete[] p;
}
// RemoveLateFiles, called before Start, makes a thread that finishes after its owner is gone
// delete both the file and its .tmp, since nothing else would.
TEST_F(CDownloaderTest, LateFileIsRemovedWhenTheOwnerAskedForIt)
{
    Serve(L"late.bin", std::string(30000, 'l'));
    ASSERT_TRUE(CFakePlatform::InjectFault(
        ParseJson(R"({"kind":"delay","ms":500,"path":"/pc/upgrade/Kestavon/late.bin"})")));
    CDoneWindow wnd;
    CAsyncDownloader* pDownloader = new CAsyncDownloader;
    pDownloader->m_hNotifyWnd = wnd.m_hWnd;
    pDownloader->RemoveLateFiles();
    pDownloader->Start(Url(L"late.bin"), m_strProgDir + L"late.bin", 1);
    ASSERT_TRUE(WaitForRequest("late.bin"));
    delete pDownloader;
    ASSERT_TRUE(WaitForThreads());
    wnd.Drain();
    EXPECT_TRUE(wnd.m_done.empty());
    EXPECT_EQ(::GetFileAttributesW(m_strProgDir + L"late.bin"), INVALID_FILE_ATTRIBUTES)
        << "nobody is left to delete it";
    EXPECT_EQ(::GetFileAttributesW(m_strProgDir + L"late.bin.tmp"), INVALID_FILE_ATTRIBUTES);
}
} // namespace

// A card's first picture trickles in (a byte every 100 ms, inside the lowered
// time-out) or is far larger than any picture: it fails in its time, and the
// second picture, queued behind it on the same downloader, still comes.
TEST_F(CDownloaderTest, ATricklingOrHugeFileDoesNotHoldTheNextOneBack)
{
    // Sets a 300 ms HTTP time-out and restores 0 when the test leaves, also after a failed ASSERT.
    struct CTimeoutGuard
    {
        CTimeoutGuard() { SetHttpTimeoutForTest(300); }
        ~CTimeoutGuard() { SetHttpTimeoutForTest(0); }
    } timeout;
    Serve(L"trickle.png", std::string(20000, 't'));
    Serve(L"huge.png", std::string(11 * 1024 * 1024, 'h'));
    Serve(L"second.png", "the second picture");
    struct
    {
        const wchar_t* pszFirst;
        const char* pszFault;
    } rows[] = {
        {L"trickle.png", R"({"kind":"trickle","ms":100,"path":"/pc/upgrade/Kestavon/trickle.png"})"},
        {L"huge.png", nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(U8(row.pszFirst));
        if (row.pszFault)
            ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson(row.pszFault)));
        CDoneWindow wnd;
        CAsyncDownloader downloader;
        downloader.m_hNotifyWnd = wnd.m_hWnd;
        // Both downloads go through one downloader, with the second queued behind the first.
        downloader.Start(Url(row.pszFirst), m_strProgDir + L"PhotoTmp\\first01.jpg", 1);
        downloader.Start(Url(L"second.png"), m_strProgDir + L"PhotoTmp\\first02.jpg", 2);
        ASSERT_TRUE(wnd.WaitFor(2));
        for (const DoneInfo& d : wnd.m_done)
            EXPECT_EQ(d.nExists, d.nTag == 2 ? 1 : 0) << d.nTag;
        EXPECT_FALSE(LocalExists(L"PhotoTmp\\first01.jpg"));
        EXPECT_FALSE(LocalExists(L"PhotoTmp\\first01.jpg.tmp"));
        EXPECT_EQ(LocalBytes(L"PhotoTmp\\first02.jpg"), "the second picture");
        // Each row then starts with no thread left in flight from the row before.
        ASSERT_TRUE(WaitForThreads());
    }
}

// What the engine tells its owner window: the updater's dialog mode (1) on a
// message-only window, and the silent mode (2) with an owner.
#include "UpgradeFixture.h"
#include "common/Messages.h"

#include <atomic>
#include <memory>

namespace
{
// One message as the window received it: a progress message fills only progress, a version message
// both strings and a text message only strFirst.
struct RecordedMessage
{
    UINT nMsg;
    UpgradeProgressInfo progress;
    CString strFirst;  // version: running; message: the text
    CString strSecond; // version: the manifest's
};

// Owns what each message carries, as a real owner does.
class CMessageWindow
{
public:
    // A message-only window, parented to HWND_MESSAGE. Messages that arrive before this is stored
    // in GWLP_USERDATA go straight to DefWindowProcW.
    CMessageWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KvUpgradeTestWindow";
        ::RegisterClassW(&wc);
        m_hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    }
    // Draining first lets WndProc free the payloads still queued before the window goes.
    ~CMessageWindow()
    {
        Drain();
        ::DestroyWindow(m_hWnd);
    }

    // Runs the loop until the engine reports the end of its work (or the
    // guard timer ends a run that would otherwise hang the test).
    bool PumpUntilDone()
    {
        ::SetTimer(m_hWnd, 1, 120000, nullptr);
        MSG msg;
        // Timer 1 fires after 120 s and sets m_bTimedOut. GetMessageW takes messages for every
        // window of this thread, and the return value tells whether an end record arrived.
        while (!m_bDone && !m_bTimedOut && ::GetMessageW(&msg, nullptr, 0, 0) > 0)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::KillTimer(m_hWnd, 1);
        return m_bDone;
    }
    // Takes only this window's pending messages without waiting; anything posted after the queue
    // runs empty is not seen.
    void Drain()
    {
        MSG msg;
        while (::PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }

    HWND m_hWnd;
    std::vector<RecordedMessage> m_messages;

private:
    // The receiver owns every payload: progress records and CStrings are deleted through
    // unique_ptr, and both BSTRs are freed after copying. A finished or failed record ends
    // PumpUntilDone, and timer ticks are not recorded.
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        CMessageWindow* pThis = (CMessageWindow*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
        if (!pThis)
            return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
        RecordedMessage rec{nMsg, {}, {}, {}};
        switch (nMsg)
        {
        case WM_UPGRADE_PROGRESS: {
            std::unique_ptr<UpgradeProgressInfo> p((UpgradeProgressInfo*)wParam);
            rec.progress = *p;
            if (p->bFinished || p->bFailed)
                pThis->m_bDone = true;
            break;
        }
        case WM_UPGRADE_VERSION:
            rec.strFirst = (BSTR)wParam;
            rec.strSecond = (BSTR)lParam;
            ::SysFreeString((BSTR)wParam);
            ::SysFreeString((BSTR)lParam);
            break;
        case WM_UPGRADE_MESSAGE: {
            std::unique_ptr<CString> p((CString*)wParam);
            rec.strFirst = *p;
            break;
        }
        case WM_TIMER:
            pThis->m_bTimedOut = true;
            return 0;
        default:
            return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
        }
        pThis->m_messages.push_back(rec);
        return 0;
    }

    bool m_bDone = false;
    bool m_bTimedOut = false;
};

std::vector<RecordedMessage> Only(const std::vector<RecordedMessage>& all, UINT nMsg)
{
    std::vector<RecordedMessage> out;
    for (const RecordedMessage& m : all)
        if (m.nMsg == nMsg)
            out.push_back(m);
    return out;
}

// The download starts: the first progress message of each file.
std::vector<UpgradeProgressInfo> Starts(const std::vector<RecordedMessage>& all)
{
    std::vector<UpgradeProgressInfo> out;
    // A start has no bytes and no file size yet and is neither finished nor failed.
    for (const RecordedMessage& m : Only(all, WM_UPGRADE_PROGRESS))
        if (!m.progress.bFinished && !m.progress.bFailed && m.progress.nReceived == 0 &&
            m.progress.nFileSize == 0)
            out.push_back(m.progress);
    return out;
}

// A queue that is full when the last record comes: each finished or failed
// record is refused three times before it is taken.
std::atomic<int> g_nFinalRefusals{0};

BOOL WINAPI PostThroughFullQueue(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    const UpgradeProgressInfo* p = (const UpgradeProgressInfo*)wParam;
    // Each call with a finished or failed record bumps the counter. The first three fail and post
    // nothing; the fourth reaches PostMessageW, so one delivered end record leaves the counter at
    // 4.
    if (nMsg == WM_UPGRADE_PROGRESS && p && (p->bFinished || p->bFailed) && ++g_nFinalRefusals <= 3)
    {
        ::SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return ::PostMessageW(hWnd, nMsg, wParam, lParam);
}

class CUpgradeMessagesTest : public CUpgradeTest
{
protected:
    // Manifest version 1.50 against the running version. same.txt already matches, restart.dat has
    // a pre-download equal to the served bytes, sub\b.txt is new and Upwright.exe is the updater.
    void ServeUpdate()
    {
        SetFlags(R"({"versions":{"MainVersion":"1.50"},"core.exe":{"bCoreFile":true},
                     "restart.dat":{"bRestart":true}})");
        Serve(L"a.txt", std::string(5000, 'a'));
        Serve(L"core.exe", "core-new");
        Serve(L"lib.dll", "dll-new");
        Serve(L"restart.dat", "r-new");
        Serve(L"same.txt", "same");
        Serve(L"sub\\b.txt", "b-new");
        Serve(L"Upwright.exe", "updater-new");
        Local(L"a.txt", "a-old");
        Local(L"core.exe", "core-old");
        Local(L"lib.dll", "dll-old");
        Local(L"restart.dat", "r-old");
        Local(L"restart.dat.Kestavon", "r-new");
        Local(L"same.txt", "same");
        Local(L"Upwright.exe", "updater-old");
    }
};

TEST_F(CUpgradeMessagesTest, DialogModeReportsVersionEachDownloadAndTheEnd)
{
    ServeUpdate();
    CMessageWindow wnd;
    CUpgradeEngine engine;
    ConfigureEngine(engine, UPGRADE_RUN_MODE_UPGRADE_RUN);
    engine.m_hNotifyWnd = wnd.m_hWnd;
    int bRestart = 0;
    // This mode returns 1 at once and works on a background thread. The test pumps until the end
    // record, waits for the thread, then drains what is left.
    EXPECT_EQ(engine.StartUpgrade(&bRestart), 1);
    ASSERT_TRUE(wnd.PumpUntilDone());
    ASSERT_TRUE(engine.WaitForBackground(120000));
    wnd.Drain();

    const std::vector<RecordedMessage>& msgs = wnd.m_messages;
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.front().nMsg, (UINT)WM_UPGRADE_VERSION);
    EXPECT_EQ(msgs.front().strFirst, L"1.41");
    EXPECT_EQ(msgs.front().strSecond, L"1.50");
    EXPECT_EQ(Only(msgs, WM_UPGRADE_VERSION).size(), 1u);
    EXPECT_TRUE(Only(msgs, WM_UPGRADE_MESSAGE).empty());

    // Out of date: a.txt, core.exe, lib.dll, restart.dat (renamed, not
    // downloaded), sub\b.txt; the updater's own file is not counted.
    std::vector<UpgradeProgressInfo> starts = Starts(msgs);
    const wchar_t* names[] = {L"a.txt", L"core.exe", L"lib.dll", L"sub\\b.txt"};
    ASSERT_EQ(starts.size(), 4u);
    for (size_t i = 0; i < starts.size(); ++i)
    {
        // Indexes run 1 to 4 over the downloads, while the count of 5 also includes restart.dat,
        // which is renamed rather than started.
        EXPECT_EQ(starts[i].nFileIndex, (int)i + 1);
        EXPECT_EQ(starts[i].nFileCount, 5);
        EXPECT_EQ(starts[i].strFileName, CString(names[i]));
    }
    // Block reports follow each start, for the file being downloaded.
    bool bSawA = false;
    for (const RecordedMessage& m : Only(msgs, WM_UPGRADE_PROGRESS))
    {
        if (m.progress.nReceived > 0 && m.progress.strFileName == L"a.txt")
        {
            bSawA = true;
            // Each block record for a.txt carries the full size, 5000, and never more bytes
            // received than that.
            EXPECT_LE(m.progress.nReceived, 5000);
            EXPECT_EQ(m.progress.nFileSize, 5000);
        }
    }
    EXPECT_TRUE(bSawA);
    const RecordedMessage& last = msgs.back();
    EXPECT_EQ(last.nMsg, (UINT)WM_UPGRADE_PROGRESS);
    EXPECT_EQ(last.progress.bFinished, 1);
    EXPECT_EQ(last.progress.bFailed, 0);

    EXPECT_EQ(LocalBytes(L"a.txt"), std::string(5000, 'a'));
    EXPECT_EQ(LocalBytes(L"core.exe"), "core-new");
    EXPECT_EQ(LocalBytes(L"lib.dll"), "dll-new");
    EXPECT_EQ(LocalBytes(L"restart.dat"), "r-new");
    EXPECT_FALSE(LocalExists(L"restart.dat.Kestavon"));
    EXPECT_EQ(LocalBytes(L"sub\\b.txt"), "b-new");
    EXPECT_EQ(LocalBytes(L"Upwright.exe"), "updater-old");
    EXPECT_EQ(RequestedFiles(), (std::multiset<std::string>{"a.txt", "core.exe", "lib.dll", "sub/b.txt"}));
    // The dialog mode leaves the Restart key at "0".
    EXPECT_EQ(RestartKey(), L"0");
    EXPECT_EQ(KillCalls(), 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CUpgradeMessagesTest, DialogModeHandsTheFailureBoxToTheOwnerThenFails)
{
    ServeUpdate();
    ASSERT_TRUE(CFakePlatform::InjectFault(
        ParseJson(R"({"kind":"status","status":404,"path":"/pc/upgrade/upgrade.json"})")));
    CMessageWindow wnd;
    CUpgradeEngine engine;
    ConfigureEngine(engine, UPGRADE_RUN_MODE_UPGRADE_RUN);
    engine.m_hNotifyWnd = wnd.m_hWnd;
    int bRestart = 0;
    // Even a missing manifest returns 1 here. The failure reaches the owner from the background
    // thread: a text message, then a failed end record, and nothing else.
    EXPECT_EQ(engine.StartUpgrade(&bRestart), 1);
    ASSERT_TRUE(wnd.PumpUntilDone());
    ASSERT_TRUE(engine.WaitForBackground(120000));
    wnd.Drain();

    const std::vector<RecordedMessage>& msgs = wnd.m_messages;
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].nMsg, (UINT)WM_UPGRADE_MESSAGE);
    EXPECT_EQ(msgs[0].strFirst, L"升级失败，错误码 02。");
    EXPECT_EQ(msgs[1].nMsg, (UINT)WM_UPGRADE_PROGRESS);
    EXPECT_EQ(msgs[1].progress.bFailed, 1);
    EXPECT_EQ(msgs[1].progress.bFinished, 0);
    EXPECT_TRUE(Boxes().empty()) << "no box on the background thread";
    EXPECT_EQ(RestartKey(), L"");
    EXPECT_EQ(LocalBytes(L"a.txt"), "a-old");
}

TEST_F(CUpgradeMessagesTest, DialogModeDownloadFailureEndsWithFailed)
{
    ServeUpdate();
    ASSERT_TRUE(CFakePlatform::InjectFault(
        ParseJson(R"({"kind":"status","status":404,"path":"/pc/upgrade/Kestavon/lib.dll"})")));
    CMessageWindow wnd;
    CUpgradeEngine engine;
    ConfigureEngine(engine, UPGRADE_RUN_MODE_UPGRADE_RUN);
    engine.m_hNotifyWnd = wnd.m_hWnd;
    int bRestart = 0;
    EXPECT_EQ(engine.StartUpgrade(&bRestart), 1);
    ASSERT_TRUE(wnd.PumpUntilDone());
    ASSERT_TRUE(engine.WaitForBackground(120000));
    wnd.Drain();

    const RecordedMessage& last = wnd.m_messages.back();
    EXPECT_EQ(last.progress.bFailed, 1);
    EXPECT_EQ(last.progress.bFinished, 0);
    // Starts only for a.txt, core.exe and lib.dll. The 404 on lib.dll ends the run, core.exe is
    // already replaced, and sub\b.txt, never local, reads back empty.
    EXPECT_EQ(Starts(wnd.m_messages).size(), 3u);
    EXPECT_EQ(LocalBytes(L"core.exe"), "core-new");
    EXPECT_EQ(LocalBytes(L"lib.dll"), "dll-old");
    EXPECT_EQ(LocalBytes(L"sub\\b.txt"), "");
    EXPECT_EQ(RestartKey(), L"");
}

// Every message carries the state at its posting: read long after the work
// has ended, the starts still show their own file and no bytes.
TEST_F(CUpgradeMessagesTest, SilentModeWithOwnerPostsSnapshotsAndNoEnd)
{
    ServeUpdate();
    CMessageWindow wnd;
    CUpgradeEngine engine;
    ConfigureEngine(engine, UPGRADE_RUN_MODE_CLIENT_PARAM_RUN);
    engine.m_hNotifyWnd = wnd.m_hWnd;
    int bRestart = 0;
    // Mode 2 finishes before StartUpgrade returns, so everything it posted is already queued and
    // Drain collects it without a pump.
    EXPECT_EQ(engine.StartUpgrade(&bRestart), 1);
    wnd.Drain();

    const std::vector<RecordedMessage>& msgs = wnd.m_messages;
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.front().nMsg, (UINT)WM_UPGRADE_VERSION);
    std::vector<UpgradeProgressInfo> starts = Starts(msgs);
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0].strFileName, L"a.txt");
    EXPECT_EQ(starts[3].strFileName, L"sub\\b.txt");
    EXPECT_EQ(starts[3].nFileIndex, 4);
    for (const RecordedMessage& m : Only(msgs, WM_UPGRADE_PROGRESS))
        EXPECT_EQ(m.progress.bFinished, 0);
    // The engine's own record has moved on to the last file, while the queued starts kept their
    // own values.
    EXPECT_EQ(engine.m_progress.strFileName, L"sub\\b.txt");
    EXPECT_EQ(RestartKey(), L"");
}

// One record per whole percent (or per 100 ms), not one per 2 KiB block:
// 8 MiB would otherwise post 4096 records.
TEST_F(CUpgradeMessagesTest, ProgressIsPostedPerPercentNotPerBlock)
{
    const int nSize = 8 * 1024 * 1024;
    SetFlags(R"({"versions":{"MainVersion":"1.50"}})");
    Serve(L"big.pak", std::string((size_t)nSize, 'p'));
    Local(L"big.pak", "old");
    CMessageWindow wnd;
    CUpgradeEngine engine;
    ConfigureEngine(engine, UPGRADE_RUN_MODE_UPGRADE_RUN);
    engine.m_hNotifyWnd = wnd.m_hWnd;
    int bRestart = 0;
    ULONGLONG nStart = ::GetTickCount64();
    EXPECT_EQ(engine.StartUpgrade(&bRestart), 1);
    ASSERT_TRUE(wnd.PumpUntilDone());
    ASSERT_TRUE(engine.WaitForBackground(120000));
    ULONGLONG nElapsed = ::GetTickCount64() - nStart;
    wnd.Drain();

    std::vector<UpgradeProgressInfo> blocks;
    for (const RecordedMessage& m : Only(wnd.m_messages, WM_UPGRADE_PROGRESS))
        if (!m.progress.bFinished && !m.progress.bFailed && m.progress.nReceived > 0)
            blocks.push_back(m.progress);
    ASSERT_FALSE(blocks.empty());
    // 101 percent steps from 0 to 100, one more per interval elapsed, and one spare. Example: a
    // 2000 ms run with a 100 ms interval allows 101 + 20 + 1 = 122 records, against 4096 blocks of
    // 2 KiB.
    EXPECT_LE(blocks.size(), 101u + (size_t)(nElapsed / UPGRADE_PROGRESS_INTERVAL_MS) + 1)
        << blocks.size() << " records in " << nElapsed << " ms";
    EXPECT_EQ(blocks.back().nReceived, nSize) << "the whole file is reported";
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_GT(blocks[i].nReceived, blocks[i - 1].nReceived);
    EXPECT_EQ(wnd.m_messages.back().progress.bFinished, 1);
    EXPECT_EQ(LocalBytes(L"big.pak").size(), (size_t)nSize);
}

// The last record is what ends the dialog's wait: it is posted again until
// the queue takes it, for the finished and for the failed end alike.
TEST_F(CUpgradeMessagesTest, LastRecordIsNeverDropped)
{
    for (bool bFail : {false, true})
    {
        SCOPED_TRACE(bFail ? "failed" : "finished");
        // Writing the files again restores the old local bytes after the first pass.
        ServeUpdate();
        if (bFail)
        {
            ASSERT_TRUE(CFakePlatform::InjectFault(
                ParseJson(R"({"kind":"status","status":404,"path":"/pc/upgrade/Kestavon/lib.dll"})")));
        }
        // Reset per pass, so each pass must reach 4 on its own.
        g_nFinalRefusals = 0;
        CMessageWindow wnd;
        CUpgradeEngine engine;
        ConfigureEngine(engine, UPGRADE_RUN_MODE_UPGRADE_RUN);
        engine.m_hNotifyWnd = wnd.m_hWnd;
        engine.m_pfnPostMessage = PostThroughFullQueue;
        int bRestart = 0;
        EXPECT_EQ(engine.StartUpgrade(&bRestart), 1);
        ASSERT_TRUE(wnd.PumpUntilDone());
        ASSERT_TRUE(engine.WaitForBackground(120000));
        wnd.Drain();
        EXPECT_EQ(g_nFinalRefusals, 4) << "refused three times, taken the fourth";
        int nEnds = 0;
        for (const RecordedMessage& m : Only(wnd.m_messages, WM_UPGRADE_PROGRESS))
            nEnds += (m.progress.bFinished || m.progress.bFailed) ? 1 : 0;
        // The refused attempts posted nothing, so exactly one end record arrives.
        EXPECT_EQ(nEnds, 1);
        EXPECT_EQ(wnd.m_messages.back().progress.bFailed, bFail ? 1 : 0);
        EXPECT_EQ(wnd.m_messages.back().progress.bFinished, bFail ? 0 : 1);
    }
}
} // namespace

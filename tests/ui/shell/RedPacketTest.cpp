// The daily red packet: the reply, the request against the test's service
// (once a day), and the two pop-ups one after the other.
#include "ShellTest.h"
#include "TestUtil.h"

#include "client/account/DailyRedPacket.h"
#include "client/account/RedBagDlg.h"
#include "client/account/RedBagTipsDlg.h"

namespace
{
// Every test starts with a packet reply of 88 coins named Vcoin. The same "reset" setting is given
// again later before the fetch that stands for another day.
class RedPacket : public Shell
{
protected:
    void SetUp() override
    {
        Shell::SetUp();
        ASSERT_TRUE(FakeControl(L"redbag", "{\"reset\":true,\"name\":\"Vcoin\",\"vcoin_count\":88}"));
        m_nLog = LogMark();
    }
    size_t m_nLog = 0;
};

// The top-level window of this thread with this size, or null.
HWND WindowOfSize(int cx, int cy)
{
    // The first window in ThreadWindows order whose outer size matches exactly is returned. The
    // tests tell the notice (600 x 400) from the packet (600 x 564) this way.
    for (HWND h : ThreadWindows())
    {
        RECT rc;
        ::GetWindowRect(h, &rc);
        if (rc.right - rc.left == cx && rc.bottom - rc.top == cy)
            return h;
    }
    return nullptr;
}

// The two messages are posted, not sent, so a modal loop running at the time handles them in
// order.
void ClickAt(HWND hWnd, int x, int y)
{
    ::PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The packet with its composed skin within reach of the test.
class CTestRedBagDlg : public CRedBagDlg
{
public:
    // Colour at (x, y) of the composed surface (0x00RRGGBB), or -1.
    long SkinPixel(int x, int y)
    {
        // The method returns -1 when there is no skin bitmap, when the bitmap is not a DIB section
        // (GetObjectW returns another size), when it has no bits, or when the point is outside it.
        DIBSECTION ds = {};
        if (!m_bmpSkin.m_hObject || ::GetObjectW(m_bmpSkin.m_hObject, sizeof(ds), &ds) != sizeof(ds) ||
            !ds.dsBm.bmBits || x < 0 || y < 0 || x >= ds.dsBm.bmWidth || y >= ds.dsBm.bmHeight)
            return -1;
        // The DIB is stored bottom-up, so row y sits at height-1-y. For example, with a height of
        // 564, y = 0 is stored row 563. Each pixel takes 4 bytes.
        const BYTE* pRow = (const BYTE*)ds.dsBm.bmBits + (size_t)(ds.dsBm.bmHeight - 1 - y) * ds.dsBm.bmWidthBytes;
        const BYTE* p = pRow + x * 4;
        // The bytes are blue, green, red in memory, so p[2] is red.
        return (long)RGB(p[2], p[1], p[0]);
    }
    // Columns (within the rows) where pixels near the colour lie: the leftmost and the rightmost.
    std::pair<int, int> SpanOf(COLORREF clr, int x0, int x1, int y0, int y1)
    {
        // The scan covers x0..x1-1 and y0..y1-1. A pixel matches when each channel differs from
        // clr by less than 24. The result is (-1,-1) when nothing matches.
        int nLeft = -1, nRight = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                long c = SkinPixel(x, y);
                if (c < 0)
                    continue;
                if (abs(GetRValue(c) - GetRValue(clr)) < 24 && abs(GetGValue(c) - GetGValue(clr)) < 24 &&
                    abs(GetBValue(c) - GetBValue(clr)) < 24)
                {
                    nLeft = nLeft < 0 || x < nLeft ? x : nLeft;
                    nRight = x > nRight ? x : nRight;
                }
            }
        return {nLeft, nRight};
    }
};
} // namespace

// A packet needs a non-empty string name and a positive numeric vcoin_count, and 5.9 is cut to 5.
// A count given as a string, an object as name, an array or text that is not JSON gives no packet.
TEST(RedPacketReply, NamesAPacketOnlyWithAnAmountAndAName)
{
    struct
    {
        const wchar_t* pszReply;
        bool bPacket;
        int nAmount;
        const wchar_t* pszName;
    } cases[] = {
        {L"{\"name\":\"Vcoin\",\"vcoin_count\":88}", true, 88, L"Vcoin"},
        {L"{\"name\":\"金币\",\"vcoin_count\":5.9}", true, 5, L"金币"},
        {L"{\"name\":\"Vcoin\",\"vcoin_count\":0}", false, 0, L""},
        {L"{\"name\":\"Vcoin\",\"vcoin_count\":-3}", false, 0, L""},
        {L"{\"name\":\"\",\"vcoin_count\":88}", false, 0, L""},
        {L"{\"vcoin_count\":88}", false, 0, L""},
        {L"{\"name\":\"Vcoin\"}", false, 0, L""},
        {L"{\"name\":\"Vcoin\",\"vcoin_count\":\"88\"}", false, 0, L""},
        {L"{\"name\":{},\"vcoin_count\":88}", false, 0, L""},
        {L"[]", false, 0, L""},
        {L"not json", false, 0, L""},
    };
    for (const auto& c : cases)
    {
        // The outputs start at 0 and empty, which is what every non-packet case expects
        // afterwards.
        int nAmount = 0;
        CString strName;
        EXPECT_EQ(ReadRedPacketReply(c.pszReply, nAmount, strName), c.bPacket) << c.pszReply;
        EXPECT_EQ(nAmount, c.nAmount) << c.pszReply;
        EXPECT_EQ(strName, CString(c.pszName)) << c.pszReply;
    }
}

TEST_F(RedPacket, ComesOnceADayAndReachesTheMainWindow)
{
    // The name arrives as the posted text and the amount as lParam of WM_RED_PACKET.
    FetchDailyRedPacket();
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_RED_PACKET) == 1; }));
    EXPECT_EQ(m_main.m_posted.back().strText, L"Vcoin");
    EXPECT_EQ(m_main.m_posted.back().lParam, 88);
    std::vector<Json::Value> sent = RecordedRequests(L"/act/dailyredbag");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"].asString(), "GET");
    // The request carries Basic authorisation.
    EXPECT_TRUE(sent[0]["headers"]["authorization"].asString().find("Basic ") == 0);

    // A second fetch on the same day posts nothing new.
    FetchDailyRedPacket(); // the same day again
    PumpMessagesFor(100);
    EXPECT_EQ(m_main.Count(WM_RED_PACKET), 1u);

    // After the reply is set again with reset and a new name and amount, the next fetch reaches
    // the main window a second time.
    ASSERT_TRUE(FakeControl(L"redbag", "{\"reset\":true,\"name\":\"" + U8(L"金币") + "\",\"vcoin_count\":6}"));
    FetchDailyRedPacket(); // another day
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_RED_PACKET) == 2; }));
    EXPECT_EQ(m_main.m_posted.back().strText, L"金币");
    EXPECT_EQ(m_main.m_posted.back().lParam, 6);
}

TEST_F(RedPacket, NoFailureReachesTheUser)
{
    // A null reply, a 500, a 400, a malformed body and a wrongly typed body all stay silent. Only
    // the malformed body writes a log line, exactly one: the parse-failure line.
    struct
    {
        const char* pszFault;
        bool bParseLog;
    } cases[] = {
        {"{\"kind\":\"null\",\"text\":\"Null\",\"path\":\"/act/dailyredbag\"}", false},
        {"{\"kind\":\"status\",\"status\":500,\"path\":\"/act/dailyredbag\"}", false},
        {"{\"kind\":\"status\",\"status\":400,\"path\":\"/act/dailyredbag\"}", false},
        {"{\"kind\":\"malformed\",\"path\":\"/act/dailyredbag\"}", true},
        {"{\"kind\":\"wrongtype\",\"body\":{\"name\":\"Vcoin\",\"vcoin_count\":\"88\"},\"path\":\"/act/dailyredbag\"}",
         false},
    };
    for (const auto& c : cases)
    {
        m_nLog = LogMark();
        ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson(c.pszFault)));
        FetchDailyRedPacket();
        PumpMessagesFor(50);
        EXPECT_TRUE(m_main.m_posted.empty()) << c.pszFault;
        EXPECT_EQ(LogHas(m_nLog, L"登录数据解析失败"), c.bParseLog) << c.pszFault;
        EXPECT_EQ(LogLinesSince(m_nLog).size(), c.bParseLog ? 1u : 0u) << c.pszFault;
    }
    EXPECT_TRUE(CMessageBoxes::Shown().empty());
    // A 401 is the one failure the main window hears of, as a session expiry with no packet.
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"status\",\"status\":401,\"path\":\"/act/dailyredbag\"}")));
    FetchDailyRedPacket();
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_SESSION_EXPIRED) == 1; }));
    EXPECT_EQ(m_main.Count(WM_RED_PACKET), 0u);
}

TEST_F(RedPacket, TheNoticeComesFirstThenThePacketEachClosedByAClick)
{
    // The steps run in order inside the modal loops that ShowRedPacket starts. The notice must
    // appear while the packet does not yet exist. A move to (50,50) gives the arrow cursor and a
    // move to (300,300) gives the hand. A click at (50,350) does nothing, a click at (140,280)
    // opens the packet, and a click at (10,10) closes the packet.
    CModalScript script;
    HWND hTips = nullptr, hPacket = nullptr;
    HCURSOR hArrow = ::LoadCursorW(nullptr, IDC_ARROW), hHand = ::LoadCursorW(nullptr, IDC_HAND);
    HCURSOR hOutside = nullptr, hInside = nullptr;
    script.Then([&] { return (hTips = WindowOfSize(600, 400)) != nullptr; },
                [&] {
                    EXPECT_EQ(WindowOfSize(600, 564), nullptr) << "the packet waits for the notice";
                    ::SendMessageW(hTips, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
                    hOutside = ::GetCursor();
                    ::SendMessageW(hTips, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
                    hInside = ::GetCursor();
                    ClickAt(hTips, 50, 350); // outside the open area: nothing
                },
                "the notice");
    // The step's condition is always true, so its click follows right after the notice step.
    script.Then([&] { return true; }, [&] { ClickAt(hTips, 140, 280); }, "a click on the open area");
    script.Then([&] { return (hPacket = WindowOfSize(600, 564)) != nullptr; },
                [&] {
                    EXPECT_FALSE(::IsWindow(hTips) && ::IsWindowVisible(hTips)) << "the notice has gone";
                    ClickAt(hPacket, 10, 10);
                },
                "the packet");
    ASSERT_TRUE(script.Run([] { ShowRedPacket(88, L"Vcoin"); })) << script.m_strStuckAt;
    EXPECT_EQ(hOutside, hArrow);
    EXPECT_EQ(hInside, hHand);
    // Only the main window is left once both pop-ups have closed.
    EXPECT_TRUE(ThreadWindows().size() == 1) << "only the main window is left";
}

TEST_F(RedPacket, LosingTheActivationClosesBoth)
{
    CModalScript script;
    HWND hTips = nullptr;
    // Activating the main window closes the notice, which lets the packet appear. Activating it
    // again closes the packet. Run succeeds only if both steps ran.
    script.Then([&] { return (hTips = WindowOfSize(600, 400)) != nullptr; }, [&] { m_main.SetActiveWindow(); },
                "the notice");
    script.Then([&] { return WindowOfSize(600, 564) != nullptr; }, [&] { m_main.SetActiveWindow(); }, "the packet");
    ASSERT_TRUE(script.Run([] { ShowRedPacket(5, L""); })) << script.m_strStuckAt;
}

TEST_F(RedPacket, ThePacketDrawsTheAmountThenTheName)
{
    CModalScript script;
    // The script expects the notice during Create and clicks it at (300,300) so that the packet
    // can go on.
    script.Then([] { return WindowOfSize(600, 400) != nullptr; },
                [] { ClickAt(WindowOfSize(600, 400), 300, 300); }, "the notice");
    CTestRedBagDlg dlg;
    // An empty name becomes "Vcoin".
    dlg.SetRedPacket(88, L"");
    EXPECT_EQ(dlg.m_strName, CString(L"Vcoin")) << "an empty name";
    ASSERT_TRUE(script.Run([&] { ASSERT_TRUE(dlg.Create(CRedBagDlg::IDD, nullptr)); })) << script.m_strStuckAt;
    CRect rc;
    dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(600, 564));
    // The amount in red, right-aligned to x = 295; the name in dark red from x = 290.
    std::pair<int, int> amount = dlg.SpanOf(RGB(0xe2, 0x19, 0x14), 95, 300, 150, 292);
    std::pair<int, int> name = dlg.SpanOf(RGB(0x8d, 0x03, 0x00), 285, 495, 140, 282);
    EXPECT_GT(amount.first, 95);
    EXPECT_LE(amount.second, 296);
    // The rightmost red column must fall between 280 and 296, so the digits end near x = 295.
    EXPECT_GE(amount.second, 280) << "the digits end near x = 295";
    EXPECT_GE(name.first, 289);
    // The leftmost dark-red column must fall between 289 and 300, so the name starts near x = 290.
    EXPECT_LE(name.first, 300) << "the name starts near x = 290";
    dlg.DestroyWindow();
}

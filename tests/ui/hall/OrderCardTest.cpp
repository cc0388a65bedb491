// The order card against the stand-in service: firm details and pictures,
// the voice message, grabbing with success and each refusal, complaints.
#include "HallTest.h"

#include "DeleteWatch.h"
#include "TestUtil.h"
#include "client/hall/OrderBidsDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/TextConvert.h"
#include "common/Messages.h"
#include "resources/OrdersRes.h"
#include "ui/KVPictureCache.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
class CTestCard : public COrderBidsDlg
{
public:
    std::vector<int> m_complaints;
    void RunComplaint(int nUserId) override { m_complaints.push_back(nUserId); }
    void Click(UINT nId) { SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, nId)); }
};

// A service order read the way the feed reads it.
OrderInfo ReadServiceOrder(int nId)
{
    Json::Value wire = ServiceOrder(nId);
    wire["order_id"] = std::to_string(nId);
    OrderInfo order;
    EXPECT_TRUE(order.ReadFrom(wire));
    return order;
}

class OrderCardTest : public CHallTest
{
protected:
    void TearDown() override
    {
        Close();
        CHallTest::TearDown();
    }
    CTestCard* Open(const OrderInfo& order)
    {
        m_pCard.reset(new CTestCard);
        m_pCard->m_order = order;
        m_pCard->m_bOrderGiven = 1;
        m_pCard->m_hNotifyWnd = CHostWindow::Get();
        EXPECT_TRUE(m_pCard->Create(IDD_ORDER_BIDS, CWnd::FromHandle(CHostWindow::Get())));
        m_pCard->ShowWindow(SW_SHOW);
        return m_pCard.get();
    }
    void Close()
    {
        if (m_pCard && ::IsWindow(m_pCard->m_hWnd))
            m_pCard->DestroyWindow();
        m_pCard.reset();
    }
    OrderInfo NewOrder(int nStatus, const char* pszVoice = nullptr)
    {
        Json::Value f(Json::objectValue);
        f["order_status"] = nStatus;
        if (pszVoice)
            f["voice"] = pszVoice;
        else
            f["voice"] = false;
        return ReadServiceOrder(PlaceOrders(1, f)[0]);
    }
    bool PicturesShown()
    {
        return PumpUntil([&] {
            return ::GetDlgItem(m_pCard->m_hWnd, IDC_BIDS_PICTURE_1) && ::GetDlgItem(m_pCard->m_hWnd, IDC_BIDS_PICTURE_2);
        }, 8000);
    }
    bool StateChangePosted(int nId, int nState)
    {
        for (const auto& p : CHostWindow::Log())
            if (p.nMsg == WM_ORDER_STATE_CHANGED && (int)p.wParam == nId && (int)p.lParam == nState)
                return true;
        return false;
    }
    std::unique_ptr<CTestCard> m_pCard;
};

TEST_F(OrderCardTest, ShowsThePublishersPicturesAndTheVoiceMessage)
{
    OrderInfo order = NewOrder(1, "speech-475.amr");
    CTestCard* pCard = Open(order);
    ASSERT_TRUE(PicturesShown());
    std::vector<Json::Value> firms = RequestsTo("/social/firms");
    ASSERT_EQ(1u, firms.size());
    EXPECT_EQ(order.user_id, firms[0]["data"]["CommonInt"].asInt());
    EXPECT_EQ("param", firms[0]["payload"].asString());
    EXPECT_EQ(order.org_name, [&] { CString s; pCard->GetDlgItemText(IDC_BIDS_PUBLISHER, s); return s.Left(order.org_name.GetLength()); }());
    // Both pictures arrived: enabled buttons, the loading animations gone.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pCard->m_hWnd, IDC_BIDS_PICTURE_1)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pCard->m_hWnd, IDC_BIDS_PICTURE_2)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(pCard->m_hWnd, IDC_BIDS_LOADING_1)));
    ASSERT_NE(nullptr, pCard->m_pPicture1);
    EXPECT_EQ(480u, pCard->m_pPicture1->GetWidth());
    // The voice message arrived into the Audio folder and may be played.
    ASSERT_TRUE(PumpUntil([&] { return pCard->m_btnVoice.IsWindowEnabled() != FALSE; }, 8000));
    CString strVoice = pCard->m_strVoicePath;
    EXPECT_EQ(GetAudioDir() + order.voice_name, strVoice);
    EXPECT_EQ(0, ReadFileBytes(strVoice).compare(0, 6, "#!AMR\n"));
    CString strIdle;
    strIdle.Format(L"点击播放语音留言（%dS）", order.voice_duration);
    EXPECT_EQ(strIdle, pCard->m_btnVoice.m_strText);
    // This run has no sound device: the card says so and stays usable.
    pCard->Click(IDC_BIDS_VOICE);
    EXPECT_TRUE(BoxShown(L"无法播放语音留言：没有可用的声音设备。"));
    EXPECT_TRUE(pCard->m_btnVoice.IsWindowEnabled());
    EXPECT_EQ(strIdle, pCard->m_btnVoice.m_strText);

    CString strPic1 = pCard->m_strPicPath1, strPic2 = pCard->m_strPicPath2;
    EXPECT_TRUE(FileExists(strPic1));
    Close();
    EXPECT_FALSE(FileExists(strVoice));
    EXPECT_FALSE(FileExists(strPic1));
    EXPECT_FALSE(FileExists(strPic2));
    EXPECT_TRUE(FileExists(ProgramDir() + L"image\\NoPic.jpg"));
}

TEST_F(OrderCardTest, AFirmWithoutPicturesShowsTwoDisabledPlaceholders)
{
    OrderInfo order = NewOrder(1);
    Json::Value firm(Json::objectValue);
    firm["user_id"] = order.user_id;
    firm["certimg1"] = "";
    firm["certimg2"] = ToUtf8String(g_strNoPictureUrl); // the placeholder is never fetched
    Control(L"POST", L"hall/firm", firm);
    CTestCard* pCard = Open(order);
    ASSERT_TRUE(PicturesShown());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pCard->m_hWnd, IDC_BIDS_PICTURE_1)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pCard->m_hWnd, IDC_BIDS_PICTURE_2)));
    EXPECT_EQ(ProgramDir() + L"image\\NoPic.jpg", pCard->m_strPicPath1);
    EXPECT_EQ(ProgramDir() + L"image\\NoPic.jpg", pCard->m_strPicPath2);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(pCard->m_hWnd, IDC_BIDS_LOADING_2)));
    EXPECT_FALSE(::IsWindowVisible(pCard->m_btnVoice.m_hWnd)); // no voice message
    CString strMsg;
    pCard->GetDlgItemText(IDC_BIDS_MSG, strMsg);
    EXPECT_EQ(order.msg.IsEmpty() ? CString(L"[无留言]") : order.msg, strMsg);
}

// A certificate "picture" that is no picture (the host answers with a text):
// the disabled placeholder as for a missing one, and the text is not kept.
TEST_F(OrderCardTest, APictureThatDoesNotLoadShowsTheDisabledPlaceholder)
{
    CHeldClock clock;
    OrderInfo order = NewOrder(1);
    std::string strPath = "/cert/" + std::to_string(order.user_id) + "_1.png";
    ASSERT_TRUE(InjectHallFault("malformed", strPath.c_str()));
    CTestCard* pCard = Open(order);
    ASSERT_TRUE(PicturesShown());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(pCard->m_hWnd, IDC_BIDS_PICTURE_1))) << "not shown as if it were there";
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(pCard->m_hWnd, IDC_BIDS_PICTURE_2)));
    EXPECT_EQ(ProgramDir() + L"image\\NoPic.jpg", pCard->m_strPicPath1);
    ASSERT_NE(nullptr, pCard->m_pPicture1) << "the placeholder's picture";
    EXPECT_EQ(Gdiplus::Ok, pCard->m_pPicture1->GetLastStatus());
    EXPECT_FALSE(AnyFileLike(GetPhotoTmpDir() + CHeldClock::Stamp() + L"*01.jpg")) << "what the download left is removed";
    EXPECT_TRUE(FileExists(pCard->m_strPicPath2));
}

TEST_F(OrderCardTest, ASuccessfulGrabTellsTheOpenerAndShowsTheFullPhone)
{
    OrderInfo order = NewOrder(1);
    CTestCard* pCard = Open(order);
    EXPECT_TRUE(::IsWindowVisible(pCard->m_btnGrab.m_hWnd));
    pCard->Click(IDC_BIDS_GRAB);
    ASSERT_TRUE(PumpUntil([&] { return pCard->m_bGrabbed != 0; }, 8000));
    std::vector<Json::Value> grabs = RequestsTo("/order/bids/bid");
    ASSERT_EQ(1u, grabs.size());
    EXPECT_EQ(order.order_id, grabs[0]["data"]["CommonStr"].asInt());
    EXPECT_TRUE(grabs[0]["data"]["CommonStr"].isInt());
    EXPECT_TRUE(StateChangePosted(order.order_id, -1));
    EXPECT_TRUE(BoxShown(L"抢单成功！"));
    EXPECT_FALSE(pCard->m_btnGrab.IsWindowEnabled());
    EXPECT_EQ(-1, ServiceOrder(order.order_id)["order_status"].asInt());
    EXPECT_EQ(order.phone, pCard->m_firm.phone);
}

TEST_F(OrderCardTest, EachRefusalIsShownAndChangesTheOrdersState)
{
    struct
    {
        int nServiceState;
        const wchar_t* pszText;
        int nPosted;
    } cases[] = {{-1, L"订单已被抢。", -1}, {2, L"订单已被锁定", -2}, {3, L"订单已经成交关闭", -3}, {4, L"订单已经超时关闭", -4}};
    for (const auto& c : cases)
    {
        OrderInfo order = NewOrder(1);
        CTestCard* pCard = Open(order);
        SetServiceOrderState(order.order_id, c.nServiceState);
        ShownBoxes().clear();
        CHostWindow::Clear();
        pCard->Click(IDC_BIDS_GRAB);
        ASSERT_TRUE(PumpUntil([&] { return !ShownBoxes().empty(); }, 8000)) << c.nServiceState;
        EXPECT_TRUE(BoxShown(c.pszText));
        ASSERT_TRUE(PumpUntil([&] { return StateChangePosted(order.order_id, c.nPosted); }, 3000));
        EXPECT_EQ(0, pCard->m_bGrabbed);
        Close();
    }
}

TEST_F(OrderCardTest, ARefusalThatIsNotANumberChangesNoState)
{
    OrderInfo order = NewOrder(1);
    CTestCard* pCard = Open(order);
    InjectHallFault("status", "/order/bids/bid", "status", 400, L"系统繁忙");
    pCard->Click(IDC_BIDS_GRAB);
    ASSERT_TRUE(PumpUntil([&] { return !ShownBoxes().empty(); }, 8000));
    EXPECT_TRUE(BoxShown(L"抢单错误"));
    PumpFor(300);
    EXPECT_EQ(0, CHostWindow::Count(WM_ORDER_STATE_CHANGED));
}

TEST_F(OrderCardTest, AServerErrorShowsTheCode)
{
    OrderInfo order = NewOrder(1);
    CTestCard* pCard = Open(order);
    InjectHallFault("status", "/order/bids/bid", "status", 500);
    pCard->Click(IDC_BIDS_GRAB);
    ASSERT_TRUE(PumpUntil([&] { return BoxShown(L"抢单失败，错误码500。"); }, 8000));
    EXPECT_TRUE(pCard->m_btnGrab.IsWindowEnabled());
}

// A grab whose answer does not come whole: one grab at the service for the
// press. The card reads the firm from a success's reply, so a 200 whose body
// is cut or unreadable, like no status at all or a gateway's, leaves the
// outcome unknown: the card says where to look, neither failure nor success,
// and makes up no state. A refusal whose text was cut is a refusal.
TEST_F(OrderCardTest, AGrabWhoseReplyDoesNotComeWholeIsSentOnceAndSaysWhatIsKnown)
{
    const wchar_t* const pszUnknown =
        L"网络中断，未收到抢单结果，可能已经抢单成功。请先到“我的订单”中查看，再决定是否重新抢单。";
    struct
    {
        const char* pszFault;
        bool bTaken; // the service grabbed it
        const wchar_t* pszShown;
    } const cases[] = {
        {R"({"kind":"drop"})", true, pszUnknown},
        {R"({"kind":"truncate"})", true, pszUnknown},
        {R"({"kind":"malformed"})", false, pszUnknown},
        {R"({"kind":"status","status":504})", false, pszUnknown},
        {R"({"kind":"status","status":502})", false, pszUnknown},
        {R"({"kind":"status","status":503})", false, L"抢单失败，错误码503。"},
        {R"({"kind":"truncate","status":400})", false, L"抢单错误"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszFault);
        OrderInfo order = NewOrder(1);
        CTestCard* pCard = Open(order);
        Json::Value fault = ParseJson(c.pszFault);
        fault["path"] = "/order/bids/bid";
        fault["count"] = 2; // a grab sent again would meet it as well
        ASSERT_TRUE(CFakePlatform::InjectFault(fault));
        ShownBoxes().clear();
        CHostWindow::Clear();
        const size_t nSent = RequestsTo("/order/bids/bid").size();
        pCard->Click(IDC_BIDS_GRAB);
        ASSERT_TRUE(PumpUntil([&] { return !ShownBoxes().empty(); }, 8000));
        EXPECT_EQ(std::wstring(c.pszShown), ShownBoxes().back().strText)
            << U8(ShownBoxes().back().strText.c_str());
        EXPECT_EQ(1u, ShownBoxes().size());
        EXPECT_EQ(nSent + 1, RequestsTo("/order/bids/bid").size()) << "one grab for one press";
        EXPECT_EQ(c.bTaken ? -1 : 1, ServiceOrder(order.order_id)["order_status"].asInt());
        EXPECT_EQ(0, pCard->m_bGrabbed);
        PumpFor(100);
        EXPECT_EQ(0, CHostWindow::Count(WM_ORDER_STATE_CHANGED)) << "no state is made up";
        EXPECT_TRUE(pCard->m_btnGrab.IsWindowEnabled());
        ASSERT_TRUE(CFakePlatform::Reset()); // the second use is not left for the next case
        Close();
    }
}

TEST_F(OrderCardTest, OwnOrdersAreNeitherGrabbedNorComplainedAbout)
{
    OrderInfo order = NewOrder(1);
    order.user_id = GetCommonData()->GetSession().user_id;
    CTestCard* pCard = Open(order);
    PumpFor(200);
    int nSeq = LastRequestSeq();
    pCard->Click(IDC_BIDS_GRAB);
    EXPECT_TRUE(BoxShown(L"这是您自己家的订单哦~~"));
    pCard->Click(IDC_BIDS_COMPLAIN);
    EXPECT_TRUE(BoxShown(L"您不可以投诉自己喔~~"));
    EXPECT_TRUE(pCard->m_complaints.empty());
    PumpFor(300);
    EXPECT_TRUE(RequestsTo("/order/bids/bid", nSeq).empty());
}

TEST_F(OrderCardTest, TheComplaintButtonOpensTheComplaintAboutThePublisher)
{
    OrderInfo order = NewOrder(3);
    CTestCard* pCard = Open(order);
    EXPECT_FALSE(::IsWindowVisible(pCard->m_btnGrab.m_hWnd)); // a closed order cannot be grabbed
    pCard->Click(IDC_BIDS_COMPLAIN);
    ASSERT_EQ(1u, pCard->m_complaints.size());
    EXPECT_EQ(order.user_id, pCard->m_complaints[0]);
}

TEST_F(OrderCardTest, AVoiceNameThatIsNoPlainFileNameIsNotFetched)
{
    OrderInfo order = NewOrder(1);
    order.voice_name = L"..\\..\\Kestavon.exe";
    order.voice_duration = 5;
    CTestCard* pCard = Open(order);
    PumpFor(500);
    EXPECT_TRUE(pCard->m_strVoicePath.IsEmpty());
    EXPECT_FALSE(pCard->m_btnVoice.IsWindowEnabled());
    for (const Json::Value& r : CFakePlatform::Requests())
        EXPECT_EQ(std::string::npos, r["path"].asString().find("soundrecord"));
    struct
    {
        const wchar_t* pszName;
        bool bPlain;
    } names[] = {{L"voice_1.amr", true}, {L"a b.amr", true}, {L"..", false}, {L"a/b.amr", false},
                 {L"C:x.amr", false},    {L"x..amr", false},  {L"", false},  {L"\\\\host\\s.amr", false}};
    for (const auto& n : names)
        EXPECT_EQ(n.bPlain, COrderBidsDlg::IsPlainFileName(n.pszName)) << n.pszName;
}

TEST_F(OrderCardTest, ClosingWhileAGrabRunsIsSafeAndTheGrabStillReachesTheOpener)
{
    OrderInfo order = NewOrder(1);
    CTestCard* pCard = Open(order);
    InjectHallFault("delay", "/order/bids/bid", "ms", 1500);
    pCard->Click(IDC_BIDS_GRAB);
    PumpFor(200);
    Close();
    ASSERT_TRUE(PumpUntil([&] { return StateChangePosted(order.order_id, -1); }, 8000));
    PumpFor(200);
    EXPECT_TRUE(ShownBoxes().empty());
}

// One press, one grab: the button is held while its request runs and is
// given back after a refusal.
TEST_F(OrderCardTest, ASecondPressWhileTheGrabRunsSendsNothing)
{
    OrderInfo order = NewOrder(1);
    CTestCard* pCard = Open(order);
    PumpFor(300);
    SetServiceOrderState(order.order_id, -1); // taken meanwhile: the grab is refused
    InjectHallFault("delay", "/order/bids/bid", "ms", 3000);
    PressWindow(pCard->m_btnGrab.m_hWnd);
    ASSERT_TRUE(PollUntil([&] { return RequestsTo("/order/bids/bid").size() == 1; }));
    EXPECT_FALSE(pCard->m_btnGrab.IsWindowEnabled()) << "held while the grab runs";
    PressWindow(pCard->m_btnGrab.m_hWnd);
    ASSERT_TRUE(PumpUntil([&] { return BoxShown(L"订单已被抢。"); }, 8000));
    PumpFor(300);
    EXPECT_EQ(1u, RequestsTo("/order/bids/bid").size());
    EXPECT_TRUE(pCard->m_btnGrab.IsWindowEnabled()) << "a refused grab may be tried again";
}

// A refusal's text posted to the card but not read when it goes is freed
// with it.
TEST_F(OrderCardTest, AResultStillQueuedWhenTheCardGoesIsFreed)
{
    CTestCard* pCard = Open(NewOrder(1));
    CString* pText = new CString(L"该特惠信息已关闭");
    EXPECT_TRUE(
        FreedWhenWindowGoes(pCard->m_hWnd, pCard->m_hWnd, {{WM_OFFER_BID_REFUSED, (WPARAM)pText, 0, pText}}));
    EXPECT_TRUE(ShownBoxes().empty());
}

// A 400 whose body is the word null is an empty reply like a 200 one:
// "抢单失败，错误码-99。", never a box of the reply's text or a refusal.
TEST_F(OrderCardTest, ANullReplyToAGrabCountsAsEmptyWhateverItsStatus)
{
    for (int nStatus : {200, 400})
    {
        OrderInfo order = NewOrder(1);
        CTestCard* pCard = Open(order);
        ShownBoxes().clear();
        CHostWindow::Clear();
        ASSERT_TRUE(InjectHallFault("null", "/order/bids/bid", "status", nStatus));
        pCard->Click(IDC_BIDS_GRAB);
        ASSERT_TRUE(PumpUntil([&] { return !ShownBoxes().empty(); }, 8000)) << nStatus;
        PumpFor(200);
        ASSERT_EQ(1u, ShownBoxes().size()) << nStatus << ": " << U8(ShownBoxes()[0].strText.c_str());
        EXPECT_TRUE(BoxShown(L"抢单失败，错误码-99。")) << nStatus;
        EXPECT_EQ(0, CHostWindow::Count(WM_ORDER_STATE_CHANGED)) << nStatus;
        EXPECT_TRUE(pCard->m_btnGrab.IsWindowEnabled()) << nStatus;
        Close();
    }
}

namespace
{
// The columns of a band of the card (client coordinates) that hold a pixel
// of the given kind, as runs [first, last] from left to right.
std::vector<std::pair<int, int>> InkRuns(HWND hCard, const CRect& rcBand, const std::function<bool(DWORD)>& ink)
{
    CCapture cap(hCard);
    CRect rcWindow, rcClient;
    ::GetWindowRect(hCard, &rcWindow);
    ::GetClientRect(hCard, &rcClient);
    ::MapWindowPoints(hCard, nullptr, (POINT*)&rcClient, 2);
    const int dx = rcClient.left - rcWindow.left, dy = rcClient.top - rcWindow.top;
    std::vector<std::pair<int, int>> runs;
    for (int x = rcBand.left; x < rcBand.right; x++)
    {
        bool bInk = false;
        for (int y = rcBand.top; y < rcBand.bottom && !bInk; y++)
            bInk = ink(cap.At(x + dx, y + dy));
        if (!bInk)
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

bool PhoneBlue(DWORD c)
{
    const int r = c >> 16 & 0xff, b = c & 0xff;
    return b > 0xc0 && r < 0x90;
}

bool Dark(DWORD c)
{
    return (c >> 16 & 0xff) < 0x60 && (c >> 8 & 0xff) < 0x60 && (c & 0xff) < 0x60;
}

CRect ChildRectOf(CWnd* pParent, int nId)
{
    CRect rc;
    pParent->GetDlgItem(nId)->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}
} // namespace

// The phone number shares its row with the grab button: it is drawn whole
// (every character, in a font that fits) in the space left of the button,
// masked and in full. The button is hidden for the look, so that what the
// card draws under it would show.
TEST_F(OrderCardTest, ThePhoneNumberStandsWholeLeftOfTheGrabButton)
{
    OrderInfo order = NewOrder(1);
    order.phone = L"13877465343";
    CTestCard* pCard = Open(order);
    const CRect rcGrab = ChildRectOf(pCard, IDC_BIDS_GRAB);
    const CRect rcLabel = ChildRectOf(pCard, IDC_BIDS_PHONE_LABEL);
    CRect rcClient;
    pCard->GetClientRect(&rcClient);
    ASSERT_GT(rcGrab.left, rcLabel.right);
    pCard->m_btnGrab.ShowWindow(SW_HIDE);
    for (bool bFull : {false, true})
    {
        pCard->m_bGrabbed = bFull ? 1 : 0;
        pCard->Invalidate(TRUE);
        const CString strShown = COrderBidsDlg::FormatPhone(order.phone, bFull);
        int nGlyphs = 0;
        for (int i = 0; i < strShown.GetLength(); i++)
            nGlyphs += strShown[i] != L' ' ? 1 : 0;
        const CRect rcBand(rcLabel.right + 1, rcLabel.top - 8, rcClient.right - 3, rcLabel.bottom + 8);
        const auto runs = InkRuns(pCard->m_hWnd, rcBand, PhoneBlue);
        ASSERT_FALSE(runs.empty()) << U8(strShown);
        EXPECT_EQ((int)runs.size(), nGlyphs) << U8(strShown) << ": every character drawn, apart";
        EXPECT_LT(runs.back().second, rcGrab.left) << U8(strShown) << ": under the grab button";
    }
}

// The publisher's firm and name stay on one line where the row holds them;
// where they do not, the line breaks at the blank and the name stays whole.
TEST_F(OrderCardTest, APublishersNameIsNeverBrokenInTwo)
{
    struct
    {
        const wchar_t* pszFirm;
        const wchar_t* pszName;
        bool bOneLine;
    } cases[] = {{L"重庆吉祥配货站", L"朱女士", true}, {L"济南顺风货运信息部", L"周经理", false}};
    for (const auto& c : cases)
    {
        OrderInfo order = NewOrder(1);
        order.org_name = c.pszFirm;
        order.user_name = c.pszName;
        CTestCard* pCard = Open(order);
        const CRect rcName = ChildRectOf(pCard, IDC_BIDS_PUBLISHER);
        EXPECT_LT(rcName.right, ChildRectOf(pCard, IDC_BIDS_COMPLAIN).left);
        CWnd* pValue = pCard->GetDlgItem(IDC_BIDS_PUBLISHER);
        CClientDC dc(pValue);
        CFont* pOld = dc.SelectObject(pValue->GetFont()); // the font the value draws with
        TEXTMETRICW tm = {};
        ::GetTextMetricsW(dc.m_hDC, &tm);
        const int nNameWidth = dc.GetTextExtent(CString(c.pszName)).cx;
        dc.SelectObject(pOld);
        const int nLine = rcName.top + tm.tmHeight;
        EXPECT_FALSE(InkRuns(pCard->m_hWnd, CRect(rcName.left, rcName.top, rcName.right, nLine), Dark).empty());
        const auto second = InkRuns(pCard->m_hWnd, CRect(rcName.left, nLine + 1, rcName.right, rcName.bottom), Dark);
        if (c.bOneLine)
            EXPECT_TRUE(second.empty()) << U8(c.pszName) << ": a second line from x " << second[0].first;
        else
        {
            ASSERT_FALSE(second.empty()) << U8(c.pszName);
            EXPECT_NEAR(second.back().second - second.front().first + 1, nNameWidth, 4)
                << U8(c.pszName) << ": the second line is the whole name";
        }
        Close();
    }
}

TEST(OrderCardTextTest, PhoneNumbersAndGoods)
{
    struct
    {
        const wchar_t* pszPhone;
        bool bFull;
        const wchar_t* pszShown;
    } phones[] = {
        {L"13812345678", false, L"138 **** 5678"}, {L"13812345678", true, L"138-1234-5678"},
        {L"213812345678", false, L"138 **** 5678"}, {L"010-8888", false, L"010-8888"},
        {L"88886666", true, L"88886666"},           {L"", false, L""},
    };
    for (const auto& p : phones)
        EXPECT_STREQ(p.pszShown, COrderBidsDlg::FormatPhone(p.pszPhone, p.bFull).GetString());
    struct
    {
        int nType, nCargo;
        float fAmount;
        const wchar_t* pszText;
    } goods[] = {{2, 1, 12.5f, L"重货12.5吨"}, {2, 1, 3.0f, L"重货3吨"},   {2, 1, 0.25f, L"重货0.25吨"},
                 {2, 1, 10.0f, L"重货10吨"},   {2, 2, 40.0f, L"泡货40方"}, {2, 5, 1.0f, L""},
                 {1, 0, 0, L"9.6米 高栏"}};
    for (const auto& g : goods)
    {
        OrderInfo order;
        order.order_type = g.nType;
        order.cargo_type = g.nCargo;
        order.cargo_amount = g.fAmount;
        order.truck_length = L"9.6米";
        order.truck_type = L"高栏";
        EXPECT_STREQ(g.pszText, COrderBidsDlg::FormatGoodsText(order).GetString());
    }
}
} // namespace

namespace
{
// Run by test_hall_sound, whose ALSA default device is a WAV file sink.
class OrderCardVoiceSoundTest : public OrderCardTest
{
};

TEST_F(OrderCardVoiceSoundTest, PlaysTheVoiceMessageAndCountsDown)
{
    ASSERT_GE(::waveOutGetNumDevs(), 1u);
    CString strSink = TestEnv(L"KV_SOUND_SINK");
    ::DeleteFileW(strSink);
    Json::Value f(Json::objectValue);
    f["order_status"] = 1;
    f["voice"] = "speech-475.amr";
    f["voice_duration"] = 5;
    OrderInfo order = ReadServiceOrder(PlaceOrders(1, f)[0]);
    ASSERT_EQ(5, order.voice_duration);
    CTestCard* pCard = Open(order);
    ASSERT_TRUE(PumpUntil([&] { return pCard->m_btnVoice.IsWindowEnabled() != FALSE; }, 8000));
    pCard->Click(IDC_BIDS_VOICE);
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(CString(L"播放中...（5S）"), pCard->m_btnVoice.m_strText);
    EXPECT_FALSE(pCard->m_btnVoice.IsWindowEnabled());
    std::vector<CString> seen;
    PumpUntil([&] {
        if (seen.empty() || seen.back() != pCard->m_btnVoice.m_strText)
            seen.push_back(pCard->m_btnVoice.m_strText);
        return pCard->m_btnVoice.IsWindowEnabled() != FALSE;
    }, 9000);
    std::vector<CString> want = {L"播放中...（5S）", L"播放中...（4S）", L"播放中...（3S）", L"播放中...（2S）",
                                 L"播放中...（1S）", L"播放中...（0S）", L"点击播放语音留言（5S）"};
    ASSERT_EQ(want.size(), seen.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(want[i], seen[i]);
    Close(); // stops the player: the sink file is complete
    std::string wav = ReadFileBytes(strSink);
    EXPECT_GT(wav.size(), 44u + 16000u) << "the voice message did not reach the sound device";
    ::DeleteFileW(strSink);
}
} // namespace

// A card closed and the next opened within one second (the clock held
// still): the second card's pictures are files of its own, which the first
// card's end leaves alone.
TEST_F(OrderCardTest, CardsOfOneSecondKeepPicturesOfTheirOwn)
{
    CHeldClock clock;
    OrderInfo order = NewOrder(1);
    // A firm with both pictures, whichever publisher the service gave the order.
    Json::Value firm(Json::objectValue);
    firm["user_id"] = order.user_id;
    for (int i = 1; i <= 2; ++i)
    {
        CString strUrl;
        strUrl.Format(L"%scert/%d_%d.png", CFakePlatform::Base().GetString(), order.user_id, i);
        firm[i == 1 ? "certimg1" : "certimg2"] = ToUtf8String(strUrl);
    }
    Control(L"POST", L"hall/firm", firm);
    CTestCard* pCard = Open(order);
    ASSERT_TRUE(PicturesShown());
    const CString strFirst1 = pCard->m_strPicPath1, strFirst2 = pCard->m_strPicPath2;
    const CString strStamp = GetPhotoTmpDir() + CHeldClock::Stamp();
    EXPECT_EQ(strStamp, strFirst1.Left(strStamp.GetLength())) << "named by the clock seam's time";
    Close();
    pCard = Open(order);
    ASSERT_TRUE(PicturesShown());
    EXPECT_NE(strFirst1, pCard->m_strPicPath1);
    EXPECT_NE(strFirst2, pCard->m_strPicPath2);
    EXPECT_TRUE(FileExists(pCard->m_strPicPath1));
    EXPECT_TRUE(FileExists(pCard->m_strPicPath2));
}

// A hundred cards with pictures (one small, one large), each shown, its
// pictures painted and hovered, and closed: the program-wide picture cache
// holds what it held, and the process's GDI objects are as many as before.
TEST_F(OrderCardTest, AHundredCardsWithPicturesLeaveNoPictureBehind)
{
    OrderInfo order = NewOrder(1);
    CString strCert;
    strCert.Format(L"%scert/%d", CFakePlatform::Base().GetString(), order.user_id);
    Json::Value firm(Json::objectValue);
    firm["user_id"] = order.user_id;
    firm["certimg1"] = U8(strCert + L"_1_min.png"); // 120 x 76
    firm["certimg2"] = U8(strCert + L"_2.png");     // 480 x 302
    Control(L"POST", L"hall/firm", firm);
    auto showCard = [&] {
        CTestCard* pCard = Open(order);
        ASSERT_TRUE(PicturesShown());
        for (UINT nId : {IDC_BIDS_PICTURE_1, IDC_BIDS_PICTURE_2})
        {
            HWND hButton = ::GetDlgItem(pCard->m_hWnd, nId);
            ::UpdateWindow(hButton);
            ::SendMessageW(hButton, WM_MOUSEHOVER, 0, 0);
            ::UpdateWindow(hButton);
            ::SendMessageW(hButton, WM_MOUSELEAVE, 0, 0);
            ::UpdateWindow(hButton);
        }
        Close();
    };
    showCard(); // the first card makes what stays for the program (fonts, skin pictures)
    ASSERT_FALSE(HasFatalFailure());
    const size_t nPictures = CKVPictureCache::GetCount();
    const DWORD nGdi = CountGdiObjects();
    for (int i = 0; i < 100 && !HasFatalFailure(); i++)
        showCard();
    KvFreeTempObjects();
    EXPECT_EQ(nPictures, CKVPictureCache::GetCount());
    EXPECT_LE(CountGdiObjects(), nGdi);
}

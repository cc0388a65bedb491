// The notice of an order placed on one of the user's offers, and the order
// card in special-offer mode: the bid, its refusal, the countdown and the
// way on to the publish frame.
#include "OffersTest.h"

#include "client/hall/AreaPickerOpen.h"
#include "client/hall/OrderBidsDlg.h"
#include "client/offers/GridDataSpecialOfferDlg.h"
#include "client/offers/SpecialOrderBidsDlg.h"
#include "common/Clock.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "common/TimeText.h"
#include "OrdersRes.h"
#include "TestUtil.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
// The notice, answered by a posted click (or key) once its modal loop runs.
class CScriptedNotice : public CSpecialOrderBidsDlg
{
public:
    std::vector<MSG> m_script;
    CString m_texts[6];

protected:
    BOOL OnInitDialog() override
    {
        CSpecialOrderBidsDlg::OnInitDialog();
        GetValueTexts(m_order, m_texts);
        for (const MSG& m : m_script)
            ::PostMessageW(m.hwnd ? m.hwnd : m_hWnd, m.message, m.wParam, m.lParam);
        return TRUE;
    }
};

MSG Click(int nId)
{
    MSG m = {};
    m.message = WM_COMMAND;
    m.wParam = MAKEWPARAM(nId, BN_CLICKED);
    return m;
}

MSG Message(UINT nMsg, WPARAM wParam)
{
    MSG m = {};
    m.message = nMsg;
    m.wParam = wParam;
    return m;
}

OrderDetailInfo SampleOrder()
{
    OrderDetailInfo order;
    order.order_id = 800123;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    order.order_time.Format(L"%04d-%02d-%02d 08:05:09.123", now.wYear, now.wMonth, now.wDay);
    order.from_no = 0;
    order.to_no = 270100;
    order.phone = L"13912345678";
    order.user_name = L"李经理";
    order.msg = L"180元/吨";
    return order;
}

// The card with its publish frame recorded instead of run.
class CTestOfferCard : public COrderBidsDlg
{
public:
    std::vector<int> m_frames; // the offer user types handed to the publish frame
    void RunReleaseOrder(int nOfferUserType) override { m_frames.push_back(nOfferUserType); }
    void Click(UINT nId) { SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, nId)); }
    bool GrabEnabled() { return ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_BIDS_GRAB)) != FALSE; }
};

class OfferCard : public COffersTest
{
protected:
    void TearDown() override
    {
        if (m_pCard && ::IsWindow(m_pCard->m_hWnd))
            m_pCard->DestroyWindow();
        m_pCard.reset();
        COffersTest::TearDown();
    }

    // An offer of the service read the way the feed reads it.
    SpecialOfferInfo ServiceOffer(const char* pszSpec = "{}")
    {
        const Json::Value added = AddOffers(1, ParseJson(pszSpec));
        SpecialOfferInfo offer;
        EXPECT_TRUE(offer.ReadFrom(added["items"][0]));
        return offer;
    }

    CTestOfferCard* Open(const SpecialOfferInfo& offer)
    {
        m_pCard.reset(new CTestOfferCard);
        m_pCard->m_offer = offer;
        m_pCard->m_bSpecialOffer = 1;
        m_pCard->m_hNotifyWnd = CHostWindow::Get();
        EXPECT_TRUE(m_pCard->Create(IDD_ORDER_BIDS, Host()));
        m_pCard->ShowWindow(SW_SHOW);
        return m_pCard.get();
    }

    CString Text(int nId)
    {
        CString str;
        m_pCard->GetDlgItemText(nId, str);
        return str;
    }
    bool Visible(int nId) { return ::IsWindowVisible(::GetDlgItem(m_pCard->m_hWnd, nId)) != FALSE; }

    std::unique_ptr<CTestOfferCard> m_pCard;
};
} // namespace

TEST_F(COffersTest, TheNoticeShowsTheOrderAndAnswersByItsButtons)
{
    struct
    {
        std::vector<MSG> script;
        INT_PTR nResult;
        const char* what;
    } cases[] = {
        {{Click(IDOK)}, IDOK, "接受"},
        {{Click(IDCANCEL)}, IDCANCEL, "拒绝"},
        {{Message(WM_SYSCOMMAND, SC_CLOSE)}, IDCANCEL, "the system close command"},
        {{Message(WM_KEYDOWN, VK_RETURN), Message(WM_KEYDOWN, VK_ESCAPE), Click(IDCANCEL)}, IDCANCEL,
         "Enter and Escape do nothing"},
    };
    for (const auto& c : cases)
    {
        CScriptedNotice notice;
        notice.m_order = SampleOrder();
        notice.m_script = c.script;
        EXPECT_EQ(notice.DoModal(), c.nResult) << c.what;
    }
    CScriptedNotice notice;
    notice.m_order = SampleOrder();
    notice.m_script = {Click(IDCANCEL)};
    notice.DoModal();
    EXPECT_EQ(notice.m_strTitle, CString(L"有用户对您的特卖信息下单"));
    EXPECT_EQ(notice.m_pBtnClose, nullptr) << "no title-bar buttons";
    EXPECT_EQ(notice.m_pBtnMinimize, nullptr);
    EXPECT_EQ(notice.m_texts[0], CString(L"08:05")) << "an order of today shows its time";
    EXPECT_EQ(notice.m_texts[1], CString(L"全国"));
    EXPECT_EQ(notice.m_texts[2], CString(L"广州"));
    EXPECT_EQ(notice.m_texts[3], CString(L"13912345678"));
    EXPECT_EQ(notice.m_texts[4], CString(L"李经理"));
    EXPECT_EQ(notice.m_texts[5], CString(L"180元/吨"));
}

namespace
{
// The special-offer grid whose notices answer by a script.
class CScriptedNoticeGrid : public CGridDataSpecialOfferDlg
{
public:
    std::vector<MSG> m_script;

protected:
    int RunOrderNotice(const OrderDetailInfo& order) override
    {
        CScriptedNotice notice;
        notice.m_order = order;
        notice.m_script = m_script;
        return (int)notice.DoModal();
    }
};
} // namespace

// "接受" accepts, "拒绝" and the system close refuse; a notice that ends any
// other way (the program quitting) answers nothing, and the order waits.
TEST_F(COffersTest, APushedOrderIsAnsweredOnlyByItsButtonsOrTheSystemClose)
{
    struct
    {
        std::vector<MSG> script;
        const char* pszAnswer; // the service's record of it, or null for none
    } cases[] = {
        {{Click(IDOK)}, "accepted"},
        {{Click(IDCANCEL)}, "rejected"},
        {{Message(WM_SYSCOMMAND, SC_CLOSE)}, "rejected"},
        {{Message(WM_QUIT, 0)}, nullptr},
    };
    CScriptedNoticeGrid grid;
    ASSERT_TRUE(grid.Create(IDD_GRID_DATA, Host()));
    for (const auto& c : cases)
    {
        ShownBoxes().clear();
        const int nSeq = LastRequestSeq();
        const int nOrder =
            Control(L"POST", CString(L"offers/push"), Json::Value(Json::objectValue))["order_id"].asInt();
        ASSERT_GT(nOrder, 0);
        OrderDetailInfo* pOrder = new OrderDetailInfo;
        pOrder->order_id = nOrder;
        grid.m_script = c.script;
        grid.SendMessage(WM_SPECIAL_OFFER_PUSH, (WPARAM)pOrder, 0);
        MSG msg;
        const bool bQuit = ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(!c.pszAnswer, bQuit) << "the quit request is passed on";
        Json::Value answer;
        const Json::Value state = Control(L"GET", CString(L"offers/state"));
        for (const Json::Value& p : state["pushed"])
            if (p["order_id"] == nOrder)
                answer = p["answer"];
        const size_t nSent = RequestsTo("/order/truckorders/bids", nSeq).size() +
                             RequestsTo("/order/truckorders/rejectorder", nSeq).size();
        if (c.pszAnswer)
        {
            EXPECT_EQ(answer, c.pszAnswer);
            EXPECT_EQ(nSent, 1u) << c.pszAnswer;
            EXPECT_TRUE(BoxShown(L"操作成功!"));
        }
        else
        {
            EXPECT_TRUE(answer.isNull()) << "the order waits for the user: " << answer.toStyledString();
            EXPECT_EQ(nSent, 0u) << "an answer to a notice the program quit";
            EXPECT_TRUE(ShownBoxes().empty());
        }
    }
    grid.DestroyWindow();
}

namespace
{
// What the notice looked like once shown, noted from a thread timer (it
// fires inside the notice's modal loop); then the notice is refused.
struct NoticeSightInfo
{
    HWND hNotice = nullptr;
    HWND hOwner = nullptr;
    CRect rcNotice;

    static NoticeSightInfo& Get()
    {
        static NoticeSightInfo s;
        return s;
    }
    static BOOL CALLBACK Each(HWND hWnd, LPARAM)
    {
        if (::IsWindowVisible(hWnd) && dynamic_cast<CSpecialOrderBidsDlg*>(CWnd::FromHandlePermanent(hWnd)))
        {
            NoticeSightInfo& s = Get();
            s.hNotice = hWnd;
            s.hOwner = ::GetWindow(hWnd, GW_OWNER);
            ::GetWindowRect(hWnd, &s.rcNotice);
            ::PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!Get().hNotice)
            ::EnumThreadWindows(::GetCurrentThreadId(), &NoticeSightInfo::Each, 0);
    }
};
} // namespace

// A push that arrives while an area picker is the active window: the notice
// belongs to the main window, centred over it, not to the picker, which
// hides itself as the notice takes the activation; when the notice closes
// the activation goes back to the main window, not to the hidden picker.
TEST_F(COffersTest, APushedNoticeIsOwnedByTheMainWindowNotByAnOpenAreaPicker)
{
    const HWND hMain = CHostWindow::Get();
    CGridDataSpecialOfferDlg grid;
    ASSERT_TRUE(grid.Create(IDD_GRID_DATA, Host()));
    grid.MoveWindow(10, 40, 1000, 600);
    grid.ShowWindow(SW_SHOW);
    CSelectAreaDlg* pPicker = OpenAreaPicker(&grid, &grid, HallAreaPickerOptions(1, false, 10));
    ASSERT_TRUE(pPicker);
    PumpFor(50);
    ASSERT_EQ(::GetActiveWindow(), pPicker->m_hWnd) << "the picker is the active window when the push comes";

    const int nOrder = Control(L"POST", CString(L"offers/push"), Json::Value(Json::objectValue))["order_id"].asInt();
    ASSERT_GT(nOrder, 0);
    OrderDetailInfo* pOrder = new OrderDetailInfo;
    pOrder->order_id = nOrder;
    NoticeSightInfo::Get() = NoticeSightInfo();
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 30, &NoticeSightInfo::Tick);
    grid.SendMessage(WM_SPECIAL_OFFER_PUSH, (WPARAM)pOrder, 0); // runs the notice until it is refused
    ::KillTimer(nullptr, nTimer);

    const NoticeSightInfo& seen = NoticeSightInfo::Get();
    ASSERT_TRUE(seen.hNotice) << "the notice was shown";
    EXPECT_EQ(seen.hOwner, hMain) << "owned by the main window, not by the picker";
    CRect rcMain;
    ::GetWindowRect(hMain, &rcMain);
    EXPECT_LE(std::abs(seen.rcNotice.CenterPoint().x - rcMain.CenterPoint().x), 1) << "centred over the main window";
    EXPECT_LE(std::abs(seen.rcNotice.CenterPoint().y - rcMain.CenterPoint().y), 1);
    const HWND hActive = ::GetActiveWindow();
    EXPECT_EQ(hActive, hMain) << "the activation goes back to the main window";
    EXPECT_TRUE(::IsWindowVisible(hActive) && ::IsWindowEnabled(hActive));
    EXPECT_TRUE(BoxShown(L"操作成功!")) << "the refusal went out";
    CloseAreaPicker(pPicker);
    grid.DestroyWindow();
}

namespace
{
// Two pushed orders, played from a thread timer (it fires inside the
// notices' modal loops): with notice A open, order B is pushed, so that its
// notice opens over A; A is accepted while B stays open; once A has gone,
// what the service has of the answers is noted and B is ended by m_end.
struct NestedNoticeScriptInfo
{
    HWND hGrid = nullptr;
    int nOrderA = 0, nOrderB = 0;
    int nSeq = 0;   // the service's last request before the pushes
    MSG end = {};   // how B ends: a click, or the program's quit request
    int nStep = 0;
    HWND hNoticeA = nullptr;
    size_t nAcceptsWhileBOpen = 0; // accepts at the service as B was about to end
    size_t nRejectsWhileBOpen = 0;

    static NestedNoticeScriptInfo& Get()
    {
        static NestedNoticeScriptInfo s;
        return s;
    }
    static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
    {
        CSpecialOrderBidsDlg* pNotice = dynamic_cast<CSpecialOrderBidsDlg*>(CWnd::FromHandlePermanent(hWnd));
        if (pNotice && ::IsWindowVisible(hWnd))
            ((std::vector<CSpecialOrderBidsDlg*>*)lParam)->push_back(pNotice);
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        NestedNoticeScriptInfo& s = Get();
        std::vector<CSpecialOrderBidsDlg*> shown;
        ::EnumThreadWindows(::GetCurrentThreadId(), &NestedNoticeScriptInfo::Each, (LPARAM)&shown);
        if (s.nStep == 0 && shown.size() == 1 && shown[0]->m_order.order_id == s.nOrderA)
        {
            s.hNoticeA = shown[0]->m_hWnd;
            OrderDetailInfo* pOrder = new OrderDetailInfo;
            pOrder->order_id = s.nOrderB;
            ::PostMessageW(s.hGrid, WM_SPECIAL_OFFER_PUSH, (WPARAM)pOrder, 0);
            s.nStep = 1;
        }
        else if (s.nStep == 1 && shown.size() == 2)
        {
            ::PostMessageW(s.hNoticeA, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            s.nStep = 2;
        }
        else if (s.nStep == 2 && shown.size() == 1 && shown[0]->m_order.order_id == s.nOrderB)
        {
            s.nAcceptsWhileBOpen = RequestsTo("/order/truckorders/bids", s.nSeq).size();
            s.nRejectsWhileBOpen = RequestsTo("/order/truckorders/rejectorder", s.nSeq).size();
            ::PostMessageW(shown[0]->m_hWnd, s.end.message, s.end.wParam, 0);
            s.nStep = 3;
        }
    }
};
} // namespace

// A second push while a notice is open opens its notice over the first. The
// first, accepted then, has its answer at the service while the second is
// still open, whether the second is then refused or the program quits with
// it open; each order is answered once, the quitting one not at all.
TEST_F(COffersTest, AnAnswerGivenWhileALaterNoticeIsOpenGoesOutAtOnce)
{
    struct
    {
        MSG end;
        const char* pszAnswerB; // the service's record of B's answer, or null for none
    } cases[] = {
        {Click(IDCANCEL), "rejected"},
        {Message(WM_QUIT, 0), nullptr},
    };
    CGridDataSpecialOfferDlg grid;
    ASSERT_TRUE(grid.Create(IDD_GRID_DATA, Host()));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszAnswerB ? c.pszAnswerB : "quit");
        ShownBoxes().clear();
        NestedNoticeScriptInfo& s = NestedNoticeScriptInfo::Get();
        s = NestedNoticeScriptInfo();
        s.hGrid = grid.m_hWnd;
        s.end = c.end;
        s.nSeq = LastRequestSeq();
        s.nOrderA = Control(L"POST", CString(L"offers/push"), Json::Value(Json::objectValue))["order_id"].asInt();
        s.nOrderB = Control(L"POST", CString(L"offers/push"), Json::Value(Json::objectValue))["order_id"].asInt();
        ASSERT_GT(s.nOrderA, 0);
        ASSERT_GT(s.nOrderB, 0);
        OrderDetailInfo* pOrder = new OrderDetailInfo;
        pOrder->order_id = s.nOrderA;
        const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 30, &NestedNoticeScriptInfo::Tick);
        grid.SendMessage(WM_SPECIAL_OFFER_PUSH, (WPARAM)pOrder, 0); // runs A, and B over it, until both end
        ::KillTimer(nullptr, nTimer);
        MSG msg;
        const bool bQuit = ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(!c.pszAnswerB, bQuit) << "the quit request is passed on";

        ASSERT_EQ(s.nStep, 3) << "B was shown over A";
        EXPECT_EQ(s.nAcceptsWhileBOpen, 1u) << "A's answer is at the service before B is answered";
        EXPECT_EQ(s.nRejectsWhileBOpen, 0u);
        const std::vector<Json::Value> accepts = RequestsTo("/order/truckorders/bids", s.nSeq);
        const std::vector<Json::Value> rejects = RequestsTo("/order/truckorders/rejectorder", s.nSeq);
        ASSERT_EQ(accepts.size(), 1u) << "A is answered once";
        EXPECT_EQ(accepts[0]["data"]["CommonStr"], s.nOrderA);
        Json::Value answerA, answerB;
        const Json::Value state = Control(L"GET", CString(L"offers/state"));
        for (const Json::Value& p : state["pushed"])
        {
            if (p["order_id"] == s.nOrderA)
                answerA = p["answer"];
            if (p["order_id"] == s.nOrderB)
                answerB = p["answer"];
        }
        EXPECT_EQ(answerA, "accepted");
        if (c.pszAnswerB)
        {
            ASSERT_EQ(rejects.size(), 1u) << "B is answered once";
            EXPECT_EQ(rejects[0]["data"]["CommonStr"], s.nOrderB);
            EXPECT_EQ(answerB, c.pszAnswerB);
            EXPECT_EQ(ShownBoxes().size(), 2u) << "one result for each answer";
        }
        else
        {
            EXPECT_TRUE(rejects.empty()) << "an answer to a notice the program quit";
            EXPECT_TRUE(answerB.isNull()) << "B waits for the user: " << answerB.toStyledString();
            EXPECT_EQ(ShownBoxes().size(), 1u) << "A's result only";
        }
        EXPECT_TRUE(BoxShown(L"操作成功!"));
    }
    grid.DestroyWindow();
}

TEST_F(COffersTest, NoticeValueTextsOfOtherDaysAndUnknownAreas)
{
    OrderDetailInfo order = SampleOrder();
    order.order_time = L"2015-05-12 05:10:00.113";
    order.from_no = 999999;
    CString texts[6];
    CSpecialOrderBidsDlg::GetValueTexts(order, texts);
    EXPECT_EQ(texts[0], CString(L"05-12 05:10"));
    EXPECT_EQ(texts[1], CString()) << "a code missing from the area table leaves the row empty";
    order.order_time = L"1999-12-31 23:59:59.000";
    CSpecialOrderBidsDlg::GetValueTexts(order, texts);
    EXPECT_EQ(texts[0], CString(L"0000-00-00"));
}

TEST_F(COffersTest, TheNoticePaintsItsValuesBesideTheLabels)
{
    CSpecialOrderBidsDlg notice;
    notice.m_order = SampleOrder();
    ASSERT_TRUE(notice.Create(IDD_SPECIAL_ORDER_BIDS, nullptr));
    notice.ShowWindow(SW_SHOW);
    PumpFor(100);
    CCapture cap(notice.m_hWnd);
    CPoint places[6];
    notice.GetValuePlaces(places);
    // each value beside its label: right of it, level with its top
    for (int i = 1; i < 6; i++)
        EXPECT_EQ(places[i].y - places[i - 1].y, places[1].y - places[0].y) << "rows evenly spaced";
    EXPECT_GT(places[0].x, 90);
    // the client origin inside the captured window
    CRect rcWindow, rcClient;
    notice.GetWindowRect(&rcWindow);
    notice.GetClientRect(&rcClient);
    notice.ClientToScreen(&rcClient);
    const int dx = rcClient.left - rcWindow.left, dy = rcClient.top - rcWindow.top;
    auto bluish = [](DWORD c) { return (c & 0xff) > 0xc0 && (c >> 16 & 0xff) < 0x80; };
    auto dark = [](DWORD c) { return (c & 0xff) < 0x60 && (c >> 8 & 0xff) < 0x60 && (c >> 16 & 0xff) < 0x60; };
    auto count = [&](int nRow, const std::function<bool(DWORD)>& pred) {
        int n = 0;
        for (int y = places[nRow].y; y < places[nRow].y + 20; y++)
            for (int x = places[nRow].x; x < places[nRow].x + 150; x++)
                n += pred(cap.At(x + dx, y + dy)) ? 1 : 0;
        return n;
    };
    const int nBlue = count(3, bluish), nDarkPhone = count(3, dark), nBlack = count(4, dark);
    EXPECT_EQ(nDarkPhone, 0) << "no black in the phone row";
    EXPECT_GT(nBlue, 10) << "the phone number";
    EXPECT_GT(nBlack, 10) << "the name";
    notice.DestroyWindow();
}

TEST_F(OfferCard, OpensInOfferModeAndBidsAtOnce)
{
    const SpecialOfferInfo offer = ServiceOffer(R"({"from_no":120000,"to_no":270100,"fields":{"offer_type":3,"price":2000}})");
    Open(offer);
    ASSERT_TRUE(PollUntil([&] { return !RequestsTo("/specialoffer/bid").empty(); }));
    const Json::Value sent = RequestsTo("/specialoffer/bid")[0]["data"];
    EXPECT_TRUE(sent["CommonStr"].isInt());
    EXPECT_EQ(sent["CommonStr"], offer.offer_id);
    EXPECT_TRUE(RequestsTo("/social/firms").empty()) << "no firm details in offer mode";
    EXPECT_EQ(Text(IDC_BIDS_PUBLISHER_LABEL), CString(L"求货方"));
    EXPECT_EQ(Text(IDC_BIDS_PICTURES_LABEL), CString(L"认证照片"));
    EXPECT_FALSE(Visible(IDC_BIDS_FROM_NAME));
    EXPECT_FALSE(Visible(IDC_BIDS_TO_NAME));
    EXPECT_FALSE(Visible(IDC_BIDS_ADDRESS_LABEL));
    EXPECT_EQ(Text(IDC_BIDS_PUBLISHER), offer.org_name + L" " + offer.user_name);
    EXPECT_TRUE(Visible(IDC_BIDS_GRAB));
    EXPECT_EQ(m_pCard->m_btnGrab.m_strNormalImage.Right(25), CString(L"SpcialOrderBidsNormal.png"));
    EXPECT_EQ(COrderBidsDlg::FormatOfferGoodsText(offer), offer.truck_length + L" " + offer.truck_type + L" 2000元/车");
    // the reply: the pictures of the publisher and the phone in full
    ASSERT_TRUE(PollUntil([&] { return m_pCard->m_bGrabbed == 1; }));
    EXPECT_EQ(m_pCard->m_bidInfo.offer_id, offer.offer_id);
    EXPECT_FALSE(m_pCard->m_bidInfo.certimg1.IsEmpty());
    ASSERT_TRUE(PollUntil([&] { return m_pCard->m_pPicButton1 && m_pCard->m_pPicButton2; }));
    EXPECT_TRUE(ShownBoxes().empty()) << "a bid that went through shows nothing";
}

TEST_F(OfferCard, TheOrderButtonHandsTheOfferToThePublishFrameAndCloses)
{
    const SpecialOfferInfo offer = ServiceOffer(R"({"fields":{"offer_type":2,"cargo_type":1,"cargo_amount":21,"price":180}})");
    Open(offer);
    ASSERT_TRUE(PollUntil([&] { return m_pCard->m_bGrabbed == 1; }));
    EXPECT_EQ(COrderBidsDlg::FormatOfferGoodsText(offer), CString(L"重货21吨 180元/吨"));
    m_pCard->Click(IDC_BIDS_GRAB);
    ASSERT_EQ(m_pCard->m_frames.size(), 1u);
    EXPECT_EQ(m_pCard->m_frames[0], 2) << "the publisher's user type from the bid reply";
}

TEST_F(OfferCard, ARefusedBidShowsTheServiceTextAndDisablesOrdering)
{
    ASSERT_TRUE(Fault(R"({"kind":"status","status":400,"message":"该特惠信息已关闭","path":"/specialoffer/bid"})"));
    Open(ServiceOffer());
    ASSERT_TRUE(PollUntil([&] { return !ShownBoxes().empty(); }));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].strText, std::wstring(L"该特惠信息已关闭")) << "the refusal's words, not the reply";
    PumpFor(50);
    EXPECT_FALSE(m_pCard->GrabEnabled());
    EXPECT_EQ(m_pCard->m_bGrabbed, 0);
}

TEST_F(OfferCard, OtherBidFailuresOnlyDisableOrdering)
{
    for (const char* f : {R"({"kind":"status","status":500,"path":"/specialoffer/bid"})",
                          R"({"kind":"status","status":503,"path":"/specialoffer/bid"})",
                          R"({"kind":"null","path":"/specialoffer/bid"})",
                          R"({"kind":"null","status":400,"path":"/specialoffer/bid"})"})
    {
        ASSERT_TRUE(Fault(f));
        Open(ServiceOffer());
        ASSERT_TRUE(PollUntil([&] { return !m_pCard->GrabEnabled(); })) << f;
        EXPECT_TRUE(ShownBoxes().empty()) << f;
        m_pCard->DestroyWindow();
    }
}

// The bid that goes out when the card opens, its answer not whole: one bid
// at the service. The card needs the bid's reply (the publisher), so a 200
// whose body is cut or unreadable, like no status or a gateway's, leaves the
// outcome unknown, said as such; a refusal whose text was cut is a refusal.
// No ordering here either way.
TEST_F(OfferCard, ABidWhoseReplyDoesNotComeWholeIsSentOnceAndSaysWhatIsKnown)
{
    const wchar_t* const pszUnknown =
        L"网络中断，未收到抢单结果，可能已经抢单成功。请先到“我的订单”中查看，再决定是否重新抢单。";
    struct
    {
        const char* pszFault;
        const wchar_t* pszShown;
        const wchar_t* pszLog; // a line written before, or null
    } const cases[] = {
        {R"({"kind":"drop"})", pszUnknown, nullptr},
        {R"({"kind":"truncate"})", pszUnknown, nullptr},
        {R"({"kind":"malformed"})", pszUnknown, L"数据解析失败"},
        {R"({"kind":"status","status":504})", pszUnknown, nullptr},
        {R"({"kind":"truncate","status":400})", L"抢单错误", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszFault);
        Json::Value fault = ParseJson(c.pszFault);
        fault["path"] = "/specialoffer/bid";
        fault["count"] = 2; // a bid sent again would meet it as well
        ASSERT_TRUE(CFakePlatform::InjectFault(fault));
        ShownBoxes().clear();
        const size_t nSent = RequestsTo("/specialoffer/bid").size();
        Open(ServiceOffer());
        ASSERT_TRUE(PollUntil([&] { return !ShownBoxes().empty(); }));
        EXPECT_EQ(ShownBoxes().back().strText, std::wstring(c.pszShown));
        EXPECT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(RequestsTo("/specialoffer/bid").size(), nSent + 1) << "one bid for one card";
        ASSERT_TRUE(PollUntil([&] { return !m_pCard->GrabEnabled(); }));
        EXPECT_EQ(m_pCard->m_bGrabbed, 0);
        if (c.pszLog)
        {
            EXPECT_TRUE(LogHas(c.pszLog));
        }
        ASSERT_TRUE(CFakePlatform::Reset()); // the second use is not left for the next case
        m_pCard->DestroyWindow();
    }
}

TEST_F(OfferCard, WithoutABidReplyTheFrameOpensAfterFiveSeconds)
{
    ASSERT_TRUE(Fault(R"({"kind":"delay","ms":8000,"path":"/specialoffer/bid"})"));
    Open(ServiceOffer());
    ASSERT_TRUE(PollUntil([&] { return !RequestsTo("/specialoffer/bid").empty(); }));
    const ULONGLONG t0 = ::GetTickCount64();
    m_pCard->Click(IDC_BIDS_GRAB);
    const ULONGLONG dt = ::GetTickCount64() - t0;
    EXPECT_GE(dt, 4500u);
    EXPECT_LT(dt, 7000u);
    ASSERT_EQ(m_pCard->m_frames.size(), 1u);
    EXPECT_EQ(m_pCard->m_frames[0], 0) << "no reply: user type 0";
}

TEST_F(OfferCard, TheCountdownDisablesOrderingWhenTheOfferEnds)
{
    Open(ServiceOffer(R"({"fields":{"left_time":3}})"));
    ASSERT_TRUE(PollUntil([&] { return m_pCard->m_bGrabbed == 1; }));
    EXPECT_TRUE(m_pCard->GrabEnabled());
    CString strLeft;
    EXPECT_TRUE(GetRemainTimeText(m_pCard->m_offer.end_time, strLeft));
    ASSERT_TRUE(PollUntil([&] { return !m_pCard->GrabEnabled(); }, 8000));
    EXPECT_FALSE(GetRemainTimeText(m_pCard->m_offer.end_time, strLeft));
    EXPECT_EQ(strLeft, CString(L"[已过期]"));
}

TEST_F(OfferCard, AClosedOfferShowsNoOrderButtonAndComplaintsAboutOneselfAreRefused)
{
    Open(ServiceOffer(R"({"user_id":10001,"fields":{"offer_status":2}})"));
    EXPECT_FALSE(Visible(IDC_BIDS_GRAB));
    m_pCard->Click(IDC_BIDS_COMPLAIN);
    EXPECT_TRUE(BoxShown(L"您不可以投诉自己喔~~"));
}

// Each tick repaints the remaining time whole: after a few ticks it looks as
// a fresh paint of the whole card shows it, not like the seconds drawn over
// each other.
TEST_F(OfferCard, TheCountdownRepaintsTheTimeWholeEachTick)
{
    CHeldClock clock;
    Open(ServiceOffer(R"({"fields":{"left_time":7200}})"));
    ASSERT_TRUE(PollUntil([&] { return m_pCard->m_pPicButton1 && m_pCard->m_pPicButton2; }));
    m_pCard->UpdateWindow();
    SYSTEMTIME now;
    KvGetLocalTime(&now);
    for (int i = 0; i < 5; i++)
    {
        now.wSecond++; // 08:30:05 on: no minute is carried
        KvSetTestClock(&now);
        m_pCard->SendMessage(WM_TIMER, IDT_COUNTDOWN_TICK, 0);
        m_pCard->UpdateWindow();
    }
    const CRect rcTime = m_pCard->m_rcTimeText;
    ASSERT_GT(rcTime.Width(), 0);
    CString strLeft;
    ASSERT_TRUE(GetRemainTimeText(m_pCard->m_offer.end_time, strLeft));
    EXPECT_EQ(strLeft, CString(L"[01:59:55]"));
    const CCapture ticked(m_pCard->m_hWnd);
    m_pCard->Invalidate(TRUE);
    const CCapture fresh(m_pCard->m_hWnd);
    CRect rcWindow, rcClient;
    m_pCard->GetWindowRect(&rcWindow);
    m_pCard->GetClientRect(&rcClient);
    m_pCard->ClientToScreen(&rcClient);
    const int dx = rcClient.left - rcWindow.left, dy = rcClient.top - rcWindow.top;
    int nDiffer = 0, nBlue = 0;
    for (int y = rcTime.top; y < rcTime.bottom; y++)
        for (int x = rcTime.left; x < rcTime.right; x++)
        {
            const DWORD c = fresh.At(x + dx, y + dy);
            nDiffer += ticked.At(x + dx, y + dy) != c ? 1 : 0;
            nBlue += (c & 0xff) > 0xc0 && (c >> 16 & 0xff) < 0x80 ? 1 : 0;
        }
    EXPECT_GT(nBlue, 20) << "the time is drawn";
    EXPECT_EQ(nDiffer, 0) << "pixels of earlier ticks left in the time";
}

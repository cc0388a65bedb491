// The purchase form: quotes, premium, checks, and the purchase run with its
// payment against the stand-in's wallet.
#include "ServicesUiTest.h"

#include "client/insurance/InsuranceInformationDlg.h"
#include "client/insurance/InsuredDlg.h"
#include "client/insurance/InsuredSettingDlg.h"
#include "common/CommonData.h"
#include "common/FileUtil.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "resources/ServicesRes.h"
#include "TestUtil.h"
#include "DeleteWatch.h"

namespace
{
struct Form
{
    CInsuredDlg* pHost = nullptr;
    CInsuredSettingDlg* p = nullptr;
    explicit Form(CTestHost& host)
    {
        pHost = new CInsuredDlg;
        pHost->m_hModuleWnd = host.m_hWnd;
        pHost->Create(IDD_INSURED_HOST, host.Wnd());
        pHost->MoveWindow(0, 0, 958, 540);
        pHost->ShowWindow(SW_SHOW);
        EXPECT_TRUE(WaitForNotesPage(host, pHost->m_pInfoPage));
        pHost->SendMessage(WM_INSURANCE_SWITCH_PAGE, 0, 0);
        p = pHost->m_pSettingPage;
        PumpFor(20);
    }
    ~Form()
    {
        pHost->DestroyWindow();
        delete pHost;
    }
    HWND Item(int nId) const { return ::GetDlgItem(p->m_hWnd, nId); }
    CString Text(int nId) const { return WindowText(Item(nId)); }
    void Area(int nSelector, int nCode)
    {
        p->SendMessage(WM_AREA_SELECTED, nSelector, nCode);
        PumpFor(10);
    }
    // Route Beijing to Shanghai, first class, basic cover: rate 0.0003.
    void Choose(int nCargo = 0, int nType = 0)
    {
        Area(1, 120000);
        Area(2, 370000);
        ChooseListEntry(Item(IDC_INSSET_CARGO), nCargo);
        ChooseListEntry(Item(IDC_INSSET_TYPE), nType);
    }
    void Amount(const wchar_t* psz)
    {
        ::SetWindowTextW(Item(IDC_INSSET_AMOUNT), L"");
        TypeText(Item(IDC_INSSET_AMOUNT), psz);
    }
    void FillShipment()
    {
        TypeText(Item(IDC_INSSET_PLATE), L"京A12345");
        TypeText(Item(IDC_INSSET_PACKAGES), L"20箱");
        TypeText(Item(IDC_INSSET_WAYBILL), L"YD0001");
    }
    // The choices, 10 万元 (30 yuan at the route's rate) and the shipment.
    void ReadyToPay()
    {
        Choose();
        Amount(L"10");
        FillShipment();
    }
    void Pay() { ClickButton(p->m_btnPay.m_hWnd); }
    bool Running() const { return p->m_bPayRunning != 0; }
};

Json::Value Fault(const char* pszKind, const char* pszPath)
{
    Json::Value f;
    f["kind"] = pszKind;
    f["path"] = pszPath;
    return f;
}

Json::Value Balance(double d)
{
    Json::Value v;
    v["balance"] = d;
    v["policies"] = 0;
    return v;
}

// Closes the paid policy's picture whenever it is shown, and tells that it was.
struct PolicyCloser
{
    bool bShown = false;
    CWhileModal closer{[this] {
        if (HWND hDetail = FindShownWindow(L"保单详情"))
        {
            bShown = true;
            ::PostMessageW(hDetail, WM_CLOSE, 0, 0);
        }
    }};
};

// A short time-out for the requests after the payment is confirmed: the
// payment and what follows it, not the policy's creation.
void ShortTimeOutOnceConfirmed(CBoxScript& boxes)
{
    boxes.m_onShow = [](const ShownBox& box) {
        if (box.strText.rfind(L"立即用余额支付保费", 0) == 0)
            SetHttpTimeoutForTest(1500);
    };
}

// Pays with the pay reply held past the client's time-out by a service that
// pays only when the test releases it (the late fault); false when the run
// did not end.
bool PayWithoutReply(Form& form, CBoxScript& boxes)
{
    Json::Value late = Fault("late", "/insurance/pay");
    late["ms"] = 600000;
    CFakePlatform::InjectFault(late);
    ShortTimeOutOnceConfirmed(boxes);
    form.Pay();
    const bool bEnded = PumpUntil([&] { return !form.Running(); }, 20000);
    boxes.m_onShow = nullptr;
    SetHttpTimeoutForTest(0);
    return bEnded;
}

// A gateway between the client and the service answers a request at once
// with nStatus (502, 504) while the service serves it when the test
// releases it.
Json::Value GatewayFault(const char* pszPath, int nStatus)
{
    Json::Value f = Fault("status", pszPath);
    f["status"] = nStatus;
    f["serve"] = true;
    f["ms"] = 600000;
    return f;
}

// A case of its own: the service's state as at the start, 1000 yuan in the
// wallet, no box seen yet.
bool StartCase(CBoxScript& boxes)
{
    if (!CFakePlatform::Reset())
        return false;
    Control(L"POST", L"insurance", Balance(1000));
    boxes.m_shown.clear();
    return true;
}

// Presses pay with a fault on the pay request; false when the run did not end.
bool PayWithFault(Form& form, const Json::Value& fault)
{
    CFakePlatform::InjectFault(fault);
    form.Pay();
    return PumpUntil([&] { return !form.Running(); }, 20000);
}

Json::Value Wallet(double d)
{
    Json::Value v;
    v["balance"] = d;
    return v;
}

// After a payment whose outcome is not known.
const wchar_t g_strUnconfirmed[] =
    L"未能确认本次支付的结果，请先在“投保记录”中查看该保单是否已支付，再决定是否重新支付。";
// An open policy let go.
const wchar_t g_strDropped[] = L"该保单未能支付，下次支付将按当前填写的内容重新投保。";

std::vector<Json::Value> Pays()
{
    return RequestsTo("POST", "/insurance/pay");
}
} // namespace

TEST_F(ServicesUi, QuoteFollowsTheChoicesAndThePremiumTheAmount)
{
    Form form(*m_pHost);
    form.Area(1, 120000);
    ChooseListEntry(form.Item(IDC_INSSET_CARGO), 0);
    ChooseListEntry(form.Item(IDC_INSSET_TYPE), 0);
    form.Amount(L"10");
    EXPECT_TRUE(RequestsTo("GET", "/insurance/rate/").empty()) << "one area only: nothing sent";
    EXPECT_EQ(U8(form.Text(IDC_INSSET_PREMIUM)), "");
    form.Area(2, 370000);
    auto quotes = RequestsTo("GET", "/insurance/rate/");
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0]["data"]["insurance_cargo_type"].asInt(), 1);
    EXPECT_EQ(quotes[0]["data"]["insurance_type"].asInt(), 1);
    EXPECT_EQ(quotes[0]["data"]["from_no"].asInt(), 120000);
    EXPECT_EQ(quotes[0]["data"]["to_no"].asInt(), 370000);
    EXPECT_EQ(U8(form.Text(IDC_INSSET_RATE)), U8(L"费率0.03%，最低保费10元"));
    EXPECT_EQ(U8(form.Text(IDC_INSSET_PREMIUM)), "30");
    EXPECT_EQ(U8(form.p->m_btnFrom.m_strText), U8(L"北京"));
    form.Amount(L"500");
    EXPECT_EQ(U8(form.Text(IDC_INSSET_PREMIUM)), "1500");
    form.Area(1, 120000);
    EXPECT_EQ(RequestsTo("GET", "/insurance/rate/").size(), 1u) << "the same departure again: no quote";

    ChooseListEntry(form.Item(IDC_INSSET_TYPE), 2);
    quotes = RequestsTo("GET", "/insurance/rate/");
    ASSERT_EQ(quotes.size(), 2u);
    EXPECT_EQ(quotes[1]["data"]["insurance_type"].asInt(), 3);
    EXPECT_NE(form.Text(IDC_INSSET_DEDUCTIBLE).Find(L"3.手机、平板电脑"), -1);
    EXPECT_EQ(U8(form.Text(IDC_INSSET_PREMIUM)), "4000") << "0.0008 of 500万元";
    ChooseListEntry(form.Item(IDC_INSSET_TYPE), 0);
    EXPECT_EQ(form.Text(IDC_INSSET_DEDUCTIBLE).Find(L"3.手机"), -1);

    form.Amount(L"500.01");
    EXPECT_TRUE(m_pBoxes->Saw(L"保额不可超过500万元"));
    EXPECT_EQ(U8(form.Text(IDC_INSSET_AMOUNT)), "");
    EXPECT_EQ(U8(form.Text(IDC_INSSET_PREMIUM)), "");
    form.Amount(L"0.001");
    EXPECT_EQ(U8(form.Text(IDC_INSSET_AMOUNT)), "0.00") << "two decimals at most";
    EXPECT_EQ(U8(form.Text(IDC_INSSET_PREMIUM)), "10") << "the minimum premium";
}

TEST_F(ServicesUi, FailedQuotesAreSilentAndLeaveTheRateAtZero)
{
    Form form(*m_pHost);
    CFakePlatform::InjectFault(Fault("null", "/insurance/rate/"));
    Json::Value status = Fault("status", "/insurance/rate/");
    status["status"] = 500;
    form.Choose();
    EXPECT_EQ(form.p->m_dRate, 0.0);
    CFakePlatform::InjectFault(status);
    ChooseListEntry(form.Item(IDC_INSSET_CARGO), 1);
    EXPECT_EQ(U8(form.Text(IDC_INSSET_RATE)), "");
    EXPECT_TRUE(m_pBoxes->m_shown.empty()) << "quote failures show nothing";
    form.Amount(L"10");
    EXPECT_EQ(U8(form.Text(IDC_INSSET_PREMIUM)), "10");
    form.FillShipment();
    form.Pay();
    ASSERT_EQ(m_pBoxes->m_shown.size(), 1u);
    EXPECT_NE(m_pBoxes->m_shown[0].strText.find(L"费率"), std::wstring::npos) << "no purchase without a quote";
    EXPECT_TRUE(RequestsTo("POST", "/insurance/").empty());
}

TEST_F(ServicesUi, PurchaseChecksTheFormFirst)
{
    Form form(*m_pHost);
    struct
    {
        std::function<void()> fill;
        const wchar_t* pszMessage;
    } steps[] = {
        {[] {}, L"请选择发货地"},
        {[&] { form.Area(1, 120000); }, L"请选择到货地"},
        {[&] { form.Area(2, 370000); }, L"请选择货物类型"},
        {[&] { ChooseListEntry(form.Item(IDC_INSSET_CARGO), 0); }, L"请选择保险类型"},
        {[&] { ChooseListEntry(form.Item(IDC_INSSET_TYPE), 0); }, L"请输入保险金额"},
        {[&] { form.Amount(L"10"); }, L"请输入车牌号码"},
        {[&] { TypeText(form.Item(IDC_INSSET_PLATE), L"京A1"); }, L"请输入包装数量"},
        {[&] { TypeText(form.Item(IDC_INSSET_PACKAGES), L"2箱"); }, L"请输入运单号/发票号"},
    };
    for (auto& s : steps)
    {
        s.fill();
        m_pBoxes->m_shown.clear();
        form.Pay();
        ASSERT_EQ(m_pBoxes->m_shown.size(), 1u) << U8(s.pszMessage);
        EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(s.pszMessage));
        EXPECT_EQ(U8(m_pBoxes->m_shown[0].strCaption.c_str()), U8(L"温馨提示"));
    }
    EXPECT_TRUE(RequestsTo("POST", "/insurance/").empty());
    EXPECT_FALSE(form.Running());
}

TEST_F(ServicesUi, PaidPolicyIsShownAndTheModuleTold)
{
    Control(L"POST", L"insurance", Balance(1000));
    Form form(*m_pHost);
    form.ReadyToPay();
    CString strPicture;
    bool bPictureSeen = false;
    CWhileModal closer([&] {
        HWND hDetail = FindShownWindow(L"保单详情");
        if (!hDetail)
            return;
        strPicture.Format(L"%sInsuranceDetail_%d.png", GetPhotoTmpDir().GetString(), form.p->m_nSerialNo);
        bPictureSeen = FileExists(strPicture);
        ::PostMessageW(hDetail, WM_CLOSE, 0, 0);
    });
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return bPictureSeen && !FindShownWindow(L"保单详情"); }, 20000));
    ASSERT_GE(m_pBoxes->m_shown.size(), 2u);
    EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(L"立即用余额支付保费30元，将从您的钱包扣除30元。"));
    EXPECT_EQ(m_pBoxes->m_shown[0].uType & 0xf, (UINT)MB_OKCANCEL);
    EXPECT_TRUE(m_pBoxes->Saw(L"支付成功"));
    auto made = RequestsTo("POST", "/insurance/");
    ASSERT_EQ(made.size(), 1u);
    const Json::Value d = made[0]["data"];
    EXPECT_EQ(d["task_id"].asInt(), 0);
    EXPECT_EQ(d["amount"].asDouble(), 100000.0);
    EXPECT_NEAR(d["premium"].asDouble(), 30.0, 1e-9);
    EXPECT_EQ(d["car_no"].asString(), U8(L"京A12345"));
    EXPECT_EQ(d["cargo_amount"].asString(), U8(L"20箱"));
    EXPECT_EQ(d["invoice_no"].asString(), "YD0001");
    auto pays = Pays();
    ASSERT_EQ(pays.size(), 1u);
    EXPECT_EQ(pays[0]["data"]["serial_no"].asInt(), form.p->m_nSerialNo);
    auto details = RequestsTo("GET", "/insurance/detail");
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0]["data"]["CommonInt"].asInt(), form.p->m_nSerialNo);
    EXPECT_TRUE(form.p->m_bPaid);
    EXPECT_EQ(m_pHost->Count(WM_INSURANCE_PAID), 1);
    EXPECT_FALSE(FileExists(strPicture)) << "the picture goes with its dialog";
    PumpUntil([&] { return form.pHost->m_pInfoPage->IsWindowVisible() != FALSE; });
    EXPECT_TRUE(form.pHost->m_pInfoPage->IsWindowVisible()) << "back to the information page";
    EXPECT_EQ(Control(L"GET", L"insurance")["balance"].asDouble(), 970.0);
    EXPECT_EQ(m_pHost->Count(WM_SHOW_LOADING), 4) << "shown and hidden around both requests";
    EXPECT_TRUE(form.p->m_btnPay.IsWindowEnabled());
}

TEST_F(ServicesUi, TooLittleInTheWalletStopsBeforePaying)
{
    Control(L"POST", L"insurance", Balance(5));
    Form form(*m_pHost);
    form.ReadyToPay();
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }));
    ASSERT_EQ(m_pBoxes->m_shown.size(), 1u);
    EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()),
              U8(L"您钱包余额为5元，本次保单需支付30元，不能支付，请先登录手机版充值。"));
    EXPECT_TRUE(Pays().empty());
    EXPECT_TRUE(form.p->m_btnPay.IsWindowEnabled());

    // exactly the premium is enough
    Control(L"POST", L"insurance", Balance(30));
    m_pBoxes->m_answers = {IDCANCEL};
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }));
    EXPECT_TRUE(m_pBoxes->Saw(L"立即用余额支付保费30元，将从您的钱包扣除30元。"));
    EXPECT_TRUE(Pays().empty()) << "cancelled: nothing paid";
}

// A payment that fails with a reply, then one that times out. The failure's
// reply ends the payment: the detail that follows proves the policy unpaid,
// and the next press makes a new policy. The time-out proves nothing (a
// service may still pay after the client gave up): the outcome is said to be
// unknown, never that the policy is unpaid.
TEST_F(ServicesUi, PaymentThatTimesOutOrFailsIsNeverPaid)
{
    Control(L"POST", L"insurance", Balance(1000));
    Form form(*m_pHost);
    form.ReadyToPay();
    Json::Value status = Fault("status", "/insurance/pay");
    status["status"] = 500;
    CFakePlatform::InjectFault(status);
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }, 20000));
    EXPECT_TRUE(m_pBoxes->Saw(L"操作失败，错误码500。\r\n经查询，该保单尚未支付。"));
    EXPECT_FALSE(form.p->m_bPaid);
    EXPECT_EQ(Pays().size(), 1u);
    EXPECT_EQ(RequestsTo("GET", "/insurance/detail").size(), 1u);
    const int nFailedSerial = form.p->m_nSerialNo;

    ShortTimeOutOnceConfirmed(*m_pBoxes);
    Json::Value delay = Fault("delay", "/insurance/pay");
    delay["ms"] = 6000;
    CFakePlatform::InjectFault(delay);
    m_pBoxes->m_shown.clear();
    form.Pay();
    EXPECT_FALSE(form.p->m_btnPay.IsWindowEnabled()) << "disabled while the run lasts";
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }, 20000));
    EXPECT_EQ(RequestsTo("POST", "/insurance/").size(), 2u) << "one run per press, a new policy after the failure";
    EXPECT_NE(form.p->m_nSerialNo, nFailedSerial);
    EXPECT_EQ(Pays().size(), 2u) << "sent once";
    auto details = RequestsTo("GET", "/insurance/detail");
    ASSERT_EQ(details.size(), 2u) << "the policy asked before the form is given back";
    EXPECT_EQ(details[1]["data"]["CommonInt"].asInt(), form.p->m_nSerialNo);
    ASSERT_FALSE(m_pBoxes->m_shown.empty());
    EXPECT_EQ(U8(m_pBoxes->m_shown.back().strText.c_str()), U8(g_strUnconfirmed));
    EXPECT_EQ(U8(m_pBoxes->m_shown.back().strCaption.c_str()), U8(L"温馨提示"));
    for (const ShownBox& b : m_pBoxes->m_shown)
    {
        EXPECT_EQ(b.strText.find(L"尚未支付"), std::wstring::npos) << "no proof after a time-out";
        EXPECT_EQ(b.strText.find(L"错误码"), std::wstring::npos) << "not a plain failure";
    }
    EXPECT_FALSE(m_pBoxes->Saw(L"支付成功"));
    EXPECT_FALSE(form.p->m_bPaid);
    EXPECT_EQ(m_pHost->Count(WM_INSURANCE_PAID), 0);
    EXPECT_TRUE(Control(L"GET", L"insurance")["payments"].empty());
}

// The service pays more slowly than the client waits and goes on after the
// client has given up (the late fault, served when the test releases it),
// or a gateway answers the pay request 502 or 504 at once while the service
// pays it later. The next press settles that same policy before anything
// else, with the same or with other choices, whether the slow payment went
// through before it or not: one policy is paid in all, and no second one is
// created.
TEST_F(ServicesUi, SlowPaymentIsSettledByTheNextPressAndPaidOnce)
{
    struct
    {
        const char* pszName;
        int nGateway;              // the gateway's status; 0: the client's time-out
        bool bOtherChoices;        // another insurance type before the next press
        bool bPaidBeforeNextPress; // the slow payment served before the next press
        const wchar_t* pszNextText; // the first box of the next press
    } const cases[] = {
        {"same choices, paid meanwhile", 0, false, true, L"支付结果已确认：该保单已支付成功。"},
        {"other choices, paid meanwhile", 0, true, true, L"上一份保单已支付成功，本次未另行投保。"},
        {"same choices, still unpaid", 0, false, false, L"立即用余额支付保费30元，将从您的钱包扣除30元。"},
        {"other choices, still unpaid", 0, true, false,
         L"上一份保单的支付结果尚未确定，将先支付该保单。\r\n立即用余额支付保费30元，将从您的钱包扣除30元。"},
        {"gateway 504, same choices, paid meanwhile", 504, false, true, L"支付结果已确认：该保单已支付成功。"},
        {"gateway 504, other choices, still unpaid", 504, true, false,
         L"上一份保单的支付结果尚未确定，将先支付该保单。\r\n立即用余额支付保费30元，将从您的钱包扣除30元。"},
        {"gateway 502, same choices, still unpaid", 502, false, false,
         L"立即用余额支付保费30元，将从您的钱包扣除30元。"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(StartCase(*m_pBoxes));
        const int nPaidMessages = m_pHost->Count(WM_INSURANCE_PAID);
        Form form(*m_pHost);
        form.ReadyToPay();
        PolicyCloser policy;
        if (c.nGateway)
            ASSERT_TRUE(PayWithFault(form, GatewayFault("/insurance/pay", c.nGateway)));
        else
            ASSERT_TRUE(PayWithoutReply(form, *m_pBoxes));
        const int nSerial = form.p->m_nSerialNo;
        ASSERT_FALSE(m_pBoxes->m_shown.empty());
        EXPECT_EQ(U8(m_pBoxes->m_shown.back().strText.c_str()), U8(g_strUnconfirmed));
        for (const ShownBox& b : m_pBoxes->m_shown)
        {
            EXPECT_EQ(b.strText.find(L"尚未支付"), std::wstring::npos) << "no proof while the service may still pay";
            EXPECT_EQ(b.strText.find(L"错误码"), std::wstring::npos) << "not a plain failure";
        }
        EXPECT_TRUE(Control(L"GET", L"insurance")["payments"].empty()) << "not paid yet";

        Json::Value release;
        release["path"] = "/insurance/pay";
        if (c.bPaidBeforeNextPress)
        {
            EXPECT_EQ(Control(L"POST", L"release", release)["released"].asInt(), 1);
            EXPECT_EQ(Control(L"GET", L"insurance")["payments"].size(), 1u) << "paid after the client gave up";
        }
        if (c.bOtherChoices)
        {
            ChooseListEntry(form.Item(IDC_INSSET_TYPE), 1);
            EXPECT_EQ(U8(form.Text(IDC_INSSET_PREMIUM)), "50");
        }
        m_pBoxes->m_shown.clear();
        form.Pay();
        ASSERT_TRUE(PumpUntil([&] { return !form.Running() && policy.bShown; }, 20000));
        ASSERT_FALSE(m_pBoxes->m_shown.empty());
        EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(c.pszNextText));
        if (!c.bPaidBeforeNextPress)
        {
            EXPECT_TRUE(m_pBoxes->Saw(L"支付成功"));
            EXPECT_EQ(Control(L"POST", L"release", release)["released"].asInt(), 1) << "the slow payment arrives late";
        }
        EXPECT_EQ(RequestsTo("POST", "/insurance/").size(), 1u) << "no second policy";
        const auto pays = Pays();
        EXPECT_EQ(pays.size(), c.bPaidBeforeNextPress ? 1u : 2u);
        for (const Json::Value& pay : pays)
        {
            EXPECT_EQ(pay["data"]["serial_no"].asInt(), nSerial) << "the same policy";
            EXPECT_NEAR(pay["data"]["premium"].asDouble(), 30.0, 1e-9) << "at the premium it was created with";
        }
        for (const Json::Value& detail : RequestsTo("GET", "/insurance/detail"))
            EXPECT_EQ(detail["data"]["CommonInt"].asInt(), nSerial);
        const Json::Value state = Control(L"GET", L"insurance");
        EXPECT_EQ(state["payments"].size(), 1u) << "one payment in all";
        EXPECT_EQ(state["balance"].asDouble(), 970.0);
        EXPECT_TRUE(form.p->m_bPaid);
        EXPECT_EQ(m_pHost->Count(WM_INSURANCE_PAID), nPaidMessages + 1);
    }
}

// A policy left open by a payment of unknown outcome that the service has
// cancelled since is never paid: the next press creates a new policy and
// pays that one.
TEST_F(ServicesUi, OpenPolicyFoundCancelledGivesWayToANewOne)
{
    Control(L"POST", L"insurance", Balance(1000));
    Form form(*m_pHost);
    form.ReadyToPay();
    PolicyCloser policy;
    ASSERT_TRUE(PayWithoutReply(form, *m_pBoxes));
    const int nFirst = form.p->m_nSerialNo;
    Json::Value cancelled = Fault("malformed", "/insurance/detail");
    cancelled["body"] = "{\"serial_no\":" + std::to_string(nFirst) + ",\"status\":4,\"poliy_no\":\"\"}";
    CFakePlatform::InjectFault(cancelled);
    m_pBoxes->m_shown.clear();
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running() && policy.bShown; }, 20000));
    EXPECT_EQ(RequestsTo("POST", "/insurance/").size(), 2u) << "a new policy";
    const auto pays = Pays();
    ASSERT_EQ(pays.size(), 2u);
    EXPECT_NE(form.p->m_nSerialNo, nFirst);
    EXPECT_EQ(pays[1]["data"]["serial_no"].asInt(), form.p->m_nSerialNo) << "the new one is paid";
    EXPECT_TRUE(m_pBoxes->Saw(L"立即用余额支付保费30元，将从您的钱包扣除30元。"));
    EXPECT_TRUE(m_pBoxes->Saw(L"支付成功"));
    Json::Value release;
    release["path"] = "/insurance/pay";
    Control(L"POST", L"release", release); // nothing left held for later tests
}

// A policy left open by a pay request that got no status back is let go
// once the service says it will not be paid: the re-payment of the next
// press refused (a 400, or a reply that it did not pay) with the policy's
// detail then unpaid, or the detail refused (no such policy), at the next
// press or right after the lost payment. The user is told so in one line,
// and the next press, with other choices, creates one new policy and pays
// that one alone.
TEST_F(ServicesUi, OpenPolicyThatWillNotBePaidIsLetGo)
{
    Json::Value refused = Fault("status", "/insurance/pay");
    refused["status"] = 400;
    refused["message"] = "钱包余额不足，支付失败";
    Json::Value noSuchPolicy = Fault("status", "/insurance/detail");
    noSuchPolicy["status"] = 400;
    noSuchPolicy["message"] = "保单不存在";
    const struct
    {
        const char* pszName;
        std::function<void()> armFirstPress;  // besides the lost pay request
        std::function<void()> armSecondPress; // null: let go by the first press
        const wchar_t* pszDropped;            // the box that lets it go
    } cases[] = {
        {"re-payment refused (400)", [] {}, [&] { CFakePlatform::InjectFault(refused); },
         L"钱包余额不足，支付失败\r\n该保单未能支付，下次支付将按当前填写的内容重新投保。"},
        {"re-payment not made (wallet)", [] {},
         [] { Control(L"POST", L"insurance/wallet", Wallet(5)); },
         L"钱包余额不足，支付失败\r\n该保单未能支付，下次支付将按当前填写的内容重新投保。"},
        {"detail refused at the next press", [] {}, [&] { CFakePlatform::InjectFault(noSuchPolicy); }, g_strDropped},
        {"detail refused after the lost payment", [&] { CFakePlatform::InjectFault(noSuchPolicy); }, nullptr,
         g_strDropped},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(StartCase(*m_pBoxes));
        Form form(*m_pHost);
        form.ReadyToPay();
        c.armFirstPress();
        ASSERT_TRUE(PayWithFault(form, Fault("reset", "/insurance/pay")));
        const int nFirst = form.p->m_nSerialNo;
        if (c.armSecondPress)
        {
            EXPECT_EQ(U8(m_pBoxes->m_shown.back().strText.c_str()), U8(g_strUnconfirmed));
            ASSERT_EQ(form.p->m_nOpenSerial, nFirst) << "open after the lost payment";
            c.armSecondPress();
            m_pBoxes->m_shown.clear();
            form.Pay();
            ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }, 20000));
        }
        ASSERT_FALSE(m_pBoxes->m_shown.empty());
        EXPECT_EQ(U8(m_pBoxes->m_shown.back().strText.c_str()), U8(c.pszDropped));
        EXPECT_EQ(U8(m_pBoxes->m_shown.back().strCaption.c_str()), U8(L"错误"));
        EXPECT_EQ(form.p->m_nOpenSerial, 0) << "let go";
        EXPECT_EQ(RequestsTo("POST", "/insurance/").size(), 1u) << "nothing new bought by that press";
        EXPECT_TRUE(Control(L"GET", L"insurance")["payments"].empty());

        // Other choices: 综合险, 50 yuan.
        Control(L"POST", L"insurance/wallet", Wallet(1000));
        ChooseListEntry(form.Item(IDC_INSSET_TYPE), 1);
        PolicyCloser policy;
        m_pBoxes->m_shown.clear();
        form.Pay();
        ASSERT_TRUE(PumpUntil([&] { return !form.Running() && policy.bShown; }, 20000));
        ASSERT_FALSE(m_pBoxes->m_shown.empty());
        EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(L"立即用余额支付保费50元，将从您的钱包扣除50元。"))
            << "a purchase of its own, not the earlier policy's";
        EXPECT_TRUE(m_pBoxes->Saw(L"支付成功"));
        const auto made = RequestsTo("POST", "/insurance/");
        ASSERT_EQ(made.size(), 2u) << "one new policy";
        EXPECT_EQ(made[1]["data"]["insurance_type"].asInt(), 2);
        EXPECT_NEAR(made[1]["data"]["premium"].asDouble(), 50.0, 1e-9);
        EXPECT_NE(form.p->m_nSerialNo, nFirst);
        EXPECT_EQ(Pays().back()["data"]["serial_no"].asInt(), form.p->m_nSerialNo);
        const Json::Value state = Control(L"GET", L"insurance");
        ASSERT_EQ(state["payments"].size(), 1u) << "one policy paid in all";
        EXPECT_EQ(state["payments"][0]["serial_no"].asInt(), form.p->m_nSerialNo);
        EXPECT_EQ(state["balance"].asDouble(), 950.0);
    }
}

// Settling the open policy needs the policy alone: a form that could not
// buy now (no quote for its choices, an emptied field) still has the next
// press pay that policy at the premium it was created with.
TEST_F(ServicesUi, OpenPolicyIsSettledWhateverTheFormHolds)
{
    Json::Value quoteFails = Fault("status", "/insurance/rate/");
    quoteFails["status"] = 500;
    const struct
    {
        const char* pszName;
        std::function<void(Form&)> change;
    } cases[] = {
        {"no quote for the choices",
         [&](Form& form) {
             CFakePlatform::InjectFault(quoteFails);
             ChooseListEntry(form.Item(IDC_INSSET_TYPE), 1);
         }},
        {"plate emptied", [](Form& form) { ::SetWindowTextW(form.Item(IDC_INSSET_PLATE), L""); }},
        {"amount emptied", [](Form& form) { form.Amount(L""); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(StartCase(*m_pBoxes));
        Form form(*m_pHost);
        form.ReadyToPay();
        ASSERT_TRUE(PayWithFault(form, Fault("reset", "/insurance/pay")));
        const int nSerial = form.p->m_nSerialNo;
        ASSERT_EQ(form.p->m_nOpenSerial, nSerial);
        c.change(form);
        PolicyCloser policy;
        m_pBoxes->m_shown.clear();
        form.Pay();
        ASSERT_TRUE(PumpUntil([&] { return !form.Running() && policy.bShown; }, 20000));
        ASSERT_FALSE(m_pBoxes->m_shown.empty());
        EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()),
                  U8(L"上一份保单的支付结果尚未确定，将先支付该保单。\r\n立即用余额支付保费30元，将从您的钱包扣除30元。"));
        EXPECT_TRUE(m_pBoxes->Saw(L"支付成功"));
        EXPECT_EQ(RequestsTo("POST", "/insurance/").size(), 1u) << "no second policy";
        const auto pays = Pays();
        ASSERT_EQ(pays.size(), 2u);
        EXPECT_EQ(pays[1]["data"]["serial_no"].asInt(), nSerial);
        EXPECT_NEAR(pays[1]["data"]["premium"].asDouble(), 30.0, 1e-9);
        EXPECT_EQ(Control(L"GET", L"insurance")["payments"].size(), 1u);
    }
}

// The service creates the policy and its reply is lost: no status comes
// back (the connection closes), the reply is cut after its status, or a
// gateway answers 502 while the service creates it. One creation for one
// press, and the user is sent to the policy list instead of being told of a
// failure that invites another press.
TEST_F(ServicesUi, PolicyCreationWhoseReplyIsLostIsNotAFailure)
{
    const struct
    {
        const char* pszName;
        Json::Value fault;
    } cases[] = {
        {"no status", Fault("drop", "/insurance/")},
        {"cut after its status", Fault("truncate", "/insurance/")},
        {"gateway 502", [] {
             Json::Value f = GatewayFault("/insurance/", 502);
             f.removeMember("ms"); // created at once
             return f;
         }()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(StartCase(*m_pBoxes));
        Form form(*m_pHost);
        form.ReadyToPay();
        PolicyCloser policy; // (a policy created twice and paid would show it)
        CFakePlatform::InjectFault(c.fault);
        form.Pay();
        ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }, 20000));
        const auto made = RequestsTo("POST", "/insurance/");
        ASSERT_EQ(made.size(), 1u) << "one press, one creation";
        EXPECT_EQ(made[0]["fault"].asString(), c.fault["kind"].asString());
        EXPECT_EQ(Control(L"GET", L"insurance")["policies"].asInt(), 1) << "created by the service";
        ASSERT_EQ(m_pBoxes->m_shown.size(), 1u);
        EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()),
                  U8(L"未能确认保单是否已创建，请先在“投保记录”中查看，再决定是否重新投保。"));
        EXPECT_EQ(U8(m_pBoxes->m_shown[0].strCaption.c_str()), U8(L"温馨提示"));
        EXPECT_TRUE(Pays().empty());
        EXPECT_TRUE(form.p->m_btnPay.IsWindowEnabled());
    }
}

// The service takes the money and the reply is lost on the way (the
// connection closes, or the reply is cut after its status): the pay request
// goes out once, the policy's detail tells that it was paid, and the form
// ends as after any payment.
TEST_F(ServicesUi, PaymentWhoseReplyIsLostIsFoundPaid)
{
    for (const char* pszKind : {"drop", "truncate"})
    {
        SCOPED_TRACE(pszKind);
        ASSERT_TRUE(StartCase(*m_pBoxes));
        const int nPaidMessages = m_pHost->Count(WM_INSURANCE_PAID);
        Form form(*m_pHost);
        form.ReadyToPay();
        PolicyCloser policy;
        CFakePlatform::InjectFault(Fault(pszKind, "/insurance/pay"));
        form.Pay();
        // (the run's end is handled, the policy's dialog included, before this
        // thread looks again)
        ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }, 20000));
        auto pays = Pays();
        ASSERT_EQ(pays.size(), 1u) << "one press, one pay request";
        EXPECT_TRUE(policy.bShown) << "the paid policy is shown";
        EXPECT_EQ(pays[0]["fault"].asString(), pszKind);
        const Json::Value state = Control(L"GET", L"insurance");
        ASSERT_EQ(state["payments"].size(), 1u) << "one payment in all";
        EXPECT_EQ(state["balance"].asDouble(), 970.0);
        auto details = RequestsTo("GET", "/insurance/detail");
        ASSERT_EQ(details.size(), 1u) << "asked once, and the policy shown from that answer";
        EXPECT_EQ(details[0]["data"]["CommonInt"].asInt(), form.p->m_nSerialNo);
        EXPECT_TRUE(m_pBoxes->Saw(L"支付结果已确认：该保单已支付成功。"));
        for (const ShownBox& b : m_pBoxes->m_shown)
            EXPECT_EQ(b.strText.find(L"错误码"), std::wstring::npos) << "not a plain failure";
        EXPECT_TRUE(form.p->m_bPaid);
        EXPECT_EQ(m_pHost->Count(WM_INSURANCE_PAID), nPaidMessages + 1);
        PumpUntil([&] { return form.pHost->m_pInfoPage->IsWindowVisible() != FALSE; });
        EXPECT_TRUE(form.pHost->m_pInfoPage->IsWindowVisible()) << "back to the information page";
        EXPECT_FALSE(form.Running());
        EXPECT_TRUE(form.p->m_btnPay.IsWindowEnabled());
    }
}

// The service refuses the payment (the wallet ran low after the policy was
// created) and its reply is cut after the status: the request was served,
// so the detail that follows proves the policy unpaid. That is said without
// an error code, nothing stays open, and the next press buys anew.
TEST_F(ServicesUi, RefusedPaymentWhoseReplyIsCutIsNotPaid)
{
    Control(L"POST", L"insurance", Balance(1000));
    Form form(*m_pHost);
    form.ReadyToPay();
    m_pBoxes->m_onShow = [](const ShownBox& box) {
        if (box.strText.rfind(L"立即用余额支付保费", 0) == 0)
            Control(L"POST", L"insurance/wallet", Wallet(5)); // spent elsewhere meanwhile
    };
    ASSERT_TRUE(PayWithFault(form, Fault("truncate", "/insurance/pay")));
    m_pBoxes->m_onShow = nullptr;
    const int nFirst = form.p->m_nSerialNo;
    ASSERT_EQ(Pays().size(), 1u);
    EXPECT_EQ(RequestsTo("GET", "/insurance/detail").size(), 1u);
    ASSERT_FALSE(m_pBoxes->m_shown.empty());
    EXPECT_EQ(U8(m_pBoxes->m_shown.back().strText.c_str()), U8(L"经查询，该保单尚未支付。"));
    EXPECT_EQ(U8(m_pBoxes->m_shown.back().strCaption.c_str()), U8(L"错误"));
    for (const ShownBox& b : m_pBoxes->m_shown)
        EXPECT_EQ(b.strText.find(L"错误码"), std::wstring::npos) << "not a plain failure";
    EXPECT_EQ(form.p->m_nOpenSerial, 0) << "nothing left open";

    Control(L"POST", L"insurance/wallet", Wallet(1000));
    PolicyCloser policy;
    m_pBoxes->m_shown.clear();
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running() && policy.bShown; }, 20000));
    EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(L"立即用余额支付保费30元，将从您的钱包扣除30元。"));
    EXPECT_EQ(RequestsTo("POST", "/insurance/").size(), 2u) << "a new policy";
    EXPECT_NE(form.p->m_nSerialNo, nFirst);
    const Json::Value state = Control(L"GET", L"insurance");
    ASSERT_EQ(state["payments"].size(), 1u);
    EXPECT_EQ(state["payments"][0]["serial_no"].asInt(), form.p->m_nSerialNo);
}

// A lost pay reply and a detail request that gets no answer either: nothing
// tells whether the money was taken, so the user is sent to the policy list.
TEST_F(ServicesUi, PaymentOfUnknownOutcomeSendsTheUserToThePolicyList)
{
    Control(L"POST", L"insurance", Balance(1000));
    Form form(*m_pHost);
    form.ReadyToPay();
    CFakePlatform::InjectFault(Fault("drop", "/insurance/pay"));
    Json::Value detailFails = Fault("status", "/insurance/detail");
    detailFails["status"] = 503;
    CFakePlatform::InjectFault(detailFails);
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }, 20000));
    EXPECT_EQ(Pays().size(), 1u);
    EXPECT_EQ(RequestsTo("GET", "/insurance/detail").size(), 1u);
    ASSERT_FALSE(m_pBoxes->m_shown.empty());
    EXPECT_EQ(U8(m_pBoxes->m_shown.back().strText.c_str()), U8(g_strUnconfirmed));
    EXPECT_EQ(U8(m_pBoxes->m_shown.back().strCaption.c_str()), U8(L"温馨提示"));
    EXPECT_FALSE(m_pBoxes->Saw(L"操作失败，错误码503。")) << "the detail's failure is not the payment's";
    EXPECT_EQ(m_pHost->Count(WM_INSURANCE_PAID), 0);
    EXPECT_FALSE(form.p->m_bPaid);

    // The next press asks about that policy before anything else: it was paid.
    PolicyCloser policy;
    m_pBoxes->m_shown.clear();
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running() && policy.bShown; }, 20000));
    EXPECT_EQ(RequestsTo("POST", "/insurance/").size(), 1u) << "no second policy";
    EXPECT_EQ(Pays().size(), 1u) << "nothing paid again";
    EXPECT_TRUE(m_pBoxes->Saw(L"支付结果已确认：该保单已支付成功。"));
    EXPECT_EQ(Control(L"GET", L"insurance")["payments"].size(), 1u);
    EXPECT_TRUE(form.p->m_bPaid);
    EXPECT_EQ(m_pHost->Count(WM_INSURANCE_PAID), 1);
}

// Results a purchase worker posted but the form never read (it went first)
// are freed with the form.
TEST_F(ServicesUi, PurchaseResultsStillQueuedWhenTheFormGoesAreFreed)
{
    Form form(*m_pHost);
    InsuranceWorkerResult* pCreated = new InsuranceWorkerResult;
    InsuranceWorkerResult* pPaid = new InsuranceWorkerResult;
    pPaid->strReply = L"{\"IsSuccess\":true,\"Message\":\"支付成功\"}";
    EXPECT_TRUE(FreedWhenWindowGoes(form.p->m_hWnd, form.pHost->m_hWnd,
                                    {{WM_INSURANCE_CREATE_DONE, 0, (LPARAM)pCreated, pCreated},
                                     {WM_INSURANCE_PAY_RESULT, 0, (LPARAM)pPaid, pPaid}}));
    EXPECT_TRUE(m_pBoxes->m_shown.empty());
    EXPECT_EQ(m_pHost->Count(WM_INSURANCE_PAID), 0);
}

TEST_F(ServicesUi, RefusedPaymentAndBadSerialNumbers)
{
    Control(L"POST", L"insurance", Balance(1000));
    Form form(*m_pHost);
    form.ReadyToPay();
    Json::Value serial = Fault("malformed", "/insurance/");
    serial["body"] = "{\"serial_no\":\"0\",\"remaining_amount\":\"1000\"}";
    CFakePlatform::InjectFault(serial);
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }));
    EXPECT_TRUE(m_pBoxes->Saw(L"流水号错误"));
    EXPECT_TRUE(Pays().empty());

    Json::Value refused = Fault("malformed", "/insurance/pay");
    refused["body"] = "{\"IsSuccess\":false,\"Message\":\"支付通道维护中\"}";
    CFakePlatform::InjectFault(refused);
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }));
    EXPECT_TRUE(m_pBoxes->Saw(L"支付通道维护中"));
    EXPECT_FALSE(form.p->m_bPaid);
    EXPECT_EQ(m_pHost->Count(WM_INSURANCE_PAID), 0);
}

TEST_F(ServicesUi, FormIsPaintedWithItsHeaderAndSections)
{
    Form form(*m_pHost);
    CCapture shot(form.p->m_hWnd);
    EXPECT_EQ(shot.At(0, 35), 0xfeb000u) << "header ring";
    EXPECT_EQ(shot.At(500, 2), 0xffffffu) << "inside the header";
    EXPECT_EQ(shot.At(900, 100), 0xe2ecf4u) << "first section band";
    EXPECT_EQ(shot.At(900, 375), 0xe2ecf4u) << "second section band";
    EXPECT_EQ(shot.At(0, 200), 0xd3d3d3u) << "section frame";
    EXPECT_FALSE(::IsWindowVisible(form.Item(IDC_INSSET_MARK1))) << "no required-field marks";
}

// Every shown control of the form is seen whole: none covers another (the
// "险种：" caption once covered the right half of the "说明" button, which
// showed "说" only), and the button shows its colour to its right edge.
TEST_F(ServicesUi, FormControlsDoNotCoverEachOther)
{
    Form form(*m_pHost);
    struct Shown
    {
        int nId;
        CRect rc;
    };
    std::vector<Shown> shown;
    for (HWND h = ::GetWindow(form.p->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        if (!::IsWindowVisible(h))
            continue;
        CRect rc;
        ::GetWindowRect(h, &rc);
        ::MapWindowPoints(nullptr, form.p->m_hWnd, (LPPOINT)&rc, 2);
        shown.push_back({::GetDlgCtrlID(h), rc});
    }
    ASSERT_GT(shown.size(), 20u);
    for (size_t i = 0; i < shown.size(); i++)
        for (size_t j = i + 1; j < shown.size(); j++)
        {
            CRect rcBoth;
            EXPECT_FALSE(rcBoth.IntersectRect(&shown[i].rc, &shown[j].rc))
                << "controls " << shown[i].nId << " and " << shown[j].nId << " overlap";
        }
    CRect rcHelp;
    ::GetWindowRect(form.Item(IDC_INSSET_CARGO_HELP), &rcHelp);
    ::MapWindowPoints(nullptr, form.p->m_hWnd, (LPPOINT)&rcHelp, 2);
    CCapture shot(form.p->m_hWnd);
    int nOtherColour = 0;
    for (int y = rcHelp.top + 1; y < rcHelp.bottom - 1; y++)
        nOtherColour += shot.At(rcHelp.right - 2, y) != 0x2aa7d4u;
    EXPECT_EQ(nOtherColour, 0) << "rows of the help button's right edge in another colour";
}

TEST_F(ServicesUi, RefusedQuoteAndExpiredSessionShowNothing)
{
    Form form(*m_pHost);
    Json::Value refused = Fault("malformed", "/insurance/rate/");
    refused["body"] = "{\"IsSuccess\":false,\"data\":0.5,\"Message\":\"该线路暂不承保\"}";
    CFakePlatform::InjectFault(refused);
    form.Choose();
    EXPECT_EQ(form.p->m_dRate, 0.0);
    EXPECT_EQ(U8(form.Text(IDC_INSSET_RATE)), "") << "a refused quote shows nothing";
    EXPECT_TRUE(m_pBoxes->m_shown.empty());

    ChooseListEntry(form.Item(IDC_INSSET_TYPE), 1); // a quote that succeeds
    form.Amount(L"10");
    form.FillShipment();
    Json::Value expired = Fault("status", "/insurance/");
    expired["status"] = 401;
    CFakePlatform::InjectFault(expired);
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }));
    PumpUntil([&] { return m_pHost->Count(WM_SESSION_EXPIRED) > 0; }); // posted as the run ended
    EXPECT_TRUE(m_pBoxes->m_shown.empty()) << "401: nothing shown";
    EXPECT_EQ(m_pHost->Count(WM_SESSION_EXPIRED), 1);
    EXPECT_TRUE(Pays().empty());
}

TEST_F(ServicesUi, PurchaseRunPaysThePolicyItCreated)
{
    Control(L"POST", L"insurance", Balance(1000));
    Form form(*m_pHost);
    form.Choose();
    form.Amount(L"10"); // 30 yuan at 0.0003
    form.FillShipment();
    ::SetWindowTextW(form.Item(IDC_INSSET_PACKAGES), L"*");
    CWhileModal closer([&] {
        if (HWND hDetail = FindShownWindow(L"保单详情"))
            ::PostMessageW(hDetail, WM_CLOSE, 0, 0);
    });
    Json::Value delay = Fault("delay", "/insurance/");
    delay["ms"] = 1500;
    CFakePlatform::InjectFault(delay);
    form.Pay();
    ASSERT_TRUE(PumpUntil([&] { return RequestsTo("POST", "/insurance/").size() == 1; }));
    ASSERT_TRUE(form.Running());
    const int inputs[] = {IDC_INSSET_FROM_AREA, IDC_INSSET_FROM_ARROW, IDC_INSSET_TO_AREA, IDC_INSSET_TO_ARROW,
                          IDC_INSSET_CARGO,     IDC_INSSET_TYPE,       IDC_INSSET_AMOUNT,  IDC_INSSET_PLATE,
                          IDC_INSSET_PACKAGES,  IDC_INSSET_WAYBILL,    IDC_INSSET_PAY};
    for (int nId : inputs)
        EXPECT_FALSE(::IsWindowEnabled(form.Item(nId))) << "held while the policy is created: " << nId;
    // What still reaches the form meanwhile changes nothing of the run: a new
    // amount, a re-quote for another cover, a late area choice.
    ::SetWindowTextW(form.Item(IDC_INSSET_AMOUNT), L"500");
    ChooseListEntry(form.Item(IDC_INSSET_TYPE), 2);
    form.p->SendMessage(WM_AREA_SELECTED, 2, 110000);
    EXPECT_EQ(form.p->m_nToArea, 370000) << "a late area choice is dropped";
    ASSERT_TRUE(PumpUntil([&] { return !form.Running(); }, 20000));
    ASSERT_FALSE(m_pBoxes->m_shown.empty());
    EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(L"立即用余额支付保费30元，将从您的钱包扣除30元。"));
    auto made = RequestsTo("POST", "/insurance/");
    auto pays = Pays();
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(pays.size(), 1u);
    EXPECT_NEAR(made[0]["data"]["premium"].asDouble(), 30.0, 1e-9);
    EXPECT_EQ(pays[0]["data"]["premium"].asDouble(), made[0]["data"]["premium"].asDouble())
        << "paid is what was created";
    EXPECT_TRUE(m_pBoxes->Saw(L"支付成功"));
    EXPECT_EQ(Control(L"GET", L"insurance")["balance"].asDouble(), 970.0);
    for (int nId : inputs)
        EXPECT_TRUE(::IsWindowEnabled(form.Item(nId))) << "free again after the run: " << nId;
    // (the form itself is hidden now: back to the information page)
    EXPECT_TRUE(::GetWindowLongPtrW(form.Item(IDC_INSSET_PACKAGES), GWL_STYLE) & WS_VISIBLE)
        << "a held field reading \"*\" is no required-field mark";
}

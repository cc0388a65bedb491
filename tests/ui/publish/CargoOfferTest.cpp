// Cargo orders and special offers: their checks with the messages, the live
// range checks, the Vcoin question, the bodies the service decrypted.
#include "PublishUiTest.h"

#include "common/CommonData.h"
#include "common/Constants.h"
#include "resources/OrdersRes.h"

// Adds nothing to Publish, so the offer tests below get the same setup under their own fixture
// name.
class PublishOffer : public Publish
{
};

// Each refused press shows one prompt, in the order from-area, to-area, amount. The later presses
// fix these one at a time until the order goes out.
TEST_F(Publish, CargoOrderChecksThenPublishes)
{
    OpenFrame();
    Click(Item(m_pFrame, IDC_RO_CARGO_ORDER));
    CReleaseOrderSettingDlg* f = Form(1);
    Click(Item(f, IDC_ROS_SUBMIT));
    EXPECT_EQ(LastBoxText(), std::wstring(L"请选择发货地"));
    PickArea(f, 1, {L"广东", L"广州", L"全广州"});
    Click(Item(f, IDC_ROS_SUBMIT));
    EXPECT_EQ(LastBoxText(), std::wstring(L"请选择到货地"));
    PickArea(f, 2, {L"广东", L"广州", L"全广州"});
    // The same area at both ends is accepted here, while a special offer refuses it. The to-area
    // is then re-picked so the sent to_no (120600) can be told apart from from_no.
    EXPECT_EQ(f->m_nToArea, 270100) << "the same area is fine for a cargo order";
    PickArea(f, 2, {L"北京", L"海淀区"});
    Click(Item(f, IDC_ROS_SUBMIT));
    EXPECT_EQ(LastBoxText(), std::wstring(L"请输入货物数量"));
    // A missing field is reported as an information box, not as an error.
    EXPECT_EQ(s_boxes.back().strCaption, std::wstring(L"温馨提示"));
    EXPECT_EQ(s_boxes.back().uType & MB_ICONMASK, (UINT)MB_ICONINFORMATION);

    // live check of the amount
    Type(Item(f, IDC_ROS_AMOUNT), L"0");
    // An amount outside 1-1000 is refused as it is typed, and the field is set back to 1.
    EXPECT_EQ(LastBoxText(), std::wstring(L"数量的范围为1-1000"));
    EXPECT_EQ(Text(f, IDC_ROS_AMOUNT), CString(L"1"));
    // Typed after the "1" left in the field, this makes 1001, one past the top of the range.
    Type(Item(f, IDC_ROS_AMOUNT), L"001");
    EXPECT_EQ(LastBoxText(), std::wstring(L"数量的范围为1-1000")) << "1001";
    EXPECT_EQ(Text(f, IDC_ROS_AMOUNT), CString(L"1"));
    // The message phrase is rebuilt from goods type, amount and unit, and defaults to 普货 and 吨.
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"普货1吨"));
    ClearByKeys(Item(f, IDC_ROS_AMOUNT));
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString()) << "no amount, no phrase";
    EXPECT_EQ(Text(f, IDC_ROS_AMOUNT_MARK), CString(L"*"));
    Type(Item(f, IDC_ROS_AMOUNT), L"35");
    // The mark's text changes once the amount is filled, from "*" to "* ".
    EXPECT_EQ(Text(f, IDC_ROS_AMOUNT_MARK), CString(L"* "));
    ChooseInList(Item(f, IDC_ROS_UNIT), L"方");
    PickGoodsType(f, L"家具");
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"家具35方"));
    // Text typed into the message is kept after the built phrase, and it is sent that way as
    // "家具35方 急".
    Type(Item(f, IDC_ROS_MESSAGE), L" 急");
    EXPECT_TRUE(Sent("/order/cargoorders").empty()) << "nothing was sent by the refused presses";

    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"下单成功"));
    // Success hides the frame.
    EXPECT_FALSE(m_pFrame->IsWindowVisible());
    std::vector<Json::Value> sent = Sent("/order/cargoorders");
    ASSERT_EQ(sent.size(), 1u);
    const Json::Value& d = sent[0]["data"];
    EXPECT_EQ(d["from_no"].asInt(), 270100);
    EXPECT_EQ(d["to_no"].asInt(), 120600);
    EXPECT_EQ(d["from_name"].asString(), u8"广州");
    EXPECT_EQ(d["to_name"].asString(), u8"海淀区");
    // 家具 is sent as cargo_type 2 here, and the unit 方 does not change cargo_amount.
    EXPECT_EQ(d["cargo_type"].asInt(), 2);
    EXPECT_EQ(d["cargo_amount"].asInt(), 35);
    // A plain order is sent with broadcast_type 1. When it answers an offer, it is sent with 4 and
    // carries offer_id and for_user_id.
    EXPECT_EQ(d["broadcast_type"].asInt(), 1);
    EXPECT_EQ(d["msg"].asString(), u8"家具35方 急");
    EXPECT_FALSE(d.isMember("offer_id"));
    // The order is read back from the feed, where the amount comes back as a float.
    Json::Value top = PublishedFeedOrder("cargo");
    ASSERT_TRUE(top.isObject()) << "the published order is in the newest page";
    EXPECT_EQ(top["order_type"].asInt(), 2);
    EXPECT_EQ(top["cargo_amount"].asFloat(), 35.0f);
    EXPECT_EQ(top["to_no"].asInt(), 120600);
}

// Without a Message from the service, a 400 shows a fixed busy text under the caption 下单失败, and
// other codes show the code under 温馨提示. When the service does give a Message, that Message is
// shown instead.
TEST_F(Publish, AFailedCargoOrderKeepsTheFormAndTheNextPressPublishesIt)
{
    OpenFrame();
    Click(Item(m_pFrame, IDC_RO_CARGO_ORDER));
    CReleaseOrderSettingDlg* f = Form(1);
    PickArea(f, 1, {L"广东", L"广州", L"全广州"});
    PickArea(f, 2, {L"北京", L"海淀区"});
    Type(Item(f, IDC_ROS_AMOUNT), L"12");
    // a refusal shows the service's Message; no reply, the result code
    struct
    {
        const char* pszKind;
        int nValue;
        const char* pszMessage;
        const wchar_t* pszBoxStart;
        const wchar_t* pszCaption;
    } cases[] = {
        {"status", 500, nullptr, L"下单失败，错误码500。", L"温馨提示"},
        {"status", 400, nullptr, L"服务器繁忙，请稍后再试", L"下单失败"},
        {"status", 400, u8"今日发货次数已达上限，请明日再试", L"今日发货次数已达上限，请明日再试", L"下单失败"},
        {"status", 404, nullptr, L"下单失败，错误码404。", L"温馨提示"},
    };
    // Counts the presses so far, since each one must add exactly one request.
    size_t nSent = 0;
    for (const auto& c : cases)
    {
        // Boxes from the previous case are dropped, so the size check sees only this press's box.
        s_boxes.clear();
        Fault(c.pszKind, "/order/cargoorders", c.nValue, 1, c.pszMessage);
        Click(Item(f, IDC_ROS_SUBMIT));
        // The reply is asynchronous, so messages are pumped until a box appears.
        ASSERT_TRUE(PumpUntil([&] { return !s_boxes.empty(); })) << c.pszKind << c.nValue;
        EXPECT_EQ(LastBoxText(), std::wstring(c.pszBoxStart)) << c.pszKind << c.nValue;
        EXPECT_EQ(s_boxes.back().strCaption, std::wstring(c.pszCaption)) << c.pszKind << c.nValue;
        EXPECT_EQ(s_boxes.size(), 1u) << "one box for one press";
        // Exactly one more request after each failure, so a failure is never retried in the
        // background.
        EXPECT_EQ(CountPath(Sent("/order/cargoorders"), "/order/cargoorders"), ++nSent) << "one request for one press";
        EXPECT_TRUE(m_pFrame->IsWindowVisible());
        EXPECT_EQ(Text(f, IDC_ROS_AMOUNT), CString(L"12")) << "nothing typed is lost";
        EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"普货12吨"));
    }
    // After the loop the faults no longer apply, and the unchanged form goes out on the next
    // press.
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"下单成功"));
    std::vector<Json::Value> sent = Sent("/order/cargoorders");
    EXPECT_EQ(CountPath(sent, "/order/cargoorders"), ++nSent);
    EXPECT_EQ(sent.back()["status"].asInt(), 200);
    EXPECT_EQ(sent.back()["data"]["cargo_amount"].asInt(), 12);
    EXPECT_FALSE(m_pFrame->IsWindowVisible());
}

// OpenFrameFor fills the form from the offer. That is why the press succeeds without any area or
// amount being picked.
TEST_F(Publish, CargoOrderAnsweringAnOfferCarriesIt)
{
    SpecialOfferInfo offer;
    offer.offer_id = 88;
    offer.offer_type = 2;
    offer.user_id = 20077;
    offer.from_no = 270100;
    offer.to_no = 120000;
    offer.cargo_type = 1;
    offer.cargo_amount = 20;
    OpenFrameFor(offer, 1);
    Click(Item(Form(1), IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"下单成功"));
    std::vector<Json::Value> sent = Sent("/order/cargoorders");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["data"]["offer_id"].asInt(), 88);
    EXPECT_EQ(sent[0]["data"]["for_user_id"].asInt(), 20077);
    EXPECT_EQ(sent[0]["data"]["broadcast_type"].asInt(), 4);
    EXPECT_EQ(sent[0]["data"]["cargo_amount"].asInt(), 20);
    // cargo_type 1 with amount 20 gives the phrase 重货20吨.
    EXPECT_EQ(sent[0]["data"]["msg"].asString(), u8"重货20吨");
}

// A special offer needs two different areas, each given to city level.
TEST_F(Publish, SpecialOfferRefusesTheSameOrOverlappingAreas)
{
    OpenFrame();
    Click(Item(m_pFrame, IDC_RO_SPECIAL_OFFER));
    CReleaseOrderSettingDlg* f = Form(2);
    PickArea(f, 1, {L"浙江", L"杭州", L"全杭州"});
    EXPECT_EQ(f->m_nFromArea, 190100) << "one end alone is taken";
    PickArea(f, 2, {L"浙江", L"杭州", L"全杭州"});
    // The refused pick is undone: m_nToArea returns to 0 and the button text is emptied.
    EXPECT_EQ(LastBoxText(), std::wstring(L"收货地与发货地不能相同"));
    EXPECT_EQ(f->m_nToArea, 0);
    EXPECT_TRUE(f->m_btnToArea.m_strText.IsEmpty());
    // A district below a city is refused, even inside a different city.
    PickArea(f, 2, {L"浙江", L"杭州", L"西湖区"});
    EXPECT_EQ(LastBoxText(), std::wstring(L"起止地址请精确到市内"));
    EXPECT_EQ(f->m_nToArea, 0);
    PickArea(f, 2, {L"浙江", L"宁波", L"全宁波"});
    EXPECT_EQ(f->m_nToArea, 190200);
    EXPECT_EQ(Text(f, IDC_ROS_TO_MARK), CString(L"* "));
}

// Each case moves the caret to the end before typing, so the typed text is appended. Validity "2"
// plus "5" makes 25, above 24. The reward gets 1001 and the offer amount 101. The price is 50001
// as typed.
TEST_F(Publish, SpecialOfferLiveChecks)
{
    OpenFrame();
    Click(Item(m_pFrame, IDC_RO_SPECIAL_OFFER));
    CReleaseOrderSettingDlg* f = Form(2);
    struct
    {
        // The control typed into, the text typed, the expected prompt and the text the field is
        // left with.
        int nId;
        const wchar_t* pszTyped;
        const wchar_t* pszMessage;
        const wchar_t* pszLeft;
    } cases[] = {
        {IDC_ROS_VALIDITY, L"5", L"有效期范围为1-24", L"2"},            // 25
        {IDC_ROS_PRICE, L"50001", L"特价范围为10-50000", L""},
        {IDC_ROS_REWARD, L"01", L"悬赏Vcoin数量范围为0-1000", L"10"},  // 1001
        {IDC_ROS_OFFER_AMOUNT, L"01", L"求货数量的范围为1-100", L"1"}, // 101
    };
    for (const auto& c : cases)
    {
        s_boxes.clear();
        ::SendMessageW(Item(f, c.nId), EM_SETSEL, 1000, 1000);
        Type(Item(f, c.nId), c.pszTyped);
        EXPECT_EQ(LastBoxText(), std::wstring(c.pszMessage)) << U8(c.pszMessage);
        EXPECT_EQ(Text(f, c.nId), CString(c.pszLeft)) << U8(c.pszMessage);
        // Focus stays on the refused field.
        EXPECT_EQ(::GetFocus(), Item(f, c.nId));
    }
    s_boxes.clear();
    // The price field was emptied by its refusal, so this types exactly 50000, which is inside the
    // range.
    Type(Item(f, IDC_ROS_PRICE), L"50000");
    EXPECT_TRUE(s_boxes.empty()) << "the upper bound passes";
    EXPECT_EQ(Text(f, IDC_ROS_PRICE_MARK), CString(L"* "));
}

TEST_F(Publish, SpecialOfferChecksInOrder)
{
    // "整车" is offered to users of any type but 2 (the demo user's)
    CCommonData* pData = GetCommonData();
    // The user type is swapped only while the frame opens and is restored at once. 整車 is still
    // offered later, so the goods list is fixed when the frame opens.
    const int nUserType = pData->m_session.user_type;
    pData->m_session.user_type = 1;
    OpenFrame();
    pData->m_session.user_type = nUserType;
    Click(Item(m_pFrame, IDC_RO_SPECIAL_OFFER));
    CReleaseOrderSettingDlg* f = Form(2);
    PickArea(f, 1, {L"北京", L"朝阳区"});
    PickArea(f, 2, {L"广东", L"广州", L"全广州"});
    // The offer amount is emptied so the first press stops at it.
    ClearByKeys(Item(f, IDC_ROS_OFFER_AMOUNT));
    struct
    {
        int nId;
        const wchar_t* pszValue;
        const wchar_t* pszExpected;
    } steps[] = {
        {0, nullptr, L"请输入求货数量"},
        {IDC_ROS_OFFER_AMOUNT, L"20", L"请输入特价"},
        {IDC_ROS_PRICE, L"9", L"特价范围为10-50000"},
        {IDC_ROS_PRICE, L"180", L"请输入有效期"},
        {IDC_ROS_VALIDITY, L"3", L"请输入悬赏Vcoin数量"},
    };
    // Validity and reward start empty so their prompts can be reached.
    ClearByKeys(Item(f, IDC_ROS_VALIDITY));
    ClearByKeys(Item(f, IDC_ROS_REWARD));
    for (const auto& step : steps)
    {
        if (step.nId)
        {
            ClearByKeys(Item(f, step.nId));
            Type(Item(f, step.nId), step.pszValue);
        }
        Click(Item(f, IDC_ROS_SUBMIT));
        EXPECT_EQ(LastBoxText(), std::wstring(step.pszExpected));
    }
    EXPECT_TRUE(Sent("/specialoffer").empty());

    // a whole truck asks for the truck instead of the amount
    ChooseInList(Item(f, IDC_ROS_OFFER_GOODS), L"整车");
    // Choosing 整车 swaps the amount field for truck type and length. The truck length then becomes
    // required.
    EXPECT_EQ(f->m_bWholeTruck, 1);
    EXPECT_TRUE(::IsWindowVisible(Item(f, IDC_ROS_TRUCK_TYPE)));
    EXPECT_FALSE(::IsWindowVisible(Item(f, IDC_ROS_OFFER_AMOUNT)));
    Type(Item(f, IDC_ROS_REWARD), L"10");
    Click(Item(f, IDC_ROS_SUBMIT));
    EXPECT_EQ(LastBoxText(), std::wstring(L"请选择车长"));
    ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"13米");
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"特价求货信息发布成功"));
    std::vector<Json::Value> sent = Sent("/specialoffer");
    ASSERT_EQ(sent.size(), 1u);
    const Json::Value& d = sent[0]["data"];
    EXPECT_EQ(d["offer_type"].asInt(), 3);
    // The truck type was never chosen, so its default is sent.
    EXPECT_EQ(d["truck_type"].asString(), u8"车型不限");
    EXPECT_EQ(d["truck_length"].asString(), u8"13米");
    EXPECT_EQ(d["price"].asInt(), 180);
    EXPECT_EQ(d["avaliable_hours"].asInt(), 3);
    EXPECT_EQ(d["total_vcoin_count"].asInt(), 10);
    // A first send never carries need_vcoin_count.
    EXPECT_FALSE(d.isMember("need_vcoin_count"));
    EXPECT_FALSE(m_pFrame->IsWindowVisible());
}

TEST_F(PublishOffer, TheVcoinQuestionAnsweredYesAndNo)
{
    Json::Value settings;
    // The service reports a vcoin balance of 4, so publishing this offer is reported as 6 short.
    settings["vcoin"] = 4;
    Control(settings);
    CReleaseOrderSettingDlg* f = FillOffer();
    // no: the form stays with its fields and sends nothing more
    AnswerNextBoxes({IDCANCEL});
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForSent("/specialoffer", 1));
    // Gives the question time to be shown and answered.
    PumpFor(200);
    ASSERT_FALSE(s_boxes.empty());
    EXPECT_EQ(s_boxes.back().uType & MB_TYPEMASK, (UINT)MB_OKCANCEL);
    EXPECT_NE(s_boxes.back().strText.find(L"还差6个"), std::wstring::npos);
    EXPECT_EQ(f->m_nNeedVcoin, 6);
    // A cancel leaves the form as filled and sends nothing more.
    EXPECT_EQ(Sent("/specialoffer").size(), 1u);
    EXPECT_TRUE(m_pFrame->IsWindowVisible());
    EXPECT_EQ(Text(f, IDC_ROS_PRICE), CString(L"180"));
    // yes: sent again with the amount asked for, and only that re-send carries it
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"特价求货信息发布成功"));
    std::vector<Json::Value> sent = Sent("/specialoffer");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent[1]["data"].isMember("need_vcoin_count")) << "a new press does not carry it";
    EXPECT_EQ(sent[2]["data"]["need_vcoin_count"].asInt(), 6);
    EXPECT_EQ(sent[2]["data"]["cargo_type"].asInt(), 1);
    EXPECT_EQ(sent[2]["data"]["cargo_amount"].asInt(), 1);
    EXPECT_FALSE(m_pFrame->IsWindowVisible());
}

// An unreadable 200 reply is treated as an unknown outcome, not a failure. The form stays open so
// the user can check before pressing again.
TEST_F(PublishOffer, AnUnreadableOfferReplyKeepsTheForm)
{
    CReleaseOrderSettingDlg* f = FillOffer();
    Fault("malformed", "/specialoffer");
    Click(Item(f, IDC_ROS_SUBMIT));
    // taken (200), and what became of it unreadable: not known, not a failure
    ASSERT_TRUE(WaitForBox(
        L"网络中断，未收到下单结果，订单可能已经发布。请先到“我的订单”中查看，再决定是否重新下单。"));
    EXPECT_TRUE(m_pFrame->IsWindowVisible());
    // Each of the next two presses sends one more request, three in all.
    Fault("status", "/specialoffer", 400);
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"服务器繁忙，请稍后再试"));
    EXPECT_EQ(s_boxes.back().strCaption, std::wstring(L"下单失败")) << "the refusal's Message";
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"特价求货信息发布成功"));
    EXPECT_EQ(CountPath(Sent("/specialoffer"), "/specialoffer"), 3u);
}

// The publish frame: its kinds, its forms, opening with a special offer, closing.
#include "PublishUiTest.h"

#include "DeleteWatch.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "resources/OrdersRes.h"
#include "client/hall/OrderBidsDlg.h"
#include "ui/SoftKeyboardDlg.h"

// Opening with no offer selects kind 0 and shows only form 0. The rest checks how the frame lays
// out its three kind buttons and the forms below them, then the bar drawn under the chosen button.
TEST_F(Publish, FrameOpensOnTheTruckOrder)
{
    OpenFrame();
    EXPECT_EQ(m_pFrame->m_nCurKind, 0);
    EXPECT_EQ(m_pFrame->m_strTitle, CString(L"我要用车"));
    EXPECT_TRUE(Form(0)->IsWindowVisible());
    EXPECT_FALSE(Form(1)->IsWindowVisible());
    EXPECT_FALSE(Form(2)->IsWindowVisible());
    CRect rcFirst = ChildRect(Item(m_pFrame, IDC_RO_TRUCK_ORDER));
    CRect rcSecond = ChildRect(Item(m_pFrame, IDC_RO_CARGO_ORDER));
    CRect rcThird = ChildRect(Item(m_pFrame, IDC_RO_SPECIAL_OFFER));
    // The second kind button is the first one moved right by exactly its own width, with the same
    // top and bottom. The third button only has to start where the second one ends.
    EXPECT_EQ(rcSecond, CRect(rcFirst.right, rcFirst.top, rcFirst.right + rcFirst.Width(), rcFirst.bottom));
    EXPECT_EQ(rcThird.left, rcSecond.right);
    CRect rcClient;
    m_pFrame->GetClientRect(&rcClient);
    for (int i = 0; i < 3; i++)
    {
        CRect rcForm = ChildRect(Form(i)->m_hWnd);
        // Each form is centred in the client area and then moved 3 pixels left. For example, a
        // 600-wide client and a 500-wide form give (600 - 500) / 2 - 3 = 47.
        EXPECT_EQ(rcForm.left, (rcClient.Width() - rcForm.Width()) / 2 - 3) << i;
        EXPECT_EQ(rcForm.top, rcFirst.bottom + 13) << i;
    }
    // The sizes go to the test output only, and nothing is checked against them.
    printf("frame %dx%d form %dx%d\n", rcClient.Width(), rcClient.Height(), ChildRect(Form(0)->m_hWnd).Width(),
           ChildRect(Form(0)->m_hWnd).Height());
    // The frame gets time to paint before its pixels are read.
    PumpFor(300);
    CCapture cap(m_pFrame->m_hWnd);
    // the chosen kind carries the blue bar at its bottom
    EXPECT_EQ(cap.At(rcFirst.CenterPoint().x, rcFirst.bottom - 4 + 0), 0x2aa7d4u);
    // A button that is not chosen shows the plain background colour at the same height.
    EXPECT_EQ(cap.At(rcSecond.CenterPoint().x, rcSecond.bottom - 4), 0xefefefu);
}

// A match result and a truck list posted to a form but not read when the
// frame closes are freed with the form.
TEST_F(Publish, ResultsStillQueuedWhenAFormGoesAreFreed)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    TruckMatchResultInfo* pMatch = new TruckMatchResultInfo;
    TruckListResultInfo* pList = new TruckListResultInfo;
    // Each message carries a heap object as its LPARAM. Its WPARAM is the form's current match or
    // list sequence number, so the form takes both as its own. The helper is given each pointer so
    // it can tell whether the pointer was freed once the form's window is gone.
    EXPECT_TRUE(
        FreedWhenWindowGoes(f->m_hWnd, m_pFrame->m_hWnd,
                            {{WM_MATCH_RESULT, (WPARAM)f->m_nMatchSequence, (LPARAM)pMatch, pMatch},
                             {WM_TRUCK_LIST_READY, (WPARAM)f->m_nListSequence, (LPARAM)pList, pList}}));
    CloseFrame();
}

// Each kind has its own form, and switching only changes which form is shown. Text typed into
// forms 0 and 1 is therefore still there after a round trip through all three kinds.
TEST_F(Publish, SwitchingKindsKeepsWhatWasTyped)
{
    OpenFrame();
    Type(Item(Form(0), IDC_ROS_AMOUNT), L"12");
    Click(Item(m_pFrame, IDC_RO_CARGO_ORDER));
    EXPECT_EQ(m_pFrame->m_nCurKind, 1);
    EXPECT_EQ(m_pFrame->m_strTitle, CString(L"我要发货"));
    EXPECT_TRUE(Form(1)->IsWindowVisible());
    EXPECT_FALSE(Form(0)->IsWindowVisible());
    Type(Item(Form(1), IDC_ROS_AMOUNT), L"7");
    Click(Item(m_pFrame, IDC_RO_SPECIAL_OFFER));
    EXPECT_EQ(m_pFrame->m_strTitle, CString(L"我要求货"));
    Click(Item(m_pFrame, IDC_RO_TRUCK_ORDER));
    EXPECT_EQ(m_pFrame->m_nCurKind, 0);
    EXPECT_EQ(Text(Form(0), IDC_ROS_AMOUNT), CString(L"12"));
    // The message field is rebuilt from the inputs: the 12 typed into the amount shows up in form
    // 0's generated text.
    EXPECT_EQ(Text(Form(0), IDC_ROS_MESSAGE), CString(L"用车1辆 普货12吨"));
    EXPECT_EQ(Text(Form(1), IDC_ROS_AMOUNT), CString(L"7"));
    CCapture cap(m_pFrame->m_hWnd);
    CRect rcFirst = ChildRect(Item(m_pFrame, IDC_RO_TRUCK_ORDER));
    CRect rcThird = ChildRect(Item(m_pFrame, IDC_RO_SPECIAL_OFFER));
    // After the return to kind 0, the bar is back under the first button and the third button has
    // none.
    EXPECT_EQ(cap.At(rcFirst.CenterPoint().x, rcFirst.bottom - 4), 0x2aa7d4u);
    EXPECT_EQ(cap.At(rcThird.CenterPoint().x, rcThird.bottom - 4), 0xefefefu);
}

TEST_F(Publish, TheCloseButtonEndsTheModalFrameWithoutSendingAnything)
{
    // The frame runs modally with no owner. A step posts a click to its close button once it is
    // shown.
    CReleaseOrderDlg frame;
    When([] { return FindShown<CReleaseOrderDlg>() != nullptr; },
         [] { ::PostMessageW(FindShown<CReleaseOrderDlg>()->m_pBtnClose->m_hWnd, BM_CLICK, 0, 0); });
    // Closing this way returns IDCANCEL, requests none of the publishing paths and shows no
    // message box.
    EXPECT_EQ(frame.DoModal(), IDCANCEL);
    EXPECT_TRUE(AllStepsDone());
    for (const char* pszPath : {"/order/truckorders", "/order/cargoorders", "/specialoffer"})
        EXPECT_TRUE(Sent(pszPath).empty()) << pszPath;
    EXPECT_TRUE(s_boxes.empty());
}

namespace
{
// Builds one offer for the prefilling tests to read back. Only the offer type varies per caller;
// the ids, route, cargo type 2 with amount 21.5, message and truck fields are fixed.
SpecialOfferInfo SampleOffer(int nOfferType)
{
    SpecialOfferInfo offer;
    offer.offer_id = 71;
    offer.offer_type = nOfferType;
    offer.user_id = 20011;
    offer.from_no = 270100;
    offer.to_no = 120000;
    offer.cargo_type = 2;
    offer.cargo_amount = 21.5f;
    offer.msg = L"泡沫板 今天装";
    offer.truck_type = L"厢车";
    offer.truck_length = L"6.8米";
    return offer;
}
} // namespace

// Offer type 2 with user type 1 opens kind 1. Its form takes the route, amount, goods type and
// unit from the offer. Its message is the offer's text followed by the generated goods part.
TEST_F(Publish, ASpecialOfferOfGoodsOpensTheCargoFormPrefilled)
{
    OpenFrameFor(SampleOffer(2), 1);
    EXPECT_EQ(m_pFrame->m_nCurKind, 1);
    CReleaseOrderSettingDlg* f = Form(1);
    EXPECT_TRUE(f->IsWindowVisible());
    EXPECT_EQ(f->m_bFromOffer, 1);
    EXPECT_EQ(f->m_nFromArea, 270100);
    EXPECT_EQ(f->m_nToArea, 120000);
    EXPECT_EQ(f->m_btnFromArea.m_strText, CString(L"广州"));
    EXPECT_EQ(f->m_btnToArea.m_strText, CString(L"北京"));
    EXPECT_EQ(Text(f, IDC_ROS_AMOUNT), CString(L"21.5"));
    EXPECT_EQ(f->m_btnGoodsType.m_strText, CString(L"泡货"));
    EXPECT_EQ(Text(f, IDC_ROS_UNIT), CString(L"方"));
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"泡沫板 今天装 泡货21.5方"));
    // Only the form chosen for the offer is marked as coming from it.
    EXPECT_EQ(Form(0)->m_bFromOffer, 0);
}

TEST_F(Publish, AWholeTruckOfferOrAFirmOfType3Or4OpensTheTruckForm)
{
    struct
    {
        int nOfferType, nUserType;
    } cases[] = {{3, 1}, {2, 3}, {7, 4}};
    for (const auto& c : cases)
    {
        OpenFrameFor(SampleOffer(c.nOfferType), c.nUserType);
        EXPECT_EQ(m_pFrame->m_nCurKind, 0) << c.nOfferType << "/" << c.nUserType;
        CReleaseOrderSettingDlg* f = Form(0);
        EXPECT_EQ(f->m_bFromOffer, 1);
        EXPECT_EQ(Text(f, IDC_ROS_TRUCK_TYPE), CString(L"厢车"));
        EXPECT_EQ(Text(f, IDC_ROS_TRUCK_LENGTH), CString(L"6.8米"));
        // Each case opens a fresh frame, so the one before is closed first.
        CloseFrame();
    }
    // Offer type 1 with user type 1 meets neither rule. No kind is chosen (-1) and no form is
    // visible. A form chosen afterwards by hand is not marked as coming from the offer.
    OpenFrameFor(SampleOffer(1), 1);
    EXPECT_EQ(m_pFrame->m_nCurKind, -1) << "another offer type shows no form";
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(Form(i)->IsWindowVisible());
    Click(Item(m_pFrame, IDC_RO_CARGO_ORDER));
    EXPECT_TRUE(Form(1)->IsWindowVisible());
    EXPECT_EQ(Form(1)->m_bFromOffer, 0);
}

TEST_F(Publish, ATruckOrderAnsweringAnOfferGoesToItsOwner)
{
    SpecialOfferInfo offer = SampleOffer(3);
    // The route differs from the sample so the form is seen to copy this offer's own from_no.
    offer.from_no = 120300;
    offer.to_no = 270100;
    OpenFrameFor(offer, 1);
    CReleaseOrderSettingDlg* f = Form(0);
    EXPECT_EQ(f->m_nFromArea, 120300);
    // the vehicle match of the prefilled route has its answer before the refusal is set up
    ASSERT_TRUE(PumpUntil([&] { return f->m_bMatchDone != 0; }));
    // The injected 400 answers the first press. The box must show the refusal's message under the
    // failure caption, and the second press must then succeed.
    Fault("status", "/order/truckorders", 400);
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"服务器繁忙，请稍后再试")) << "an answer to an offer shows the refusal's Message too";
    EXPECT_EQ(s_boxes.back().strCaption, std::wstring(L"下单失败"));
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"下单成功"));
    std::vector<Json::Value> sent;
    // Sent matches by prefix, so the exact path is checked again to keep only the truck-order
    // requests themselves.
    for (const Json::Value& rec : Sent("/order/truckorders"))
        if (rec["path"].asString() == "/order/truckorders")
            sent.push_back(rec);
    ASSERT_EQ(sent.size(), 2u);
    // The second request is the one that succeeded. It names the offer and its owner, carries
    // broadcast type 4, and keeps the offer's truck fields and message.
    const Json::Value& d = sent[1]["data"];
    EXPECT_EQ(d["offer_id"].asInt(), 71);
    EXPECT_EQ(d["for_user_id"].asInt(), 20011);
    EXPECT_EQ(d["broadcast_type"].asInt(), 4);
    EXPECT_EQ(d["truck_type"].asString(), u8"厢车");
    EXPECT_EQ(d["truck_length"].asString(), u8"6.8米");
    EXPECT_EQ(d["msg"].asString(), u8"泡沫板 今天装 泡货21.5方");
}

// The keypad writes into whichever number field was clicked last. With no target its keys are
// disabled. The amount field takes keys with no range check, the truck count takes them with one,
// and a click on the message field clears the target.
TEST_F(Publish, TheKeypadWritesIntoTheFocusedNumberField)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    CSoftKeyboardDlg* pPad = f->m_pKeypad;
    ASSERT_TRUE(pPad);
    EXPECT_FALSE(::IsWindowEnabled(Item(pPad, IDC_KEY_5))) << "no field yet";
    Click(Item(f, IDC_ROS_AMOUNT));
    EXPECT_EQ(pPad->m_nTargetId, IDC_ROS_AMOUNT);
    EXPECT_EQ(pPad->m_bRangeCheck, 0);
    EXPECT_TRUE(::IsWindowEnabled(Item(pPad, IDC_KEY_5)));
    Click(Item(pPad, IDC_KEY_5));
    Click(Item(pPad, IDC_KEY_0));
    // Keys 5 and 0 append to the field, giving 50, and the message is regenerated from the new
    // amount.
    EXPECT_EQ(Text(f, IDC_ROS_AMOUNT), CString(L"50"));
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"用车1辆 普货50吨"));
    Click(Item(f, IDC_ROS_TRUCKS));
    EXPECT_EQ(pPad->m_nTargetId, IDC_ROS_TRUCKS);
    EXPECT_EQ(pPad->m_bRangeCheck, 1) << "1 to 100 for the number of trucks";
    Click(Item(f, IDC_ROS_MESSAGE));
    EXPECT_EQ(pPad->m_nTargetId, 0);
    EXPECT_FALSE(::IsWindowEnabled(Item(pPad, IDC_KEY_5)));
    CRect rcPad = ChildRect(pPad->m_hWnd);
    // The keypad sits 15 pixels right of the amount label's left edge and 7 pixels below the
    // amount field.
    EXPECT_EQ(rcPad.left, ChildRect(Item(f, IDC_ROS_AMOUNT_LABEL)).left + 15);
    EXPECT_EQ(rcPad.top, ChildRect(Item(f, IDC_ROS_AMOUNT)).bottom + 7);
}

// A bids card holding an order and a special offer opens the publish frame from its grab button.
// The frame is read from inside its own modal loop and then closed, which also ends the card's
// DoModal.
TEST_F(Publish, TheOrderCardOfASpecialOfferOpensTheFramePrefilled)
{
    COrderBidsDlg card;
    card.m_bOrderGiven = 1;
    card.m_order.order_id = 100001;
    card.m_order.order_status = 1;
    card.m_order.user_id = 20011;
    card.m_bSpecialOffer = 1;
    card.m_offer = SampleOffer(2);
    card.m_bidInfo.user_type = 1;
    // -2 is a kind the frame is not seen to use here, so if it is left unchanged the second step
    // never ran.
    int nKind = -2, bFromOffer = 0;
    CString strAmount;
    HWND hFrameOwner = nullptr, hCard = nullptr;
    BOOL bCardEnabled = TRUE;
    // The first step waits for the card with no frame yet, so it fires once and not again after
    // the frame opens.
    When([] { return FindShown<COrderBidsDlg>() != nullptr && !FindShown<CReleaseOrderDlg>(); },
         [] { ::PostMessageW(::GetDlgItem(FindShown<COrderBidsDlg>()->m_hWnd, IDC_BIDS_GRAB), BM_CLICK, 0, 0); });
    // Everything is read while both dialogs still exist, since their windows are gone once DoModal
    // returns. The frame's owner must be the card, and the card must be disabled behind it.
    When([] { return FindShown<CReleaseOrderDlg>() != nullptr; },
         [&] {
             CReleaseOrderDlg* pFrame = FindShown<CReleaseOrderDlg>();
             nKind = pFrame->m_nCurKind;
             hFrameOwner = ::GetWindow(pFrame->m_hWnd, GW_OWNER);
             hCard = FindShown<COrderBidsDlg>()->m_hWnd;
             bCardEnabled = ::IsWindowEnabled(hCard);
             bFromOffer = pFrame->m_pForms[1]->m_bFromOffer;
             pFrame->m_pForms[1]->GetDlgItemText(IDC_ROS_AMOUNT, strAmount);
             ::PostMessageW(pFrame->m_pBtnClose->m_hWnd, BM_CLICK, 0, 0);
         });
    card.DoModal();
    EXPECT_TRUE(AllStepsDone()) << "the grab button opened the frame, and closing it closed the card";
    EXPECT_EQ(nKind, 1);
    EXPECT_EQ(bFromOffer, 1);
    EXPECT_EQ(strAmount, CString(L"21.5"));
    EXPECT_NE(hCard, nullptr);
    EXPECT_EQ(hFrameOwner, hCard);
    EXPECT_FALSE(bCardEnabled) << "the card takes no input behind the frame opened from it";
    // No bid request was made for the offer.
    EXPECT_TRUE(Sent("/order/bids/bid").empty()) << "an offer is answered in the frame, not grabbed";
}

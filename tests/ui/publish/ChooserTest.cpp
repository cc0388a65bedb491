// Truck orders for official and familiar trucks: the vehicle-source picker,
// the match's counts, the truck lists, the chooser with its cards, the
// driver chosen as for_user_id.
#include "PublishUiTest.h"

#include "client/publish/CarSelDlg.h"
#include "client/publish/CarSelFriendCardDlg.h"
#include "client/publish/CarSelFriendDlg.h"
#include "client/publish/CarSelOfficialCardDlg.h"
#include "client/publish/CarSelOfficialDlg.h"
#include "client/publish/ReleaseOrderSelCarDlg.h"
#include "common/AsyncDownloader.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "common/TextConvert.h"
#include "resources/OrdersRes.h"
#include "ui/KVButton.h"
#include "ui/KVMessageBoxDlg.h"

// Drives the truck-order form of the publish window in UI tests, from the vehicle-source picker
// through the chooser of official or familiar drivers to the order the fake service records. The
// fixture's helpers fill a route on the form, answer the skinned question box and count the next
// chooser, keeping what they saw in member fields the tests check afterwards. Tests set the
// service first with MakeOfficial, Control or Fault, register a When step for the box or chooser,
// then click submit. Since the box or chooser is handled by that step, each test registers it
// before the click that shows the window. Results are then read from the requests Sent returns and
// from the form's fields.
class PublishChooser : public Publish
{
protected:
    // A truck order 北京朝阳区 to 广州 (line 17 of an official user), with the
    // detailed addresses official trucks need.
    CReleaseOrderSettingDlg* FillLineOrder(bool bOnLine = true)
    {
        // Form(0) is the first order form of the frame just opened; every step below acts on it.
        OpenFrame();
        CReleaseOrderSettingDlg* f = Form(0);
        // Area 1 is the start and area 2 the destination, each picked from province down to
        // district or the whole city.
        PickArea(f, 1, {L"北京", L"朝阳区"});
        // With bOnLine false the destination is Ningbo, which ARouteOutsideTheSignedLinesIsRefused
        // expects to fall on no signed line (official_line_id 0).
        if (bOnLine)
            PickArea(f, 2, {L"广东", L"广州", L"全广州"});
        else
            PickArea(f, 2, {L"浙江", L"宁波", L"全宁波"});
        // Typing the detailed address can leave the combo's dropdown open, so CB_SHOWDROPDOWN
        // FALSE closes it before the next control is used.
        Type(Item(f, IDC_ROS_FROM_PLACE), L"朝阳路");
        ::SendMessageW(Item(f, IDC_ROS_FROM_PLACE), CB_SHOWDROPDOWN, FALSE, 0);
        Type(Item(f, IDC_ROS_TO_PLACE), L"白云路");
        ::SendMessageW(Item(f, IDC_ROS_TO_PLACE), CB_SHOWDROPDOWN, FALSE, 0);
        // The truck length is the last input; the wait below needs the vehicle match it leads to.
        ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"9.6米");
        // EXPECT rather than ASSERT, so the form is still returned and the test goes on to report
        // its own failures.
        EXPECT_TRUE(PumpUntil([&] { return f->m_bMatchDone && !f->m_bMatchFailed; }));
        return f;
    }
    // A truck order 北京朝阳区 to 广州 for familiar trucks, the source
    // chosen with the picker's radio button; bMatch waits for a good match.
    CReleaseOrderSettingDlg* FillFamiliarOrder(bool bMatch = true)
    {
        OpenFrame();
        CReleaseOrderSettingDlg* f = Form(0);
        // The radio button is clicked, not the painted picture, so this works in both the
        // two-source and three-source layouts.
        Click(Item(f->m_pCarSourcePicker, IDC_SELCAR_FRIEND));
        // Source 2 is familiar trucks, as the picker tests below also show.
        EXPECT_TRUE(PumpUntil([&] { return f->m_nCarSource == 2; }));
        PickArea(f, 1, {L"北京", L"朝阳区"});
        PickArea(f, 2, {L"广东", L"广州", L"全广州"});
        ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"9.6米");
        // With bMatch false only the end of the match is awaited, so a test that makes the match
        // fail still gets the form back.
        EXPECT_TRUE(PumpUntil([&] { return f->m_bMatchDone && (!bMatch || !f->m_bMatchFailed); }));
        return f;
    }
    static std::vector<Json::Value> Orders()
    {
        // Sent for the order path can also return longer paths such as /order/truckorders/match or
        // /friend; only an exact match counts as a published order.
        std::vector<Json::Value> out;
        for (const Json::Value& rec : Sent("/order/truckorders"))
            if (rec["path"].asString() == "/order/truckorders")
                out.push_back(rec);
        return out;
    }
    // Closes a skinned question box by one of its buttons; keeps its texts.
    void AnswerQuestionBox(int nButton)
    {
        // Nothing is read until the box is shown; the step then copies its texts and colours
        // before answering, because the box is gone after the answer.
        When([] { return FindShown<CKVMessageBoxDlg>() != nullptr; },
             [this, nButton] {
                 CKVMessageBoxDlg* pBox = FindShown<CKVMessageBoxDlg>();
                 m_strBoxTitle = pBox->m_strCaption;
                 m_strBoxMessage = pBox->m_strMessage;
                 m_strBoxOk = pBox->m_strOkText;
                 m_strBoxCancel = pBox->m_strCancelText;
                 m_clrBoxFrame = pBox->m_clrFrame;
                 m_clrBoxCancel = pBox->m_clrCancel;
                 m_strBoxClose = pBox->m_strCloseImage;
                 // Posted rather than sent, so the box handles the button through its own message
                 // loop after this step returns.
                 pBox->PostMessage(WM_COMMAND, nButton, 0);
             });
    }
    // Stay empty when no box was shown; APrefilledTruckOrderCarriesTheRouteOfItsAreas relies on
    // that.
    CString m_strBoxTitle, m_strBoxMessage, m_strBoxOk, m_strBoxCancel, m_strBoxClose;
    // Zero until a box is seen, so a test comparing a colour fails when no box appeared.
    KVARGB m_clrBoxFrame = 0, m_clrBoxCancel = 0;

    // The next chooser that opens is counted, its familiar cards noted, and closed.
    void CountNextChooser()
    {
        When([] { return FindShown<CCarSelDlg>() != nullptr; },
             [this] {
                 CCarSelDlg* p = FindShown<CCarSelDlg>();
                 ++m_nChoosersOpened;
                 // -1 when the chooser has no familiar list, as for an official chooser, so a
                 // count of 5 proves familiar cards were shown.
                 m_nChooserCards = p->m_pFriendList ? (int)p->m_pFriendList->m_trucks.GetCount() : -1;
                 ::PostMessageW(p->m_pBtnClose->m_hWnd, BM_CLICK, 0, 0);
             });
    }
    // Presses submit with the reply of the list request held by the service,
    // makes the change while the list loads, then lets the reply go and waits
    // until the form has taken it.
    void SubmitAndChangeWhileTheListLoads(CReleaseOrderSettingDlg* f, const char* pszPath,
                                          const std::function<void()>& change)
    {
        // Counted first so the wait below can tell the new list request from earlier ones.
        const size_t nSent = Sent(pszPath).size();
        // The service holds the reply to this path until the control request below releases it, so
        // the change happens while the list is still loading.
        Fault("delay", pszPath, 12000);
        // Registered before the click, so a chooser opened by the stale list would be counted and
        // the tests' count of 0 would fail.
        CountNextChooser();
        Click(Item(f, IDC_ROS_SUBMIT));
        ASSERT_TRUE(PumpUntil([&] { return Sent(pszPath).size() > nSent; })) << "the list is asked for";
        // Runs between the request and its reply; ASSERTs inside it stop only the lambda, which is
        // why callers wrap this helper in ASSERT_NO_FATAL_FAILURE.
        change();
        // The body names only the path, and the service lets the held reply for that path go.
        Json::Value release;
        release["path"] = pszPath;
        std::string reply;
        ASSERT_EQ(CFakePlatform::Raw(L"POST", L"/__control/release", Json::writeString(Json::StreamWriterBuilder(), release),
                                     reply),
                  200);
        ASSERT_TRUE(WaitForSent(pszPath, nSent + 1));
        // Done only when no worker thread is left and no WM_TRUCK_LIST_READY is queued for the
        // form, so the late list has been handled before the caller checks that it was dropped.
        ASSERT_TRUE(PumpUntil([&] {
            MSG msg;
            return CReleaseOrderSettingDlg::GetWorkersInFlight() == 0 &&
                   !::PeekMessageW(&msg, f->m_hWnd, WM_TRUCK_LIST_READY, WM_TRUCK_LIST_READY, PM_NOREMOVE);
        }));
    }
    // Presses submit again and waits until the chooser it opens is closed.
    void SubmitAgain(CReleaseOrderSettingDlg* f)
    {
        if (AllStepsDone()) // else the step still waiting counts this chooser
            CountNextChooser();
        // The form now asks for the list of the source and route it shows, which opens the
        // chooser.
        Click(Item(f, IDC_ROS_SUBMIT));
        // Both conditions are needed: the step must have counted the chooser and closed it before
        // the counts are read.
        ASSERT_TRUE(PumpUntil([&] { return AllStepsDone() && !FindShown<CCarSelDlg>(); }, 10000));
    }
    // Grows once for each chooser a CountNextChooser step sees.
    int m_nChoosersOpened = 0;
    int m_nChooserCards = -1;
};

TEST_F(PublishChooser, AnOfficialUserSeesThreeSourcesAndStartsWithOfficialTrucks)
{
    // A user with official trucks gets the official picture and starts on source 0.
    MakeOfficial(true);
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    CReleaseOrderSelCarDlg* pPicker = f->m_pCarSourcePicker;
    ASSERT_TRUE(pPicker);
    EXPECT_EQ(pPicker->m_nSource, 0);
    EXPECT_EQ(f->m_nCarSource, 0);
    EXPECT_TRUE(::IsWindowVisible(Item(pPicker, IDC_SELCAR_OFFICIAL)));
    // The hit rectangle of the official picture, in picker client coordinates.
    EXPECT_EQ(pPicker->m_rcSource[0], CRect(53, 5, 93, 45));
    // The submit button's colour follows the source: this value for official, 0xff0099ce for
    // familiar and 0xff4d7198 for outside trucks in these tests.
    EXPECT_EQ(f->m_btnSubmit.m_clrBack, 0xffd89128u);
    EXPECT_TRUE(::IsWindowVisible(Item(f, IDC_ROS_FROM_PLACE))) << "official trucks need the detailed addresses";
    // a click on the picture of familiar trucks (painted, not a control)
    ::PostMessageW(pPicker->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(236, 25));
    // Clicking the painted picture reaches the form through the picker and sets the source to 2.
    ASSERT_TRUE(PumpUntil([&] { return f->m_nCarSource == 2; }));
    EXPECT_EQ(f->m_btnSubmit.m_clrBack, 0xff0099ceu);
    EXPECT_EQ(f->m_btnSubmit.m_clrBackHover, 0xff72c7e4u);
    EXPECT_TRUE(IsDlgButtonChecked(pPicker->m_hWnd, IDC_SELCAR_FRIEND));
    EXPECT_FALSE(IsDlgButtonChecked(pPicker->m_hWnd, IDC_SELCAR_OFFICIAL));
    // outside the pictures nothing changes
    ::PostMessageW(pPicker->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 60));
    // Gives the posted click time to be handled, so the unchanged source is checked after it.
    PumpFor(50);
    EXPECT_EQ(f->m_nCarSource, 2);
}

TEST_F(PublishChooser, AUserWithoutOfficialTrucksSeesTwoSources)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    CReleaseOrderSelCarDlg* pPicker = f->m_pCarSourcePicker;
    // Without official trucks the picker starts on source 1, outside trucks.
    EXPECT_EQ(pPicker->m_nSource, 1);
    EXPECT_EQ(f->m_nCarSource, 1);
    EXPECT_FALSE(::IsWindowVisible(Item(pPicker, IDC_SELCAR_OFFICIAL)));
    EXPECT_FALSE(::IsWindowVisible(Item(pPicker, IDC_SELCAR_OFFICIAL_LABEL)));
    // The empty rectangle keeps clicks from choosing the hidden official source.
    EXPECT_TRUE(pPicker->m_rcSource[0].IsRectEmpty());
    // The two remaining pictures sit 110 pixels apart, from 85 and from 195.
    EXPECT_EQ(pPicker->m_rcSource[1], CRect(85, 5, 125, 45));
    EXPECT_EQ(pPicker->m_rcSource[2], CRect(195, 5, 235, 45));
    EXPECT_EQ(f->m_btnSubmit.m_clrBack, 0xff4d7198u);
    // the label of the current source posts nothing; the other one switches
    Click(Item(pPicker, IDC_SELCAR_FRIEND_LABEL));
    ASSERT_TRUE(PumpUntil([&] { return f->m_nCarSource == 2; }));
    // The switch alone shows the no-vehicle text, because no familiar match has counted any truck
    // yet.
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT), CString(L"获取不到可用车辆信息")) << "no match yet: zero counts";
    Click(Item(pPicker, IDC_SELCAR_OUTSIDE));
    ASSERT_TRUE(PumpUntil([&] { return f->m_nCarSource == 1; }));
}

TEST_F(PublishChooser, ARouteOutsideTheSignedLinesIsRefused)
{
    MakeOfficial(true);
    // The Ningbo destination falls on no signed line, so the form sets line id 0 and shows the
    // no-vehicle text.
    CReleaseOrderSettingDlg* f = FillLineOrder(false);
    EXPECT_EQ(f->m_match.official_line_id, 0);
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT), CString(L"获取不到可用车辆信息"));
    // Registered before the click, since submit shows the box from inside the click.
    AnswerQuestionBox(IDCANCEL);
    Click(Item(f, IDC_ROS_SUBMIT));
    // Waits until the step has answered the box with 返回.
    ASSERT_TRUE(PumpUntil([&] { return AllStepsDone(); }));
    EXPECT_EQ(m_strBoxTitle, CString(L"签约线路不符"));
    EXPECT_EQ(m_strBoxMessage, CString(L"您选择的地址与您签约的线路不符，请重新选择"));
    EXPECT_EQ(m_strBoxOk, CString(L"确定"));
    EXPECT_EQ(m_strBoxCancel, CString(L"返回"));
    EXPECT_EQ(m_clrBoxFrame, 0xff333333u);
    // Only the file name is compared, since the image path starts with a directory:
    // "exit_nor_official_car.png" is 25 characters.
    EXPECT_EQ(m_strBoxClose.Right(25), CString(L"exit_nor_official_car.png"));
    PumpFor(100);
    // A refused route asks for neither the official list nor an order.
    EXPECT_TRUE(Orders().empty());
    EXPECT_TRUE(Sent("/official/lineInfo").empty());
}

TEST_F(PublishChooser, AnOfficialDriverIsChosenAndTheOrderGoesToHim)
{
    MakeOfficial(true);
    CReleaseOrderSettingDlg* f = FillLineOrder();
    EXPECT_EQ(f->m_match.official_line_id, 17);
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT), CString(L"专车5辆，可用4辆"));
    std::vector<int> ids;
    std::vector<CString> prices, states, distances, arrivals, buttons;
    CString strTitle, strCount;
    int nPictures = 0, nEnabled = 0;
    // Reads the chooser's title and count as soon as its official list exists, before the cards
    // are clicked.
    When([] { return FindShown<CCarSelDlg>() != nullptr && FindShown<CCarSelDlg>()->m_pOfficialList; },
         [&] {
             CCarSelDlg* p = FindShown<CCarSelDlg>();
             strTitle = p->m_strTitle;
             p->GetDlgItemText(IDC_CARSEL_COUNT, strCount);
         });
    // the pictures have arrived (or failed) once every card has been painted after its download
    When(
        [] {
            CCarSelDlg* p = FindShown<CCarSelDlg>();
            // Downloads run on CAsyncDownloader threads; zero left means each card's picture has
            // arrived or failed.
            return p && p->m_pOfficialList && CAsyncDownloader::GetThreadsInFlight() == 0;
        },
        [&] {
            CCarSelDlg* p = FindShown<CCarSelDlg>();
            for (POSITION pos = p->m_pOfficialList->m_trucks.GetHeadPosition(); pos;)
            {
                // Each list entry holds its card window as a CWnd; for the official list it is a
                // CCarSelOfficialCardDlg.
                CCarSelOfficialCardDlg* pCard = (CCarSelOfficialCardDlg*)p->m_pOfficialList->m_trucks.GetNext(pos).card;
                ids.push_back(pCard->m_truck.user_id);
                prices.push_back(Text(pCard, IDC_CARD_PRICE));
                states.push_back(Text(pCard, IDC_CARD_STATE));
                distances.push_back(Text(pCard, IDC_CARD_DISTANCE));
                arrivals.push_back(Text(pCard, IDC_CARD_ARRIVAL));
                buttons.push_back(pCard->m_pButton->m_strText);
                nEnabled += pCard->m_pButton->IsWindowEnabled() ? 1 : 0;
                // Counts cards whose picture file exists on disk at this point, before the chooser
                // closes.
                nPictures += FileExists(pCard->m_strPicturePath) ? 1 : 0;
            }
            // the second card's button
            CWnd* pSecond = p->m_pOfficialList->m_trucks.GetAt(p->m_pOfficialList->m_trucks.FindIndex(1)).card;
            ::PostMessageW(((CCarSelOfficialCardDlg*)pSecond)->m_pButton->m_hWnd, BM_CLICK, 0, 0);
        });
    Click(Item(f, IDC_ROS_SUBMIT));
    // Waits up to 15000 for the box that reports the published order.
    ASSERT_TRUE(WaitForBox(L"下单成功", 15000));
    // Both When steps must have run, or the values collected above are still empty.
    ASSERT_TRUE(AllStepsDone());
    EXPECT_EQ(strTitle, CString(L"选择专车司机"));
    EXPECT_EQ(strCount, CString(L"当前有专车5辆，可预约4辆"));
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(prices[0].Left(2), CString(L"￥ "));
    EXPECT_EQ(states[1], CString(L"北京→广州")) << "the truck on a task";
    EXPECT_EQ(states[0], CString(L"空闲"));
    EXPECT_EQ(distances[0].Left(4), CString(L"距广州:"));
    EXPECT_EQ(arrivals[0].Left(2), CString(L"约："));
    // The card at index 3 cannot be booked; with the four enabled buttons this matches 可用4辆.
    EXPECT_EQ(buttons[3], CString(L"不可预约"));
    EXPECT_EQ(buttons[0], CString(L"预约"));
    EXPECT_EQ(nEnabled, 4);
    EXPECT_EQ(nPictures, 4) << "the last driver's picture is missing on the picture host";

    std::vector<Json::Value> lists = Sent("/official/lineInfo");
    ASSERT_EQ(lists.size(), 1u);
    // The path carries the line id 17 and false; the start latitude travels in the query, not the
    // body.
    EXPECT_EQ(lists[0]["path"].asString(), "/official/lineInfo/17/false");
    char szLat[32];
    // Formatted with %f, as in the query, so the form's float is compared with six decimals.
    snprintf(szLat, sizeof(szLat), "%f", (double)f->m_fFromLat);
    EXPECT_EQ(lists[0]["query"]["fromLat"].asString(), szLat);
    EXPECT_EQ(lists[0]["body"].asString(), "");
    EXPECT_EQ(m_pHost->Count(WM_SHOW_LOADING), 2) << "shown and hidden again";

    std::vector<Json::Value> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    const Json::Value& d = orders[0]["data"];
    // The published order names the driver of the second card, and the form keeps the same id.
    EXPECT_EQ(d["for_user_id"].asInt(), ids[1]);
    EXPECT_EQ(f->m_nForUserId, ids[1]);
    // Official orders to a chosen driver go with broadcast type 5, is_official and the line id.
    EXPECT_EQ(d["broadcast_type"].asInt(), 5);
    EXPECT_TRUE(d["is_official"].asBool());
    EXPECT_EQ(d["line_id"].asInt(), 17);
    EXPECT_EQ(d["is_leave"].asInt(), 0);
    // The detailed addresses typed in FillLineOrder reach the order as from_name and to_name.
    EXPECT_EQ(d["from_name"].asString(), u8"朝阳路");
    EXPECT_EQ(d["to_name"].asString(), u8"白云路");
    // the cards' pictures went with the chooser
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(PublishTestDir() + L"PhotoTmp\\*.jpg", &fd);
    // No jpg left in PhotoTmp means the chooser removed its cards' pictures when it closed.
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "a picture file was left behind";
    if (h != INVALID_HANDLE_VALUE)
        ::FindClose(h);
}

TEST_F(PublishChooser, NoUsableOfficialTruckOffersOutsideTrucks)
{
    MakeOfficial(true);
    Json::Value settings;
    // The match now reports three official trucks, none of them usable, so submit asks instead of
    // opening the chooser.
    settings["match"]["official_truck_count"] = 3;
    settings["match"]["official_usable_truck_count"] = 0;
    Control(settings);
    CReleaseOrderSettingDlg* f = FillLineOrder();
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT), CString(L"专车3辆，可用0辆"));
    // IDOK is the button labelled 外调车, which publishes to outside trucks.
    AnswerQuestionBox(IDOK);
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"下单成功"));
    EXPECT_EQ(m_strBoxTitle, CString(L"无可用专车"));
    EXPECT_EQ(m_strBoxMessage, CString(L"当前有专车3辆，可预约0辆。请稍后再试，或使用外调车。"));
    EXPECT_EQ(m_strBoxOk, CString(L"外调车"));
    EXPECT_EQ(m_strBoxCancel, CString(L"返回"));
    EXPECT_EQ(m_clrBoxCancel, 0xffccccccu);
    std::vector<Json::Value> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    // With outside trucks the order has broadcast type 1, no official flag and no driver.
    EXPECT_EQ(orders[0]["data"]["broadcast_type"].asInt(), 1);
    EXPECT_FALSE(orders[0]["data"]["is_official"].asBool());
    EXPECT_EQ(orders[0]["data"]["for_user_id"].asInt(), 0);
    EXPECT_EQ(f->m_pCarSourcePicker->m_nSource, 0) << "the picker is not told";
    // The official list is never asked for when no truck is usable.
    EXPECT_TRUE(Sent("/official/lineInfo").empty());
}

TEST_F(PublishChooser, AFamiliarDriverIsChosen)
{
    CReleaseOrderSettingDlg* f = FillFamiliarOrder();
    // The familiar match counts five trucks for this route.
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT), CString(L"可用熟车5辆"));
    CString strTitle, strCount, strButton, strTruck;
    int nCards = 0;
    When([] { return FindShown<CCarSelDlg>() != nullptr; },
         [&] {
             CCarSelDlg* p = FindShown<CCarSelDlg>();
             strTitle = p->m_strTitle;
             p->GetDlgItemText(IDC_CARSEL_COUNT, strCount);
             CCarSelFriendDlg* pList = p->m_pFriendList;
             nCards = pList->m_trucks.GetCount();
             CCarSelFriendCardDlg* pCard =
                 (CCarSelFriendCardDlg*)pList->m_trucks.GetAt(pList->m_trucks.FindIndex(1)).card;
             strButton = pCard->m_pButton->m_strText;
             strTruck = Text(pCard, IDC_CARD_TRUCK);
             ::PostMessageW(pCard->m_pButton->m_hWnd, BM_CLICK, 0, 0);
         });
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"下单成功", 15000));
    EXPECT_EQ(strTitle, CString(L"选择熟车下单"));
    EXPECT_EQ(strCount, CString(L"当前为您匹配到可用熟车5辆，请选择。"));
    EXPECT_EQ(nCards, 5);
    EXPECT_EQ(strButton, CString(L"下单给他"));
    EXPECT_EQ(strTruck, CString(L"厢车6.8米"));
    std::vector<Json::Value> lists = Sent("/order/truckorders/friend");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_FALSE(lists[0]["data"]["is_official"].asBool());
    // The familiar list is asked for with broadcast type 2, while the order to a chosen familiar
    // driver goes with type 4.
    EXPECT_EQ(lists[0]["data"]["broadcast_type"].asInt(), 2);
    std::vector<Json::Value> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["data"]["for_user_id"].asInt(), 30002);
    EXPECT_EQ(orders[0]["data"]["broadcast_type"].asInt(), 4);
    EXPECT_FALSE(orders[0]["data"]["is_official"].asBool());
}

TEST_F(PublishChooser, NoFamiliarTruckAndAFailedList)
{
    Json::Value settings;
    // With friends set to 0 the service's match finds no familiar truck.
    settings["friends"] = 0;
    Control(settings);
    CReleaseOrderSettingDlg* f = FillFamiliarOrder();
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT), CString(L"获取不到可用车辆信息"));
    // IDCANCEL is 返回 on the no-familiar-trucks box.
    AnswerQuestionBox(IDCANCEL);
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(PumpUntil([&] { return AllStepsDone(); }));
    EXPECT_EQ(m_strBoxTitle, CString(L"无可用熟车"));
    EXPECT_EQ(m_strBoxMessage, CString(L"没有匹配到符合条件的熟车，请使用外调车试试吧！"));
    EXPECT_EQ(m_clrBoxFrame, 0xff0099ceu);
    PumpFor(100);
    EXPECT_TRUE(Orders().empty()) << "返回 sends nothing";
    EXPECT_TRUE(Sent("/order/truckorders/friend").empty());

    // the match names trucks, but the list request fails: the chooser shows the list it has
    settings["friends"] = Json::Value();
    Control(settings);
    // A new length starts a new match for the same route.
    ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"13米");
    ASSERT_TRUE(PumpUntil([&] { return f->m_bMatchDone && Text(f, IDC_ROS_CAR_COUNT) == L"可用熟车5辆"; }));
    // From here the familiar list request answers with status 500.
    Fault("status", "/order/truckorders/friend", 500);
    int nCards = -1;
    CString strCount;
    When([] { return FindShown<CCarSelDlg>() != nullptr; },
         [&] {
             CCarSelDlg* p = FindShown<CCarSelDlg>();
             nCards = p->m_pFriendList->m_trucks.GetCount();
             p->GetDlgItemText(IDC_CARSEL_COUNT, strCount);
             ::PostMessageW(p->m_pBtnClose->m_hWnd, BM_CLICK, 0, 0);
         });
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(PumpUntil([&] { return AllStepsDone() && !FindShown<CCarSelDlg>(); }, 10000));
    // The failed list gives no cards, yet the chooser still opens, with the match's count of five.
    EXPECT_EQ(nCards, 0);
    EXPECT_EQ(strCount, CString(L"当前为您匹配到可用熟车5辆，请选择。")) << "the match's count, not the list's";
    PumpFor(100);
    EXPECT_TRUE(Orders().empty()) << "closing the chooser publishes nothing";
    EXPECT_EQ(f->m_nForUserId, 0);
}

TEST_F(PublishChooser, AFailedMatchIsShownAndAskedAgainOnSubmit)
{
    // Every match request now fails with status 400.
    Fault("status", "/order/truckorders/match", 400);
    // bMatch false waits only for the failed match to end.
    CReleaseOrderSettingDlg* f = FillFamiliarOrder(false);
    EXPECT_TRUE(f->m_bMatchFailed);
    EXPECT_EQ(LastBoxText(), std::wstring(L"服务器繁忙，请稍后再试"));
    // The failed match replaces the waiting text with the no-vehicle text.
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT), CString(L"获取不到可用车辆信息")) << "not left on the waiting text";
    const size_t nMatches = Sent("/order/truckorders/match").size();
    // Submit after a failed match does not publish; it shows the loading text and asks for the
    // match again.
    Click(Item(f, IDC_ROS_SUBMIT));
    EXPECT_EQ(LastBoxText(), std::wstring(L"专车数据加载中，请稍后。。。"));
    // The new match is a second request, counted from the number seen before the click.
    ASSERT_TRUE(WaitForSent("/order/truckorders/match", nMatches + 1));
    // The fault is still set, yet the new match must finish without failing for this wait to
    // succeed.
    ASSERT_TRUE(PumpUntil([&] { return f->m_bMatchDone && !f->m_bMatchFailed; }));
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT), CString(L"可用熟车5辆"));
}

TEST_F(PublishChooser, TheListScrollsByItsBarAndTheWheel)
{
    // A bare chooser dialog hosts the list, so the list's scrolling is tested without the form.
    CBaseDialog host(IDD_CARSEL);
    host.Create(IDD_CARSEL, nullptr);
    host.MoveWindow(10, 10, 700, 400);
    host.ShowWindow(SW_SHOW);
    CCarSelFriendDlg list;
    // The trucks are added before Create; the cards checked below belong to these entries.
    for (int i = 0; i < 4; i++)
    {
        FriendTruckInfo truck;
        truck.id = 30001 + i;
        truck.name.Format(L"司机%d", i + 1);
        list.m_trucks.AddTail(truck);
    }
    ASSERT_TRUE(list.Create(IDD_CARSEL_LIST, &host));
    CRect rc;
    list.GetWindowRect(&rc);
    CRect rcInside;
    list.GetClientRect(&rcInside);
    // The outer height adds the border to 300, so the client area is exactly 300 pixels high.
    list.MoveWindow(0, 0, rc.Width(), 300 + rc.Height() - rcInside.Height());
    list.UpdateScrollRange();
    list.ShowWindow(SW_SHOW);
    CRect rcClient;
    list.GetClientRect(&rcClient);
    ASSERT_EQ(rcClient.Height(), 300);
    // The range is the height of all cards minus the visible height.
    EXPECT_EQ(list.m_nScrollMax, 200) << "four cards of 125 in 300 pixels: 500 - 300";
    auto cardTop = [&](int i) { return ChildRect(list.m_trucks.GetAt(list.m_trucks.FindIndex(i)).card->m_hWnd).top; };
    EXPECT_EQ(cardTop(1), 125);
    // A wheel delta of -120 scrolls down by one step.
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
    // 200 / 50 = 4.
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 4) << "a wheel step is the range over 50";
    // Cards move up by the scroll position: 125 - 4 = 121.
    EXPECT_EQ(cardTop(1), 121);
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 0);
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 0) << "no step above the top";
    // A line step is one pixel: 0 + 1 = 1.
    list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 1);
    list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 1) << "a page past the end is ignored";
    // At the bottom the position equals the range, 200; card 3 then starts at 375 - 200 = 175.
    list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 200);
    EXPECT_EQ(cardTop(3) + 125, 300) << "the last card ends at the bottom";
    list.SendMessage(WM_VSCROLL, SB_TOP, 0);
    // At the top card 0 is back at 0.
    EXPECT_EQ(cardTop(0), 0);
    list.DestroyWindow();
    // The card entries are removed when the list window is destroyed.
    EXPECT_TRUE(list.m_trucks.IsEmpty()) << "the cards went with the list";

    // three cards in 400 pixels fit: no range, the wheel does nothing
    CCarSelFriendDlg fits;
    // Default trucks are enough here; only the number of cards matters.
    for (int i = 0; i < 3; i++)
        fits.m_trucks.AddTail(FriendTruckInfo());
    ASSERT_TRUE(fits.Create(IDD_CARSEL_LIST, &host));
    fits.MoveWindow(0, 0, rc.Width(), 400);
    fits.UpdateScrollRange();
    // 3 × 125 = 375 fits in 400, so the range is 0.
    EXPECT_EQ(fits.m_nScrollMax, 0);
    fits.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
    EXPECT_EQ(fits.GetScrollPos(SB_VERT), 0);
    fits.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(PublishChooser, OnlyTheNewestMatchAndListAreApplied)
{
    CReleaseOrderSettingDlg* f = FillFamiliarOrder();
    // Kept from the newest match, to compare with after the stale answer.
    const int nUsers = f->m_match.match_users_count;
    // an answer to an older match arrives after the newest one
    TruckMatchResultInfo* pOld = new TruckMatchResultInfo;
    // Marked parsed, so the stale answer is dropped only because of its sequence.
    pOld->bParsed = true;
    pOld->match.match_users_count = nUsers + 100;
    // The WPARAM is the match sequence; one below the current one marks an older match.
    f->PostMessage(WM_MATCH_RESULT, (WPARAM)(f->m_nMatchSequence - 1), (LPARAM)pOld);
    PumpFor(50);
    // The count is unchanged, so the stale answer was not applied.
    EXPECT_EQ(f->m_match.match_users_count, nUsers);
    EXPECT_TRUE(f->m_bMatchDone);
    TruckListResultInfo* pList = new TruckListResultInfo;
    pList->bParsed = true;
    // Kind 1 is the familiar list, the kind the local-mode test below shows with familiar cards.
    pList->nListKind = 1;
    pList->friends.AddTail(FriendTruckInfo());
    // A list sequence 5 past the current one was never asked for.
    f->PostMessage(WM_TRUCK_LIST_READY, (WPARAM)(f->m_nListSequence + 5), (LPARAM)pList);
    PumpFor(50);
    EXPECT_TRUE(f->m_friendTrucks.IsEmpty()) << "a list nobody asked for";
    // A dropped list opens no chooser.
    EXPECT_EQ(FindShown<CCarSelDlg>(), nullptr);
}

// A list asked for before the vehicle source or the route changed is not
// applied and opens no chooser; the next submit asks for the list of what the
// form shows, and that one opens it.
TEST_F(PublishChooser, AListForAnotherVehicleSourceOpensNoChooser)
{
    MakeOfficial(true);
    CReleaseOrderSettingDlg* f = FillLineOrder();
    // The official list is held while the source is switched to familiar trucks.
    ASSERT_NO_FATAL_FAILURE(SubmitAndChangeWhileTheListLoads(f, "/official/lineInfo", [&] {
        Click(Item(f->m_pCarSourcePicker, IDC_SELCAR_FRIEND));
        ASSERT_TRUE(PumpUntil([&] { return f->m_nCarSource == 2; }));
    }));
    EXPECT_EQ(m_nChoosersOpened, 0) << "the official list is no chooser of familiar trucks";
    // The late official list is not kept.
    EXPECT_TRUE(f->m_officialTrucks.IsEmpty());
    ASSERT_NO_FATAL_FAILURE(SubmitAgain(f));
    EXPECT_EQ(m_nChoosersOpened, 1);
    EXPECT_EQ(m_nChooserCards, 5) << "the familiar trucks asked for now";
    // Only one familiar list request, the one made by the second submit.
    EXPECT_EQ(Sent("/order/truckorders/friend").size(), 1u);
}

TEST_F(PublishChooser, AListForTheRouteBeforeAChangeOpensNoChooser)
{
    CReleaseOrderSettingDlg* f = FillFamiliarOrder();
    ASSERT_NO_FATAL_FAILURE(SubmitAndChangeWhileTheListLoads(f, "/order/truckorders/friend", [&] {
        // The destination changes while the familiar list for Guangzhou is held.
        PickArea(f, 2, {L"浙江", L"宁波", L"全宁波"});
        // Waits for the new route's match, so the next submit uses it.
        ASSERT_TRUE(PumpUntil([&] { return f->m_bMatchDone && !f->m_bMatchFailed; }));
    }));
    EXPECT_EQ(m_nChoosersOpened, 0) << "the old route's trucks";
    EXPECT_TRUE(f->m_friendTrucks.IsEmpty());
    ASSERT_NO_FATAL_FAILURE(SubmitAgain(f));
    EXPECT_EQ(m_nChoosersOpened, 1);
    EXPECT_EQ(m_nChooserCards, 5);
    const std::vector<Json::Value> lists = Sent("/order/truckorders/friend");
    ASSERT_EQ(lists.size(), 2u);
    // The second request carries the destination the form now shows, unlike the first.
    EXPECT_EQ(lists[1]["data"]["to_no"].asInt(), f->m_nToArea) << "asked again for the route shown";
    EXPECT_NE(lists[0]["data"]["to_no"].asInt(), f->m_nToArea);
}

TEST_F(PublishChooser, PicturesStillOnTheirWayWhenTheChooserClosesLeaveNoFile)
{
    CReleaseOrderSettingDlg* f = FillFamiliarOrder();
    // Picture downloads are delayed so they are still running when the chooser closes.
    Fault("delay", "/truckpic/", 1500, 5);
    int nStarted = 0;
    When([] { return FindShown<CCarSelDlg>() != nullptr; },
         [&] {
             // The number of download threads is read just before the chooser is closed.
             nStarted = CAsyncDownloader::GetThreadsInFlight();
             ::PostMessageW(FindShown<CCarSelDlg>()->m_pBtnClose->m_hWnd, BM_CLICK, 0, 0);
         });
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(PumpUntil([&] { return AllStepsDone() && !FindShown<CCarSelDlg>(); }, 10000));
    EXPECT_GE(nStarted, 4) << "the downloads were running when it closed";
    // The late downloads must finish before the folder is checked, or their files could still
    // appear.
    ASSERT_TRUE(PumpUntil([] { return CAsyncDownloader::GetThreadsInFlight() == 0; }, 15000));
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(PublishTestDir() + L"PhotoTmp\\*", &fd);
    int nFiles = 0;
    if (h != INVALID_HANDLE_VALUE)
    {
        do
            nFiles += (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
        while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
    EXPECT_EQ(nFiles, 0) << "pictures that came after their card are removed";
    // Closing the chooser publishes no order.
    EXPECT_TRUE(Orders().empty());
}

TEST_F(PublishChooser, TheLocalTestModeShowsTheBuiltInTrucks)
{
    CCommonData* pData = GetCommonData();
    // In local mode the chooser shows built-in trucks without asking the service.
    pData->m_bLocalMode = 1;
    // Kind 1 shows the familiar list and kind 0 the official one.
    for (int nKind : {1, 0})
    {
        CCarSelDlg chooser;
        chooser.m_nListKind = nKind;
        // The counts are set directly; the number of cards follows the count for each kind, 2
        // familiar and 10 official, not the 8 usable.
        chooser.m_nFriendCount = 2;
        chooser.m_nOfficialCount = 10;
        chooser.m_nOfficialUsable = 8;
        int nCards = -1;
        When([] { return FindShown<CCarSelDlg>() != nullptr; },
             [&] {
                 CCarSelDlg* p = FindShown<CCarSelDlg>();
                 nCards = nKind == 1 ? p->m_pFriendList->m_trucks.GetCount() : p->m_pOfficialList->m_trucks.GetCount();
                 CRect rc;
                 p->GetWindowRect(&rc);
                 // The EXPECTs inside the step report the chooser's size while it is open.
                 EXPECT_EQ(rc.Width(), 650);
                 EXPECT_EQ(rc.Height(), 800);
                 ::PostMessageW(p->m_pBtnClose->m_hWnd, BM_CLICK, 0, 0);
             });
        // Closing with the close button ends the modal chooser with IDCANCEL.
        EXPECT_EQ(chooser.DoModal(), IDCANCEL);
        EXPECT_EQ(nCards, nKind == 1 ? 2 : 10);
        // No driver is chosen when the chooser is closed.
        EXPECT_EQ(chooser.m_nChosenId, 0);
    }
    pData->m_bLocalMode = 0;

    // the local mode also lets a truck order go without areas (the service refuses it)
    pData->m_bLocalMode = 1;
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"9.6米");
    // Local mode skips the area check, so the order is sent with no start or destination.
    Click(Item(f, IDC_ROS_SUBMIT));
    pData->m_bLocalMode = 0;
    // The service refuses the order without areas, and its message is shown.
    ASSERT_TRUE(WaitForBox(L"请求参数错误"));
    EXPECT_EQ(s_boxes.back().strCaption, std::wstring(L"下单失败")) << "the refusal's Message";
    ASSERT_EQ(Orders().size(), 1u);
    // The refused order was still sent, with from_no 0 because no start area was picked.
    EXPECT_EQ(Orders()[0]["data"]["from_no"].asInt(), 0);
}

TEST_F(PublishChooser, ADriverWithoutAnIdIsNotPublished)
{
    CReleaseOrderSettingDlg* f = FillFamiliarOrder();
    When([] { return FindShown<CCarSelDlg>() != nullptr; },
         [] { FindShown<CCarSelDlg>()->PostMessage(WM_TRUCK_CHOSEN, 0, 0); });
    Click(Item(f, IDC_ROS_SUBMIT));
    // That choice shows 选择失败, and no order is sent.
    ASSERT_TRUE(WaitForBox(L"选择失败", 10000));
    EXPECT_TRUE(Orders().empty());
    EXPECT_EQ(f->m_nForUserId, 0);
}

TEST_F(PublishChooser, TheCardsAreDrawnAsStrips)
{
    GetCommonData()->m_bLocalMode = 1;
    for (int nKind : {1, 0})
    {
        CCarSelDlg chooser;
        chooser.m_nListKind = nKind;
        DWORD clrBadge = 0, clrDivider = 0, clrBottom = 0, clrInside = 0, clrSecondDivider = 0;
        When([] { return FindShown<CCarSelDlg>() != nullptr; },
             [&] {
                 CCarSelDlg* p = FindShown<CCarSelDlg>();
                 CWnd* pCard = nKind == 1 ? p->m_pFriendList->m_trucks.GetHead().card
                                          : p->m_pOfficialList->m_trucks.GetHead().card;
                 // Pumped inside the step so the card is painted before the capture.
                 PumpFor(100);
                 CCapture cap(pCard->m_hWnd);
                 CRect rcTruck = ChildRect(::GetDlgItem(pCard->m_hWnd, IDC_CARD_TRUCK));
                 // Two pixels above the truck label's top-left corner is the badge around it.
                 clrBadge = cap.At(rcTruck.left + 1, rcTruck.top - 2);
                 // The first divider is at x 500 on a familiar card and x 425 on an official one,
                 // at y 95.
                 clrDivider = cap.At(nKind == 1 ? 500 : 425, 95);
                 // Only official cards have a second divider at x 525; it is checked for kind 0
                 // only.
                 clrSecondDivider = cap.At(525, 95);
                 // The capture's last row is the card's bottom line.
                 clrBottom = cap.At(200, cap.Height() - 1);
                 clrInside = cap.At(20, 10);
                 ::PostMessageW(p->m_pBtnClose->m_hWnd, BM_CLICK, 0, 0);
             });
        chooser.DoModal();
        EXPECT_EQ(clrBadge, 0xccccccu) << nKind;
        EXPECT_EQ(clrDivider, 0xddddddu) << nKind;
        if (nKind == 0)
        {
            EXPECT_EQ(clrSecondDivider, 0xddddddu);
        }
        EXPECT_EQ(clrBottom, 0x999999u) << nKind;
        EXPECT_EQ(clrInside, 0xffffffu) << nKind;
    }
    // Local mode is switched off again after both kinds are drawn.
    GetCommonData()->m_bLocalMode = 0;
}

// The frame stays behind the chooser: dragged aside, its "提交订单" and its
// vehicle-source switch take no click until a driver is chosen.
TEST_F(PublishChooser, TheFrameBehindTheChooserTakesNoInput)
{
    CReleaseOrderSettingDlg* f = FillFamiliarOrder();
    HWND hChooserOwner = nullptr;
    BOOL bFrameEnabled = TRUE;
    When([] { return FindShown<CCarSelDlg>() != nullptr && FindShown<CCarSelDlg>()->m_pFriendList; },
         [&] {
             CCarSelDlg* p = FindShown<CCarSelDlg>();
             // The chooser is owned by the frame, which is disabled while it is shown.
             hChooserOwner = ::GetWindow(p->m_hWnd, GW_OWNER);
             bFrameEnabled = m_pFrame->IsWindowEnabled();
             CRect rcFrame;
             m_pFrame->GetWindowRect(&rcFrame);
             ::SetWindowPos(p->m_hWnd, nullptr, rcFrame.right + 10, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
             // Clicks the frame's outside-trucks switch and its submit while the chooser is up;
             // the checks below show neither had an effect.
             ClickEachThen({Item(f->m_pCarSourcePicker, IDC_SELCAR_OUTSIDE), Item(f, IDC_ROS_SUBMIT)},
                           Item(p, IDC_CARSEL_COUNT));
             CCarSelFriendDlg* pList = p->m_pFriendList;
             CCarSelFriendCardDlg* pCard =
                 (CCarSelFriendCardDlg*)pList->m_trucks.GetAt(pList->m_trucks.FindIndex(1)).card;
             ::PostMessageW(pCard->m_pButton->m_hWnd, BM_CLICK, 0, 0);
         });
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"下单成功", 15000));
    ASSERT_TRUE(AllStepsDone());
    EXPECT_EQ(hChooserOwner, m_pFrame->m_hWnd);
    EXPECT_FALSE(bFrameEnabled);
    // The source is still familiar, so the switch click did not reach the disabled frame.
    EXPECT_EQ(f->m_nCarSource, 2) << "the switch behind the chooser was not reached";
    EXPECT_EQ(f->m_pCarSourcePicker->m_nSource, 2);
    EXPECT_EQ(Sent("/order/truckorders/friend").size(), 1u);
    std::vector<Json::Value> orders = Orders();
    // The extra submit click did not publish a second order.
    ASSERT_EQ(orders.size(), 1u) << "one truck order for one chooser";
    EXPECT_EQ(orders[0]["data"]["for_user_id"].asInt(), 30002);
    EXPECT_EQ(orders[0]["data"]["broadcast_type"].asInt(), 4);
}

// Closed, the chooser gives the frame back enabled and active.
TEST_F(PublishChooser, ClosingTheChooserGivesTheFrameBack)
{
    CReleaseOrderSettingDlg* f = FillFamiliarOrder();
    When([] { return FindShown<CCarSelDlg>() != nullptr; },
         [] { ::PostMessageW(FindShown<CCarSelDlg>()->m_pBtnClose->m_hWnd, BM_CLICK, 0, 0); });
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(PumpUntil([&] { return AllStepsDone() && !FindShown<CCarSelDlg>(); }, 10000));
    // After the chooser closes, the frame is enabled again and is the active window.
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
    EXPECT_EQ(::GetActiveWindow(), m_pFrame->m_hWnd);
    // and the frame takes clicks again
    Click(Item(f->m_pCarSourcePicker, IDC_SELCAR_OUTSIDE));
    EXPECT_TRUE(PumpUntil([&] { return f->m_nCarSource == 1; }));
    EXPECT_TRUE(Orders().empty());
}

// A truck order answering a special offer takes the route of the offer's
// areas, as a choice of the two areas gives it: coordinates, distance, the
// order type of the distance, and a vehicle match for them.
TEST_F(PublishChooser, APrefilledTruckOrderCarriesTheRouteOfItsAreas)
{
    SpecialOfferInfo offer;
    offer.offer_id = 72;
    offer.offer_type = 3;
    offer.user_id = 20011;
    // The offer gives area codes only; the form takes the route from these areas' records.
    offer.from_no = 120000; // 北京
    offer.to_no = 420100;   // 万州区 of 重庆
    offer.truck_type = L"厢车";
    offer.truck_length = L"6.8米";
    // The frame opens with the offer, and its form is prefilled from it.
    OpenFrameFor(offer, 1);
    CReleaseOrderSettingDlg* f = Form(0);
    ASSERT_EQ(f->m_nToArea, 420100);
    AreaInfo from, to;
    // Each area record carries the coordinates the form must have copied.
    GetCommonData()->GetAreaRecord(120000, from);
    GetCommonData()->GetAreaRecord(420100, to);
    // Zero coordinates would make the comparisons below meaningless.
    ASSERT_NE(from.lon, 0.0f);
    ASSERT_NE(to.lon, 0.0f);
    EXPECT_EQ(f->m_fFromLon, from.lon);
    EXPECT_EQ(f->m_fToLat, to.lat);
    // The distance is computed from the two areas' coordinates.
    EXPECT_NEAR(f->m_fDistance, 1246.3, 0.5);
    // Waits until the prefilled route's match has been sent and has finished.
    ASSERT_TRUE(PumpUntil([&] { return f->m_bMatchDone && !Sent("/order/truckorders/match").empty(); }));
    EXPECT_FALSE(f->m_bMatchFailed);
    const Json::Value match = Sent("/order/truckorders/match").back()["data"];
    EXPECT_NEAR(match["km"].asDouble(), 1246.3, 0.5);
    EXPECT_EQ(match["truck_type"].asString(), u8"厢车");

    // familiar trucks: the match found the user's two box trucks
    Click(Item(f->m_pCarSourcePicker, IDC_SELCAR_FRIEND));
    ASSERT_TRUE(PumpUntil([&] { return f->m_nCarSource == 2; }));
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT), CString(L"可用熟车2辆"));
    When([] { return FindShown<CCarSelDlg>() != nullptr && FindShown<CCarSelDlg>()->m_pFriendList; },
         [] {
             CCarSelFriendDlg* pList = FindShown<CCarSelDlg>()->m_pFriendList;
             // The first card is one of the user's two box trucks.
             CCarSelFriendCardDlg* pCard = (CCarSelFriendCardDlg*)pList->m_trucks.GetHead().card;
             ::PostMessageW(pCard->m_pButton->m_hWnd, BM_CLICK, 0, 0);
         });
    AnswerQuestionBox(IDCANCEL); // "无可用熟车" would end the test here
    Click(Item(f, IDC_ROS_SUBMIT));
    // On failure the title of any question box seen is printed.
    ASSERT_TRUE(WaitForBox(L"下单成功", 15000)) << U8(m_strBoxTitle);
    // No question box was shown, so the familiar chooser opened directly.
    EXPECT_TRUE(m_strBoxTitle.IsEmpty());
    std::vector<Json::Value> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    const Json::Value& d = orders[0]["data"];
    EXPECT_EQ(d["from_lon"].asFloat(), from.lon);
    EXPECT_EQ(d["from_lat"].asFloat(), from.lat);
    EXPECT_EQ(d["to_lon"].asFloat(), to.lon);
    EXPECT_EQ(d["to_lat"].asFloat(), to.lat);
    EXPECT_NEAR(d["km"].asDouble(), 1246.3, 0.5);
    EXPECT_EQ(d["order_type"].asInt(), 3) << "more than 200 km";
    // The offer's id and user go with the order, the user as for_user_id.
    EXPECT_EQ(d["offer_id"].asInt(), 72);
    EXPECT_EQ(d["for_user_id"].asInt(), 20011);
}

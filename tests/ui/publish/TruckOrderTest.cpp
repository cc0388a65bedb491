// Truck orders typed into the form and published: the body the service
// decrypted, the feed, the vehicle match on the way.
#include "PublishUiTest.h"

#include "client/publish/PublishText.h"
#include "common/Clock.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "common/TextConvert.h"
#include "resources/OrdersRes.h"

#include <thread>

// Adds nothing to Publish: the fixture only groups the truck-order tests under their own name, so
// OpenFrame, Form, Sent, PumpUntil, WaitForBox and s_boxes all come from Publish.
class PublishTruck : public Publish
{
};

// Follows one truck order end to end: the filled form and its derived fields, the vehicle match
// sent while the areas are chosen, the press, the success box, the body the service got, the order
// at the top of the feed and the phone remembered for the user.
TEST_F(PublishTruck, TypedTruckOrderIsPublishedAndJoinsTheFeed)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    EXPECT_EQ(f->m_nCarSource, 1) << "a user without official trucks takes outside trucks";
    FillLongTruckOrder(f);
    EXPECT_EQ(f->m_nFromArea, 120300);
    EXPECT_EQ(f->m_nToArea, 270100);
    EXPECT_EQ(f->m_btnFromArea.m_strText, CString(L"朝阳区"));
    // A distance above 200 km is why m_bShowDetailAddress is 0 on the next line; the
    // detailed-address test below moves the limit to exactly 200.
    EXPECT_GT(f->m_fDistance, 200);
    EXPECT_EQ(f->m_bShowDetailAddress, 0);
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"用车2辆 钢铁10吨"));
    // The match finishes later than the area picks, and the car-count label is only written when
    // it is done, so the label is read after waiting on m_bMatchDone.
    ASSERT_TRUE(PumpUntil([&] { return f->m_bMatchDone != 0; }));
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT).Left(5), CString(L"可用外调车"));
    std::vector<Json::Value> matches = Sent("/order/truckorders/match");
    ASSERT_GE(matches.size(), 1u);
    // With m_nCarSource 1 (outside trucks) the match request leaves is_official out, while the
    // order body below carries it as false.
    EXPECT_FALSE(matches.back()["data"].isMember("is_official"));
    EXPECT_EQ(matches.back()["data"]["broadcast_type"].asInt(), 1);

    // The loading time is read before the press so that the expected order_time is formatted from
    // the very value the form sends.
    SYSTEMTIME load = {};
    f->m_loadTime.GetTime(&load);
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"下单成功"));
    EXPECT_EQ(s_boxes.back().strCaption, std::wstring(L"温馨提示"));
    EXPECT_FALSE(m_pFrame->IsWindowVisible()) << "a published order closes the frame";

    // Sent matches by path prefix, so match requests come back too; only records whose path is
    // exactly the order path are kept. For example, two matches and one order give three records
    // here and one after the filter.
    std::vector<Json::Value> sent = Sent("/order/truckorders");
    std::vector<Json::Value> orders;
    for (const Json::Value& rec : sent)
        if (rec["path"].asString() == "/order/truckorders")
            orders.push_back(rec);
    ASSERT_EQ(orders.size(), 1u) << "one press, one order";
    const Json::Value& d = orders[0]["data"];
    // The recorded status is the service's answer to this request, so 200 means the order was
    // accepted and not just sent.
    EXPECT_EQ(orders[0]["status"].asInt(), 200);
    EXPECT_EQ(d["from_no"].asInt(), 120300);
    EXPECT_EQ(d["to_no"].asInt(), 270100);
    EXPECT_EQ(d["from_name"].asString(), "");
    EXPECT_NEAR(d["from_lon"].asDouble(), 116.4864, 1e-4);
    EXPECT_NEAR(d["to_lat"].asDouble(), 23.1252, 1e-3);
    EXPECT_EQ(d["order_type"].asInt(), 3);
    // km must be the form's own m_fDistance to within 0.01, so the body carries the distance the
    // form computed rather than a new one.
    EXPECT_NEAR(d["km"].asDouble(), f->m_fDistance, 0.01);
    EXPECT_EQ(d["truck_type"].asString(), u8"高栏车");
    EXPECT_EQ(d["truck_length"].asString(), u8"9.6米");
    EXPECT_EQ(d["order_time"].asString(), ToUtf8String(FormatOrderTime(load)));
    EXPECT_EQ(d["tel"].asString(), "13912345678");
    EXPECT_EQ(d["msg"].asString(), u8"用车2辆 钢铁10吨");
    EXPECT_EQ(d["broadcast_type"].asInt(), 1);
    EXPECT_FALSE(d["is_official"].asBool());
    EXPECT_EQ(d["for_user_id"].asInt(), 0);

    // PublishedFeedOrder reads the newest page of the truck feed and gives the published order, or
    // a non-object value when it is not there.
    Json::Value top = PublishedFeedOrder("truck");
    ASSERT_TRUE(top.isObject()) << "the published order is in the newest page";
    EXPECT_EQ(top["from_no"].asInt(), 120300);
    EXPECT_EQ(top["to_no"].asInt(), 270100);
    EXPECT_EQ(top["truck_length"].asString(), u8"9.6米");
    EXPECT_EQ(top["phone"].asString(), "13912345678");
    EXPECT_EQ(top["msg"].asString(), u8"用车2辆 钢铁10吨");
    CString strSaved;
    // The phone that was used is saved per user under "OrderPhone"; the phone-typing test shows
    // the session's phone is used when nothing is saved.
    GetCommonData()->ReadUserConfig(GetCommonData()->GetSession().user_id, L"OrderPhone", strSaved);
    EXPECT_EQ(strSaved, CString(L"13912345678"));
}

// The press runs its checks in a fixed order, and each press shows the box of the first check that
// fails: departure, destination, truck length, phone, then loading time.
TEST_F(PublishTruck, ChecksRefuseInOrderAndSendNothing)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    HWND hSubmit = Item(f, IDC_ROS_SUBMIT);
    Click(hSubmit);
    EXPECT_EQ(LastBoxText(), std::wstring(L"请选择发货地"));
    PickArea(f, 1, {L"北京", L"朝阳区"});
    Click(hSubmit);
    EXPECT_EQ(LastBoxText(), std::wstring(L"请选择到货地"));
    PickArea(f, 2, {L"广东", L"广州", L"全广州"});
    Click(hSubmit);
    EXPECT_EQ(LastBoxText(), std::wstring(L"请选择车长")) << "the first type is chosen from the start";
    ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"13米");
    ClearByKeys(Item(f, IDC_ROS_PHONE));
    // Ten digits are not yet a full mobile number: the mark shows "*" and the press below is
    // refused.
    Type(Item(f, IDC_ROS_PHONE), L"1380013800");
    EXPECT_EQ(Text(f, IDC_ROS_PHONE_MARK), CString(L"*"));
    Click(hSubmit);
    EXPECT_EQ(LastBoxText(), std::wstring(L"请输入正确的手机号"));
    // The eleventh digit completes the number, and the mark's text becomes "* " with a trailing
    // blank.
    Type(Item(f, IDC_ROS_PHONE), L"0");
    EXPECT_EQ(Text(f, IDC_ROS_PHONE_MARK), CString(L"* "));

    // the loading time may lie 10 whole minutes back, not 11
    SYSTEMTIME load = {};
    f->m_loadTime.GetTime(&load);
    // FILETIME counts 100 ns ticks in two 32-bit halves, so it is copied into a ULARGE_INTEGER to
    // add whole minutes.
    FILETIME ft;
    ::SystemTimeToFileTime(&load, &ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // 11 minutes are 11 * 60 * 10,000,000 = 6,600,000,000 ticks; setting the clock that far after
    // the loading time puts the loading time 11 minutes in the past.
    t.QuadPart += 11ULL * 60 * 10000000;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    SYSTEMTIME now;
    ::FileTimeToSystemTime(&ft, &now);
    // KvSetTestClock sets the time the form's check treats as now.
    KvSetTestClock(&now);
    Click(hSubmit);
    EXPECT_EQ(LastBoxText(), std::wstring(L"装货时间不能早于当前时间！"));
    // Equal counts for the prefix and for the match path mean that no order request went out with
    // the refused press.
    EXPECT_TRUE(Sent("/order/truckorders").size() == Sent("/order/truckorders/match").size())
        << "nothing but matches was sent";
    // One minute less leaves the loading time exactly 10 minutes back, which the check accepts, so
    // the press publishes.
    t.QuadPart -= 60ULL * 10000000;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    ::FileTimeToSystemTime(&ft, &now);
    KvSetTestClock(&now);
    Click(hSubmit);
    ASSERT_TRUE(WaitForBox(L"下单成功"));
}

// The phone box filters each typed character: digits only, a dash only in a landline number, and
// the length capped by the number's kind.
TEST_F(PublishTruck, PhoneTypingKeepsToTheRule)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    HWND hPhone = Item(f, IDC_ROS_PHONE);
    EXPECT_EQ(Text(f, IDC_ROS_PHONE), CString(L"13800138000")) << "the session's phone when none was saved";
    ClearByKeys(hPhone);
    Type(hPhone, L"1380a");
    EXPECT_EQ(Text(f, IDC_ROS_PHONE), CString(L"1380")) << "a letter disappears";
    Type(hPhone, L"-");
    EXPECT_EQ(Text(f, IDC_ROS_PHONE), CString(L"1380")) << "a dash only in a landline";
    ClearByKeys(hPhone);
    Type(hPhone, L"010-123456789");
    // "010-" puts the dash at index 3 and caps the text at 12 characters, so the final '9' of
    // "010-123456789" is dropped.
    EXPECT_EQ(Text(f, IDC_ROS_PHONE), CString(L"010-12345678")) << "dash fourth: 12 characters";
    ClearByKeys(hPhone);
    Type(hPhone, L"0571-123456789");
    // A dash at index 4, as in "0571-", allows 13 characters, and a second dash is refused.
    EXPECT_EQ(Text(f, IDC_ROS_PHONE), CString(L"0571-12345678")) << "a later dash: 13";
    Type(hPhone, L"-");
    EXPECT_EQ(Text(f, IDC_ROS_PHONE), CString(L"0571-12345678"));
    ClearByKeys(hPhone);
    Type(hPhone, L"139123456789");
    EXPECT_EQ(Text(f, IDC_ROS_PHONE), CString(L"13912345678")) << "a mobile: 11";
}

// The message line is rebuilt from the truck count, the cargo, the amount and its unit whenever
// one of these changes.
TEST_F(PublishTruck, TruckCountAndAmountPhrases)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"用车1辆"));
    ClearByKeys(Item(f, IDC_ROS_TRUCKS));
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"用车辆")) << "an empty count";
    Type(Item(f, IDC_ROS_TRUCKS), L"0");
    // A count outside 1 to 100 shows the range box and puts the count back to 1.
    EXPECT_EQ(LastBoxText(), std::wstring(L"数量的范围为1-100"));
    EXPECT_EQ(Text(f, IDC_ROS_TRUCKS), CString(L"1"));
    Type(Item(f, IDC_ROS_TRUCKS), L"01");
    EXPECT_EQ(Text(f, IDC_ROS_TRUCKS), CString(L"1")) << "101 is refused";
    Type(Item(f, IDC_ROS_TRUCKS), L"2");
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"用车12辆"));
    Type(Item(f, IDC_ROS_AMOUNT), L"8");
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"用车12辆 普货8吨"));
    ChooseInList(Item(f, IDC_ROS_UNIT), L"方");
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"用车12辆 普货8方"));
}

// The detailed-address rows show below 200 km and hide at 200 km or more; the rows under them move
// with them.
TEST_F(PublishTruck, DetailedAddressRowsByDistanceAndSource)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    EXPECT_FALSE(::IsWindowVisible(Item(f, IDC_ROS_FROM_PLACE)));
    f->m_fDistance = 199.9f;
    // Setting m_fDistance directly moves nothing; Relayout has to run for the rows to follow.
    f->Relayout();
    EXPECT_TRUE(::IsWindowVisible(Item(f, IDC_ROS_FROM_PLACE)));
    EXPECT_TRUE(::IsWindowVisible(Item(f, IDC_ROS_TO_PLACE)));
    EXPECT_FALSE(::IsWindowVisible(Item(f, IDC_ROS_FROM_PLACE_MARK))) << "the marks of the row stay hidden";
    EXPECT_FALSE(::IsWindowVisible(Item(f, IDC_ROS_UNUSED_EDIT1)));
    const CRect rcType = ChildRect(Item(f, IDC_ROS_TRUCK_TYPE));
    const CRect rcPlace = ChildRect(Item(f, IDC_ROS_FROM_PLACE));
    // The truck-type row starts 22 pixels below the place box plus the 50 kept for its drop-down
    // list, and its label sits 5 pixels lower than the box.
    EXPECT_EQ(rcType.top, rcPlace.bottom + 50 + 22) << "the place box counts 50 more for its list";
    EXPECT_EQ(ChildRect(Item(f, IDC_ROS_TRUCK_TYPE_LABEL)).top, rcPlace.bottom + 50 + 27);
    f->m_fDistance = 200.0f;
    f->Relayout();
    EXPECT_FALSE(::IsWindowVisible(Item(f, IDC_ROS_FROM_PLACE)));
    // Without the place rows the truck-type row starts 22 pixels below the area row.
    EXPECT_EQ(ChildRect(Item(f, IDC_ROS_TRUCK_TYPE)).top, ChildRect(Item(f, IDC_ROS_FROM_AREA)).bottom + 22);
    // one area at both ends shows them at any distance
    PickArea(f, 1, {L"浙江", L"杭州", L"全杭州"});
    PickArea(f, 2, {L"浙江", L"杭州", L"全杭州"});
    // The same area at both ends gives a distance of 0, so the place rows show.
    EXPECT_EQ(f->m_fDistance, 0.0f);
    EXPECT_TRUE(::IsWindowVisible(Item(f, IDC_ROS_FROM_PLACE)));
    // a distance of 200 km or more empties the place boxes
    Type(Item(f, IDC_ROS_FROM_PLACE), L"西");
    PickArea(f, 2, {L"北京", L"朝阳区"});
    // A destination 200 km or more away hides the place rows and empties the text typed into them.
    EXPECT_FALSE(::IsWindowVisible(Item(f, IDC_ROS_FROM_PLACE)));
    EXPECT_EQ(Text(f, IDC_ROS_FROM_PLACE), CString());
    // the box and its lines
    CCapture cap(f->m_hWnd);
    const CRect& box = f->m_rcCarSourceBox;
    EXPECT_EQ(cap.At(box.left + 5, box.top + 5), 0xf3f3f3u);
    EXPECT_EQ(cap.At(box.left, box.top + 10), 0x000000u);
    EXPECT_EQ(cap.At(box.right - 120, box.top + 10), 0x000000u);
    EXPECT_EQ(cap.At(box.left + 10, box.bottom - 30), 0x000000u);
}

namespace
{
// A click at the point, sent from another thread while the UI thread waits.
void ClickLater(POINT pt, DWORD dwDelayMs)
{
    // The thread is detached and captures by value because ClickLater returns before the click is
    // sent; the real cursor move and click reach the dialog through the input queue while the UI
    // thread is still waiting.
    std::thread([pt, dwDelayMs] {
        ::Sleep(dwDelayMs);
        ::SetCursorPos(pt.x, pt.y);
        SendLeftClick();
    }).detach();
}
} // namespace

// A failed publish must keep the frame and everything typed, and each press must send exactly one
// order request, whether the press fails, times out or succeeds.
TEST_F(PublishTruck, FailedPublishingKeepsTheFormAndAPressSendsOnce)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    FillLongTruckOrder(f);
    ASSERT_TRUE(PumpUntil([&] { return f->m_bMatchDone != 0; }));
    HWND hSubmit = Item(f, IDC_ROS_SUBMIT);
    // The lambda counts exact-path order requests afresh at each call, leaving out the match
    // requests that share the prefix.
    auto orders = [] { return CountPath(Sent("/order/truckorders"), "/order/truckorders"); };
    struct
    {
        const char* pszKind;
        int nValue;
        const wchar_t* pszBox;
        const wchar_t* pszCaption;
    } cases[] = {
        {"status", 500, L"下单失败，错误码500。", L"温馨提示"},
        {"status", 400, L"服务器繁忙，请稍后再试", L"下单失败"},
        {"status", 503, L"下单失败，错误码503。", L"温馨提示"},
    };
    size_t nSent = 0;
    // 500 and 503 show the error code under one caption, while 400 has a text and caption of its
    // own.
    for (const auto& c : cases)
    {
        // The boxes are cleared so that PumpUntil waits for this press's box and not for an
        // earlier one.
        s_boxes.clear();
        Fault(c.pszKind, "/order/truckorders", c.nValue);
        Click(hSubmit);
        ASSERT_TRUE(PumpUntil([&] { return !s_boxes.empty(); })) << c.pszKind;
        EXPECT_EQ(LastBoxText(), std::wstring(c.pszBox));
        EXPECT_EQ(s_boxes.back().strCaption, std::wstring(c.pszCaption));
        // Each failed press still sends one request, so the count goes up by one each round.
        EXPECT_EQ(orders(), ++nSent);
        EXPECT_TRUE(m_pFrame->IsWindowVisible());
        EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"用车2辆 钢铁10吨")) << "nothing typed is lost";
    }

    // a time-out, of unknown outcome; a second click while the request waits
    // is not a second order
    SetHttpTimeoutForTest(1500);
    Fault("delay", "/order/truckorders", 6000);
    s_boxes.clear();
    RECT rc;
    ::GetWindowRect(hSubmit, &rc);
    // The second click comes 600 ms into the wait, 3 pixels right of the button's centre; the form
    // must drop it rather than send a second order.
    ClickLater({(rc.left + rc.right) / 2 + 3, (rc.top + rc.bottom) / 2}, 600);
    Click(hSubmit);
    ASSERT_TRUE(PumpUntil([&] { return !s_boxes.empty(); }));
    EXPECT_EQ(LastBoxText(), std::wstring(L"网络中断，未收到下单结果，订单可能已经发布。请先到“我的订单”中查看，再决定是否重新下单。"));
    // 800 ms more leaves room for any second request to appear before the count is checked.
    PumpFor(800);
    EXPECT_EQ(orders(), ++nSent) << "the click made while waiting is dropped";
    EXPECT_EQ(s_boxes.size(), 1u);
    // The test timeout is cleared so the remaining presses are not cut off at 1500 ms.
    SetHttpTimeoutForTest(0);

    // an expired session shows nothing here: the main window takes over
    s_boxes.clear();
    Fault("status", "/order/truckorders", 401);
    Click(hSubmit);
    // A 401 is passed to the host as WM_SESSION_EXPIRED and no box is shown.
    ASSERT_TRUE(PumpUntil([&] { return m_pHost->Count(WM_SESSION_EXPIRED) > 0; }));
    EXPECT_TRUE(s_boxes.empty());
    EXPECT_EQ(orders(), ++nSent);

    // and the next press publishes what is still there
    Click(hSubmit);
    // After all of these failures the form still holds its input, and this press publishes it.
    ASSERT_TRUE(WaitForBox(L"下单成功"));
    EXPECT_EQ(orders(), ++nSent);
    EXPECT_EQ(Sent("/order/truckorders").back()["status"].asInt(), 200);
}

// The map service's input tips in the two detailed-address boxes.
#include "PublishUiTest.h"

#include "client/publish/PublishText.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/TextConvert.h"
#include "resources/OrdersRes.h"

class PublishTips : public Publish
{
protected:
    // A truck order inside 杭州, where the detailed-address rows show.
    CReleaseOrderSettingDlg* OpenShortOrder()
    {
        OpenFrame();
        CReleaseOrderSettingDlg* f = Form(0);
        PickArea(f, 1, {L"浙江", L"杭州", L"西湖区"});
        PickArea(f, 2, {L"浙江", L"杭州", L"滨江区"});
        EXPECT_TRUE(::IsWindowVisible(Item(f, IDC_ROS_FROM_PLACE)));
        ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"4.2米");
        return f;
    }
    // Requests to the input-tips path, oldest first.
    static std::vector<Json::Value> TipRequests() { return Sent("/v3/assistant/inputtips"); }
    static CString Entry(HWND hCombo, int i)
    {
        // Entry text is read into a 256-character buffer, which is enough for the tips these tests
        // check.
        wchar_t buf[256] = {};
        ::SendMessageW(hCombo, CB_GETLBTEXT, i, (LPARAM)buf);
        return buf;
    }
};

TEST_F(PublishTips, TypingOffersThePlacesOfTheCityAndAChoiceTakesItsPosition)
{
    CReleaseOrderSettingDlg* f = OpenShortOrder();
    HWND hFrom = Item(f, IDC_ROS_FROM_PLACE);
    Type(hFrom, L"物");
    // A single character sends no request; the second character sends the first one.
    EXPECT_TRUE(TipRequests().empty()) << "one character asks nothing";
    Type(hFrom, L"流");
    std::vector<Json::Value> sent = TipRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["query"]["city"].asString(), u8"杭州");
    EXPECT_EQ(sent[0]["query"]["keywords"].asString(), u8"物流");
    EXPECT_EQ(sent[0]["query"]["key"].asString(), "5f3c9a1e7b2d4068a9e1c3b5d7f90246");
    EXPECT_EQ(f->m_strTipsCity[0], CString(L"杭州"));
    ASSERT_GE(f->m_inputTips[0].GetCount(), 1);
    const int nEntries = (int)::SendMessageW(hFrom, CB_GETCOUNT, 0, 0);
    // The drop list holds exactly as many entries as m_inputTips[0], so the tip without a position
    // never reaches the stored list.
    EXPECT_EQ(nEntries, f->m_inputTips[0].GetCount()) << "the tip without a position is not offered";
    const InputTipInfo& first = f->m_inputTips[0].GetHead();
    // Each entry shows the tip's name and district joined by "-".
    EXPECT_EQ(Entry(hFrom, 0), first.name + L"-" + first.district);
    EXPECT_EQ(Entry(hFrom, 0).Left(5), CString(L"杭州物流园"));
    EXPECT_TRUE(::SendMessageW(hFrom, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Text(f, IDC_ROS_FROM_PLACE), CString(L"物流")) << "the typed text stays";
    // Showing the tips changes neither the edit text nor the selection (-1).
    EXPECT_EQ((int)::SendMessageW(hFrom, CB_GETCURSEL, 0, 0), -1);

    // The match requests are counted before the choice, so the one that the new position triggers
    // can be waited for.
    const size_t nMatches = Sent("/order/truckorders/match").size();
    ClickDroppedEntry(hFrom, 0);
    EXPECT_EQ(Text(f, IDC_ROS_FROM_PLACE), first.name);
    EXPECT_FLOAT_EQ(f->m_fFromLon, first.lon);
    EXPECT_FLOAT_EQ(f->m_fFromLat, first.lat);
    // Choosing a tip recomputes the distance from the tip's point to the destination.
    EXPECT_NEAR(f->m_fDistance, GreatCircleDistance(first.lon, first.lat, f->m_fToLon, f->m_fToLat), 1e-3);
    ASSERT_TRUE(WaitForSent("/order/truckorders/match", nMatches + 1));
    std::vector<Json::Value> matches = Sent("/order/truckorders/match");
    EXPECT_EQ(matches.back()["data"]["from_name"].asString(), ToUtf8String(first.name));
    EXPECT_NEAR(matches.back()["data"]["from_lon"].asDouble(), first.lon, 1e-4);

    // the destination box asks with its own text and keeps its own list
    HWND hTo = Item(f, IDC_ROS_TO_PLACE);
    // Index 0 belongs to the departure box and index 1 to the destination box.
    const int nFromTips = f->m_inputTips[0].GetCount();
    Type(hTo, L"火车");
    sent = TipRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["query"]["keywords"].asString(), u8"火车");
    EXPECT_EQ(f->m_inputTips[0].GetCount(), nFromTips) << "one list per box";
    ASSERT_GE(f->m_inputTips[1].GetCount(), 1);
    EXPECT_EQ(f->m_inputTips[1].GetHead().name, CString(L"杭州火车站"));
    ClickDroppedEntry(hTo, 0);
    EXPECT_EQ(Text(f, IDC_ROS_TO_PLACE), CString(L"杭州火车站"));
    EXPECT_FLOAT_EQ(f->m_fToLon, f->m_inputTips[1].GetHead().lon);
}

TEST_F(PublishTips, AMunicipalityIsAskedByItsOwnNameAndFilteredByTheDistrict)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    PickArea(f, 1, {L"北京", L"朝阳区"});
    PickArea(f, 2, {L"北京", L"海淀区"});
    Type(Item(f, IDC_ROS_FROM_PLACE), L"朝阳");
    std::vector<Json::Value> sent = TipRequests();
    ASSERT_EQ(sent.size(), 1u);
    // For a municipality the request is asked by 北京, while the district 朝阳区 is kept as the tips
    // city.
    EXPECT_EQ(sent[0]["query"]["city"].asString(), u8"北京");
    EXPECT_EQ(f->m_strTipsCity[0], CString(L"朝阳区"));
    ASSERT_GE(f->m_inputTips[0].GetCount(), 1);
    // Every tip kept has the district 北京市朝阳区, so tips from other districts are filtered out.
    for (POSITION pos = f->m_inputTips[0].GetHeadPosition(); pos;)
        EXPECT_EQ(f->m_inputTips[0].GetNext(pos).district, CString(L"北京市朝阳区"));
}

TEST_F(PublishTips, ASlowOrFailingMapServiceLeavesTheFormUsable)
{
    CReleaseOrderSettingDlg* f = OpenShortOrder();
    HWND hFrom = Item(f, IDC_ROS_FROM_PLACE);
    Type(hFrom, L"物流");
    const int nEntries = (int)::SendMessageW(hFrom, CB_GETCOUNT, 0, 0);
    ASSERT_GT(nEntries, 0);
    ::SendMessageW(hFrom, CB_SHOWDROPDOWN, FALSE, 0);

    // Only the next tips request fails with status 500 (nCount defaults to 1).
    Fault("status", "/v3/assistant/inputtips", 500);
    Type(hFrom, L"园");
    // The failure keeps the earlier entries and shows no box.
    EXPECT_EQ((int)::SendMessageW(hFrom, CB_GETCOUNT, 0, 0), nEntries) << "a failed request keeps the entries";
    EXPECT_TRUE(s_boxes.empty()) << "nothing is shown";

    // A reply that comes after the tips time-out, well before the time-out of
    // the other requests: the keystroke has given the request up by then, so
    // the service never gets to answer it.
    Fault("delay", "/v3/assistant/inputtips", (INPUT_TIPS_TIMEOUT_MS + HTTP_DEFAULT_TIMEOUT_MS) / 2);
    // The request count before the slow keystroke is the baseline for the next check.
    const size_t nAsked = TipRequests().size();
    Type(hFrom, L"区");
    std::vector<Json::Value> sent = TipRequests();
    ASSERT_EQ(sent.size(), nAsked + 1);
    EXPECT_EQ(sent.back()["fault"].asString(), "delay");
    // The recorded request has no reply status, because the keystroke gave it up at the tips
    // time-out.
    EXPECT_TRUE(sent.back()["status"].isNull()) << "a keystroke waits only the tips time-out, not for the reply";
    EXPECT_EQ(Text(f, IDC_ROS_FROM_PLACE), CString(L"物流园区"));
    EXPECT_EQ((int)::SendMessageW(hFrom, CB_GETCOUNT, 0, 0), nEntries);
    // the form goes on as before
    ClearByKeys(Item(f, IDC_ROS_AMOUNT));
    Type(Item(f, IDC_ROS_AMOUNT), L"3");
    EXPECT_EQ(Text(f, IDC_ROS_AMOUNT), CString(L"3"));
    Click(Item(f, IDC_ROS_SUBMIT));
    // The order is still placed after the failed and slow tips requests.
    ASSERT_TRUE(WaitForBox(L"下单成功"));
}

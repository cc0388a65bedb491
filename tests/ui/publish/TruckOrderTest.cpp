// Truck orders typed into the form and published: the body the service
// decrypted, the feed, the vehicle match on the way.
#include "PublishUiTest.h"

#include "client/orders/PublishText.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "common/TextConvert.h"
#include "resources/OrdersRes.h"

class PublishTruck : public Publish
{
protected:
    // A truck order of a user without official trucks, filled as a user would.
    void FillLongTruckOrder(CReleaseOrderSettingDlg* f)
    {
        PickArea(f, 1, {L"北京", L"朝阳区"});
        PickArea(f, 2, {L"广东", L"广州", L"全广州"});
        ChooseInList(Item(f, IDC_ROS_TRUCK_TYPE), L"高栏车");
        ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"9.6米");
        Type(Item(f, IDC_ROS_AMOUNT), L"10");
        PickGoodsType(f, L"钢铁");
        ClearByKeys(Item(f, IDC_ROS_TRUCKS));
        Type(Item(f, IDC_ROS_TRUCKS), L"2");
        ClearByKeys(Item(f, IDC_ROS_PHONE));
        Type(Item(f, IDC_ROS_PHONE), L"13912345678");
    }
};

TEST_F(PublishTruck, TypedTruckOrderIsPublishedAndJoinsTheFeed)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    EXPECT_EQ(f->m_nCarSource, 1) << "a user without official trucks takes outside trucks";
    FillLongTruckOrder(f);
    EXPECT_EQ(f->m_nFromArea, 120300);
    EXPECT_EQ(f->m_nToArea, 270100);
    EXPECT_EQ(f->m_btnFromArea.m_strText, CString(L"朝阳区"));
    EXPECT_GT(f->m_fDistance, 200);
    EXPECT_EQ(f->m_bShowDetailAddress, 0);
    EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), CString(L"用车2辆 钢铁10吨"));
    ASSERT_TRUE(PumpUntil([&] { return f->m_bMatchDone != 0; }));
    EXPECT_EQ(Text(f, IDC_ROS_CAR_COUNT).Left(5), CString(L"可用外调车"));
    std::vector<Json::Value> matches = Sent("/order/truckorders/match");
    ASSERT_GE(matches.size(), 1u);
    EXPECT_FALSE(matches.back()["data"].isMember("is_official"));
    EXPECT_EQ(matches.back()["data"]["broadcast_type"].asInt(), 1);

    SYSTEMTIME load = {};
    f->m_loadTime.GetTime(&load);
    Click(Item(f, IDC_ROS_SUBMIT));
    ASSERT_TRUE(WaitForBox(L"下单成功"));
    EXPECT_EQ(s_boxes.back().strCaption, std::wstring(L"温馨提示"));
    EXPECT_FALSE(m_pFrame->IsWindowVisible()) << "a published order closes the frame";

    std::vector<Json::Value> sent = Sent("/order/truckorders");
    std::vector<Json::Value> orders;
    for (const Json::Value& rec : sent)
        if (rec["path"].asString() == "/order/truckorders")
            orders.push_back(rec);
    ASSERT_EQ(orders.size(), 1u) << "one press, one order";
    const Json::Value& d = orders[0]["data"];
    EXPECT_EQ(orders[0]["status"].asInt(), 200);
    EXPECT_EQ(d["from_no"].asInt(), 120300);
    EXPECT_EQ(d["to_no"].asInt(), 270100);
    EXPECT_EQ(d["from_name"].asString(), "");
    EXPECT_NEAR(d["from_lon"].asDouble(), 116.4864, 1e-4);
    EXPECT_NEAR(d["to_lat"].asDouble(), 23.1252, 1e-3);
    EXPECT_EQ(d["order_type"].asInt(), 3);
    EXPECT_NEAR(d["km"].asDouble(), f->m_fDistance, 0.01);
    EXPECT_EQ(d["truck_type"].asString(), u8"高栏车");
    EXPECT_EQ(d["truck_length"].asString(), u8"9.6米");
    EXPECT_EQ(d["order_time"].asString(), ToUtf8String(FormatOrderTime(load)));
    EXPECT_EQ(d["tel"].asString(), "13912345678");
    EXPECT_EQ(d["msg"].asString(), u8"用车2辆 钢铁10吨");
    EXPECT_EQ(d["broadcast_type"].asInt(), 1);
    EXPECT_FALSE(d["is_official"].asBool());
    EXPECT_EQ(d["for_user_id"].asInt(), 0);

    Json::Value top = NewestFeedOrder();
    EXPECT_EQ(top["from_no"].asInt(), 120300);
    EXPECT_EQ(top["to_no"].asInt(), 270100);
    EXPECT_EQ(top["truck_length"].asString(), u8"9.6米");
    EXPECT_EQ(top["phone"].asString(), "13912345678");
    EXPECT_EQ(top["msg"].asString(), u8"用车2辆 钢铁10吨");
    CString strSaved;
    GetCommonData()->ReadUserConfig(GetCommonData()->GetSession().user_id, L"OrderPhone", strSaved);
    EXPECT_EQ(strSaved, CString(L"13912345678"));
}

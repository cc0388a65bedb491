// Publishing when the reply is lost: the service takes the order and the
// connection closes before its answer. One press reaches the service once,
// and the form says that the outcome is not known and where to look; it is
// shown neither as a failure to try again nor as success, and the form stays.
#include "PublishUiTest.h"

#include "common/Messages.h"
#include "resources/OrdersRes.h"

#include <functional>

namespace
{
const wchar_t g_strPublishUnknown[] =
    L"网络中断，未收到下单结果，订单可能已经发布。请先到“我的订单”中查看，再决定是否重新下单。";
} // namespace

class PublishLostReply : public Publish
{
};

TEST_F(PublishLostReply, EachKindReachesTheServiceOnceAndSaysWhereToLook)
{
    struct CaseInfo
    {
        const char* pszName;
        const char* pszPath;
        std::function<CReleaseOrderSettingDlg*()> fnFill;
        // the press whose reply is lost
        std::function<void(CReleaseOrderSettingDlg*)> fnPress;
    };
    auto submit = [this](CReleaseOrderSettingDlg* f) { Click(Item(f, IDC_ROS_SUBMIT)); };
    const CaseInfo cases[] = {
        {"truck order", "/order/truckorders",
         [this] {
             OpenFrame();
             CReleaseOrderSettingDlg* f = Form(0);
             FillLongTruckOrder(f);
             EXPECT_TRUE(PumpUntil([&] { return f->m_bMatchDone != 0; }));
             return f;
         },
         submit},
        {"cargo order", "/order/cargoorders",
         [this] {
             OpenFrame();
             return FillCargoOrder();
         },
         submit},
        {"special offer", "/specialoffer", [this] { return FillOffer(); }, submit},
        // The service asks for more Vcoin; the re-send the user accepts is lost.
        {"special offer sent again with the Vcoin asked for", "/specialoffer",
         [this] {
             Json::Value settings;
             settings["vcoin"] = 4;
             Control(settings);
             CReleaseOrderSettingDlg* f = FillOffer();
             AnswerNextBoxes({IDCANCEL});
             Click(Item(f, IDC_ROS_SUBMIT));
             EXPECT_TRUE(PumpUntil([&] { return f->m_nNeedVcoin == 6 && !s_boxes.empty(); }));
             return f;
         },
         // what the question's OK does
         [](CReleaseOrderSettingDlg* f) { f->PostMessage(WM_REPUBLISH_ORDER, 0, 0); }},
    };
    for (const CaseInfo& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CReleaseOrderSettingDlg* f = c.fnFill();
        ASSERT_TRUE(f);
        const size_t nBefore = CountPath(Sent(c.pszPath), c.pszPath);
        const CString strMessage = Text(f, IDC_ROS_MESSAGE);
        // two: a request sent again would be lost as well
        Fault("drop", c.pszPath, 0, 2);
        s_boxes.clear();
        c.fnPress(f);
        ASSERT_TRUE(PumpUntil([&] { return !s_boxes.empty(); }));
        EXPECT_EQ(LastBoxText(), std::wstring(g_strPublishUnknown));
        EXPECT_EQ(s_boxes.size(), 1u);
        std::vector<Json::Value> sent = Sent(c.pszPath);
        EXPECT_EQ(CountPath(sent, c.pszPath), nBefore + 1) << "one request for one press";
        if (std::string(c.pszName).find("Vcoin") != std::string::npos)
        {
            EXPECT_EQ(sent.back()["data"]["need_vcoin_count"].asInt(), 6);
        }
        EXPECT_TRUE(m_pFrame->IsWindowVisible()) << "the form stays";
        EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), strMessage) << "nothing typed is lost";
        ASSERT_TRUE(CFakePlatform::Reset()); // the second drop is not left for the next case
        CloseFrame();
    }
}

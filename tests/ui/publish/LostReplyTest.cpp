// Publishing when the reply does not come whole: the service takes the
// order and the connection closes before its answer or half-way through it,
// or a gateway answers for the service. One press reaches the service once.
// An order whose reply is not read is published by its 200, whatever became
// of the body; where the reply is needed (a special offer), or no status of
// the service came, the form says that the outcome is not known and where
// to look: neither a failure to try again nor success, and the form stays.
// A refusal whose text was lost says so with its code.
#include "PublishUiTest.h"

#include "common/Messages.h"
#include "resources/OrdersRes.h"

#include <functional>

namespace
{
const wchar_t g_strPublishUnknown[] =
    L"网络中断，未收到下单结果，订单可能已经发布。请先到“我的订单”中查看，再决定是否重新下单。";
const wchar_t g_strPublishDone[] = L"下单成功";
} // namespace

class PublishLostReply : public Publish
{
};

TEST_F(PublishLostReply, EachKindReachesTheServiceOnceAndSaysWhatIsKnown)
{
    struct CaseInfo
    {
        const char* pszName;
        const char* pszPath;
        bool bReadsReply; // a special offer's reply says what became of it
        std::function<CReleaseOrderSettingDlg*()> fnFill;
        // the press whose reply does not come whole
        std::function<void(CReleaseOrderSettingDlg*)> fnPress;
    };
    auto submit = [this](CReleaseOrderSettingDlg* f) { Click(Item(f, IDC_ROS_SUBMIT)); };
    const CaseInfo cases[] = {
        {"truck order", "/order/truckorders", false,
         [this] {
             OpenFrame();
             CReleaseOrderSettingDlg* f = Form(0);
             FillLongTruckOrder(f);
             EXPECT_TRUE(PumpUntil([&] { return f->m_bMatchDone != 0; }));
             return f;
         },
         submit},
        {"cargo order", "/order/cargoorders", false,
         [this] {
             OpenFrame();
             return FillCargoOrder();
         },
         submit},
        {"special offer", "/specialoffer", true,
         [this] {
             Json::Value settings;
             settings["vcoin"] = 128; // enough: no question (a case before may have asked)
             Control(settings);
             return FillOffer();
         },
         submit},
        // The service asks for more Vcoin; the re-send the user accepts is cut.
        {"special offer sent again with the Vcoin asked for", "/specialoffer", true,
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
    struct FaultInfo
    {
        const char* pszFault; // the stand-in's fault, its path added
        const wchar_t* pszOrderShown;  // for an order, whose reply is not read
        const wchar_t* pszOfferShown;  // for a special offer
    };
    const FaultInfo faults[] = {
        // served, no status back
        {R"({"kind":"drop"})", g_strPublishUnknown, g_strPublishUnknown},
        // served, the status and half the body, then the connection shut
        {R"({"kind":"truncate"})", g_strPublishDone, g_strPublishUnknown},
        // a 200 whose body cannot be read
        {R"({"kind":"malformed"})", g_strPublishDone, g_strPublishUnknown},
        // a gateway's: the service may have got it
        {R"({"kind":"status","status":504})", g_strPublishUnknown, g_strPublishUnknown},
        {R"({"kind":"status","status":503})", L"下单失败，错误码503。", L"下单失败，错误码503。"},
        // refused, and the refusal's text cut
        {R"({"kind":"truncate","status":400})", L"下单失败，错误码400。", L"下单失败，错误码400。"},
    };
    for (const FaultInfo& fi : faults)
    {
        for (const CaseInfo& c : cases)
        {
            SCOPED_TRACE(std::string(c.pszName) + " / " + fi.pszFault);
            CReleaseOrderSettingDlg* f = c.fnFill();
            ASSERT_TRUE(f);
            const size_t nBefore = CountPath(Sent(c.pszPath), c.pszPath);
            const CString strMessage = Text(f, IDC_ROS_MESSAGE);
            Json::Value fault = ParseJson(fi.pszFault);
            fault["path"] = c.pszPath;
            fault["count"] = 2; // a request sent again would meet it as well
            ASSERT_TRUE(CFakePlatform::InjectFault(fault));
            s_boxes.clear();
            c.fnPress(f);
            ASSERT_TRUE(PumpUntil([&] { return !s_boxes.empty(); }));
            const std::wstring strShown = c.bReadsReply ? fi.pszOfferShown : fi.pszOrderShown;
            EXPECT_EQ(LastBoxText(), strShown);
            EXPECT_EQ(s_boxes.size(), 1u);
            std::vector<Json::Value> sent = Sent(c.pszPath);
            EXPECT_EQ(CountPath(sent, c.pszPath), nBefore + 1) << "one request for one press";
            if (std::string(c.pszName).find("Vcoin") != std::string::npos)
            {
                EXPECT_EQ(sent.back()["data"]["need_vcoin_count"].asInt(), 6);
            }
            if (strShown == g_strPublishDone)
            {
                EXPECT_FALSE(m_pFrame->IsWindowVisible()) << "published: the frame closes";
            }
            else
            {
                EXPECT_TRUE(m_pFrame->IsWindowVisible()) << "the form stays";
                EXPECT_EQ(Text(f, IDC_ROS_MESSAGE), strMessage) << "nothing typed is lost";
            }
            ASSERT_TRUE(CFakePlatform::Reset()); // the second use is not left for the next case
            CloseFrame();
        }
    }
}

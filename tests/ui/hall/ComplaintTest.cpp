// The complaint dialog against the stand-in service.
#include "HallTest.h"

#include "DeleteWatch.h"
#include "TestUtil.h"
#include "client/hall/ComplaintDlg.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "resources/OrdersRes.h"

#include <memory>

namespace
{
class ComplaintTest : public CHallTest
{
protected:
    void TearDown() override
    {
        if (m_pDlg && ::IsWindow(m_pDlg->m_hWnd))
            m_pDlg->DestroyWindow();
        m_pDlg.reset();
        CHallTest::TearDown();
    }
    CComplaintDlg* Open(int nTarget)
    {
        m_pDlg.reset(new CComplaintDlg);
        m_pDlg->m_nTargetUserId = nTarget;
        EXPECT_TRUE(m_pDlg->Create(IDD_ORDER_COMPLAINT, CWnd::FromHandle(CHostWindow::Get())));
        m_pDlg->ShowWindow(SW_SHOW);
        return m_pDlg.get();
    }
    void ClickButton(UINT nId) { ::SendMessageW(::GetDlgItem(m_pDlg->m_hWnd, nId), BM_CLICK, 0, 0); }
    void Type(const wchar_t* pszText)
    {
        HWND hEdit = ::GetDlgItem(m_pDlg->m_hWnd, IDC_COMPLAINT_TEXT);
        ::SetFocus(hEdit);
        for (const wchar_t* p = pszText; *p; ++p)
            ::SendMessageW(hEdit, WM_CHAR, *p, 1);
    }
    std::unique_ptr<CComplaintDlg> m_pDlg;
};

TEST_F(ComplaintTest, WithoutAChoiceTheFirstReasonIsSentAndSuccessCloses)
{
    CComplaintDlg* pDlg = Open(20001);
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(pDlg->m_hWnd, IDC_COMPLAINT_REASON_1));
    EXPECT_EQ(CString(L"用户投诉"), pDlg->m_strTitle);
    ClickButton(IDC_COMPLAINT_SEND);
    ASSERT_TRUE(PumpUntil([&] { return BoxShown(L"投诉成功"); }, 8000));
    std::vector<Json::Value> sent = RequestsTo("/sys/complaint");
    ASSERT_EQ(1u, sent.size());
    const Json::Value& data = sent[0]["data"];
    EXPECT_EQ(20001, data["bad_user_id"].asInt());
    EXPECT_TRUE(data["order_id"].isInt() && data["order_id"].asInt() == 0);
    EXPECT_TRUE(data["bid_id"].isInt() && data["bid_id"].asInt() == 0);
    EXPECT_EQ(U8(L"不接电话"), data["reasion_type"].asString());
    EXPECT_EQ("", data["reasion_msg"].asString());
    EXPECT_FALSE(::IsWindowVisible(pDlg->m_hWnd)); // ended with IDOK
}

TEST_F(ComplaintTest, AnOtherReasonCarriesTheTypedTextOfAtMostThirtyCharacters)
{
    CComplaintDlg* pDlg = Open(20002);
    ClickButton(IDC_COMPLAINT_REASON_OTHER);
    Type(L"电话一直打不通，信息是假的，请平台核实处理，谢谢！多余的字不能输入");
    CString strTyped;
    pDlg->GetDlgItemText(IDC_COMPLAINT_TEXT, strTyped);
    EXPECT_EQ(30, strTyped.GetLength());
    ClickButton(IDC_COMPLAINT_SEND);
    ASSERT_TRUE(PumpUntil([&] { return BoxShown(L"投诉成功"); }, 8000));
    Json::Value data = RequestsTo("/sys/complaint")[0]["data"];
    EXPECT_EQ(U8(L"其它"), data["reasion_type"].asString());
    EXPECT_EQ(U8(strTyped.GetString()), data["reasion_msg"].asString());
    Json::Value state = Control(L"GET", L"hall/state");
    EXPECT_EQ(20002, state["complaints"][state["complaints"].size() - 1]["bad_user_id"].asInt());
}

// Each answer of the service, whole or not, for one press: one complaint at
// the service and one box. A refusal shows the service's words alone (or its
// code when they were cut); a complaint served whose reply was cut is made,
// as its reply is not read; no status, or a gateway's, is not known. Only a
// complaint made closes the dialog.
TEST_F(ComplaintTest, EachAnswerIsShownOnceForOnePress)
{
    const wchar_t* const pszUnknown =
        L"网络中断，未收到投诉结果，投诉可能已经提交。请勿重复投诉；如需确认，请致电客服热线 " KV_SERVICE_PHONE L"。";
    struct
    {
        const char* pszKind;
        int nStatus;
        const wchar_t* pszService;
        const wchar_t* pszShown;
        bool bMade; // the complaint is made: the dialog closes
    } cases[] = {
        {"status", 400, L"今日投诉次数已满", L"今日投诉次数已满", false}, // the refusal's words, no code after them
        {"truncate", 400, L"今日投诉次数已满", L"投诉失败，错误码400。", false}, // its words cut
        {"status", 500, nullptr, L"投诉失败，错误码500。", false},
        {"status", 503, nullptr, L"投诉失败，错误码503。", false},
        {"null", 0, nullptr, L"投诉失败，错误码-99。", false},
        {"null", 400, nullptr, L"投诉失败，错误码-99。", false}, // no refusal: nothing to show of it
        // served, and the reply lost: not known, never a failure to try again
        {"drop", 0, nullptr, pszUnknown, false},
        {"status", 504, nullptr, pszUnknown, false}, // a gateway's: it may have got through
        {"status", 502, nullptr, pszUnknown, false},
        // served, and its reply cut after the status
        {"truncate", 0, nullptr, L"投诉成功", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszKind) + " " + std::to_string(c.nStatus));
        CComplaintDlg* pDlg = Open(20003);
        ClickButton(IDC_COMPLAINT_REASON_3);
        EXPECT_EQ(CString(L"态度不好"), pDlg->m_strReason);
        Json::Value fault(Json::objectValue);
        fault["kind"] = c.pszKind;
        fault["path"] = "/sys/complaint";
        fault["count"] = 2; // a complaint sent again would meet it as well
        if (c.nStatus)
            fault["status"] = c.nStatus;
        if (c.pszService)
            fault["message"] = U8(c.pszService);
        ASSERT_TRUE(CFakePlatform::InjectFault(fault));
        ShownBoxes().clear();
        const size_t nSent = RequestsTo("/sys/complaint").size();
        const size_t nMade = Control(L"GET", L"hall/state")["complaints"].size();
        ClickButton(IDC_COMPLAINT_SEND);
        ASSERT_TRUE(PumpUntil([&] { return BoxShown(c.pszShown); }, 8000));
        PumpFor(100);
        EXPECT_EQ(nSent + 1, RequestsTo("/sys/complaint").size()) << "one request for one press";
        EXPECT_EQ(1u, ShownBoxes().size());
        const bool bServed = std::string(c.pszKind) == "drop" || (std::string(c.pszKind) == "truncate" && !c.nStatus);
        EXPECT_EQ(nMade + (bServed ? 1 : 0), Control(L"GET", L"hall/state")["complaints"].size());
        if (c.bMade)
        {
            EXPECT_FALSE(::IsWindowVisible(pDlg->m_hWnd)); // ended with IDOK
        }
        else
        {
            EXPECT_TRUE(::IsWindowVisible(pDlg->m_hWnd));
            EXPECT_TRUE(pDlg->m_btnComplain.IsWindowEnabled()) << "the user may try again";
            EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(pDlg->m_hWnd, IDC_COMPLAINT_REASON_3));
        }
        ASSERT_TRUE(CFakePlatform::Reset()); // the second use is not left for the next case
        m_pDlg->DestroyWindow();
    }
}

// One press, one complaint: "投诉" is held while its request runs.
TEST_F(ComplaintTest, ASecondPressWhileTheComplaintRunsSendsNothing)
{
    CComplaintDlg* pDlg = Open(20005);
    InjectHallFault("delay", "/sys/complaint", "ms", 3000);
    PressWindow(pDlg->m_btnComplain.m_hWnd);
    ASSERT_TRUE(PollUntil([&] { return RequestsTo("/sys/complaint").size() == 1; }));
    EXPECT_FALSE(pDlg->m_btnComplain.IsWindowEnabled()) << "held while the complaint runs";
    PressWindow(pDlg->m_btnComplain.m_hWnd);
    ASSERT_TRUE(PumpUntil([&] { return BoxShown(L"投诉成功"); }, 8000));
    PumpFor(300);
    EXPECT_EQ(1u, RequestsTo("/sys/complaint").size());
}

// A result posted but not read when the dialog goes is freed with it.
TEST_F(ComplaintTest, AResultStillQueuedWhenTheDialogGoesIsFreed)
{
    CComplaintDlg* pDlg = Open(20006);
    CString* pText = new CString(L"今日投诉次数已满");
    EXPECT_TRUE(FreedWhenWindowGoes(pDlg->m_hWnd, pDlg->m_hWnd,
                                    {{WM_COMPLAINT_RESULT, (WPARAM)-1, (LPARAM)pText, pText}}));
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(ComplaintTest, ClosingBeforeTheAnswerIsSafe)
{
    Open(20004);
    InjectHallFault("delay", "/sys/complaint", "ms", 1000);
    ClickButton(IDC_COMPLAINT_SEND);
    PumpFor(100);
    m_pDlg->DestroyWindow();
    m_pDlg.reset();
    PumpFor(1800);
    EXPECT_TRUE(ShownBoxes().empty());
}
} // namespace

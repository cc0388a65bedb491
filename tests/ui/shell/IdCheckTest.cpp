// The ID-card check page against the test's service: the form's refusals,
// the cost question, the three answers, the failures and the loading pop-up.
#include "ShellTest.h"

#include "client/account/ModuleUserInfoCheckDlg.h"
#include "resources/ShellRes.h"

namespace
{
// The caption expected on the boxes the page shows itself; the service's refusals use a different
// caption.
const wchar_t kCaption[] = L"温馨提示";

class IdCheck : public Shell
{
protected:
    void SetUp() override
    {
        Shell::SetUp();
        // The profile control is set to a balance of 1000 before the page is created.
        ASSERT_TRUE(FakeControl(L"profile", "{\"vcoin_count\":1000}"));
        ASSERT_TRUE(m_page.Create(CModuleUserInfoCheckDlg::IDD, &m_main));
        m_page.MoveWindow(21, 135, 858, 500);
        m_page.ShowWindow(SW_SHOW);
        // Marked after the page is shown, so log lines from creation are not counted by the tests.
        m_nLog = LogMark();
    }
    void TearDown() override
    {
        m_page.DestroyWindow();
        Shell::TearDown();
    }
    void Enter(const wchar_t* pszName, const wchar_t* pszNumber, const wchar_t* pszContact)
    {
        // Fills the edits directly, without keystrokes or focus changes.
        m_page.SetDlgItemText(IDC_CHECK_NAME, pszName);
        m_page.SetDlgItemText(IDC_CHECK_IDCARD, pszNumber);
        m_page.SetDlgItemText(IDC_CHECK_CONTACT, pszContact);
    }
    void ClickVerify()
    {
        // Sent, so the checks and the cost question run inside this call.
        m_page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHECK_VERIFY, BN_CLICKED),
                           (LPARAM)::GetDlgItem(m_page.m_hWnd, IDC_CHECK_VERIFY));
    }
    bool ButtonEnabled() { return ::IsWindowEnabled(::GetDlgItem(m_page.m_hWnd, IDC_CHECK_VERIFY)) != FALSE; }
    // Clicks verify (OK to the cost question) and waits until the answer was handled.
    void VerifyAndWait()
    {
        // The answer is queued before the click. The button must be disabled when the click
        // returns and enabled again once the reply is handled, within 20 s.
        CMessageBoxes::Answer(IDOK);
        ClickVerify();
        ASSERT_FALSE(ButtonEnabled());
        ASSERT_TRUE(PumpMessagesUntil([&] { return ButtonEnabled(); }, 20000));
    }
    // The boxes after the cost question.
    std::vector<ShownBoxInfo> BoxesAfterQuestion()
    {
        std::vector<ShownBoxInfo> shown = CMessageBoxes::Shown();
        // Drops the first box, which in these tests is the cost question; with no boxes the result
        // is empty.
        return std::vector<ShownBoxInfo>(shown.begin() + (shown.empty() ? 0 : 1), shown.end());
    }

    CModuleUserInfoCheckDlg m_page;
    size_t m_nLog = 0;
};

// Counts pixels near a colour in a rectangle of a window's picture.
int CountNear(HWND hWnd, const RECT& rc, COLORREF clr)
{
    // Coordinates are relative to the whole window, frame included. Every second pixel is sampled
    // in each direction, so a 100 by 100 rectangle tests 2500 points. A pixel counts when each
    // channel is less than 40 away from clr.
    HDC hDC = ::GetWindowDC(hWnd);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; y += 2)
        for (int x = rc.left; x < rc.right; x += 2)
        {
            COLORREF c = ::GetPixel(hDC, x, y);
            if (abs(GetRValue(c) - GetRValue(clr)) < 40 && abs(GetGValue(c) - GetGValue(clr)) < 40 &&
                abs(GetBValue(c) - GetBValue(clr)) < 40)
                ++n;
        }
    ::ReleaseDC(hWnd, hDC);
    return n;
}
} // namespace

TEST(IdCheckForm, RefusesBadEntriesBeforeSending)
{
    // CheckEntries is static and returns the refusal text, or null when the entries may be sent.
    struct
    {
        const wchar_t* pszName;
        const wchar_t* pszNumber;
        const wchar_t* pszContact;
        const wchar_t* pszRefusal; // null: may be sent
    } cases[] = {
        {L"", L"110101199003074518", L"", L"请输入正确的姓名"},
        {L"张三丰", L"11010119900307", L"", L"请输入正确的身份证号"},
        {L"张三丰", L"110101800101123", L"", nullptr}, // 15 characters pass
        {L"张三丰", L"11010119900307451X", L"", nullptr},
        {L"张三丰", L"ABCDEFGHIJKLMNO", L"", nullptr}, // letters are the service's to judge
        {L"张三丰", L"110101199003074518", L"1380013800", L"请输入正确的手机号"},
        {L"张三丰", L"110101199003074518", L"1380013800a", L"请输入正确的手机号"},
        {L"张三丰", L"110101199003074518", L"13800138000", nullptr},
    };
    for (const auto& c : cases)
    {
        const wchar_t* pszGot = CModuleUserInfoCheckDlg::CheckEntries(c.pszName, c.pszNumber, c.pszContact);
        if (c.pszRefusal)
            EXPECT_STREQ(pszGot, c.pszRefusal) << c.pszNumber << " " << c.pszContact;
        else
            EXPECT_EQ(pszGot, nullptr) << c.pszNumber << " " << c.pszContact;
    }
}

TEST(IdCheckForm, ReadsTheServicesReply)
{
    struct
    {
        const wchar_t* pszReply;
        bool bRead;
        int nCode;
        const wchar_t* pszMessage;
    } cases[] = {
        {L"{\"ErrorCode\":1,\"Message\":\"认证通过\"}", true, 1, L""},
        {L"{\"ErrorCode\":2}", true, 2, L""},
        {L"{\"ErrorCode\":3,\"Message\":\"余额不足\"}", true, 3, L"余额不足"},
        {L"{\"Message\":\"请求参数错误\"}", true, 0, L"请求参数错误"}, // a 400 reply
        {L"{\"ErrorCode\":\"x\"}", false, -1, L""},
        {L"{\"ErrorCode\":4,\"Message\":{}}", false, -1, L""},
        {L"<html>", false, -1, L""},
        {L"[1]", false, -1, L""},
    };
    for (const auto& c : cases)
    {
        int nCode = -1;
        CString strMessage;
        EXPECT_EQ(CModuleUserInfoCheckDlg::ParseVerifyReply(c.pszReply, nCode, strMessage), c.bRead) << c.pszReply;
        EXPECT_EQ(nCode, c.nCode) << c.pszReply;
        EXPECT_EQ(strMessage, CString(c.pszMessage)) << c.pszReply;
    }
}

TEST_F(IdCheck, RefusalsAndACancelledQuestionSendNothing)
{
    // The first two clicks are refused before the cost question; the third reaches the question
    // and is cancelled.
    Enter(L"张三丰", L"1101011990", L"");
    ClickVerify();
    Enter(L"张三丰", L"110101199003074518", L"1380013800");
    ClickVerify();
    Enter(L"张三丰", L"110101199003074518", L"");
    CMessageBoxes::Answer(IDCANCEL);
    ClickVerify();
    std::vector<ShownBoxInfo> shown = CMessageBoxes::Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].strText, L"请输入正确的身份证号");
    EXPECT_EQ(shown[1].strText, L"请输入正确的手机号");
    // The question repeats the name and number but not the contact, and states the cost of the
    // check.
    EXPECT_EQ(shown[2].strText, L"您要验证的信息如下\r\n\r\n姓名：张三丰\r\n身份证号：110101199003074518\r\n\r\n本次验证需要花费40Vcoin");
    for (const ShownBoxInfo& box : shown)
    {
        EXPECT_EQ(box.strCaption, kCaption);
        EXPECT_EQ(box.hOwner, m_page.m_hWnd);
        EXPECT_TRUE(box.uType & MB_ICONINFORMATION);
    }
    // Only the question offers OK and Cancel; the two refusals have the OK button alone.
    EXPECT_EQ(shown[2].uType & MB_TYPEMASK, (UINT)MB_OKCANCEL);
    EXPECT_TRUE(ButtonEnabled());
    PumpMessagesFor(200);
    EXPECT_TRUE(RecordedRequests(L"/tool/idcardverify").empty());
    // Nothing reached the service and the loading pop-up was never asked for.
    EXPECT_EQ(m_main.Count(WM_SHOW_LOADING), 0u);
}

TEST_F(IdCheck, PassedAndNotPassedShowTheResultAndEmptyTheForm)
{
    // The two cases expect swapped colours: one case's text colour is the other's second colour.
    struct
    {
        const wchar_t* pszName;
        const wchar_t* pszNumber;
        const wchar_t* pszContact;
        COLORREF clrText, clrOther;
    } cases[] = {
        {L"张三丰", L"110101199003074518", L"13800138000", RGB(0x27, 0x00, 0xc6), RGB(0xc6, 0x00, 0x07)},
        {L"李四", L"110101199003074519", L"", RGB(0xc6, 0x00, 0x07), RGB(0x27, 0x00, 0xc6)},
    };
    for (const auto& c : cases)
    {
        // Each case starts from a reset service, an empty record of posts and no boxes.
        CFakePlatform::Reset();
        m_main.m_posted.clear();
        CMessageBoxes::Clear();
        Enter(c.pszName, c.pszNumber, c.pszContact);
        int nTextPixels = 0, nOtherPixels = 0;
        RECT rcWindow = {};
        CModalScript script;
        HWND hResult = nullptr;
        // The result pop-up is found as a dialog with an IDOK item; its size and colours are
        // measured inside the modal loop, before it is closed with IDOK.
        script.Then([&] { return (hResult = FindDialogWithItem(IDOK)) != nullptr; },
                    [&] {
                        ::UpdateWindow(hResult);
                        ::GetWindowRect(hResult, &rcWindow);
                        // The rectangle is in the pop-up's window coordinates.
                        RECT rcText = {25, 80, 444, 186};
                        nTextPixels = CountNear(hResult, rcText, c.clrText);
                        nOtherPixels = CountNear(hResult, rcText, c.clrOther);
                        ::PostMessageW(hResult, WM_COMMAND, IDOK, 0);
                    },
                    "the result pop-up");
        ASSERT_TRUE(script.Run([&] { VerifyAndWait(); })) << script.m_strStuckAt;
        EXPECT_EQ(rcWindow.right - rcWindow.left, 600);
        EXPECT_EQ(rcWindow.bottom - rcWindow.top, 247);
        EXPECT_GT(nTextPixels, 20) << "the message in its colour";
        // The message's colour must outnumber the other colour at least four to one.
        EXPECT_LT(nOtherPixels, nTextPixels / 4);
        // The request as the service saw it.
        std::vector<Json::Value> sent = RecordedRequests(L"/tool/idcardverify");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["method"].asString(), "POST");
        EXPECT_EQ(sent[0]["data"]["user_name"].asString(), ToUtf8String(c.pszName));
        EXPECT_EQ(sent[0]["data"]["id_card_no"].asString(), ToUtf8String(c.pszNumber));
        EXPECT_EQ(sent[0]["data"]["contact"].asString(), ToUtf8String(c.pszContact));
        // The request carries user_id 0 and the service answered it with 200.
        EXPECT_EQ(sent[0]["data"]["user_id"].asInt(), 0);
        EXPECT_EQ(sent[0]["status"].asInt(), 200);
        // The form is empty again, the loading pop-up was shown and hidden.
        EXPECT_EQ(WindowText(::GetDlgItem(m_page.m_hWnd, IDC_CHECK_NAME)), L"");
        EXPECT_EQ(WindowText(::GetDlgItem(m_page.m_hWnd, IDC_CHECK_IDCARD)), L"");
        EXPECT_EQ(WindowText(::GetDlgItem(m_page.m_hWnd, IDC_CHECK_CONTACT)), L"");
        ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_SHOW_LOADING) == 2; }));
        // First a show (1), then a hide (0), and no box besides the question.
        EXPECT_EQ(m_main.Params(WM_SHOW_LOADING), (std::vector<WPARAM>{1, 0}));
        EXPECT_EQ(BoxesAfterQuestion().size(), 0u);
    }
}

TEST_F(IdCheck, TheServicesRefusalShowsItsMessage)
{
    // A balance of 30 makes the service refuse, so the refusal appears under its own caption, not
    // kCaption.
    ASSERT_TRUE(FakeControl(L"profile", "{\"vcoin_count\":30}"));
    Enter(L"张三丰", L"110101199003074518", L"");
    VerifyAndWait();
    std::vector<ShownBoxInfo> shown = BoxesAfterQuestion();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].strCaption, L"身份验证失败");
    EXPECT_NE(shown[0].strText.find(L"Vcoin余额不足"), std::wstring::npos) << shown[0].strText;
    // The exact text of the box is also written to the log.
    EXPECT_TRUE(LogHas(m_nLog, shown[0].strText));
    EXPECT_EQ(WindowText(::GetDlgItem(m_page.m_hWnd, IDC_CHECK_NAME)), L"张三丰") << "kept after a refusal";
}

// Each fault gives one box. A reply with the service's own message shows that message under the
// refusal caption; every other fault shows a fixed text under kCaption and logs the error code,
// -99 for a null reply and the HTTP status otherwise.
TEST_F(IdCheck, FailuresShowOneMessageAndLogTheirCode)
{
    struct
    {
        const char* pszFault;
        const wchar_t* pszLog;
        const wchar_t* pszBeforeLog; // an earlier line, or null
    } cases[] = {
        {"{\"kind\":\"null\",\"text\":\"NULL\",\"path\":\"/tool/idcardverify\"}", L"身份验证失败，错误码-99。", nullptr},
        {"{\"kind\":\"status\",\"status\":500,\"path\":\"/tool/idcardverify\"}", L"身份验证失败，错误码500。", nullptr},
        {"{\"kind\":\"status\",\"status\":503,\"path\":\"/tool/idcardverify\"}", L"身份验证失败，错误码503。", nullptr},
        // a refusal whose words were cut
        {"{\"kind\":\"truncate\",\"status\":400,\"path\":\"/tool/idcardverify\"}", L"身份验证失败，错误码400。",
         nullptr},
        {"{\"kind\":\"status\",\"status\":400,\"message\":\"请求参数错误\",\"path\":\"/tool/idcardverify\"}",
         L"请求参数错误", nullptr},
    };
    for (const auto& c : cases)
    {
        CMessageBoxes::Clear();
        m_nLog = LogMark();
        ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson(c.pszFault)));
        Enter(L"张三丰", L"110101199003074518", L"");
        VerifyAndWait();
        std::vector<ShownBoxInfo> shown = BoxesAfterQuestion();
        ASSERT_EQ(shown.size(), 1u) << c.pszFault;
        // The expected caption follows from the expected log line: the case with the service's
        // message has the refusal caption, the others kCaption.
        EXPECT_EQ(shown[0].strCaption, std::wstring(c.pszLog) == L"请求参数错误" ? L"身份验证失败" : kCaption);
        if (std::wstring(c.pszLog) != L"请求参数错误")
        {
            EXPECT_EQ(shown[0].strText, L"身份验证失败");
        }
        EXPECT_TRUE(LogHas(m_nLog, c.pszLog)) << c.pszFault;
        if (c.pszBeforeLog)
        {
            EXPECT_TRUE(LogHas(m_nLog, c.pszBeforeLog)) << c.pszFault;
        }
    }
}

// The service makes the check (and takes its Vcoin), and its answer does
// not come whole, or a gateway answers for it: the answer is in the reply,
// so whether the check was made and passed is not known. One check at the
// service, and a text that says so and where to look.
TEST_F(IdCheck, ACheckWhoseReplyDoesNotComeWholeIsSentOnceAndSaysWhereToLook)
{
    const wchar_t* const pszUnknown =
        L"网络中断，未收到验证结果，本次验证可能已经完成并扣除了Vcoin。请先查看您的Vcoin数量，再决定是否重新验证。";
    struct
    {
        const char* pszFault;
        const wchar_t* pszBeforeLog; // an earlier line, or null
    } const cases[] = {
        {R"({"kind":"drop"})", nullptr},
        {R"({"kind":"truncate"})", nullptr},
        {R"({"kind":"malformed"})", L"身份认证信息解析失败"},
        {R"({"kind":"status","status":504})", nullptr},
        {R"({"kind":"status","status":502})", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszFault);
        CMessageBoxes::Clear();
        m_nLog = LogMark();
        // Counted before the fault, so the check below counts only this case's requests.
        const size_t nBefore = RecordedRequests(L"/tool/idcardverify").size();
        Json::Value fault = ParseJson(c.pszFault);
        fault["path"] = "/tool/idcardverify";
        fault["count"] = 2; // a check sent again would meet it as well
        // The path is added to each case; with count 2 the fault would also meet a second request.
        ASSERT_TRUE(CFakePlatform::InjectFault(fault));
        Enter(L"张三丰", L"110101199003074518", L"");
        VerifyAndWait();
        std::vector<ShownBoxInfo> shown = BoxesAfterQuestion();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].strText, pszUnknown);
        EXPECT_EQ(shown[0].strCaption, kCaption);
        // The text of the box is also written to the log.
        EXPECT_TRUE(LogHas(m_nLog, pszUnknown));
        if (c.pszBeforeLog)
        {
            EXPECT_TRUE(LogHas(m_nLog, c.pszBeforeLog));
        }
        EXPECT_EQ(RecordedRequests(L"/tool/idcardverify").size(), nBefore + 1) << "one check for one press";
        EXPECT_EQ(WindowText(::GetDlgItem(m_page.m_hWnd, IDC_CHECK_NAME)), L"张三丰") << "nothing typed is lost";
        ASSERT_TRUE(CFakePlatform::Reset()); // the second use is not left for the next case
    }
}

TEST_F(IdCheck, AnExpiredSessionGoesToTheMainWindowAndTheButtonStaysDisabled)
{
    // A 401 on the check shows no box beyond the cost question.
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"status\",\"status\":401,\"path\":\"/tool/idcardverify\"}")));
    Enter(L"张三丰", L"110101199003074518", L"");
    CMessageBoxes::Answer(IDOK);
    ClickVerify();
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_SESSION_EXPIRED) == 1; }, 20000));
    // Only the hide of the loading pop-up is counted; it comes after the session expiry.
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_SHOW_LOADING, 0) == 1; }));
    PumpMessagesFor(200);
    // After 200 ms more the button is still disabled, so no further click can send a check.
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_EQ(CMessageBoxes::Shown().size(), 1u) << "only the cost question";
}

TEST_F(IdCheck, AHiddenPageAsksForNoLoadingPopup)
{
    // Hidden before the check; the result pop-up still comes and is closed, but no WM_SHOW_LOADING
    // is posted.
    m_page.ShowWindow(SW_HIDE);
    Enter(L"赵敏", L"110101800101123", L"");
    CModalScript script;
    script.Then([] { return FindDialogWithItem(IDOK) != nullptr; },
                [] { ::PostMessageW(FindDialogWithItem(IDOK), WM_COMMAND, IDOK, 0); }, "the result pop-up");
    ASSERT_TRUE(script.Run([&] { VerifyAndWait(); })) << script.m_strStuckAt;
    EXPECT_EQ(m_main.Count(WM_SHOW_LOADING), 0u);
}

// The set-password and login dialogs against the test's service: the
// password kept and remembered is the one that was sent, a refusal shows one
// box, and a result still queued when a dialog goes is freed with its
// password wiped.
#include "ShellTest.h"
#include "TestUtil.h"
#include "DeleteWatch.h"

#include "client/app/LoginDlg.h"
#include "client/app/RememberedLogin.h"
#include "client/app/SetPwdDlg.h"
#include "common/CommonData.h"
#include "resources/ShellRes.h"

namespace
{
class CTestSetPwdDlg : public CSetPwdDlg
{
public:
    int Result() const { return m_nModalResult; }
    void Click(UINT nId) { SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, nId)); }
};

class SetPwd : public Shell
{
protected:
    void SetUp() override
    {
        Shell::SetUp();
        CCommonData* pData = GetCommonData();
        m_strLoginPassword = pData->m_strLoginPassword;
        m_session = pData->GetSession();
        ASSERT_TRUE(m_dlg.Create(IDD_SETPWD_DIALOG, nullptr));
        m_dlg.ShowWindow(SW_SHOW);
        m_dlg.SetDlgItemText(IDC_EDIT_PASSWORD, L"abc123");
        m_dlg.SetDlgItemText(IDC_EDIT_PASSWORD_AGAIN, L"abc123");
    }
    void TearDown() override
    {
        if (::IsWindow(m_dlg.m_hWnd))
            m_dlg.DestroyWindow();
        CCommonData* pData = GetCommonData();
        pData->m_strLoginPassword = m_strLoginPassword;
        {
            CSingleLock lock(&pData->m_csShared);
            pData->m_session.IsLoginPass = m_session.IsLoginPass;
        }
        Shell::TearDown();
    }
    // Until the request has reached the service, without handling any
    // message of this thread (the result waits in the queue).
    static bool RequestArrived()
    {
        for (int i = 0; i < 500; ++i)
        {
            if (!RecordedRequests(L"/profile/userpass").empty())
                return true;
            ::Sleep(20);
        }
        return false;
    }

    CTestSetPwdDlg m_dlg;
    CString m_strLoginPassword;
    SessionInfo m_session;
};
} // namespace

// The user types something else and clicks a box while the request runs:
// the next automatic login must use the password the service now has.
TEST_F(SetPwd, ThePasswordKeptIsTheOneThatWasSent)
{
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"delay\",\"ms\":300,\"path\":\"/profile/userpass\"}")));
    m_dlg.Click(IDOK);
    ASSERT_TRUE(RequestArrived());
    m_dlg.SetDlgItemText(IDC_EDIT_PASSWORD, L"other999");
    m_dlg.Click(IDC_CHECK_AUTO_LOGIN); // reads the controls into the members
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_dlg.Result() == IDOK; }, 15000));
    EXPECT_EQ(RecordedRequests(L"/profile/userpass")[0]["data"]["CommonStr"].asString(), "abc123");
    EXPECT_EQ(GetCommonData()->m_strLoginPassword, CString(L"abc123"));
    EXPECT_EQ(ReadRememberedPassword(), CString(L"abc123"));
    CString strAuto;
    GetCommonData()->ReadConfig(L"general", L"IsAutoLogin", strAuto);
    EXPECT_EQ(strAuto, CString(L"1"));
    EXPECT_TRUE(CMessageBoxes::Shown().empty());
}

// A refusal: the service's own text in one box; the dialog stays, and the
// failure is logged.
TEST_F(SetPwd, ARefusalShowsOneBox)
{
    const size_t nLog = LogMark();
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson(
        "{\"kind\":\"status\",\"status\":400,\"path\":\"/profile/userpass\",\"message\":\"" + U8(L"密码过于简单") + "\"}")));
    m_dlg.Click(IDOK);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !CMessageBoxes::Shown().empty(); }, 15000));
    PumpMessagesFor(300);
    std::vector<ShownBoxInfo> shown = CMessageBoxes::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].strText.find(L"密码过于简单"), std::wstring::npos);
    EXPECT_EQ(shown[0].strCaption, L"温馨提示");
    EXPECT_TRUE(LogHas(nLog, L"设置密码失败，错误码-1。"));
    EXPECT_EQ(m_dlg.Result(), -1) << "the dialog stays for another try";
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(m_dlg.m_hWnd, IDOK)));
}

namespace
{
// A password long enough to live in a block of its own; the block is
// watched: it must be zero when freed.
const wchar_t g_strQueuedPassword[] = L"queued123456";
const size_t g_nQueuedPasswordBytes = 12 * sizeof(wchar_t);
} // namespace

// The reply of a set-password request that came after the dialog stopped
// reading: freed with the dialog, the password in it wiped first.
TEST_F(SetPwd, AResultStillQueuedWhenTheDialogGoesIsFreedAndWiped)
{
    SetPasswordResultInfo* pResult = new SetPasswordResultInfo;
    pResult->strPassword = g_strQueuedPassword;
    const wchar_t* pPassword = pResult->strPassword.GetString();
    WatchWipe(pPassword, g_nQueuedPasswordBytes);
    EXPECT_TRUE(FreedWhenWindowGoes(m_dlg.m_hWnd, m_dlg.m_hWnd,
                                    {{WM_SET_PASSWORD_RESULT, 0, (LPARAM)pResult, pResult}}));
    EXPECT_TRUE(WasWiped(pPassword));
    EXPECT_EQ(GetCommonData()->m_strLoginPassword, m_strLoginPassword) << "a reply freed unread changes nothing";
}

// The same for the login dialog's two replies.
TEST_F(Shell, LoginRepliesStillQueuedWhenTheDialogGoesAreFreedAndWiped)
{
    CLoginDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_LOGIN_DIALOG, nullptr));
    LoginReplyInfo* pCode = new LoginReplyInfo;
    pCode->strRefusal = L"验证码发送过于频繁";
    LoginReplyInfo* pLogin = new LoginReplyInfo;
    pLogin->strPassword = g_strQueuedPassword;
    const wchar_t* pPassword = pLogin->strPassword.GetString();
    WatchWipe(pPassword, g_nQueuedPasswordBytes);
    EXPECT_TRUE(FreedWhenWindowGoes(dlg.m_hWnd, dlg.m_hWnd,
                                    {{WM_VERIFY_CODE_RESULT, 400, (LPARAM)pCode, pCode},
                                     {WM_LOGIN_RESULT, 0, (LPARAM)pLogin, pLogin}}));
    EXPECT_TRUE(WasWiped(pPassword));
    EXPECT_TRUE(CMessageBoxes::Shown().empty());
}

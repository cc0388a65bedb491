// The request convention's builders of CCommonData and the reply checks;
// no service needed.
#include "support/TestUtil.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <thread>
#include <vector>

namespace
{
// "Basic" credentials of user 10001 with a 32-digit token, worked out by hand.
const wchar_t g_strToken[] = L"0123456789abcdef0123456789abcdef";
const wchar_t g_strExpectedHeader[] =
    L"Authorization: Basic MTAwMDE6MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY= \r\n"
    L"Accept-Encoding: gzip, deflate, sdch";

SessionInfo DemoSession()
{
    SessionInfo session;
    session.user_id = 10001;
    session.token = g_strToken;
    return session;
}

class CRequestConventionTest : public testing::Test
{
protected:
    void SetUp() override { DeleteCommonData(false); }
    void TearDown() override { DeleteCommonData(false); }
};

std::string UrlDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size())
        {
            out.push_back((char)strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        else
            out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
    return out;
}
} // namespace

TEST_F(CRequestConventionTest, BuildRequestUrl)
{
    CCommonData* pData = GetCommonData();
    const CString strBase = pData->m_strApiBase;
    ASSERT_EQ(strBase, CString(g_strApiBase));
    ASSERT_EQ(strBase.Right(1), L"/");
    struct CaseInfo
    {
        const wchar_t* pszPath;
        bool bAsIs;
    } cases[] = {
        {L"order/search", false},
        {L"http://example.test/pc/upgrade/upgrade.json", true},
        {L"HTTP://EXAMPLE.TEST/A", true},
        {L"https://example.test/v3/assistant/inputtips?key=1", true},
        {L"HttpS://example.test/", true},
        {L"http:/", false},
        {L"https:/", false},
        {L"http://", true},
        {L"ftp://example.test/", false},
        {L"", false},
    };
    for (const CaseInfo& c : cases)
    {
        SCOPED_TRACE(U8(c.pszPath));
        EXPECT_EQ(pData->BuildRequestUrl(c.pszPath), c.bAsIs ? CString(c.pszPath) : strBase + c.pszPath);
    }
    pData->m_strApiBase = L"http://10.9.8.7:81/api/";
    EXPECT_EQ(pData->BuildRequestUrl(L"profile"), L"http://10.9.8.7:81/api/profile");
}

TEST_F(CRequestConventionTest, MakeAuthHeaderIsBase64OfIdAndToken)
{
    CCommonData* pData = GetCommonData();
    EXPECT_EQ(pData->MakeAuthHeader(DemoSession()), g_strExpectedHeader);
    SessionInfo other = DemoSession();
    other.user_id = 7;
    other.token = L"t";
    // "7:t"
    EXPECT_EQ(pData->MakeAuthHeader(other), L"Authorization: Basic Nzp0 \r\nAccept-Encoding: gzip, deflate, sdch");
}

TEST_F(CRequestConventionTest, BuildAuthHeaderOnlyWhenSignedInAndCached)
{
    CCommonData* pData = GetCommonData();
    EXPECT_TRUE(pData->BuildAuthHeader().IsEmpty());
    pData->SetSession(DemoSession());
    EXPECT_EQ(pData->BuildAuthHeader(), g_strExpectedHeader);
    EXPECT_EQ(pData->BuildAuthHeader(), g_strExpectedHeader);

    // Signed in with no cached text yet: built once and kept.
    DeleteCommonData(false);
    pData = GetCommonData();
    pData->m_session = DemoSession();
    pData->m_bLoggedIn = 1;
    EXPECT_EQ(pData->BuildAuthHeader(), g_strExpectedHeader);
    EXPECT_EQ(pData->m_strAuthHeader, g_strExpectedHeader);
    pData->m_bLoggedIn = 0;
    EXPECT_TRUE(pData->BuildAuthHeader().IsEmpty());
}

TEST_F(CRequestConventionTest, BuildAuthHeaderFromManyThreadsAtOnce)
{
    CCommonData* pData = GetCommonData();
    pData->m_session = DemoSession();
    pData->m_bLoggedIn = 1;
    std::vector<CString> results(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i]() {
            for (int n = 0; n < 200; ++n)
                results[i] = pData->BuildAuthHeader();
        });
    for (std::thread& t : threads)
        t.join();
    for (const CString& str : results)
        EXPECT_EQ(str, g_strExpectedHeader);
}

TEST_F(CRequestConventionTest, BuildCodeUrl)
{
    CCommonData* pData = GetCommonData();
    pData->SetSession(DemoSession());
    pData->SetOtp(L"9f8e7d6c");
    struct CaseInfo
    {
        const wchar_t* pszPage;
        const wchar_t* pszJoin;
    } cases[] = {
        {L"http://web.test/truckmap", L"?code="},
        {L"http://web.test/myorders?from=pc", L"&code="},
        {L"?from=pc", L"?code="},
        {L"http://web.test/a?b?c", L"&code="},
    };
    for (const CaseInfo& c : cases)
    {
        SCOPED_TRACE(U8(c.pszPage));
        CString strUrl = pData->BuildCodeUrl(c.pszPage);
        CString strStart = CString(c.pszPage) + c.pszJoin;
        ASSERT_EQ(strUrl.Left(strStart.GetLength()), strStart);
        std::string code = ToAnsiString(strUrl.Mid(strStart.GetLength()));
        ASSERT_FALSE(code.empty());
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%"),
                  std::string::npos)
            << code;
        // The cipher of the styled JSON of token and one-time pass.
        CString strPlain = DecryptStdString(UrlDecode(code));
        EXPECT_EQ(strPlain, L"{\n   \"otp\" : \"9f8e7d6c\",\n   \"token\" : \"0123456789abcdef0123456789abcdef\"\n}\n");
    }
}

TEST_F(CRequestConventionTest, IsNullReply)
{
    struct CaseInfo
    {
        const wchar_t* pszReply;
        bool bNull;
    } cases[] = {
        {L"null", true}, {L"NULL", true}, {L"Null", true}, {L"nULl", true},   {L"", false},
        {L"nul", false}, {L" null", false}, {L"null\n", false}, {L"{}", false}, {L"\"null\"", false},
    };
    for (const CaseInfo& c : cases)
        EXPECT_EQ(IsNullReply(c.pszReply), c.bNull) << U8(c.pszReply);
}

TEST_F(CRequestConventionTest, PostSessionExpiredReachesTheMainWindow)
{
    CCommonData* pData = GetCommonData();
    PostSessionExpired(); // no main window: nothing happens

    HWND hWnd = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    MSG msg;
    while (::PeekMessageW(&msg, hWnd, 0, 0, PM_REMOVE))
    {
    }
    pData->m_hMainWnd = hWnd;
    PostSessionExpired();
    ASSERT_TRUE(::PeekMessageW(&msg, hWnd, WM_SESSION_EXPIRED, WM_SESSION_EXPIRED, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.lParam, 0);
    EXPECT_FALSE(::PeekMessageW(&msg, hWnd, WM_SESSION_EXPIRED, WM_SESSION_EXPIRED, PM_REMOVE)) << "one message";
    pData->m_hMainWnd = nullptr;
    ::DestroyWindow(hWnd);
}

// The message numbers are the platform's; a wrong offset breaks a protocol.
TEST(MessagesTest, NumbersAreThePlatformsOwn)
{
    struct CaseInfo
    {
        UINT nMessage;
        UINT nExpected;
    } cases[] = {
        {WM_UPGRADE_PROGRESS, 2025},    {WM_LOGOUT_RESTART, 2027},     {WM_VERIFY_CODE_RESULT, 2028},
        {WM_LOGIN_RESULT, 2029},        {WM_COMPLAINT_RESULT, 2030},   {WM_SET_PASSWORD_RESULT, 2032},
        {WM_LTL_LIST_READY, 2033},      {WM_IDCARD_VERIFY_RESULT, 2034}, {WM_PROFILE_RESULT, 2035},
        {WM_EXPORT_TEMPLATE, 2036},     {WM_TRAY_NOTIFY, 2037},        {WM_CUSTOM_ORDERS_RESULT, 2038},
        {WM_FEED_ROWS_READY, 2039},     {WM_GRAB_ORDER, 2040},         {WM_WEB_URL_EVENT, 2041},
        {WM_RELOGIN_PROMPT, 2041},      {WM_DOWNLOAD_DONE, 2042},      {WM_BIDS_RESULT, 2043},
        {WM_ORDER_STATE_CHANGED, 2044}, {WM_FIRM_INFO_RESULT, 2045},   {WM_GRID_SCROLLED, 2046},
        {WM_SESSION_EXPIRED, 2047},     {WM_SHOW_LOADING, 2052},       {WM_AREA_SELECTED, 2053},
        {WM_DROPSEL_CHOSEN, 2054},      {WM_RED_PACKET, 2055},         {WM_REPUBLISH_ORDER, 2057},
        {WM_SPECIAL_OFFER_PUSH, 2058},  {WM_INPUT_TIPS_READY, 2060},   {WM_UPGRADE_VERSION, 2061},
        {WM_INSURANCE_SWITCH_PAGE, 2062}, {WM_CAR_SOURCE_CHANGED, 2063}, {WM_MATCH_RESULT, 2064},
        {WM_TRUCK_CHOSEN, 2065},        {WM_TRUCK_LIST_READY, 2066},   {WM_INSURANCE_PAID, 2067},
        {WM_INSURANCE_PAY_RESULT, 2068}, {IDT_VOICE_TICK, 2048},       {IDT_POPUP_IDLE, 2049},
        {IDT_ROW_HIGHLIGHT, 2050},      {IDT_LTL_WHEEL, 2051},         {IDT_COUNTDOWN_TICK, 2059},
    };
    for (const CaseInfo& c : cases)
        EXPECT_EQ(c.nMessage, c.nExpected);
}

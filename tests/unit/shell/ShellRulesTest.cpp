/*
 * Tests the windowless rules of the shell. MapWebHostUrl moves addresses to a base taken from an
 * environment variable, and FindStartMode picks the start mode from a command line. The restart
 * and autostart command lines are built so that FindStartMode reads them back, LayoutModuleButtons
 * places the module bar, and the checks of login and new-password input return the first message
 * that applies.
 */
#include "client/app/ShellRules.h"
#include "common/Constants.h"
#include "common/TestSeams.h"

#include <gtest/gtest.h>

namespace
{
// The path contains a space, which is why quoting matters in the command lines.
const wchar_t kPath[] = L"C:\\Program Files\\Vantrel\\Kestavon.exe";

struct StartModeCase
{
    const wchar_t* pszCommandLine;
    int nMode;
};

struct WebHostCase
{
    const wchar_t* pszSeam; // KV_WEB_HOST_BASE, or null for none
    CString strUrl;
    CString strFetched;
};

// With an http base set, only addresses that start with the web host get that prefix replaced,
// whether or not the base ends in a slash, and the query is kept whole. The host followed by
// another port digit, other hosts, a file base and an empty value all leave the address unchanged.
TEST(WebHostSeam, OnlyAddressesOfTheWebHostMoveAndOnlyToAnHttpBase)
{
    // The two adjacent literals join into one prefix.
    const CString strHost = KV_HTTP KV_WEB_HOST;
    const WebHostCase cases[] = {
        {nullptr, g_strTermsPageUrl, g_strTermsPageUrl},
        {L"http://127.0.0.1:4000/", g_strTermsPageUrl, L"http://127.0.0.1:4000/terms.htm"},
        {L"http://127.0.0.1:4000", strHost + L"/insurance_note.htm?from=pc&d=2026-01-02 03:04:05",
         L"http://127.0.0.1:4000/insurance_note.htm?from=pc&d=2026-01-02 03:04:05"},
        {L"http://127.0.0.1:4000/", L"http://other.example/terms.htm", L"http://other.example/terms.htm"},
        {L"http://127.0.0.1:4000/", strHost + L"9/terms.htm", strHost + L"9/terms.htm"}, // another port
        {L"file:///C:/pages/", g_strTermsPageUrl, g_strTermsPageUrl},
        {L"", g_strTermsPageUrl, g_strTermsPageUrl},
    };
    for (const WebHostCase& c : cases)
    {
        ::SetEnvironmentVariableW(L"KV_WEB_HOST_BASE", c.pszSeam);
        EXPECT_EQ(MapWebHostUrl(c.strUrl), c.strFetched) << c.strUrl.GetString();
    }
    ::SetEnvironmentVariableW(L"KV_WEB_HOST_BASE", nullptr);
}

// Mode 1 is KVClientRestart and mode 2 is KVClientStartUP, and each counts only after the path
// with exact letter case. Quotes around the argument are accepted, and when both arguments are
// present StartUP wins.
TEST(StartMode, ArgumentsBehindThePathOnly)
{
    const StartModeCase cases[] = {
        {L"\"C:\\Program Files\\Vantrel\\Kestavon.exe\"", 0},
        {L"C:\\Program Files\\Vantrel\\Kestavon.exe KVClientRestart", 1},
        {L"\"C:\\Program Files\\Vantrel\\Kestavon.exe\" \"KVClientRestart\"", 1},
        {L"\"C:\\Program Files\\Vantrel\\Kestavon.exe\" KVClientStartUP", 2},
        {L"\"C:\\Program Files\\Vantrel\\Kestavon.exe\" KVClientRestart KVClientStartUP", 2},
        {L"\"C:\\Program Files\\Vantrel\\Kestavon.exe\" kvclientrestart", 0}, // letter case counts
        {L"\"C:\\Program Files\\Vantrel\\Kestavon.exe\" KVCLIENTSTARTUP", 0},
        {L"KVClientRestart", 0},                                             // shorter than path + argument
    };
    for (const StartModeCase& c : cases)
        EXPECT_EQ(c.nMode, FindStartMode(c.pszCommandLine, kPath)) << CString(c.pszCommandLine).GetString();
}

TEST(StartMode, AnArgumentInsideThePathDoesNotCount)
{
    const CString strPath = L"C:\\KVClientRestart\\Kestavon.exe";
    EXPECT_EQ(0, FindStartMode(L"\"C:\\KVClientRestart\\Kestavon.exe\" xxxxxxxxxxxxxxxxxx", strPath));
    // The first occurrence decides: it lies inside the path.
    EXPECT_EQ(0, FindStartMode(L"C:\\KVClientRestart\\Kestavon.exe KVClientRestart", strPath));
}

// Both strings quote the path because it contains a space; only the restart argument is quoted as
// well.
TEST(CommandLines, PathsAreQuoted)
{
    EXPECT_EQ(CString(L"\"C:\\Program Files\\Vantrel\\Kestavon.exe\" \"KVClientRestart\""),
              BuildRestartCommandLine(kPath));
    EXPECT_EQ(CString(L"\"C:\\Program Files\\Vantrel\\Kestavon.exe\" KVClientStartUP"), BuildAutoStartValue(kPath));
    // A restart command line gives start mode 1, the autostart value 2.
    EXPECT_EQ(1, FindStartMode(BuildRestartCommandLine(kPath), kPath));
    EXPECT_EQ(2, FindStartMode(BuildAutoStartValue(kPath), kPath));
}

// Buttons are 98 wide from x 23 with 21 between them, and span y 40 to 128. The seventh starts at
// 23 + 6 × 119 = 737. The last button is pinned to the right: 160 to 3 pixels from the window's
// edge.
TEST(ModuleBar, EightButtonsOnA1024PixelWindow)
{
    std::vector<CRect> rects = LayoutModuleButtons(8, 0, 1024);
    ASSERT_EQ(8u, rects.size());
    int nLeft = 23;
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(CRect(nLeft, 40, nLeft + 98, 128), rects[i]) << i;
        nLeft += 98 + 21;
    }
    EXPECT_EQ(CRect(1024 - 160, 40, 1024 - 3, 128), rects[7]);
}

// A single button takes the first slot instead of the right-edge one, and zero buttons give an
// empty layout.
TEST(ModuleBar, OneButtonStaysAtTheLeft)
{
    std::vector<CRect> rects = LayoutModuleButtons(1, 0, 1280);
    ASSERT_EQ(1u, rects.size());
    EXPECT_EQ(CRect(23, 40, 121, 128), rects[0]);
    EXPECT_TRUE(LayoutModuleButtons(0, 0, 1280).empty());
}

// The phone number must have exactly 11 digits, which is checked first: 10 and 12 fail whatever
// else is filled in. In SMS mode the code (three characters fail) and the request flag are checked
// and the password is ignored. Otherwise only the password must be non-empty. Requesting a code
// checks the same phone rule with its own wording.
TEST(LoginInput, ChecksInOrder)
{
    struct
    {
        const wchar_t *pszPhone, *pszCode;
        int bSms, bRequested;
        const wchar_t* pszPassword;
        const wchar_t* pszWant;
    } cases[] = {
        {L"1380013800", L"1234", 1, 1, L"", L"请输入正确的手机号!"},
        {L"138001380001", L"1234", 0, 0, L"pw", L"请输入正确的手机号!"},
        {L"13800138000", L"123", 1, 1, L"", L"请先获取手机验证码!"},
        {L"13800138000", L"1234", 1, 0, L"", L"请先获取手机验证码!"},
        {L"13800138000", L"1234", 1, 1, L"", L""},
        {L"13800138000", L"", 0, 0, L"", L"请输入正确的密码!"},
        {L"13800138000", L"", 0, 0, L"kv123456", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.pszWant), CheckLoginInput(c.pszPhone, c.bSms, c.pszCode, c.bRequested, c.pszPassword))
            << CString(c.pszPhone).GetString();
    EXPECT_EQ(CString(L"请输入正确的手机号码!"), CheckCodeRequestPhone(L"1380013800"));
    EXPECT_EQ(CString(), CheckCodeRequestPhone(L"13800138000"));
}

// The checks run in this order: empty, fewer than six characters, anything but ASCII letters and
// digits (CJK characters included), then a case-sensitive comparison of the two entries. Sixteen
// characters still pass.
TEST(NewPassword, RulesInOrder)
{
    struct
    {
        const wchar_t *pszOne, *pszTwo, *pszWant;
    } cases[] = {
        {L"", L"", L"密码不能为空！"},
        {L"ab!12", L"ab!12", L"密码不能低于六位！"}, // too short comes before the characters
        {L"abc12!", L"abc12!", L"密码仅限数字与字母组合!"},
        {L"密码密码密码", L"密码密码密码", L"密码仅限数字与字母组合!"},
        {L"abc123", L"abC123", L"两次密码输入不一致!"},
        {L"abc123", L"abc123", L""},
        {L"Abcdefgh12345678", L"Abcdefgh12345678", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.pszWant), CheckNewPassword(c.pszOne, c.pszTwo)) << CString(c.pszOne).GetString();
}
} // namespace

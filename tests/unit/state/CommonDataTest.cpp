/*
 * Tests the shared data object handed out by GetCommonData: its starting field values, its
 * lifetime across DeleteCommonData calls, and the paths built on the program directory. The
 * CStateTest fixture gives each test a directory of its own, and SetExeDirOverride redirects
 * GetExeDir, so the path tests can expect fixed strings.
 */
#include "StateTestFixture.h"
#include "common/Constants.h"

class CommonDataTest : public CStateTest
{
};

TEST_F(CommonDataTest, FreshObjectHoldsInitialValues)
{
    // Upgrade checking, the module mask and the API base start set; every other field checked
    // below starts as zero, null or empty.
    CCommonData* p = GetCommonData();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_bUpgradeCheck, 1);
    EXPECT_EQ(p->m_nModuleEnable, 383);
    EXPECT_EQ(p->m_strApiBase, CString(g_strApiBase));

    EXPECT_EQ(p->m_bLoggedIn, 0);
    EXPECT_EQ(p->m_nLogFileIndex, 0);
    EXPECT_EQ(p->m_bLocalMode, 0);
    EXPECT_EQ(p->m_bUpgradeLog, 0);
    EXPECT_EQ(p->m_bCanResize, 0);
    EXPECT_EQ(p->m_bDevMode, 0);
    EXPECT_EQ(p->m_nRefreshInterval, 0);
    EXPECT_EQ(p->m_hMainWnd, nullptr);
    EXPECT_EQ(p->m_nBrowserState, 0);
    EXPECT_EQ(p->m_bAutoStart, 0);
    EXPECT_EQ(p->m_nStartMode, 0);
    EXPECT_EQ(p->m_bYaHeiFont, 0);
    EXPECT_TRUE(p->m_strAuthHeader.IsEmpty());
    EXPECT_TRUE(p->m_strLoginPassword.IsEmpty());
    EXPECT_TRUE(p->GetOtp().IsEmpty());
    EXPECT_TRUE(p->m_areaList.IsEmpty());
    EXPECT_TRUE(p->m_customCityList.IsEmpty());
    EXPECT_EQ(p->GetAdCount(), 0);

    // Session and profile ids use -1 rather than 0 to mean unset, so a check for "no session" has
    // to compare against -1.
    SessionInfo session = p->GetSession();
    EXPECT_EQ(session.session_id, -1);
    EXPECT_EQ(session.user_id, -1);
    EXPECT_TRUE(session.token.IsEmpty());
    ProfileInfo profile = p->GetProfile();
    EXPECT_EQ(profile.user_id, -1);
    EXPECT_EQ(profile.vcoin_count, -1);
    EXPECT_EQ(p->m_hardwareInfo.screen_width, 0);
    EXPECT_TRUE(p->m_hardwareInfo.os_name.IsEmpty());
}

TEST_F(CommonDataTest, SameObjectUntilDeletedThenFresh)
{
    CCommonData* p = GetCommonData();
    EXPECT_EQ(GetCommonData(), p);
    p->m_nModuleEnable = 1;
    p->m_nLogFileIndex = 5;

    // A non-final delete lets the object be built again, so the next GetCommonData returns one
    // with starting values and the edits above are gone.
    DeleteCommonData(false);
    CCommonData* q = GetCommonData();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_nModuleEnable, 383);
    EXPECT_EQ(q->m_nLogFileIndex, 0);
}

TEST_F(CommonDataTest, NeverRecreatedAfterFinalDelete)
{
    ASSERT_NE(GetCommonData(), nullptr);
    // After a final delete GetCommonData returns null instead of building a new object, so every
    // late caller has to check for null.
    DeleteCommonData(true);
    // A late caller (a page's destructor at exit) finds nothing to use.
    EXPECT_EQ(GetCommonData(), nullptr);
    EXPECT_EQ(GetCommonData(), nullptr);

    // A later non-final delete lifts that block again.
    DeleteCommonData(false);
    EXPECT_NE(GetCommonData(), nullptr);
}

TEST_F(CommonDataTest, ExeDirIsModuleFolderWithBackslash)
{
    // An empty override makes GetExeDir use the real module path again.
    SetExeDirOverride(CString());
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    CString strModule(szPath);
    CString strDir = GetExeDir();
    ASSERT_FALSE(strDir.IsEmpty());
    EXPECT_EQ(strDir.Right(1), L"\\");
    // The expected value is the executable's full path up to and including its last backslash:
    // C:\X\app.exe gives C:\X\.
    EXPECT_EQ(strDir, strModule.Left(strModule.ReverseFind(L'\\') + 1));
}

TEST_F(CommonDataTest, PathsFollowTheProgramDirectory)
{
    SetExeDirOverride(L"C:\\A\\B");
    EXPECT_EQ(GetExeDir(), L"C:\\A\\B\\");
    EXPECT_EQ(GetConfigFilePath(), L"C:\\A\\B\\Kestavonc.kv");
    EXPECT_EQ(GetAreaFilePath(), L"C:\\A\\B\\area.kv");
    EXPECT_EQ(GetPhotoTmpDir(), L"C:\\A\\B\\PhotoTmp\\");
    EXPECT_EQ(GetAudioDir(), L"C:\\A\\B\\Audio\\");
    EXPECT_EQ(GetUpdaterPath(), L"C:\\A\\B\\Upwright.exe");
    EXPECT_EQ(GetClientExePath(), L"C:\\A\\B\\Kestavon.exe");
    EXPECT_EQ(GetTemplateFilePath(), L"C:\\A\\B\\template.kv");

    CCommonData* p = GetCommonData();
    // The file number is the index plus one, printed with at least two digits: index 0 gives
    // Log_01, 98 gives Log_99, and 99 widens to Log_100.
    EXPECT_EQ(p->GetLogFileName(), L"C:\\A\\B\\Log\\Log_01.txt");
    p->m_nLogFileIndex = 98;
    EXPECT_EQ(p->GetLogFileName(), L"C:\\A\\B\\Log\\Log_99.txt");
    p->m_nLogFileIndex = 99;
    EXPECT_EQ(p->GetLogFileName(), L"C:\\A\\B\\Log\\Log_100.txt");
}

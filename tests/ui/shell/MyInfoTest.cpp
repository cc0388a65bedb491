// The my-information page against the test's service: the profile's texts,
// the business scope, the pictures (once), the newest reply winning, the
// failures, the version label, the log-out button and the layout.
#include "ShellTest.h"
#include "TestUtil.h"

#include "client/account/ModuleMyInfoDlg.h"
#include "client/base/ShellWorkers.h"
#include "common/CommonData.h"
#include "resources/ShellRes.h"
#include "ui/KVPictureCache.h"

#include <memory>

namespace
{
// Three '#'-separated pairs of codes joined by '-'. The first test expects three scope entries
// from it, the first holding 120000 and 270100, because a user_type of 2 keeps both codes of each
// pair.
const char kDemoScope[] = "#120000-270100#120000-370000#350000-230100#";

// Each test starts with the profile reply set in SetUp and opens the page through Open(). TearDown
// frees the page before Shell::TearDown, so no page outlives the shell it belongs to.
class MyInfo : public Shell
{
protected:
    void SetUp() override
    {
        Shell::SetUp();
        // The fake service's profile reply is set to user type 2, 128 coins, the organisation
        // name, the demo scope and a first certificate picture under the fake platform's base
        // address. The address and id-card texts checked later are not part of this reply.
        ASSERT_TRUE(FakeControl(L"profile", std::string("{\"user_type\":2,\"vcoin_count\":128,\"org_name\":\"") +
                                                U8(L"北京顺达通物流有限公司") + "\",\"biz_scope\":\"" + kDemoScope +
                                                "\",\"certimg1\":\"" + ToUtf8String(CFakePlatform::Base()) +
                                                "cert/10001_1.png\"}"));
        // Later log checks look only at lines written after this mark.
        m_nLog = LogMark();
    }
    void TearDown() override
    {
        // A test may already have destroyed and reset the page to check its cache files, so the
        // pointer is tested first. The window is destroyed only while it still exists.
        if (m_pPage)
        {
            if (::IsWindow(m_pPage->m_hWnd))
                m_pPage->DestroyWindow();
            m_pPage.reset();
        }
        Shell::TearDown();
    }
    void Open()
    {
        // Replacing the pointer frees any earlier page. A test that needs two live pages moves the
        // first one out before calling this again.
        m_pPage.reset(new CModuleMyInfoDlg);
        // The page is a child of the shell's main window.
        ASSERT_TRUE(m_pPage->Create(CModuleMyInfoDlg::IDD, &m_main));
        m_pPage->ShowWindow(SW_SHOW);
        // The page is placed at (21,135) with an 858 x 500 size. The picture-box and version-label
        // positions are measured against the client area this gives.
        m_pPage->MoveWindow(21, 135, 858, 500);
    }
    std::wstring Text(int nId) { return WindowText(::GetDlgItem(m_pPage->m_hWnd, nId)); }
    bool Visible(int nId) { return ::IsWindowVisible(::GetDlgItem(m_pPage->m_hWnd, nId)) != FALSE; }
    // The page fills its controls from replies handled by the message loop, so the test pumps
    // messages until the text matches or 15 seconds pass.
    bool WaitForText(int nId, const std::wstring& strText)
    {
        return PumpMessagesUntil([&] { return Text(nId) == strText; }, 15000);
    }
    // The tests take both picture-button pointers being set as the sign that the pictures have
    // been shown.
    bool PicturesShown()
    {
        return m_pPage->m_pPictureButton1 && m_pPage->m_pPictureButton2;
    }

    std::unique_ptr<CModuleMyInfoDlg> m_pPage;
    size_t m_nLog = 0;
};
} // namespace

TEST_F(MyInfo, ShowsTheProfileTheScopeAndThePictures)
{
    Open();
    // The organisation name is the first sign that the reply was applied; the other texts are read
    // only after it.
    ASSERT_TRUE(WaitForText(IDC_MYINFO_ORG, L"北京顺达通物流有限公司"));
    EXPECT_EQ(Text(IDC_MYINFO_ADDRESS), L"北京市丰台区新发地物流园B区12号");
    EXPECT_EQ(Text(IDC_MYINFO_VCOIN), L"128");
    EXPECT_EQ(Text(IDC_MYINFO_IDCARD), L"110106********3517");
    EXPECT_TRUE(Visible(IDC_MYINFO_SCOPE_LABEL));
    EXPECT_EQ(Text(IDC_MYINFO_SCOPE_LABEL), L"主营线路：");
    // Three entries come from kDemoScope, and the head holds the first pair in the order of the
    // string.
    ASSERT_EQ(m_pPage->m_scopeList.GetCount(), 3);
    EXPECT_EQ(m_pPage->m_scopeList.GetHead().nFirstCode, 120000);
    EXPECT_EQ(m_pPage->m_scopeList.GetHead().nSecondCode, 270100);
    // The reply also updates the shared profile in common data, not only the page's controls.
    EXPECT_EQ(GetCommonData()->GetProfile().org_name, CString(L"北京顺达通物流有限公司"));

    // Both pictures come once, as enabled picture buttons; the animations stop.
    ASSERT_TRUE(PumpMessagesUntil([&] { return PicturesShown(); }, 15000));
    for (CKVButton* pButton : {m_pPage->m_pPictureButton1, m_pPage->m_pPictureButton2})
    {
        EXPECT_TRUE(pButton->IsWindowEnabled());
        // Each picture is a file that exists and lies inside the photo temporary directory.
        EXPECT_TRUE(::GetFileAttributesW(pButton->m_strNormalImage) != INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(pButton->m_strNormalImage.Left(GetPhotoTmpDir().GetLength()), GetPhotoTmpDir());
    }
    EXPECT_EQ(m_pPage->m_pPictureButton1->GetDlgCtrlID(), IDC_MYINFO_PICTURE1);
    EXPECT_EQ(m_pPage->m_pPictureButton2->GetDlgCtrlID(), IDC_MYINFO_PICTURE2);
    CRect rc1, rc2;
    m_pPage->m_pPictureButton1->GetWindowRect(&rc1);
    m_pPage->m_pPictureButton2->GetWindowRect(&rc2);
    m_pPage->ScreenToClient(&rc1);
    m_pPage->ScreenToClient(&rc2);
    EXPECT_GE(rc1.left, 20);
    EXPECT_LE(rc1.right, 165);
    EXPECT_GE(rc2.left, 185);
    EXPECT_LE(rc2.right, 330);
    // The first box spans 20..165, so its centre is 92.5 and left + right must be 185. For
    // example, a button from 40 to 145 passes, while one from 40 to 150 does not.
    EXPECT_EQ(rc1.left + rc1.right, 185) << "centred in its box";
    EXPECT_FALSE(Visible(IDC_MYINFO_LOADING1));
    EXPECT_FALSE(Visible(IDC_MYINFO_LOADING2));
    // The paths are copied now because the page that holds them is freed below.
    const CString strPicture1 = m_pPage->m_strPicturePath1, strPicture2 = m_pPage->m_strPicturePath2;

    // Ten activations, ten requests; the pictures are not fetched again.
    for (int i = 0; i < 10; ++i)
        m_pPage->OnModuleActivate();
    ASSERT_TRUE(PumpMessagesUntil([&] { return RecordedRequests(L"/profile").size() == 11; }, 15000));
    // The extra pumping gives a late certificate fetch time to be recorded before the count is
    // checked.
    PumpMessagesFor(300);
    EXPECT_EQ(RecordedRequests(L"/cert/").size(), 2u);

    // The page's end removes the cache files.
    m_pPage->DestroyWindow();
    m_pPage.reset();
    // Destroying the page deleted both of its cached picture files.
    EXPECT_FALSE(::GetFileAttributesW(strPicture1) != INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(::GetFileAttributesW(strPicture2) != INVALID_FILE_ATTRIBUTES);
}

// Two pages in one second (the clock held still): each keeps files of its
// own, and the first one's end leaves the second one's pictures alone.
TEST_F(MyInfo, PagesOfOneSecondKeepPicturesOfTheirOwn)
{
    // With the clock held, both pages see the same time stamp, so the paths can only differ by
    // something other than the time.
    CHeldClock clock;
    Open();
    ASSERT_TRUE(PumpMessagesUntil([&] { return PicturesShown(); }, 15000));
    // The first page is moved out so that the next Open() does not free it.
    std::unique_ptr<CModuleMyInfoDlg> pFirst = std::move(m_pPage);
    const CString strFirst1 = pFirst->m_strPicturePath1, strFirst2 = pFirst->m_strPicturePath2;
    // Each picture path starts with the temporary directory followed by the held clock's stamp.
    const CString strStamp = GetPhotoTmpDir() + CHeldClock::Stamp();
    EXPECT_EQ(strFirst1.Left(strStamp.GetLength()), strStamp) << "named by the clock seam's time";
    Open();
    ASSERT_TRUE(PumpMessagesUntil([&] { return PicturesShown(); }, 15000));
    const CString strSecond1 = m_pPage->m_strPicturePath1, strSecond2 = m_pPage->m_strPicturePath2;
    EXPECT_NE(strFirst1, strSecond1);
    EXPECT_NE(strFirst2, strSecond2);
    // Ending the first page deletes its own files and leaves the second page's files in place.
    pFirst->DestroyWindow();
    pFirst.reset();
    EXPECT_EQ(::GetFileAttributesW(strFirst1), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(::GetFileAttributesW(strSecond1), INVALID_FILE_ATTRIBUTES) << "the second page's picture stays";
    EXPECT_NE(::GetFileAttributesW(strSecond2), INVALID_FILE_ATTRIBUTES);
}

TEST_F(MyInfo, AMissingPictureShowsThePlaceholderOnADisabledButton)
{
    // An empty certimg1 gives a disabled first button showing NoPic.jpg from the exe's image
    // folder. Only one certificate request is sent.
    ASSERT_TRUE(FakeControl(L"profile", "{\"certimg1\":\"\"}"));
    Open();
    ASSERT_TRUE(PumpMessagesUntil([&] { return PicturesShown(); }, 15000));
    EXPECT_FALSE(m_pPage->m_pPictureButton1->IsWindowEnabled());
    EXPECT_EQ(m_pPage->m_pPictureButton1->m_strNormalImage, GetExeDir() + L"image\\NoPic.jpg");
    EXPECT_TRUE(m_pPage->m_pPictureButton2->IsWindowEnabled());
    EXPECT_EQ(RecordedRequests(L"/cert/").size(), 1u);
    m_pPage->DestroyWindow();
    m_pPage.reset();
    // The shared placeholder file outlives the page.
    EXPECT_TRUE(::GetFileAttributesW(GetExeDir() + L"image\\NoPic.jpg") != INVALID_FILE_ATTRIBUTES)
        << "the placeholder is never deleted";
}

TEST_F(MyInfo, TheNewestReplyWins)
{
    Open();
    ASSERT_TRUE(WaitForText(IDC_MYINFO_ORG, L"北京顺达通物流有限公司"));
    // The next request is held back; the one after it answers at once.
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"delay\",\"ms\":1500,\"path\":\"/profile\"}")));
    m_pPage->OnModuleActivate();
    // Two requests means the delayed one (after the opening one) has reached the service.
    ASSERT_TRUE(PumpMessagesUntil([&] { return RecordedRequests(L"/profile").size() == 2; }));
    // The reply is changed before the third request, which answers at once.
    ASSERT_TRUE(FakeControl(L"profile", "{\"org_name\":\"" + U8(L"第二次") + "\"}"));
    m_pPage->OnModuleActivate();
    ASSERT_TRUE(WaitForText(IDC_MYINFO_ORG, L"第二次"));
    // By the time the held-back request is answered the service says something newer still.
    ASSERT_TRUE(FakeControl(L"profile", "{\"org_name\":\"" + U8(L"过时的回复") + "\"}"));
    // The condition waits until three requests are recorded and the second, delayed one has been
    // answered with status 200.
    ASSERT_TRUE(PumpMessagesUntil([&] {
        std::vector<Json::Value> sent = RecordedRequests(L"/profile");
        return sent.size() == 3 && sent[1]["status"].asInt() == 200;
    }));
    // This gives the page time to handle the late reply before the text is checked.
    PumpMessagesFor(300);
    EXPECT_EQ(Text(IDC_MYINFO_ORG), L"第二次") << "the older request's reply was dropped";
    EXPECT_EQ(GetCommonData()->GetProfile().org_name, CString(L"第二次"));
}

TEST_F(MyInfo, FailuresKeepThePageAndTellTheirCode)
{
    Open();
    ASSERT_TRUE(WaitForText(IDC_MYINFO_ORG, L"北京顺达通物流有限公司"));
    // Each fault maps to the code shown in the box: a null reply gives -99, a 400, a malformed
    // body or wrong field types give -1, and a 503 shows 503 itself.
    struct
    {
        const char* pszFault;
        const wchar_t* pszText;
    } cases[] = {
        {"{\"kind\":\"null\",\"path\":\"/profile\"}", L"获取用户信息失败，错误码-99。"},
        {"{\"kind\":\"status\",\"status\":400,\"path\":\"/profile\"}", L"获取用户信息失败，错误码-1。"},
        {"{\"kind\":\"malformed\",\"path\":\"/profile\"}", L"获取用户信息失败，错误码-1。"},
        {"{\"kind\":\"wrongtype\",\"variant\":\"fields\",\"path\":\"/profile\"}", L"获取用户信息失败，错误码-1。"},
        {"{\"kind\":\"status\",\"status\":503,\"path\":\"/profile\"}", L"获取用户信息失败，错误码503。"},
    };
    for (const auto& c : cases)
    {
        // The boxes and the log mark are reset for each case, so each case sees only its own box
        // and log line.
        CMessageBoxes::Clear();
        m_nLog = LogMark();
        ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson(c.pszFault)));
        m_pPage->OnModuleActivate();
        ASSERT_TRUE(PumpMessagesUntil([&] { return !CMessageBoxes::Shown().empty(); }, 15000)) << c.pszFault;
        std::vector<ShownBoxInfo> shown = CMessageBoxes::Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].strText, c.pszText);
        EXPECT_EQ(shown[0].strCaption, L"温馨提示");
        EXPECT_EQ(shown[0].hOwner, m_pPage->m_hWnd);
        EXPECT_TRUE(LogHas(m_nLog, c.pszText));
        // A failed refresh keeps the texts of the last good reply.
        EXPECT_EQ(Text(IDC_MYINFO_ORG), L"北京顺达通物流有限公司") << "left as it was";
    }
    // Counting from the start of the log, at least one case wrote the parse-failure line.
    EXPECT_TRUE(LogHas(0, L"登录数据解析失败"));

    // 401: the main window hears of it; the page shows nothing.
    CMessageBoxes::Clear();
    // A 401 is reported to the main window as WM_SESSION_EXPIRED instead of through a box.
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"status\",\"status\":401,\"path\":\"/profile\"}")));
    m_pPage->OnModuleActivate();
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_SESSION_EXPIRED) == 1; }, 15000));
    PumpMessagesFor(200);
    EXPECT_TRUE(CMessageBoxes::Shown().empty());
}

// After a cancelled login the page is still made (hidden) and the program
// ends: without a session it asks the service for nothing, and the end waits
// for no worker. The local mode asks as it always did.
TEST_F(MyInfo, NobodySignedInSendsNoAccountRequest)
{
    CCommonData* pData = GetCommonData();
    // The destructor restores signed-in and non-local mode even when an ASSERT leaves the test
    // early.
    struct CSignedOut
    {
        CCommonData* p;
        ~CSignedOut()
        {
            p->m_bLoggedIn = 1;
            p->m_bLocalMode = 0;
        }
    } signedOut{pData};
    // Workers still running from earlier tests would distort the running count checked below, so
    // the test waits up to 30 s for them first.
    ASSERT_TRUE(CShellWorkers::Join(30000)) << "a worker of an earlier test still runs";
    pData->m_bLoggedIn = 0;
    Open();
    for (int i = 0; i < 3; ++i)
        m_pPage->OnModuleActivate();
    // The count is read right after the activations, before any pumping.
    EXPECT_EQ(CShellWorkers::GetRunningCount(), 0) << "no worker was started";
    PumpMessagesFor(500);
    EXPECT_TRUE(RecordedRequests(L"/profile").empty());
    EXPECT_TRUE(CMessageBoxes::Shown().empty());
    // The organisation field stays empty because no reply came.
    EXPECT_EQ(Text(IDC_MYINFO_ORG), L"");

    // In local mode the page asks even while signed out, so exactly one request is expected.
    pData->m_bLocalMode = 1;
    m_pPage->OnModuleActivate();
    EXPECT_TRUE(PumpMessagesUntil([&] { return RecordedRequests(L"/profile").size() == 1; }, 15000))
        << "the local mode asks as before";
    // The worker is joined so it cannot overlap the signed-in phase.
    EXPECT_TRUE(CShellWorkers::Join(30000));

    pData->m_bLocalMode = 0;
    pData->m_bLoggedIn = 1;
    m_pPage->OnModuleActivate();
    EXPECT_TRUE(WaitForText(IDC_MYINFO_VCOIN, L"128")) << "signed in, the page asks again";
    // The total is two: the local-mode request plus this one.
    EXPECT_EQ(RecordedRequests(L"/profile").size(), 2u);
}

TEST_F(MyInfo, VersionLabelLayoutAndLogOut)
{
    Open();
    // The first nine characters are the fixed prefix "版本号:1.41.". The rest comes from the build
    // date, for example "Oct 19 2015" gives "151019".
    EXPECT_EQ(Text(IDC_MYINFO_VERSION).compare(0, 9, L"版本号:1.41."), 0) << Text(IDC_MYINFO_VERSION);
    // At both widths, the label keeps its right edge on the client's right edge and its bottom 6
    // px above the client's bottom.
    for (int cx : {858, 640})
    {
        m_pPage->MoveWindow(21, 135, cx, 480);
        CRect rcLabel, rcPage;
        ::GetWindowRect(::GetDlgItem(m_pPage->m_hWnd, IDC_MYINFO_VERSION), &rcLabel);
        m_pPage->ScreenToClient(&rcLabel);
        m_pPage->GetClientRect(&rcPage);
        EXPECT_EQ(rcLabel.right, rcPage.right) << cx;
        EXPECT_EQ(rcLabel.bottom, rcPage.bottom - 6) << cx;
    }
    // The click is simulated with WM_COMMAND, and the result the test looks for is
    // WM_LOGOUT_RESTART at the main window.
    m_pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MYINFO_LOGOUT, BN_CLICKED),
                         (LPARAM)::GetDlgItem(m_pPage->m_hWnd, IDC_MYINFO_LOGOUT));
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_LOGOUT_RESTART) == 1; }));
}

TEST_F(MyInfo, APictureOpensTheViewer)
{
    Open();
    ASSERT_TRUE(PumpMessagesUntil([&] { return PicturesShown(); }, 15000));
    // The script's step runs while the viewer's modal loop pumps. It waits for a dialog holding
    // control 1008 and then posts WM_CLOSE to it. m_strStuckAt names the step that was never
    // reached.
    CModalScript script;
    HWND hViewer = nullptr;
    script.Then([&] { return (hViewer = FindDialogWithItem(1008)) != nullptr; },
                [&] { ::PostMessageW(hViewer, WM_CLOSE, 0, 0); }, "the picture viewer");
    ASSERT_TRUE(script.Run([&] {
        m_pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MYINFO_PICTURE2, BN_CLICKED),
                             (LPARAM)m_pPage->m_pPictureButton2->m_hWnd);
    })) << script.m_strStuckAt;
    // Closing the viewer leaves both of the page's pictures in place.
    EXPECT_TRUE(m_pPage->m_pPicture1 && m_pPage->m_pPicture2) << "the page keeps its pictures";
}

// The label is "版本号:1.41." followed by the two-digit year, the month and the zero-padded day. The
// month name is matched regardless of case ("DEC" gives 12). An unknown name stays as it is ("Foo
// 12 2020" gives "20Foo12"). A date without the month-day-year shape, with a leading space, or
// empty gives just "版本号:1.41".
TEST(MyInfoText, VersionFromTheBuildDate)
{
    struct
    {
        const wchar_t* pszDate;
        const wchar_t* pszLabel;
    } cases[] = {
        {L"Oct 19 2015", L"版本号:1.41.151019"},
        {L"Oct  9 2015", L"版本号:1.41.151009"},
        {L"Jan  1 2024", L"版本号:1.41.240101"},
        {L"DEC 31 1999", L"版本号:1.41.991231"},
        {L"Foo 12 2020", L"版本号:1.41.20Foo12"},
        {L"2015", L"版本号:1.41"},
        {L" Oct 19 2015", L"版本号:1.41"},
        {L"", L"版本号:1.41"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CModuleMyInfoDlg::GetVersionText(c.pszDate), CString(c.pszLabel)) << c.pszDate;
}

// User type 2 keeps each pair under the lines heading. Types 1 and 5 keep only the first code (the
// second is 0) under the cities heading. Type 3 reads single codes. Type 4, an empty scope and a
// bare "#" give no heading and no entries.
TEST(MyInfoText, TheScopeByUserType)
{
    struct
    {
        int nType;
        const char* pszScope;
        const wchar_t* pszHeading;
        std::vector<std::pair<int, int>> entries;
    } cases[] = {
        {2, "#210000-230000#120000-210000#", L"主营线路：", {{210000, 230000}, {120000, 210000}}},
        {1, "#210000-230000#120000-210000#", L"业务城市：", {{210000, 0}, {120000, 0}}},
        {5, "#120000#", L"业务城市：", {{120000, 0}}},
        {3, "#270100#350000#", L"常跑城市：", {{270100, 0}, {350000, 0}}},
        {4, "#120000#", L"", {}},
        {2, "", L"", {}},
        {1, "#", L"", {}},
    };
    for (const auto& c : cases)
    {
        // ParseProfile takes wide text, a status and a local-mode flag, so the JSON is written out
        // and converted from UTF-8 first.
        Json::Value root(Json::objectValue);
        root["user_type"] = c.nType;
        root["biz_scope"] = c.pszScope;
        ProfileResultInfo result;
        ASSERT_TRUE(CModuleMyInfoDlg::ParseProfile(FromUtf8String(Json::FastWriter().write(root)), 0, false, result));
        EXPECT_EQ(result.strScopeHeading, CString(c.pszHeading)) << c.pszScope;
        ASSERT_EQ(result.scopeList.GetCount(), (int)c.entries.size()) << c.pszScope;
        POSITION pos = result.scopeList.GetHeadPosition();
        for (const auto& e : c.entries)
        {
            const BizScopeInfo& info = result.scopeList.GetNext(pos);
            EXPECT_EQ(info.nFirstCode, e.first);
            EXPECT_EQ(info.nSecondCode, e.second);
        }
    }
    // A member the record cannot hold, a 400 and the local mode's own profile.
    ProfileResultInfo result;
    // An object where a number is expected fails, and so does a 400 status. Local mode succeeds
    // even on text that is not JSON and yields a type-2 profile with two scope entries and a first
    // picture. An empty object succeeds with 0 coins.
    EXPECT_FALSE(CModuleMyInfoDlg::ParseProfile(L"{\"vcoin_count\":{}}", 0, false, result));
    EXPECT_FALSE(CModuleMyInfoDlg::ParseProfile(L"{\"Message\":\"x\"}", 400, false, result));
    EXPECT_TRUE(CModuleMyInfoDlg::ParseProfile(L"not json", 0, true, result));
    EXPECT_EQ(result.profile.user_type, 2);
    EXPECT_EQ(result.scopeList.GetCount(), 2);
    EXPECT_FALSE(result.profile.certimg1.IsEmpty());
    EXPECT_TRUE(CModuleMyInfoDlg::ParseProfile(L"{}", 0, false, result));
    EXPECT_EQ(result.profile.vcoin_count, 0) << "a missing amount reads as 0";
}

TEST(MyInfoText, ScopeRowsNameTheirAreas)
{
    CCommonData* pData = GetCommonData();
    BizScopeInfo line;
    line.nFirstCode = 120000;
    line.nSecondCode = 270100;
    // A type-2 row joins both area names with " - ". A type-1 row names only the first area, and a
    // type-4 row is empty.
    EXPECT_EQ(CModuleMyInfoDlg::ScopeRowText(line, 2), pData->GetAreaName(120000) + L" - " + pData->GetAreaName(270100));
    // A non-empty name ensures the comparisons above are not two empty strings being equal.
    EXPECT_FALSE(pData->GetAreaName(120000).IsEmpty());
    EXPECT_EQ(CModuleMyInfoDlg::ScopeRowText(line, 1), pData->GetAreaName(120000));
    EXPECT_EQ(CModuleMyInfoDlg::ScopeRowText(line, 4), CString());
}

// A hundred pages with pictures (one small, one large), each shown, its
// pictures painted and hovered, and destroyed: the program-wide picture cache
// holds what it held, and the process's GDI objects are as many as before.
TEST_F(MyInfo, AHundredPagesWithPicturesLeaveNoPictureBehind)
{
    const std::string strCert = ToUtf8String(CFakePlatform::Base()) + "cert/10001";
    ASSERT_TRUE(FakeControl(L"profile", "{\"certimg1\":\"" + strCert + "_1_min.png\",\"certimg2\":\"" + strCert +
                                            "_2.png\"}")); // 120 x 76, 480 x 302
    // Each round opens a page, waits for the pictures, and paints each button before, during and
    // after a hover. It then destroys the page.
    auto showPage = [&] {
        Open();
        ASSERT_TRUE(PumpMessagesUntil([&] { return PicturesShown(); }, 15000));
        for (CKVButton* pButton : {m_pPage->m_pPictureButton1, m_pPage->m_pPictureButton2})
        {
            pButton->UpdateWindow();
            pButton->SendMessage(WM_MOUSEHOVER, 0, 0);
            pButton->UpdateWindow();
            pButton->SendMessage(WM_MOUSELEAVE);
            pButton->UpdateWindow();
        }
        m_pPage->DestroyWindow();
        m_pPage.reset();
    };
    // The first round creates the objects that live for the whole program, so the baselines are
    // taken after it.
    showPage(); // the first page makes what stays for the program (fonts, skin pictures)
    // An ASSERT inside the lambda leaves only the lambda, so fatal failures are checked here and
    // in the loop's condition.
    ASSERT_FALSE(HasFatalFailure());
    const size_t nPictures = CKVPictureCache::GetCount();
    const DWORD nGdi = CountGdiObjects();
    for (int i = 0; i < 100 && !HasFatalFailure(); i++)
        showPage();
    // Temporary objects are released before counting, so only the objects that last are compared
    // with the baselines.
    KvFreeTempObjects();
    EXPECT_EQ(nPictures, CKVPictureCache::GetCount());
    // A count lower than the baseline is allowed; only growth fails.
    EXPECT_LE(CountGdiObjects(), nGdi);
}

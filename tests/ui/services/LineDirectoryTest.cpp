// The line directory page against the stand-in's line directory: filters,
// search text, paging, the wheel, cards and a line's details.
#include "ServicesUiTest.h"

#include "client/lines/LTLLineCardDlg.h"
#include "client/lines/LTLLineInfoDlg.h"
#include "client/lines/ModuleLTLLineDlg.h"
#include "client/publish/ReleaseOrderDlg.h"
#include "common/CommonData.h"
#include "common/FileUtil.h"
#include "common/Messages.h"
#include "resources/ServicesRes.h"
#include "ui/ImageDialog.h"
#include "ui/KVPictureCache.h"
#include "TestUtil.h"
#include "DeleteWatch.h"

namespace
{
// Body for the "lines" control: how many lines the directory holds, and the area codes at both
// ends; the 120000 default matches the page's default areas.
Json::Value Lines(int nCount, int nFrom = 120000, int nTo = 120000)
{
    Json::Value v;
    v["count"] = nCount;
    v["from_no"] = nFrom;
    v["to_no"] = nTo;
    return v;
}

// All search requests since the test began, so an index picks the n-th search.
std::vector<Json::Value> Searches()
{
    return RequestsTo("POST", "/social/firms/search");
}

// Owns one line directory page for a test: made in the constructor, destroyed and freed in the
// destructor.
struct Page
{
    CModuleLTLLineDlg* p = new CModuleLTLLineDlg;
    int nButtonHeight = 0;
    explicit Page(CTestHost& host)
    {
        p->Create(IDD_LTL_LINE_PAGE, host.Wnd());
        p->ShowWindow(SW_SHOW);
        CRect rc;
        p->m_btnNext.GetWindowRect(&rc);
        // The button's height is measured once after Create, because Size needs it to work out the
        // window height.
        nButtonHeight = rc.Height();
    }
    ~Page()
    {
        p->DestroyWindow();
        delete p;
    }
    // A client area of nCols x nRows cards.
    void Size(int nCols, int nRows)
    {
        // Cards are 252 x 143 on a step of 266 x 161, so the last column drops its 14-pixel gap
        // and the last row its 18; for 3 x 2 with a 30-pixel button the window is 3 * 266 - 14 + 5
        // = 789 wide and 30 + 8 + 322 - 18 + 20 + 5 = 367 high.
        p->MoveWindow(0, 0, nCols * 266 - 14 + 5, nButtonHeight + 8 + nRows * 161 - 18 + 20 + 5);
    }
    // Waits for the answer of the n-th search of the test.
    bool WaitSearches(size_t n)
    {
        // Waits for the n-th search, then 150 ms for its reply and for any extra send; true only
        // when exactly n were sent, so calling it with the same n shows that nothing new went out.
        bool bSent = PumpUntil([&] { return Searches().size() >= n; });
        PumpFor(150);
        return bSent && Searches().size() == n;
    }
    CString Label() const { return WindowText(::GetDlgItem(p->m_hWnd, IDC_LTL_PAGE_LABEL)); }
    // Entries past the shown page have no card window, so only cards that exist are counted.
    int Cards() const
    {
        int n = 0;
        for (POSITION pos = p->m_lineList.GetHeadPosition(); pos;)
            n += p->m_lineList.GetNext(pos).pCard != nullptr;
        return n;
    }
    bool Enabled(CKVButton& b) const { return b.IsWindowEnabled() != FALSE; }
    // The delta goes in the high word of wParam; a negative delta pages forward.
    void Wheel(int nDelta)
    {
        ::SendMessageW(p->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, nDelta), MAKELPARAM(100, 100));
    }
};
} // namespace

TEST_F(ServicesUi, LinesFirstSearchFillsTheGridAndPages)
{
    Control(L"POST", L"lines", Lines(13));
    Page page(*m_pHost);
    // The page size depends on the grid, so nothing is searched before the page has a size.
    EXPECT_TRUE(Searches().empty()) << "nothing before the page is sized";
    EXPECT_EQ(U8(page.Label()), "0/0");
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    const Json::Value d = Searches()[0]["data"];
    EXPECT_EQ(d["page"].asInt(), 1);
    // A 3 x 2 grid asks for 6 lines per page.
    EXPECT_EQ(d["pagesize"].asInt(), 6);
    EXPECT_EQ(d["Data"]["from_no"].asInt(), 120000);
    EXPECT_EQ(d["Data"]["to_no"].asInt(), 120000);
    EXPECT_FALSE(d["Data"].isMember("firm_name"));
    // 13 lines at 6 per page make 3 pages, and the last holds 13 - 12 = 1 card.
    EXPECT_EQ(U8(page.Label()), "1/3");
    EXPECT_EQ(page.Cards(), 6);
    EXPECT_FALSE(page.Enabled(page.p->m_btnFirst));
    EXPECT_FALSE(page.Enabled(page.p->m_btnPrev));
    EXPECT_TRUE(page.Enabled(page.p->m_btnNext));
    // Two counts: one to show the loading and one to hide it.
    EXPECT_EQ(m_pHost->Count(WM_SHOW_LOADING), 2) << "loading shown and hidden";
    // cards in rows of three, 266 and 161 pixels apart
    CRect rc0, rc4;
    page.p->m_lineList.GetHead().pCard->GetWindowRect(&rc0);
    page.p->m_lineList.GetAt(page.p->m_lineList.FindIndex(4)).pCard->GetWindowRect(&rc4);
    EXPECT_EQ(rc0.Width(), 252);
    EXPECT_EQ(rc0.Height(), 143);
    // The fifth card starts the second row, one step right of the first: 266 and 161 pixels apart.
    EXPECT_EQ(rc4.left - rc0.left, 266);
    EXPECT_EQ(rc4.top - rc0.top, 161);

    ClickButton(page.p->m_btnNext.m_hWnd);
    ASSERT_TRUE(page.WaitSearches(2));
    EXPECT_EQ(Searches()[1]["data"]["page"].asInt(), 2);
    EXPECT_EQ(U8(page.Label()), "2/3");
    EXPECT_TRUE(page.Enabled(page.p->m_btnFirst));
    EXPECT_TRUE(page.Enabled(page.p->m_btnPrev));
    ClickButton(page.p->m_btnNext.m_hWnd);
    ASSERT_TRUE(page.WaitSearches(3));
    EXPECT_EQ(U8(page.Label()), "3/3");
    EXPECT_EQ(page.Cards(), 1);
    EXPECT_FALSE(page.Enabled(page.p->m_btnNext));
    ClickButton(page.p->m_btnNext.m_hWnd);
    ClickButton(page.p->m_btnFirst.m_hWnd);
    // The disabled next button sends nothing, so the first-page search is the fourth.
    ASSERT_TRUE(page.WaitSearches(4)) << "a disabled next sends nothing";
    EXPECT_EQ(Searches()[3]["data"]["page"].asInt(), 1);
}

TEST_F(ServicesUi, LinesPageCountWithoutRemainderAndResizing)
{
    Control(L"POST", L"lines", Lines(12));
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    // 12 lines fill exactly 2 pages, with no partial third.
    EXPECT_EQ(U8(page.Label()), "1/2");
    CRect rc;
    page.p->GetWindowRect(&rc);
    // 3 pixels more does not fit another 266 x 161 card, so the grid and the search stay the same.
    page.p->MoveWindow(0, 0, rc.Width() + 3, rc.Height() + 3);
    EXPECT_TRUE(page.WaitSearches(1)) << "the same grid: nothing sent";
    page.Size(4, 2);
    ASSERT_TRUE(page.WaitSearches(2));
    // A 4 x 2 grid asks for 8 per page and goes back to page 1.
    EXPECT_EQ(Searches()[1]["data"]["pagesize"].asInt(), 8);
    EXPECT_EQ(Searches()[1]["data"]["page"].asInt(), 1);
}

TEST_F(ServicesUi, LinesSearchTextAsTyped)
{
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    HWND hEdit = page.p->m_editSearch.m_hWnd;
    EXPECT_EQ(U8(WindowText(hEdit)), U8(L"请输专线名、经理姓名或手机号"));
    ClickButton(page.p->m_btnSearch.m_hWnd);
    // The hint text counts as empty, the same text as the first search, so nothing is sent.
    EXPECT_TRUE(page.WaitSearches(1)) << "the hint counts as an empty text";
    ::PostMessageW(hEdit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageW(hEdit, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpFor(30);
    EXPECT_EQ(U8(WindowText(hEdit)), "") << "a click clears the hint";
    // Taken before the text search changes the list, for the search by a firm's own name at the
    // end.
    const CString strFirm = page.p->m_lineList.IsEmpty() ? CString(L"顺通") : page.p->m_lineList.GetHead().line.org_name;
    TypeText(hEdit, L" 顺通 ");
    PressKey(hEdit, VK_RETURN);
    ASSERT_TRUE(page.WaitSearches(2));
    // The text is sent as typed, blanks and all.
    EXPECT_EQ(Searches()[1]["data"]["Data"]["firm_name"].asString(), U8(L" 顺通 ")) << "blanks included";
    EXPECT_EQ(Searches()[1]["data"]["page"].asInt(), 1);
    ClickButton(page.p->m_btnSearch.m_hWnd);
    // The same text again sends nothing.
    EXPECT_TRUE(page.WaitSearches(2)) << "the same text again: nothing sent";
    ::SetWindowTextW(hEdit, L"");
    ClickButton(page.p->m_btnSearch.m_hWnd);
    ASSERT_TRUE(page.WaitSearches(3));
    // Emptying the text leaves firm_name out of the request and brings the hint back.
    EXPECT_FALSE(Searches()[2]["data"]["Data"].isMember("firm_name"));
    EXPECT_EQ(U8(WindowText(hEdit)), U8(L"请输专线名、经理姓名或手机号")) << "the hint is back";
    // a firm's own name finds it
    ::SetWindowTextW(hEdit, strFirm);
    PressKey(hEdit, VK_RETURN);
    ASSERT_TRUE(page.WaitSearches(4));
    ASSERT_FALSE(page.p->m_lineList.IsEmpty());
    // The name taken earlier must find a line whose name holds "零担专线".
    EXPECT_NE(page.p->m_lineList.GetHead().line.org_name.Find(L"零担专线"), -1);
    (void)strFirm;
}

// Both areas are read from user config, where "0" stands for the default; choosing an area
// searches again, clears the text and writes the area back.
TEST_F(ServicesUi, LinesAreasFilterAndAreRemembered)
{
    CCommonData* pData = GetCommonData();
    const int nUser = pData->GetSession().user_id;
    pData->WriteUserConfig(nUser, L"ltlSendCity", L"0");
    pData->WriteUserConfig(nUser, L"ltlReceCity", L"370000");
    Page page(*m_pHost);
    EXPECT_EQ(page.p->m_nFromArea, 120000) << "0 stands for the default";
    EXPECT_EQ(page.p->m_nToArea, 370000);
    EXPECT_EQ(U8(page.p->m_btnToArea.m_strText), U8(L"上海"));
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    EXPECT_EQ(Searches()[0]["data"]["Data"]["to_no"].asInt(), 370000);
    ::SetWindowTextW(page.p->m_editSearch.m_hWnd, L"专线");
    ClickButton(page.p->m_btnSearch.m_hWnd);
    ASSERT_TRUE(page.WaitSearches(2));
    // wParam names the selector (1 for departure, 2 for destination) and lParam the area code; the
    // departure is already 120000, so nothing is sent.
    page.p->SendMessage(WM_AREA_SELECTED, 1, 120000);
    EXPECT_TRUE(page.WaitSearches(2)) << "the same departure: nothing sent";
    page.p->SendMessage(WM_AREA_SELECTED, 1, 110000);
    ASSERT_TRUE(page.WaitSearches(3));
    const Json::Value d = Searches()[2]["data"];
    EXPECT_EQ(d["Data"]["from_no"].asInt(), 110000);
    EXPECT_FALSE(d["Data"].isMember("firm_name")) << "a new area clears the search text";
    EXPECT_EQ(d["page"].asInt(), 1);
    EXPECT_EQ(U8(page.p->m_btnFromArea.m_strText), U8(L"河北"));
    EXPECT_EQ(U8(WindowText(page.p->m_editSearch.m_hWnd)), U8(L"请输专线名、经理姓名或手机号"));
    CString strSend, strRece;
    pData->ReadUserConfig(nUser, L"ltlSendCity", strSend);
    pData->ReadUserConfig(nUser, L"ltlReceCity", strRece);
    EXPECT_EQ(U8(strSend), "110000");
    EXPECT_EQ(U8(strRece), "370000");
    // Selector 7 is neither departure nor destination, so it is ignored.
    page.p->SendMessage(WM_AREA_SELECTED, 7, 130000);
    EXPECT_TRUE(page.WaitSearches(3)) << "another selector: nothing";
    // Cleared so that later tests start from the default areas.
    pData->WriteUserConfig(nUser, L"ltlSendCity", L"");
    pData->WriteUserConfig(nUser, L"ltlReceCity", L"");
}

// One page per notch burst: after a page move the wheel waits about 500 ms, and notches made
// during that wait are dropped.
TEST_F(ServicesUi, LinesWheelMovesOnePagePerPause)
{
    Control(L"POST", L"lines", Lines(13));
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    page.Wheel(-120);
    page.Wheel(-120);
    ASSERT_TRUE(page.WaitSearches(2)) << "two notches within 500 ms: one page";
    EXPECT_EQ(Searches()[1]["data"]["page"].asInt(), 2);
    // 600 ms let the wheel's wait run out before the next notch.
    PumpFor(600);
    page.Wheel(-120);
    ASSERT_TRUE(page.WaitSearches(3));
    EXPECT_EQ(U8(page.Label()), "3/3");
    PumpFor(600);
    page.Wheel(-120);
    EXPECT_TRUE(page.WaitSearches(3)) << "the last page: nothing sent";
    // On the last page no search goes out, but m_bWheelBusy is set all the same, so the upward
    // notch just after it is dropped.
    EXPECT_EQ(page.p->m_bWheelBusy, 1) << "but the wheel pauses all the same";
    page.Wheel(120);
    EXPECT_TRUE(page.WaitSearches(3));
    PumpFor(600);
    page.Wheel(120);
    ASSERT_TRUE(page.WaitSearches(4));
    EXPECT_EQ(Searches()[3]["data"]["page"].asInt(), 2);
}

TEST_F(ServicesUi, LinesEmptyAndFailedSearches)
{
    // An empty result shows the "no lines" box and a 0/0 label.
    Control(L"POST", L"lines", Lines(0));
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    ASSERT_EQ(m_pBoxes->m_shown.size(), 1u);
    EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(L"没有符合条件的专线信息!"));
    EXPECT_EQ(U8(page.Label()), "0/0");

    Control(L"POST", L"lines", Lines(13));
    // The destination is changed and then set back, so that a search with 13 lines is sent even
    // though 120000 was already chosen.
    page.p->SendMessage(WM_AREA_SELECTED, 2, 110000);
    ASSERT_TRUE(page.WaitSearches(2));
    page.p->SendMessage(WM_AREA_SELECTED, 2, 120000);
    ASSERT_TRUE(page.WaitSearches(3));
    EXPECT_EQ(U8(page.Label()), "1/3");
    m_pBoxes->m_shown.clear();

    // A failed search for the next page: the page shown stays, cards, label
    // and number, and a box says why. An empty reply is no failure.
    struct
    {
        const char* pszKind;
        int nStatus;
        const char* pszBody;
        const wchar_t* pszBox; // null: no box
    } faults[] = {{"status", 500, nullptr, L"查询专线信息失败，错误码500。"},
                  {"null", 0, "NULL", L"查询专线信息失败，错误码-99。"},
                  {"malformed", 0, "{\"total\":1,\"items\":[{\"id\":\"20001\"}]}", L"查询专线信息失败，错误码-1。"},
                  {"status", 401, nullptr, nullptr},
                  {"malformed", 0, "{\"total\":5,\"items\":[]}", L"没有符合条件的专线信息!"}};
    // Three searches have gone out so far.
    size_t n = 3;
    const int nFirstLine = page.p->m_lineList.GetHead().line.id;
    for (const auto& f : faults)
    {
        SCOPED_TRACE(std::string(f.pszKind) + " " + std::to_string(f.nStatus));
        // Only the empty-reply case has the "no lines" box, so its text tells that case apart.
        const bool bEmptyReply = f.pszBox && std::wstring(f.pszBox) == L"没有符合条件的专线信息!";
        Json::Value fault;
        fault["kind"] = f.pszKind;
        fault["path"] = "/social/firms/search";
        if (f.nStatus)
            fault["status"] = f.nStatus;
        if (f.pszBody)
            fault[f.pszKind == std::string("null") ? "text" : "body"] = f.pszBody;
        CFakePlatform::InjectFault(fault);
        m_pBoxes->m_shown.clear();
        ClickButton(page.p->m_btnNext.m_hWnd);
        ASSERT_TRUE(page.WaitSearches(++n));
        if (f.pszBox)
            ASSERT_TRUE(PumpUntil([&] { return !m_pBoxes->m_shown.empty(); }));
        else
            ASSERT_TRUE(PumpUntil([&] { return m_pHost->Count(WM_SESSION_EXPIRED) == 1 && page.Cards() == 6; }));
        ASSERT_EQ(m_pBoxes->m_shown.size(), f.pszBox ? 1u : 0u);
        if (f.pszBox)
        {
            EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(f.pszBox));
            EXPECT_EQ(U8(m_pBoxes->m_shown[0].strCaption.c_str()), U8(L"温馨提示"));
        }
        // The empty reply is last because it clears the cards and the label, which the cases
        // before it need.
        if (bEmptyReply)
        {
            EXPECT_EQ(page.Cards(), 0);
            EXPECT_EQ(U8(page.Label()), "0/0");
            continue;
        }
        EXPECT_EQ(page.Cards(), 6) << "the cards that were shown";
        EXPECT_EQ(page.p->m_lineList.GetHead().line.id, nFirstLine);
        EXPECT_EQ(U8(page.Label()), "1/3");
        // Asking for the next page leaves m_nPage at the page shown when the search fails.
        EXPECT_EQ(page.p->m_nPage, 1) << "the page that is shown";
        EXPECT_TRUE(page.Enabled(page.p->m_btnNext));
    }
    EXPECT_EQ(m_pHost->Count(WM_SESSION_EXPIRED), 1);
}

namespace
{
// Makes the next search fail with HTTP 500.
void FailNextSearch()
{
    Json::Value fault;
    fault["kind"] = "status";
    fault["path"] = "/social/firms/search";
    fault["status"] = 500;
    CFakePlatform::InjectFault(fault);
}
} // namespace

// A failed search gives the inputs back to the search whose lines are on
// screen, so that the page shows one search: the edit, the area buttons (and
// the remembered areas), the cards and the page. "下一页" then asks for the
// next page of those lines, and the new search that failed is sent again as
// soon as it is asked for again.
TEST_F(ServicesUi, LinesAFailedSearchGivesTheInputsBackToTheSearchOnScreen)
{
    CCommonData* pData = GetCommonData();
    const int nUser = pData->GetSession().user_id;
    const std::string strHint = U8(L"请输专线名、经理姓名或手机号");
    pData->WriteUserConfig(nUser, L"ltlSendCity", L"120000");
    pData->WriteUserConfig(nUser, L"ltlReceCity", L"120000");
    Control(L"POST", L"lines", Lines(13));
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    ASSERT_EQ(U8(page.Label()), "1/3");
    const int nFirstLine = page.p->m_lineList.GetHead().line.id;
    const HWND hEdit = page.p->m_editSearch.m_hWnd;
    struct
    {
        const char* pszWhat;
        std::function<void()> ask;
        std::function<void(const Json::Value&)> check; // the search data sent for it
    } changes[] = {
        {"a new text",
         [&] {
             ::SetWindowTextW(hEdit, L"顺通");
             ClickButton(page.p->m_btnSearch.m_hWnd);
         },
         [](const Json::Value& d) { EXPECT_EQ(d["firm_name"].asString(), U8(L"顺通")); }},
        {"a new destination", [&] { page.p->SendMessage(WM_AREA_SELECTED, 2, 110000); },
         [](const Json::Value& d) { EXPECT_EQ(d["to_no"].asInt(), 110000); }},
    };
    size_t n = 1;
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.pszWhat);
        // Two tries, because the failed input must be sent again when asked for again; after the
        // revert it differs from the search on screen.
        for (int nTry = 0; nTry < 2; nTry++)
        {
            FailNextSearch();
            m_pBoxes->m_shown.clear();
            c.ask();
            ASSERT_TRUE(page.WaitSearches(++n)) << "sent, also the second time";
            // check gets the Data object of the search this try sent.
            c.check(Searches()[n - 1]["data"]["Data"]);
            ASSERT_TRUE(PumpUntil([&] { return !m_pBoxes->m_shown.empty(); }));
            EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(L"查询专线信息失败，错误码500。"));
            // the inputs of the lines shown
            EXPECT_EQ(U8(WindowText(hEdit)), strHint);
            // The destination, its button text and the remembered config are all back at 120000.
            EXPECT_EQ(page.p->m_nToArea, 120000);
            EXPECT_EQ(page.p->m_btnToArea.m_strText, pData->GetAreaName(120000));
            CString strRece;
            pData->ReadUserConfig(nUser, L"ltlReceCity", strRece);
            EXPECT_EQ(U8(strRece), "120000");
            EXPECT_EQ(page.Cards(), 6);
            EXPECT_EQ(page.p->m_lineList.GetHead().line.id, nFirstLine);
            EXPECT_EQ(U8(page.Label()), "1/3");
        }
        // the next page of the lines shown
        ClickButton(page.p->m_btnNext.m_hWnd);
        // "下一页" asks for page 2 of the search on screen, with neither the failed text nor the
        // failed destination.
        ASSERT_TRUE(page.WaitSearches(++n));
        const Json::Value next = Searches()[n - 1]["data"];
        EXPECT_EQ(next["page"].asInt(), 2);
        EXPECT_EQ(next["Data"]["to_no"].asInt(), 120000);
        EXPECT_FALSE(next["Data"].isMember("firm_name"));
        EXPECT_EQ(U8(page.Label()), "2/3");
        ClickButton(page.p->m_btnFirst.m_hWnd);
        // Back to page 1, so that the next change starts from 1/3 as the checks above expect.
        ASSERT_TRUE(page.WaitSearches(++n));
        EXPECT_EQ(U8(page.Label()), "1/3");
    }
    pData->WriteUserConfig(nUser, L"ltlSendCity", L"");
    pData->WriteUserConfig(nUser, L"ltlReceCity", L"");
}

// Before any lines were shown there is no search to go back to: the inputs
// stay as they are, and pressing "搜索" or choosing the same area sends that
// search again.
TEST_F(ServicesUi, LinesAFailedFirstSearchIsSentAgainAsItStands)
{
    // The first search fails, so there is no search on screen to revert to and the inputs stay as
    // they are.
    Control(L"POST", L"lines", Lines(13));
    FailNextSearch();
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    ASSERT_TRUE(PumpUntil([&] { return !m_pBoxes->m_shown.empty(); }));
    EXPECT_EQ(U8(page.Label()), "0/0");
    FailNextSearch();
    ClickButton(page.p->m_btnSearch.m_hWnd);
    // The empty text that failed is sent again instead of being taken as unchanged.
    ASSERT_TRUE(page.WaitSearches(2)) << "the same (empty) text is sent again";
    EXPECT_EQ(Searches()[1]["data"]["page"].asInt(), 1);
    ASSERT_TRUE(PumpUntil([&] { return m_pBoxes->m_shown.size() == 2; }));
    // The destination already chosen is sent again, and this time it succeeds.
    page.p->SendMessage(WM_AREA_SELECTED, 2, page.p->m_nToArea);
    ASSERT_TRUE(page.WaitSearches(3)) << "the same destination is sent again";
    EXPECT_EQ(U8(page.Label()), "1/3");
    EXPECT_EQ(page.Cards(), 6);
    ClickButton(page.p->m_btnSearch.m_hWnd);
    // Once that search is on screen, pressing search with the same inputs sends nothing.
    EXPECT_TRUE(page.WaitSearches(3)) << "shown now: the same search sends nothing";
}

namespace
{
// The line cards among the page's child windows.
int CardWindows(CWnd* pPage)
{
    int n = 0;
    // Counts child windows apart from m_lineList, so it shows that no extra card windows exist;
    // FromHandlePermanent gives null for windows MFC does not own.
    for (HWND h = ::GetWindow(pPage->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        CWnd* p = CWnd::FromHandlePermanent(h);
        n += p && p->IsKindOf(RUNTIME_CLASS(CLTLLineCardDlg));
    }
    return n;
}
} // namespace

TEST_F(ServicesUi, LinesReplyLongerThanThePageMakesTheCardsOfThePageOnly)
{
    // A service that sends far more lines than the page asked for: one card
    // window with its fonts per line would exhaust the window quotas.
    Json::Value reply;
    // 600 items against a 3 x 2 grid: the list keeps all 600, and the label reads 600 / 6 = 100
    // pages.
    reply["total"] = 600;
    reply["page_size"] = 6;
    reply["items"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < 600; i++)
    {
        Json::Value item;
        item["id"] = 30000 + i;
        item["org_name"] = U8(L"长途零担专线");
        reply["items"].append(item);
    }
    Json::Value fault;
    fault["kind"] = "malformed";
    fault["path"] = "/social/firms/search";
    Json::StreamWriterBuilder w;
    fault["body"] = Json::writeString(w, reply);
    CFakePlatform::InjectFault(fault);
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    // The label leaves 0/0 only once the reply has been handled.
    ASSERT_TRUE(PumpUntil([&] { return page.Label() != L"0/0"; }));
    EXPECT_EQ(page.p->m_lineList.GetCount(), 600);
    EXPECT_EQ(page.Cards(), 6);
    EXPECT_EQ(CardWindows(page.p), 6);
    EXPECT_EQ(U8(page.Label()), "1/100");
    // the first six lines, in rows of three
    int i = 0;
    // The first six entries hold cards with ids 30000 to 30005, in the reply's order.
    for (POSITION pos = page.p->m_lineList.GetHeadPosition(); pos && i < 6; i++)
    {
        const CModuleLTLLineDlg::LineEntry& entry = page.p->m_lineList.GetNext(pos);
        ASSERT_TRUE(entry.pCard) << i;
        EXPECT_EQ(entry.pCard->m_line.id, 30000 + i);
    }
    EXPECT_TRUE(page.Enabled(page.p->m_btnNext));
}

TEST_F(ServicesUi, LineCardPaintsAndOpensItsDetails)
{
    Control(L"POST", L"lines", Lines(13));
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    CLTLLineCardDlg* pCard = page.p->m_lineList.GetHead().pCard;
    ASSERT_TRUE(pCard);
    const LTLLineInfo line = pCard->m_line;
    CCapture shot(pCard->m_hWnd);
    // Pixel checks for the card's frame, header, white band and phone band.
    EXPECT_EQ(shot.At(0, 50), 0x808080u) << "frame";
    EXPECT_EQ(shot.At(248, 33), 0xf3bc12u) << "header";
    EXPECT_EQ(shot.At(248, 100), 0xffffffu) << "white band";
    EXPECT_EQ(shot.At(248, 140), 0x0195dau) << "phone band";

    // the firm profile's pictures: the first on the picture host, the second missing
    Json::Value firm;
    firm["kind"] = "malformed";
    firm["path"] = "/social/firms";
    Json::Value profile;
    profile["id"] = line.id;
    // The first picture exists on the picture host and the second is empty, so one is downloaded
    // and one falls back to the placeholder.
    profile["certimg1"] = U8(CFakePlatform::Base() + L"cert/20001_1.png");
    profile["certimg2"] = "";
    Json::StreamWriterBuilder w;
    firm["body"] = Json::writeString(w, profile);
    CFakePlatform::InjectFault(firm);
    CString strPath1, strPath2;
    bool bFile1 = false, bButtons = false, bSecondDisabled = false, bTitle = false;
    // CWhileModal runs this while the modal loop runs; it waits until the details dialog shows
    // with both picture buttons made, records what it needs, then closes the dialog.
    CWhileModal act([&] {
        HWND hDlg = FindShownWindow(L"详细信息");
        if (!hDlg)
            return;
        CLTLLineInfoDlg* pDlg = (CLTLLineInfoDlg*)CWnd::FromHandlePermanent(hDlg);
        bTitle = true;
        if (!pDlg->m_pPicture1 || !pDlg->m_pPicture2)
            return;
        strPath1 = pDlg->m_strPath1;
        strPath2 = pDlg->m_strPath2;
        bFile1 = FileExists(strPath1);
        bButtons = ::GetDlgItem(hDlg, IDC_CERT_PICTURE1) && ::GetDlgItem(hDlg, IDC_CERT_PICTURE2);
        bSecondDisabled = !::IsWindowEnabled(pDlg->m_pPicture2->m_hWnd) && ::IsWindowEnabled(pDlg->m_pPicture1->m_hWnd);
        ::PostMessageW(hDlg, WM_CLOSE, 0, 0);
    });
    ::PostMessageW(pCard->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 60));
    // bButtons is only set after the picture buttons exist, and the window gone means the dialog
    // has closed.
    ASSERT_TRUE(PumpUntil([&] { return bButtons && !FindShownWindow(L"详细信息"); }, 20000));
    EXPECT_TRUE(bTitle);
    auto firms = RequestsTo("GET", "/social/firms");
    ASSERT_EQ(firms.size(), 1u);
    // The firm request carries the line's id as CommonInt.
    EXPECT_EQ(firms[0]["data"]["CommonInt"].asInt(), line.id);
    EXPECT_TRUE(bFile1) << "the first picture downloaded into PhotoTmp";
    EXPECT_EQ(U8(strPath1.Left(GetPhotoTmpDir().GetLength())), U8(GetPhotoTmpDir()));
    // The downloaded file's name ends in "01.jpg".
    EXPECT_EQ(U8(strPath1.Right(6)), "01.jpg");
    EXPECT_TRUE(bSecondDisabled) << "a missing picture: the disabled placeholder";
    EXPECT_EQ(U8(strPath2), U8(GetExeDir() + L"image\\NoPic.jpg"));
    // The downloaded file is deleted when the dialog closes, while the placeholder under the
    // program folder stays.
    EXPECT_FALSE(FileExists(strPath1)) << "removed when the dialog closed";
    EXPECT_TRUE(FileExists(strPath2)) << "the placeholder stays";
}

// A firm profile that the worker posted but the dialog never read (it went
// first) is freed with the dialog.
TEST_F(ServicesUi, LineDetailsFreeAProfileStillQueuedWhenTheyGo)
{
    CLTLLineInfoDlg* pDlg = new CLTLLineInfoDlg;
    pDlg->m_line.id = 20001;
    ASSERT_TRUE(pDlg->Create(IDD_LTL_LINE_INFO, m_pHost->Wnd()));
    FirmInfo* pFirm = new FirmInfo;
    // pFirm reaches the dialog as the lParam of WM_FIRM_INFO_RESULT, as a worker posts it, and the
    // check holds when the dialog's window going frees it.
    EXPECT_TRUE(FreedWhenWindowGoes(pDlg->m_hWnd, pDlg->m_hWnd, {{WM_FIRM_INFO_RESULT, 0, (LPARAM)pFirm, pFirm}}));
    // The window is gone, but the C++ object made with new still has to be deleted.
    delete pDlg;
}

TEST_F(ServicesUi, LineDetailsRefuseAComplaintAboutOneself)
{
    LTLLineInfo line;
    // The line's id is the signed-in user's own id, which is what makes the complaint refused.
    line.id = GetCommonData()->GetSession().user_id;
    line.phone = L"13912345678";
    line.biz_scope_names = L"#北京-上海#北京-广州#北京-天津#";
    CLTLLineInfoDlg dlg;
    dlg.m_line = line;
    bool bDone = false;
    CWhileModal act([&] {
        // bDone limits the click to the first run once the dialog is visible.
        if (bDone || !::IsWindow(dlg.m_hWnd) || !dlg.IsWindowVisible())
            return;
        bDone = true;
        ClickButton(dlg.m_btnComplaint.m_hWnd);
        dlg.PostMessage(WM_CLOSE, 0, 0);
    });
    dlg.DoModal();
    EXPECT_TRUE(m_pBoxes->Saw(L"您不可以投诉自己喔~~"));
}

namespace
{
// Runs a line's details while their firm profile request fails with HTTP
// nStatus; check runs once the request has gone out, then the dialog closes.
void RunDetailsWithFailedProfile(int nStatus, const std::function<void(CLTLLineInfoDlg&)>& check)
{
    LTLLineInfo line;
    line.id = 20001;
    line.org_name = L"北京顺通零担专线";
    Json::Value fault;
    fault["kind"] = "status";
    fault["status"] = nStatus;
    fault["path"] = "/social/firms";
    CFakePlatform::InjectFault(fault);
    CLTLLineInfoDlg dlg;
    dlg.m_line = line;
    bool bChecked = false;
    CWhileModal act([&] {
        // The check waits until the dialog is shown and the profile request has gone out, so the
        // failure reply is on its way.
        if (bChecked || !::IsWindow(dlg.m_hWnd) || !dlg.IsWindowVisible() ||
            RequestsTo("GET", "/social/firms").empty())
            return;
        bChecked = true;
        check(dlg);
        dlg.PostMessage(WM_CLOSE, 0, 0);
    });
    dlg.DoModal();
    EXPECT_TRUE(bChecked);
}
} // namespace

TEST_F(ServicesUi, LineDetailsWithoutTheFirmProfileStayUsable)
{
    RunDetailsWithFailedProfile(500, [](CLTLLineInfoDlg& dlg) {
        PumpFor(300); // the failed result arrives and is only logged
        EXPECT_FALSE(dlg.m_pPicture1) << "no pictures without the profile";
        EXPECT_FALSE(dlg.m_pPicture2);
        EXPECT_TRUE(dlg.m_loading1.m_bPlaying) << "the loading animations go on";
        EXPECT_TRUE(dlg.m_strPath1.IsEmpty());
    });
    EXPECT_TRUE(m_pBoxes->m_shown.empty()) << "nothing is shown";
}

TEST_F(ServicesUi, LineDetailsTellAnExpiredSessionOnce)
{
    RunDetailsWithFailedProfile(401, [&](CLTLLineInfoDlg& dlg) {
        PumpUntil([&] { return m_pHost->Count(WM_SESSION_EXPIRED) > 0; });
        PumpFor(300); // a second notice would have come by now
        EXPECT_FALSE(dlg.m_pPicture1) << "the dialog gets no result";
    });
    EXPECT_EQ(m_pHost->Count(WM_SESSION_EXPIRED), 1);
    EXPECT_TRUE(m_pBoxes->m_shown.empty());
}

TEST_F(ServicesUi, LinePageInLocalModeShowsItsSampleWithoutAsking)
{
    CCommonData* pData = GetCommonData();
    // Local mode makes the page show 200 sample lines without any search.
    pData->m_bLocalMode = 1;
    {
        // The inner scope destroys the page before local mode is switched off again.
        Page page(*m_pHost);
        page.Size(3, 2);
        PumpFor(200);
        EXPECT_TRUE(Searches().empty());
        EXPECT_EQ(page.p->m_lineList.GetCount(), 200);
        EXPECT_EQ(page.Cards(), 6) << "cards of the shown page only";
        EXPECT_TRUE(m_pBoxes->m_shown.empty());
    }
    pData->m_bLocalMode = 0;
}

// "我要下单" runs the publish frame modally on the truck order, owned by the active window, which
// stays disabled until the frame's close button ends it.
TEST_F(ServicesUi, LinePageReleaseOrderRunsThePublishFrame)
{
    Control(L"POST", L"lines", Lines(3));
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    // "我要下单" runs the frame modally, on the truck order, with no parent:
    // over the active window, which it disables; the frame's own close
    // button ends it and the page goes on.
    CReleaseOrderDlg* pSeen = nullptr;
    int nKind = -1;
    // Start values that a frame never seen cannot pass: (HWND)1 is never the host, and TRUE fails
    // the disabled check.
    HWND hOwner = (HWND)1;
    BOOL bOwnerEnabled = TRUE;
    CWhileModal act([&] {
        struct Search
        {
            CReleaseOrderDlg* p = nullptr;
            // Stops at the first visible publish frame of this thread by returning FALSE once p is
            // set; dynamic_cast gives null for other windows.
            static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
            {
                CReleaseOrderDlg* p = dynamic_cast<CReleaseOrderDlg*>(CWnd::FromHandlePermanent(hWnd));
                if (p && ::IsWindowVisible(hWnd))
                    ((Search*)lParam)->p = p;
                return ((Search*)lParam)->p == nullptr;
            }
        } search;
        ::EnumThreadWindows(::GetCurrentThreadId(), &Search::Each, (LPARAM)&search);
        // pSeen records the frame only once, so it is closed only once.
        if (!search.p || pSeen)
            return;
        pSeen = search.p;
        nKind = search.p->m_nCurKind;
        hOwner = ::GetWindow(search.p->m_hWnd, GW_OWNER);
        bOwnerEnabled = ::IsWindowEnabled(hOwner);
        ::PostMessageW(search.p->m_pBtnClose->m_hWnd, BM_CLICK, 0, 0);
    });
    ::SetActiveWindow(m_pHost->m_hWnd);
    ClickButton(page.p->m_btnRelease.m_hWnd);
    ASSERT_TRUE(PumpUntil([&] { return pSeen != nullptr; }, 10000)) << "the publish frame showed";
    EXPECT_EQ(nKind, 0);
    EXPECT_EQ(hOwner, m_pHost->m_hWnd);
    EXPECT_FALSE(bOwnerEnabled);
    // Once the frame has closed, the host is enabled again.
    EXPECT_TRUE(::IsWindowEnabled(m_pHost->m_hWnd));
    EXPECT_TRUE(m_pBoxes->m_shown.empty());
    // Closing the frame must send no order of any kind.
    for (const char* pszPath : {"/order/truckorders", "/order/cargoorders", "/specialoffer"})
        EXPECT_TRUE(RequestsTo("POST", pszPath).empty()) << pszPath;
    EXPECT_TRUE(::IsWindowVisible(page.p->m_hWnd));
}

// Pages asked for during a slow search: only the newest is searched once the slow one ends, and
// the slow page's answer is dropped.
TEST_F(ServicesUi, LinesQuickPagingShowsOnlyTheNewestPage)
{
    Control(L"POST", L"lines", Lines(30));
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    // the next search is slow; two more pages are asked for meanwhile
    Json::Value delay;
    delay["kind"] = "delay";
    delay["ms"] = 1500;
    delay["path"] = "/social/firms/search";
    CFakePlatform::InjectFault(delay);
    ClickButton(page.p->m_btnNext.m_hWnd);
    ASSERT_TRUE(PumpUntil([&] { return Searches().size() == 2; }));
    // The buttons follow the page shown, so the page count is set here and OnNextPage is called
    // directly to keep paging.
    page.p->m_nPageCount = 5; // the buttons follow the shown page; paging goes on meanwhile
    page.p->OnNextPage();
    page.p->OnNextPage();
    // Two calls from page 2 leave m_nPage at 4, and page 3 is never asked for.
    EXPECT_EQ(page.p->m_nPage, 4);
    ASSERT_TRUE(PumpUntil([&] { return page.Cards() > 0; }, 15000));
    PumpFor(300);
    auto searches = Searches();
    ASSERT_EQ(searches.size(), 3u) << "the page in between was never asked for";
    EXPECT_EQ(searches[1]["data"]["page"].asInt(), 2);
    EXPECT_EQ(searches[2]["data"]["page"].asInt(), 4);
    EXPECT_EQ(U8(page.Label()), "4/5") << "the slow answer for page 2 was dropped";
    // Page 4 starts at index 3 * 6 = 18, so its first line is 20001 + 18.
    EXPECT_EQ(page.p->m_lineList.GetHead().line.id, 20001 + 18);
}

TEST_F(ServicesUi, LinePageSloganOnWidePagesOnly)
{
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    // Counts dark pixels, below 0x404040, between the search button and the release button, at
    // most 300 pixels to the left of the release button.
    auto inkLeftOfRelease = [&] {
        CRect rc;
        page.p->m_btnRelease.GetWindowRect(&rc);
        page.p->ScreenToClient(&rc);
        CRect rcSearch;
        page.p->m_btnSearch.GetWindowRect(&rcSearch);
        page.p->ScreenToClient(&rcSearch);
        CCapture shot(page.p->m_hWnd);
        int nInk = 0;
        // between the search button and "我要下单", where only the slogan may stand
        for (int x = std::max((int)rc.left - 300, (int)rcSearch.right + 2); x < rc.left - 2; x++)
            for (int y = rc.top; y < rc.bottom; y++)
                nInk += shot.At(x, y) < 0x404040;
        return nInk;
    };
    EXPECT_EQ(inkLeftOfRelease(), 0) << "no slogan on a page of 1199 pixels or less";
    // The host is enlarged first so that the page can be 1260 pixels wide.
    m_pHost->Wnd()->MoveWindow(0, 0, 1300, 730);
    page.p->MoveWindow(0, 0, 1260, 400);
    PumpFor(100);
    EXPECT_GT(inkLeftOfRelease(), 30) << "发布零担需求，坐等专线抢单";
}

namespace
{
// The picture viewer open on this thread, if any.
CImageDialog* FindViewer()
{
    CImageDialog* pFound = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            CWnd* p = CWnd::FromHandlePermanent(h);
            if (p && ::IsWindowVisible(h) && p->IsKindOf(RUNTIME_CLASS(CImageDialog)))
            {
                *(CImageDialog**)l = (CImageDialog*)p;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&pFound);
    return pFound;
}

// The next firm profile: both certificate pictures of line 20002 on the picture host.
void InjectPicturesOf20002(const wchar_t* pszFirst = L"cert/20002_1.png", const wchar_t* pszSecond = L"cert/20002_2.png")
{
    // Injects a profile without an id, for any line's details.
    Json::Value firm;
    firm["kind"] = "malformed";
    firm["path"] = "/social/firms";
    Json::Value profile;
    profile["certimg1"] = U8(CFakePlatform::Base() + pszFirst);
    profile["certimg2"] = U8(CFakePlatform::Base() + pszSecond);
    Json::StreamWriterBuilder w;
    firm["body"] = Json::writeString(w, profile);
    CFakePlatform::InjectFault(firm);
}
} // namespace

TEST_F(ServicesUi, CertificatePictureOpensTheViewer)
{
    LTLLineInfo line;
    line.id = 20002;
    InjectPicturesOf20002();
    CLTLLineInfoDlg dlg;
    dlg.m_line = line;
    int nStep = 0;
    bool bViewerShown = false;
    // Step 0 clicks the second picture; the click runs the viewer modally, so this same callback
    // runs again at step 1, checks the viewer's pictures and closes it; the click then returns,
    // and step 3 closes the details.
    CWhileModal act([&] {
        if (nStep == 0 && ::IsWindow(dlg.m_hWnd) && dlg.m_pPicture1 && dlg.m_pPicture2)
        {
            nStep = 1;
            EXPECT_TRUE(dlg.m_pPicture2->IsWindowEnabled());
            ClickButton(dlg.m_pPicture2->m_hWnd); // runs the viewer; this timer sees it below
            nStep = 3;
            dlg.PostMessage(WM_CLOSE, 0, 0);
        }
        else if (nStep == 1)
        {
            CImageDialog* pViewer = FindViewer();
            if (pViewer)
            {
                nStep = 2;
                // The viewer opens on the clicked picture first, followed by the other one.
                bViewerShown = pViewer->m_pImageFirst == dlg.m_pImage2 && pViewer->m_pImageSecond == dlg.m_pImage1;
                pViewer->PostMessage(WM_CLOSE, 0, 0);
            }
        }
    });
    dlg.DoModal();
    EXPECT_TRUE(bViewerShown);
}

// A certificate "picture" that is no picture (the host answers with a text):
// the disabled placeholder as for a missing one, and the text is not kept.
TEST_F(ServicesUi, LineDetailsTakeAPictureThatDoesNotLoadForAMissingOne)
{
    // CHeldClock holds the time, so the downloaded file names start with a known stamp.
    CHeldClock clock;
    InjectPicturesOf20002();
    Json::Value text;
    text["kind"] = "malformed";
    // A malformed reply on the first picture's path gives text instead of an image.
    text["path"] = "/cert/20002_1.png";
    CFakePlatform::InjectFault(text);
    bool bShown = false, bFirstEnabled = true, bSecondEnabled = false, bFirstImageBroken = true, bTextKept = true;
    CString strPath1;
    {
        CLTLLineInfoDlg dlg;
        dlg.m_line.id = 20002;
        CWhileModal act([&] {
            if (bShown || !::IsWindow(dlg.m_hWnd) || !dlg.m_pPicture1 || !dlg.m_pPicture2)
                return;
            bShown = true;
            bFirstEnabled = dlg.m_pPicture1->IsWindowEnabled() != FALSE;
            bSecondEnabled = dlg.m_pPicture2->IsWindowEnabled() != FALSE;
            bFirstImageBroken = dlg.m_pImage1 && dlg.m_pImage1->GetLastStatus() != Gdiplus::Ok;
            strPath1 = dlg.m_strPath1;
            // Checks for a leftover file from the text download under the held stamp.
            bTextKept = AnyFileLike(GetPhotoTmpDir() + CHeldClock::Stamp() + L"*01.jpg");
            dlg.PostMessage(WM_CLOSE, 0, 0);
        });
        dlg.DoModal();
    }
    ASSERT_TRUE(bShown);
    EXPECT_FALSE(bFirstEnabled) << "not shown as if it were there";
    EXPECT_TRUE(bSecondEnabled);
    EXPECT_EQ(U8(strPath1), U8(GetExeDir() + L"image\\NoPic.jpg"));
    EXPECT_FALSE(bFirstImageBroken) << "the viewer gets no picture that failed to load";
    EXPECT_FALSE(bTextKept) << "what the download left is removed";
    // The dialog is destroyed when its scope ends, so every file with the stamp must be gone by
    // this check.
    EXPECT_FALSE(AnyFileLike(GetPhotoTmpDir() + CHeldClock::Stamp() + L"*")) << "removed when the dialog closed";
}

// Two line details opened within one second (the clock held still): each
// downloads into files of its own.
TEST_F(ServicesUi, LineDetailsOfOneSecondKeepPicturesOfTheirOwn)
{
    // With the clock held, both dialogs get the same time stamp, so the file names must differ by
    // something else.
    CHeldClock clock;
    Control(L"POST", L"lines", Lines(13));
    Page page(*m_pHost);
    page.Size(3, 2);
    ASSERT_TRUE(page.WaitSearches(1));
    CLTLLineCardDlg* pCard = page.p->m_lineList.GetHead().pCard;
    ASSERT_TRUE(pCard);
    std::vector<CString> paths;
    for (int i = 0; i < 2; ++i)
    {
        Json::Value firm;
        firm["kind"] = "malformed";
        firm["path"] = "/social/firms";
        Json::Value profile;
        profile["id"] = pCard->m_line.id;
        profile["certimg1"] = U8(CFakePlatform::Base() + L"cert/20001_1.png");
        profile["certimg2"] = U8(CFakePlatform::Base() + L"cert/20001_2.png");
        Json::StreamWriterBuilder w;
        firm["body"] = Json::writeString(w, profile);
        CFakePlatform::InjectFault(firm);
        CString strPath;
        CWhileModal act([&] {
            HWND hDlg = FindShownWindow(L"详细信息");
            if (!hDlg)
                return;
            CLTLLineInfoDlg* pDlg = (CLTLLineInfoDlg*)CWnd::FromHandlePermanent(hDlg);
            if (!pDlg->m_pPicture1 || !pDlg->m_pPicture2)
                return;
            strPath = pDlg->m_strPath1;
            ::PostMessageW(hDlg, WM_CLOSE, 0, 0);
        });
        ::PostMessageW(pCard->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 60));
        ASSERT_TRUE(PumpUntil([&] { return !strPath.IsEmpty() && !FindShownWindow(L"详细信息"); }, 20000));
        paths.push_back(strPath);
    }
    const CString strStamp = GetPhotoTmpDir() + CHeldClock::Stamp();
    // The path starts with the photo folder plus the held stamp.
    EXPECT_EQ(U8(paths[0].Left(strStamp.GetLength())), U8(strStamp)) << "named by the clock seam's time";
    EXPECT_NE(U8(paths[0]), U8(paths[1]));
}

// A hundred line details with pictures (one small, one large), each shown,
// its pictures painted and hovered, and closed: the program-wide picture
// cache holds what it held, and the process's GDI objects are as many as before.
TEST_F(ServicesUi, AHundredLineDetailsWithPicturesLeaveNoPictureBehind)
{
    // Each call injects a profile, runs the details until both pictures exist, paints and hovers
    // both buttons, closes, and reports whether the dialog was seen.
    auto showDetails = [] {
        InjectPicturesOf20002(L"cert/20002_1_min.png", L"cert/20002_2.png"); // 120 x 76, 480 x 302
        CLTLLineInfoDlg dlg;
        dlg.m_line.id = 20002;
        bool bShown = false;
        CWhileModal act([&] {
            if (bShown || !::IsWindow(dlg.m_hWnd) || !dlg.m_pPicture1 || !dlg.m_pPicture2)
                return;
            bShown = true;
            for (CKVButton* pButton : {dlg.m_pPicture1, dlg.m_pPicture2})
            {
                pButton->UpdateWindow();
                pButton->SendMessage(WM_MOUSEHOVER, 0, 0);
                pButton->UpdateWindow();
                pButton->SendMessage(WM_MOUSELEAVE);
                pButton->UpdateWindow();
            }
            dlg.PostMessage(WM_CLOSE, 0, 0);
        });
        dlg.DoModal();
        return bShown;
    };
    // The baseline is taken after the first run, because that run makes fonts and skin pictures
    // that stay for the whole program.
    ASSERT_TRUE(showDetails()); // the first makes what stays for the program (fonts, skin pictures)
    const size_t nPictures = CKVPictureCache::GetCount();
    const DWORD nGdi = CountGdiObjects();
    for (int i = 0; i < 100; i++)
        ASSERT_TRUE(showDetails()) << i;
    // Temporary objects are freed before counting, so that only objects still held are compared
    // with the baseline.
    KvFreeTempObjects();
    EXPECT_EQ(nPictures, CKVPictureCache::GetCount());
    EXPECT_LE(CountGdiObjects(), nGdi);
}

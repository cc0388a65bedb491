// The advertisement list and the ticker: the reply, the request against the
// test's service, the row of buttons and its scrolling, the pop-up web page,
// and the ticker's place in the title strip.
#include "ShellTest.h"
#include "TestUtil.h"

#include "client/account/AdBarDlg.h"
#include "client/account/Advertisements.h"
#include "client/web/KVWebBrowserDlg.h"
#include "client/web/WebClient.h"
#include "common/CommonData.h"
#include "resources/KitRes.h"
#include "ui/KVButton.h"
#include "ui/TitleBarDlg.h"

#include <memory>

namespace
{
// Only the id, title and link are filled; every other field keeps AdItem's default.
AdItem MakeAd(int nId, const wchar_t* pszTitle, const CString& strLink)
{
    AdItem item;
    item.view_id = nId;
    item.view_title = pszTitle;
    item.content_link = strLink;
    return item;
}

// Each test gets a title strip on the shell's main window and an empty ad list at both start and
// end, so no test sees another's entries.
class AdBar : public Shell
{
protected:
    void SetUp() override
    {
        Shell::SetUp();
        GetCommonData()->SetAdList(CList<AdItem>());
        m_pStrip = new CTitleBarDlg(&m_main);
        ASSERT_TRUE(m_pStrip->Create(IDD_KV_TITLEBAR, &m_main));
        // Placed at width 894 and height 30, the same size the ticker test passes to GetAdBarRect.
        m_pStrip->MoveWindow(3, 130, 894, 30);
        m_pStrip->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_pStrip)
        {
            m_pStrip->DestroyWindow();
            delete m_pStrip; // and its ticker
        }
        GetCommonData()->SetAdList(CList<AdItem>());
        // The popup's browser may close asynchronously, so the shell's teardown waits until the
        // shared web client is gone.
        EXPECT_TRUE(PumpMessagesUntil([] { return !HasWebClient(); }, 10000));
        Shell::TearDown();
    }
    // m_pAdBar is cast without a check; it is only valid after CreateAdTicker.
    CAdBarDlg* Ticker() { return (CAdBarDlg*)m_pStrip->m_pAdBar; }
    // Left and right edges of each entry's button, in list order, in the bar's coordinates.
    std::vector<std::pair<int, CRect>> Row()
    {
        std::vector<std::pair<int, CRect>> row;
        for (POSITION pos = Ticker()->m_itemList.GetHeadPosition(); pos;)
        {
            // Rectangles are taken from the live buttons, so they show the positions after each
            // ScrollStep.
            AdItem& item = Ticker()->m_itemList.GetNext(pos);
            CRect rc;
            item.button->GetWindowRect(&rc);
            Ticker()->ScreenToClient(&rc);
            row.push_back({item.control_id, rc});
        }
        return row;
    }

    CTitleBarDlg* m_pStrip = nullptr;
};
} // namespace

TEST(AdList, ReadsTheItemsOfTheReply)
{
    CList<AdItem> list;
    // The first item has every key set; the second has only a title, so its id and link come back
    // as defaults.
    ASSERT_TRUE(ReadAdvertisements(
        L"{\"count\":2,\"items\":[{\"view_id\":7,\"view_type\":1,\"view_title\":\"新版上线\",\"view_url\":\"u\","
        L"\"content_type\":1,\"content_link\":\"http://h/ad/1.htm\",\"container\":\"pc_ticker\",\"view_index\":2,"
        L"\"vip_level\":0},{\"view_title\":\"第二条\"}]}",
        list));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead().view_id, 7);
    EXPECT_EQ(list.GetHead().view_title, CString(L"新版上线"));
    EXPECT_EQ(list.GetHead().content_link, CString(L"http://h/ad/1.htm"));
    EXPECT_EQ(list.GetHead().view_index, 2);
    EXPECT_EQ(list.GetTail().view_id, 0) << "a missing key gives 0";
    EXPECT_EQ(list.GetTail().content_link, CString());
    // An empty, missing or null items still counts as read with nothing in it; items of the wrong
    // type, a wrong-typed field, a non-object item, a top-level array or non-JSON fail, and leave
    // the list empty.
    struct
    {
        const wchar_t* pszReply;
        bool bRead;
        int nCount;
    } cases[] = {
        {L"{\"items\":[]}", true, 0},
        {L"{\"count\":0}", true, 0},
        {L"{\"items\":null}", true, 0},
        {L"{\"items\":{}}", false, 0},
        {L"{\"items\":[{\"view_id\":\"x\"}]}", false, 0},
        {L"{\"items\":[5]}", false, 0},
        {L"[]", false, 0},
        {L"<html>", false, 0},
    };
    for (const auto& c : cases)
    {
        CList<AdItem> got;
        EXPECT_EQ(ReadAdvertisements(c.pszReply, got), c.bRead) << c.pszReply;
        EXPECT_EQ(got.GetCount(), c.nCount) << c.pszReply;
    }
}

TEST_F(AdBar, TheFetchReplacesTheListOnlyWithItems)
{
    size_t nLog = LogMark();
    // The first fetch reads the service's stock list of three entries and makes one request.
    FetchAdvertisements();
    CList<AdItem> list = GetCommonData()->GetAdList();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead().view_title, CString(L"物流Vantrel 新版上线，抢单更快更稳"));
    EXPECT_EQ(RecordedRequests(L"/sys/views").size(), 1u);
    struct
    {
        const char* pszFault;
        bool bLog;
    } cases[] = {
        {"{\"kind\":\"wrongtype\",\"body\":{\"count\":0,\"items\":[]},\"path\":\"/sys/views\"}", false},
        {"{\"kind\":\"null\",\"path\":\"/sys/views\"}", false},
        {"{\"kind\":\"status\",\"status\":502,\"path\":\"/sys/views\"}", false},
        {"{\"kind\":\"malformed\",\"path\":\"/sys/views\"}", true},
    };
    for (const auto& c : cases)
    {
        nLog = LogMark();
        ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson(c.pszFault)));
        FetchAdvertisements();
        EXPECT_EQ(GetCommonData()->GetAdCount(), 3) << c.pszFault;
        EXPECT_EQ(LogHas(nLog, L"登录数据解析失败"), c.bLog) << c.pszFault;
    }
    // A 401 on the list does not show a box; it posts WM_SESSION_EXPIRED to the main window once.
    ASSERT_TRUE(CFakePlatform::InjectFault(ParseJson("{\"kind\":\"status\",\"status\":401,\"path\":\"/sys/views\"}")));
    FetchAdvertisements();
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_main.Count(WM_SESSION_EXPIRED) == 1; }));
}

TEST_F(AdBar, TheTickerWaitsForTheListThenScrollsARowOfTwentyEntries)
{
    CreateAdTicker(m_pStrip);
    ASSERT_TRUE(Ticker() != nullptr);
    CRect rcBar;
    Ticker()->GetWindowRect(&rcBar);
    m_pStrip->ScreenToClient(&rcBar);
    EXPECT_EQ(rcBar, CTitleBarDlg::GetAdBarRect(894, 30)) << "in the strip's slot";
    PumpMessagesFor(100);
    // The ticker exists but builds no buttons while the list is empty.
    EXPECT_TRUE(Ticker()->m_itemList.IsEmpty()) << "nothing to show yet";

    CList<AdItem> ads;
    ads.AddTail(MakeAd(1, L"甲", L""));
    ads.AddTail(MakeAd(2, L"乙", L""));
    GetCommonData()->SetAdList(ads);
    // Two entries repeat alternately to fill 20 places, with consecutive control ids from
    // IDC_FIRST_AD_BUTTON; each button text is the title with a dot in front.
    ASSERT_TRUE(PumpMessagesUntil([&] { return Ticker()->m_bButtonsBuilt != 0; }));
    KillTimer(Ticker()->m_hWnd, IDT_AD_SCROLL); // the steps are the test's from now on
    ASSERT_EQ(Ticker()->m_itemList.GetCount(), 20);
    int nId = CAdBarDlg::IDC_FIRST_AD_BUTTON, i = 0;
    for (POSITION pos = Ticker()->m_itemList.GetHeadPosition(); pos; ++i)
    {
        AdItem& item = Ticker()->m_itemList.GetNext(pos);
        EXPECT_EQ(item.view_title, CString(i % 2 ? L"乙" : L"甲"));
        EXPECT_EQ(item.control_id, nId + i);
        ASSERT_TRUE(item.button != nullptr);
        EXPECT_EQ(item.button->GetDlgCtrlID(), nId + i);
        EXPECT_EQ(item.button->m_strText, CString(i % 2 ? L"·乙" : L"·甲"));
    }

    CRect rcClient;
    Ticker()->GetClientRect(&rcClient);
    std::vector<std::pair<int, CRect>> row = Row();
    // Built, then one step: the first starts one pixel left of the right edge; gaps of 80.
    int nSteps = 0;
    EXPECT_EQ(row[0].second.left, rcClient.right - 1);
    for (size_t k = 0; k < row.size(); ++k)
    {
        // Each button is 150 wide and as tall as the bar.
        EXPECT_EQ(row[k].second.Width(), 150);
        EXPECT_EQ(row[k].second.Height(), rcClient.Height());
        if (k > 0)
        {
            EXPECT_EQ(row[k].second.left, row[k - 1].second.right + 80) << k;
        }
    }
    // A pixel a step; the entry whose right edge passes 30 goes behind the last.
    const int nStart = row[0].second.left;
    // Stops as soon as the head entry changes; 2000 caps the loop in case it never does.
    for (; nSteps < 2000 && Ticker()->m_itemList.GetHead().control_id == CAdBarDlg::IDC_FIRST_AD_BUTTON; ++nSteps)
    {
        Ticker()->ScrollStep();
        if (nSteps == 9)
        {
            // After the first ten steps, the head has moved exactly ten pixels left.
            EXPECT_EQ(Row()[0].second.left, nStart - 10);
        }
    }
    row = Row();
    EXPECT_EQ(row[0].first, CAdBarDlg::IDC_FIRST_AD_BUTTON + 1);
    EXPECT_EQ(row.back().first, CAdBarDlg::IDC_FIRST_AD_BUTTON);
    // The head's right edge starts at nStart + 150 and loses one per step; the step that moves it
    // begins at 29. For example, with nStart 500 the edge reaches 29 after 621 steps and the 622nd
    // step moves it, so nSteps is 622.
    EXPECT_EQ(nStart + 150 - (nSteps - 1), 29) << "moved when its right edge was 29";
    for (size_t k = 1; k < row.size(); ++k)
        EXPECT_EQ(row[k].second.left, row[k - 1].second.right + 80) << k;

    // Later changes of the list are not shown.
    ads.AddTail(MakeAd(3, L"丙", L""));
    GetCommonData()->SetAdList(ads);
    PumpMessagesFor(50);
    // The ticker keeps the 20 entries it built; the third entry given later is not added.
    EXPECT_EQ(Ticker()->m_itemList.GetCount(), 20);
}

TEST_F(AdBar, AClickOpensTheEntrysPageInOnePopupWindow)
{
    CList<AdItem> ads;
    ads.AddTail(MakeAd(1, L"新版上线", CFakePlatform::Base() + L"ad/1.htm"));
    ads.AddTail(MakeAd(2, L"货运险优惠", CFakePlatform::Base() + L"ad/2.htm?from=ticker"));
    // The third entry has no link, so its click opens nothing.
    ads.AddTail(MakeAd(3, L"无链接", L""));
    GetCommonData()->SetAdList(ads);
    CreateAdTicker(m_pStrip);
    ASSERT_TRUE(PumpMessagesUntil([&] { return Ticker()->m_bButtonsBuilt != 0; }));
    size_t nLog = LogMark();
    auto click = [&](int nId) {
        // Sent, so the click handler has run when this returns.
        Ticker()->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(Ticker()->m_hWnd, nId));
    };
    auto pageTitle = [&] {
        CModuleWebClientDlg* pPage = Ticker()->m_pWebDlg ? Ticker()->m_pWebDlg->m_pPage : nullptr;
        CefRefPtr<CefBrowser> browser = pPage ? pPage->GetBrowser() : nullptr;
        // Reads the text of the child with id 1 of the browser host window; an empty string while
        // there is no popup, page or browser.
        return browser ? WindowText(::GetDlgItem(browser->GetHost()->GetWindowHandle(), 1)) : std::wstring();
    };

    click(CAdBarDlg::IDC_FIRST_AD_BUTTON + 2); // no address: nothing
    EXPECT_EQ(Ticker()->m_pWebDlg, nullptr);
    click(CAdBarDlg::IDC_FIRST_AD_BUTTON);
    ASSERT_TRUE(Ticker()->m_pWebDlg != nullptr);
    // Kept so that the second click can be checked to reuse this same window.
    CKVWebBrowserDlg* pPopup = Ticker()->m_pWebDlg;
    EXPECT_TRUE(pPopup->IsWindowVisible());
    EXPECT_EQ(pPopup->m_strTitle, CString(L"新版上线"));
    // The popup carries the ad popup's browser key and the clicked entry's title.
    EXPECT_EQ(pPopup->m_nBrowserKey, BROWSER_KEY_AD_POPUP);
    ASSERT_TRUE(PumpMessagesUntil([&] { return pageTitle() == L"物流Vantrel 新版上线"; }, 15000));
    EXPECT_TRUE(LogHas(nLog, CFakePlatform::Base().GetString() + std::wstring(L"ad/1.htm")));

    click(CAdBarDlg::IDC_FIRST_AD_BUTTON + 1);
    EXPECT_EQ(Ticker()->m_pWebDlg, pPopup) << "the same window";
    EXPECT_EQ(pPopup->m_strTitle, CString(L"货运险优惠"));
    ASSERT_TRUE(PumpMessagesUntil([&] { return pageTitle() == L"货运险限时优惠"; }, 15000));
    // Only the part before the query was written to the log, so the query text is absent.
    EXPECT_FALSE(LogHas(nLog, L"from=ticker")) << "addresses are logged without their query";
}

// The insurance module page, its balance line and page switching, and the
// information page.
#include "ServicesUiTest.h"

#include "client/insurance/InsuranceInformationDlg.h"
#include "client/insurance/InsuranceRecordsDlg.h"
#include "client/insurance/InsuredDlg.h"
#include "client/insurance/InsuredSettingDlg.h"
#include "client/insurance/ModuleInsuranceDlg.h"
#include "client/web/KVWebBrowserDlg.h"
#include "client/web/ModuleWebClientDlg.h"
#include "client/web/WebClient.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "resources/ServicesRes.h"
#include "TestUtil.h"

namespace
{
// Builds the module page as a child of the host, gives it its size and waits until the purchase
// host's information page has its notes; the caller owns the page and frees it with Close.
CModuleInsuranceDlg* OpenModule(CTestHost& host)
{
    CModuleInsuranceDlg* p = new CModuleInsuranceDlg;
    p->Create(IDD_INSURANCE_PAGE, host.Wnd());
    p->ShowWindow(SW_SHOW);
    p->MoveWindow(21, 135, 978, 590);
    PumpFor(20);
    // EXPECT rather than ASSERT, because gtest's ASSERT can only be used in a function that
    // returns void.
    EXPECT_TRUE(p->m_pInsuredDlg && WaitForNotesPage(host, p->m_pInsuredDlg->m_pInfoPage));
    return p;
}

// The purchase host alone, showing the information page.
CInsuredDlg* OpenInsuredHost(CTestHost& host)
{
    CInsuredDlg* pHost = new CInsuredDlg;
    // The module window is set before Create; the information test checks that the setting page's
    // m_hNotifyWnd ends up as this window.
    pHost->m_hModuleWnd = host.m_hWnd;
    pHost->Create(IDD_INSURED_HOST, host.Wnd());
    pHost->MoveWindow(0, 0, 958, 520);
    pHost->ShowWindow(SW_SHOW);
    PumpFor(30);
    return pHost;
}

// The test pages are made with new and are not freed by their windows, so both the window and the
// object have to go.
void Close(CWnd* p)
{
    p->DestroyWindow();
    delete p;
}

CRect ChildRect(CWnd* pParent, int nId)
{
    CRect rc;
    ::GetWindowRect(::GetDlgItem(pParent->m_hWnd, nId), &rc);
    ::MapWindowPoints(nullptr, pParent->m_hWnd, (LPPOINT)&rc, 2);
    return rc;
}

// The title the browser of a web page paints (its first child), or "" while it has none.
CString BrowserTitle(CModuleWebClientDlg* pPage)
{
    // A null page or a browser not yet created gives an empty title, so PumpUntil can poll this
    // before the page exists.
    CefRefPtr<CefBrowser> browser = pPage ? pPage->GetBrowser() : nullptr;
    return browser ? WindowText(::GetDlgItem(browser->GetHost()->GetWindowHandle(), 1)) : CString();
}
} // namespace

// The balance figure stays hidden until the first activation fetches it; the note, recharge and
// close parts then follow the figure's width without gaps.
TEST_F(ServicesUi, BalanceLineShowsTheWalletAfterActivation)
{
    Json::Value state;
    state["balance"] = 12.5;
    // Control sets the balance the insurance service reports to the next request.
    Control(L"POST", L"insurance", state);
    CModuleInsuranceDlg* p = OpenModule(*m_pHost);
    HWND hFigure = ::GetDlgItem(p->m_hWnd, IDC_INSURANCE_BALANCE);
    EXPECT_FALSE(::IsWindowVisible(hFigure)) << "hidden before the first balance";
    // Page 1 is the purchase page the module opens on.
    EXPECT_EQ(p->m_nCurPage, 1);
    p->OnModuleActivate();
    EXPECT_TRUE(::IsWindowVisible(hFigure));
    EXPECT_EQ(U8(WindowText(hFigure)), "12.5");
    CRect rcFigure = ChildRect(p, IDC_INSURANCE_BALANCE);
    EXPECT_EQ(rcFigure.Width(), 26);
    CRect rcNote = ChildRect(p, IDC_INSURANCE_BALANCE_NOTE), rcRecharge = ChildRect(p, IDC_INSURANCE_BALANCE_RECHARGE),
          rcClose = ChildRect(p, IDC_INSURANCE_BALANCE_CLOSE);
    EXPECT_EQ(rcNote.left, rcFigure.right) << "the line reads on";
    EXPECT_EQ(rcRecharge.left, rcNote.right);
    EXPECT_EQ(rcClose.left, rcRecharge.right);
    // Each activation sends one balance request; opening the module sends none.
    EXPECT_EQ(RequestsTo("GET", "/insurance/remaining").size(), 1u);

    state["balance"] = 100;
    Control(L"POST", L"insurance", state);
    p->OnModuleActivate();
    EXPECT_EQ(U8(WindowText(hFigure)), "100");
    // The figure's box follows its text: 26 pixels for "12.5", 21 for "100", and the note moves
    // left with it.
    EXPECT_EQ(ChildRect(p, IDC_INSURANCE_BALANCE).Width(), 21);
    EXPECT_EQ(ChildRect(p, IDC_INSURANCE_BALANCE_NOTE).left, ChildRect(p, IDC_INSURANCE_BALANCE).right);
    EXPECT_TRUE(m_pBoxes->m_shown.empty());
    Close(p);
}

// A 500 shows an error box and leaves the figure hidden; a null reply and a 401 show nothing, and
// the 401 tells the host that the session expired.
TEST_F(ServicesUi, BalanceFailuresLeaveTheLine)
{
    CModuleInsuranceDlg* p = OpenModule(*m_pHost);
    HWND hFigure = ::GetDlgItem(p->m_hWnd, IDC_INSURANCE_BALANCE);
    Json::Value fault;
    fault["kind"] = "status";
    fault["status"] = 500;
    fault["path"] = "/insurance/remaining";
    // The injected fault applies to the next request on that path.
    CFakePlatform::InjectFault(fault);
    p->OnModuleActivate();
    ASSERT_EQ(m_pBoxes->m_shown.size(), 1u);
    EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(L"操作失败，错误码500。"));
    EXPECT_EQ(U8(m_pBoxes->m_shown[0].strCaption.c_str()), U8(L"错误"));
    EXPECT_FALSE(::IsWindowVisible(hFigure));

    Json::Value nul;
    nul["kind"] = "null";
    nul["text"] = "NULL";
    nul["path"] = "/insurance/remaining";
    CFakePlatform::InjectFault(nul);
    p->OnModuleActivate();
    EXPECT_EQ(m_pBoxes->m_shown.size(), 1u) << "a null reply shows nothing";

    fault["status"] = 401;
    CFakePlatform::InjectFault(fault);
    p->OnModuleActivate();
    // The session notice reaches the host later than the call returns, so the test pumps before
    // counting it.
    PumpFor(30);
    EXPECT_EQ(m_pBoxes->m_shown.size(), 1u) << "401 shows nothing";
    EXPECT_EQ(m_pHost->Count(WM_SESSION_EXPIRED), 1);
    EXPECT_FALSE(::IsWindowVisible(hFigure));
    Close(p);
}

// A page button switches pages and loads the policies each time the record page is entered, but
// pressing the button of the page already shown does nothing.
TEST_F(ServicesUi, PageButtonsSwitchAndLoadThePoliciesEachTime)
{
    CModuleInsuranceDlg* p = OpenModule(*m_pHost);
    ClickButton(p->m_btnBuy.m_hWnd);
    // Page 1 is already active, so its button shows no loading and sends nothing.
    EXPECT_EQ(m_pHost->Count(WM_SHOW_LOADING), 0) << "page 1 already shown";
    EXPECT_EQ(p->m_btnBuy.m_clrInner, 0xff2aa7d4u) << "the active button is filled";
    ClickButton(p->m_btnRecords.m_hWnd);
    EXPECT_EQ(p->m_nCurPage, 2);
    EXPECT_FALSE(p->m_pInsuredDlg->IsWindowVisible());
    EXPECT_TRUE(p->m_pRecordsDlg->IsWindowVisible());
    // Entering the record page sends three requests counted under "/insurance/" and fills 45
    // policies.
    EXPECT_EQ(RequestsTo("GET", "/insurance/").size(), 3u);
    EXPECT_EQ(p->m_pRecordsDlg->m_policyList.GetCount(), 45);
    EXPECT_EQ(m_pHost->Count(WM_SHOW_LOADING), 1);
    EXPECT_EQ(p->m_btnRecords.m_clrInner, 0xff2aa7d4u);
    EXPECT_EQ(p->m_btnBuy.m_clrInner, 0xffffffffu);
    ClickButton(p->m_btnRecords.m_hWnd);
    // A second press on the active record button sends nothing, so the count stays at 3.
    EXPECT_EQ(RequestsTo("GET", "/insurance/").size(), 3u) << "pressed twice: loaded once";
    ClickButton(p->m_btnBuy.m_hWnd);
    EXPECT_TRUE(p->m_pInsuredDlg->IsWindowVisible());
    ClickButton(p->m_btnRecords.m_hWnd);
    // Leaving the record page and coming back loads again: 3 + 3 = 6.
    EXPECT_EQ(RequestsTo("GET", "/insurance/").size(), 6u) << "back and forth loads again";
    // both pages fill the area below the buttons
    CRect rcPage;
    p->m_pRecordsDlg->GetWindowRect(&rcPage);
    p->ScreenToClient(&rcPage);
    CRect rcButton = ChildRect(p, IDC_INSURANCE_BUY), rcClient;
    p->GetClientRect(&rcClient);
    // Each page gets margins of 10 pixels at the sides and under the buttons, and 30 above the
    // bottom.
    EXPECT_EQ(rcPage, CRect(10, rcButton.bottom + 10, rcClient.right - 10, rcClient.bottom - 30));
    Close(p);
}

TEST_F(ServicesUi, PaymentSwitchesToThePolicyListAndRefreshesTheBalance)
{
    CModuleInsuranceDlg* p = OpenModule(*m_pHost);
    // Posted rather than sent, so the page switch only happens once the loop pumps.
    p->PostMessage(WM_INSURANCE_PAID, 0, 0);
    PumpUntil([&] { return p->m_nCurPage == 2; });
    EXPECT_EQ(p->m_nCurPage, 2);
    // A payment refreshes the balance once and loads the record page's three requests.
    EXPECT_EQ(RequestsTo("GET", "/insurance/remaining").size(), 1u);
    EXPECT_EQ(RequestsTo("GET", "/insurance/").size(), 3u);
    Close(p);
}

// The information page sits on the bottom edge, builds its notes address once, lets the agreement
// box gate the next button, and reloads the notes when it is shown again.
TEST_F(ServicesUi, InformationPageAgreementAndNext)
{
    CInsuredDlg* pHost = OpenInsuredHost(*m_pHost);
    CInsuranceInformationDlg* pInfo = pHost->m_pInfoPage;
    ASSERT_TRUE(pInfo && pHost->m_pSettingPage);
    EXPECT_EQ(pHost->m_pSettingPage->m_hNotifyWnd, m_pHost->m_hWnd);
    EXPECT_TRUE(pInfo->IsWindowVisible());
    EXPECT_FALSE(pHost->m_pSettingPage->IsWindowVisible());
    // the button row sits on the bottom edge
    CRect rcNext = ChildRect(pInfo, IDC_INSINFO_NEXT), rcInfo;
    pInfo->GetClientRect(&rcInfo);
    EXPECT_EQ(rcNext.bottom, rcInfo.bottom);
    // the notes page: made once, with the time of its first painting
    const CString strPrefix = CString(g_strInsuranceNotePageUrl) + L"?from=pc&d=";
    EXPECT_EQ(pInfo->m_strNotesUrl.Left(strPrefix.GetLength()), strPrefix);
    // The address is the prefix plus 19 characters of time stamp, kept as they are with no
    // encoding.
    EXPECT_EQ(pInfo->m_strNotesUrl.GetLength(), strPrefix.GetLength() + 19) << "a time stamp, not encoded";
    // The notes area starts 106 pixels from the top and ends 91 above the bottom.
    EXPECT_EQ(pInfo->m_rcNotes, CRect(0, 106, rcInfo.right, rcInfo.bottom - 91));
    const CString strUrl = pInfo->m_strNotesUrl;
    // m_nNotesLoads counts the loads the page asked for, so a repaint can be told apart from a
    // reload.
    const int nLoads = pInfo->m_nNotesLoads;
    pInfo->Invalidate();
    pInfo->UpdateWindow();
    PumpFor(20);
    EXPECT_EQ(pInfo->m_nNotesLoads, nLoads) << "painting does not reload the notes";

    HWND hAgree = ::GetDlgItem(pInfo->m_hWnd, IDC_INSINFO_AGREE);
    // The agreement starts checked; unchecking it disables the next button and checking it again
    // enables it.
    EXPECT_EQ(::SendMessageW(hAgree, BM_GETCHECK, 0, 0), BST_CHECKED);
    ClickButton(hAgree);
    EXPECT_FALSE(pInfo->m_btnNext.IsWindowEnabled());
    ClickButton(hAgree);
    EXPECT_TRUE(pInfo->m_btnNext.IsWindowEnabled());
    ClickButton(pInfo->m_btnNext.m_hWnd);
    // The switch to the setting page may come through the message loop, so the test waits for it.
    PumpUntil([&] { return pHost->m_pSettingPage->IsWindowVisible() != FALSE; });
    EXPECT_FALSE(pInfo->IsWindowVisible());
    EXPECT_TRUE(pHost->m_pSettingPage->IsWindowVisible());
    ClickButton(pHost->m_pSettingPage->m_btnBack.m_hWnd);
    PumpUntil([&] { return pInfo->IsWindowVisible() != FALSE; });
    EXPECT_TRUE(pInfo->IsWindowVisible());
    EXPECT_EQ(pInfo->m_strNotesUrl, strUrl);
    // The address stays the same when the notes are shown again, but they are loaded once more.
    EXPECT_EQ(pInfo->m_nNotesLoads, nLoads + 1) << "shown again: reloaded";
    Close(pHost);
}

// The notes browser uses its own key, sits in the notes area and loads the address built at the
// first painting; the terms button creates one pop-up browser, then shows and reloads that same
// one.
TEST_F(ServicesUi, NotesPageLoadsItsAddressAndTheTermsLinkOpensItsPopup)
{
    CInsuredDlg* pHost = OpenInsuredHost(*m_pHost);
    CInsuranceInformationDlg* pInfo = pHost->m_pInfoPage;
    ASSERT_TRUE(pInfo && pInfo->m_pNotesPage);

    // The notes: key 5, inside the frame, the address of the first painting.
    CModuleWebClientDlg* pNotes = pInfo->m_pNotesPage;
    EXPECT_EQ(pNotes->m_nBrowserKey, BROWSER_KEY_INSURANCE_INFO);
    EXPECT_EQ(pNotes->m_strUrl, pInfo->m_strNotesUrl);
    CRect rcInfo;
    pInfo->GetClientRect(&rcInfo);
    CRect rcNotes;
    pNotes->GetWindowRect(&rcNotes);
    pInfo->ScreenToClient(&rcNotes);
    // The browser sits 1 pixel inside m_rcNotes on every side: 106 to 107 at the top, 91 to 92 at
    // the bottom, and 0 to 1 and right to right minus 1 at the sides.
    EXPECT_EQ(rcNotes, CRect(1, 107, rcInfo.right - 1, rcInfo.bottom - 92));
    // A browser page load can take a while, so up to 15 seconds are allowed.
    ASSERT_TRUE(PumpUntil([&] { return BrowserTitle(pNotes) == L"投保须知"; }, 15000)) << BrowserTitle(pNotes).GetString();
    EXPECT_EQ(CString(pNotes->GetBrowser()->GetMainFrame()->GetURL().c_str()), pInfo->m_strNotesUrl);
    std::vector<Json::Value> notes = RequestsTo("GET", "/insurance_note.htm");
    ASSERT_GE(notes.size(), 1u);
    EXPECT_EQ(notes[0]["query"]["from"].asString(), "pc");
    // Find returns the index of '&', and +3 skips "&d=", so the request's d must equal the stamp
    // in the address.
    EXPECT_EQ(CString(notes[0]["query"]["d"].asString().c_str()), pInfo->m_strNotesUrl.Mid(pInfo->m_strNotesUrl.Find(L"&d=") + 3));

    // The terms: one pop-up with key 6 and its title, reused and reloaded on the next click.
    EXPECT_EQ(pInfo->m_pTermsDlg, nullptr);
    // The terms dialog is only made at the first press.
    ClickButton(pInfo->m_btnTerms.m_hWnd);
    CKVWebBrowserDlg* pTerms = pInfo->m_pTermsDlg;
    ASSERT_TRUE(pTerms && pTerms->m_pPage);
    EXPECT_TRUE(pTerms->IsWindowVisible());
    EXPECT_EQ(pTerms->m_strTitle, CString(L"《保险条款》"));
    EXPECT_EQ(pTerms->m_pPage->m_nBrowserKey, BROWSER_KEY_INSURANCE_TERMS);
    EXPECT_EQ(pTerms->m_strUrl, CString(g_strTermsPageUrl));
    ASSERT_TRUE(PumpUntil([&] { return BrowserTitle(pTerms->m_pPage) == L"货物运输保险条款"; }, 15000));
    ASSERT_TRUE(PumpUntil([&] { return !pTerms->m_pPage->GetBrowser()->IsLoading(); }));
    // The browser's identifier is kept to show that the second press reuses the same browser.
    const int nBrowser = pTerms->m_pPage->GetBrowser()->GetIdentifier();
    const size_t nTermsLoads = RequestsTo("GET", "/terms.htm").size();
    EXPECT_GE(nTermsLoads, 1u); // two when the browser came before the first click ended
    // IDCANCEL hides the pop-up and keeps it, so the next press finds the same object.
    pTerms->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(pTerms->IsWindowVisible());
    ClickButton(pInfo->m_btnTerms.m_hWnd);
    EXPECT_EQ(pInfo->m_pTermsDlg, pTerms);
    EXPECT_TRUE(pTerms->IsWindowVisible());
    EXPECT_TRUE(PumpUntil([&] { return RequestsTo("GET", "/terms.htm").size() == nTermsLoads + 1; }))
        << "shown again: the terms are loaded again";
    EXPECT_EQ(pTerms->m_pPage->GetBrowser()->GetIdentifier(), nBrowser);
    // Two browsers exist: the notes and the terms.
    EXPECT_EQ(GetWebClient()->GetBrowserCount(), 2);

    // The page goes with its host, and takes both browsers along (the fixture checks).
    Close(pHost);
}

TEST_F(ServicesUi, NotesReloadWhenTheUserComesBackToThem)
{
    // Each step below either shows the notes again, in which case they must be reloaded once, or
    // keeps them out of sight and must send nothing.
    CModuleInsuranceDlg* p = OpenModule(*m_pHost);
    CInsuranceInformationDlg* pInfo = p->m_pInsuredDlg->m_pInfoPage;
    ASSERT_TRUE(pInfo && pInfo->m_pNotesPage);
    auto notesLoads = [] { return RequestsTo("GET", "/insurance_note.htm").size(); };
    // Each way back to the notes loads them again; ways that do not show them do not.
    struct
    {
        const char* pszStep;
        // std::function lets lambdas with different captures share one array.
        std::function<void()> act;
        bool bReload;
    } const steps[] = {
        {"to 投保记录", [&] { ClickButton(p->m_btnRecords.m_hWnd); }, false},
        {"back from 投保记录", [&] { ClickButton(p->m_btnBuy.m_hWnd); }, true},
        {"module shown again",
         [&] {
             p->OnModuleDeactivate();
             p->ShowWindow(SW_HIDE);
             p->ShowWindow(SW_SHOW);
             p->OnModuleActivate();
         },
         true},
        {"to the form", [&] { p->m_pInsuredDlg->SendMessage(WM_INSURANCE_SWITCH_PAGE, 0, 0); }, false},
        {"module shown again over the form", [&] { p->OnModuleActivate(); }, false},
        {"back from the form", [&] { p->m_pInsuredDlg->SendMessage(WM_INSURANCE_SWITCH_PAGE, 1, 0); }, true},
    };
    for (const auto& s : steps)
    {
        // The previous step's load has to finish, and 50 ms more have to pass, before nBefore is
        // taken, so a late load is not counted against this step.
        ASSERT_TRUE(PumpUntil([&] { return !pInfo->m_pNotesPage->GetBrowser()->IsLoading(); })) << s.pszStep;
        PumpFor(50);
        const size_t nBefore = notesLoads();
        const int nAsked = pInfo->m_nNotesLoads;
        s.act();
        // An expected reload is waited for; otherwise 300 ms give an unexpected load time to show
        // up.
        if (s.bReload)
            EXPECT_TRUE(PumpUntil([&] { return notesLoads() == nBefore + 1; })) << s.pszStep;
        else
            PumpFor(300);
        EXPECT_EQ(notesLoads(), nBefore + (s.bReload ? 1 : 0)) << s.pszStep;
        // Both counters must agree: the requests the service saw and the loads the page asked for.
        EXPECT_EQ(pInfo->m_nNotesLoads, nAsked + (s.bReload ? 1 : 0)) << s.pszStep;
    }
    Close(p);
}

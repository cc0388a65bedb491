// kv_hallshot.exe: shows one window of the information hall with live data
// from the stand-in service for scripts/screenshot hall, prints
// "WINDOW name left top width height" once it is ready, and closes itself
// after --close-after milliseconds.
#include "FakePlatform.h"
#include "HallSession.h"
#include "KitTest.h"
#include "TestUtil.h"
#include "client/hall/ComplaintDlg.h"
#include "client/hall/HallLooks.h"
#include "client/hall/InfoHallSearchDlg.h"
#include "client/hall/OrderBidsDlg.h"
#include "client/hall/TabSearchSetDlg.h"
#include "client/hallpage/ModuleInfoHallDlg.h"
#include "common/CommonData.h"
#include "common/TextConvert.h"
#include "resources/OrdersRes.h"
#include "ui/GdiPlusSession.h"

#include <cstdio>
#include <memory>

namespace
{
// Prints the window's screen rectangle as left, top, width, height and flushes stdout, so a script
// reading the pipe gets the line at once.
void Report(const char* pszName, HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    printf("WINDOW %s %ld %ld %ld %ld\n", pszName, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    fflush(stdout);
}

// The status that Raw returns is ignored; only the reply body comes back.
std::string Post(const wchar_t* pszPath, const std::string& body)
{
    std::string reply;
    CFakePlatform::Raw(L"POST", pszPath, body, reply);
    return reply;
}

// Sizes the host to 1280x860, then places the page with margins of 21 left and right, 30 at the
// top and 4 at the bottom (width = client width - 42, height = client height - 34). OnLoginReady
// then starts its feeds; the caller owns the page.
CModuleInfoHallDlg* OpenPage()
{
    HWND hHost = CHostWindow::Get();
    ::SetWindowPos(hHost, nullptr, 0, 0, 1280, 860, SWP_NOZORDER);
    auto* pPage = new CModuleInfoHallDlg;
    pPage->Create(IDD_MODULE_INFOHALL, CWnd::FromHandle(hHost));
    RECT rc;
    ::GetClientRect(hHost, &rc);
    pPage->MoveWindow(21, 30, rc.right - 42, rc.bottom - 34);
    pPage->ShowWindow(SW_SHOW);
    pPage->OnLoginReady();
    return pPage;
}

int Run(const std::string& strName, DWORD dwCloseAfter)
{
    CModuleInfoHallDlg* pPage = nullptr;
    std::unique_ptr<CWnd> pDialog;
    if (strName == "feed" || strName == "search")
    {
        pPage = OpenPage();
        // PumpUntil's result is not checked: if 20 orders have not arrived within 10 s, the shot
        // is taken anyway.
        PumpUntil([&] { return pPage->m_pFeedGrid->GetOrderCount() >= 20; }, 10000);
        if (strName == "search")
        {
            // Has the service place 6 orders with the departure and first destination that search
            // tab 1 is then given, so that tab's grid fills.
            Post(L"/__control/hall/orders", "{\"count\":6,\"from_no\":120000,\"to_no\":270100}");
            CList<AreaInfo> to;
            to.AddTail(AreaOf(270100));
            to.AddTail(AreaOf(370000));
            pPage->m_pSearchStrip->SelectTab(1);
            pPage->m_pSearchStrip->ApplySearch(1, 120000, to);
            PumpUntil([&] { return pPage->m_pSearchStrip->m_pGrids[1]->GetOrderCount() >= 6; }, 10000);
        }
        else
        {
            // New orders arrive with the next poll and are highlighted.
            Post(L"/__control/hall/orders", "{\"count\":3,\"from_no\":120000}");
            PumpUntil([&] { return pPage->m_pFeedGrid->m_nHighlightRows > 0; }, 10000);
        }
        PumpFor(500);
        Report(strName.c_str(), CHostWindow::Get());
    }
    else if (strName == "card" || strName == "complaint")
    {
        pPage = OpenPage();
        PumpUntil([&] { return pPage->m_pFeedGrid->GetOrderCount() >= 20; }, 10000);
        // Places one order with a voice file and cargo fields, then fetches the service's full
        // record of it by the id in the reply's ids array.
        std::string reply = Post(L"/__control/hall/orders",
                                 "{\"count\":1,\"from_no\":120000,\"to_no\":270100,\"order_status\":1,"
                                 "\"voice\":\"speech-122.amr\",\"order_type\":2,\"cargo_type\":1,\"cargo_amount\":12.5}");
        Json::Value placed = ParseJson(reply);
        int nId = placed["ids"][0].asInt();
        std::string order;
        CFakePlatform::Raw(L"GET", CString(L"/__control/hall/order?id=") + CString(std::to_wstring(nId).c_str()), "",
                           order);
        Json::Value wire = ParseJson(order);
        // Overwrites order_id in the fetched record with the placed id, written as a string.
        wire["order_id"] = std::to_string(nId);
        if (strName == "card")
        {
            auto* pCard = new COrderBidsDlg;
            pCard->m_order.ReadFrom(wire);
            pCard->m_bOrderGiven = 1;
            pCard->m_hNotifyWnd = pPage->m_pFeedGrid->m_hWnd;
            pCard->Create(IDD_ORDER_BIDS, pPage);
            pCard->CenterWindow();
            pCard->ShowWindow(SW_SHOW);
            // Waits up to 10 s until both picture buttons exist and the voice button is enabled.
            PumpUntil([&] { return pCard->m_pPicButton1 && pCard->m_pPicButton2 && pCard->m_btnVoice.IsWindowEnabled(); },
                      10000);
            // From here pDialog owns the card; it is destroyed and deleted at the end of Run.
            pDialog.reset(pCard);
        }
        else
        {
            auto* pComplaint = new CComplaintDlg;
            pComplaint->m_nTargetUserId = wire["user_id"].asInt();
            pComplaint->Create(IDD_ORDER_COMPLAINT, pPage);
            pComplaint->CenterWindow();
            pComplaint->ShowWindow(SW_SHOW);
            ::SendMessageW(::GetDlgItem(pComplaint->m_hWnd, IDC_COMPLAINT_REASON_OTHER), BM_CLICK, 0, 0);
            ::SetDlgItemTextW(pComplaint->m_hWnd, IDC_COMPLAINT_TEXT, L"电话一直打不通，货已经被别人拉走了");
            pDialog.reset(pComplaint);
        }
        PumpFor(800);
        // A forced redraw of the dialog and all its children between two pumps makes sure
        // everything is painted before Report.
        pDialog->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpFor(200);
        Report(strName.c_str(), pDialog->m_hWnd);
    }
    else if (strName == "searchset")
    {
        // The settings of a search with a departure and two destinations.
        pPage = OpenPage();
        CList<AreaInfo> to;
        to.AddTail(AreaOf(270100));
        to.AddTail(AreaOf(370000));
        auto* pSettings = new CTabSearchSetDlg;
        pSettings->Init(350000, to, 1);
        pSettings->Create(IDD_TAB_SEARCH_SET, pPage);
        pSettings->CenterWindow();
        pSettings->ShowWindow(SW_SHOW);
        pDialog.reset(pSettings);
        PumpFor(800);
        pDialog->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpFor(200);
        Report(strName.c_str(), pDialog->m_hWnd);
    }
    else
    {
        // An unknown name returns 2 before any window is opened, so there is nothing to destroy.
        printf("UNKNOWN %s\n", strName.c_str());
        return 2;
    }
    // Keeps the windows up for --close-after milliseconds (8000 by default).
    PumpFor(dwCloseAfter);
    // The dialog, whose parent is the page, is destroyed first, then the page that OpenPage
    // created with new.
    if (pDialog)
        pDialog->DestroyWindow();
    pDialog.reset();
    if (pPage)
    {
        pPage->DestroyWindow();
        delete pPage;
    }
    return 0;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Without a window name, lists the accepted names and exits with 0.
    if (argc < 2)
    {
        printf("feed\nsearch\ncard\ncomplaint\nsearchset\n");
        return 0;
    }
    std::string strName = ToUtf8String(argv[1]);
    DWORD dwCloseAfter = 8000;
    // i + 1 < argc keeps a trailing --close-after with no value from reading past argv; text that
    // _wtoi cannot read gives 0, so the windows close without waiting.
    for (int i = 2; i + 1 < argc; ++i)
        if (CString(argv[i]) == L"--close-after")
            dwCloseAfter = (DWORD)_wtoi(argv[i + 1]);
    // Lives for the rest of wmain, so GDI+ stays started while the dialogs paint.
    CGdiPlusSession gdiplus;
    CString strError;
    if (!StartHallSession(strError))
    {
        // Prints FAILED with the name and the reason, then exits 1 without a session to end.
        printf("FAILED %s %s\n", strName.c_str(), ToUtf8String(strError).c_str());
        return 1;
    }
    int nResult = Run(strName, dwCloseAfter);
    EndHallSession();
    RemoveTestDirs(true); // and the folders' shared root, once no other program uses it
    return nResult;
}

// Pictures of the service pages for people to look at (scripts/screenshot
// services runs this, disabled in the test run): each window as the screen
// shows it, saved as services-<name>.png into KV_SHOT_DIR.
#include "ServicesUiTest.h"

#include "client/services/InsuranceOrderDetailDlg.h"
#include "client/services/InsuranceRecordsDlg.h"
#include "client/services/InsuredDlg.h"
#include "client/services/InsuredSettingDlg.h"
#include "client/services/LTLLineInfoDlg.h"
#include "client/services/ModuleInsuranceDlg.h"
#include "client/services/ModuleLTLLineDlg.h"
#include "client/services/PolicyPicture.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "resources/ServicesRes.h"
#include "TestUtil.h"

#include <winspool.h>

namespace
{
// Copies the window's screen rectangle rather than asking it to paint itself, so the picture
// matches what the screen shows, overlapping windows included, and writes it as a PNG.
void SaveShot(HWND hWnd, const wchar_t* pszName)
{
    CString strDir = TestEnv(L"KV_SHOT_DIR");
    // ASSERT_FALSE returns from this void function, so without KV_SHOT_DIR nothing is captured.
    ASSERT_FALSE(strDir.IsEmpty());
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Lets queued messages run before the screen is read, so the redraw has landed.
    PumpFor(300);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, w, h);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, w, h, hScreen, rc.left, rc.top, SRCCOPY);
    ::SelectObject(hMem, hOld);
    {
        // The inner block ends the GDI+ Bitmap before hBitmap is deleted below.
        Gdiplus::Bitmap picture(hBitmap, nullptr);
        CLSID clsid;
        ASSERT_TRUE(GetPngEncoderClsid(clsid));
        CString strPath;
        // For example, services-1-line-directory.png inside KV_SHOT_DIR.
        strPath.Format(L"%s\\services-%s.png", strDir.GetString(), pszName);
        EXPECT_EQ(picture.Save(strPath.GetString(), &clsid, nullptr), Gdiplus::Ok);
        // Prints each saved path on its own line of standard output.
        wprintf(L"%s\n", strPath.GetString());
    }
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
}

// The pages are modeless and made with new, so their window goes first and then the object.
template <class T> void Destroy(T* p)
{
    p->DestroyWindow();
    delete p;
}
} // namespace

TEST_F(ServicesUi, DISABLED_Screenshots)
{
    // as the client shows them where "微软雅黑" is installed (as it is here)
    GetCommonData()->m_bYaHeiFont = 1;
    // the line directory, a page of cards
    {
        CModuleLTLLineDlg* p = new CModuleLTLLineDlg;
        p->Create(IDD_LTL_LINE_PAGE, m_pHost->Wnd());
        p->ShowWindow(SW_SHOW);
        p->MoveWindow(0, 0, 1020, 560);
        // Waits until the first line in the list has its card, so the page is shot full rather
        // than empty.
        PumpUntil([&] { return !p->m_lineList.IsEmpty() && p->m_lineList.GetHead().pCard; });
        SaveShot(p->m_hWnd, L"1-line-directory");
        // a line's details with its pictures
        LTLLineInfo line = p->m_lineList.GetHead().line;
        // Through the fake platform's fault injection, the reply to /social/firms gets a body
        // whose certimg1 and certimg2 name two images under its base, so the details dialog has
        // both pictures to show.
        Json::Value firm;
        firm["kind"] = "malformed";
        firm["path"] = "/social/firms";
        Json::Value profile;
        profile["certimg1"] = U8(CFakePlatform::Base() + L"cert/20001_1.png");
        profile["certimg2"] = U8(CFakePlatform::Base() + L"cert/20001_2.png");
        Json::StreamWriterBuilder w;
        firm["body"] = Json::writeString(w, profile);
        CFakePlatform::InjectFault(firm);
        CLTLLineInfoDlg dlg;
        dlg.m_line = line;
        bool bDone = false;
        // Runs while DoModal's loop runs; bDone keeps it to one shot, taken only once both
        // pictures exist.
        CWhileModal act([&] {
            if (bDone || !::IsWindow(dlg.m_hWnd) || !dlg.m_pPicture1 || !dlg.m_pPicture2)
                return;
            bDone = true;
            SaveShot(dlg.m_hWnd, L"2-line-details");
            // Posted, not sent, so the close goes through the modal loop and DoModal returns.
            dlg.PostMessage(WM_CLOSE, 0, 0);
        });
        dlg.DoModal();
        Destroy(p);
    }
    // the insurance page with its balance, the information page
    CModuleInsuranceDlg* pModule = new CModuleInsuranceDlg;
    pModule->Create(IDD_INSURANCE_PAGE, m_pHost->Wnd());
    pModule->ShowWindow(SW_SHOW);
    pModule->MoveWindow(0, 0, 978, 600);
    // Has the page load what it shows on activation before the shot.
    pModule->OnModuleActivate();
    SaveShot(pModule->m_hWnd, L"3-insurance-page");
    // the purchase form, filled in
    pModule->m_pInsuredDlg->SendMessage(WM_INSURANCE_SWITCH_PAGE, 0, 0);
    CInsuredSettingDlg* pForm = pModule->m_pInsuredDlg->m_pSettingPage;
    // Fills the area choices as if picked: wParam 1 and then 2, each with an area number in
    // lParam.
    pForm->SendMessage(WM_AREA_SELECTED, 1, 120000);
    pForm->SendMessage(WM_AREA_SELECTED, 2, 370000);
    ChooseListEntry(::GetDlgItem(pForm->m_hWnd, IDC_INSSET_CARGO), 0);
    ChooseListEntry(::GetDlgItem(pForm->m_hWnd, IDC_INSSET_TYPE), 2);
    TypeText(::GetDlgItem(pForm->m_hWnd, IDC_INSSET_AMOUNT), L"50");
    TypeText(::GetDlgItem(pForm->m_hWnd, IDC_INSSET_PLATE), L"京A12345");
    TypeText(::GetDlgItem(pForm->m_hWnd, IDC_INSSET_PACKAGES), L"20箱");
    TypeText(::GetDlgItem(pForm->m_hWnd, IDC_INSSET_WAYBILL), L"YD900001");
    SaveShot(pModule->m_hWnd, L"4-purchase-form");
    // the policy list
    pModule->SwitchPage(2);
    SaveShot(pModule->m_hWnd, L"5-policy-list");
    // a policy as a picture
    InsurancePolicyInfo policy = pModule->m_pRecordsDlg->m_policyList.GetHead();
    // Overrides the type, its description and the amount, so the picture shows these values.
    policy.insurance_type = 3;
    policy.insurance_type_des = L"综合险附加盗窃";
    policy.amount = 5000000;
    CInsuranceOrderDetailDlg detail;
    detail.SetPolicy(policy);
    bool bShot = false;
    CWhileModal act([&] {
        // Waits until the dialog is visible, since a hidden window's rectangle would copy whatever
        // lies beneath it.
        if (bShot || !::IsWindow(detail.m_hWnd) || !detail.IsWindowVisible())
            return;
        bShot = true;
        SaveShot(detail.m_hWnd, L"6-policy-picture");
        detail.PostMessage(WM_CLOSE, 0, 0);
    });
    detail.DoModal();
    Destroy(pModule);
    // Clears the font flag so later tests see the client's default.
    GetCommonData()->m_bYaHeiFont = 0;
}

namespace
{
// Global because OpenTestPrinter is passed as a plain function pointer and cannot carry the name.
CString g_strPrinter;
bool OpenTestPrinter(HWND, HDC& hPrinterDC)
{
    // The WINSPOOL driver with the queue's name gives a printer DC without the print dialog.
    hPrinterDC = ::CreateDCW(L"WINSPOOL", g_strPrinter, nullptr, nullptr);
    return hPrinterDC != nullptr;
}
} // namespace

// "打印" to a real printer (tests/e2e/services/print-test.sh sets one up in a
// CUPS of its own and reads the printed page back): the printer KV_PRINTER
// stands where the print dialog's choice would.
TEST_F(ServicesUi, DISABLED_PrintToPrinter)
{
    g_strPrinter = TestEnv(L"KV_PRINTER");
    ASSERT_FALSE(g_strPrinter.IsEmpty());
    DWORD dwNeeded = 0, dwCount = 0;
    ::EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &dwNeeded, &dwCount);
    std::vector<BYTE> buffer(dwNeeded + 1);
    ASSERT_TRUE(::EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), dwNeeded, &dwNeeded, &dwCount));
    bool bFound = false;
    for (DWORD i = 0; i < dwCount; i++)
        bFound |= g_strPrinter == ((PRINTER_INFO_4W*)buffer.data())[i].pPrinterName;
    ASSERT_TRUE(bFound) << "the printer " << U8(g_strPrinter) << " is not known to Wine";
    // The third seam replaces how the dialog opens its printer; all are cleared again at the end.
    CInsuranceOrderDetailDlg::SetTestSeams(nullptr, nullptr, OpenTestPrinter);
    InsurancePolicyInfo policy;
    policy.serial_no = 79001;
    policy.poliy_no = L"PHC79001";
    policy.amount = 5000000;
    policy.createtime = L"2016-05-12 10:23:45";
    policy.from_name = L"北京";
    policy.to_name = L"上海";
    policy.insurance_type = 3;
    CInsuranceOrderDetailDlg dlg;
    dlg.SetPolicy(policy);
    bool bDone = false;
    CWhileModal act([&] {
        if (bDone || !::IsWindow(dlg.m_hWnd) || !dlg.IsWindowVisible())
            return;
        bDone = true;
        // Prints while the dialog is shown, as a click on "打印" would.
        dlg.OnPrint();
        dlg.PostMessage(WM_CLOSE, 0, 0);
    });
    dlg.DoModal();
    CInsuranceOrderDetailDlg::SetTestSeams(nullptr, nullptr, nullptr);
    // Shows the modal callback ran, and so the print was attempted.
    EXPECT_TRUE(bDone);
    wprintf(L"PRINTED\n");
}

// Printing the policy picture to a real printer: run by
// tests/e2e/services/print-test.sh, disabled in the window tests' own run.
#include "ServicesUiTest.h"

#include "client/insurance/InsuranceOrderDetailDlg.h"
#include "TestUtil.h"

#include <winspool.h>

namespace
{
CString g_strPrinter;
bool OpenTestPrinter(HWND, HDC& hPrinterDC)
{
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
        dlg.OnPrint();
        dlg.PostMessage(WM_CLOSE, 0, 0);
    });
    dlg.DoModal();
    CInsuranceOrderDetailDlg::SetTestSeams(nullptr, nullptr, nullptr);
    EXPECT_TRUE(bDone);
    wprintf(L"PRINTED\n");
}

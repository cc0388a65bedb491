/*
 * Builds the offers fixture on top of CHallTest. SetUp records the permanent window count, turns
 * local mode off, clears the subscription cities and user settings, and resets the service's
 * offers through the control call. TearDown waits up to 30 seconds for the shell workers, sets the
 * HTTP timeout back to 0, pumps messages and checks that the window count is back to where it
 * began. The helpers inject faults, search the log, set cities, click grid cells and add offers.
 */
#include "OffersTest.h"

#include "client/base/ShellWorkers.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/TextConvert.h"
#include "TestUtil.h"

void COffersTest::SetUp()
{
    CHallTest::SetUp();
    // Counted after the base SetUp, so TearDown's comparison covers only the windows the test
    // itself opens and leaves.
    m_nWindowsBefore = KvPermanentWindowCount();
    CCommonData* pData = GetCommonData();
    pData->m_bLocalMode = 0;
    pData->SetCustomCities(CList<AreaInfo>());
    ClearUserSettings();
    Control(L"POST", CString(L"offers/reset"));
}

void COffersTest::TearDown()
{
    CHallTest::TearDown();
    EXPECT_TRUE(CShellWorkers::Join(30000)) << "a worker is still running";
    SetHttpTimeoutForTest(0);
    GetCommonData()->m_bLocalMode = 0;
    PumpFor(10);
    EXPECT_EQ(KvPermanentWindowCount(), m_nWindowsBefore) << "a window was left behind";
}

bool COffersTest::Fault(const char* pszJson)
{
    return CFakePlatform::InjectFault(ParseJson(pszJson));
}

bool COffersTest::LogHas(const wchar_t* pszText)
{
    std::string bytes = ReadFileBytes(GetCommonData()->GetLogFileName());
    // The log file is read as bytes in code page 936 and widened before the text is searched.
    return CodePageToWide(bytes.data(), (int)bytes.size(), 936).Find(pszText) >= 0;
}

void COffersTest::SetCities(std::initializer_list<int> codes)
{
    CList<AreaInfo> list;
    for (int nCode : codes)
    {
        AreaInfo info;
        GetCommonData()->GetAreaRecord(nCode, info);
        list.AddTail(info);
    }
    GetCommonData()->SetCustomCities(list);
}

void COffersTest::ClickCell(CKVGridCtrl& grid, int nRow, int nCol, bool bDouble)
{
    CRect rc;
    ASSERT_TRUE(grid.GetCellRect(nRow, nCol, &rc)) << nRow << "," << nCol;
    // Eight pixels in from the cell's left edge and halfway down, so the press lands inside the
    // cell and not on its border.
    const LPARAM pt = MAKELPARAM(rc.left + 8, rc.top + rc.Height() / 2);
    ::SendMessageW(grid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    ::SendMessageW(grid.m_hWnd, WM_LBUTTONUP, 0, pt);
    if (bDouble)
    {
        ::SendMessageW(grid.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, pt);
        ::SendMessageW(grid.m_hWnd, WM_LBUTTONUP, 0, pt);
    }
    PumpFor(30);
}

Json::Value COffersTest::AddOffers(int nCount, Json::Value offer)
{
    offer["add"] = nCount;
    return Control(L"POST", CString(L"offers/add"), offer);
}

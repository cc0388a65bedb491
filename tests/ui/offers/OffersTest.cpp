#include "OffersTest.h"

#include "client/shell/ShellWorkers.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/TextConvert.h"
#include "TestUtil.h"

void COffersTest::SetUp()
{
    CHallTest::SetUp();
    m_nWindowsBefore = KvPermanentWindowCount();
    CCommonData* pData = GetCommonData();
    pData->m_bLocalMode = 0;
    pData->SetCustomCities(CList<AreaInfo>());
    ClearUserSettings();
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

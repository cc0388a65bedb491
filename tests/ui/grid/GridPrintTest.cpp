// Pagination as a pure function, and a page recorded into an enhanced metafile.
#include "GridTest.h"

#include "ui/grid/KVGridPagination.h"

TEST(GridPagination, PageBreaksTable)
{
    struct
    {
        std::vector<int> sizes;
        int nFirst, nBody;
        std::vector<int> pages;
    } cases[] = {
        {{32, 35, 35, 35}, 1, 200, {1}},   // everything fits: one page
        {{32, 35, 35, 35}, 1, 70, {1, 3}}, // exact fit, then the rest
        {{32, 35, 35, 35}, 1, 69, {1, 2, 3}},
        {{32, 35, 500, 35, 35}, 1, 100, {1, 2, 3}}, // the tall row gets a page of its own
        {{32, 500, 35}, 1, 100, {1, 2}},            // a tall first row: no empty page before it
        {{32, 5, 0, 35}, 1, 10, {1, 3}},            // hidden rows take no room
        {{32, 0, 0, 35}, 1, 10, {1}},
        {{32}, 1, 100, {1}}, // no rows: one page
    };
    for (auto& c : cases)
        EXPECT_EQ(c.pages, KvGridPaginate(c.sizes, c.nFirst, c.nBody));
}

namespace
{
struct CRecordedText
{
    std::vector<std::wstring> texts;
};

int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* pRecord, int, LPARAM lParam)
{
    if (pRecord->iType == EMR_EXTTEXTOUTW)
    {
        const EMREXTTEXTOUTW* p = reinterpret_cast<const EMREXTTEXTOUTW*>(pRecord);
        const wchar_t* pText =
            reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(p) + p->emrtext.offString);
        reinterpret_cast<CRecordedText*>(lParam)->texts.emplace_back(pText, p->emrtext.nChars);
    }
    return 1;
}

bool Contains(const CRecordedText& rec, const std::wstring& str)
{
    for (const std::wstring& t : rec.texts)
        if (t.find(str) != std::wstring::npos)
            return true;
    return false;
}
} // namespace

TEST_F(GridTest, PageRecordedIntoMetafile)
{
    MakeNormal(6, 3, 1, 20, 150);
    m_pGrid->SetCellText(0, 0, L"路线");
    m_pGrid->SetCellText(3, 1, L"物流园");
    HDC hScreen = ::GetDC(nullptr);
    HDC hEmf = ::CreateEnhMetaFileW(hScreen, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, hScreen);
    ASSERT_NE(nullptr, hEmf);
    CDC dc;
    dc.Attach(hEmf);
    CKVPrintInfo info;
    m_pGrid->OnBeginPrinting(&dc, &info);
    ASSERT_GE(m_pGrid->GetPageBodyHeight(), 100);
    EXPECT_EQ(1, m_pGrid->GetPageCount());
    EXPECT_EQ(1u, info.GetMaxPage());
    info.m_nCurPage = 1;
    m_pGrid->OnPrint(&dc, &info);
    m_pGrid->OnEndPrinting(&dc, &info);
    HENHMETAFILE hMeta = ::CloseEnhMetaFile(dc.Detach());
    ASSERT_NE(nullptr, hMeta);
    CRecordedText rec;
    ::EnumEnhMetaFile(nullptr, hMeta, CollectText, &rec, nullptr);
    ::DeleteEnhMetaFile(hMeta);
    EXPECT_TRUE(Contains(rec, L"Page 1 of 1"));
    EXPECT_TRUE(Contains(rec, L"网格测试")); // the nearest ancestor's title, centred
    EXPECT_TRUE(Contains(rec, L"路线"));
    EXPECT_TRUE(Contains(rec, L"物流园"));
    EXPECT_TRUE(Contains(rec, L"r5c2"));
}

TEST_F(GridTest, TallRowPrintsOnAPageOfItsOwn)
{
    MakeNormal(5, 3, 1, 20, 150);
    HDC hScreen = ::GetDC(nullptr);
    HDC hEmf = ::CreateEnhMetaFileW(hScreen, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, hScreen);
    CDC dc;
    dc.Attach(hEmf);
    CKVPrintInfo info;
    m_pGrid->OnBeginPrinting(&dc, &info);
    int nBody = m_pGrid->GetPageBodyHeight();
    ASSERT_GE(nBody, 40);
    m_pGrid->SetRowHeight(2, nBody * 3);
    m_pGrid->SetCellText(2, 0, L"高行");
    m_pGrid->OnBeginPrinting(&dc, &info);
    EXPECT_EQ(3, m_pGrid->GetPageCount());
    info.m_nCurPage = 2;
    m_pGrid->OnPrint(&dc, &info);
    m_pGrid->OnEndPrinting(&dc, &info);
    HENHMETAFILE hMeta = ::CloseEnhMetaFile(dc.Detach());
    CRecordedText rec;
    ::EnumEnhMetaFile(nullptr, hMeta, CollectText, &rec, nullptr);
    ::DeleteEnhMetaFile(hMeta);
    EXPECT_TRUE(Contains(rec, L"高行"));
    EXPECT_TRUE(Contains(rec, L"Page 2 of 3"));
    EXPECT_FALSE(Contains(rec, L"r3c0"));
}

// On a two-colour device an unshaded cell prints its text in
// RGB(red x 0.30, green x 0.59, blue x 0.11), each part truncated, not in
// one grey level of their sum. (Wine's memory and metafile DCs report the
// screen's colour count, so PrintCell's choice of this colour is not reached
// from here; the colour itself is.)
TEST(GridPrint, TwoColourDeviceColourScalesEachPart)
{
    struct
    {
        COLORREF crIn;
        COLORREF crOut;
    } cases[] = {
        {RGB(200, 100, 50), RGB(60, 59, 5)},
        {RGB(255, 255, 255), RGB(76, 150, 28)},
        {RGB(0, 0, 0), RGB(0, 0, 0)},
        {RGB(3, 1, 9), RGB(0, 0, 0)},
        {RGB(0, 0, 255), RGB(0, 0, 28)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.crOut, TwoColourPrintColor(c.crIn)) << std::hex << c.crIn;
}

// Pictures of the publishing windows for people to look at: run by
// scripts/screenshot publish (KV_SCREENSHOT_DIR names the folder); skipped
// otherwise.
#include "PublishUiTest.h"

#include "client/publish/CarSelDlg.h"
#include "client/publish/ReleaseOrderSelCarDlg.h"
#include "common/CommonData.h"
#include "common/AsyncDownloader.h"
#include "resources/OrdersRes.h"
#include "support/TestUtil.h"

namespace
{
// Finds the GDI+ encoder whose MIME type matches exactly, stores its CLSID and returns its index,
// or -1 when no encoders are registered or none matches. The first call gives the encoder count
// and the table's size in bytes. That table holds the ImageCodecInfo array followed by the strings
// it points into, so the buffer is sized by bytes, not by count.
int EncoderClsid(const wchar_t* pszMime, CLSID* pClsid)
{
    UINT n = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&n, &size);
    if (size == 0)
        return -1;
    std::vector<BYTE> buf(size);
    Gdiplus::ImageCodecInfo* pInfo = (Gdiplus::ImageCodecInfo*)buf.data();
    Gdiplus::GetImageEncoders(n, size, pInfo);
    for (UINT i = 0; i < n; i++)
    {
        if (wcscmp(pInfo[i].MimeType, pszMime) == 0)
        {
            *pClsid = pInfo[i].Clsid;
            return (int)i;
        }
    }
    return -1;
}

// The screen inside the bounding box of the windows, as a PNG.
void SaveScreen(const wchar_t* pszName, std::vector<HWND> windows)
{
    // Starts empty; the first visible window sets the box and each later one widens it. With a
    // frame at (100,100,500,400) and a list at (120,380,300,600), the box is (100,100,500,600).
    CRect rcAll;
    rcAll.SetRectEmpty();
    for (HWND h : windows)
    {
        // Null or hidden handles are skipped, so a combo list that is not dropped does not widen
        // the picture.
        if (!h || !::IsWindowVisible(h))
            continue;
        CRect rc;
        ::GetWindowRect(h, &rc);
        if (rcAll.IsRectEmpty())
            rcAll = rc;
        else
            rcAll.UnionRect(&rcAll, &rc);
    }
    ASSERT_FALSE(rcAll.IsRectEmpty()) << U8(pszName);
    // Pumping first lets pending paints reach the screen, because BitBlt copies whatever pixels
    // are there at that moment.
    PumpFor(300);
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, rcAll.Width(), rcAll.Height());
    // The bitmap is selected back out before GDI+ wraps it, since Bitmap(HBITMAP) must not be
    // given a bitmap that is still selected into a DC.
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hMem, 0, 0, rcAll.Width(), rcAll.Height(), hScreen, rcAll.left, rcAll.top, SRCCOPY);
    ::SelectObject(hMem, hOld);
    {
        // The inner scope ends the GDI+ Bitmap before DeleteObject frees the HBITMAP it was built
        // from.
        Gdiplus::Bitmap bitmap(hBmp, nullptr);
        CLSID clsid;
        ASSERT_GE(EncoderClsid(L"image/png", &clsid), 0);
        // A name of "1-truck-order" is saved as publish-1-truck-order.png in the folder that
        // KV_SCREENSHOT_DIR names.
        CString strPath = TestEnv(L"KV_SCREENSHOT_DIR") + L"\\publish-" + pszName + L".png";
        EXPECT_EQ(bitmap.Save(strPath.GetString(), &clsid, nullptr), Gdiplus::Ok) << U8(strPath.GetString());
        printf("screenshot publish-%s.png\n", U8(pszName).c_str());
    }
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
}

// Screenshots are taken only when KV_SCREENSHOT_DIR is set to something non-empty.
bool Wanted()
{
    return !TestEnv(L"KV_SCREENSHOT_DIR").IsEmpty();
}
} // namespace

class PublishScreens : public Publish
{
protected:
    void SetUp() override
    {
        // The skip happens before the base SetUp, so no window or service state is set up for a
        // skipped run.
        if (!Wanted())
            GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
        Publish::SetUp();
    }
    void TearDown() override
    {
        // This mirrors SetUp, so the base TearDown runs only when the base SetUp did.
        if (Wanted())
            Publish::TearDown();
    }
    void FillRoute(CReleaseOrderSettingDlg* f, bool bShort)
    {
        // The short route stays inside 杭州, where the detailed-address rows show; the long route
        // runs from 北京朝阳区 to 全广州.
        if (bShort)
        {
            PickArea(f, 1, {L"浙江", L"杭州", L"西湖区"});
            PickArea(f, 2, {L"浙江", L"杭州", L"滨江区"});
        }
        else
        {
            PickArea(f, 1, {L"北京", L"朝阳区"});
            PickArea(f, 2, {L"广东", L"广州", L"全广州"});
        }
    }
    // The chooser of the source, pictured once its cards' pictures are in, then closed.
    void ShootChooser(const wchar_t* pszName)
    {
        // This is armed before the click that opens the chooser modally, so the timer acts from
        // inside that modal loop. It waits for the download count to reach zero so the cards'
        // pictures are in. The posted close click ends the modal loop and returns control to the
        // waiting Click.
        When(
            [] { return FindShown<CCarSelDlg>() != nullptr && CAsyncDownloader::GetThreadsInFlight() == 0; },
            [pszName] {
                CCarSelDlg* p = FindShown<CCarSelDlg>();
                SaveScreen(pszName, {p->m_hWnd});
                ::PostMessageW(p->m_pBtnClose->m_hWnd, BM_CLICK, 0, 0);
            });
    }
};

TEST_F(PublishScreens, Forms)
{
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    FillRoute(f, false);
    ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"9.6米");
    Type(Item(f, IDC_ROS_AMOUNT), L"10");
    // The picture waits for the match result to be done.
    PumpUntil([&] { return f->m_bMatchDone != 0; });
    SaveScreen(L"1-truck-order", {m_pFrame->m_hWnd});
    Click(Item(m_pFrame, IDC_RO_CARGO_ORDER));
    FillRoute(Form(1), false);
    Type(Item(Form(1), IDC_ROS_AMOUNT), L"35");
    SaveScreen(L"2-cargo-order", {m_pFrame->m_hWnd});
    Click(Item(m_pFrame, IDC_RO_SPECIAL_OFFER));
    FillRoute(Form(2), false);
    Type(Item(Form(2), IDC_ROS_PRICE), L"180");
    SaveScreen(L"3-special-offer", {m_pFrame->m_hWnd});
}

TEST_F(PublishScreens, TipsAndChoosers)
{
    MakeOfficial(true);
    OpenFrame();
    CReleaseOrderSettingDlg* f = Form(0);
    FillRoute(f, true);
    ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"4.2米");
    Type(Item(f, IDC_ROS_FROM_PLACE), L"杭州"); // every place of the city
    // cbSize must be set before GetComboBoxInfo. hwndList is the dropped list, a window of its
    // own, so it is passed to SaveScreen alongside the frame.
    COMBOBOXINFO info = {sizeof(info)};
    ::GetComboBoxInfo(Item(f, IDC_ROS_FROM_PLACE), &info);
    SaveScreen(L"4-input-tips", {m_pFrame->m_hWnd, info.hwndList});
    ClickDroppedEntry(Item(f, IDC_ROS_FROM_PLACE), 0);
    Type(Item(f, IDC_ROS_TO_PLACE), L"火车");
    ClickDroppedEntry(Item(f, IDC_ROS_TO_PLACE), 0);
    // The frame is closed and opened again, so the second picture starts from an empty form.
    CloseFrame();

    OpenFrame();
    f = Form(0);
    FillRoute(f, false);
    Type(Item(f, IDC_ROS_FROM_PLACE), L"朝阳路");
    ::SendMessageW(Item(f, IDC_ROS_FROM_PLACE), CB_SHOWDROPDOWN, FALSE, 0);
    Type(Item(f, IDC_ROS_TO_PLACE), L"白云路");
    ::SendMessageW(Item(f, IDC_ROS_TO_PLACE), CB_SHOWDROPDOWN, FALSE, 0);
    ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"9.6米");
    PumpUntil([&] { return f->m_bMatchDone != 0; });
    SaveScreen(L"5-official-source", {m_pFrame->m_hWnd});
    ShootChooser(L"6-chooser-official");
    Click(Item(f, IDC_ROS_SUBMIT));
    // AllStepsDone becomes true once the chooser's When action has run; 15 s leaves time for the
    // chooser's downloads.
    PumpUntil([&] { return AllStepsDone() && !FindShown<CCarSelDlg>(); }, 15000);
    // Choosing the friend entry in the source picker sets the form's source to 2, and the second
    // chooser is shot from that state.
    Click(Item(f->m_pCarSourcePicker, IDC_SELCAR_FRIEND));
    PumpUntil([&] { return f->m_nCarSource == 2; });
    ShootChooser(L"7-chooser-familiar");
    Click(Item(f, IDC_ROS_SUBMIT));
    PumpUntil([&] { return AllStepsDone() && !FindShown<CCarSelDlg>(); }, 15000);
}

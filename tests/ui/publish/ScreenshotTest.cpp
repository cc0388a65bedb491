// Pictures of the publishing windows for people to look at: run by
// scripts/screenshot publish (KV_SCREENSHOT_DIR names the folder); skipped
// otherwise.
#include "PublishUiTest.h"

#include "client/orders/CarSelDlg.h"
#include "common/CommonData.h"
#include "resources/OrdersRes.h"
#include "support/TestUtil.h"

namespace
{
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
    CRect rcAll;
    rcAll.SetRectEmpty();
    for (HWND h : windows)
    {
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
    PumpFor(300);
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, rcAll.Width(), rcAll.Height());
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hMem, 0, 0, rcAll.Width(), rcAll.Height(), hScreen, rcAll.left, rcAll.top, SRCCOPY);
    ::SelectObject(hMem, hOld);
    {
        Gdiplus::Bitmap bitmap(hBmp, nullptr);
        CLSID clsid;
        ASSERT_GE(EncoderClsid(L"image/png", &clsid), 0);
        CString strPath = TestEnv(L"KV_SCREENSHOT_DIR") + L"\\publish-" + pszName + L".png";
        EXPECT_EQ(bitmap.Save(strPath.GetString(), &clsid, nullptr), Gdiplus::Ok) << U8(strPath.GetString());
        printf("screenshot publish-%s.png\n", U8(pszName).c_str());
    }
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
}

bool Wanted()
{
    return !TestEnv(L"KV_SCREENSHOT_DIR").IsEmpty();
}
} // namespace

TEST_F(Publish, ScreenshotForms)
{
    if (!Wanted())
        GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    OpenFrame();
    SaveScreen(L"1-truck-order", {m_pFrame->m_hWnd});
    m_pFrame->SelectKind(1);
    SaveScreen(L"2-cargo-order", {m_pFrame->m_hWnd});
    m_pFrame->SelectKind(2);
    SaveScreen(L"3-special-offer", {m_pFrame->m_hWnd});
}

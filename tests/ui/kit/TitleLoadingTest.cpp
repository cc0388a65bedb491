/*
 * Checks the kit's title strip and loading pop-up as real windows. It moves or shows them, then
 * checks child rectangles, window styles and captured pixels. Each test pumps messages so that
 * painting happens before a capture, and destroys its windows at the end. The last test points the
 * executable directory at a fresh empty test folder. It then checks that the loading picture gets
 * no canvas and no animation thread, while the text is still drawn.
 */
#include "KitTest.h"

#include "common/CommonData.h"
#include "ui/BaseDialog.h"
#include "ui/LoadingTipsDlg.h"
#include "ui/TitleBarDlg.h"
#include "TestUtil.h"

TEST_F(Kit, TitleStripKeepsTheTickerSlotAsItResizes)
{
    CBaseDialog host(IDD_KT_SKINNED);
    ASSERT_TRUE(host.Create(IDD_KT_SKINNED, nullptr));
    host.MoveWindow(0, 0, 900, 200);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    CTitleBarDlg* pStrip = new CTitleBarDlg(&host);
    ASSERT_TRUE(pStrip->Create(IDD_KV_TITLEBAR, &host));
    pStrip->m_pAdBar = new CDialog(IDD_KT_CHILD, pStrip);
    ASSERT_TRUE(pStrip->m_pAdBar->Create(IDD_KT_CHILD, pStrip));
    pStrip->m_pAdBar->ShowWindow(SW_SHOW);
    pStrip->ShowWindow(SW_SHOW);
    struct
    {
        int cx, cy;
    } sizes[] = {{600, 40}, {820, 36}, {300, 50}};
    for (const auto& s : sizes)
    {
        pStrip->MoveWindow(10, 60, s.cx, s.cy);
        // The ticker keeps fixed insets: 65 on the left, 30 on the right, 3 on top and 4 at the
        // bottom. For 600x40 that gives (65, 3, 570, 36).
        EXPECT_EQ(ChildRect(pStrip->m_pAdBar->m_hWnd), CRect(65, 3, s.cx - 30, s.cy - 4))
            << s.cx << "x" << s.cy;
        // The static computation must match the rectangle the resize produced, so that layout and
        // any other user of GetAdBarRect agree.
        EXPECT_EQ(CTitleBarDlg::GetAdBarRect(s.cx, s.cy), CRect(65, 3, s.cx - 30, s.cy - 4));
    }
    // Hiding the ticker lets the capture see the strip's own background, outline and icon under
    // it.
    pStrip->m_pAdBar->ShowWindow(SW_HIDE);
    pStrip->Invalidate(TRUE);
    PumpFor(30);
    CCapture cap(pStrip->m_hWnd);
    EXPECT_EQ(cap.At(5, 25), 0xffffffu) << "white background";
    EXPECT_EQ(cap.At(18, 20), 0xd3d3d3u) << "outline, left edge";
    EXPECT_EQ(cap.At(150, 1), 0xd3d3d3u) << "outline, top edge";
    int nHorn = 0;
    // Counts non-white pixels in the 20x20 box at x 30..49, y 5..24. More than 20 shows an icon is
    // drawn there without pinning its exact pixels.
    for (int x = 30; x < 50; x++)
        for (int y = 5; y < 25; y++)
            nHorn += cap.At(x, y) != 0xffffff;
    EXPECT_GT(nHorn, 20) << "the loudspeaker";
    pStrip->DestroyWindow();
    delete pStrip; // deletes the ticker too
    host.DestroyWindow();
}

TEST_F(Kit, LoadingPopupIsTranslucentClickThroughAndSpins)
{
    CBaseDialog under(IDD_KT_SKINNED);
    ASSERT_TRUE(under.Create(IDD_KT_SKINNED, nullptr));
    under.MoveWindow(300, 300, 500, 300);
    under.ShowWindow(SW_SHOWNOACTIVATE);
    CLoadingTipsDlg tips(&under);
    ASSERT_TRUE(tips.Create(IDD_KV_LOADINGTIPS, &under));
    CRect rcUnder, rc;
    under.GetWindowRect(&rcUnder);
    tips.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 400);
    EXPECT_EQ(rc.Height(), 80);
    // The picture control is a 20x20 slot at (19, 9) in the pop-up.
    EXPECT_EQ(ChildRect(tips.m_picLoading.m_hWnd), CRect(19, 9, 39, 29));
    const DWORD dwEx = tips.GetExStyle();
    EXPECT_TRUE(dwEx & WS_EX_LAYERED);
    EXPECT_TRUE(dwEx & WS_EX_TRANSPARENT);
    BYTE nAlpha = 0;
    DWORD dwFlags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(tips.m_hWnd, nullptr, &nAlpha, &dwFlags));
    EXPECT_EQ(nAlpha, 220);
    EXPECT_TRUE(dwFlags & LWA_ALPHA);
    // The playing flag is read only after pumping messages, so the test waits for it instead of
    // checking once.
    EXPECT_TRUE(PumpUntil([&] { return tips.m_picLoading.m_bPlaying != 0; }));
    // the pop-up is centred over the window under it and lets its clicks through
    EXPECT_EQ(rc.left + rc.Width() / 2, rcUnder.left + rcUnder.Width() / 2);
    tips.ShowWindow(SW_SHOWNOACTIVATE);
    PumpFor(30);
    // This point is the middle of the 400x80 pop-up. With WS_EX_TRANSPARENT, hit testing must fall
    // through to a window beneath it.
    POINT pt = {rc.left + 200, rc.top + 40};
    HWND hHit = ::WindowFromPoint(pt);
    EXPECT_NE(hHit, tips.m_hWnd);
    EXPECT_NE(::GetAncestor(hHit, GA_ROOT), tips.m_hWnd);
    // the shadow along the right edge is darker than the white inside
    CCapture cap(tips.m_hWnd);
    EXPECT_EQ(cap.At(200, 5), 0xffffffu);
    DWORD clrShadow = cap.At(398, 40);
    // Only the low byte is compared. Below 0xf8 it is visibly darker than the 0xff of the white
    // interior.
    EXPECT_LT(clrShadow & 0xff, 0xf8u);
    tips.ShowWindow(SW_HIDE);
    tips.DestroyWindow();
    // Destroying the window must also end the animation thread and clear its handle.
    EXPECT_EQ(tips.m_picLoading.m_hAnimThread, nullptr);
    under.DestroyWindow();
}

TEST_F(Kit, LoadingPopupWithoutItsGifShowsOnlyTheText)
{
    CString strDir = MakeTestDir(L"kit-nogif");
    SetExeDirOverride(strDir);
    CLoadingTipsDlg tips;
    BOOL bCreated = tips.Create(IDD_KV_LOADINGTIPS, nullptr);
    // The override is reset before the assertion, so a failed Create cannot leave later tests
    // reading the empty folder.
    SetExeDirOverride(L"");
    ASSERT_TRUE(bCreated);
    EXPECT_EQ(tips.m_picLoading.m_bCanvasReady, 0);
    EXPECT_EQ(tips.m_picLoading.m_hAnimThread, nullptr);
    tips.ShowWindow(SW_SHOWNOACTIVATE);
    PumpFor(30);
    CCapture cap(tips.m_hWnd);
    int nDark = 0;
    for (int x = 90; x < 390; x++)
        for (int y = 20; y < 60; y++)
            nDark += (cap.At(x, y) & 0xff) < 0x80;
    EXPECT_GT(nDark, 50) << "the text is drawn";
    tips.DestroyWindow();
}

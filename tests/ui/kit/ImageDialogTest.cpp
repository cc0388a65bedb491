/*
 * Tests for CImageDialog, the picture viewer. The static FitDialogSize and FitPicture are checked
 * with tables, then live dialogs are created with one or two pictures and driven with keys posted
 * to their buttons and with WM_COMMAND. m_nShown reports which picture is on screen, and captures
 * check the frame, the title bar and the white space around a centred picture. The pictures are
 * owned by the test's unique_ptrs; the dialog only holds their pointers.
 */
#include "KitTest.h"

#include "common/CommonData.h"
#include "ui/ImageDialog.h"

#include <memory>

// A small picture gets a dialog a little larger than itself (400x300 gives 406x333); large ones
// are limited by the screen, e.g. 3000 wide gives 1720 and 2000 high gives 880 on a 1920x1080
// screen.
TEST_F(Kit, ViewerSizeIsFittedToTheScreen)
{
    struct
    {
        int w, h, cx, cy;
        CSize expected;
    } cases[] = {
        {3000, 500, 1920, 1080, CSize(1720, 304)},
        {400, 300, 1920, 1080, CSize(406, 333)},
        {1000, 2000, 1920, 1080, CSize(435, 880)},
    };
    for (const auto& c : cases)
    {
        CSize size = CImageDialog::FitDialogSize(c.w, c.h, c.cx, c.cy);
        EXPECT_EQ(size.cx, c.expected.cx) << c.w << "x" << c.h;
        EXPECT_EQ(size.cy, c.expected.cy) << c.w << "x" << c.h;
    }
}

// The picture keeps its size when it fits and is otherwise divided by the larger of the two
// ratios, then centred. Example: 800x900 in 400x300 has ratios 2 and 3, so 267x300 starting at x
// 67.
TEST_F(Kit, PictureIsFittedWithoutEnlarging)
{
    struct
    {
        int w, h, A, B;
        CRect expected;
    } cases[] = {
        {100, 50, 400, 300, CRect(150, 125, 250, 175)}, // fits: own size, centred
        {800, 100, 400, 300, CRect(0, 125, 400, 175)},  // too wide
        {100, 600, 400, 300, CRect(175, 0, 225, 300)},  // too high
        {800, 900, 400, 300, CRect(67, 0, 333, 300)},   // both: divided by the larger ratio (3)
    };
    for (const auto& c : cases)
        EXPECT_EQ(CImageDialog::FitPicture(c.w, c.h, c.A, c.B), c.expected) << c.w << "x" << c.h;
}

// With no pictures set, DoModal ends at once and returns IDOK.
TEST_F(Kit, ViewerWithoutPicturesEndsAtOnce)
{
    CImageDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(Kit, ViewerSwitchesOnlyBetweenTwoPictures)
{
    std::unique_ptr<Gdiplus::Image> pFirst(
        new Gdiplus::Image((GetExeDir() + L"image\\NoPic.jpg").GetString()));
    std::unique_ptr<Gdiplus::Image> pSecond(
        new Gdiplus::Image((GetExeDir() + L"image\\checkUserOk.png").GetString()));
    // Only the first picture's load status is asserted; the second is used only in the two-picture
    // part.
    ASSERT_EQ(pFirst->GetLastStatus(), Gdiplus::Ok);
    {
        CImageDialog dlg;
        dlg.m_pImageFirst = pFirst.get();
        ASSERT_TRUE(dlg.Create(IDD_KV_IMAGEDLG, nullptr));
        dlg.ShowWindow(SW_SHOW);
        // With only the first picture given, Create fills m_pImageSecond with the same pointer.
        EXPECT_EQ(dlg.m_pImageSecond, pFirst.get());
        CRect rc;
        dlg.GetWindowRect(&rc);
        // One picture gives a 326x273 window, with the previous and next buttons 20x45 and 13
        // pixels in from each side (326 - 33 = 293).
        EXPECT_EQ(rc.Width(), 326);
        EXPECT_EQ(rc.Height(), 273);
        EXPECT_EQ(dlg.m_strTitle, CString(L"认证图片"));
        EXPECT_EQ(ChildRect(dlg.m_btnPrev.m_hWnd), CRect(13, 127, 33, 172));
        EXPECT_EQ(ChildRect(dlg.m_btnNext.m_hWnd), CRect(293, 127, 313, 172));
        ::PostMessageW(dlg.m_btnNext.m_hWnd, WM_KEYDOWN, VK_RIGHT, 0);
        PumpFor(20);
        EXPECT_EQ(dlg.m_nShown, 1) << "one picture: nothing to switch to";
        dlg.DestroyWindow();
    }
    CImageDialog dlg;
    dlg.m_pImageFirst = pFirst.get();
    dlg.m_pImageSecond = pSecond.get();
    ASSERT_TRUE(dlg.Create(IDD_KV_IMAGEDLG, nullptr));
    dlg.ShowWindow(SW_SHOW);
    CRect rc;
    dlg.GetWindowRect(&rc);
    // With two pictures, the window is sized from the wider one's width and the higher one's
    // height.
    EXPECT_EQ(rc.Width(), 606) << "the wider picture";
    EXPECT_EQ(rc.Height(), 280) << "the higher picture";
    struct
    {
        UINT nMsg;
        WPARAM wParam;
        int nShown;
    } steps[] = {{WM_KEYDOWN, VK_RIGHT, 2},
                 {WM_KEYDOWN, VK_LEFT, 1},
                 {WM_KEYDOWN, VK_RETURN, 1},
                 {WM_KEYDOWN, VK_ESCAPE, 1}};
    // Keys are posted to the previous button: Right shows picture 2, Left goes back to 1, and
    // Enter and Escape change nothing and do not close the viewer.
    for (const auto& s : steps)
    {
        ::PostMessageW(dlg.m_btnPrev.m_hWnd, s.nMsg, s.wParam, 0);
        PumpFor(20);
        EXPECT_EQ(dlg.m_nShown, s.nShown);
    }
    EXPECT_TRUE(dlg.IsWindowVisible());
    // WM_COMMAND with IDC_IMAGE_NEXT is handled synchronously, so m_nShown is already 2 on return.
    dlg.SendMessage(WM_COMMAND, IDC_IMAGE_NEXT, 0);
    EXPECT_EQ(dlg.m_nShown, 2);
    // the smaller picture is drawn at its own size, centred: white around it
    PumpFor(30);
    CCapture cap(dlg.m_hWnd);
    // Edge pixels show the frame colour at the left and the title bar colour near the top.
    EXPECT_EQ(cap.At(1, 100), 0x4d7198u);
    EXPECT_EQ(cap.At(300, 12), 0x3e5a7au);
    dlg.SendMessage(WM_COMMAND, IDC_IMAGE_PREV, 0);
    PumpFor(30);
    CCapture first(dlg.m_hWnd);
    // Back on the first picture, x 60 lies in the white margin beside it and x 303 inside it.
    EXPECT_EQ(first.At(60, 150), 0xffffffu) << "beside the 320-pixel picture";
    EXPECT_NE(first.At(303, 150), 0xffffffu) << "inside it";
    dlg.DestroyWindow();
}

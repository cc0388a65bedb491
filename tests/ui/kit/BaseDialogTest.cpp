/*
 * Tests for the skinned base dialog, checked mostly through pixels read back with CCapture and
 * through messages sent straight to the window. CSkinnedDlg counts its OnOK, OnCancel and
 * OnDrawSkin calls, and Made creates and shows one, optionally after a setup callback has set its
 * fields. Tests compare frame, title bar and inner colours, check hit testing and the title
 * buttons, and check maximise and restore against the static ChooseWorkArea. The layered-skin
 * tests read the 32-bit DIB held in m_bmpSkin. Made's destructor destroys its window so the
 * fixture's leftover-window count stays balanced.
 */
#include "KitTest.h"

#include "common/CommonData.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

namespace
{
// Dialog used by every test here, built from the IDD_KT_SKINNED template; each override counts its
// call and then defers to the base class.
class CSkinnedDlg : public CBaseDialog
{
public:
    CSkinnedDlg() : CBaseDialog(IDD_KT_SKINNED) {}
    // Counters the tests read to see whether the base class routed a key, a command or a skin
    // paint to these overrides.
    int m_nOnOK = 0;
    int m_nOnCancel = 0;
    int m_nDrawSkin = 0;
    void OnOK() override
    {
        m_nOnOK++;
        CBaseDialog::OnOK();
    }
    void OnCancel() override
    {
        m_nOnCancel++;
        CBaseDialog::OnCancel();
    }

protected:
    // Paints an opaque 4x4 square at (300, 200) into the skin, so the layered-skin test can find
    // 0xff00ff00 at (301, 201) in m_bmpSkin and know this override ran.
    void OnDrawSkin(Gdiplus::Graphics& graphics) override
    {
        m_nDrawSkin++;
        Gdiplus::SolidBrush brush(0xff00ff00);
        graphics.FillRectangle(&brush, 300, 200, 4, 4);
    }
};

// Creates, shows and later destroys one CSkinnedDlg; the optional callback gets the dialog before
// Create.
struct Made
{
    CSkinnedDlg dlg;
    explicit Made(void (*pfnSetup)(CSkinnedDlg&) = nullptr)
    {
        // Setup runs before Create, so any flag it sets is already in place when the window is
        // built.
        if (pfnSetup)
            pfnSetup(dlg);
        dlg.Create(IDD_KT_SKINNED, nullptr);
        // Shown without activation, then pumped for 20 ms so the first paint has run before any
        // capture reads pixels.
        dlg.ShowWindow(SW_SHOWNOACTIVATE);
        PumpFor(20);
    }
    ~Made()
    {
        // A test may have ended the dialog already; the IsWindow check keeps DestroyWindow from
        // being called on a window that is gone.
        if (::IsWindow(dlg.m_hWnd))
            dlg.DestroyWindow();
    }
};
} // namespace

// Samples fixed points against the colours the skin should give: frame pixels at the edges, title
// bar rows near the top (y 2 and 28), and white inside from (3, 30) down to two pixels inside the
// bottom-right frame.
TEST_F(Kit, SkinnedDialogDrawsFrameTitleBarAndWhiteInner)
{
    Made m([](CSkinnedDlg& d) { d.m_strTitle = L"标题"; });
    CCapture cap(m.dlg.m_hWnd);
    const int W = cap.Width(), H = cap.Height();
    ASSERT_GT(W, 100);
    struct
    {
        int x, y;
        DWORD clr;
        const char* what;
    } points[] = {
        {1, 60, 0x4d7198, "left frame"},
        {W - 2, 60, 0x4d7198, "right frame"},
        {W / 2, H - 2, 0x4d7198, "bottom frame"},
        {W / 2, 2, 0x3e5a7a, "title bar, top"},
        {W / 2, 28, 0x3e5a7a, "title bar, bottom row"},
        {3, 30, 0xffffff, "inner, top-left pixel"},
        {W / 2, 60, 0xffffff, "inner"},
        {W - 4, H - 4, 0xffffff, "inner, bottom-right pixel"},
    };
    // Each point reports its name and coordinates on failure, so a wrong pixel can be located at
    // once.
    for (const auto& p : points)
        EXPECT_EQ(cap.At(p.x, p.y), p.clr) << p.what << " at " << p.x << "," << p.y;
    // the title text is drawn in white somewhere right of (9, 6)
    bool bWhite = false;
    // Searches x 9..59 and y 6..25 for any white pixel and stops at the first one, as the title
    // text sits on the title bar colour there.
    for (int x = 9; x < 60 && !bWhite; x++)
        for (int y = 6; y < 26 && !bWhite; y++)
            bWhite = cap.At(x, y) == 0xffffff;
    EXPECT_TRUE(bWhite);
    CString strCaption;
    m.dlg.GetWindowText(strCaption);
    // The title is painted by the dialog rather than set as window text, so the caption stays
    // empty.
    EXPECT_TRUE(strCaption.IsEmpty());
}

// Each row gives the three title flags and whether the close and minimise buttons should exist;
// with the title bar off, neither exists whatever the other flags say.
TEST_F(Kit, TitleButtonsExistAsTheFlagsSay)
{
    struct
    {
        int bShowTitleBar, bNoMinimize, bNoTitleButtons;
        bool bClose, bMin;
    } cases[] = {
        {1, 0, 0, true, true},
        {1, 1, 0, true, false},
        {1, 0, 1, false, false},
        {0, 0, 0, false, false},
    };
    for (const auto& c : cases)
    {
        CSkinnedDlg dlg;
        dlg.m_bShowTitleBar = c.bShowTitleBar;
        dlg.m_bNoMinimize = c.bNoMinimize;
        dlg.m_bNoTitleButtons = c.bNoTitleButtons;
        ASSERT_TRUE(dlg.Create(IDD_KT_SKINNED, nullptr));
        CRect rc;
        dlg.GetWindowRect(&rc);
        HWND hClose = ::GetDlgItem(dlg.m_hWnd, IDC_TITLE_CLOSE);
        HWND hMin = ::GetDlgItem(dlg.m_hWnd, IDC_TITLE_MINIMIZE);
        EXPECT_EQ(hClose != nullptr, c.bClose);
        EXPECT_EQ(hMin != nullptr, c.bMin);
        if (hClose)
        {
            // The close button is 25x19, five pixels in from the right edge and the top; for a
            // 300-wide window it is (270, 5, 295, 24).
            EXPECT_EQ(ChildRect(hClose), CRect(rc.Width() - 30, 5, rc.Width() - 5, 24));
        }
        if (hMin)
        {
            // The minimise button sits directly left of close, ending where close begins: for
            // width 300 it is (245, 5, 270, 24).
            EXPECT_EQ(ChildRect(hMin), CRect(rc.Width() - 55, 5, rc.Width() - 30, 24));
        }
        dlg.DestroyWindow();
    }
}

TEST_F(Kit, TitleButtonsShowTheirPictures)
{
    Made m;
    CCapture cap(m.dlg.m_hWnd);
    // exit_nor.png is drawn on the title-bar colour; its glyph is lighter
    const int W = cap.Width();
    // (W-29, 6) lies just inside the close button; it must still show the title bar colour, so the
    // picture's own background blends with the bar.
    EXPECT_EQ(cap.At(W - 29, 6), 0x3e5a7a);
    bool bGlyph = false;
    // Scans the whole close button rectangle for at least one pixel that differs from the bar
    // colour, which is the glyph.
    for (int x = W - 30; x < W - 5; x++)
        for (int y = 5; y < 24; y++)
            bGlyph = bGlyph || cap.At(x, y) != 0x3e5a7a;
    EXPECT_TRUE(bGlyph) << "the close glyph";
}

// With m_bShowTitleBar cleared, the top rows are white and a point 10 pixels below the top edge
// answers HTCLIENT rather than HTCAPTION.
TEST_F(Kit, WithoutTitleBarTheDialogIsPlainWhite)
{
    Made m([](CSkinnedDlg& d) {
        d.m_bShowTitleBar = 0;
        d.m_strTitle = L"x";
    });
    CCapture cap(m.dlg.m_hWnd);
    EXPECT_EQ(cap.At(1, 1), 0xffffff);
    EXPECT_EQ(cap.At(cap.Width() / 2, 10), 0xffffff);
    CRect rc;
    m.dlg.GetWindowRect(&rc);
    EXPECT_EQ(m.dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left + 50, rc.top + 10)), HTCLIENT);
}

// The draggable strip is the top 30 rows: offsets 1 and 29 give HTCAPTION, while 30 and 60 give
// HTCLIENT.
TEST_F(Kit, TitleStripAnswersCaptionForDragging)
{
    Made m;
    CRect rc;
    m.dlg.GetWindowRect(&rc);
    struct
    {
        int dy;
        LRESULT nHit;
    } cases[] = {{1, HTCAPTION}, {29, HTCAPTION}, {30, HTCLIENT}, {60, HTCLIENT}};
    for (const auto& c : cases)
        EXPECT_EQ(m.dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left + 50, rc.top + c.dy)), c.nHit)
            << "dy " << c.dy;
}

// Enter and Escape are posted rather than sent, so they pass through the queue and the dialog's
// pre-translation, the way typed keys do.
TEST_F(Kit, EnterAndEscapeThroughTheQueueDoNotEndTheDialog)
{
    Made m;
    HWND hEdit = ::GetDlgItem(m.dlg.m_hWnd, IDC_KT_EDIT);
    ::SetFocus(hEdit);
    for (WPARAM vk : {VK_RETURN, VK_ESCAPE})
    {
        ::PostMessageW(hEdit, WM_KEYDOWN, vk, 0);
        ::PostMessageW(::GetDlgItem(m.dlg.m_hWnd, IDC_KT_BUTTON2), WM_KEYDOWN, vk, 0);
    }
    // After 50 ms of pumping neither OnOK nor OnCancel has run and the dialog is still visible.
    PumpFor(50);
    EXPECT_EQ(m.dlg.m_nOnOK, 0);
    EXPECT_EQ(m.dlg.m_nOnCancel, 0);
    EXPECT_TRUE(m.dlg.IsWindowVisible());
    // the close button still ends it
    m.dlg.SendMessage(WM_COMMAND, IDC_TITLE_CLOSE, 0);
    // PumpUntil waits up to its default 5000 ms for exactly one OnCancel from the close command.
    EXPECT_TRUE(PumpUntil([&] { return m.dlg.m_nOnCancel == 1; }));
}

// A taskbar lying along a screen edge takes its strip out of the work area; an empty rectangle or
// one touching no edge leaves the whole screen. Example: a bottom bar from y 1040 to 1080 leaves
// (0, 0, 1920, 1040).
TEST_F(Kit, WorkAreaBesideTheTaskbar)
{
    struct
    {
        CRect rcTaskbar;
        CRect rcExpected;
    } cases[] = {
        {CRect(0, 1040, 1920, 1080), CRect(0, 0, 1920, 1040)}, // bottom, 40 high
        {CRect(0, 0, 60, 1080), CRect(60, 0, 1920, 1080)},     // left, 60 wide
        {CRect(1860, 0, 1920, 1080), CRect(0, 0, 1860, 1080)}, // right
        {CRect(0, 0, 1920, 40), CRect(0, 40, 1920, 1080)},     // top
        {CRect(0, 0, 0, 0), CRect(0, 0, 1920, 1080)},          // none
        {CRect(300, 500, 700, 540), CRect(0, 0, 1920, 1080)},  // floating
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBaseDialog::ChooseWorkArea(c.rcTaskbar, 1920, 1080), c.rcExpected);
}

TEST_F(Kit, MaximiseAndRestoreReturnTheSameRectangle)
{
    Made m;
    // The window rectangle is read back after moving, so the comparison after restore uses what
    // the system actually set.
    m.dlg.MoveWindow(40, 50, 300, 200);
    CRect rcBefore;
    m.dlg.GetWindowRect(&rcBefore);
    m.dlg.MaximizeToWorkArea(true);
    // If no tray window is found, rcTray stays empty, which ChooseWorkArea answers with the whole
    // screen.
    CRect rcTray(0, 0, 0, 0);
    if (HWND hTray = ::FindWindowW(L"Shell_TrayWnd", nullptr))
        ::GetWindowRect(hTray, &rcTray);
    CRect rcMax;
    m.dlg.GetWindowRect(&rcMax);
    // The maximised rectangle must equal what ChooseWorkArea gives for the real tray and screen
    // size.
    EXPECT_EQ(rcMax, CBaseDialog::ChooseWorkArea(rcTray, ::GetSystemMetrics(SM_CXSCREEN),
                                                 ::GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(m.dlg.m_bMaximized, 1);
    // close button follows the width
    EXPECT_EQ(ChildRect(::GetDlgItem(m.dlg.m_hWnd, IDC_TITLE_CLOSE)).left, rcMax.Width() - 30);
    m.dlg.SendMessage(WM_COMMAND, IDC_TITLE_RESTORE, 0);
    CRect rcAfter;
    m.dlg.GetWindowRect(&rcAfter);
    EXPECT_EQ(rcAfter, rcBefore);
    EXPECT_EQ(m.dlg.m_bMaximized, 0);
}

// MaximizeToWorkArea(false) with no earlier maximise leaves the window where MoveWindow put it:
// (40, 50) with size 300x200 gives (40, 50, 340, 250).
TEST_F(Kit, RestoreWithoutASavedRectangleKeepsTheWindow)
{
    Made m;
    m.dlg.MoveWindow(40, 50, 300, 200);
    m.dlg.MaximizeToWorkArea(false);
    CRect rc;
    m.dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(40, 50, 340, 250));
}

// A double click on the caption maximises only when minimising is allowed and m_bMaximizable is
// set; m_bMaximized records the result.
TEST_F(Kit, TitleDoubleClickMaximisesOnlyWhenAllowed)
{
    struct
    {
        int bNoMinimize, bMaximizable;
        int nExpected;
    } cases[] = {{0, 1, 1}, {1, 1, 0}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        CSkinnedDlg dlg;
        dlg.m_bNoMinimize = c.bNoMinimize;
        dlg.m_bMaximizable = c.bMaximizable;
        ASSERT_TRUE(dlg.Create(IDD_KT_SKINNED, nullptr));
        dlg.MoveWindow(40, 50, 300, 200);
        // The wParam HTCAPTION marks the click as on the caption; the coordinates are packed into
        // lParam as the message expects.
        dlg.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(100, 60));
        EXPECT_EQ(dlg.m_bMaximized, c.nExpected);
        // A second double click must leave the original rectangle in every case: restored after a
        // maximise, unchanged otherwise.
        dlg.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(100, 60));
        CRect rc;
        dlg.GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(40, 50, 340, 250)) << "a second double click restores";
        dlg.DestroyWindow();
    }
}

// Both colour messages must return one shared brush on every call, so repeated painting does not
// add GDI objects.
TEST_F(Kit, StaticAndEditControlsGetBlackOnWhiteWithOneBrush)
{
    Made m;
    HWND hLabel = ::GetDlgItem(m.dlg.m_hWnd, IDC_KT_LABEL);
    HDC hDC = ::GetDC(hLabel);
    HBRUSH hFirst = (HBRUSH)m.dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hLabel);
    // GDI object count taken after the first call, so the one brush created then is not counted
    // against the loop.
    DWORD nObjects = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 50; i++)
    {
        EXPECT_EQ((HBRUSH)m.dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hLabel), hFirst);
        EXPECT_EQ((HBRUSH)m.dlg.SendMessage(WM_CTLCOLOREDIT, (WPARAM)hDC, (LPARAM)hLabel), hFirst);
    }
    // Called before the second count so temporary objects left from the loop do not count as
    // lasting ones.
    KvFreeTempObjects();
    EXPECT_LE(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), nObjects);
    // The handler also sets black text, a white background and the dialog's m_fontNormal on the
    // control's DC.
    EXPECT_EQ(::GetTextColor(hDC), RGB(0, 0, 0));
    EXPECT_EQ(::GetBkColor(hDC), RGB(255, 255, 255));
    EXPECT_EQ((HFONT)::GetCurrentObject(hDC, OBJ_FONT), (HFONT)m.dlg.m_fontNormal.m_hObject);
    LOGBRUSH lb = {};
    ::GetObjectW(hFirst, sizeof(lb), &lb);
    EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
    ::ReleaseDC(hLabel, hDC);
}

// SetTitleText before Create only stores the text in m_strTitle; after Create it still leaves the
// window caption empty, as the title is painted by the dialog.
TEST_F(Kit, TitleSetBeforeTheWindowIsOnlyStored)
{
    CSkinnedDlg dlg;
    dlg.SetTitleText(L"稍后");
    EXPECT_EQ(dlg.m_strTitle, CString(L"稍后"));
    ASSERT_TRUE(dlg.Create(IDD_KT_SKINNED, nullptr));
    dlg.SetTitleText(L"再来");
    CString strCaption;
    dlg.GetWindowText(strCaption);
    EXPECT_TRUE(strCaption.IsEmpty());
    dlg.DestroyWindow();
}

// With a layered skin, the window takes the skin's size, gets WS_EX_LAYERED, has no title buttons,
// and its skin is drawn exactly once with OnDrawSkin's marker.
TEST_F(Kit, LayeredSkinIsTransparentOutsideThePicture)
{
    Made m([](CSkinnedDlg& d) {
        d.m_bLayeredSkin = 1;
        d.m_strSkinImage = GetExeDir() + L"image\\redbagTips.png";
        d.m_nSkinWidth = 600;
        d.m_nSkinHeight = 400;
    });
    CRect rc;
    m.dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 600);
    EXPECT_EQ(rc.Height(), 400);
    EXPECT_TRUE(m.dlg.GetExStyle() & WS_EX_LAYERED);
    EXPECT_EQ(m.dlg.m_nDrawSkin, 1);
    EXPECT_EQ(::GetDlgItem(m.dlg.m_hWnd, IDC_TITLE_CLOSE), nullptr);
    DIBSECTION ds = {};
    ASSERT_EQ(::GetObjectW(m.dlg.m_bmpSkin.m_hObject, sizeof(ds), &ds), (int)sizeof(ds));
    ASSERT_EQ(ds.dsBm.bmBitsPixel, 32);
    const DWORD* pBits = (const DWORD*)ds.dsBm.bmBits;
    // The lookup treats the DIB as bottom-up, so pixel row y is stored at row bmHeight-1-y: with
    // height 400, y = 0 reads the last stored row.
    auto at = [&](int x, int y) { return pBits[(ds.dsBm.bmHeight - 1 - y) * ds.dsBm.bmWidth + x]; };
    // The top byte is alpha: 0 outside the picture's opaque shape, 255 inside it.
    EXPECT_EQ(at(0, 0) >> 24, 0u) << "corner outside the envelope";
    EXPECT_EQ(at(300, 150) >> 24, 255u) << "inside the envelope";
    EXPECT_EQ(at(301, 201), 0xff00ff00) << "drawn by OnDrawSkin";
}

// When the skin image cannot be loaded, the window still takes the requested size but is not
// layered, and OnDrawSkin is never called.
TEST_F(Kit, MissingSkinLeavesAnOrdinaryWindowOfTheSkinSize)
{
    Made m([](CSkinnedDlg& d) {
        d.m_bLayeredSkin = 1;
        d.m_strSkinImage = GetExeDir() + L"image\\no-such-skin.png";
        d.m_nSkinWidth = 320;
        d.m_nSkinHeight = 240;
    });
    CRect rc;
    m.dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 320);
    EXPECT_EQ(rc.Height(), 240);
    EXPECT_FALSE(m.dlg.GetExStyle() & WS_EX_LAYERED);
    EXPECT_EQ(m.dlg.m_nDrawSkin, 0);
}

/*
 * Tests for CKVButton and CKVButtonModule, drawn inside a skinned dialog. The dialog template's
 * button is attached to CKVButton through DDX_Control, and Host creates, shows and destroys that
 * dialog. Host::Button forces a repaint and captures the button, so each state change can be
 * checked by pixels. States are driven with hover, leave, enable, focus and BM_SETSTATE messages
 * sent directly. The module tests read login state and the user name from the shared CCommonData
 * and restore the values they change.
 */
#include "KitTest.h"

#include "common/CommonData.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"
#include "ui/KVButtonModule.h"

#include <algorithm>
#include <functional>

namespace
{
// Skinned dialog hosting one CKVButton attached to the template's IDC_KT_BUTTON.
class CButtonHostDlg : public CBaseDialog
{
public:
    CButtonHostDlg() : CBaseDialog(IDD_KT_SKINNED) {}
    CKVButton m_btn;

protected:
    // DDX_Control runs while the dialog initialises and subclasses the template's button into
    // m_btn, so the template's button is the one that gets owner-drawn.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CBaseDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_KT_BUTTON, m_btn);
    }
};

struct Host
{
    CButtonHostDlg dlg;
    Host()
    {
        dlg.Create(IDD_KT_SKINNED, nullptr);
        dlg.ShowWindow(SW_SHOWNOACTIVATE);
        PumpFor(20);
    }
    ~Host() { dlg.DestroyWindow(); }
    // Invalidates without erasing and pumps 20 ms so the capture shows the button as painted in
    // its current state.
    CCapture Button()
    {
        dlg.m_btn.Invalidate(FALSE);
        PumpFor(20);
        return CCapture(dlg.m_btn.m_hWnd);
    }
};
} // namespace

// Attaching the button moves the template's text into m_strText, empties the window text and
// switches the style to owner-draw.
TEST_F(Kit, ButtonTakesOverTheTemplateText)
{
    Host h;
    EXPECT_EQ(h.dlg.m_btn.m_strText, CString(L"确定"));
    CString strText;
    h.dlg.m_btn.GetWindowText(strText);
    EXPECT_TRUE(strText.IsEmpty());
    EXPECT_EQ(h.dlg.m_btn.GetStyle() & BS_TYPEMASK, (DWORD)BS_OWNERDRAW);
}

// A CKVButton made with Create takes over its text the same way as one attached from the template.
TEST_F(Kit, ButtonCreatedInCodeTakesOverItsText)
{
    Host h;
    CKVButton btn;
    ASSERT_TRUE(btn.Create(L"代码", WS_CHILD | WS_VISIBLE, CRect(5, 40, 85, 60), &h.dlg, 4000));
    EXPECT_EQ(btn.m_strText, CString(L"代码"));
    CString strText;
    btn.GetWindowText(strText);
    EXPECT_TRUE(strText.IsEmpty());
    btn.DestroyWindow();
}

// Each case sets up a state and names one pixel and its expected colour; a disabled button draws a
// grey fill, while a disabled link style draws white.
TEST_F(Kit, ButtonColoursFollowItsState)
{
    struct
    {
        const char* pszName;
        std::function<void(CKVButton&)> setup;
        int x, y;
        DWORD clr;
    } cases[] = {
        {"normal", [](CKVButton&) {}, 2, 2, 0x4d7198},
        {"hovered", [](CKVButton& b) { b.SendMessage(WM_MOUSEHOVER, 0, 0); }, 2, 2, 0x4d9598},
        {"left again",
         [](CKVButton& b) {
             b.SendMessage(WM_MOUSEHOVER, 0, 0);
             b.SendMessage(WM_MOUSELEAVE);
         },
         2, 2, 0x4d7198},
        {"disabled", [](CKVButton& b) { b.EnableWindow(FALSE); }, 2, 2, 0x808080},
        {"disabled link",
         [](CKVButton& b) {
             b.ApplyLinkStyle();
             b.EnableWindow(FALSE);
         },
         2, 2, 0xffffff},
        {"filled: outline", [](CKVButton& b) { b.ApplyFilledStyle(); }, 0, 0, 0x2aa7d4},
        {"filled: inner", [](CKVButton& b) { b.ApplyFilledStyle(); }, 2, 2, 0xffffff},
        {"filled hovered: outline",
         [](CKVButton& b) {
             b.ApplyFilledStyle();
             b.SendMessage(WM_MOUSEHOVER, 0, 0);
         },
         0, 0, 0x2ac3d4},
        {"focus shown",
         [](CKVButton& b) {
             b.m_bShowFocus = 1;
             b.SetFocus();
         },
         2, 2, 0x2aa7d4},
        {"bordered with bar",
         [](CKVButton& b) {
             b.m_bBorder = 1;
             b.m_bBottomBar = 1;
             // The bar colour is given as ARGB; the capture drops the alpha byte, so 0x102030 is
             // expected.
             b.m_clrBar = 0xff102030;
         },
         5, -4, 0x102030},
    };
    for (const auto& c : cases)
    {
        // A fresh Host for every case, so no state from an earlier case carries into the next.
        Host h;
        c.setup(h.dlg.m_btn);
        CCapture cap = h.Button();
        // A negative y counts from the bottom: -4 on a 25-pixel-high capture reads row 21.
        int y = c.y < 0 ? cap.Height() + c.y : c.y;
        EXPECT_EQ(cap.At(c.x, y), c.clr) << c.pszName;
    }
}

// Mouse movement arms leave tracking; leaving clears both hover and tracking, so the next movement
// arms tracking again.
TEST_F(Kit, HoverTrackingIsArmedAgainAfterLeave)
{
    Host h;
    CKVButton& b = h.dlg.m_btn;
    b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(b.m_bTracking, 1);
    b.SendMessage(WM_MOUSEHOVER, 0, 0);
    EXPECT_EQ(b.m_bHover, 1);
    b.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(b.m_bHover, 0);
    EXPECT_EQ(b.m_bTracking, 0);
}

TEST_F(Kit, PictureButtonShowsTheHoverPicture)
{
    Host h;
    CKVButton& b = h.dlg.m_btn;
    // Image mode draws pictures instead of colours; hover and normal pictures are set through
    // their setters, while the disabled picture names a file that does not exist.
    b.m_bImageMode = 1;
    b.SetNormalImage(GetExeDir() + L"image\\ImageLeftNormal.png");
    b.SetHoverImage(GetExeDir() + L"image\\ImageLeftFocus.png");
    b.m_strDisabledImage = GetExeDir() + L"image\\no-such.png";
    CCapture normal = h.Button();
    b.SendMessage(WM_MOUSEHOVER, 0, 0);
    CCapture hover = h.Button();
    // Counts every pixel that differs between the normal and hover captures; more than 10 means
    // the hover picture was drawn.
    int nDiffer = 0;
    for (int x = 0; x < normal.Width(); x++)
        for (int y = 0; y < normal.Height(); y++)
            nDiffer += normal.At(x, y) != hover.At(x, y);
    EXPECT_GT(nDiffer, 10) << "the hover picture replaces the normal one";
    // a disabled button with a missing picture draws nothing over what is there
    b.EnableWindow(FALSE);
    // Painting the disabled button with its missing picture must not fail fatally.
    EXPECT_NO_FATAL_FAILURE(h.Button());
}

// m_nState is 0 when normal and 2 while hovered; a module set to 1 (active) keeps that state under
// the mouse and is drawn with a different bottom colour.
TEST_F(Kit, ModuleTabStatesAndHover)
{
    Host h;
    CKVButtonModule tab;
    ASSERT_TRUE(tab.Create(L"信息大厅", WS_CHILD | WS_VISIBLE, CRect(10, 40, 90, 130), &h.dlg, 4001));
    // The window text given to Create ends up in m_strLabel.
    EXPECT_EQ(tab.m_strLabel, CString(L"信息大厅"));
    auto capture = [&] {
        tab.Invalidate(FALSE);
        PumpFor(20);
        return CCapture(tab.m_hWnd);
    };
    CCapture normal = capture();
    EXPECT_EQ(normal.At(2, 2), 0x4d7198u);
    EXPECT_EQ(normal.At(2, normal.Height() - 2), 0xffffffu);
    tab.SendMessage(WM_MOUSEHOVER, 0, 0);
    EXPECT_EQ(tab.m_nState, 2);
    tab.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(tab.m_nState, 0);
    tab.m_nState = 1;
    tab.SendMessage(WM_MOUSEHOVER, 0, 0);
    EXPECT_EQ(tab.m_nState, 1) << "the active module ignores the mouse";
    CCapture active = capture();
    EXPECT_EQ(active.At(2, active.Height() - 2), 0x2aa7d4u);
    tab.DestroyWindow();
}

// The pixel at (79, 65) shows a different colour for logged out and logged in, read from the
// shared CCommonData at paint time.
TEST_F(Kit, UserPanelShowsTheLoginState)
{
    Host h;
    CKVButtonModule panel;
    panel.m_bUserStatus = 1;
    ASSERT_TRUE(panel.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 40, 210, 130), &h.dlg, 4002));
    auto capture = [&] {
        panel.Invalidate(FALSE);
        PumpFor(20);
        return CCapture(panel.m_hWnd);
    };
    CCommonData* pData = GetCommonData();
    pData->m_bLoggedIn = 0;
    EXPECT_EQ(capture().At(79, 65), 0xff0000u);
    pData->m_bLoggedIn = 1;
    EXPECT_EQ(capture().At(79, 65), 0x2dcd70u);
    // Reset because CCommonData is shared by all tests in the process.
    pData->m_bLoggedIn = 0;
    panel.DestroyWindow();
}

// The user's name keeps to the panel: a name too long for its font is drawn
// smaller (or ends in an ellipsis), never cut at the button's edge; one that
// fits is drawn as it was.
TEST_F(Kit, UserPanelKeepsTheNameInsideTheButton)
{
    Host h;
    CCommonData* pData = GetCommonData();
    // The user name is saved and restored, as each call of nameRight overwrites it in the shared
    // data.
    const CString strSaved = pData->m_session.user_name;
    pData->m_bLoggedIn = 1;
    // The rightmost column of the name's row that holds ink, in a panel W wide.
    auto nameRight = [&](const wchar_t* pszName, int W) {
        pData->m_session.user_name = pszName;
        CKVButtonModule panel;
        panel.m_bUserStatus = 1;
        EXPECT_TRUE(panel.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 40, 10 + W, 128), &h.dlg, 4003));
        panel.Invalidate(FALSE);
        PumpFor(20);
        CCapture cap(panel.m_hWnd);
        int nRight = -1;
        for (int x = 72; x < cap.Width(); x++)
            for (int y = 34; y < 55; y++)
                if (cap.At(x, y) != 0x4d7198u)
                    nRight = x;
        panel.DestroyWindow();
        return nRight;
    };
    // Names of different lengths, each drawn in a 157-wide panel: the ink must reach past x 100
    // and stop before x 155.
    const wchar_t* names[] = {L"用户0001", L"用户00013800138000", L"欧阳建国物流有限公司"};
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); i++)
    {
        SCOPED_TRACE(i);
        const int nRight = nameRight(names[i], 157);
        EXPECT_GT(nRight, 100) << "the name is drawn";
        EXPECT_LT(nRight, 157 - 2) << "cut at the edge";
    }
    // A name that fits must end in the same column whether the panel is 157 or 200 wide, so it is
    // not shrunk.
    EXPECT_EQ(nameRight(L"王建国", 157), nameRight(L"王建国", 200)) << "a name that fits keeps its size";
    pData->m_session.user_name = strSaved;
    pData->m_bLoggedIn = 0;
}

namespace
{
// Leftmost and topmost pixel that is not the background colour.
CPoint FirstInk(const CCapture& cap, DWORD clrBack)
{
    // 10000 marks "no ink found"; callers check for less than 1000 before trusting the point.
    CPoint pt(10000, 10000);
    for (int x = 0; x < cap.Width(); x++)
        for (int y = 0; y < cap.Height(); y++)
            if (cap.At(x, y) != clrBack)
            {
                pt.x = std::min<int>(pt.x, x);
                pt.y = std::min<int>(pt.y, y);
            }
    return pt;
}
} // namespace

// The text rectangle loses 2 pixels at its left and top while pressed: left-aligned
// text moves 2 pixels right; vertically centred it moves 1 down.
TEST_F(Kit, PressedTextMovesUnlessFilled)
{
    // A plain button's text moves 2 right and 1 down while pressed; a filled one does not move.
    struct
    {
        bool bFilled;
        int dx, dy;
    } cases[] = {{false, 2, 1}, {true, 0, 0}};
    for (const auto& c : cases)
    {
        Host h;
        CKVButton& b = h.dlg.m_btn;
        // Text alignment 1 is set again after ApplyFilledStyle, so the filled case compares with
        // the same alignment.
        b.m_nTextAlign = 1;
        DWORD clrBack = 0x4d7198;
        if (c.bFilled)
        {
            b.ApplyFilledStyle();
            b.m_nTextAlign = 1;
            b.m_nBorderWidth = 0; // nothing but the text differs from the inner colour
            clrBack = 0xffffff;
        }
        CPoint ptUp = FirstInk(h.Button(), clrBack);
        // BM_SETSTATE TRUE draws the pressed state; it is cleared again before the checks so the
        // button is left unpressed.
        b.SendMessage(BM_SETSTATE, TRUE);
        CPoint ptDown = FirstInk(h.Button(), clrBack);
        b.SendMessage(BM_SETSTATE, FALSE);
        ASSERT_LT(ptUp.x, 1000) << "text drawn";
        EXPECT_EQ(ptDown.x - ptUp.x, c.dx) << (c.bFilled ? "filled" : "plain");
        EXPECT_EQ(ptDown.y - ptUp.y, c.dy) << (c.bFilled ? "filled" : "plain");
    }
}

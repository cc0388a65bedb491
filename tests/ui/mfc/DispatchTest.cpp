// Message-map dispatch: handler signatures, commands, notifications,
// reflection to controls, owner draw, control colours, exceptions.
#include "MfcWinTest.h"

#include <stdexcept>

namespace
{
// Records every handler call with its unpacked arguments.
class CRecordWnd : public CPlainWnd
{
protected:
    // Each handler logs one line made of the arguments MFC unpacked from wParam and lParam, and
    // the case table compares that text. For example, WM_MOUSEMOVE with MK_LBUTTON and
    // MAKELPARAM(-5, 17) must log "move 1 -5,17", which holds only if x is read as a signed 16-bit
    // value.
    afx_msg void OnMouseMove(UINT nFlags, CPoint point) { LogEvent("move %u %ld,%ld", nFlags, point.x, point.y); }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point) { LogEvent("ldown %u %ld,%ld", nFlags, point.x, point.y); }
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point) { LogEvent("rup %u %ld,%ld", nFlags, point.x, point.y); }
    afx_msg void OnLButtonDblClk(UINT, CPoint point) { LogEvent("ldbl %ld,%ld", point.x, point.y); }
    // zDelta is the high word of wParam read as a signed short. The test packs (WORD)-240 there
    // with MK_CONTROL (8) in the low word, expects "wheel 8 -240 100,-3", and expects TRUE as the
    // result.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        LogEvent("wheel %u %d %ld,%ld", nFlags, zDelta, pt.x, pt.y);
        return TRUE;
    }
    afx_msg void OnMouseHover(UINT nFlags, CPoint point) { LogEvent("hover %u %ld,%ld", nFlags, point.x, point.y); }
    afx_msg void OnMouseLeave() { LogEvent("leave"); }
    // For MAKELPARAM(2, 0x150) the repeat count is the low word, 2, and nFlags is the high word,
    // 0x150, logged as 336.
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { LogEvent("keydown %u %u %u", nChar, nRepCnt, nFlags); }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT) { LogEvent("char %u %u", nChar, nRepCnt); }
    afx_msg void OnSysKeyDown(UINT nChar, UINT, UINT) { LogEvent("syskey %u", nChar); }
    afx_msg void OnSize(UINT nType, int cx, int cy) { LogEvent("size %u %d %d", nType, cx, cy); }
    afx_msg void OnMove(int x, int y) { LogEvent("movewnd %d %d", x, y); }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { LogEvent("timer %u", (unsigned)nIDEvent); }
    // pWnd == this logs 1 when wParam carries this window's own handle. lParam's low word is the
    // hit-test code and its high word the mouse message, so HTCLIENT and WM_MOUSEMOVE log as 1 and
    // 512.
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
    {
        LogEvent("cursor %d %u %u", pWnd == this, nHitTest, message);
        return TRUE;
    }
    // HTCAPTION is expected as the SendMessageW result, which shows the handler's LRESULT is
    // returned as given.
    afx_msg LRESULT OnNcHitTest(CPoint point)
    {
        LogEvent("hittest %ld,%ld", point.x, point.y);
        return HTCAPTION;
    }
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point) { LogEvent("ncldown %u %ld,%ld", nHitTest, point.x, point.y); }
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint) { LogEvent("ncldbl %u", nHitTest); }
    // Logs nothing, so its case row has a null pszLogged and checks only this return value.
    afx_msg UINT OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    afx_msg void OnSetFocus(CWnd* pOldWnd) { LogEvent("setfocus %d", pOldWnd == this); }
    // wParam 0 must become a null CWnd pointer, so the expected log is "killfocus 1".
    afx_msg void OnKillFocus(CWnd* pNewWnd) { LogEvent("killfocus %d", pNewWnd == nullptr); }
    afx_msg void OnCaptureChanged(CWnd* pWnd) { LogEvent("capture %d", pWnd == this); }
    afx_msg void OnCancelMode() { LogEvent("cancelmode"); }
    // MAKEWPARAM(SB_THUMBTRACK, 40) splits into code 5 and position 40. A zero lParam must give a
    // null scroll-bar pointer, logged as 1.
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
    {
        LogEvent("vscroll %u %u %d", nSBCode, nPos, pScrollBar == nullptr);
    }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { LogEvent("hscroll %u %u", nSBCode, nPos); }
    // The test sends 0x1234 as wParam, and the log shows 1 only if the CDC passed in wraps exactly
    // that HDC. The case table expects 77 to come back from SendMessageW, so a BOOL handler's
    // whole value passes through.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        LogEvent("erase %d", pDC != nullptr && pDC->m_hDC == (HDC)(UINT_PTR)0x1234);
        return 77;
    }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus) { LogEvent("show %d %u", bShow, nStatus); }
    // MAKEWPARAM(WA_CLICKACTIVE, 1) gives state 2 and a non-zero minimized flag. lParam 0 gives a
    // null other-window pointer.
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
    {
        LogEvent("activate %u %d %d", nState, pWndOther == nullptr, bMinimized);
    }
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID) { LogEvent("activateapp %d %lu", bActive, dwThreadID); }
    // SC_MINIMIZE logs as 61472 (0xF020), and lParam 99 passes through unchanged.
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam) { LogEvent("syscommand %u %ld", nID, (long)lParam); }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos) { LogEvent("context %d %ld,%ld", pWnd == this, pos.x, pos.y); }
    // Logs nothing; the test reads ptMinTrackSize.x back from its own MINMAXINFO to see that the
    // handler got that struct's address.
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI) { lpMMI->ptMinTrackSize.x = 123; }
    // lpData is printed as a C string, so the sender must include the terminator. The test does
    // this by passing sizeof(szCopy) as cbData.
    afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT* pCds)
    {
        LogEvent("copydata %lu %s", (unsigned long)pCds->dwData, (const char*)pCds->lpData);
        return TRUE;
    }
    // lpszSection is compared as a wide string. The test passes L"Policy" in lParam and expects 1;
    // a null section would log 0.
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
    {
        LogEvent("setting %u %d", uFlags, lpszSection && lstrcmpW(lpszSection, L"Policy") == 0);
    }
    afx_msg BOOL OnNcActivate(BOOL bActive)
    {
        LogEvent("ncactivate %d", bActive);
        return FALSE;
    }
    afx_msg void OnEnable(BOOL bEnable) { LogEvent("enable %d", bEnable); }
    // Only the FALSE result is checked.
    afx_msg BOOL OnQueryEndSession() { return FALSE; }
    // Reached through ON_MESSAGE with the raw wParam and lParam. The lParam -8 must come back
    // signed, and 4242 is expected as SendMessageW's result.
    afx_msg LRESULT OnTestAction(WPARAM wParam, LPARAM lParam)
    {
        LogEvent("user %u %ld", (unsigned)wParam, (long)lParam);
        return 4242;
    }
    DECLARE_MESSAGE_MAP()
};

// Each ON_WM_ entry binds one message to the handler above with that message's fixed name and
// signature. WM_TEST_ACTION goes through ON_MESSAGE and gets raw parameters.
BEGIN_MESSAGE_MAP(CRecordWnd, CPlainWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SYSKEYDOWN()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CAPTURECHANGED()
    ON_WM_CANCELMODE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_ERASEBKGND()
    ON_WM_SHOWWINDOW()
    ON_WM_ACTIVATE()
    ON_WM_ACTIVATEAPP()
    ON_WM_SYSCOMMAND()
    ON_WM_CONTEXTMENU()
    ON_WM_GETMINMAXINFO()
    ON_WM_COPYDATA()
    ON_WM_SETTINGCHANGE()
    ON_WM_NCACTIVATE()
    ON_WM_ENABLE()
    ON_WM_QUERYENDSESSION()
    ON_MESSAGE(WM_TEST_ACTION, OnTestAction)
END_MESSAGE_MAP()

// A derived class's entry wins over its base's; unlisted messages go to the base map.
class CDerivedRecordWnd : public CRecordWnd
{
protected:
    // Overrides only the mouse-move entry. DerivedMapEntriesComeFirst expects "derived move" and
    // then the base's "ldown 0 1,1".
    afx_msg void OnMouseMove(UINT, CPoint) { LogEvent("derived move"); }
    DECLARE_MESSAGE_MAP()
};

// Lists a single entry with CRecordWnd as the base, so every other message is looked up in the
// base map.
BEGIN_MESSAGE_MAP(CDerivedRecordWnd, CRecordWnd)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

// Commands of every shape.
class CCommandWnd : public CPlainWnd
{
protected:
    // OnRange and OnControlRange receive the command ID, which shows the test which ID in a range
    // matched.
    afx_msg void OnFirst() { LogEvent("first"); }
    afx_msg void OnRange(UINT nID) { LogEvent("range %u", nID); }
    afx_msg void OnEditChange() { LogEvent("change"); }
    afx_msg void OnControlRange(UINT nID) { LogEvent("controlrange %u", nID); }
    afx_msg void OnClicked() { LogEvent("clicked"); }
    DECLARE_MESSAGE_MAP()
};

// The case table checks these matching rules. ON_COMMAND accepts a high word of 0 (menu) or 1
// (accelerator). The range 500 to 510 includes 505 but not 511. ON_EN_CHANGE and ON_CONTROL_RANGE
// need both the ID and the notification code to match, so ID 603 with EN_CHANGE reaches nothing.
BEGIN_MESSAGE_MAP(CCommandWnd, CPlainWnd)
    ON_COMMAND(ID_TEST_FIRST, OnFirst)
    ON_COMMAND_RANGE(500, 510, OnRange)
    ON_EN_CHANGE(600, OnEditChange)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 600, 605, OnControlRange)
    ON_BN_CLICKED(700, OnClicked)
END_MESSAGE_MAP()

// A control that answers its own commands.
class CReflectButton : public CButton
{
public:
    // Counts reflected BN_KILLFOCUS commands; the test expects 1 after sending one such command to
    // the parent.
    int m_nReflected = 0;

protected:
    afx_msg void OnReflectedKillFocus() { ++m_nReflected; }
    DECLARE_MESSAGE_MAP()
};

// ON_CONTROL_REFLECT lets the button handle a notification that its parent's map leaves alone.
// CCommandWnd has no entry for ID 800, so that command is reflected here.
BEGIN_MESSAGE_MAP(CReflectButton, CButton)
    ON_CONTROL_REFLECT(BN_KILLFOCUS, OnReflectedKillFocus)
END_MESSAGE_MAP()

// IDD_BASIC with its own notify, draw-item and colour handlers.
class CParentDlg : public CBasicDlg
{
public:
    // When true, OnDrawItem also calls the base handler, which the owner-draw test expects to pass
    // the item on to the control ("control:DrawItem").
    bool m_bPassDrawItem = false;
    // When false, OnCtlColor returns the base answer even for IDC_SWATCH.
    bool m_bAnswerSwatch = true;
    CBrush m_brushRed{RGB(255, 0, 0)};
    // One pair for each colour request seen, holding the control's handle and its CTLCOLOR_ kind,
    // appended in arrival order.
    std::vector<std::pair<HWND, UINT>> m_colorAsks;
    // The last ID given to OnCustomRange; it stays 0 until a matching NM_RCLICK arrives.
    UINT m_nRangeId = 0;

protected:
    // Sets *pResult to 5, which the control's Notify returns to the test. The parent handles this
    // code, so the control's reflected NM_CLICK counter stays unchanged.
    afx_msg void OnCustomClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        LogEvent("parent:click %u", (unsigned)pNMHDR->idFrom);
        *pResult = 5;
    }
    // The range IDC_CUSTOM - 2 to IDC_CUSTOM + 2 covers IDC_CUSTOM, so nID is that ID, as the test
    // checks afterwards.
    afx_msg void OnCustomRange(UINT nID, NMHDR*, LRESULT* pResult)
    {
        m_nRangeId = nID;
        *pResult = 6;
    }
    // Registered for the code -177, showing that a negative control-specific code matches when
    // written the same way in the map.
    afx_msg void OnGridCode(NMHDR*, LRESULT* pResult) { *pResult = 177; }
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
    {
        LogEvent("parent:DrawItem %d", nIDCtl);
        if (m_bPassDrawItem)
            CBasicDlg::OnDrawItem(nIDCtl, lpDrawItemStruct);
    }
    // The base answer is always computed, so the control is consulted even when the red brush
    // wins. The test expects m_swatch.m_nAsked to be 1 after one swatch request.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        HBRUSH hbr = CBasicDlg::OnCtlColor(pDC, pWnd, nCtlColor); // the default answer first
        m_colorAsks.emplace_back(pWnd->GetSafeHwnd(), nCtlColor);
        // Only the swatch gets the red brush, and only while m_bAnswerSwatch is set; every other
        // control keeps the default.
        if (m_bAnswerSwatch && pWnd->GetDlgCtrlID() == IDC_SWATCH)
            return m_brushRed;
        return hbr;
    }
    DECLARE_MESSAGE_MAP()
};

// A notification that matches an entry here is answered by the dialog. NM_DBLCLK has no entry, so
// it goes on to the control's reflected handler.
BEGIN_MESSAGE_MAP(CParentDlg, CBasicDlg)
    ON_NOTIFY(NM_CLICK, IDC_CUSTOM, OnCustomClick)
    ON_NOTIFY_RANGE(NM_RCLICK, IDC_CUSTOM - 2, IDC_CUSTOM + 2, OnCustomRange)
    ON_NOTIFY(-177, IDC_CUSTOM, OnGridCode)
    ON_WM_DRAWITEM()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class CThrowWnd : public CPlainWnd
{
public:
    // Counts OnPaint calls, so the test can see painting is not retried after the throw.
    int m_nPaints = 0;

protected:
    // Throws out of a handler. The test expects the exception to be caught at the window
    // procedure, reported through the hook, and the message to yield 0.
    afx_msg LRESULT OnTestAction(WPARAM, LPARAM) { throw std::runtime_error("boom"); }
    // Shows the window still dispatches after the earlier exception.
    afx_msg LRESULT OnTestEnd(WPARAM, LPARAM) { return 11; }
    // The count rises before the throw, so each attempted paint is counted.
    afx_msg void OnPaint()
    {
        ++m_nPaints;
        throw std::runtime_error("paint");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowWnd, CPlainWnd)
    ON_MESSAGE(WM_TEST_ACTION, OnTestAction)
    ON_MESSAGE(WM_TEST_END, OnTestEnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

std::vector<std::string> g_exceptions;
// Exception hook installed by ExceptionsStopAtTheWindowProcedure. It converts the wide location to
// UTF-8 in a 64-byte buffer and stores "where: what", e.g. "window procedure: boom".
void RecordException(const wchar_t* pszWhere, const char* pszWhat)
{
    char szWhere[64];
    ::WideCharToMultiByte(CP_UTF8, 0, pszWhere, -1, szWhere, 64, nullptr, nullptr);
    g_exceptions.push_back(std::string(szWhere) + ": " + pszWhat);
}

// Renders the window with PrintWindow into an off-screen bitmap the size of its window rectangle
// and reads one pixel, so (x, y) is relative to the window's top-left corner rather than the
// screen.
COLORREF PixelOf(HWND hWnd, int x, int y)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, rc.right - rc.left, rc.bottom - rc.top);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::PrintWindow(hWnd, hMem, 0);
    // Afterwards the old object is selected back before the bitmap is deleted, because a bitmap
    // still selected into a DC cannot be deleted.
    COLORREF clr = ::GetPixel(hMem, x, y);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    return clr;
}
} // namespace

// One row of the argument test: the message with its packed parameters, the exact log text
// expected, and the expected SendMessageW result.
struct MessageCase
{
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    const char* pszLogged; // null: nothing logged
    LRESULT nResult;
    // When false, nResult is not compared.
    bool bCheckResult;
};

TEST_F(MfcWin, HandlersGetTheirArgumentsUnpacked)
{
    CRecordWnd wnd;
    ASSERT_TRUE(wnd.CreatePlain());
    HWND h = wnd.m_hWnd;
    char szCopy[] = "payload";
    COPYDATASTRUCT cds = {9, sizeof(szCopy), szCopy};
    // Each row packs parameters the way Windows does for that message and gives the line the
    // handler must log. For instance, MK_SHIFT | MK_LBUTTON is 4 | 1 = 5, giving "ldown 5 3,4",
    // and SW_PARENTOPENING is 3, giving "show 1 3".
    const MessageCase cases[] = {
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, 17), "move 1 -5,17", 0, true},
        {WM_LBUTTONDOWN, MK_SHIFT | MK_LBUTTON, MAKELPARAM(3, 4), "ldown 5 3,4", 0, true},
        {WM_RBUTTONUP, 0, MAKELPARAM(30, 40), "rup 0 30,40", 0, true},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(1, 2), "ldbl 1,2", 0, true},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)-240), MAKELPARAM(100, -3), "wheel 8 -240 100,-3", TRUE, true},
        {WM_MOUSEHOVER, 0, MAKELPARAM(6, 7), "hover 0 6,7", 0, true},
        {WM_MOUSELEAVE, 0, 0, "leave", 0, true},
        {WM_KEYDOWN, VK_DOWN, MAKELPARAM(2, 0x150), "keydown 40 2 336", 0, true},
        {WM_CHAR, 'a', 1, "char 97 1", 0, true},
        {WM_SYSKEYDOWN, 'F', 0x20000001, "syskey 70", 0, true},
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), "size 2 640 480", 0, true},
        {WM_MOVE, 0, MAKELPARAM(-20, 15), "movewnd -20 15", 0, true},
        {WM_TIMER, 513, 0, "timer 513", 0, true},
        {WM_SETCURSOR, (WPARAM)h, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "cursor 1 1 512", TRUE, true},
        {WM_NCHITTEST, 0, MAKELPARAM(-100, 50), "hittest -100,50", HTCAPTION, true},
        {WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(10, 10), "ncldown 2 10,10", 0, true},
        {WM_NCLBUTTONDBLCLK, HTCAPTION, 0, "ncldbl 2", 0, true},
        {WM_GETDLGCODE, 0, 0, nullptr, DLGC_WANTARROWS | DLGC_WANTCHARS, true},
        {WM_SETFOCUS, (WPARAM)h, 0, "setfocus 1", 0, true},
        {WM_KILLFOCUS, 0, 0, "killfocus 1", 0, true},
        {WM_CAPTURECHANGED, 0, (LPARAM)h, "capture 1", 0, true},
        {WM_CANCELMODE, 0, 0, "cancelmode", 0, true},
        {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0, "vscroll 5 40 1", 0, true},
        {WM_HSCROLL, SB_LINERIGHT, 0, "hscroll 1 0", 0, true},
        {WM_ERASEBKGND, 0x1234, 0, "erase 1", 77, true},
        {WM_SHOWWINDOW, TRUE, SW_PARENTOPENING, "show 1 3", 0, true},
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0, "activate 2 1 1", 0, true},
        {WM_ACTIVATEAPP, TRUE, 1234, "activateapp 1 1234", 0, true},
        {WM_SYSCOMMAND, SC_MINIMIZE, 99, "syscommand 61472 99", 0, true},
        {WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(8, 9), "context 1 8,9", 0, true},
        {WM_COPYDATA, (WPARAM)h, (LPARAM)&cds, "copydata 9 payload", TRUE, true},
        {WM_SETTINGCHANGE, 42, (LPARAM)L"Policy", "setting 42 1", 0, true},
        {WM_NCACTIVATE, TRUE, 0, "ncactivate 1", FALSE, true},
        {WM_ENABLE, FALSE, 0, "enable 0", 0, true},
        {WM_QUERYENDSESSION, 0, 0, nullptr, FALSE, true},
        {WM_TEST_ACTION, 3, -8, "user 3 -8", 4242, true},
    };
    for (const MessageCase& c : cases)
    {
        // Cleared for each case, so JoinEvents returns only this message's log; a message that
        // reaches no handler shows as an empty string.
        g_events.clear();
        LRESULT lResult = ::SendMessageW(h, c.nMsg, c.wParam, c.lParam);
        // The message number in hex identifies the failing row.
        EXPECT_EQ(JoinEvents(), c.pszLogged ? c.pszLogged : "") << "message 0x" << std::hex << c.nMsg;
        if (c.bCheckResult)
        {
            EXPECT_EQ(lResult, c.nResult) << "message 0x" << std::hex << c.nMsg;
        }
    }
    // Checked outside the table because the handler logs nothing and acts only on the caller's
    // struct.
    MINMAXINFO mmi = {};
    ::SendMessageW(h, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, 123);
    wnd.DestroyWindow();
}

TEST_F(MfcWin, DerivedMapEntriesComeFirst)
{
    CDerivedRecordWnd wnd;
    ASSERT_TRUE(wnd.CreatePlain());
    g_events.clear();
    // The mouse move must hit the derived entry and the button-down the base entry, in that order.
    wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    wnd.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(JoinEvents(), "derived move ldown 0 1,1");
    wnd.DestroyWindow();
}

TEST_F(MfcWin, CommandsReachTheirEntries)
{
    CCommandWnd wnd;
    ASSERT_TRUE(wnd.CreatePlain());
    CReflectButton button;
    // ID 800 has no entry in CCommandWnd, so its BN_KILLFOCUS later reaches the button by
    // reflection.
    ASSERT_TRUE(button.Create(L"b", WS_CHILD, CRect(0, 0, 10, 10), &wnd, 800));
    HWND hCtrl = button.m_hWnd; // any window will do as a sender
    struct
    {
        WPARAM wParam;
        LPARAM lParam;
        const char* pszLogged;
    } cases[] = {
        {ID_TEST_FIRST, 0, "first"},                         // menu
        {MAKEWPARAM(ID_TEST_FIRST, 1), 0, "first"},          // accelerator
        {505, 0, "range 505"},                               // command range
        {511, 0, ""},                                        // outside the range
        {MAKEWPARAM(600, EN_CHANGE), (LPARAM)hCtrl, "change"},
        {MAKEWPARAM(603, EN_KILLFOCUS), (LPARAM)hCtrl, "controlrange 603"},
        {MAKEWPARAM(603, EN_CHANGE), (LPARAM)hCtrl, ""},     // no entry for this code
        {MAKEWPARAM(700, BN_CLICKED), (LPARAM)hCtrl, "clicked"},
    };
    // Each row sends one WM_COMMAND with the control ID in the low word of wParam and the
    // notification code in the high word. The empty expectations check that near misses dispatch
    // nowhere.
    for (const auto& c : cases)
    {
        g_events.clear();
        wnd.SendMessage(WM_COMMAND, c.wParam, c.lParam);
        EXPECT_EQ(JoinEvents(), c.pszLogged) << "command " << LOWORD(c.wParam) << "/" << HIWORD(c.wParam);
    }
    // Left to the parent's map first, then reflected to the control that sent it.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(800, BN_KILLFOCUS), (LPARAM)hCtrl);
    EXPECT_EQ(button.m_nReflected, 1);
    // A real click of a check box.
    CButton check;
    // Uses the same ID 700 as the ON_BN_CLICKED entry, so a real click reaches OnClicked.
    ASSERT_TRUE(check.Create(L"c", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(20, 20, 80, 40), &wnd, 700));
    wnd.ShowWindow(SW_SHOW);
    g_events.clear();
    // BM_CLICK makes the check box act as if clicked: it toggles itself (BS_AUTOCHECKBOX) and
    // sends BN_CLICKED to its parent.
    check.SendMessage(BM_CLICK);
    EXPECT_EQ(JoinEvents(), "clicked");
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    wnd.DestroyWindow();
}

TEST_F(MfcWin, NotificationsGoToTheParentMapThenToTheControl)
{
    CParentDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_BASIC));
    ASSERT_NE(dlg.m_custom.m_hWnd, nullptr);
    // nReflectClick and nReflectDblClk are running totals across the rows, since the control's
    // counters are never reset.
    struct
    {
        UINT nCode;
        LRESULT nResult;
        const char* pszLogged;
        int nReflectClick, nReflectDblClk;
    } cases[] = {
        {(UINT)NM_CLICK, 5, "parent:click 1004", 0, 0}, // the parent's ON_NOTIFY: no reflection
        {(UINT)NM_DBLCLK, 7, "", 0, 1},                 // not in the parent: ON_NOTIFY_REFLECT
        {(UINT)NM_RCLICK, 6, "", 0, 1},                 // ON_NOTIFY_RANGE
        {(UINT)-177, 177, "", 0, 1},                    // the grid's own codes
        {(UINT)NM_RETURN, 0, "", 0, 1},                 // nobody
    };
    for (const auto& c : cases)
    {
        g_events.clear();
        // The value Notify returns is the result set by whichever entry handled the code, e.g. 6
        // from OnCustomRange for NM_RCLICK.
        EXPECT_EQ(dlg.m_custom.Notify(c.nCode), c.nResult) << "code " << (int)c.nCode;
        EXPECT_EQ(JoinEvents(), c.pszLogged) << "code " << (int)c.nCode;
        EXPECT_EQ(dlg.m_custom.m_nReflectClick, c.nReflectClick);
        EXPECT_EQ(dlg.m_custom.m_nReflectDblClk, c.nReflectDblClk);
    }
    // The range handler received the sender's own ID.
    EXPECT_EQ(dlg.m_nRangeId, (UINT)IDC_CUSTOM);

    // Without a parent entry the reflected NM_CLICK answers.
    CBasicDlg plain;
    ASSERT_TRUE(plain.Create(IDD_BASIC));
    // With no parent entry, the control's reflected NM_CLICK handler answers 3 and counts one
    // click.
    EXPECT_EQ(plain.m_custom.Notify(NM_CLICK), 3);
    EXPECT_EQ(plain.m_custom.m_nReflectClick, 1);
    plain.DestroyWindow();
    dlg.DestroyWindow();
}

TEST_F(MfcWin, OwnerDrawReachesTheControlsDrawItem)
{
    CBasicDlg plain;
    ASSERT_TRUE(plain.Create(IDD_BASIC));
    ASSERT_TRUE(plain.IsWindowVisible());
    ASSERT_EQ(plain.m_ownerDraw.m_hWnd, ::GetDlgItem(plain.m_hWnd, IDC_OWNERDRAW));
    g_events.clear();
    // Invalidate followed by UpdateWindow forces a synchronous paint, so the draw-item counters
    // are set before the checks below.
    plain.m_ownerDraw.Invalidate();
    plain.m_ownerDraw.UpdateWindow(); // the button paints: WM_DRAWITEM to the dialog
    EXPECT_GE(plain.m_ownerDraw.m_nDrawn, 1);
    EXPECT_EQ(plain.m_ownerDraw.m_nLastCtlID, (UINT)IDC_OWNERDRAW);
    // The control saw its own ID and handle in the DRAWITEMSTRUCT that reached it.
    EXPECT_EQ(plain.m_ownerDraw.m_hLastItem, plain.m_ownerDraw.m_hWnd);
    plain.DestroyWindow();

    // A parent that handles WM_DRAWITEM itself sees it first.
    for (bool bPass : {false, true})
    {
        CParentDlg dlg;
        dlg.m_bPassDrawItem = bPass;
        ASSERT_TRUE(dlg.Create(IDD_BASIC));
        // Only the leading fields are set, in order: type, ID, item 0, ODA_DRAWENTIRE, state 0 and
        // the control's handle. The DC and rectangle are filled in from the control next.
        DRAWITEMSTRUCT dis = {ODT_BUTTON, IDC_OWNERDRAW, 0, ODA_DRAWENTIRE, 0, dlg.m_ownerDraw.m_hWnd};
        dis.hDC = ::GetDC(dis.hwndItem);
        ::GetClientRect(dis.hwndItem, &dis.rcItem);
        g_events.clear();
        // TRUE is expected whether or not the parent passes the item on; the log shows which
        // handlers ran.
        EXPECT_EQ(dlg.SendMessage(WM_DRAWITEM, IDC_OWNERDRAW, (LPARAM)&dis), TRUE);
        ::ReleaseDC(dis.hwndItem, dis.hDC);
        EXPECT_EQ(JoinEvents(), bPass ? "parent:DrawItem 1005 control:DrawItem" : "parent:DrawItem 1005");
        dlg.DestroyWindow();
    }
}

TEST_F(MfcWin, ControlColoursAreOfferedToTheParentMap)
{
    CParentDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_BASIC));
    HWND hSwatch = dlg.m_swatch.m_hWnd;
    HWND hLabel = ::GetDlgItem(dlg.m_hWnd, IDC_LABEL);
    // One DC from the swatch serves as wParam for all the explicit colour requests below and is
    // released after them.
    HDC hDC = ::GetDC(hSwatch);
    // The parent's handler answers the swatch; the label gets the default.
    EXPECT_EQ((HBRUSH)dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hSwatch), (HBRUSH)dlg.m_brushRed);
    ASSERT_FALSE(dlg.m_colorAsks.empty());
    EXPECT_EQ(dlg.m_colorAsks.back().first, hSwatch);
    EXPECT_EQ(dlg.m_colorAsks.back().second, (UINT)CTLCOLOR_STATIC);
    // The edit's request is recorded too, with CTLCOLOR_EDIT as its kind.
    dlg.SendMessage(WM_CTLCOLOREDIT, (WPARAM)hDC, (LPARAM)::GetDlgItem(dlg.m_hWnd, IDC_EDIT));
    EXPECT_EQ(dlg.m_colorAsks.back().second, (UINT)CTLCOLOR_EDIT);
    // Handled by the parent, so the control was asked only through the default answer.
    int nAskedBefore = dlg.m_swatch.m_nAsked;
    EXPECT_EQ(nAskedBefore, 1) << "the parent took the default answer, which asks the control";

    // A parent without an answer of its own: the control's reflected colour.
    dlg.m_bAnswerSwatch = false;
    // The brush returned is the base answer, which is the swatch's own reflected brush.
    EXPECT_EQ((HBRUSH)dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)hDC, (LPARAM)hSwatch), (HBRUSH)dlg.m_swatch.m_brush);
    ::ReleaseDC(hSwatch, hDC);

    // A real repaint asks the parent's map, and the static paints with the answer.
    dlg.m_bAnswerSwatch = true;
    // Cleared so that only requests caused by the two repaints are inspected.
    dlg.m_colorAsks.clear();
    ::RedrawWindow(hLabel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ::RedrawWindow(hSwatch, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    bool bLabelAsked = false, bSwatchAsked = false;
    // A repaint may send several requests in any order, so the loop only checks that each control
    // was asked at least once.
    for (const auto& ask : dlg.m_colorAsks)
    {
        bLabelAsked |= ask.first == hLabel && ask.second == CTLCOLOR_STATIC;
        bSwatchAsked |= ask.first == hSwatch;
    }
    EXPECT_TRUE(bLabelAsked);
    EXPECT_TRUE(bSwatchAsked);
    // The pixel at (2, 2) inside the swatch shows the red brush actually painted it.
    EXPECT_EQ(PixelOf(hSwatch, 2, 2), RGB(255, 0, 0));
    dlg.DestroyWindow();

    // Without any parent handler the reflected colour paints the swatch.
    CBasicDlg plain;
    ASSERT_TRUE(plain.Create(IDD_BASIC));
    // Blue is the expected colour from the swatch's own reflected brush.
    EXPECT_EQ(PixelOf(plain.m_swatch.m_hWnd, 2, 2), RGB(0, 0, 255));
    plain.DestroyWindow();
}

TEST_F(MfcWin, ExceptionsStopAtTheWindowProcedure)
{
    g_exceptions.clear();
    // Routes caught exceptions to RecordException for the rest of the test.
    KvSetExceptionHook(RecordException);
    CThrowWnd wnd;
    ASSERT_TRUE(wnd.CreatePlain());
    // The exception does not unwind through SendMessage; the message yields 0.
    EXPECT_EQ(wnd.SendMessage(WM_TEST_ACTION), 0);
    ASSERT_EQ(g_exceptions.size(), 1u);
    EXPECT_EQ(g_exceptions[0], "window procedure: boom");
    EXPECT_EQ(wnd.SendMessage(WM_TEST_END), 11) << "the window goes on working";

    // A paint that throws is not repeated for ever.
    wnd.ShowWindow(SW_SHOW);
    wnd.Invalidate();
    // UpdateWindow sends WM_PAINT synchronously, so the throw happens inside this call.
    wnd.UpdateWindow();
    PumpFor(100);
    int nPaints = wnd.m_nPaints;
    EXPECT_GE(nPaints, 1);
    RECT rc;
    // No update region remains after the failed paint, so no further WM_PAINT is due.
    EXPECT_FALSE(wnd.GetUpdateRect(&rc));
    PumpFor(100);
    // A second pump adds no paints, showing the throw did not leave the window invalid.
    EXPECT_EQ(wnd.m_nPaints, nPaints);
    wnd.DestroyWindow();
}

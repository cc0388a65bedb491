// The application object, its entry, message boxes, GDI wrappers and menus.
#include "MfcWinTest.h"

namespace
{
// Records one intercepted message box request, so a test can check the owner, text, caption and
// type that were passed.
struct CBoxCall
{
    HWND hOwner;
    std::wstring strText;
    std::wstring strCaption;
    UINT uType;
};
// Persists across tests; each test that installs the hook clears it first.
std::vector<CBoxCall> g_boxes;

// Replaces the real box, so nothing blocks the test. Its IDYES is what MessageBox and
// AfxMessageBox hand back to their callers.
int CaptureBox(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType)
{
    g_boxes.push_back({hOwner, pszText, pszCaption, uType});
    return IDYES;
}

class CPaintProbeWnd : public CPlainWnd
{
public:
    // CLR_INVALID until the first paint, so a test can tell whether OnPaint ran at all.
    COLORREF m_clrSeen = CLR_INVALID;
    CSize m_textSize;

protected:
    // Fills the whole client area green, then reads a pixel and a text extent through the same
    // paint DC. CPaintDC begins painting on construction and ends it on destruction, which
    // validates the window.
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(0, 128, 0));
        m_clrSeen = dc.GetPixel(1, 1);
        m_textSize = dc.GetTextExtent(CString(L"宽度"));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintProbeWnd, CPlainWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()
} // namespace

TEST_F(MfcWin, MessageBoxesWithoutCaptionShowTheProgramName)
{
    g_boxes.clear();
    KvSetMessageBoxHook(CaptureBox);
    EXPECT_STREQ(AfxGetAppName(), L"test_mfcwin");
    EXPECT_STREQ(theApp.m_pszAppName, L"test_mfcwin");

    CPlainWnd wnd;
    ASSERT_TRUE(wnd.CreatePlain());
    // No caption and no type are given, so the recorded call must carry the program name and
    // MB_OK.
    EXPECT_EQ(wnd.MessageBox(L"设置密码错误"), IDYES);
    EXPECT_EQ(wnd.MessageBox(L"文本", L"温馨提示", MB_OKCANCEL), IDYES);
    EXPECT_EQ(AfxMessageBox(L"初始化网络环境失败！", MB_ICONERROR), IDYES);
    ASSERT_EQ(g_boxes.size(), 3u);
    // A window's MessageBox passes its own handle as the owner. AfxMessageBox is given no window
    // here.
    EXPECT_EQ(g_boxes[0].hOwner, wnd.m_hWnd);
    EXPECT_EQ(g_boxes[0].strText, L"设置密码错误");
    EXPECT_EQ(g_boxes[0].strCaption, L"test_mfcwin");
    EXPECT_EQ(g_boxes[0].uType, (UINT)MB_OK);
    EXPECT_EQ(g_boxes[1].strCaption, L"温馨提示");
    EXPECT_EQ(g_boxes[1].uType, (UINT)MB_OKCANCEL);
    EXPECT_EQ(g_boxes[2].strText, L"初始化网络环境失败！");
    EXPECT_EQ(g_boxes[2].strCaption, L"test_mfcwin");
    EXPECT_EQ(g_boxes[2].uType, (UINT)MB_ICONERROR);
    wnd.DestroyWindow();
}

TEST_F(MfcWin, WinMainRunsInitInstanceThenRunOrExitInstance)
{
    HINSTANCE hInst = ::GetModuleHandleW(nullptr);
    wchar_t szCmd[] = L"KVClientRestart";

    // Each scenario resets the exit counter, so the single ExitInstance call is checked per
    // AfxWinMain run.
    theApp.m_scenario = CTestApp::AppInitFails;
    theApp.m_nExitCalls = 0;
    EXPECT_EQ(AfxWinMain(hInst, nullptr, szCmd, SW_SHOW), 5);
    EXPECT_EQ(theApp.m_nExitCalls, 1);
    // The instance handle and command line are stored on theApp even in the scenario where
    // initialisation fails.
    EXPECT_EQ(theApp.m_hInstance, hInst);
    EXPECT_STREQ(theApp.m_lpCmdLine, L"KVClientRestart");
    EXPECT_EQ(AfxGetInstanceHandle(), hInst);

    theApp.m_scenario = CTestApp::AppQuitCode;
    theApp.m_nExitCalls = 0;
    EXPECT_EQ(AfxWinMain(hInst, nullptr, szCmd, SW_SHOW), 7) << "Run ends with the quit code";
    EXPECT_EQ(theApp.m_nExitCalls, 1);

    // Closing the main window ends Run.
    theApp.m_scenario = CTestApp::AppMainWindowCloses;
    theApp.m_nExitCalls = 0;
    EXPECT_EQ(AfxWinMain(hInst, nullptr, szCmd, SW_SHOW), 0);
    EXPECT_EQ(theApp.m_nExitCalls, 1);
    // Closing the main window clears m_pMainWnd, but the object stays in m_pOwnedMain, so the test
    // deletes it. It then restores AppIdle for later tests.
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    delete theApp.m_pOwnedMain;
    theApp.m_pOwnedMain = nullptr;
    theApp.m_scenario = CTestApp::AppIdle;
}

TEST_F(MfcWin, GdiWrappersDrawAndMeasure)
{
    CClientDC screen(nullptr);
    ASSERT_NE(screen.m_hDC, nullptr);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 40, 30));
    EXPECT_EQ(bmp.GetBitmapDimension(), CSize(40, 30));
    CBitmap* pOldBmp = mem.SelectObject(&bmp);
    ASSERT_NE(pOldBmp, nullptr);
    // The white background comes first, so pixels outside the red square read white.
    mem.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    // CRect(2,2,10,10) covers pixels 2..9, so (5,5) is red and (12,12) is not.
    mem.FillSolidRect(CRect(2, 2, 10, 10), RGB(200, 10, 20));
    EXPECT_EQ(mem.GetPixel(5, 5), RGB(200, 10, 20));
    EXPECT_EQ(mem.GetPixel(12, 12), RGB(255, 255, 255));

    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* pOldPen = mem.SelectObject(&pen);
    mem.MoveTo(0, 20);
    mem.LineTo(40, 20);
    // The one-pixel pen line runs along y = 20 from x 0 up to 39, so (20,20) lies on it.
    EXPECT_EQ(mem.GetPixel(20, 20), RGB(0, 0, 255));
    mem.SelectObject(pOldPen);

    // The first colour goes on the top and left edges, the second on the bottom and right. For x
    // 20..29 and y 0..9, (20,0) gets the first and (29,9) the second.
    mem.Draw3dRect(CRect(20, 0, 30, 10), RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_EQ(mem.GetPixel(20, 0), RGB(1, 2, 3));
    EXPECT_EQ(mem.GetPixel(29, 9), RGB(4, 5, 6));

    // SaveDC and RestoreDC bracket the clip, so the font checks and later drawing are not limited
    // to 5x5.
    int nSaved = mem.SaveDC();
    mem.IntersectClipRect(0, 0, 5, 5);
    CBrush brush(RGB(0, 255, 0));
    mem.FillRect(CRect(0, 0, 40, 30), &brush);
    EXPECT_EQ(mem.GetPixel(1, 1), RGB(0, 255, 0));
    // The fill covers the whole bitmap, but the clip stops it at 0..4, so (12,12) keeps its white.
    EXPECT_EQ(mem.GetPixel(12, 12), RGB(255, 255, 255)) << "clipped";
    EXPECT_TRUE(mem.RestoreDC(nSaved));

    CFont font;
    // 90 means 9 points in tenths of a point. It is converted to a logical height through mem; a
    // negative height means character height rather than cell height.
    ASSERT_TRUE(font.CreatePointFont(90, L"宋体", &mem));
    LOGFONTW lf = {};
    ASSERT_GT(font.GetLogFont(&lf), 0);
    EXPECT_LT(lf.lfHeight, 0);
    EXPECT_STREQ(lf.lfFaceName, L"宋体");
    CFont* pOldFont = mem.SelectObject(&font);
    EXPECT_EQ(mem.GetCurrentFont()->GetSafeHandle(), font.GetSafeHandle());
    CSize size = mem.GetTextExtent(CString(L"测试"));
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    mem.SelectObject(pOldFont);
    // The original bitmap is selected back before bmp is destroyed, since GDI cannot delete a
    // bitmap still selected into a DC.
    mem.SelectObject(pOldBmp);

    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(20, 0, 30, 10));
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    // Two disjoint rectangles combine into a COMPLEXREGION. The point (15,5) lies in the gap
    // between them.
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(25, 5));
    EXPECT_FALSE(both.PtInRegion(15, 5));

    // Wrappers of objects we did not create are temporary and never delete them.
    HGDIOBJ hStock = ::GetStockObject(WHITE_BRUSH);
    CBrush* pStock = CBrush::FromHandle((HBRUSH)hStock);
    // The same handle yields the same temporary wrapper until the temporaries are freed.
    EXPECT_EQ(CBrush::FromHandle((HBRUSH)hStock), pStock);
    KvFreeTempObjects();
    LOGBRUSH lb = {};
    // GetObjectW filling the whole LOGBRUSH shows the stock handle outlived its wrapper.
    EXPECT_EQ(::GetObjectW(hStock, sizeof(lb), &lb), (int)sizeof(lb));
}

TEST_F(MfcWin, PaintDcPaintsTheWindow)
{
    CPaintProbeWnd wnd;
    ASSERT_TRUE(wnd.CreatePlain(L"paint", WS_POPUP | WS_BORDER | WS_VISIBLE));
    // Invalidate followed by UpdateWindow sends WM_PAINT directly, so the probe fields are set
    // when UpdateWindow returns.
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.m_clrSeen, RGB(0, 128, 0));
    EXPECT_GT(wnd.m_textSize.cx, 0);
    RECT rc;
    EXPECT_FALSE(wnd.GetUpdateRect(&rc)) << "the paint DC validated the window";
    wnd.DestroyWindow();
}

TEST_F(MfcWin, MenusLoadAndBuild)
{
    CMenu menu;
    // In IDR_TESTMENU, the first popup holds two items and the second has ID_TEST_SECOND.
    ASSERT_TRUE(menu.LoadMenu(IDR_TESTMENU));
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(pPopup->GetMenuItemCount(), 2);
    EXPECT_EQ(pPopup->GetMenuItemID(1), (UINT)ID_TEST_SECOND);
    CString str;
    pPopup->GetMenuString(ID_TEST_FIRST, str, MF_BYCOMMAND);
    EXPECT_EQ(str, L"First");

    CMenu tray;
    ASSERT_TRUE(tray.CreatePopupMenu());
    EXPECT_TRUE(tray.AppendMenu(MF_STRING, 1, L"显示主界面"));
    EXPECT_TRUE(tray.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(tray.AppendMenu(MF_STRING, 2, L"退出"));
    EXPECT_EQ(tray.GetMenuItemCount(), 3);
    tray.EnableMenuItem(2, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_TRUE(tray.GetMenuState(2, MF_BYCOMMAND) & MF_GRAYED);
    // Detach hands the HMENU to the caller and clears m_hMenu, so the CMenu destructor no longer
    // destroys it. The test then destroys it itself.
    HMENU hMenu = tray.Detach();
    EXPECT_EQ(tray.m_hMenu, nullptr);
    EXPECT_TRUE(::IsMenu(hMenu));
    ::DestroyMenu(hMenu);
}

TEST_F(MfcWin, ScrollBarsOfAWindow)
{
    CPlainWnd wnd;
    ASSERT_TRUE(wnd.CreatePlain(L"scroll", WS_POPUP | WS_BORDER | WS_VSCROLL | WS_VISIBLE));
    // With range 0..200 and page 50, the highest position is 200 - 50 + 1 = 151, which
    // GetScrollLimit reports. Position 120 lies inside that limit.
    wnd.SetScrollRange(SB_VERT, 0, 200, FALSE);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_PAGE;
    si.nPage = 50;
    wnd.SetScrollInfo(SB_VERT, &si);
    wnd.SetScrollPos(SB_VERT, 120);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 120);
    SCROLLINFO got = {};
    ASSERT_TRUE(wnd.GetScrollInfo(SB_VERT, &got));
    EXPECT_EQ(got.nMax, 200);
    EXPECT_EQ(got.nPage, 50u);
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 151);
    // SWP_FRAMECHANGED makes the frame recalculate so the new bar appears. ModifyStyle returns
    // TRUE only when a bit actually changed.
    EXPECT_TRUE(wnd.ModifyStyle(0, WS_HSCROLL, SWP_FRAMECHANGED));
    EXPECT_TRUE(wnd.GetStyle() & WS_HSCROLL);
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_HSCROLL)) << "nothing to change";
    wnd.DestroyWindow();
}

TEST_F(MfcWin, CenterWindowCentresOnTheOwnerOrTheWorkArea)
{
    CPlainWnd owner;
    ASSERT_TRUE(owner.CreatePlain(L"owner", WS_POPUP | WS_VISIBLE));
    // The owner spans 100..700 by 100..500, with centre (400,300). The 200x100 popup centred on it
    // is expected at (300,250)-(500,350).
    owner.MoveWindow(100, 100, 600, 400);
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, nullptr, L"p", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, owner.m_hWnd, nullptr));
    popup.CenterWindow();
    CRect rc;
    popup.GetWindowRect(&rc);
    EXPECT_EQ(rc.CenterPoint(), CPoint(400, 300));

    CPlainWnd alone;
    ASSERT_TRUE(alone.CreatePlain(L"alone", WS_POPUP));
    alone.MoveWindow(0, 0, 300, 200);
    // With no owner, the window is centred in the work area of its monitor. For 300x200 that puts
    // left at the centre x minus 150 and top at the centre y minus 100.
    alone.CenterWindow();
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromWindow(alone.m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
    alone.GetWindowRect(&rc);
    EXPECT_EQ(rc.left, (mi.rcWork.left + mi.rcWork.right) / 2 - 150);
    EXPECT_EQ(rc.top, (mi.rcWork.top + mi.rcWork.bottom) / 2 - 100);
    alone.DestroyWindow();
    popup.DestroyWindow();
    owner.DestroyWindow();
}

namespace
{
class CTrackWnd : public CPlainWnd
{
public:
    // Counted by the handlers; the test polls them with PumpUntil instead of waiting a fixed time.
    int m_nLeave = 0;
    int m_nHover = 0;

protected:
    afx_msg void OnMouseLeave() { ++m_nLeave; }
    afx_msg void OnMouseHover(UINT, CPoint) { ++m_nHover; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTrackWnd, CPlainWnd)
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEHOVER()
END_MESSAGE_MAP()

// Owner-drawn list box: the parent has no handler, so the item size asked
// for during the control's own creation reaches MeasureItem.
class CMeasureList : public CListBox
{
public:
    int m_nMeasured = 0;
    int m_nDrawn = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override
    {
        ++m_nMeasured;
        // 33 is distinct from any default height, so GetItemHeight(0) == 33 proves this override
        // set it.
        lpMeasureItemStruct->itemHeight = 33;
    }
    void DrawItem(LPDRAWITEMSTRUCT) override { ++m_nDrawn; }
};
} // namespace

TEST_F(MfcWin, MouseTrackingReachesLeaveAndHoverHandlers)
{
    CTrackWnd wnd;
    ASSERT_TRUE(wnd.CreatePlain(L"track", WS_POPUP | WS_VISIBLE));
    wnd.MoveWindow(200, 200, 100, 80);
    wnd.UpdateWindow();
    // Over the window: hover after the (short) hover time.
    ::SetCursorPos(250, 240);
    // A hover time of 1 ms makes WM_MOUSEHOVER arrive almost at once. Both flags are registered in
    // the one call; the leave arrives after the cursor moves away.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, wnd.m_hWnd, 1};
    ASSERT_TRUE(::TrackMouseEvent(&tme));
    EXPECT_TRUE(PumpUntil([&] { return wnd.m_nHover > 0; }, 3000));
    // Away from it: leave.
    ::SetCursorPos(5, 5);
    EXPECT_TRUE(PumpUntil([&] { return wnd.m_nLeave > 0; }, 3000));
    wnd.DestroyWindow();
}

TEST_F(MfcWin, ControlWrappersSpeakTheirMessages)
{
    // The date and progress window classes must be registered before those controls can be
    // created.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_DATE_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&icc);
    CPlainWnd parent;
    ASSERT_TRUE(parent.CreatePlain());

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 150, 22), &parent, 10));
    edit.SetLimitText(8);
    EXPECT_EQ(edit.GetLimitText(), 8u);
    edit.SetWindowText(L"12345");
    // The selection 1..3 covers "23", so replacing it with "ab" gives "1ab45". The packed form
    // holds the start in the low word and the end in the high word.
    edit.SetSel(1, 3);
    int nStart = -1, nEnd = -1;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 1);
    EXPECT_EQ(nEnd, 3);
    EXPECT_EQ(edit.GetSel(), (DWORD)MAKELONG(1, 3));
    edit.ReplaceSel(L"ab");
    CString str;
    edit.GetWindowText(str);
    EXPECT_EQ(str, L"1ab45");
    edit.SetPasswordChar(L'*');
    EXPECT_EQ(edit.GetPasswordChar(), L'*');

    CComboBox combo;
    // Without CBS_SORT, strings keep their insertion indices 0 and 1.
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 30, 150, 200), &parent, 11));
    EXPECT_EQ(combo.AddString(L"甲"), 0);
    EXPECT_EQ(combo.AddString(L"乙"), 1);
    combo.SetItemData(1, 99);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    combo.GetLBText(combo.GetCurSel(), str);
    EXPECT_EQ(str, L"乙");
    EXPECT_EQ(combo.GetItemData(1), (DWORD_PTR)99);
    // A start index of -1 searches the whole list from the top.
    EXPECT_EQ(combo.FindStringExact(-1, L"甲"), 0);

    CMeasureList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(160, 0, 300, 150),
                            &parent, 12));
    // EXPECT_GE because the control may ask for a measure more than once.
    EXPECT_GE(list.m_nMeasured, 1);
    EXPECT_EQ(list.GetItemHeight(0), 33);
    list.AddString(L"一");
    list.AddString(L"二");
    list.GetText(1, str);
    EXPECT_EQ(str, L"二");
    parent.ShowWindow(SW_SHOW);
    // The list only paints once its parent is shown. UpdateWindow forces the paint, so DrawItem is
    // counted.
    list.UpdateWindow();
    EXPECT_GE(list.m_nDrawn, 1);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD, CRect(0, 60, 150, 80), &parent, 13));
    progress.SetRange32(0, 200);
    progress.SetPos(150);
    EXPECT_EQ(progress.GetPos(), 150);
    int nLower = -1, nUpper = -1;
    progress.GetRange(nLower, nUpper);
    EXPECT_EQ(nUpper, 200);

    CDateTimeCtrl date;
    ASSERT_TRUE(date.Create(WS_CHILD | DTS_SHORTDATEFORMAT, CRect(0, 90, 150, 112), &parent, 14));
    // The aggregate fills SYSTEMTIME in field order: year, month, day of week, day, hour, minute,
    // second, milliseconds. Only year, month and day are read back.
    SYSTEMTIME st = {2024, 3, 0, 15, 10, 0, 0, 0};
    EXPECT_TRUE(date.SetTime(&st));
    SYSTEMTIME got = {};
    EXPECT_EQ(date.GetTime(&got), (DWORD)GDT_VALID);
    EXPECT_EQ(got.wYear, 2024);
    EXPECT_EQ(got.wMonth, 3);
    EXPECT_EQ(got.wDay, 15);

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | SBS_HORZ, CRect(0, 120, 150, 136), &parent, 15));
    bar.SetScrollRange(0, 50);
    bar.SetScrollPos(20);
    EXPECT_EQ(bar.GetScrollPos(), 20);

    CButton radio;
    ASSERT_TRUE(radio.Create(L"r", WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 140, 60, 160), &parent, 16));
    radio.SetCheck(BST_CHECKED);
    EXPECT_EQ(radio.GetCheck(), BST_CHECKED);
    radio.SetButtonStyle(BS_OWNERDRAW);
    // SetButtonStyle replaces the button type, and BS_TYPEMASK isolates those bits from the rest
    // of the style.
    EXPECT_EQ(radio.GetButtonStyle() & BS_TYPEMASK, (UINT)BS_OWNERDRAW);
    parent.DestroyWindow();
}

namespace
{
// A thread timer (null window) callback runs inside the menu's own modal loop. EndMenu closes the
// menu from there.
void CALLBACK CloseMenuTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ::EndMenu();
}
} // namespace

TEST_F(MfcWin, TrackPopupMenuReturnsWhenTheMenuCloses)
{
    CPlainWnd owner;
    ASSERT_TRUE(owner.CreatePlain(L"tray owner", WS_POPUP | WS_VISIBLE));
    owner.SetForegroundWindow();
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_TEST_FIRST, L"显示主界面");
    // The menu runs its own loop; a timer dispatched inside it closes the menu.
    UINT_PTR nTimer = ::SetTimer(nullptr, 0, 200, CloseMenuTimer);
    // TPM_RETURNCMD returns the chosen ID instead of posting WM_COMMAND, and TPM_NONOTIFY
    // suppresses the owner's menu notifications. A menu closed without a choice yields 0.
    BOOL nChosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, 50, 50, &owner);
    ::KillTimer(nullptr, nTimer);
    EXPECT_EQ(nChosen, 0) << "closed without a choice";
    owner.DestroyWindow();
}

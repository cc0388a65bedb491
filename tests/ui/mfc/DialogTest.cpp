// Dialogs: modal and modeless loops, the pre-translation walk, owners,
// OK/Cancel/close routing, EndDialog, quit requests, data exchange.
#include "MfcWinTest.h"

namespace
{
void PostKey(HWND hWnd, UINT vk)
{
    ::PostMessageW(hWnd, WM_KEYDOWN, vk, 0x00000001);
}

// A child page (IDD_CHILD) whose edit logs keys as "page-edit".
class CPageDlg : public CDialog
{
public:
    CPageDlg() : CDialog(IDD_CHILD) {}
    CRecordEdit m_edit{"page-edit"};
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            LogEvent("page:key%u", (unsigned)pMsg->wParam);
        return CDialog::PreTranslateMessage(pMsg);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_CHILD_EDIT, m_edit); }
};

// The stand-in main window (IDD_HOST), run modeless with RunModalLoop like the client's.
class CHostDlg : public CDialog
{
public:
    CHostDlg() : CDialog(IDD_HOST) {}
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            LogEvent("host:key%u", (unsigned)pMsg->wParam);
        return CDialog::PreTranslateMessage(pMsg);
    }
    std::function<void()> m_pfnAction;

protected:
    afx_msg LRESULT OnTestEnd(WPARAM wParam, LPARAM)
    {
        EndModalLoop((int)wParam);
        return 0;
    }
    afx_msg LRESULT OnTestAction(WPARAM, LPARAM)
    {
        if (m_pfnAction)
            m_pfnAction();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostDlg, CDialog)
    ON_MESSAGE(WM_TEST_END, OnTestEnd)
    ON_MESSAGE(WM_TEST_ACTION, OnTestAction)
END_MESSAGE_MAP()

// Runs the host's loop as the client runs its main window's, with a watchdog.
int RunHostLoop(CHostDlg& host)
{
    return RunLoopBounded(host);
}
} // namespace

// ---- modal dialogs -------------------------------------------------------------------------

struct ModalCase
{
    const char* pszName;
    std::function<void(CBasicDlg*)> pfnInit;
    bool bSwallow;
    INT_PTR nResult;
    const char* pszEvents;
};

TEST_F(MfcWin, ModalLoopRoutesOkCancelCloseAndKeys)
{
    auto editOf = [](CBasicDlg* p) { return ::GetDlgItem(p->m_hWnd, IDC_EDIT); };
    const ModalCase cases[] = {
        {"IDOK command", [](CBasicDlg* p) { p->PostMessage(WM_COMMAND, IDOK); }, false, IDOK, "OnOK"},
        {"IDCANCEL command", [](CBasicDlg* p) { p->PostMessage(WM_COMMAND, IDCANCEL); }, false, IDCANCEL, "OnCancel"},
        {"WM_CLOSE", [](CBasicDlg* p) { p->PostMessage(WM_CLOSE); }, false, IDCANCEL, "OnCancel"},
        {"OK button click", [](CBasicDlg* p) { ::PostMessageW(::GetDlgItem(p->m_hWnd, IDOK), BM_CLICK, 0, 0); }, false,
         IDOK, "OnOK"},
        // Keys: the focus window's PreTranslateMessage, then the dialog's, then IsDialogMessage.
        {"Enter", [&](CBasicDlg* p) { PostKey(editOf(p), VK_RETURN); }, false, IDOK, "edit:key13 dlg:key13 OnOK"},
        {"Escape", [&](CBasicDlg* p) { PostKey(editOf(p), VK_ESCAPE); }, false, IDCANCEL,
         "edit:key27 dlg:key27 OnCancel"},
        // A dialog that swallows Enter and Escape stays open until it ends itself.
        {"swallowed keys",
         [&](CBasicDlg* p) {
             PostKey(editOf(p), VK_RETURN);
             PostKey(editOf(p), VK_ESCAPE);
             p->PostMessage(WM_TEST_END, 42);
         },
         true, 42, "edit:key13 dlg:key13 edit:key27 dlg:key27"},
    };
    CPlainWnd owner;
    ASSERT_TRUE(owner.CreatePlain(L"owner", WS_POPUP | WS_BORDER | WS_VISIBLE));
    for (const ModalCase& c : cases)
    {
        g_events.clear();
        CBasicDlg dlg(&owner);
        dlg.m_pfnInit = c.pfnInit;
        dlg.m_bSwallowKeys = c.bSwallow;
        EXPECT_EQ(dlg.DoModal(), c.nResult) << c.pszName;
        EXPECT_EQ(JoinEvents(), c.pszEvents) << c.pszName;
        EXPECT_EQ(dlg.m_hWnd, nullptr) << c.pszName << ": DoModal destroys the window";
        EXPECT_EQ(dlg.m_hOwnerAtInit, owner.m_hWnd) << c.pszName;
        EXPECT_FALSE(dlg.m_bOwnerEnabledAtInit) << c.pszName << ": the owner is disabled while the dialog runs";
        EXPECT_TRUE(owner.IsWindowEnabled()) << c.pszName << ": and enabled again afterwards";
    }
    owner.DestroyWindow();
}

TEST_F(MfcWin, OkExchangesTheControlsIntoTheMembers)
{
    CBasicDlg dlg;
    dlg.m_strText = L"起始";
    dlg.m_nCheck = BST_CHECKED;
    dlg.m_nNumber = 12;
    CString strLoaded;
    int nLoadedCheck = -1;
    dlg.m_pfnInit = [&](CBasicDlg* p) {
        // OnInitDialog ran UpdateData(FALSE): the controls show the members.
        p->GetDlgItemText(IDC_EDIT, strLoaded);
        nLoadedCheck = (int)p->IsDlgButtonChecked(IDC_CHECK);
        p->SetDlgItemText(IDC_EDIT, L"输入的文字");
        p->CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
        p->SetDlgItemText(IDC_NUMBER, L" -35 ");
        p->PostMessage(WM_COMMAND, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(strLoaded, L"起始");
    EXPECT_EQ(nLoadedCheck, BST_CHECKED);
    EXPECT_EQ(dlg.m_strText, L"输入的文字");
    EXPECT_EQ(dlg.m_nCheck, BST_UNCHECKED);
    EXPECT_EQ(dlg.m_nNumber, -35);
}

TEST_F(MfcWin, OkWithAnInvalidNumberKeepsTheDialogOpen)
{
    CBasicDlg dlg;
    dlg.m_pfnInit = [](CBasicDlg* p) {
        p->SetDlgItemText(IDC_NUMBER, L"12abc");
        p->PostMessage(WM_COMMAND, IDOK);
        p->PostMessage(WM_TEST_END, 55);
    };
    EXPECT_EQ(dlg.DoModal(), 55);
    EXPECT_EQ(dlg.m_nOnOK, 1);
    EXPECT_EQ(dlg.m_nNumber, 12) << "a value that does not validate is not stored";
}

TEST_F(MfcWin, DataExchangeSubclassesTemplateControlsOnce)
{
    CBasicDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_BASIC));
    HWND hCustom = ::GetDlgItem(dlg.m_hWnd, IDC_CUSTOM);
    ASSERT_TRUE(hCustom);
    // The custom control of our own registered class got its object.
    EXPECT_EQ(dlg.m_custom.m_hWnd, hCustom);
    EXPECT_EQ(dlg.m_custom.m_nPreSubclass, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(hCustom), &dlg.m_custom);
    EXPECT_EQ((WNDPROC)::GetWindowLongPtrW(hCustom, GWLP_WNDPROC), AfxWndProc);
    ::SendMessageW(hCustom, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(dlg.m_custom.m_nLButtonDown, 1);
    // Later exchanges leave the controls alone.
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.m_custom.m_nPreSubclass, 1);
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_custom.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(MfcWin, ModalDialogWithoutParentIsOwnedByTheMainWindow)
{
    CHostDlg host;
    theApp.m_pMainWnd = &host;
    ASSERT_TRUE(host.Create(IDD_HOST)); // the main window itself: no owner
    EXPECT_EQ(::GetWindow(host.m_hWnd, GW_OWNER), nullptr);
    CBasicDlg dlg;
    dlg.m_pfnInit = [](CBasicDlg* p) { p->PostMessage(WM_COMMAND, IDCANCEL); };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_hOwnerAtInit, host.m_hWnd);
    EXPECT_FALSE(dlg.m_bOwnerEnabledAtInit);
    EXPECT_TRUE(host.IsWindowEnabled());
    theApp.m_pMainWnd = nullptr;
    host.DestroyWindow();
}

namespace
{
// A modal IDD_BASIC that runs its action once it is on screen (the modal
// loop shows it when the queue first goes empty).
class CShownActionDlg : public CBasicDlg
{
public:
    std::function<void(CShownActionDlg*)> m_pfnShown;

protected:
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos)
    {
        if ((lpwndpos->flags & SWP_SHOWWINDOW) && m_pfnShown && !m_bActionPosted)
        {
            m_bActionPosted = true;
            PostMessage(WM_TEST_ACTION);
        }
        CBasicDlg::OnWindowPosChanged(lpwndpos);
    }
    afx_msg LRESULT OnTestAction(WPARAM, LPARAM)
    {
        m_pfnShown(this);
        return 0;
    }
    bool m_bActionPosted = false;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShownActionDlg, CBasicDlg)
    ON_WM_WINDOWPOSCHANGED()
    ON_MESSAGE(WM_TEST_ACTION, OnTestAction)
END_MESSAGE_MAP()

HWND g_hBoxOwner = nullptr;
int CaptureBoxOwner(HWND hOwner, const wchar_t*, const wchar_t*, UINT)
{
    g_hBoxOwner = hOwner;
    return IDOK;
}
} // namespace

TEST_F(MfcWin, NestedModalDialogsWithoutParentEachDisableTheWindowUnderThem)
{
    CHostDlg host;
    theApp.m_pMainWnd = &host;
    ASSERT_TRUE(host.Create(IDD_HOST));
    ASSERT_EQ(::GetActiveWindow(), host.m_hWnd);
    KvSetMessageBoxHook(CaptureBoxOwner);

    CShownActionDlg outer, inner;
    HWND hOuter = nullptr, hInner = nullptr, hOuterAtInner = nullptr, hModelessOwner = nullptr;
    BOOL bHostEnabledInInner = TRUE, bOuterEnabledAfter = FALSE, bHostEnabledAfter = TRUE;
    HWND hActiveAfterInner = nullptr;
    INT_PTR nInner = 0;
    inner.m_pfnShown = [&](CShownActionDlg* p) {
        hInner = p->m_hWnd;
        hOuterAtInner = p->m_hOwnerAtInit;
        bHostEnabledInInner = host.IsWindowEnabled();
        AfxMessageBox(L"内层"); // a box without owner goes over the innermost modal
        CBasicDlg modeless;     // a modeless dialog without parent stays the main window's
        modeless.Create(IDD_BASIC);
        hModelessOwner = ::GetWindow(modeless.m_hWnd, GW_OWNER);
        modeless.DestroyWindow();
        p->EndDialog(IDOK);
    };
    outer.m_pfnShown = [&](CShownActionDlg* p) {
        hOuter = p->m_hWnd;
        nInner = inner.DoModal();
        bOuterEnabledAfter = p->IsWindowEnabled();
        hActiveAfterInner = ::GetActiveWindow();
        bHostEnabledAfter = host.IsWindowEnabled();
        p->EndDialog(IDCANCEL);
    };
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(nInner, IDOK);
    // the outer dialog covers the main window, the inner one the outer one
    EXPECT_EQ(outer.m_hOwnerAtInit, host.m_hWnd);
    EXPECT_FALSE(outer.m_bOwnerEnabledAtInit);
    ASSERT_NE(hOuter, nullptr);
    EXPECT_EQ(hOuterAtInner, hOuter);
    EXPECT_FALSE(inner.m_bOwnerEnabledAtInit) << "the outer dialog is disabled under the inner one";
    EXPECT_FALSE(bHostEnabledInInner);
    EXPECT_EQ(g_hBoxOwner, hInner);
    EXPECT_EQ(hModelessOwner, host.m_hWnd);
    // each is given back enabled and active when the one above it closes
    EXPECT_TRUE(bOuterEnabledAfter);
    EXPECT_EQ(hActiveAfterInner, hOuter);
    EXPECT_FALSE(bHostEnabledAfter) << "the outer dialog still runs";
    EXPECT_TRUE(host.IsWindowEnabled());
    EXPECT_EQ(::GetActiveWindow(), host.m_hWnd);
    theApp.m_pMainWnd = nullptr;
    host.DestroyWindow();
}

TEST_F(MfcWin, WithNoActiveWindowAModalDialogGoesOverTheLastActivePopup)
{
    CHostDlg host;
    theApp.m_pMainWnd = &host;
    ASSERT_TRUE(host.Create(IDD_HOST));
    CBasicDlg popup; // a modeless pop-up of the main window, where the user was last
    ASSERT_TRUE(popup.Create(IDD_BASIC));
    ASSERT_EQ(::GetActiveWindow(), popup.m_hWnd);
    struct
    {
        const char* pszName;
        bool bPopupShown;
        HWND hOwner;
    } cases[] = {
        {"the pop-up last active", true, popup.m_hWnd},
        {"that pop-up hidden since", false, host.m_hWnd},
    };
    for (const auto& c : cases)
    {
        popup.ShowWindow(c.bPopupShown ? SW_SHOW : SW_HIDE);
        ::SetActiveWindow(nullptr); // the program in the background
        ASSERT_EQ(::GetActiveWindow(), nullptr) << c.pszName;
        CBasicDlg dlg;
        dlg.m_pfnInit = [](CBasicDlg* p) { p->PostMessage(WM_COMMAND, IDCANCEL); };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.pszName;
        EXPECT_EQ(dlg.m_hOwnerAtInit, c.hOwner) << c.pszName;
        EXPECT_FALSE(dlg.m_bOwnerEnabledAtInit) << c.pszName;
        EXPECT_TRUE(popup.IsWindowEnabled()) << c.pszName;
        EXPECT_TRUE(host.IsWindowEnabled()) << c.pszName;
    }
    popup.DestroyWindow();
    theApp.m_pMainWnd = nullptr;
    host.DestroyWindow();
}

namespace
{
bool g_bModalWatchdog = false;
void CALLBACK ModalWatchdog(HWND, UINT, UINT_PTR, DWORD)
{
    g_bModalWatchdog = true;
    ::PostQuitMessage(0); // ends every loop, so that a hang shows as a failure
}
} // namespace

TEST_F(MfcWin, AModalDialogThatGoesWithItsOwnerEndsItsLoop)
{
    CHostDlg host;
    theApp.m_pMainWnd = &host;
    ASSERT_TRUE(host.Create(IDD_HOST));
    CBasicDlg popup;
    ASSERT_TRUE(popup.Create(IDD_BASIC));
    const HWND hPopup = popup.m_hWnd;
    CShownActionDlg dlg;
    HWND hOwner = nullptr;
    BOOL bHostEnabled = TRUE;
    dlg.m_pfnShown = [&](CShownActionDlg* p) {
        hOwner = p->m_hOwnerAtInit;
        bHostEnabled = host.IsWindowEnabled();
        popup.DestroyWindow(); // takes the dialog's window with it
    };
    g_bModalWatchdog = false;
    UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10000, ModalWatchdog);
    EXPECT_EQ(dlg.DoModal(), -1);
    ::KillTimer(nullptr, nTimer);
    EXPECT_FALSE(g_bModalWatchdog) << "the loop waited on a window that was gone";
    if (g_bModalWatchdog)
        DrainMessages();
    EXPECT_EQ(hOwner, hPopup) << "owned by the active pop-up";
    EXPECT_FALSE(bHostEnabled) << "the head of the owner chain is disabled too";
    EXPECT_TRUE(host.IsWindowEnabled());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    theApp.m_pMainWnd = nullptr;
    host.DestroyWindow();
}

TEST_F(MfcWin, EndDialogInsideOnInitDialogNeverShowsTheDialog)
{
    // Modal: DoModal returns the code without running a loop.
    CBasicDlg modal;
    modal.m_pfnInit = [](CBasicDlg* p) { p->EndDialog(17); };
    EXPECT_EQ(modal.DoModal(), 17);
    EXPECT_FALSE(modal.m_bEverVisible);
    EXPECT_EQ(modal.m_nOnOK + modal.m_nOnCancel, 0);

    // Modeless on a visible template: the window exists and stays hidden.
    CBasicDlg modeless;
    modeless.m_pfnInit = [](CBasicDlg* p) { p->EndDialog(18); };
    ASSERT_TRUE(modeless.Create(IDD_BASIC));
    PumpFor(50);
    EXPECT_TRUE(modeless.IsWindow());
    EXPECT_FALSE(modeless.IsWindowVisible());
    EXPECT_FALSE(modeless.m_bEverVisible);
    modeless.DestroyWindow();

    // Without EndDialog the same template shows.
    CBasicDlg shown;
    ASSERT_TRUE(shown.Create(IDD_BASIC));
    EXPECT_TRUE(shown.IsWindowVisible());
    shown.DestroyWindow();
}

TEST_F(MfcWin, EndDialogOnAModelessDialog)
{
    CHostDlg host;
    theApp.m_pMainWnd = &host;
    ASSERT_TRUE(host.Create(IDD_HOST));
    CBasicDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_BASIC));
    ASSERT_TRUE(dlg.IsWindowVisible());
    // Not in a loop: it hides and stays.
    dlg.EndDialog(9);
    EXPECT_TRUE(dlg.IsWindow());
    EXPECT_FALSE(dlg.IsWindowVisible());
    // In its own modal loop (as the client's login dialog): the loop ends with the code.
    dlg.ShowWindow(SW_SHOW);
    dlg.PostMessage(WM_TEST_END, 21);
    EXPECT_EQ(RunLoopBounded(dlg), 21);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.IsWindow());
    // Its OK button ends the loop the same way.
    dlg.ShowWindow(SW_SHOW);
    dlg.PostMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(RunLoopBounded(dlg), IDOK);
    dlg.DestroyWindow();
    theApp.m_pMainWnd = nullptr;
    host.DestroyWindow();
}

TEST_F(MfcWin, QuitRequestInsideAModalLoopIsPostedAgain)
{
    CPlainWnd owner;
    ASSERT_TRUE(owner.CreatePlain());
    CBasicDlg dlg(&owner);
    dlg.m_pfnInit = [](CBasicDlg*) { ::PostQuitMessage(23); };
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(owner.IsWindowEnabled());
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit request is passed on";
    EXPECT_EQ(msg.wParam, 23u);
    owner.DestroyWindow();
}

TEST_F(MfcWin, QuitRequestEndsEveryNestedLoop)
{
    // The main window's loop runs; inside it a modal dialog meets a quit
    // request: both loops end with -1 and the request stays queued.
    CHostDlg host;
    theApp.m_pMainWnd = &host;
    ASSERT_TRUE(host.Create(IDD_HOST));
    INT_PTR nInner = 0;
    host.m_pfnAction = [&] {
        CBasicDlg dlg;
        dlg.m_pfnInit = [](CBasicDlg*) { ::PostQuitMessage(4); };
        nInner = dlg.DoModal();
    };
    host.PostMessage(WM_TEST_ACTION);
    EXPECT_EQ(RunHostLoop(host), -1);
    EXPECT_EQ(nInner, -1);
    EXPECT_EQ(DrainMessages(), 4);
    // A quit request queued before a loop starts ends it at once.
    ::PostQuitMessage(6);
    EXPECT_EQ(RunHostLoop(host), -1);
    EXPECT_EQ(DrainMessages(), 6);
    theApp.m_pMainWnd = nullptr;
    host.DestroyWindow();
}

// ---- modeless dialogs --------------------------------------------------------------------

TEST_F(MfcWin, ModelessDialogWithoutParentIsOwnedByTheMainWindow)
{
    CBasicDlg orphan;
    ASSERT_TRUE(orphan.Create(IDD_BASIC)); // no main window yet: no owner
    EXPECT_EQ(::GetWindow(orphan.m_hWnd, GW_OWNER), nullptr);
    orphan.DestroyWindow();

    CHostDlg host;
    theApp.m_pMainWnd = &host;
    ASSERT_TRUE(host.Create(IDD_HOST, nullptr));
    EXPECT_EQ(::GetWindow(host.m_hWnd, GW_OWNER), nullptr) << "the main window does not own itself";
    CBasicDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_BASIC, nullptr));
    EXPECT_EQ(::GetWindow(dlg.m_hWnd, GW_OWNER), host.m_hWnd);
    EXPECT_EQ(dlg.m_hOwnerAtInit, host.m_hWnd);
    // An explicit parent wins.
    CPlainWnd other;
    ASSERT_TRUE(other.CreatePlain());
    CBasicDlg owned;
    ASSERT_TRUE(owned.Create(IDD_BASIC, &other));
    EXPECT_EQ(::GetWindow(owned.m_hWnd, GW_OWNER), other.m_hWnd);
    owned.DestroyWindow();
    other.DestroyWindow();
    dlg.DestroyWindow();
    theApp.m_pMainWnd = nullptr;
    host.DestroyWindow();
}

TEST_F(MfcWin, ModelessLoopWalksFromTheFocusWindowUpToTheTopLevelWindow)
{
    CHostDlg host;
    theApp.m_pMainWnd = &host;
    ASSERT_TRUE(host.Create(IDD_HOST));
    CPageDlg page;
    ASSERT_TRUE(page.Create(IDD_CHILD, &host)); // a child dialog inside the main window
    ASSERT_EQ(::GetParent(page.m_hWnd), host.m_hWnd);
    CBasicDlg popup; // a pop-up owned by the main window
    ASSERT_TRUE(popup.Create(IDD_BASIC));
    ASSERT_EQ(::GetWindow(popup.m_hWnd, GW_OWNER), host.m_hWnd);

    PostKey(page.m_edit.m_hWnd, 'A');
    PostKey(popup.m_edit.m_hWnd, 'B');
    host.PostMessage(WM_TEST_END, 3);
    EXPECT_EQ(RunHostLoop(host), 3);
    // Child to parent up to the main window; the pop-up's walk stops at the
    // pop-up: its owner is not asked.
    EXPECT_EQ(JoinEvents(), "page-edit:key65 page:key65 host:key65 edit:key66 dlg:key66");

    // Enter in the modeless pop-up: IsDialogMessage makes it OK, which hides it.
    g_events.clear();
    PostKey(popup.m_edit.m_hWnd, VK_RETURN);
    host.PostMessage(WM_TEST_END, 4);
    EXPECT_EQ(RunHostLoop(host), 4);
    EXPECT_EQ(JoinEvents(), "edit:key13 dlg:key13 OnOK");
    EXPECT_FALSE(popup.IsWindowVisible());

    // A pop-up that swallows Enter and Escape stays open.
    g_events.clear();
    popup.ShowWindow(SW_SHOW);
    popup.m_bSwallowKeys = true;
    PostKey(popup.m_edit.m_hWnd, VK_RETURN);
    PostKey(popup.m_edit.m_hWnd, VK_ESCAPE);
    host.PostMessage(WM_TEST_END, 5);
    EXPECT_EQ(RunHostLoop(host), 5);
    EXPECT_EQ(JoinEvents(), "edit:key13 dlg:key13 edit:key27 dlg:key27");
    EXPECT_TRUE(popup.IsWindowVisible());
    EXPECT_EQ(popup.m_nOnCancel, 0);

    popup.DestroyWindow();
    page.DestroyWindow();
    theApp.m_pMainWnd = nullptr;
    host.DestroyWindow();
}

TEST_F(MfcWin, DialogFocusHelpers)
{
    CBasicDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_BASIC));
    dlg.SetDefID(IDCANCEL);
    EXPECT_EQ(LOWORD(dlg.GetDefID()), IDCANCEL);
    EXPECT_EQ(HIWORD(dlg.GetDefID()), DC_HASDEFID);
    dlg.SetForegroundWindow();
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_NUMBER));
    if (::GetFocus()) // focus needs an active window, which a bare X server may not give
    {
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, IDC_NUMBER));
    }
    dlg.DestroyWindow();
}

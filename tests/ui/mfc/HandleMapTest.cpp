// The handle map, temporary wrappers, creation hooks and run-time classes.
#include "MfcWinTest.h"

#include <thread>

namespace
{
// A null pointer the compiler cannot see through, as GetDlgItem's would be.
template <class T> T* Opaque(T* p)
{
    // The empty asm marks p as read and written in a register, so the compiler cannot prove it
    // null or fold away the calls made through it.
    __asm__("" : "+r"(p));
    return p;
}

// A STATIC created directly through the Windows API and not through an MFC object, so it starts
// with no permanent map entry. It is a child when hParent is given and a popup otherwise.
HWND CreateForeignStatic(HWND hParent = nullptr)
{
    return ::CreateWindowExW(0, L"STATIC", L"foreign", hParent ? WS_CHILD : WS_POPUP, 0, 0, 50, 20, hParent,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

// Logs what reaches it, so that the order of creation messages shows.
class CCreateLogButton : public CButton
{
public:
    // Set once, from the first message WindowProc receives; the test expects WM_NCCREATE.
    UINT m_nFirstMessage = 0;
    // The handle seen in PreSubclassWindow, compared with m_hWnd later to show the object was
    // already attached at that point.
    HWND m_hWndAtPreSubclass = nullptr;

protected:
    // For a control created in code this runs before WM_CREATE. The style change made here is
    // therefore visible to OnCreate, and the test expects "pre" followed by "create:ownerdraw".
    void PreSubclassWindow() override
    {
        m_hWndAtPreSubclass = m_hWnd;
        LogEvent("pre");
        ModifyStyle(0, BS_OWNERDRAW); // as the owner-drawn buttons do
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (!m_nFirstMessage)
            m_nFirstMessage = message;
        return CButton::WindowProc(message, wParam, lParam);
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        // BS_TYPEMASK keeps only the button-type bits, so other style bits do not affect the
        // comparison.
        LogEvent("create:%s", (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW ? "ownerdraw" : "plain");
        return CButton::OnCreate(lpcs);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreateLogButton, CButton)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// Inside its own message, a temporary wrapper must survive KvFreeTempObjects.
class CTempProbeWnd : public CPlainWnd
{
public:
    // The window looked up inside the handler; the test sets it before sending WM_TEST_ACTION.
    HWND m_hForeign = nullptr;
    size_t m_nCountInside = 0;
    bool m_bSameWrapper = false;

protected:
    afx_msg LRESULT OnTestAction(WPARAM, LPARAM)
    {
        CWnd* p = CWnd::FromHandle(m_hForeign);
        KvFreeTempObjects(); // a window procedure is running: nothing is freed
        // The count is read after the attempted free, inside the running handler.
        m_nCountInside = KvTempObjectCount();
        // True when FromHandle still returns the wrapper it gave before the free.
        m_bSameWrapper = CWnd::FromHandle(m_hForeign) == p;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTempProbeWnd, CPlainWnd)
    ON_MESSAGE(WM_TEST_ACTION, OnTestAction)
END_MESSAGE_MAP()

class CRefuseWnd : public CWnd
{
public:
    bool m_bRefuseCreate = false;
    bool m_bRefusePreCreate = false;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // With m_bRefusePreCreate set, creation fails before any window exists.
        return m_bRefusePreCreate ? FALSE : CWnd::PreCreateWindow(cs);
    }
    // Returning -1 makes creation fail, and the half-made window is destroyed.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) { return m_bRefuseCreate ? -1 : CWnd::OnCreate(lpcs); }
    // Logged so the test can see the object is told it has no window on both failure paths.
    void PostNcDestroy() override { LogEvent("PostNcDestroy"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRefuseWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CNoDialog : public CObject
{
    // DECLARE_DYNCREATE and IMPLEMENT_DYNCREATE give the class a run-time class whose CreateObject
    // builds it by default construction.
    DECLARE_DYNCREATE(CNoDialog)

public:
    // Checked after CreateObject to show the member initializer ran.
    int m_nValue = 41;
};
IMPLEMENT_DYNCREATE(CNoDialog, CObject)
} // namespace

TEST_F(MfcWin, CreatedWindowIsInTheHandleMapUntilDestroyed)
{
    CPlainWnd wnd;
    ASSERT_TRUE(wnd.CreatePlain());
    HWND hWnd = wnd.m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);
    EXPECT_EQ(CWnd::FromHandle(hWnd), &wnd);
    // m_nWindowsBefore is the fixture's count from before the test, so exactly one new permanent
    // entry is expected.
    EXPECT_EQ(KvPermanentWindowCount(), m_nWindowsBefore + 1);
    // Creation installs AfxWndProc as the window procedure.
    EXPECT_EQ((WNDPROC)::GetWindowLongPtrW(hWnd, GWLP_WNDPROC), AfxWndProc);

    // Any thread may look a window up.
    CWnd* pFromThread = nullptr;
    // The lookup runs on a second thread, which is joined before its result is read.
    std::thread([&] { pFromThread = CWnd::FromHandlePermanent(hWnd); }).join();
    EXPECT_EQ(pFromThread, &wnd);

    EXPECT_TRUE(wnd.DestroyWindow());
    // DestroyWindow detaches the object as well as destroying the window.
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST_F(MfcWin, ForeignWindowGetsOneTemporaryWrapperFreedAtIdle)
{
    HWND hForeign = CreateForeignStatic();
    ASSERT_TRUE(hForeign);
    EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), nullptr);
    CWnd* p1 = CWnd::FromHandle(hForeign);
    ASSERT_NE(p1, nullptr);
    // A handle with no permanent object gets a wrapper marked temporary. It is made on the first
    // lookup and returned again on the second.
    EXPECT_TRUE(p1->IsTemporary());
    EXPECT_EQ(p1->m_hWnd, hForeign);
    EXPECT_EQ(CWnd::FromHandle(hForeign), p1);
    EXPECT_EQ(KvTempObjectCount(), 1u);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // Inside a window procedure the wrappers stay.
    CTempProbeWnd probe;
    ASSERT_TRUE(probe.CreatePlain());
    probe.m_hForeign = hForeign;
    probe.SendMessage(WM_TEST_ACTION);
    // Still 1: the probe itself is permanent, and the foreign wrapper was neither freed nor
    // duplicated inside the handler.
    EXPECT_EQ(probe.m_nCountInside, 1u);
    EXPECT_TRUE(probe.m_bSameWrapper);

    // Outside any window procedure, the free takes effect.
    KvFreeTempObjects();
    EXPECT_EQ(KvTempObjectCount(), 0u);
    EXPECT_TRUE(::IsWindow(hForeign)) << "freeing a wrapper must not destroy its window";
    probe.DestroyWindow();
    ::DestroyWindow(hForeign);
}

TEST_F(MfcWin, AttachDetachAndSubclass)
{
    HWND hForeign = CreateForeignStatic();
    ASSERT_TRUE(hForeign);
    WNDPROC pfnStatic = (WNDPROC)::GetWindowLongPtrW(hForeign, GWLP_WNDPROC);
    {
        CWnd a, b;
        EXPECT_TRUE(a.Attach(hForeign));
        // The handle is already mapped to a, so b's Attach fails.
        EXPECT_FALSE(b.Attach(hForeign)) << "a window has one object";
        EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), &a);
        EXPECT_EQ(a.Detach(), hForeign);
        EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), nullptr);

        CStatic s;
        // Subclassing swaps in AfxWndProc but keeps the static's own procedure for the work it
        // does, as the text lookup shows.
        EXPECT_TRUE(s.SubclassWindow(hForeign));
        EXPECT_EQ((WNDPROC)::GetWindowLongPtrW(hForeign, GWLP_WNDPROC), AfxWndProc);
        CString str;
        s.GetWindowText(str);
        EXPECT_EQ(str, L"foreign") << "the static's own procedure still answers";
        // Unsubclassing puts the original procedure back and drops the map entry.
        EXPECT_EQ(s.UnsubclassWindow(), hForeign);
        EXPECT_EQ((WNDPROC)::GetWindowLongPtrW(hForeign, GWLP_WNDPROC), pfnStatic);
        EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), nullptr);
    }
    EXPECT_TRUE(::IsWindow(hForeign)) << "detached windows outlive their objects";
    ::DestroyWindow(hForeign);
}

TEST_F(MfcWin, SafeHandlesOnNullPointers)
{
    CPlainWnd wnd;
    ASSERT_TRUE(wnd.CreatePlain());
    // No child has ID 4321, so GetDlgItem yields null.
    CWnd* pMissing = wnd.GetDlgItem(4321);
    EXPECT_EQ(pMissing, nullptr);
    // The safe-handle accessors return null when called through a null pointer.
    EXPECT_EQ(pMissing->GetSafeHwnd(), nullptr);
    EXPECT_EQ((HWND)*pMissing, nullptr);
    CFont* pFont = Opaque<CFont>(nullptr);
    EXPECT_EQ(pFont->GetSafeHandle(), nullptr);
    CDC* pDC = Opaque<CDC>(nullptr);
    EXPECT_EQ(pDC->GetSafeHdc(), nullptr);
    CMenu* pMenu = wnd.GetMenu();
    // The window has no menu, so GetMenu gives null, and the accessor still returns a null handle.
    EXPECT_EQ(pMenu->GetSafeHmenu(), nullptr);
    wnd.DestroyWindow();
}

TEST_F(MfcWin, CodeCreatedControlGetsPreSubclassWindowBeforeItsCreate)
{
    CPlainWnd parent;
    ASSERT_TRUE(parent.CreatePlain());
    CCreateLogButton button;
    // The button is created in code rather than from a dialog template, so PreSubclassWindow must
    // come before WM_CREATE.
    ASSERT_TRUE(button.Create(L"text", WS_CHILD | WS_VISIBLE, CRect(5, 5, 80, 30), &parent, 321));
    EXPECT_EQ(JoinEvents(), "pre create:ownerdraw");
    EXPECT_EQ(button.m_hWndAtPreSubclass, button.m_hWnd);
    EXPECT_EQ(button.m_nFirstMessage, (UINT)WM_NCCREATE) << "our procedure sees the window from its first message";
    EXPECT_EQ(button.GetDlgCtrlID(), 321);
    EXPECT_EQ(CWnd::FromHandlePermanent(button.m_hWnd), &button);
    CString str;
    button.GetWindowText(str);
    EXPECT_EQ(str, L"text");
    parent.DestroyWindow();
    EXPECT_EQ(button.m_hWnd, nullptr) << "a child's object is detached when its parent goes";
}

TEST_F(MfcWin, CreationThatFailsLeavesNothingBehind)
{
    for (bool bRefuseCreate : {true, false})
    {
        g_events.clear();
        CRefuseWnd wnd;
        wnd.m_bRefuseCreate = bRefuseCreate;
        // Exactly one refusal per pass: first OnCreate refuses, then PreCreateWindow.
        wnd.m_bRefusePreCreate = !bRefuseCreate;
        EXPECT_FALSE(wnd.CreateEx(0, nullptr, L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        EXPECT_EQ(wnd.m_hWnd, nullptr);
        // Either way the object hears that it has no window (self-deleting objects clean up there).
        EXPECT_EQ(JoinEvents(), "PostNcDestroy");
    }
}

TEST_F(MfcWin, RegisteredWndClassIsReused)
{
    // Registering the same style and cursor twice is expected to return the same class-name
    // pointer.
    LPCTSTR a = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW));
    LPCTSTR b = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    WNDCLASSW wc;
    EXPECT_TRUE(::GetClassInfoW(AfxGetInstanceHandle(), a, &wc));
    // The registered class keeps exactly the style passed in.
    EXPECT_EQ(wc.style, (UINT)CS_DBLCLKS);

    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, a, L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    wchar_t szClass[128];
    ::GetClassNameW(wnd.m_hWnd, szClass, 128);
    EXPECT_STREQ(szClass, a);
    wnd.DestroyWindow();
}

TEST_F(MfcWin, FormatKeepsWideStrings)
{
    CString str;
    // With a wide format string, %s takes wide arguments, so the non-ASCII text is copied
    // unchanged.
    str.Format(L"%s=%d (%s)", L"键", 5, L"宽字符");
    EXPECT_EQ(str, L"键=5 (宽字符)");
}

TEST_F(MfcWin, RunTimeClasses)
{
    CBasicDlg dlg;
    // IsKindOf follows the run-time class's base chain, so the dialog matches CDialog and CWnd but
    // not CButton.
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(dlg.IsKindOf(RUNTIME_CLASS(CButton)));
    CWnd* pWnd = &dlg;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, pWnd), &dlg);
    // DYNAMIC_DOWNCAST yields null when the object is not of the named class.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CEdit, pWnd), nullptr);
    EXPECT_STREQ(CEdit().GetRuntimeClass()->m_lpszClassName, "CEdit");

    // Built through the run-time class alone; the caller owns the result and deletes it below.
    CObject* pObject = RUNTIME_CLASS(CNoDialog)->CreateObject();
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CNoDialog)));
    EXPECT_EQ(static_cast<CNoDialog*>(pObject)->m_nValue, 41);
    delete pObject;
    EXPECT_EQ(RUNTIME_CLASS(CWnd)->CreateObject(), nullptr) << "CWnd is not creatable";
}

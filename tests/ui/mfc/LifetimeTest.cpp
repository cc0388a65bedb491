// Windows that destroy and delete themselves (or are deleted by their parent)
// inside their own messages. The objects live in quarantined memory: after
// delete it is filled with 0xDD and kept, so that any write by the window
// procedure afterwards shows, and a virtual call through it crashes the test.
#include "MfcWinTest.h"

namespace
{
// A modeless dialog that closes itself on Cancel and deletes itself.
class CSelfDeletingDlg : public CBasicDlg
{
public:
    KV_QUARANTINED
    static int s_nDeleted;

protected:
    void OnCancel() override
    {
        LogEvent("OnCancel");
        DestroyWindow();
    }
    void PostNcDestroy() override
    {
        ++s_nDeleted;
        delete this;
    }
};
int CSelfDeletingDlg::s_nDeleted = 0;

// Destroys itself in OnCommand and then reports the command as not handled,
// which must not lead to default processing on the deleted object.
class CUnhandledAfterDeleteWnd : public CPlainWnd
{
public:
    KV_QUARANTINED

protected:
    BOOL OnCommand(WPARAM, LPARAM) override
    {
        DestroyWindow();
        return FALSE;
    }
    void PostNcDestroy() override { delete this; }
};

// Deletes itself (and so its window) from a handler, without DestroyWindow first.
class CDeleteInHandlerWnd : public CPlainWnd
{
public:
    KV_QUARANTINED

protected:
    afx_msg LRESULT OnTestAction(WPARAM, LPARAM)
    {
        delete this;
        return 31;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDeleteInHandlerWnd, CPlainWnd)
    ON_MESSAGE(WM_TEST_ACTION, OnTestAction)
END_MESSAGE_MAP()

// A child that asks its parent to delete it from inside its own click.
class CVictimButton : public CButton
{
public:
    KV_QUARANTINED

protected:
    afx_msg void OnLButtonDown(UINT, CPoint)
    {
        ::SendMessageW(::GetParent(m_hWnd), WM_TEST_KILLME, 0, 0);
        // From here on nothing of this object exists: only locals are touched.
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CVictimButton, CButton)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CParentOfVictim : public CPlainWnd
{
public:
    CVictimButton* m_pChild = nullptr;

protected:
    afx_msg LRESULT OnKillMe(WPARAM, LPARAM)
    {
        delete m_pChild;
        m_pChild = nullptr;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentOfVictim, CPlainWnd)
    ON_MESSAGE(WM_TEST_KILLME, OnKillMe)
END_MESSAGE_MAP()

// Runs its own modal loop and destroys and deletes itself inside it.
class CLoopingWnd : public CPlainWnd
{
public:
    KV_QUARANTINED

protected:
    afx_msg LRESULT OnTestAction(WPARAM, LPARAM)
    {
        DestroyWindow();
        return 0;
    }
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLoopingWnd, CPlainWnd)
    ON_MESSAGE(WM_TEST_ACTION, OnTestAction)
END_MESSAGE_MAP()

// Children created with new that delete themselves when their parent goes.
class CSelfDeletingChild : public CButton
{
public:
    KV_QUARANTINED
    static int s_nDeleted;

protected:
    void PostNcDestroy() override
    {
        ++s_nDeleted;
        delete this;
    }
};
int CSelfDeletingChild::s_nDeleted = 0;
} // namespace

TEST_F(MfcWin, ModelessDialogDeletesItselfInsideItsCancel)
{
    CSelfDeletingDlg::s_nDeleted = 0;
    CSelfDeletingDlg* pDlg = new CSelfDeletingDlg;
    ASSERT_TRUE(pDlg->Create(IDD_BASIC));
    HWND hWnd = pDlg->m_hWnd;
    HWND hCustom = pDlg->m_custom.m_hWnd;
    ::SendMessageW(hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(JoinEvents(), "OnCancel");
    EXPECT_EQ(CSelfDeletingDlg::s_nDeleted, 1);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hCustom), nullptr);
    EXPECT_EQ(CQuarantine::FreedCount(), 1u);
    EXPECT_TRUE(CQuarantine::CheckAndRelease()) << "the deleted dialog was written to";

    // The same through the close box: WM_CLOSE, IDCANCEL, in the dialog's own loop.
    pDlg = new CSelfDeletingDlg;
    ASSERT_TRUE(pDlg->Create(IDD_BASIC));
    hWnd = pDlg->m_hWnd;
    ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hWnd); }));
    EXPECT_EQ(CSelfDeletingDlg::s_nDeleted, 2);
    EXPECT_TRUE(CQuarantine::CheckAndRelease());
}

TEST_F(MfcWin, NoDefaultProcessingAfterTheObjectIsGone)
{
    CUnhandledAfterDeleteWnd* pWnd = new CUnhandledAfterDeleteWnd;
    ASSERT_TRUE(pWnd->CreatePlain());
    HWND hWnd = pWnd->m_hWnd;
    ::SendMessageW(hWnd, WM_COMMAND, 1234, 0);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CQuarantine::FreedCount(), 1u);
    EXPECT_TRUE(CQuarantine::CheckAndRelease());

    // delete this inside a handler: the destructor takes the window down.
    CDeleteInHandlerWnd* pSelf = new CDeleteInHandlerWnd;
    ASSERT_TRUE(pSelf->CreatePlain());
    hWnd = pSelf->m_hWnd;
    EXPECT_EQ(::SendMessageW(hWnd, WM_TEST_ACTION, 0, 0), 31);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_TRUE(CQuarantine::CheckAndRelease());
}

TEST_F(MfcWin, ParentDeletesAChildInsideTheChildsMessage)
{
    CParentOfVictim parent;
    ASSERT_TRUE(parent.CreatePlain());
    parent.m_pChild = new CVictimButton;
    ASSERT_TRUE(parent.m_pChild->Create(L"victim", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 12));
    HWND hChild = parent.m_pChild->m_hWnd;
    ::SendMessageW(hChild, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(parent.m_pChild, nullptr);
    EXPECT_FALSE(::IsWindow(hChild));
    EXPECT_EQ(CWnd::FromHandlePermanent(hChild), nullptr);
    EXPECT_EQ(CQuarantine::FreedCount(), 1u);
    EXPECT_TRUE(CQuarantine::CheckAndRelease()) << "the deleted child was written to";
    EXPECT_TRUE(parent.IsWindow());
    parent.DestroyWindow();
}

TEST_F(MfcWin, WindowDeletesItselfInsideItsOwnModalLoop)
{
    CLoopingWnd* pWnd = new CLoopingWnd;
    ASSERT_TRUE(pWnd->CreatePlain());
    HWND hWnd = pWnd->m_hWnd;
    pWnd->PostMessage(WM_TEST_ACTION);
    EXPECT_EQ(RunLoopBounded(*pWnd), -1);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_TRUE(CQuarantine::CheckAndRelease()) << "the loop touched the deleted object";
}

TEST_F(MfcWin, ChildrenDeleteThemselvesWhenTheirParentIsDestroyed)
{
    CSelfDeletingChild::s_nDeleted = 0;
    CPlainWnd parent;
    ASSERT_TRUE(parent.CreatePlain());
    for (int i = 0; i < 3; ++i)
    {
        CSelfDeletingChild* p = new CSelfDeletingChild;
        ASSERT_TRUE(p->Create(L"c", WS_CHILD, CRect(0, 20 * i, 40, 20 * i + 18), &parent, 100 + i));
    }
    parent.DestroyWindow();
    EXPECT_EQ(CSelfDeletingChild::s_nDeleted, 3);
    EXPECT_TRUE(CQuarantine::CheckAndRelease());
}

TEST_F(MfcWin, DestroyingTheObjectOfALiveWindowDestroysTheWindow)
{
    HWND hWnd = nullptr;
    {
        CBasicDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_BASIC));
        hWnd = dlg.m_hWnd;
        dlg.EndDialog(IDOK); // hidden, as after the client's login loop
    }
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST_F(MfcWin, MainWindowGoneEndsTheProgramLoop)
{
    CPlainWnd* pMain = new CPlainWnd;
    ASSERT_TRUE(pMain->CreatePlain());
    theApp.m_pMainWnd = pMain;
    pMain->DestroyWindow();
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(DrainMessages(), 0) << "destroying the main window posts a quit request";
    delete pMain;

    // Deleting the object of the main window forgets it too (no quit then).
    CPlainWnd* pOther = new CPlainWnd;
    theApp.m_pMainWnd = pOther;
    delete pOther;
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

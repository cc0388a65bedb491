/*
 * Implements the helpers that the window-layer tests share: an event log that handlers append to
 * and tests read back joined, message pumps whose every wait has an end, the scripted application
 * object, the fixture checks run around each test, the quarantine allocator, and the controls and
 * dialog bound to IDD_BASIC. Every pump passes each message through AfxPreTranslateMessage before
 * translating and dispatching it, so dialogs and controls see keys as they would in a program
 * loop. SetUp and TearDown share g_events, theApp and the permanent-window count: each test starts
 * with an empty log and no main window, and must end with no queued quit request and the same
 * window count it started with. Quarantined blocks are scanned and freed only when a test calls
 * CheckAndRelease.
 */
#include "MfcWinTest.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// SetUp clears it, LogEvent appends to it and JoinEvents reads it.
std::vector<std::string> g_events;
// The only application object; InitInstance and ExitInstance branch on its m_scenario.
CTestApp theApp;

namespace
{
// A touch of a deleted window object usually ends in an access violation:
// end the run at once with a message instead of leaving it to a debugger.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* pInfo)
{
    // The code and address go to stderr and are flushed before TerminateProcess, which ends the
    // process at once with exit code 3 and skips the runtime's normal shutdown.
    fprintf(stderr, "test_mfcwin: crash, exception 0x%08lx at %p\n", pInfo->ExceptionRecord->ExceptionCode,
            pInfo->ExceptionRecord->ExceptionAddress);
    fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
// Installs the filter during static initialisation, before any test runs; the comma expression
// only lets the call initialise a namespace-scope constant.
const bool g_bCrashFilter = (::SetUnhandledExceptionFilter(ReportCrash), true);
} // namespace

void LogEvent(const char* pszFormat, ...)
{
    // Text longer than 255 characters is cut by vsnprintf, which still terminates the buffer.
    char sz[256];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(sz, sizeof(sz), pszFormat, args);
    va_end(args);
    g_events.push_back(sz);
}

std::string JoinEvents()
{
    // Events are joined by single spaces with none at either end: "a" and "b" give "a b", and an
    // empty log gives an empty string.
    std::string str;
    for (const std::string& e : g_events)
    {
        if (!str.empty())
            str += ' ';
        str += e;
    }
    return str;
}

static void DispatchOne(MSG& msg)
{
    // A nonzero result means the pre-translation chain consumed the message, so it is neither
    // translated nor dispatched, just as a dialog that swallows Enter would have it.
    if (!AfxPreTranslateMessage(&msg))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs)
{
    // The deadline is computed once. Each pass empties the queue, testing the predicate after
    // every dispatched message, and then sleeps until input arrives or the remaining time runs
    // out. With a 5000 ms limit and a predicate that becomes true after 1200 ms, it returns true
    // at about 1200 ms; if the predicate never holds, it returns false once the deadline is
    // reached.
    ULONGLONG deadline = ::GetTickCount64() + dwTimeoutMs;
    for (;;)
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // The pump stops at a quit request instead of waiting out the deadline, and posts it
            // again so that DrainMessages or an enclosing loop still finds it.
            if (msg.message == WM_QUIT)
            {
                ::PostQuitMessage((int)msg.wParam); // not ours to take
                return pred();
            }
            DispatchOne(msg);
            if (pred())
                return true;
        }
        // Tested again once the queue is empty, so a predicate that became true without any
        // dispatched message is seen before the wait.
        if (pred())
            return true;
        ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)(deadline - now), QS_ALLINPUT);
    }
}

void PumpFor(DWORD dwMs)
{
    // The predicate never holds, so this returns only at the deadline or at a WM_QUIT.
    PumpUntil([] { return false; }, dwMs);
}

namespace
{
// The window whose loop the timer ends. It is global because the thread timer has no window and
// the callback gets no object.
CWnd* g_pLoopWnd = nullptr;
void CALLBACK EndLoopTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // Does nothing when no bounded loop is running.
    if (g_pLoopWnd)
        g_pLoopWnd->EndModalLoop(KV_TIMED_OUT);
}
} // namespace

// Registers the window, starts a thread timer whose callback ends the loop with KV_TIMED_OUT, and
// runs the modal loop. The timer is killed and the pointer cleared before returning, so no later
// tick reaches a window that the loop may already have deleted.
int RunLoopBounded(CWnd& wnd, DWORD dwTimeoutMs)
{
    g_pLoopWnd = &wnd;
    UINT_PTR nTimer = ::SetTimer(nullptr, 0, dwTimeoutMs, EndLoopTimer);
    int nResult = wnd.RunModalLoop();
    ::KillTimer(nullptr, nTimer);
    g_pLoopWnd = nullptr;
    return nResult;
}

int DrainMessages()
{
    // Stays -1 when no quit request is met. Each WM_QUIT overwrites it and draining goes on, so
    // the code of the last quit request met is returned.
    int nQuit = -1;
    MSG msg;
    // Bounded: a window that keeps posting to itself cannot hold us.
    for (int i = 0; i < 10000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
    {
        if (msg.message == WM_QUIT)
        {
            nQuit = (int)msg.wParam;
            continue;
        }
        DispatchOne(msg);
    }
    return nQuit;
}

// ---- application ------------------------------------------------------------------------

BOOL CTestApp::InitInstance()
{
    // Each scenario is one start-up path: initialisation that fails, one that queues a quit with
    // code 7, and one whose main window closes itself. Any other value starts normally and idles.
    switch (m_scenario)
    {
    case AppInitFails:
        return FALSE;
    case AppQuitCode:
        ::PostQuitMessage(7);
        return TRUE;
    case AppMainWindowCloses: {
        CPlainWnd* pWnd = new CPlainWnd;
        // m_pOwnedMain keeps the object apart from m_pMainWnd, which is cleared when the posted
        // WM_CLOSE destroys the window.
        m_pOwnedMain = pWnd;
        pWnd->CreatePlain(L"main");
        m_pMainWnd = pWnd;
        pWnd->PostMessage(WM_CLOSE); // the default closing destroys it
        return TRUE;
    }
    default:
        return TRUE;
    }
}

int CTestApp::ExitInstance()
{
    ++m_nExitCalls;
    int nCode = CWinApp::ExitInstance();
    // In the AppInitFails scenario the result is 5 whatever the base returned; the base cleanup
    // still runs and is counted.
    return m_scenario == AppInitFails ? 5 : nCode;
}

// ---- fixture -----------------------------------------------------------------------------

void MfcWin::SetUp()
{
    EXPECT_EQ(DrainMessages(), -1) << "a quit request was left by an earlier test";
    g_events.clear();
    theApp.m_pMainWnd = nullptr;
    // The baseline for TearDown: every window the test creates must be gone from the permanent
    // handle map by its end.
    m_nWindowsBefore = KvPermanentWindowCount();
}

void MfcWin::TearDown()
{
    // Cleared in both SetUp and TearDown, so a test that made one of its own objects the main
    // window leaves no pointer to it behind.
    theApp.m_pMainWnd = nullptr;
    EXPECT_EQ(DrainMessages(), -1) << "the test left a quit request";
    EXPECT_EQ(KvPermanentWindowCount(), m_nWindowsBefore) << "the test left windows in the handle map";
    // Temporary wrapper objects are freed first, so the count that follows must be zero.
    KvFreeTempObjects();
    EXPECT_EQ(KvTempObjectCount(), 0u);
    // The hooks are reset so that one test's handlers never answer another test's message boxes or
    // exceptions.
    KvSetMessageBoxHook(nullptr);
    KvSetExceptionHook(nullptr);
}

// ---- quarantine ---------------------------------------------------------------------------

namespace
{
// One quarantined block: its address, and the size given to operator delete, which the scan needs
// in order to check every byte.
struct CFreedBlock
{
    unsigned char* p;
    size_t n;
};
std::vector<CFreedBlock> g_freed;
} // namespace

void* CQuarantine::Alloc(size_t n)
{
    // New memory is filled with 0xCD, so fields that are never set hold a known value that differs
    // from the 0xDD of freed blocks.
    void* p = std::malloc(n);
    std::memset(p, 0xCD, n);
    return p;
}

void CQuarantine::Free(void* p, size_t n)
{
    // The block is filled with 0xDD and kept, not freed, until CheckAndRelease. Any later write
    // leaves a byte other than 0xDD, and no other allocation can reuse the address in the
    // meantime.
    std::memset(p, 0xDD, n);
    g_freed.push_back({(unsigned char*)p, n});
}

bool CQuarantine::CheckAndRelease()
{
    // Every byte of every block is scanned even after a bad one is found, because each block must
    // still be freed and the list emptied, so the next test starts with no quarantined blocks.
    bool bIntact = true;
    for (const CFreedBlock& b : g_freed)
    {
        for (size_t i = 0; i < b.n; ++i)
        {
            if (b.p[i] != 0xDD)
                bIntact = false;
        }
        std::free(b.p);
    }
    g_freed.clear();
    return bIntact;
}

size_t CQuarantine::FreedCount()
{
    // The number of blocks deleted since the last CheckAndRelease.
    return g_freed.size();
}

// ---- controls -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTestCustomCtrl, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT(NM_CLICK, OnReflectClick)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnReflectDblClk)
END_MESSAGE_MAP()

CTestCustomCtrl::CTestCustomCtrl()
{
    // Registers the class with the default window procedure each time an object is built;
    // CS_DBLCLKS lets the control receive double-click messages.
    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = KV_TEST_CUSTOM_CLASS;
    AfxRegisterClass(&wc);
}

LRESULT CTestCustomCtrl::Notify(UINT nCode)
{
    // The header carries the control's own handle and id. When the parent reflects the
    // notification, SendMessage returns the *pResult set by OnReflectClick (3) or OnReflectDblClk
    // (7).
    NMHDR hdr = {m_hWnd, (UINT_PTR)GetDlgCtrlID(), nCode};
    return ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, hdr.idFrom, (LPARAM)&hdr);
}

void CTestCustomCtrl::PreSubclassWindow()
{
    // Counted when DDX_Control attaches this object to the control the template created.
    ++m_nPreSubclass;
    CWnd::PreSubclassWindow();
}

void CTestCustomCtrl::OnLButtonDown(UINT, CPoint)
{
    ++m_nLButtonDown;
}

void CTestCustomCtrl::OnReflectClick(NMHDR*, LRESULT* pResult)
{
    // The two reflected handlers answer with different values, 3 and 7, so a test can tell which
    // one ran.
    ++m_nReflectClick;
    *pResult = 3;
}

void CTestCustomCtrl::OnReflectDblClk(NMHDR*, LRESULT* pResult)
{
    ++m_nReflectDblClk;
    *pResult = 7;
}

BOOL CRecordEdit::PreTranslateMessage(MSG* pMsg)
{
    // The key is logged before it is passed on, so it appears in the log even if a later stage
    // consumes it.
    if (pMsg->message == WM_KEYDOWN)
        LogEvent("%s:key%u", m_pszName, (unsigned)pMsg->wParam);
    return CEdit::PreTranslateMessage(pMsg);
}

void CDrawButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Records which control id and window the owner-draw request named, paints the whole item
    // black and logs the call.
    ++m_nDrawn;
    m_nLastCtlID = lpDrawItemStruct->CtlID;
    m_hLastItem = lpDrawItemStruct->hwndItem;
    ::FillRect(lpDrawItemStruct->hDC, &lpDrawItemStruct->rcItem, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    LogEvent("control:DrawItem");
}

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

HBRUSH CColorStatic::CtlColor(CDC*, UINT)
{
    // Counts each reflected colour request; the brush belongs to the object and is created blue in
    // its constructor.
    ++m_nAsked;
    return m_brush;
}

// ---- the basic dialog ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBasicDlg, CDialog)
    ON_MESSAGE(WM_TEST_END, OnTestEnd)
    ON_WM_TIMER()
    ON_WM_SHOWWINDOW()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CBasicDlg::CBasicDlg(CWnd* pParent, UINT nIDTemplate) : CDialog(nIDTemplate, pParent)
{
}

void CBasicDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // With the flag off only the base exchange runs, and no control is attached or exchanged.
    if (!m_bExchangeControls)
        return;
    // The DDX_Control calls attach the template controls to the member objects; the text, check
    // and number exchanges then move m_strText, m_nCheck and m_nNumber in the direction pDX gives.
    DDX_Control(pDX, IDC_CUSTOM, m_custom);
    DDX_Control(pDX, IDC_OWNERDRAW, m_ownerDraw);
    DDX_Control(pDX, IDC_SWATCH, m_swatch);
    DDX_Control(pDX, IDC_EDIT, m_edit);
    DDX_Text(pDX, IDC_EDIT, m_strText);
    DDX_Check(pDX, IDC_CHECK, m_nCheck);
    DDX_Text(pDX, IDC_NUMBER, m_nNumber);
}

BOOL CBasicDlg::OnInitDialog()
{
    // The base runs first, so the member controls are attached and filled before m_pfnInit sees
    // them.
    CDialog::OnInitDialog();
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    m_hOwnerAtInit = hOwner;
    // With no owner the flag stays TRUE.
    m_bOwnerEnabledAtInit = hOwner ? ::IsWindowEnabled(hOwner) : TRUE;
    // The watchdog: OnTimer ends a loop that nothing else ends with KV_TIMED_OUT after 10 seconds.
    SetTimer(IDT_WATCHDOG, 10000);
    if (m_pfnInit)
        m_pfnInit(this);
    return TRUE;
}

void CBasicDlg::OnOK()
{
    ++m_nOnOK;
    LogEvent("OnOK");
    CDialog::OnOK();
}

void CBasicDlg::OnCancel()
{
    ++m_nOnCancel;
    LogEvent("OnCancel");
    CDialog::OnCancel();
}

BOOL CBasicDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        LogEvent("dlg:key%u", (unsigned)pMsg->wParam);
        // Every key-down is logged, but Enter and Escape are consumed only when m_bSwallowKeys is
        // set, and then the dialog's OK and Cancel handling never sees them.
        if (m_bSwallowKeys && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
            return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CBasicDlg::OnTestEnd(WPARAM wParam, LPARAM)
{
    // The end code is taken from wParam, so WM_TEST_END sent with 4 ends the dialog's loop with 4.
    EndDialog((int)wParam);
    return 0;
}

void CBasicDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_WATCHDOG)
    {
        EndDialog(KV_TIMED_OUT); // ends whichever loop runs on the dialog
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CBasicDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    // Either path can record the show, WM_SHOWWINDOW here or a position change with SWP_SHOWWINDOW
    // below; the flag is never cleared.
    if (bShow)
        m_bEverVisible = true;
    CDialog::OnShowWindow(bShow, nStatus);
}

void CBasicDlg::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    if (lpwndpos->flags & SWP_SHOWWINDOW)
        m_bEverVisible = true;
    CDialog::OnWindowPosChanged(lpwndpos);
}

BOOL CPlainWnd::CreatePlain(LPCTSTR lpszTitle, DWORD dwStyle)
{
    // A top-level window with no class name, no parent and no menu, placed at 40,40 and 300 by 200
    // pixels.
    return CreateEx(0, nullptr, lpszTitle, dwStyle, 40, 40, 300, 200, nullptr, nullptr);
}

/*
 * Implements the helpers declared in KitTest.h and the process-wide set-up for the kit tests.
 * Namespace-scope initialisers install a crash filter that prints the exception and ends the
 * process with code 3, and register a gtest environment that starts a GDI+ session and loads the
 * area file once before any test. The pumps, the synthetic click, the receiver window procedure
 * and ChildRect serve the tests. The Kit fixture counts permanent windows before each test and
 * expects the same count after it.
 */
#include "KitTest.h"

#include "common/CommonData.h"
#include "common/Messages.h"
#include "TestPump.h"
#include "ui/GdiPlusSession.h"

#include <cstdio>

namespace
{
// Prints the exception code and address, then terminates at once; stderr is flushed first because
// TerminateProcess skips normal stream cleanup.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* pInfo)
{
    fprintf(stderr, "test_kit: crash, exception 0x%08lx at %p\n", pInfo->ExceptionRecord->ExceptionCode,
            pInfo->ExceptionRecord->ExceptionAddress);
    fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
// The comma expression lets SetUnhandledExceptionFilter run during static initialisation, before
// any test starts.
const bool g_bCrashFilter = (::SetUnhandledExceptionFilter(ReportCrash), true);

class CKitEnvironment : public ::testing::Environment
{
public:
    // The GDI+ session lives from before the first test until after the last, so every test can
    // draw with Gdiplus.
    void SetUp() override
    {
        m_pGdiPlus = new CGdiPlusSession;
        GetCommonData()->LoadAreaFile();
    }
    void TearDown() override { delete m_pGdiPlus; }
    CGdiPlusSession* m_pGdiPlus = nullptr;
};
::testing::Environment* const g_pEnv = ::testing::AddGlobalTestEnvironment(new CKitEnvironment);
} // namespace

bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs)
{
    return PumpMessagesUntil(pred, dwTimeoutMs);
}

void PumpFor(DWORD dwMs)
{
    // The predicate never holds, so messages are dispatched for the whole dwMs.
    PumpUntil([] { return false; }, dwMs);
}

void SendLeftClick()
{
    // A button-down and button-up pair with no coordinates, so the click lands wherever the cursor
    // is.
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

CReceiver::CReceiver()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KvKitTestReceiver";
    ::RegisterClassW(&wc);
    m_hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                               nullptr);
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
}

CReceiver::~CReceiver()
{
    ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CReceiver::Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // GWLP_USERDATA is zero for messages that arrive before the constructor stores this, so those
    // go to DefWindowProcW.
    CReceiver* pThis = (CReceiver*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    if (pThis && (nMsg == WM_DROPSEL_CHOSEN || nMsg == WM_AREA_SELECTED))
    {
        Posted posted = {nMsg, wParam, lParam, L""};
        if (nMsg == WM_DROPSEL_CHOSEN)
        {
            // For WM_DROPSEL_CHOSEN, wParam carries a BSTR; its text is copied with its stored
            // length and the BSTR is freed here.
            BSTR bstr = (BSTR)wParam;
            posted.strText.assign(bstr, ::SysStringLen(bstr));
            ::SysFreeString(bstr);
        }
        pThis->m_posted.push_back(posted);
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

// Converts the child's screen rectangle into its parent's client coordinates; both corners are
// mapped as two points.
CRect ChildRect(HWND hChild)
{
    CRect rc;
    ::GetWindowRect(hChild, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(hChild), (LPPOINT)&rc, 2);
    return rc;
}

void Kit::SetUp()
{
    m_nWindowsBefore = KvPermanentWindowCount();
}

void Kit::TearDown()
{
    // Pumps 10 ms first so windows destroyed during the test have been fully removed before the
    // count is taken.
    PumpFor(10);
    EXPECT_EQ(KvPermanentWindowCount(), m_nWindowsBefore) << "a window was left behind";
}

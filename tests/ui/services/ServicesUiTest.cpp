#include "ServicesUiTest.h"

#include "cef/CefApp.h"
#include "client/insurance/InsuranceInformationDlg.h"
#include "client/web/ModuleWebClientDlg.h"
#include "client/web/WebClient.h"

#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "mfc/MessageBox.h"
#include "TestPump.h"
#include "TestUtil.h"
#include "ui/GdiPlusSession.h"

#include <algorithm>
#include <memory>

namespace
{
// Registered through g_pEnv during static initialisation, so gtest calls SetUp before the first
// test and TearDown after the last, and everything set here is shared by every test in the run.
class CServicesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Settings, log and pictures of the pages go into a program folder
        // of the test's own, not beside the test program.
        m_strProgramDir = BeginProgramDir(L"services-ui");
        // Held for the whole run and released in TearDown before the program folder is ended.
        m_pGdiPlus.reset(new CGdiPlusSession);
        CCommonData* pData = GetCommonData();
        pData->LoadAreaFile();
        pData->m_strApiBase = CFakePlatform::Base();
        SessionInfo session;
        // ASSERT_TRUE returns from SetUp when the demo login fails, so the session, the web host
        // variable and CEF are then never set up.
        ASSERT_TRUE(CFakePlatform::LoginDemoUser(session));
        pData->SetSession(session);
        // The insurance pages' notes and terms come from the web host: the
        // test's own service stands in for it.
        ::SetEnvironmentVariableW(L"KV_WEB_HOST_BASE", CFakePlatform::Base());
        CefSettings settings;
        // With CEF's multi-threaded message loop, CEF runs its own UI thread, so the test thread
        // only pumps its own Windows messages.
        settings.multi_threaded_message_loop = 1;
        CefInitialize(CefMainArgs(::GetModuleHandleW(nullptr)), settings, nullptr, nullptr);
    }
    void TearDown() override
    {
        CefShutdown();
        ::SetEnvironmentVariableW(L"KV_WEB_HOST_BASE", nullptr);
        m_pGdiPlus.reset();
        EndProgramDir(m_strProgramDir);
    }
    std::unique_ptr<CGdiPlusSession> m_pGdiPlus;
    CString m_strProgramDir;
};
::testing::Environment* const g_pEnv = ::testing::AddGlobalTestEnvironment(new CServicesEnvironment);

// The live CBoxScript, or null; with null, ScriptedBox answers IDOK and records nothing.
CBoxScript* g_pScript = nullptr;

// A null text or caption is kept as an empty string. m_onShow runs before the answer is chosen, so
// a check can run while the box counts as open. Answers are taken from the front: with m_answers
// {IDCANCEL, IDYES}, the first box gets IDCANCEL, the second IDYES, and every later box IDOK.
int ScriptedBox(HWND, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType)
{
    if (!g_pScript)
        return IDOK;
    ShownBox box = {pszText ? pszText : L"", pszCaption ? pszCaption : L"", uType};
    g_pScript->m_shown.push_back(box);
    if (g_pScript->m_onShow)
        g_pScript->m_onShow(box);
    if (g_pScript->m_answers.empty())
        return IDOK;
    int n = g_pScript->m_answers.front();
    g_pScript->m_answers.erase(g_pScript->m_answers.begin());
    return n;
}

// Every live CWhileModal in construction order; any tick of any of their timers runs all of them.
std::vector<CWhileModal*> g_modalActions;

void CALLBACK ModalTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    // Iterates over a copy, so an action that destroys a CWhileModal, which erases it from the
    // global list, does not disturb the loop. With two live instances, each timer runs both
    // actions, so each action runs about twice per 50 ms.
    std::vector<CWhileModal*> actions = g_modalActions;
    for (CWhileModal* p : actions)
        if (p->m_fn)
            p->m_fn();
}
} // namespace

bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs)
{
    return PumpMessagesUntil(pred, dwTimeoutMs);
}

void PumpFor(DWORD dwMs)
{
    // The predicate is never true, so this always pumps for the full dwMs.
    PumpUntil([] { return false; }, dwMs);
}

CTestHost::CTestHost()
{
    // From the second host on, the class is already registered, so RegisterClassW fails and the
    // window is made from the existing class.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = L"KvServicesTestHost";
    ::RegisterClassW(&wc);
    m_hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"Kestavon_Win", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               1020, 730, nullptr, nullptr, wc.hInstance, nullptr);
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    // The pages find the main window through m_hMainWnd, so their posts land in m_posted; the
    // destructor clears it before the window goes.
    GetCommonData()->m_hMainWnd = m_hWnd;
}

CTestHost::~CTestHost()
{
    GetCommonData()->m_hMainWnd = nullptr;
    ::DestroyWindow(m_hWnd);
}

int CTestHost::Count(UINT nMsg) const
{
    // Counts by message id only; wParam and lParam are ignored.
    int n = 0;
    for (const MSG& m : m_posted)
        n += m.message == nMsg;
    return n;
}

bool WaitForNotesPage(CTestHost& host, CInsuranceInformationDlg* pInfo)
{
    ::RedrawWindow(pInfo->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    auto hidden = [&] {
        for (const MSG& m : host.m_posted)
            if (m.message == WM_SHOW_LOADING && m.wParam == 0)
                return true;
        return false;
    };
    // Loaded means the notes browser exists, is no longer loading, and a hide of the loading
    // pop-up (WM_SHOW_LOADING with wParam 0) has been recorded, within 15 s.
    bool bLoaded = PumpUntil([&] {
        CefRefPtr<CefBrowser> browser = pInfo->m_pNotesPage ? pInfo->m_pNotesPage->GetBrowser() : nullptr;
        return browser && !browser->IsLoading() && hidden();
    }, 15000);
    auto& posted = host.m_posted;
    // Runs even after a timeout, and drops every recorded WM_SHOW_LOADING, including any the test
    // posted before this call.
    posted.erase(std::remove_if(posted.begin(), posted.end(), [](const MSG& m) { return m.message == WM_SHOW_LOADING; }),
                 posted.end());
    return bLoaded;
}

LRESULT CALLBACK CTestHost::Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // GWLP_USERDATA is only set after CreateWindowExW returns, so messages sent during creation
    // find null and go to DefWindowProcW.
    CTestHost* pThis = (CTestHost*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    if (pThis && (nMsg == WM_SHOW_LOADING || nMsg == WM_SESSION_EXPIRED || nMsg == WM_INSURANCE_PAID ||
                  nMsg == WM_INSURANCE_SWITCH_PAGE))
    {
        MSG m = {hWnd, nMsg, wParam, lParam};
        pThis->m_posted.push_back(m);
        // The four recorded messages are answered with 0 and get no default handling.
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

CBoxScript::CBoxScript()
{
    // g_pScript holds a single script, so a newer CBoxScript replaces an older one.
    g_pScript = this;
    KvSetMessageBoxHook(ScriptedBox);
}

CBoxScript::~CBoxScript()
{
    KvSetMessageBoxHook(nullptr);
    g_pScript = nullptr;
}

bool CBoxScript::Saw(const wchar_t* pszText) const
{
    // Compares whole texts; a box whose text only contains pszText does not count.
    for (const ShownBox& b : m_shown)
        if (b.strText == pszText)
            return true;
    return false;
}

CWhileModal::CWhileModal(std::function<void()> fn) : m_fn(std::move(fn))
{
    g_modalActions.push_back(this);
    // A thread timer with no window: any message loop on this thread, modal ones included,
    // dispatches its WM_TIMER to ModalTimerProc. SetTimer chooses the id, which is kept for
    // KillTimer.
    m_nTimer = ::SetTimer(nullptr, 0, 50, ModalTimerProc);
}

CWhileModal::~CWhileModal()
{
    ::KillTimer(nullptr, m_nTimer);
    for (size_t i = 0; i < g_modalActions.size(); i++)
        if (g_modalActions[i] == this)
            g_modalActions.erase(g_modalActions.begin() + i--);
}

HWND FindShownWindow(const wchar_t* pszTitle)
{
    struct Find
    {
        const wchar_t* psz;
        HWND h;
    } find = {pszTitle, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            // Only top-level windows of the calling thread are enumerated. The first visible one
            // whose title matches exactly wins; titles are read into 255 characters.
            Find* p = (Find*)l;
            wchar_t sz[256] = L"";
            ::GetWindowTextW(h, sz, 256);
            if (::IsWindowVisible(h) && wcscmp(sz, p->psz) == 0)
            {
                p->h = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&find);
    return find.h;
}

void ClickButton(HWND hButton)
{
    ::PostMessageW(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::PostMessageW(hButton, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    // Posted rather than sent, at client point (3, 3), so the button handles the clicks while
    // pumping; 30 ms lets the resulting notification run.
    PumpFor(30);
}

void TypeText(HWND hEdit, const wchar_t* pszText)
{
    ::SetFocus(hEdit);
    for (const wchar_t* p = pszText; *p; p++)
        ::PostMessageW(hEdit, WM_CHAR, (WPARAM)*p, 1);
    PumpFor(30);
}

void PressKey(HWND hWnd, UINT vk)
{
    ::SetFocus(hWnd);
    ::PostMessageW(hWnd, WM_KEYDOWN, vk, 1);
    ::PostMessageW(hWnd, WM_KEYUP, vk, 0xC0000001);
    PumpFor(30);
}

void ChooseListEntry(HWND hCombo, int nIndex)
{
    ::SendMessageW(hCombo, CB_SETCURSEL, nIndex, 0);
    ::SendMessageW(::GetParent(hCombo), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hCombo), CBN_SELCHANGE),
                   (LPARAM)hCombo);
    PumpFor(10);
}

CString WindowText(HWND hWnd)
{
    // Texts longer than 1023 characters are cut.
    wchar_t sz[1024] = L"";
    ::GetWindowTextW(hWnd, sz, 1024);
    return sz;
}

Json::Value Control(const wchar_t* pszVerb, const wchar_t* pszName, const Json::Value& body)
{
    std::string reply;
    Json::StreamWriterBuilder w;
    // A null body is sent as an empty object; the reply is parsed whatever Raw returns.
    std::string text = body.isNull() ? "{}" : Json::writeString(w, body);
    CFakePlatform::Raw(pszVerb, CString(L"/__control/") + pszName, text, reply);
    return ParseJson(reply);
}

std::vector<Json::Value> RequestsTo(const char* pszMethod, const char* pszPath)
{
    std::vector<Json::Value> out;
    Json::Value all = CFakePlatform::Requests();
    // Both the method and the path must match exactly.
    for (const Json::Value& r : all)
        if (r["method"].asString() == pszMethod && r["path"].asString() == pszPath)
            out.push_back(r);
    return out;
}

void ServicesUi::SetUp()
{
    ASSERT_TRUE(CFakePlatform::Reset());
    // Both controls get an empty body, after the reset and before any page is made.
    Control(L"POST", L"insurance");
    Control(L"POST", L"lines");
    SetHttpTimeoutForTest(0);
    // Made in this order and deleted in reverse in TearDown, so the host outlives the box hook.
    m_pHost = new CTestHost;
    m_pBoxes = new CBoxScript;
}

void ServicesUi::TearDown()
{
    // Lets posted closes run before waiting (10 s by default) for the shared web client to go.
    PumpFor(20);
    // Every browser goes with its page; then the shared client lets go.
    EXPECT_TRUE(PumpUntil([] { return !HasWebClient(); })) << "a browser was left open";
    delete m_pBoxes;
    delete m_pHost;
    SetHttpTimeoutForTest(0);
}

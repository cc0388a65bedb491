/*
 * Gives the shell tests their process-wide setup and per-test helpers. A gtest global environment
 * creates a private program folder, starts GDI+, loads the area file, installs the message-box
 * hook and starts CEF. When CFakePlatform is reachable it also signs the demo user in; TearDown
 * undoes these steps in reverse. Boxes shown by the code under test go through Hook, which records
 * each box and pops a scripted answer under one mutex shared with Clear, Answer and Shown.
 * CTestMainWnd records private messages for counting, CModalScript drives steps from a thread
 * timer while a modal loop blocks, and the Shell fixture checks sign-in, resets state, creates the
 * main window and finally checks that no permanent window was left.
 */
#include "ShellTest.h"

#include "FakePlatform.h"
#include "TestUtil.h"
#include "cef/CefApp.h"
#include "common/CommonData.h"
#include "common/TextConvert.h"
#include "ui/GdiPlusSession.h"

#include <mutex>

namespace
{
// Every access to g_shown and g_answers takes this lock, so Hook and the test-side calls never
// interleave.
std::mutex g_csBoxes;
// Every box Hook saw since the last Clear, in the order shown.
std::vector<ShownBoxInfo> g_shown;
// Scripted results, taken front first by Hook; once empty, boxes get IDOK.
std::deque<int> g_answers;

// Made by BeginProgramDir in SetUp and handed back to EndProgramDir in TearDown.
CString g_strProgramDir;

// Registered through AddGlobalTestEnvironment, so SetUp runs once before the first test and
// TearDown once after the last.
class CShellEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Set up before the common data is used below, so its log, caches and settings land inside
        // this folder.
        g_strProgramDir = BeginProgramDir(L"shell");
        m_pGdiPlus = new CGdiPlusSession;
        CCommonData* pData = GetCommonData();
        pData->LoadAreaFile();
        // Installed before any test runs, so boxes reach Hook from the first test on.
        CMessageBoxes::Install();
        CefSettings settings;
        // A multi-threaded message loop runs CEF's UI thread apart from the test's thread, so
        // tests pump their own messages and can post tasks to TID_UI.
        settings.multi_threaded_message_loop = 1;
        CefInitialize(CefMainArgs(::GetModuleHandleW(nullptr)), settings, nullptr, nullptr);
        // Without the service the demo user stays signed out, and Shell::SetUp then fails each
        // test with a message instead of this setup failing.
        if (CFakePlatform::Available())
        {
            pData->m_strApiBase = CFakePlatform::Base();
            SessionInfo session;
            if (CFakePlatform::LoginDemoUser(session))
            {
                // Shell::SetUp asserts m_bLoggedIn, which this sign-in is expected to provide.
                pData->SetSession(session);
                pData->SetOtp(session.otp); // the web pages' one-time pass
            }
        }
    }
    void TearDown() override
    {
        // Reverse order of SetUp: CEF first, then GDI+, the common data, and last the folder the
        // common data wrote into.
        CefShutdown();
        delete m_pGdiPlus;
        DeleteCommonData(false);
        EndProgramDir(g_strProgramDir);
    }
    // Owned here: created in SetUp, deleted in TearDown.
    CGdiPlusSession* m_pGdiPlus = nullptr;
};
::testing::Environment* const g_pEnv = ::testing::AddGlobalTestEnvironment(new CShellEnvironment);

} // namespace

// ---- message boxes -------------------------------------------------------------------

void CMessageBoxes::Install()
{
    // Hook has MessageBox's parameters and result.
    KvSetMessageBoxHook(Hook);
}

// Shell::SetUp calls this, so each test starts with no recorded boxes and no leftover answers.
void CMessageBoxes::Clear()
{
    std::lock_guard<std::mutex> lock(g_csBoxes);
    g_shown.clear();
    g_answers.clear();
}

// Answers queue in order. For example, Answer(IDYES) then Answer(IDNO) gives IDYES to the next
// box, IDNO to the one after, and IDOK to any later box.
void CMessageBoxes::Answer(int nAnswer)
{
    std::lock_guard<std::mutex> lock(g_csBoxes);
    g_answers.push_back(nAnswer);
}

// Returns a copy taken under the lock, so the caller can read it while more boxes are recorded.
std::vector<ShownBoxInfo> CMessageBoxes::Shown()
{
    std::lock_guard<std::mutex> lock(g_csBoxes);
    return g_shown;
}

// Records the box before choosing the answer, so a box answered by default still appears in Shown.
int CMessageBoxes::Hook(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType)
{
    std::lock_guard<std::mutex> lock(g_csBoxes);
    // Text and caption are copied into std::wstring, so the record does not depend on the caller's
    // buffers after return.
    g_shown.push_back({hOwner, pszText, pszCaption, uType});
    if (g_answers.empty())
        return IDOK;
    int n = g_answers.front();
    g_answers.pop_front();
    return n;
}

// ---- stand-in main window ------------------------------------------------------------

BOOL CTestMainWnd::CreateHost(int x, int y, int cx, int cy)
{
    LPCTSTR pszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                           (HBRUSH)::GetStockObject(WHITE_BRUSH));
    // A visible popup with no parent; WS_CLIPCHILDREN keeps it from painting over the pages
    // created as its children.
    return CreateEx(0, pszClass, L"main", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, cx, cy, nullptr, nullptr);
}

// Swallows the five pointer-free private messages and WM_RED_PACKET, recording each in m_posted;
// every other message goes on to CWnd so the window behaves normally.
LRESULT CTestMainWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SHOW_LOADING:
    case WM_SESSION_EXPIRED:
    case WM_RELOGIN_PROMPT:
    case WM_EXPORT_TEMPLATE:
    case WM_LOGOUT_RESTART:
        m_posted.push_back({message, wParam, lParam, L""});
        return 0;
    case WM_RED_PACKET:
    {
        // wParam carries a BSTR that this window takes over. Its text is copied with SysStringLen,
        // keeping embedded nulls, and then freed. wParam is recorded as 0 because the pointer is
        // no longer valid.
        BSTR bstr = (BSTR)wParam;
        m_posted.push_back({message, 0, lParam, bstr ? std::wstring(bstr, ::SysStringLen(bstr)) : L""});
        ::SysFreeString(bstr);
        return 0;
    }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// A wParam of (WPARAM)-1 matches any value. For example, after WM_SHOW_LOADING posts with 1 then
// 0, Count(WM_SHOW_LOADING) is 2 and Count(WM_SHOW_LOADING, 0) is 1.
size_t CTestMainWnd::Count(UINT nMsg, WPARAM wParam) const
{
    size_t n = 0;
    // The bool adds as 0 or 1.
    for (const Posted& p : m_posted)
        n += p.nMsg == nMsg && (wParam == (WPARAM)-1 || p.wParam == wParam);
    return n;
}

// wParams of one message kind in arrival order, e.g. {1, 0} for a loading pop-up shown then
// hidden.
std::vector<WPARAM> CTestMainWnd::Params(UINT nMsg) const
{
    std::vector<WPARAM> out;
    for (const Posted& p : m_posted)
        if (p.nMsg == nMsg)
            out.push_back(p.wParam);
    return out;
}

// ---- steps inside modal loops ---------------------------------------------------------

namespace
{
// OnTick is a plain timer callback with no user pointer, so Run publishes the running script here
// for the duration of fnModal.
CModalScript* g_pScript = nullptr;
}

// Steps run in the order added; a step's condition is checked only after every earlier step has
// acted.
void CModalScript::Then(std::function<bool()> when, std::function<void()> act, const char* pszName)
{
    m_steps.push_back({std::move(when), std::move(act), pszName});
}

// Runs every 20 ms from the timer Run sets. At most one step acts per tick, so windows an act
// opens can appear before the next condition is checked.
void CALLBACK CModalScript::OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    CModalScript* p = g_pScript;
    if (!p)
        return;
    if (!p->m_steps.empty() && p->m_steps.front().when())
    {
        // Copied out and popped before act runs, so a nested tick inside act (for example, from a
        // modal loop it starts) cannot run the same step twice.
        Step step = p->m_steps.front();
        p->m_steps.pop_front();
        step.act();
        return;
    }
    // Gives up only once. It notes the first unrun step in m_strStuckAt and posts IDCANCEL to
    // every visible top-level window of the thread, so dialogs close and the modal loop returns.
    if (!p->m_bGaveUp && ::GetTickCount64() >= p->m_deadline)
    {
        p->m_bGaveUp = true;
        if (!p->m_steps.empty())
            p->m_strStuckAt = p->m_steps.front().pszName;
        for (HWND h : ThreadWindows())
            ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
    }
}

bool CModalScript::Run(const std::function<void()>& fnModal, DWORD dwTimeoutMs)
{
    g_pScript = this;
    // E.g. a 15000 ms timeout started at tick 1000 gives up at the first 20 ms tick at or after
    // 16000.
    m_deadline = ::GetTickCount64() + dwTimeoutMs;
    // A thread timer with no window: its WM_TIMER arrives through the thread's queue, which the
    // modal loop pumps, so OnTick runs inside fnModal.
    UINT_PTR nTimer = ::SetTimer(nullptr, 0, 20, OnTick);
    fnModal();
    ::KillTimer(nullptr, nTimer);
    g_pScript = nullptr;
    // False if a step never ran. It is also false if every step ran but fnModal was still running
    // when the deadline passed, since OnTick then sets m_bGaveUp with the deque already empty.
    return m_steps.empty() && !m_bGaveUp;
}

// ---- windows, logs and the service ------------------------------------------------

std::vector<HWND> ThreadWindows(const wchar_t* pszClass)
{
    // Passed through LPARAM because the enum callback is a captureless lambda converted to a plain
    // function pointer.
    struct CSearch
    {
        const wchar_t* pszClass;
        std::vector<HWND> found;
    } search = {pszClass, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            CSearch* p = (CSearch*)l;
            // Class names longer than 63 characters are cut off and then never match.
            wchar_t szClass[64] = {};
            ::GetClassNameW(h, szClass, 64);
            // Only visible windows count; a null pszClass matches every class.
            if (::IsWindowVisible(h) && (!p->pszClass || wcscmp(szClass, p->pszClass) == 0))
                p->found.push_back(h);
            // TRUE keeps the enumeration going over every window of the thread.
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

// The first match in enumeration order wins; nullptr when no visible window has the id.
HWND FindDialogWithItem(int nId)
{
    for (HWND h : ThreadWindows())
        if (::GetDlgItem(h, nId))
            return h;
    return nullptr;
}

std::wstring WindowText(HWND hWnd)
{
    // Text longer than 2047 characters is cut off; GetWindowTextW null-terminates the buffer.
    wchar_t sz[2048] = {};
    ::GetWindowTextW(hWnd, sz, 2048);
    return sz;
}

namespace
{
// Empty when there is no common data, so marks and reads then see an empty log.
std::string ReadLogBytes()
{
    CCommonData* pData = GetCommonData();
    return pData ? ReadFileBytes(pData->GetLogFileName()) : std::string();
}
} // namespace

// A mark is the log's byte size now; later reads start at that offset.
size_t LogMark()
{
    return ReadLogBytes().size();
}

std::vector<std::wstring> LogLinesSince(size_t nMark)
{
    std::string bytes = ReadLogBytes();
    std::vector<std::wstring> lines;
    // A log that has not grown past the mark, or has shrunk below it, gives no lines.
    if (bytes.size() <= nMark)
        return lines;
    // The mark is a byte offset into code page 936 text, so only the bytes after it are converted.
    std::wstring text = CodePageToWide(bytes.data() + nMark, (int)(bytes.size() - nMark), 936).Str();
    size_t nStart = 0;
    for (;;)
    {
        // Only CRLF-terminated lines are returned; a trailing part without CRLF is left out, e.g.
        // "a\r\nb" gives only "a".
        size_t nEnd = text.find(L"\r\n", nStart);
        if (nEnd == std::wstring::npos)
            break;
        lines.push_back(text.substr(nStart, nEnd - nStart));
        nStart = nEnd + 2;
    }
    return lines;
}

// A substring match anywhere in any line written since the mark.
bool LogHas(size_t nMark, const std::wstring& strPart)
{
    for (const std::wstring& line : LogLinesSince(nMark))
        if (line.find(strPart) != std::wstring::npos)
            return true;
    return false;
}

// Compares the UTF-8 prefix with the start of each recorded "path"; a path shorter than the prefix
// never matches.
std::vector<Json::Value> RecordedRequests(const std::wstring& strPathPrefix)
{
    std::vector<Json::Value> out;
    Json::Value all = CFakePlatform::Requests();
    for (const Json::Value& r : all)
        if (r["path"].asString().compare(0, ToUtf8String(strPathPrefix.c_str()).size(),
                                         ToUtf8String(strPathPrefix.c_str())) == 0)
            out.push_back(r);
    return out;
}

// True only on HTTP 200; the reply body is dropped.
bool FakeControl(const wchar_t* pszName, const std::string& strJson)
{
    std::string reply;
    return CFakePlatform::Raw(L"POST", CString(L"/__control/") + pszName, strJson, reply) == 200;
}

// ---- fixture -----------------------------------------------------------------------

void Shell::SetUp()
{
    // ASSERT in SetUp stops the test before its body when the environment's service or sign-in is
    // missing.
    ASSERT_TRUE(CFakePlatform::Available()) << "the test needs its stand-in service";
    ASSERT_TRUE(GetCommonData()->m_bLoggedIn) << "the demo user did not sign in";
    // Resets the service, so RecordedRequests counts only this test's requests.
    CFakePlatform::Reset();
    CMessageBoxes::Clear();
    // Baseline for TearDown's leftover-window check.
    m_nWindowsBefore = KvPermanentWindowCount();
    ASSERT_TRUE(m_main.CreateHost(40, 40, 900, 640));
    // Pages find their main window through the common data, so the handle must be set before any
    // page is made.
    GetCommonData()->m_hMainWnd = m_main.m_hWnd;
}

void Shell::TearDown()
{
    // Cleared before the window goes, so the common data never holds a destroyed handle.
    GetCommonData()->m_hMainWnd = nullptr;
    if (::IsWindow(m_main.m_hWnd))
        m_main.DestroyWindow();
    // Lets pending destroy messages run before the windows are counted.
    PumpMessagesFor(20);
    EXPECT_EQ(KvPermanentWindowCount(), m_nWindowsBefore) << "a window was left behind";
}

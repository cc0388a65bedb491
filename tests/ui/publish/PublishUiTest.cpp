/*
 * Provides the Publish fixture that drives the publish frame and its forms against a local
 * service. A global environment prepares things once for the whole run: the program directory,
 * area data, a logged-in session and a message box hook. Each test's SetUp then resets the
 * service, installs a host window as the program's main window, starts a 30 ms step timer and
 * hooks this thread's messages to count input. The input helpers send mouse and keyboard events
 * through SendInput and pump messages until the hook sees the matching button-up or key-up, so
 * each action has landed before the next one starts. Message boxes are recorded in s_boxes and
 * answered from s_answers in order. Steps registered with When run from the timer inside any
 * message loop, including modal ones, and TearDown waits for form workers and downloads before
 * deleting the host window.
 */
#include "PublishUiTest.h"

#include "common/AsyncDownloader.h"
#include "common/Clock.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"
#include "resources/OrdersRes.h"
#include "support/TestUtil.h"
#include "ui/DataSelDropDlg.h"
#include "ui/SelectAreaDlg.h"


// Every box shown through the hook, oldest first. Tests clear it before a box they mean to wait
// for.
std::vector<ShownBoxInfo> Publish::s_boxes;
// Answers for the next boxes, taken from the front. When it is empty, the hook answers IDOK.
std::deque<int> Publish::s_answers;

namespace
{
CString g_strTestDir;
// The session logged in once for the whole run. Each test's config and authorization calls reuse
// it.
SessionInfo g_session;

// A condition and what to do once it holds. bDone keeps a step from running twice.
struct StepInfo
{
    std::function<bool()> pred;
    std::function<void()> action;
    bool bDone;
};
std::vector<StepInfo> g_steps;
// An action that pumps messages, such as one running a modal dialog, lets the timer fire again
// inside it. This flag makes such a nested tick do nothing.
bool g_bInStep = false;

// Each tick runs at most one step: the first one, in the order added, that is not done and whose
// condition holds. The step is marked done before its action runs, so an action that pumps
// messages cannot run it again.
void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_bInStep)
        return;
    g_bInStep = true;
    for (size_t i = 0; i < g_steps.size(); i++)
    {
        if (!g_steps[i].bDone && g_steps[i].pred())
        {
            g_steps[i].bDone = true;
            g_steps[i].action();
            break;
        }
    }
    g_bInStep = false;
}
UINT_PTR g_nTimer = 0;

int BoxHook(HWND, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType)
{
    // Null texts are stored as empty strings, so every record has both strings.
    Publish::s_boxes.push_back({pszText ? pszText : L"", pszCaption ? pszCaption : L"", uType});
    if (Publish::s_answers.empty())
        return (uType & MB_TYPEMASK) == MB_OKCANCEL ? IDOK : IDOK;
    int nAnswer = Publish::s_answers.front();
    Publish::s_answers.pop_front();
    return nAnswer;
}

// Runs once around all tests. Both the API base and the map host variable point at the service,
// and the demo user's session is logged in before the box hook goes in. TearDown undoes the hook,
// the variable and the directory in reverse order.
class CPublishEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        g_strTestDir = BeginProgramDir(L"publish-ui");
        CCommonData* pData = GetCommonData();
        pData->LoadAreaFile();
        // The service must answer before its base address is handed to the program.
        ASSERT_TRUE(CFakePlatform::Available());
        pData->m_strApiBase = CFakePlatform::Base();
        ::SetEnvironmentVariableW(L"KV_MAP_HOST_BASE", CFakePlatform::Base());
        ASSERT_TRUE(CFakePlatform::LoginDemoUser(g_session));
        pData->SetSession(g_session);
        KvSetMessageBoxHook(BoxHook);
    }
    void TearDown() override
    {
        KvSetMessageBoxHook(nullptr);
        ::SetEnvironmentVariableW(L"KV_MAP_HOST_BASE", nullptr);
        EndProgramDir(g_strTestDir);
    }
};
::testing::Environment* const g_pPublishEnv = ::testing::AddGlobalTestEnvironment(new CPublishEnvironment);

// Counts the button-up and key-up messages this thread takes from its
// queue, so that synthetic input can be waited for: under Wine it arrives a
// little after SendInput returns.
int g_nButtonUps = 0;
int g_nKeyUps = 0;
HWND g_hLastButtonUp = nullptr; // the window of the newest button-up taken
// WH_GETMESSAGE sees messages both as they are peeked and as they are taken. Counting only
// PM_REMOVE keeps a message that is peeked first and removed later from being counted twice.
LRESULT CALLBACK InputWatch(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && wParam == PM_REMOVE)
    {
        const MSG* pMsg = (const MSG*)lParam;
        if (pMsg->message == WM_LBUTTONUP)
        {
            ++g_nButtonUps;
            g_hLastButtonUp = pMsg->hwnd;
        }
        else if (pMsg->message == WM_KEYUP || pMsg->message == WM_SYSKEYUP)
            ++g_nKeyUps;
    }
    // The message goes on to any other hooks unchanged.
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}
HHOOK g_hInputWatch = nullptr;

// With KEYEVENTF_UNICODE the character travels in wScan and wVk stays 0. For a virtual key it is
// the other way round.
INPUT KeyInput(WORD vk, WORD scan, DWORD dwFlags)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = dwFlags;
    return in;
}
} // namespace

CString PublishTestDir()
{
    return g_strTestDir;
}

// ---- the host window -------------------------------------------------------------------------------

CHostWindow::CHostWindow()
{
    // Each construction registers the class again. After the first time RegisterClassW fails
    // because the class exists, and the existing class is used.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KvPublishTestHost";
    ::RegisterClassW(&wc);
    // A 1x1 popup that is never shown. It exists only to receive what is posted to the program's
    // main window.
    m_hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                               nullptr);
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
}

CHostWindow::~CHostWindow()
{
    ::DestroyWindow(m_hWnd);
}

// For example, two WM_SHOW_LOADING entries and one WM_SESSION_EXPIRED give 2 for WM_SHOW_LOADING.
int CHostWindow::Count(UINT nMsg) const
{
    int n = 0;
    for (const auto& p : m_posted)
        n += p.first == nMsg;
    return n;
}

LRESULT CALLBACK CHostWindow::Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CHostWindow* pThis = (CHostWindow*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    // Messages sent during CreateWindowExW arrive before the pointer is stored. pThis is null for
    // them, so they go to DefWindowProcW.
    if (pThis && (nMsg == WM_SHOW_LOADING || nMsg == WM_SESSION_EXPIRED))
    {
        pThis->m_posted.push_back({nMsg, wParam});
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

// ---- fixture -----------------------------------------------------------------------------------------

void Publish::SetUp()
{
    Kit::SetUp();
    // Each test starts from a reset service with 128 Vcoin, an empty match, no friends or line
    // trucks, and a non-official profile. The stored order phone is also cleared.
    ASSERT_TRUE(CFakePlatform::Reset());
    Json::Value settings;
    settings["vcoin"] = 128;
    settings["match"] = Json::Value(Json::objectValue);
    settings["friends"] = Json::Value();
    settings["lineTrucks"] = Json::Value();
    Control(settings);
    MakeOfficial(false);
    CCommonData* pData = GetCommonData();
    pData->WriteUserConfig(g_session.user_id, L"OrderPhone", L"");
    m_pHost = new CHostWindow;
    // Whatever the program posts to its main window now lands in the host's record.
    pData->m_hMainWnd = m_pHost->m_hWnd;
    s_boxes.clear();
    s_answers.clear();
    g_steps.clear();
    // A thread timer with no window is delivered by DispatchMessage in any message loop on this
    // thread, including the loops of modal dialogs.
    g_nTimer = ::SetTimer(nullptr, 0, 30, StepTimer);
    // The hook covers this thread only, which is where the windows and the pumping run.
    g_hInputWatch = ::SetWindowsHookExW(WH_GETMESSAGE, InputWatch, nullptr, ::GetCurrentThreadId());
    SetHttpTimeoutForTest(0);
    KvSetTestClock(nullptr);
}

void Publish::TearDown()
{
    // The frame goes first, so its windows are destroyed while the steps, hook and host are still
    // in place.
    CloseFrame();
    ::KillTimer(nullptr, g_nTimer);
    g_steps.clear();
    if (g_hInputWatch)
        ::UnhookWindowsHookEx(g_hInputWatch);
    g_hInputWatch = nullptr;
    // the workers of the form post to windows that are gone by now
    PumpUntil([] { return CReleaseOrderSettingDlg::GetWorkersInFlight() == 0; }, 20000);
    // Downloader threads are waited for in the same way, up to 20 seconds each.
    PumpUntil([] { return CAsyncDownloader::GetThreadsInFlight() == 0; }, 20000);
    PumpFor(20);
    // The main window is cleared before the host is deleted, so nothing is posted to a destroyed
    // handle.
    GetCommonData()->m_hMainWnd = nullptr;
    delete m_pHost;
    m_pHost = nullptr;
    SetHttpTimeoutForTest(0);
    KvSetTestClock(nullptr);
    Kit::TearDown();
}

// ---- the stand-in service ------------------------------------------------------------------------

void Publish::Control(const Json::Value& settings)
{
    Json::StreamWriterBuilder w;
    std::string reply;
    // Any status other than 200 fails the test, with the reply text as the message.
    ASSERT_EQ(CFakePlatform::Raw(L"POST", L"/__control/publish", Json::writeString(w, settings), reply), 200)
        << reply;
}

Json::Value Publish::ControlState()
{
    std::string reply;
    // The status is not checked, so a failed request yields whatever ParseJson makes of its reply.
    CFakePlatform::Raw(L"GET", L"/__control/publish", "", reply);
    return ParseJson(reply);
}

// Keeps the service's setting and the local profile in agreement.
void Publish::MakeOfficial(bool bOfficial)
{
    Json::Value settings;
    settings["official"] = bOfficial;
    Control(settings);
    ProfileInfo profile = GetCommonData()->GetProfile();
    profile.is_official = bOfficial ? 1 : 0;
    GetCommonData()->SetProfile(profile);
}

std::vector<Json::Value> Publish::Sent(const char* pszPathPrefix)
{
    std::vector<Json::Value> out;
    Json::Value all = CFakePlatform::Requests();
    for (const Json::Value& rec : all)
    {
        // This is a prefix match: rfind at position 0 only finds pszPathPrefix at the start. For
        // example, "/order" matches both "/order/truckorders" and "/order/search".
        if (rec["path"].asString().rfind(pszPathPrefix, 0) == 0)
            out.push_back(rec);
    }
    return out;
}

bool Publish::WaitForSent(const char* pszPathPrefix, size_t nCount, DWORD dwMs)
{
    ULONGLONG deadline = ::GetTickCount64() + dwMs;
    for (;;)
    {
        std::vector<Json::Value> sent = Sent(pszPathPrefix);
        size_t nAnswered = 0;
        for (const Json::Value& rec : sent)
            nAnswered += !rec["status"].isNull();
        if (nAnswered >= nCount)
            return true;
        if (::GetTickCount64() >= deadline)
            return false;
        // The queue is pumped between polls so the program's replies can be processed.
        PumpFor(30);
    }
}

void Publish::Fault(const char* pszKind, const char* pszPath, int nStatusOrMs, int nCount, const char* pszMessage)
{
    Json::Value fault;
    fault["kind"] = pszKind;
    fault["path"] = pszPath;
    fault["count"] = nCount;
    // nStatusOrMs becomes the status for "status", the delay in ms for "delay", and is ignored for
    // any other kind.
    if (std::string(pszKind) == "status")
        fault["status"] = nStatusOrMs;
    else if (std::string(pszKind) == "delay")
        fault["ms"] = nStatusOrMs;
    if (pszMessage)
        fault["message"] = pszMessage;
    ASSERT_TRUE(CFakePlatform::InjectFault(fault));
}

Json::Value Publish::PublishedFeedOrder(const char* pszKind)
{
    int nId = 0;
    const Json::Value state = ControlState();
    // No break: a later order of the same kind overwrites nId, so the last one listed is taken.
    for (const Json::Value& order : state["orders"])
    {
        if (order["kind"].asString() == pszKind)
            nId = order["order_id"].asInt();
    }
    Json::Value req(Json::objectValue);
    req["before_order_id"] = 0;
    req["need_after"] = 0;
    req["from_no"] = 0;
    req["to_no"] = 0;
    Json::StyledWriter writer;
    // The search is sent as the program sends it: an encrypted body holding the feed request with
    // every filter at 0.
    std::string body = ToUtf8String(EncryptForBody(writer.write(req), 0));
    // the authorization line alone: no gzip for this plain reader
    CString strHeader = GetCommonData()->MakeAuthHeader(g_session);
    // Keeps the header text before the first CRLF.
    strHeader = strHeader.Left(strHeader.Find(L"\r\n"));
    std::string reply;
    // When no order of that kind exists, no search request is made.
    if (nId == 0 || CFakePlatform::Raw(L"POST", L"/order/search", body, reply, strHeader) != 200)
        return Json::Value();
    const Json::Value page = ParseJson(reply);
    for (const Json::Value& order : page["items"])
    {
        // order_id arrives as a string in the search reply and is compared as an integer.
        if (std::stoi(order["order_id"].asString()) == nId)
            return order;
    }
    return Json::Value();
}

// ---- windows --------------------------------------------------------------------------------------

CReleaseOrderDlg* Publish::OpenFrame()
{
    m_pFrame = new CReleaseOrderDlg;
    EXPECT_TRUE(m_pFrame->Create(IDD_RELEASE_ORDER, nullptr));
    CRect rc;
    m_pFrame->GetWindowRect(&rc);
    // The window is moved to 40,20 and keeps its own size.
    m_pFrame->MoveWindow(40, 20, rc.Width(), rc.Height());
    m_pFrame->ShowWindow(SW_SHOW);
    m_pFrame->SetForegroundWindow();
    // The pump lets the frame finish its first layout and painting before the test reads it.
    PumpFor(50);
    return m_pFrame;
}

CReleaseOrderDlg* Publish::OpenFrameFor(const SpecialOfferInfo& offer, int nUserType)
{
    m_pFrame = new CReleaseOrderDlg;
    // The offer fields are set before Create so they are in place while the dialog initialises.
    // Unlike OpenFrame, the window is not moved.
    m_pFrame->m_offer = offer;
    m_pFrame->m_bPrefill = 1;
    m_pFrame->m_nOfferUserType = nUserType;
    EXPECT_TRUE(m_pFrame->Create(IDD_RELEASE_ORDER, nullptr));
    m_pFrame->ShowWindow(SW_SHOW);
    m_pFrame->SetForegroundWindow();
    PumpFor(50);
    return m_pFrame;
}

void Publish::CloseFrame()
{
    // Does nothing when no frame is open, so TearDown can call it after a test already has.
    if (!m_pFrame)
        return;
    // The window is destroyed only if it still exists. The object is freed either way.
    if (::IsWindow(m_pFrame->m_hWnd))
        m_pFrame->DestroyWindow();
    delete m_pFrame;
    m_pFrame = nullptr;
    PumpFor(20);
}

CString Publish::Text(CWnd* pDlg, int nId)
{
    CString str;
    pDlg->GetDlgItemText(nId, str);
    return str;
}

// ---- input ---------------------------------------------------------------------------------------------

void Publish::Click(HWND hWnd)
{
    ::SetForegroundWindow(::GetAncestor(hWnd, GA_ROOT));
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    // The click goes to the window's centre in screen coordinates.
    const POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // two clicks on one spot within the double-click time make a double
    // click, which an owner-drawn button does not take as a press
    static POINT s_ptLast = {-1, -1};
    static ULONGLONG s_nLast = 0;
    const ULONGLONG nGap = ::GetTickCount64() - s_nLast;
    // For example, with a 500 ms double-click time and a last click at the same point 200 ms ago,
    // it waits 500 + 50 - 200 = 350 ms.
    if (pt.x == s_ptLast.x && pt.y == s_ptLast.y && nGap < ::GetDoubleClickTime() + 50)
        PumpFor((DWORD)(::GetDoubleClickTime() + 50 - nGap));
    s_ptLast = pt;
    s_nLast = ::GetTickCount64();
    ::SetCursorPos(pt.x, pt.y);
    PumpFor(10);
    ClickAtCursor();
    PumpFor(30);
}

void Publish::ClickAtCursor()
{
    const int nBefore = g_nButtonUps;
    SendLeftClick();
    // Waits up to 5 seconds for a button-up to be taken from the queue after the click.
    EXPECT_TRUE(PumpUntil([&] { return g_nButtonUps > nBefore; }, 5000)) << "the click arrived";
}

void Publish::ClickEachThen(const std::vector<HWND>& windows, HWND hLast)
{
    auto pointAt = [](HWND hWnd) {
        RECT rc;
        ::GetWindowRect(hWnd, &rc);
        ::SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PumpFor(10);
    };
    // The earlier clicks go out one after another with no wait for each to arrive.
    for (HWND hWnd : windows)
    {
        pointAt(hWnd);
        SendLeftClick();
    }
    pointAt(hLast);
    SendLeftClick();
    const HWND hLastTop = ::GetAncestor(hLast, GA_ROOT);
    // Only a button-up whose top-level window is the last target's top-level window ends the wait.
    EXPECT_TRUE(PumpUntil([&] { return g_hLastButtonUp && ::GetAncestor(g_hLastButtonUp, GA_ROOT) == hLastTop; },
                          5000))
        << "the last click arrived";
    PumpFor(30);
}

// Posts the down and up at client point 3,3 straight to the window. This skips the cursor and hit
// testing, so whatever lies on top of the window does not matter.
void Publish::PostClick(HWND hWnd)
{
    ::PostMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::PostMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

void Publish::Type(HWND hWnd, const wchar_t* pszText)
{
    HWND hTop = ::GetAncestor(hWnd, GA_ROOT);
    ::SetForegroundWindow(hTop);
    ::SetFocus(hWnd);
    // the caret after the text, as a click behind it puts it
    wchar_t szClass[32] = {};
    ::GetClassNameW(hWnd, szClass, 32);
    // A combo box takes the selection for its edit through CB_SETEDITSEL. Position 1000 lies past
    // the end of any text these tests type, so the caret goes to the end.
    if (_wcsicmp(szClass, L"ComboBox") == 0)
        ::SendMessageW(hWnd, CB_SETEDITSEL, 0, MAKELPARAM(1000, 1000));
    else
        ::SendMessageW(hWnd, EM_SETSEL, 1000, 1000);
    PumpFor(10);
    for (const wchar_t* p = pszText; *p; ++p)
    {
        // Each character is a Unicode key down and up. The next character waits until this key-up
        // has been taken.
        INPUT inputs[2] = {KeyInput(0, *p, KEYEVENTF_UNICODE), KeyInput(0, *p, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP)};
        const int nBefore = g_nKeyUps;
        ::SendInput(2, inputs, sizeof(INPUT));
        EXPECT_TRUE(PumpUntil([&] { return g_nKeyUps > nBefore; }, 5000)) << "the key arrived";
        PumpFor(10);
    }
    PumpFor(20);
}

void Publish::Key(WORD vk)
{
    // Down and up of a virtual key, with the same wait for the key-up.
    INPUT inputs[2] = {KeyInput(vk, 0, 0), KeyInput(vk, 0, KEYEVENTF_KEYUP)};
    const int nBefore = g_nKeyUps;
    ::SendInput(2, inputs, sizeof(INPUT));
    EXPECT_TRUE(PumpUntil([&] { return g_nKeyUps > nBefore; }, 5000)) << "the key arrived";
    PumpFor(30);
}

void Publish::ClearByKeys(HWND hWnd)
{
    ::SetForegroundWindow(::GetAncestor(hWnd, GA_ROOT));
    ::SetFocus(hWnd);
    ::SendMessageW(hWnd, EM_SETSEL, 0, -1);
    PumpFor(10);
    Key(VK_DELETE);
}

void Publish::SetText(HWND hWnd, const wchar_t* pszText)
{
    ::SetWindowTextW(hWnd, pszText);
    PumpFor(20);
}

void Publish::ChooseInList(HWND hCombo, const wchar_t* pszText)
{
    // The exact entry must exist before anything is clicked. A missing entry fails the test here.
    int nIndex = (int)::SendMessageW(hCombo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)pszText);
    ASSERT_GE(nIndex, 0) << U8(pszText);
    Click(hCombo); // drops the list
    ClickDroppedEntry(hCombo, nIndex);
    ASSERT_EQ((int)::SendMessageW(hCombo, CB_GETCURSEL, 0, 0), nIndex) << U8(pszText);
}

void Publish::ClickDroppedEntry(HWND hCombo, int nIndex)
{
    COMBOBOXINFO info = {sizeof(info)};
    ASSERT_TRUE(::GetComboBoxInfo(hCombo, &info));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(info.hwndList) != FALSE; })) << "the list is dropped";
    ::SendMessageW(info.hwndList, LB_SETTOPINDEX, nIndex, 0);
    RECT rcItem;
    ::SendMessageW(info.hwndList, LB_GETITEMRECT, nIndex, (LPARAM)&rcItem);
    POINT pt = {(rcItem.left + rcItem.right) / 2, (rcItem.top + rcItem.bottom) / 2};
    ::ClientToScreen(info.hwndList, &pt);
    ::SetCursorPos(pt.x, pt.y);
    PumpFor(20);
    ClickAtCursor();
    // Waits up to 2 seconds for the list to close after the choice.
    PumpUntil([&] { return !::IsWindowVisible(info.hwndList); }, 2000);
    PumpFor(60);
}

void Publish::PickArea(CReleaseOrderSettingDlg* pForm, int nSelector, std::vector<const wchar_t*> names)
{
    // nSelector 1 picks the start area, and any other value picks the destination.
    Click(Item(pForm, nSelector == 1 ? IDC_ROS_FROM_AREA : IDC_ROS_TO_AREA));
    ASSERT_TRUE(PumpUntil([&] { return pForm->m_pAreaPicker && pForm->m_pAreaPicker->IsWindowVisible(); }));
    CSelectAreaDlg* pPicker = pForm->m_pAreaPicker;
    for (const wchar_t* pszName : names)
    {
        HWND hButton = nullptr;
        for (POSITION pos = pPicker->m_listCandidates.GetHeadPosition(); pos;)
        {
            const AreaChoiceInfo& info = pPicker->m_listCandidates.GetNext(pos);
            // Entries without a button are skipped. With no break, the last entry whose name
            // matches wins.
            if (info.name == pszName && info.button)
                hButton = info.button->m_hWnd;
        }
        ASSERT_TRUE(hButton) << U8(pszName);
        const int nParent = pPicker->m_nParent;
        PostClick(hButton);
        // A choice either moves the picker to another parent level or closes it. Up to 3 seconds
        // is allowed for either.
        PumpUntil([&] { return pPicker->m_nParent != nParent || !pPicker->IsWindowVisible(); }, 3000);
        PumpFor(20);
        // Setting KV_DEBUG_PICK prints each choice with the picker's state after it.
        if (getenv("KV_DEBUG_PICK"))
            printf("pick %s parent %d visible %d\n", U8(pszName).c_str(), pPicker->m_nParent,
                   (int)pPicker->IsWindowVisible());
    }
    ASSERT_TRUE(PumpUntil([&] { return !pPicker->IsWindowVisible(); })) << "the picker closes on a choice";
    PumpFor(30);
}

void Publish::PickGoodsType(CReleaseOrderSettingDlg* pForm, const wchar_t* pszGoods)
{
    Click(Item(pForm, IDC_ROS_GOODS));
    ASSERT_TRUE(PumpUntil([&] { return pForm->m_pGoodsTypeDrop && pForm->m_pGoodsTypeDrop->IsWindowVisible(); }));
    HWND hButton = nullptr;
    for (POSITION pos = pForm->m_pGoodsTypeDrop->m_listItems.GetHeadPosition(); pos;)
    {
        const DropSelItem& item = pForm->m_pGoodsTypeDrop->m_listItems.GetNext(pos);
        if (item.strText == pszGoods)
            hButton = item.pButton->m_hWnd;
    }
    ASSERT_TRUE(hButton) << U8(pszGoods);
    PostClick(hButton);
    // The choice is complete once the form's goods button shows its text.
    ASSERT_TRUE(PumpUntil([&] { return pForm->m_btnGoodsType.m_strText == pszGoods; }));
}

size_t CountPath(const std::vector<Json::Value>& sent, const char* pszPath)
{
    size_t n = 0;
    // An exact path match, unlike the prefix match of Sent.
    for (const Json::Value& rec : sent)
        n += rec["path"].asString() == pszPath;
    return n;
}

// ---- forms filled as a user would ------------------------------------------------------------------

void Publish::FillLongTruckOrder(CReleaseOrderSettingDlg* f)
{
    // Fills every field form 0 needs for a long-distance truck order.
    PickArea(f, 1, {L"北京", L"朝阳区"});
    PickArea(f, 2, {L"广东", L"广州", L"全广州"});
    ChooseInList(Item(f, IDC_ROS_TRUCK_TYPE), L"高栏车");
    ChooseInList(Item(f, IDC_ROS_TRUCK_LENGTH), L"9.6米");
    Type(Item(f, IDC_ROS_AMOUNT), L"10");
    PickGoodsType(f, L"钢铁");
    // The truck count and phone fields are cleared by key first, so the typed text replaces what
    // they hold instead of being added to it.
    ClearByKeys(Item(f, IDC_ROS_TRUCKS));
    Type(Item(f, IDC_ROS_TRUCKS), L"2");
    ClearByKeys(Item(f, IDC_ROS_PHONE));
    Type(Item(f, IDC_ROS_PHONE), L"13912345678");
}

CReleaseOrderSettingDlg* Publish::FillCargoOrder()
{
    // Works on a frame that is already open: it switches that frame to kind 1.
    Click(Item(m_pFrame, IDC_RO_CARGO_ORDER));
    CReleaseOrderSettingDlg* f = Form(1);
    PickArea(f, 1, {L"广东", L"广州", L"全广州"});
    PickArea(f, 2, {L"北京", L"海淀区"});
    Type(Item(f, IDC_ROS_AMOUNT), L"12");
    return f;
}

CReleaseOrderSettingDlg* Publish::FillOffer()
{
    // Opens its own frame, unlike FillCargoOrder.
    OpenFrame();
    Click(Item(m_pFrame, IDC_RO_SPECIAL_OFFER));
    CReleaseOrderSettingDlg* f = Form(2);
    PickArea(f, 1, {L"北京", L"朝阳区"});
    PickArea(f, 2, {L"广东", L"广州", L"全广州"});
    Type(Item(f, IDC_ROS_PRICE), L"180");
    return f;
}

// ---- message boxes ---------------------------------------------------------------------------------

void Publish::AnswerNextBoxes(std::vector<int> answers)
{
    // New answers go after any still queued from earlier boxes.
    for (int n : answers)
        s_answers.push_back(n);
}

bool Publish::WaitForBox(const wchar_t* pszText, DWORD dwMs)
{
    return PumpUntil(
        [&] {
            // Any box recorded since s_boxes was last cleared counts, not only the newest.
            for (const ShownBoxInfo& box : s_boxes)
            {
                if (box.strText == pszText)
                    return true;
            }
            return false;
        },
        dwMs);
}

std::wstring Publish::LastBoxText() const
{
    return s_boxes.empty() ? std::wstring() : s_boxes.back().strText;
}

// ---- modal windows ---------------------------------------------------------------------------------

void Publish::When(std::function<bool()> pred, std::function<void()> action)
{
    // The timer checks steps in the order they were added.
    g_steps.push_back({std::move(pred), std::move(action), false});
}

bool Publish::AllStepsDone() const
{
    // With no steps registered this returns true.
    for (const StepInfo& step : g_steps)
    {
        if (!step.bDone)
            return false;
    }
    return true;
}

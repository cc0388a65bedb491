/*
 * Implements the helpers of the hall's window tests. A gtest global environment starts the hall
 * session once for the whole run and hooks message boxes into RecordBox, which records each box
 * and answers with the value SetBoxAnswer last set. CHallTest::SetUp resets the service, the host
 * window's log and the boxes before each test. Control wraps /__control/ calls as JSON, and
 * RequestsTo, LastRequestSeq and the held-request checks read the service's request record by
 * sequence number. CFreedCommonData swaps in a copy of the common data on pages of its own, then
 * makes those pages inaccessible, so a vectored exception handler counts later touches.
 */
#include "HallTest.h"

#include "TestUtil.h"
#include "common/CommonData.h"
#include "common/JsonReply.h"
#include "common/TextConvert.h"
#include "common/Messages.h"
#include "mfc/MessageBox.h"

#include <atomic>
#include <new>

namespace
{
int g_nBoxAnswer = IDOK;

int RecordBox(HWND, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType)
{
    // A null text or caption is stored as an empty string.
    ShownBoxes().push_back({pszText ? pszText : L"", pszCaption ? pszCaption : L"", uType});
    return g_nBoxAnswer;
}

class CHallEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        CString strError;
        // On failure ASSERT_TRUE returns from SetUp with the reason, so the box hook is installed
        // only for a started session.
        ASSERT_TRUE(StartHallSession(strError)) << ToUtf8String(strError);
        KvSetMessageBoxHook(RecordBox);
    }
    void TearDown() override
    {
        KvSetMessageBoxHook(nullptr);
        EndHallSession();
    }
};
testing::Environment* const g_pHallEnv = testing::AddGlobalTestEnvironment(new CHallEnvironment);
} // namespace

std::vector<ShownBox>& ShownBoxes()
{
    static std::vector<ShownBox> s_boxes;
    return s_boxes;
}

void SetBoxAnswer(int nAnswer)
{
    g_nBoxAnswer = nAnswer;
}

bool BoxShown(const wchar_t* pszText)
{
    for (const ShownBox& box : ShownBoxes())
        if (box.strText == pszText)
            return true;
    return false;
}

std::vector<Json::Value> RequestsTo(const char* pszPath, int nSince)
{
    std::vector<Json::Value> out;
    Json::Value all = CFakePlatform::Requests();
    for (const Json::Value& r : all)
        if (r["path"].asString() == pszPath && r["seq"].asInt() > nSince)
            out.push_back(r);
    return out;
}

int LastRequestSeq()
{
    Json::Value all = CFakePlatform::Requests();
    // 0 for an empty or non-array record, so RequestsTo(path, LastRequestSeq()) then covers every
    // request.
    return all.isArray() && all.size() > 0 ? all[all.size() - 1]["seq"].asInt() : 0;
}

Json::Value Control(const wchar_t* pszVerb, const CString& strPath, const Json::Value& body)
{
    std::string text;
    if (!body.isNull())
    {
        Json::StreamWriterBuilder w;
        text = Json::writeString(w, body);
    }
    std::string reply;
    // Any status but 200 gives a null Json::Value, whose members read as null; PlaceOrders then
    // returns no ids.
    if (CFakePlatform::Raw(pszVerb, L"/__control/" + strPath, text, reply) != 200)
        return Json::Value();
    return ParseJson(reply);
}

std::vector<int> PlaceOrders(int nCount, const Json::Value& fields)
{
    Json::Value body = fields;
    body["count"] = nCount;
    Json::Value reply = Control(L"POST", L"hall/orders", body);
    std::vector<int> ids;
    for (const Json::Value& id : reply["ids"])
        ids.push_back(id.asInt());
    return ids;
}

Json::Value ServiceOrder(int nId)
{
    CString strPath;
    strPath.Format(L"hall/order?id=%d", nId);
    return Control(L"GET", strPath);
}

void SetServiceOrderState(int nId, int nState)
{
    Json::Value body(Json::objectValue);
    body["order_id"] = nId;
    body["order_status"] = nState;
    Control(L"POST", L"order", body);
}

void ReleaseHeldReplies(const char* pszPath)
{
    Json::Value body(Json::objectValue);
    body["path"] = pszPath;
    Control(L"POST", L"release", body);
}

namespace
{
// The pointer points into the vector passed in and must not outlive it.
const Json::Value* HeldRequest(const std::vector<Json::Value>& requests)
{
    for (const Json::Value& r : requests)
        if (r["fault"].asString() == "delay")
            return &r;
    return nullptr;
}
} // namespace

bool WaitForHeldRequest(const char* pszPath, int nSince, DWORD dwTimeoutMs)
{
    return PollUntil([&] { return HeldRequest(RequestsTo(pszPath, nSince)) != nullptr; }, dwTimeoutMs);
}

bool HeldRequestUnanswered(const char* pszPath, int nSince)
{
    std::vector<Json::Value> requests = RequestsTo(pszPath, nSince);
    const Json::Value* pHeld = HeldRequest(requests);
    // True only when a delay-held request exists and the service has recorded no status for it
    // yet.
    return pHeld && (*pHeld)["status"].isNull();
}

void DispatchPosted()
{
    PumpUntil([] {
        MSG msg;
        // Pumps until no message from WM_USER to 0x7FFF waits in the queue, or 5 s pass;
        // PM_NOREMOVE only peeks.
        return !::PeekMessageW(&msg, nullptr, WM_USER, 0x7FFF, PM_NOREMOVE);
    }, 5000);
}

namespace
{
// The pages of the one freed copy at a time, and the touches counted.
std::atomic<char*> g_pFreedPages{nullptr};
std::atomic<SIZE_T> g_nFreedBytes{0};
std::atomic<int> g_nFreedTouches{0};

// Handles only an access violation whose address (ExceptionInformation[1]) lies in the freed
// pages. It counts the touch, makes the pages read-write again and retries the instruction;
// everything else goes on to other handlers.
LONG CALLBACK OnFreedTouch(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    char* pPages = g_pFreedPages;
    if (pRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || !pPages || pRecord->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const char* pAddress = (const char*)pRecord->ExceptionInformation[1];
    if (pAddress < pPages || pAddress >= pPages + g_nFreedBytes)
        return EXCEPTION_CONTINUE_SEARCH;
    ++g_nFreedTouches;
    DWORD dwOld = 0;
    ::VirtualProtect(pPages, g_nFreedBytes, PAGE_READWRITE, &dwOld);
    return EXCEPTION_CONTINUE_EXECUTION;
}
} // namespace

CFreedCommonData::CFreedCommonData()
    : m_pPages(nullptr), m_nBytes(sizeof(CCommonData)), m_pCopy(nullptr), m_pReal(nullptr), m_hHandler(nullptr),
      m_bFreed(false)
{
    // Pages sized to one CCommonData, so Free can protect exactly the copy; if allocation fails,
    // m_pCopy stays null and Made() is false.
    m_pPages = ::VirtualAlloc(nullptr, m_nBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!m_pPages)
        return;
    CCommonData* pReal = GetCommonData();
    // Built with placement new, so the destructor calls ~CCommonData by hand before VirtualFree.
    m_pCopy = new (m_pPages) CCommonData;
    m_pCopy->LoadAreaFile();
    m_pCopy->m_strApiBase = pReal->m_strApiBase;
    m_pCopy->m_nRefreshInterval = (int)pReal->m_nRefreshInterval;
    m_pCopy->m_hMainWnd = pReal->m_hMainWnd;
    m_pCopy->SetSession(pReal->GetSession());
    m_pReal = ExchangeCommonDataForTest(m_pCopy);
    g_nFreedTouches = 0;
    m_hHandler = ::AddVectoredExceptionHandler(1, OnFreedTouch);
}

void CFreedCommonData::Free()
{
    if (!m_pCopy || m_bFreed)
        return;
    ExchangeCommonDataForTest(m_pReal);
    m_bFreed = true;
    // Size and address are published before the protection, so a touch right after VirtualProtect
    // already finds them.
    g_nFreedBytes = m_nBytes;
    g_pFreedPages = (char*)m_pPages;
    DWORD dwOld = 0;
    ::VirtualProtect(m_pPages, m_nBytes, PAGE_NOACCESS, &dwOld);
}

int CFreedCommonData::Touches() const
{
    return g_nFreedTouches;
}

CFreedCommonData::~CFreedCommonData()
{
    if (!m_pCopy)
        return;
    // After Free the real object is back already; exchanging again would swap the copy in.
    if (!m_bFreed)
        ExchangeCommonDataForTest(m_pReal);
    g_pFreedPages = nullptr;
    DWORD dwOld = 0;
    ::VirtualProtect(m_pPages, m_nBytes, PAGE_READWRITE, &dwOld);
    if (m_hHandler)
        ::RemoveVectoredExceptionHandler(m_hHandler);
    m_pCopy->~CCommonData();
    ::VirtualFree(m_pPages, 0, MEM_RELEASE);
}

bool PollUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs)
{
    // The predicate is checked before the deadline, so even a zero timeout checks it once.
    ULONGLONG deadline = ::GetTickCount64() + dwTimeoutMs;
    for (;;)
    {
        if (pred())
            return true;
        if (::GetTickCount64() >= deadline)
            return false;
        PumpFor(20);
    }
}

void PressWindow(HWND hWnd)
{
    // two presses on one spot within the double-click time make a double
    // click, which an owner-drawn button does not take as a press
    static ULONGLONG s_nLast = 0;
    // Waits out the double-click time plus 100 ms since the last press: with 500 ms and a gap of
    // 200 ms, it pumps 400 ms.
    const ULONGLONG nGap = ::GetTickCount64() - s_nLast;
    if (nGap < ::GetDoubleClickTime() + 100)
        PumpFor((DWORD)(::GetDoubleClickTime() + 100 - nGap));
    ::SetForegroundWindow(::GetAncestor(hWnd, GA_ROOT));
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    ::SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    PumpFor(20);
    SendLeftClick();
    // under Wine the input arrives a little after SendInput returns
    PumpFor(300);
    s_nLast = ::GetTickCount64();
}

CString UserSetting(const wchar_t* pszKey)
{
    CString strValue;
    CCommonData* pData = GetCommonData();
    pData->ReadUserConfig(pData->GetSession().user_id, pszKey, strValue);
    return strValue;
}

void ClearUserSettings()
{
    ::DeleteFileW(GetConfigFilePath());
}

bool InjectHallFault(const char* pszKind, const char* pszPath, const char* pszKey, int nValue, const wchar_t* pszMessage)
{
    Json::Value fault(Json::objectValue);
    fault["kind"] = pszKind;
    fault["path"] = pszPath;
    if (pszKey)
        fault[pszKey] = nValue;
    if (pszMessage)
        fault["message"] = U8(pszMessage);
    return CFakePlatform::InjectFault(fault);
}

CString LogText()
{
    CString strAll;
    for (int i = 1; i <= 10; ++i)
    {
        CString strPath;
        // Reads Log_01.txt to Log_10.txt in the program folder, skipping missing or empty ones.
        strPath.Format(L"%sLog\\Log_%02d.txt", ProgramDir().GetString(), i);
        std::string bytes = ReadFileBytes(strPath);
        if (bytes.empty())
            continue;
        // The first call gets the wide length, the second fills a string of that size from code
        // page 936 bytes.
        int n = ::MultiByteToWideChar(936, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
        std::wstring text((size_t)n, L'\0');
        ::MultiByteToWideChar(936, 0, bytes.data(), (int)bytes.size(), &text[0], n);
        strAll += text.c_str();
    }
    return strAll;
}

void CHallTest::SetUp()
{
    CFakePlatform::Reset();
    CHostWindow::Clear();
    ShownBoxes().clear();
    SetBoxAnswer(IDOK);
}

void CHallTest::TearDown()
{
    PumpFor(50);
}

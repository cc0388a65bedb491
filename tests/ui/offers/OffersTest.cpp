#include "OffersTest.h"

#include "client/shell/ShellWorkers.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "common/TextConvert.h"
#include "support/FakePlatform.h"
#include "support/TestUtil.h"

#include <shellapi.h>

namespace
{
// Copies a folder's files (and folders) into another folder.
void CopyInto(const CString& strFrom, const CString& strTo)
{
    std::wstring from = (strFrom + L"\\*").Str();
    from.push_back(0);
    std::wstring to = strTo.Str();
    to.push_back(0);
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_COPY;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = FOF_NO_UI;
    ::SHFileOperationW(&op);
}
} // namespace

CHostWindow::CHostWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KvOffersTestHost";
    ::RegisterClassW(&wc);
    m_hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"主窗口", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
}

CHostWindow::~CHostWindow()
{
    ::DestroyWindow(m_hWnd);
    // a grab posted after the last pump still carries a copy to free
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_GRAB_ORDER, WM_GRAB_ORDER, PM_REMOVE))
        delete (OrderInfo*)msg.wParam;
}

int CHostWindow::Count(UINT nMsg) const
{
    int n = 0;
    for (const Posted& p : m_posted)
        n += p.nMsg == nMsg ? 1 : 0;
    return n;
}

LRESULT CALLBACK CHostWindow::Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CHostWindow* pThis = (CHostWindow*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    if (pThis && (nMsg == WM_GRAB_ORDER || nMsg == WM_SESSION_EXPIRED || nMsg == WM_SHOW_LOADING ||
                  nMsg == WM_ORDER_STATE_CHANGED))
    {
        Posted posted{nMsg, wParam, lParam, OrderInfo()};
        if (nMsg == WM_GRAB_ORDER && wParam)
        {
            posted.order = *(OrderInfo*)wParam;
            delete (OrderInfo*)wParam;
        }
        pThis->m_posted.push_back(posted);
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

void Offers::SetUp()
{
    Kit::SetUp();
    ASSERT_TRUE(CFakePlatform::Available()) << "the test needs its stand-in service (KV_TEST_BASE)";
    ASSERT_TRUE(CFakePlatform::Reset());
    DeleteCommonData(false);
    m_strDir = MakeTestDir(L"offers");
    const CString strBin = GetExeDir(); // the build's program folder
    ::CopyFileW(strBin + L"area.kv", m_strDir + L"area.kv", FALSE);
    ::CreateDirectoryW(m_strDir + L"image", nullptr);
    CopyInto(strBin + L"image", m_strDir + L"image");
    SetExeDirOverride(m_strDir);
    CCommonData* pData = GetCommonData();
    pData->LoadAreaFile();
    pData->m_strApiBase = CFakePlatform::Base();
    pData->m_nRefreshInterval = 1;
    SessionInfo session;
    ASSERT_TRUE(CFakePlatform::LoginDemoUser(session));
    pData->SetSession(session);
    m_pHost = new CHostWindow;
    pData->m_hMainWnd = m_pHost->m_hWnd;
}

void Offers::TearDown()
{
    PumpFor(10);
    delete m_pHost;
    m_pHost = nullptr;
    if (CCommonData* pData = GetCommonData())
        pData->m_hMainWnd = nullptr;
    EXPECT_TRUE(CShellWorkers::Join(30000)) << "a worker is still running";
    SetHttpTimeoutForTest(0);
    DeleteCommonData(false);
    SetExeDirOverride(CString());
    RemoveTestDir(m_strDir);
    Kit::TearDown();
}

Json::Value Offers::Control(const wchar_t* pszVerb, const wchar_t* pszName, const Json::Value& body)
{
    Json::StreamWriterBuilder writer;
    std::string reply;
    const std::string text = body.isNull() ? std::string("{}") : Json::writeString(writer, body);
    if (CFakePlatform::Raw(pszVerb, CString(L"/__control/") + pszName, text, reply) != 200)
        return Json::Value();
    return ParseJson(reply);
}

bool Offers::Fault(const Json::Value& fault)
{
    return CFakePlatform::InjectFault(fault);
}

std::vector<Json::Value> Offers::RequestsAt(const char* pszPath)
{
    std::vector<Json::Value> out;
    Json::Value all = CFakePlatform::Requests();
    if (!all.isArray())
        return out;
    for (const Json::Value& rec : all)
        if (rec["path"].asString() == pszPath)
            out.push_back(rec);
    return out;
}

bool Offers::LogHas(const wchar_t* pszText)
{
    std::string bytes = ReadFileBytes(GetCommonData()->GetLogFileName());
    return CodePageToWide(bytes.data(), (int)bytes.size(), 936).Find(pszText) >= 0;
}

#include "HallTest.h"

#include "TestUtil.h"
#include "common/CommonData.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "mfc/MessageBox.h"

#include <memory>

namespace
{
CString g_strProgramDir;
int g_nBoxAnswer = IDOK;

void CopyFolder(const CString& strFrom, const CString& strTo)
{
    ::CreateDirectoryW(strTo, nullptr);
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(strFrom + L"*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ::CopyFileW(strFrom + fd.cFileName, strTo + fd.cFileName, FALSE);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
}

LRESULT CALLBACK HostProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_GRAB_ORDER)
    {
        // the pop-up's copy of a grabbed order, ours to free: kept as its id
        std::unique_ptr<OrderInfo> pOrder((OrderInfo*)wParam);
        CHostWindow::Log().push_back({nMsg, wParam, pOrder ? (LPARAM)pOrder->order_id : 0});
        return 0;
    }
    if (nMsg == WM_SHOW_LOADING || nMsg == WM_SESSION_EXPIRED || nMsg == WM_ORDER_STATE_CHANGED ||
        nMsg == WM_GRID_SCROLLED)
    {
        CHostWindow::Log().push_back({nMsg, wParam, lParam});
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

int RecordBox(HWND, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType)
{
    ShownBoxes().push_back({pszText ? pszText : L"", pszCaption ? pszCaption : L"", uType});
    return g_nBoxAnswer;
}

class CHallEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(CFakePlatform::Available()) << "the hall tests need their stand-in service";
        CString strBin = GetExeDir();
        g_strProgramDir = MakeTestDir(L"hall");
        ::CopyFileW(strBin + L"area.kv", g_strProgramDir + L"area.kv", FALSE);
        CopyFolder(strBin + L"image\\", g_strProgramDir + L"image\\");
        SetExeDirOverride(g_strProgramDir);
        CCommonData* pData = GetCommonData();
        pData->LoadAreaFile();
        pData->m_strApiBase = CFakePlatform::Base();
        pData->m_nRefreshInterval = 1;
        SessionInfo session;
        ASSERT_TRUE(CFakePlatform::LoginDemoUser(session));
        pData->SetSession(session);
        pData->m_hMainWnd = CHostWindow::Get();
        ::SetEnvironmentVariableW(L"KV_SOUND_RECORD_BASE", CFakePlatform::Base() + L"soundrecord/");
        KvSetMessageBoxHook(RecordBox);
    }
    void TearDown() override
    {
        KvSetMessageBoxHook(nullptr);
        CCommonData* pData = GetCommonData();
        pData->m_hMainWnd = nullptr;
        ::DestroyWindow(CHostWindow::Get());
        SetExeDirOverride(CString());
        RemoveTestDir(g_strProgramDir);
    }
};
testing::Environment* const g_pHallEnv = testing::AddGlobalTestEnvironment(new CHallEnvironment);
} // namespace

HWND CHostWindow::Get()
{
    static HWND s_hWnd = nullptr;
    if (!s_hWnd)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KvHallTestHost";
        wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
        ::RegisterClassW(&wc);
        s_hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"Kestavon_Win", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                   1280, 860, nullptr, nullptr, wc.hInstance, nullptr);
        ::ShowWindow(s_hWnd, SW_SHOW);
    }
    return s_hWnd;
}

std::vector<CHostWindow::Posted>& CHostWindow::Log()
{
    static std::vector<Posted> s_log;
    return s_log;
}

int CHostWindow::Count(UINT nMsg, WPARAM wParam)
{
    int n = 0;
    for (const Posted& p : Log())
        if (p.nMsg == nMsg && (wParam == (WPARAM)-1 || p.wParam == wParam))
            ++n;
    return n;
}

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

bool PollUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs)
{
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

CString ProgramDir()
{
    return g_strProgramDir;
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

/*
 * Sets up and tears down the hall session that the tests and the screenshot program share.
 * StartHallSession checks that CFakePlatform is available, makes a program folder, points the
 * common data at the service with a refresh interval of 1, signs the demo user in and makes the
 * host window the main window. CHostWindow::Get creates that window lazily. Its window procedure
 * appends a fixed set of application messages to a static log, which Count and Clear read.
 * EndHallSession detaches the main-window handle, destroys the window and removes the folder kept
 * in g_strProgramDir.
 */
#include "HallSession.h"

#include "FakePlatform.h"
#include "TestUtil.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "common/OrderInfo.h"

#include <memory>

namespace
{
// Set by StartHallSession and returned by ProgramDir; EndHallSession removes the folder it names.
CString g_strProgramDir;

LRESULT CALLBACK HostProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_GRAB_ORDER)
    {
        // the pop-up's copy of a grabbed order, ours to free: kept as its id
        std::unique_ptr<OrderInfo> pOrder((OrderInfo*)wParam);
        CHostWindow::Log().push_back({nMsg, wParam, pOrder ? (LPARAM)pOrder->order_id : 0});
        return 0;
    }
    // Any other message goes to DefWindowProcW unlogged, so the log holds only these four kinds
    // and WM_GRAB_ORDER.
    if (nMsg == WM_SHOW_LOADING || nMsg == WM_SESSION_EXPIRED || nMsg == WM_ORDER_STATE_CHANGED ||
        nMsg == WM_GRID_SCROLLED)
    {
        CHostWindow::Log().push_back({nMsg, wParam, lParam});
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

} // namespace

HWND CHostWindow::Get()
{
    static HWND s_hWnd = nullptr;
    // The class is registered and the window created only on the first call; later calls return
    // the same handle.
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

bool StartHallSession(CString& strError)
{
    if (!CFakePlatform::Available())
    {
        strError = L"no stand-in service (KV_TEST_BASE)";
        return false;
    }
    g_strProgramDir = BeginProgramDir(L"hall");
    CCommonData* pData = GetCommonData();
    pData->LoadAreaFile();
    pData->m_strApiBase = CFakePlatform::Base();
    pData->m_nRefreshInterval = 1;
    SessionInfo session;
    if (!CFakePlatform::LoginDemoUser(session))
    {
        strError = L"the demo user cannot sign in";
        return false;
    }
    pData->SetSession(session);
    pData->m_hMainWnd = CHostWindow::Get();
    ::SetEnvironmentVariableW(L"KV_SOUND_RECORD_BASE", CFakePlatform::Base() + L"soundrecord/");
    return true;
}

void EndHallSession()
{
    // Cleared before DestroyWindow so the common data holds no handle to a window being destroyed.
    GetCommonData()->m_hMainWnd = nullptr;
    ::DestroyWindow(CHostWindow::Get());
    EndProgramDir(g_strProgramDir);
}

CString ProgramDir()
{
    return g_strProgramDir;
}


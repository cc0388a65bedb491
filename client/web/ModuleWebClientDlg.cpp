/*
 * Shows one embedded browser inside a module page. When the page's window is made, OnInitDialog
 * copies the key, size and wait limit into a job and starts a worker through CShellWorkers. The
 * worker polls m_nBrowserState every 500 ms while another browser's first load runs, then asks the
 * shared CWebClient to create this page's browser. Navigate updates both the member address and
 * the shared one, so the worker uses the newest address. The destructor sets the stop event and
 * closes the browser. URL events from the client become main-window messages.
 */
#include "client/base/PageUtil.h"
#include "client/base/ShellWorkers.h"
#include "client/web/ModuleWebClientDlg.h"
#include "client/web/WebClient.h"
#include "cef/CefClient.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"

#include <memory>

namespace
{
// Without an address of its own a page shows the platform's web site.
const wchar_t g_strWebSiteUrl[] = KV_HTTP KV_WEB_HOST L"/";
const wchar_t g_strWebLoadErrorLog[] = L"网页加载错误：";
// The interval between checks of the browser state, which is also how soon the worker notices the
// stop event.
const DWORD g_nBrowserPollMs = 500;

#define IDT_WEB_REPAINT 2031 // 10 ms, one shot: repaint the browser after the module is shown

void PostToMainWindow(UINT nMsg, WPARAM wParam)
{
    CCommonData* pData = GetCommonData();
    if (pData && pData->m_hMainWnd)
        ::PostMessageW(pData->m_hMainWnd, nMsg, wParam, 0);
}
} // namespace

struct CModuleWebClientDlg::SharedInfo
{
    // A manual-reset event that starts unset. Once set, it stays set for both the polling wait and
    // the zero-time check.
    SharedInfo() : hStop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~SharedInfo() { ::CloseHandle(hStop); }
    CCriticalSection cs;
    CString strUrl; // under cs
    HANDLE hStop;   // set when the page goes
};

struct CModuleWebClientDlg::CreateJobInfo
{
    HWND hPage = nullptr;
    DWORD nWaitLimitMs = g_nBrowserWaitMs;
    int nKey = 0;
    int nWidth = 0;
    int nHeight = 0;
    // The worker holds its own reference, so the address and event outlive a page deleted while
    // the worker still waits.
    std::shared_ptr<SharedInfo> pShared;
};

IMPLEMENT_DYNAMIC(CModuleWebClientDlg, CModuleBaseDlg)

std::atomic<DWORD> CModuleWebClientDlg::s_nWaitLimitMs{g_nBrowserWaitMs};

BEGIN_MESSAGE_MAP(CModuleWebClientDlg, CModuleBaseDlg)
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_WEB_URL_EVENT, OnWebUrlEvent)
END_MESSAGE_MAP()

CModuleWebClientDlg::CModuleWebClientDlg()
    : CModuleBaseDlg(IDD), m_strUrl(g_strWebSiteUrl), m_pShared(std::make_shared<SharedInfo>())
{
}

CModuleWebClientDlg::~CModuleWebClientDlg()
{
    ::SetEvent(m_pShared->hStop); // a creation thread still waiting gives up
    // The close is not forced; the client's OnBeforeClose later drops the browser from its list.
    if (CefRefPtr<CefBrowser> browser = GetBrowser())
        browser->GetHost()->CloseBrowser(false);
}

CefRefPtr<CefBrowser> CModuleWebClientDlg::GetBrowser()
{
    // Before the page's window exists its key may not be set yet (creators
    // give the address first): another page's browser must not answer.
    if (!::IsWindow(m_hWnd))
        return nullptr;
    return GetWebClient()->FindBrowser(m_nBrowserKey);
}

void CModuleWebClientDlg::Navigate(const CString& strUrl)
{
    m_strUrl = strUrl;
    {
        // Locked because the creation thread reads strUrl when it creates the browser.
        CSingleLock lock(&m_pShared->cs);
        m_pShared->strUrl = strUrl;
    }
    if (CefRefPtr<CefBrowser> browser = GetBrowser())
    {
        // Any load in progress is stopped before the new address loads.
        browser->StopLoad();
        browser->GetMainFrame()->LoadURL(strUrl.GetString());
    }
}

void CModuleWebClientDlg::Reload()
{
    if (CefRefPtr<CefBrowser> browser = GetBrowser())
        browser->Reload();
}

void CModuleWebClientDlg::OnModuleActivate()
{
    Reload();
    SetTimer(IDT_WEB_REPAINT, 10);
}

BOOL CModuleWebClientDlg::OnInitDialog()
{
    CModuleBaseDlg::OnInitDialog();
    {
        CSingleLock lock(&m_pShared->cs);
        // Copies the address given before the window existed (for example, by CKVWebBrowserDlg).
        m_pShared->strUrl = m_strUrl;
    }
    CreateJobInfo* pJob = new CreateJobInfo;
    pJob->hPage = m_hWnd;
    pJob->nKey = m_nBrowserKey;
    pJob->nWidth = m_nBrowserWidth;
    pJob->nHeight = m_nBrowserHeight;
    // The limit is read once per page, so a later change affects only pages created afterwards.
    pJob->nWaitLimitMs = s_nWaitLimitMs;
    pJob->pShared = m_pShared;
    if (!CShellWorkers::Start(WaitThreadProc, pJob)) // the program's end waits for it
        delete pJob;
    return TRUE;
}

UINT __cdecl CModuleWebClientDlg::WaitThreadProc(LPVOID pParam)
{
    // Takes ownership of the job, so it is freed on every return path.
    std::unique_ptr<CreateJobInfo> pJob((CreateJobInfo*)pParam);
    WaitAndCreateBrowser(*pJob);
    return 0;
}

void CModuleWebClientDlg::WaitAndCreateBrowser(const CreateJobInfo& job)
{
    // While another browser is created or loads its first page (state 1), wait.
    bool bWaited = false;
    // With the default limit, the wait ends at most 30000 ms from now.
    const ULONGLONG deadline = ::GetTickCount64() + job.nWaitLimitMs;
    for (;;)
    {
        CCommonData* pData = GetCommonData();
        if (!pData)
            return; // the program is ending
        // State 1 means a browser has been created and its first load has not ended. Any other
        // state, or the deadline, ends the wait.
        if (pData->m_nBrowserState != 1 || ::GetTickCount64() >= deadline)
            break;
        // The loading sign is posted once, and only when the page is visible.
        if (!bWaited && pData->m_hMainWnd && ::IsWindowVisible(job.hPage))
            ::PostMessageW(pData->m_hMainWnd, WM_SHOW_LOADING, 1, 0);
        bWaited = true;
        if (::WaitForSingleObject(job.pShared->hStop, g_nBrowserPollMs) == WAIT_OBJECT_0)
            return; // the page went
    }
    CCommonData* pData = GetCommonData();
    // A loading sign posted by the wait is taken down again with 0.
    if (bWaited && pData && pData->m_hMainWnd && ::IsWindowVisible(job.hPage))
        ::PostMessageW(pData->m_hMainWnd, WM_SHOW_LOADING, 0, 0);
    // Checked again because the page may have gone during the last poll, or while no wait was
    // needed.
    if (::WaitForSingleObject(job.pShared->hStop, 0) == WAIT_OBJECT_0 || !::IsWindow(job.hPage))
        return;
    CreateBrowser(job);
}

void CModuleWebClientDlg::CreateBrowser(const CreateJobInfo& job)
{
    CefRefPtr<CWebClient> client = GetWebClient();
    // Only the first page to ask becomes the window that hears URL events.
    client->SetNotifyWindowOnce(job.hPage);
    // Records the key for this parent window, so OnAfterCreated gives the new browser this key.
    client->ExpectBrowser(job.hPage, job.nKey);

    CefWindowInfo info;
    info.parent_window = job.hPage;
    info.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;
    info.x = 0;
    info.y = 0;
    info.width = job.nWidth;
    info.height = job.nHeight;
    CString strUrl;
    {
        CSingleLock lock(&job.pShared->cs);
        // Reads the newest address, so a Navigate made during the wait is honoured.
        strUrl = job.pShared->strUrl;
    }
    // Asynchronous: the browser is listed later, in CWebClient::OnAfterCreated.
    CefBrowserHost::CreateBrowser(info, client.get(), strUrl.GetString(), CefBrowserSettings(), nullptr);
}

void CModuleWebClientDlg::RepaintBrowser()
{
    if (CefRefPtr<CefBrowser> browser = GetBrowser())
        ::InvalidateRect(browser->GetHost()->GetWindowHandle(), nullptr, FALSE);
}

void CModuleWebClientDlg::OnPaint()
{
    CPaintDC dc(this);
    RepaintBrowser();
}

void CModuleWebClientDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_WEB_REPAINT)
    {
        RepaintBrowser();
        // One shot: the timer is killed after its first tick.
        KillTimer(IDT_WEB_REPAINT);
    }
    Default();
}

LRESULT CModuleWebClientDlg::OnWebUrlEvent(WPARAM wParam, LPARAM)
{
    // Takes ownership of the string that PostUrlEvent allocated.
    std::unique_ptr<CString> pUrl((CString*)wParam);
    if (!pUrl)
        return 0;
    const CString strUrl = *pUrl;
    // Every reported address is logged through UrlForLog before it is sorted.
    WritePageLog(g_strWebLoadErrorLog + UrlForLog(strUrl));
    // Addresses with the program's own scheme map to messages: "template" exports, "logout" asks
    // to log in again with 1, and anything else asks with 0. A "tel:" address does nothing; any
    // other address asks with 0.
    if (strUrl.Left(6) == L"vtapp:")
    {
        if (strUrl.Find(L"template") >= 0)
            PostToMainWindow(WM_EXPORT_TEMPLATE, 0);
        else if (strUrl.Find(L"logout") >= 0)
            PostToMainWindow(WM_RELOGIN_PROMPT, 1);
        else
            PostToMainWindow(WM_RELOGIN_PROMPT, 0);
    }
    else if (strUrl.Left(4) == L"tel:")
    {
        // a telephone link: nothing to do here
    }
    else
        PostToMainWindow(WM_RELOGIN_PROMPT, 0);
    return 0;
}

// The module bar and page switching: which modules get a button, the
// commands of the window, showing a page and creating it on first use.
#include "client/shell/MainWindowDlg.h"
#include "client/shell/ModuleBaseDlg.h"
#include "client/shell/ModulePages.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "ui/KVButtonModule.h"
#include "ui/TitleBarDlg.h"

namespace
{
// Control ID of module 0's button; module n gets g_nFirstButtonId + n (module 5 gets 1806), and
// OnCommand recognises module buttons by these IDs.
const int g_nFirstButtonId = 1801;

// One row per module number, in the same order as the enable bits, control IDs and m_pages.
// pszPage and nBrowserKey are read only for modules that IsWebModule accepts.
struct ModuleDefInfo
{
    const wchar_t* pszLabel;
    const wchar_t* pszIcon; // under the program directory
    const wchar_t* pszPage; // web pages: the path joined to the service address (null: the moravel base)
    int nBrowserKey;
};

const ModuleDefInfo g_modules[g_nModuleCount] = {
    {L"信息大厅", L"image\\ModuleBtn\\InfoHall.png", nullptr, 0},
    {L"Vantrel车场", L"image\\ModuleBtn\\CarYard.png", g_strPageTruckMap, 1},
    {L"我的熟车", L"image\\ModuleBtn\\CarManage.png", g_strPageMyTrucks, 4},
    {L"零担专线", L"image\\ModuleBtn\\LtlLine.png", nullptr, 0},
    {L"身份验证", L"image\\ModuleBtn\\UserInfoCheck.png", nullptr, 0},
    {L"我的订单", L"image\\ModuleBtn\\ReleaseInfo.png", g_strPageMyOrder, 2},
    {L"货运保险", L"image\\ModuleBtn\\Insurance.png", nullptr, 0},
    {L"摩维尔", L"image\\ModuleBtn\\moravel.png", nullptr, 3},
    {L"欢迎", L"image\\vtLogo.png", nullptr, 0},
};

// Modules 1, 2, 5 and 7 are built as embedded web pages. CreateModule refuses them in local mode
// and needs the one-time pass before it builds them.
bool IsWebModule(int n)
{
    return n == 1 || n == 2 || n == 5 || n == 7;
}
} // namespace

void CMainWindowDlg::CreateModuleBar()
{
    m_buttonList.RemoveAll();
    CCommonData* pData = GetCommonData();
    const CString strDir = GetExeDir();
    for (int n = 0; n < g_nModuleCount; ++n)
    {
        // Bit n of m_nModuleEnable decides whether module n gets a button; a mask of 0x21 gives
        // buttons only to modules 0 and 5.
        if (!(pData->m_nModuleEnable & (1 << n)))
            continue;
        ModuleButtonInfo info;
        info.nCtrlId = g_nFirstButtonId + n;
        info.nModule = n;
        info.strLabel = g_modules[n].pszLabel;
        info.strImage = strDir + g_modules[n].pszIcon;
        info.pButton = new CKVButtonModule;
        info.pButton->m_strIcon = info.strImage;
        info.pButton->Create(info.strLabel, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, info.nCtrlId);
        // Module 0's button starts in the pressed state (1), and OnCommand later moves that state
        // to whichever button is clicked.
        if (n == 0)
        {
            info.pButton->m_nState = 1;
            info.pButton->Invalidate();
        }
        if (n == 8)
            info.pButton->m_bUserStatus = 1;
        m_buttonList.AddTail(info);
    }
}

BOOL CMainWindowDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CCommonData* pData = GetCommonData();
    // Before login, and outside local mode, this returns FALSE without calling the base class, so
    // no command is handled at all.
    if (!pData || (!pData->m_bLoggedIn && !pData->m_bLocalMode))
        return FALSE;
    bool bFound = false;
    // The first pass only checks that the ID belongs to a module button; any other command goes
    // straight to the base class.
    for (POSITION pos = m_buttonList.GetHeadPosition(); pos && !bFound;)
        bFound = m_buttonList.GetNext(pos).nCtrlId == (int)wParam;
    if (bFound)
    {
        for (POSITION pos = m_buttonList.GetHeadPosition(); pos;)
        {
            ModuleButtonInfo& info = m_buttonList.GetNext(pos);
            if (info.nCtrlId == (int)wParam)
            {
                // The page is switched first, and only then are the states updated: the clicked
                // button gets 1 and every other button gets 0. The clicked button shows pressed
                // even when SwitchModule returns 0.
                SwitchModule(info.nModule);
                if (info.pButton)
                    info.pButton->m_nState = 1;
            }
            else if (info.pButton)
                info.pButton->m_nState = 0;
            if (info.pButton)
                info.pButton->Invalidate(FALSE);
        }
    }
    return CBaseDialog::OnCommand(wParam, lParam);
}

int CMainWindowDlg::SwitchModule(int nModule)
{
    // Choosing the module that is already current changes nothing and returns 0.
    if (nModule == m_nCurModule)
        return 0;
    if (m_nCurModule >= 0)
    {
        CModuleBaseDlg* pOld = m_pages[m_nCurModule];
        if (pOld)
        {
            pOld->OnModuleDeactivate();
            pOld->ShowWindow(SW_HIDE);
        }
        // The title bar is shown only while module 0 is current, so it is hidden here and shown
        // again at the end of the switch.
        if (m_nCurModule == 0 && m_pTitleBar)
            m_pTitleBar->ShowWindow(SW_HIDE);
        // The current module is cleared before nModule is checked. A switch that fails or is out
        // of range therefore leaves no page current.
        m_nCurModule = -1;
    }
    CCommonData* pData = GetCommonData();
    if (pData->m_hMainWnd && ::IsWindowVisible(pData->m_hMainWnd))
        ::PostMessageW(pData->m_hMainWnd, WM_SHOW_LOADING, 0, 0);

    if (nModule < 0 || nModule >= g_nModuleCount)
        return 0;
    CModuleBaseDlg* pPage = m_pages[nModule];
    if (!pPage)
    {
        // When creation fails, for example while a web module waits for its pass, no page is
        // current and 0 is returned.
        pPage = CreateModule(nModule);
        if (!pPage)
            return 0;
        LayoutModules();
    }
    pPage->ShowWindow(SW_SHOW);
    pPage->OnModuleActivate();
    pPage->SetFocus();
    m_nCurModule = nModule;
    if (nModule == 0 && m_pTitleBar)
        m_pTitleBar->ShowWindow(SW_SHOW);
    return 1;
}

CModuleBaseDlg* CMainWindowDlg::CreateModule(int nModule)
{
    // The layout runs first on every call, even when an existing page or null is returned.
    LayoutModules();
    if (nModule < 0 || nModule >= g_nModuleCount)
        return nullptr;
    if (m_pages[nModule])
        return m_pages[nModule];

    ModulePageInfo info;
    info.nModule = nModule;
    if (IsWebModule(nModule))
    {
        CCommonData* pData = GetCommonData();
        if (pData->m_bLocalMode)
            return nullptr;
        if (pData->GetOtp().IsEmpty())
        {
            // The pass did not come (or has not yet): ask for it, and show
            // this page when it comes.
            m_nOtpModule = nModule;
            StartOtpRequest();
            return nullptr;
        }
        const ModuleDefInfo& def = g_modules[nModule];
        // Module 7 has no page path, so it gets the base constant as its address. The other web
        // modules get their request URL wrapped by BuildCodeUrl.
        info.strUrl = def.pszPage ? pData->BuildCodeUrl(pData->BuildRequestUrl(def.pszPage)) : CString(g_strMoravelBase);
        info.nBrowserKey = def.nBrowserKey;
        // Module 7's browser is sized to m_rcWidePage; every other web module uses m_rcPage.
        const CRect& rc = nModule == 7 ? m_rcWidePage : m_rcPage;
        info.sizeBrowser = CSize(rc.Width(), rc.Height());
    }
    CModuleBaseDlg* pPage = NewModulePage(info);
    if (!pPage)
        return nullptr;
    if (!CreateModulePageWindow(pPage, this))
    {
        // The page is freed when its window cannot be made, so m_pages keeps null and the next
        // switch tries again.
        delete pPage;
        return nullptr;
    }
    // New pages start hidden; SwitchModule shows the page and activates it.
    pPage->ShowWindow(SW_HIDE);
    pPage->LayoutControls();
    m_pages[nModule] = pPage;
    return pPage;
}

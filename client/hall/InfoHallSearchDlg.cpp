/*
 * Hosts five search tabs, each with its own CGridDataDlg feed created in OnInitDialog, and shows
 * only the selected tab's grid. A tab's departure and destinations are kept in m_nTabFromNos and
 * m_tabToAreas. They are passed to that tab's grid through SetFilter, shown in the settings
 * button's caption, and saved per user under InfoHallSendAddr<n> and InfoHallReceiveAddr<n>.
 * Commands go through only when IsHallCommandAllowed.
 */
#include "client/hall/InfoHallSearchDlg.h"

#include "client/hall/FeedGridParts.h"
#include "client/hall/HallLooks.h"
#include "client/hall/TabSearchSetDlg.h"
#include "common/CommonData.h"
#include "resources/OrdersRes.h"

#include <algorithm>

namespace
{
const UINT g_nTabIds[CInfoHallSearchDlg::TAB_COUNT] = {IDC_SEARCH_TAB_1, IDC_SEARCH_TAB_2, IDC_SEARCH_TAB_3,
                                                       IDC_SEARCH_TAB_4, IDC_SEARCH_TAB_5};
const wchar_t g_strCaptionSet[] = L"下方为【搜索%d】结果：%s-%s";
const wchar_t g_strCaptionEmpty[] = L"点击设置【搜索%d】";
} // namespace

IMPLEMENT_DYNAMIC(CInfoHallSearchDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CInfoHallSearchDlg, CBaseDialog)
ON_COMMAND_RANGE(IDC_SEARCH_TAB_3, IDC_SEARCH_TAB_5, OnTab)
ON_COMMAND_RANGE(IDC_SEARCH_TAB_1, IDC_SEARCH_TAB_2, OnTab)
ON_BN_CLICKED(IDC_SEARCH_SETTINGS, OnSetSearch)
ON_WM_SIZE()
END_MESSAGE_MAP()

CInfoHallSearchDlg::CInfoHallSearchDlg()
    : CBaseDialog(IDD_INFOHALL_SEARCH, nullptr), m_pGrids(), m_nTabFromNos(), m_nSelectedTab(-1), m_bInitialized(0)
{
    m_bShowTitleBar = 0;
}

CInfoHallSearchDlg::~CInfoHallSearchDlg()
{
    for (CGridDataDlg* pGrid : m_pGrids)
        if (pGrid)
            pGrid->RequestStop(); // all five end together
    // DeleteFeedDialog may leave a grid undeleted when its worker does not end in time; the slot
    // is nulled either way.
    for (CGridDataDlg*& pGrid : m_pGrids)
        DeleteFeedDialog(pGrid); // stops and joins its workers
}

void CInfoHallSearchDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    // The tabs are bound by index to g_nTabIds, so m_btnTabs[i] and m_pGrids[i] belong to the same
    // tab.
    for (int i = 0; i < TAB_COUNT; ++i)
        DDX_Control(pDX, (int)g_nTabIds[i], m_btnTabs[i]);
    DDX_Control(pDX, IDC_SEARCH_SETTINGS, m_btnSettings);
}

BOOL CInfoHallSearchDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    m_btnSettings.ApplyFilledStyle();
    m_btnSettings.m_clrText = 0xff2aa7d4;
    m_btnSettings.m_bGearIcon = 1;
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        // Each grid starts with departure 0 and no destinations, so it sends nothing until a
        // search is set; m_bSearchTab is set before Create so its OnInitDialog hides the fixed
        // rows.
        CGridDataDlg* pGrid = new CGridDataDlg;
        pGrid->m_hNotifyWnd = m_hWnd;
        pGrid->m_nFromNo = 0;
        pGrid->m_toAreas.RemoveAll();
        pGrid->m_bSearchTab = 1;
        pGrid->Create(IDD_GRID_DATA, this);
        m_pGrids[i] = pGrid;
        m_btnTabs[i].ApplyFilledStyle();
    }
    // SelectTab(0) takes effect because m_nSelectedTab starts at -1; LayoutTabs is called directly
    // because m_bInitialized was still 0 during any earlier OnSize.
    SelectTab(0);
    m_bInitialized = 1;
    LayoutTabs();
    return TRUE;
}

BOOL CInfoHallSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Returning FALSE drops every command, tab clicks and the settings button included, while
    // signed out and not in the local test mode.
    if (!IsHallCommandAllowed())
        return FALSE;
    return CBaseDialog::OnCommand(wParam, lParam);
}

void CInfoHallSearchDlg::OnSize(UINT nType, int cx, int cy)
{
    // Default() lets the base window handle the size first; the tab layout runs only once
    // OnInitDialog has made the grids.
    Default();
    if (m_bShowTitleBar)
        LayoutTitleButtons();
    Invalidate(FALSE);
    if (m_bInitialized)
        LayoutTabs();
}

void CInfoHallSearchDlg::LayoutTabs()
{
    if (!::IsWindow(m_btnTabs[0].m_hWnd))
        return;
    CRect rcFirst;
    m_btnTabs[0].GetWindowRect(&rcFirst);
    ScreenToClient(&rcFirst);
    CRect rc = rcFirst;
    for (int i = 1; i < TAB_COUNT; ++i)
    {
        // Each tab is placed one pixel left of the previous tab's right edge, so neighbouring
        // borders overlap; a first tab at x 0..100 puts the second at 99..199.
        rc.MoveToX(rc.right - 1);
        m_btnTabs[i].MoveWindow(&rc);
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    // The grids start 8 pixels below the tabs and fill the rest of the client area; the height is
    // clamped at 0 when the client area is shorter than that.
    int nTop = rcFirst.bottom + 8;
    for (CGridDataDlg* pGrid : m_pGrids)
        if (pGrid && ::IsWindow(pGrid->m_hWnd))
            pGrid->MoveWindow(rcClient.left, nTop, rcClient.Width(), std::max(0, (int)rcClient.bottom - nTop));
}

void CInfoHallSearchDlg::OnTab(UINT nId)
{
    // The message map routes the tab ids in two ranges; this loop maps an id back to its index.
    for (int i = 0; i < TAB_COUNT; ++i)
        if (g_nTabIds[i] == nId)
            SelectTab(i);
}

void CInfoHallSearchDlg::SelectTab(int nTab)
{
    // Selecting the tab that is already current does nothing, so the looks and the caption are not
    // redone.
    if (nTab == m_nSelectedTab || nTab < 0 || nTab >= TAB_COUNT)
        return;
    m_nSelectedTab = nTab;
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        ApplyTabLook(m_btnTabs[i], i == nTab);
        if (m_pGrids[i])
            m_pGrids[i]->ShowWindow(i == nTab ? SW_SHOW : SW_HIDE);
    }
    UpdateCaption();
}

void CInfoHallSearchDlg::UpdateCaption()
{
    int s = m_nSelectedTab;
    if (s < 0 || s >= TAB_COUNT)
        return;
    CString strCaption;
    CCommonData* pData = GetCommonData();
    // The set caption needs a departure other than 0, at least one destination and the common
    // data; otherwise the caption asks the user to set tab n, counting from 1.
    if (m_nTabFromNos[s] != 0 && !m_tabToAreas[s].IsEmpty() && pData)
        strCaption.Format(g_strCaptionSet, s + 1, pData->GetAreaName(m_nTabFromNos[s]).GetString(),
                          pData->GetAreaNames(m_tabToAreas[s]).GetString());
    else
        strCaption.Format(g_strCaptionEmpty, s + 1);
    m_btnSettings.SetButtonText(strCaption);
}

void CInfoHallSearchDlg::SetTabFilter(int nFromNo, int nTab, const CList<AreaInfo>& toAreas)
{
    // An out-of-range tab or a missing grid only refreshes the caption.
    if (nTab >= 0 && nTab < TAB_COUNT && m_pGrids[nTab])
    {
        // The grid's worker has not run yet: no reset mark. An empty list
        // clears the grid.
        m_pGrids[nTab]->SetFilter(nFromNo, 0, 3, toAreas);
        m_nTabFromNos[nTab] = nFromNo;
        m_tabToAreas[nTab] = toAreas;
    }
    UpdateCaption();
}

void CInfoHallSearchDlg::OnSetSearch()
{
    int s = m_nSelectedTab;
    if (s < 0 || s >= TAB_COUNT)
        return;
    CTabSearchSetDlg dlg;
    dlg.Init(m_nTabFromNos[s], m_tabToAreas[s], s);
    // Cancel leaves the tab as it was and saves nothing.
    if (dlg.DoModal() != IDOK)
        return;
    int nFrom = 0;
    CList<AreaInfo> list;
    dlg.ReadBack(nFrom, list);
    ApplySearch(s, nFrom, list);
}

void CInfoHallSearchDlg::ApplySearch(int s, int nFromNo, const CList<AreaInfo>& toAreas)
{
    if (s < 0 || s >= TAB_COUNT)
        return;
    m_nTabFromNos[s] = nFromNo;
    m_tabToAreas[s] = toAreas;
    if (CGridDataDlg* pGrid = m_pGrids[s])
    {
        // Another departure or first destination starts the feed over; an
        // empty list clears the grid.
        pGrid->SetFilter(nFromNo, 1, 3, toAreas);
        if (!toAreas.IsEmpty())
        {
            // A grid cleared earlier polls again.
            CCommonData* pData = GetCommonData();
            // Only a signed-in user restarts the worker; the local test mode, which commands
            // allow, does not.
            if (pData && pData->m_bLoggedIn)
                pGrid->ResumeFeed();
        }
    }
    // Saved after the grid is set, so a cleared search is written too, as two empty values.
    SaveTab(s);
    UpdateCaption();
}

void CInfoHallSearchDlg::SaveTab(int s)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    CString strSend, strReceive;
    // With no destinations both values are saved empty, so a departure is never kept without a
    // destination.
    if (!m_tabToAreas[s].IsEmpty())
    {
        strSend.Format(L"%d", m_nTabFromNos[s]);
        strReceive = JoinAreaCodes(m_tabToAreas[s]);
    }
    CString strSendKey, strReceiveKey;
    strSendKey.Format(L"InfoHallSendAddr%d", s);
    strReceiveKey.Format(L"InfoHallReceiveAddr%d", s);
    int nUser = CurrentUserId();
    pData->WriteUserConfig(nUser, strSendKey, strSend);
    pData->WriteUserConfig(nUser, strReceiveKey, strReceive);
}

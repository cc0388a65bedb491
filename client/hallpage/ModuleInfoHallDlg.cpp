/*
 * Runs the information hall page: it builds the button bar, the main feed grid, the special offer
 * grid and the search strip, and lays them out so the strip sits under the feed and the offer grid
 * covers the area of both. Picking an area writes it to the user's settings under the current
 * tab's keys and passes it to the shown grid's SetFilter. At login, RestoreFilters reads those
 * keys back before any feed is started. The paging buttons follow WM_GRID_SCROLLED reports, and a
 * tab switch drops queued reports and asks the newly shown grid for its state.
 */
#include "client/hallpage/ModuleInfoHallDlg.h"

#include "client/hall/FeedGridParts.h"
#include "client/hall/AreaPickerOpen.h"
#include "client/hall/HallLooks.h"
#include "client/hall/InfoHallSearchDlg.h"
#include "client/offers/MyCustomSettingDlg.h"
#include "client/publish/ReleaseOrderDlg.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "resources/OrdersRes.h"
#include "ui/SelectAreaDlg.h"

#include <algorithm>

namespace
{
// The search tabs' keys are these two base names with the tab index appended, as built in
// RestoreFilters.
const wchar_t g_strKeySend[] = L"InfoHallSendAddr";
const wchar_t g_strKeyReceive[] = L"InfoHallReceiveAddr";
const wchar_t g_strKeyOfferSend[] = L"SpecialOrderSendAddr";
const wchar_t g_strKeyOfferReceive[] = L"SpecialOrderReceiveAddr";
const wchar_t g_strBeijing[] = L"北京";
const wchar_t g_strWholeCountry[] = L"全国";
// Departure used when no departure is saved and when no grid is shown.
const int DEFAULT_DEPARTURE = 120000;

// Reads a value stored for the current user; an empty string comes back when there is no common
// data or nothing is stored.
CString ReadUserValue(const CString& strKey)
{
    CString strValue;
    if (CCommonData* pData = GetCommonData())
        pData->ReadUserConfig(CurrentUserId(), strKey, strValue);
    return strValue;
}

void WriteUserValue(const CString& strKey, const CString& strValue)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteUserConfig(CurrentUserId(), strKey, strValue);
}

// Empty text when there is no common data.
CString AreaName(int nCode)
{
    CCommonData* pData = GetCommonData();
    return pData ? pData->GetAreaName(nCode) : CString();
}
} // namespace

IMPLEMENT_DYNAMIC(CModuleInfoHallDlg, CModuleBaseDlg)

BEGIN_MESSAGE_MAP(CModuleInfoHallDlg, CModuleBaseDlg)
ON_BN_CLICKED(IDC_HALL_TAB_FEED, OnTabFeed)
ON_BN_CLICKED(IDC_HALL_TAB_OFFERS, OnTabOffers)
ON_BN_CLICKED(IDC_HALL_FROM_AREA, OnFromArea)
ON_BN_CLICKED(IDC_HALL_FROM_DROP, OnFromArea)
ON_BN_CLICKED(IDC_HALL_TO_AREA, OnToArea)
ON_BN_CLICKED(IDC_HALL_TO_DROP, OnToArea)
ON_BN_CLICKED(IDC_HALL_MY_CUSTOM, OnMyCustom)
ON_BN_CLICKED(IDC_HALL_RELEASE_ORDER, OnReleaseOrder)
ON_BN_CLICKED(IDC_HALL_FIRST_PAGE, OnFirstPage)
ON_BN_CLICKED(IDC_HALL_PREV_PAGE, OnPrevPage)
ON_BN_CLICKED(IDC_HALL_NEXT_PAGE, OnNextPage)
ON_MESSAGE(WM_AREA_SELECTED, OnAreaSelected)
ON_MESSAGE(WM_GRID_SCROLLED, OnGridScrolled)
END_MESSAGE_MAP()

CModuleInfoHallDlg::CModuleInfoHallDlg()
    : CModuleBaseDlg(IDD_MODULE_INFOHALL), m_pAreaPicker(nullptr), m_pFeedGrid(nullptr),
      m_pSpecialOfferGrid(nullptr), m_pSearchStrip(nullptr), m_nCurrentTab(1)
{
}

CModuleInfoHallDlg::~CModuleInfoHallDlg()
{
    // Only one area picker can be open at a time, because each handler that opens one closes the
    // previous one first.
    CloseAreaPicker(m_pAreaPicker);
    // Every feed is told first; each then joins its workers as it goes.
    if (m_pFeedGrid)
        m_pFeedGrid->RequestStop();
    if (m_pSpecialOfferGrid)
        m_pSpecialOfferGrid->RequestStop();
    if (m_pSearchStrip)
        for (CGridDataDlg* pGrid : m_pSearchStrip->m_pGrids)
            if (pGrid)
                pGrid->RequestStop();
    DeleteFeedDialog(m_pFeedGrid);
    DeleteFeedDialog(m_pSpecialOfferGrid);
    if (m_pSearchStrip)
    {
        // The window may already be gone, so DestroyWindow runs only for a live handle; the object
        // is then deleted and the pointer nulled.
        if (::IsWindow(((CWnd*)m_pSearchStrip)->m_hWnd))
            ((CWnd*)m_pSearchStrip)->DestroyWindow();
        delete m_pSearchStrip;
        m_pSearchStrip = nullptr;
    }
}

void CModuleInfoHallDlg::DoDataExchange(CDataExchange* pDX)
{
    CModuleBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HALL_TAB_FEED, m_btnTabFeed);
    DDX_Control(pDX, IDC_HALL_TAB_OFFERS, m_btnTabOffers);
    DDX_Control(pDX, IDC_HALL_FROM_AREA, m_btnFromArea);
    DDX_Control(pDX, IDC_HALL_FROM_DROP, m_btnFromDrop);
    DDX_Control(pDX, IDC_HALL_TO_AREA, m_btnToArea);
    DDX_Control(pDX, IDC_HALL_TO_DROP, m_btnToDrop);
    DDX_Control(pDX, IDC_HALL_MY_CUSTOM, m_btnMyCustom);
    DDX_Control(pDX, IDC_HALL_RELEASE_ORDER, m_btnReleaseOrder);
    DDX_Control(pDX, IDC_HALL_FIRST_PAGE, m_btnFirstPage);
    DDX_Control(pDX, IDC_HALL_PREV_PAGE, m_btnPrevPage);
    DDX_Control(pDX, IDC_HALL_NEXT_PAGE, m_btnNextPage);
}

BOOL CModuleInfoHallDlg::OnInitDialog()
{
    // The grids do not exist yet when the base lays out, so LayoutControls is called again at the
    // end to place them.
    CModuleBaseDlg::OnInitDialog(); // sets the initialised flag and lays out once
    for (CKVButton* pButton : {&m_btnMyCustom, &m_btnReleaseOrder, &m_btnFirstPage, &m_btnFromDrop, &m_btnToDrop})
        ApplyBlueButtonLook(*pButton);
    ApplyAreaButtonLook(m_btnFromArea);
    ApplyAreaButtonLook(m_btnToArea);
    ApplyPagingButtonLook(m_btnPrevPage);
    ApplyPagingButtonLook(m_btnNextPage);
    for (CKVButton* pButton : {&m_btnFirstPage, &m_btnPrevPage, &m_btnNextPage})
        pButton->EnableButton(false);
    ApplyTabLook(m_btnTabFeed, true);
    ApplyTabLook(m_btnTabOffers, false);
    // The area buttons stay empty until the filters are restored at login.

    m_pFeedGrid = new CGridDataDlg;
    // m_hNotifyWnd points the grid's reports, such as WM_GRID_SCROLLED, at this page.
    m_pFeedGrid->m_hNotifyWnd = m_hWnd;
    m_pFeedGrid->Create(IDD_GRID_DATA, this);
    m_pFeedGrid->ShowWindow(SW_SHOW);

    m_pSpecialOfferGrid = new CGridDataSpecialOfferDlg;
    m_pSpecialOfferGrid->m_hNotifyWnd = m_hWnd;
    m_pSpecialOfferGrid->Create(IDD_GRID_DATA, this); // hidden until its tab is chosen

    m_pSearchStrip = new CInfoHallSearchDlg;
    m_pSearchStrip->Create(IDD_INFOHALL_SEARCH, this);
    m_pSearchStrip->ShowWindow(SW_SHOW);

    LayoutControls();
    return TRUE;
}

void CModuleInfoHallDlg::LayoutControls()
{
    // LayoutControls is an override the base may call at any time, so it does nothing until
    // initialisation and until the buttons have windows.
    if (!m_bInitialized || !::IsWindow(m_btnNextPage.m_hWnd))
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    auto rectOf = [this](CWnd& wnd) {
        CRect rc;
        wnd.GetWindowRect(&rc);
        ScreenToClient(&rc);
        return rc;
    };
    // Paging buttons are stacked from the right edge with 12-pixel gaps. For example, with client
    // width 1000 and buttons 60, 60 and 80 wide, Next goes to x 940, Prev to 868 and First to 776;
    // the 120-pixel release button then spans 636 to 756, 20 pixels left of First.
    CRect rcNext = rectOf(m_btnNextPage);
    rcNext.MoveToX(rcClient.right - rcNext.Width());
    m_btnNextPage.MoveWindow(&rcNext);
    CRect rcPrev = rectOf(m_btnPrevPage);
    rcPrev.MoveToX(rcNext.left - 12 - rcPrev.Width());
    m_btnPrevPage.MoveWindow(&rcPrev);
    CRect rcFirst = rectOf(m_btnFirstPage);
    rcFirst.MoveToX(rcPrev.left - 12 - rcFirst.Width());
    m_btnFirstPage.MoveWindow(&rcFirst);
    CRect rcRelease(rcFirst.left - 20 - 120, rcFirst.top, rcFirst.left - 20, rcFirst.bottom);
    m_btnReleaseOrder.MoveWindow(&rcRelease);

    int A = rectOf(m_btnTabFeed).bottom + 8;
    // Two thirds of the height under the tabs go to the feed. For example, with the tab bottom at
    // 40 and the client bottom at 700, A is 48, the feed is 434 high, and the strip starts at 494
    // and is 206 high.
    int nFeedHeight = 2 * ((rcClient.bottom - A) / 3);
    if (m_pFeedGrid && ::IsWindow(m_pFeedGrid->m_hWnd))
        m_pFeedGrid->MoveWindow(rcClient.left, A, rcClient.Width(), nFeedHeight);
    CWnd* pStrip = (CWnd*)m_pSearchStrip;
    if (pStrip && ::IsWindow(pStrip->m_hWnd))
    {
        int nTop = A + nFeedHeight + 12;
        pStrip->MoveWindow(rcClient.left, nTop, rcClient.Width(), std::max(0, (int)rcClient.bottom - nTop));
    }
    // The offer grid takes the whole area under the tabs because it is shown only when the feed
    // and strip are hidden.
    if (m_pSpecialOfferGrid && ::IsWindow(m_pSpecialOfferGrid->m_hWnd))
        m_pSpecialOfferGrid->MoveWindow(rcClient.left, A, rcClient.Width(), rcClient.bottom - A);
    Invalidate(TRUE);
}

BOOL CModuleInfoHallDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Base OnCommand dispatches through the message map, so returning FALSE here keeps every
    // button handler of this page from running.
    if (!IsHallCommandAllowed())
        return FALSE;
    return CModuleBaseDlg::OnCommand(wParam, lParam);
}

void CModuleInfoHallDlg::SwitchTab(int nTab)
{
    // Clicking the tab already shown does nothing, so its queued paging reports are not dropped.
    if (nTab == m_nCurrentTab)
        return;
    m_nCurrentTab = nTab;
    ApplyTabLook(m_btnTabFeed, nTab == 1);
    ApplyTabLook(m_btnTabOffers, nTab == 2);
    int nShowFeed = nTab == 1 ? SW_SHOW : SW_HIDE;
    if (m_pFeedGrid)
        m_pFeedGrid->ShowWindow(nShowFeed);
    // The search strip belongs to the feed tab and is shown and hidden with it.
    if (m_pSearchStrip)
        ((CWnd*)m_pSearchStrip)->ShowWindow(nShowFeed);
    if (m_pSpecialOfferGrid)
        m_pSpecialOfferGrid->ShowWindow(nTab == 2 ? SW_SHOW : SW_HIDE);
    UpdateAreaButtons();
    ShowPagingStateOfShownGrid();
}

void CModuleInfoHallDlg::ShowPagingStateOfShownGrid()
{
    // Reports still queued were sent for the grid shown before: its state
    // is not this one's.
    MSG msg;
    // The loop removes every WM_GRID_SCROLLED already queued for this window before the state is
    // read directly.
    while (::PeekMessageW(&msg, m_hWnd, WM_GRID_SCROLLED, WM_GRID_SCROLLED, PM_REMOVE))
    {
    }
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    if (CFeedGridDlg* pShown = GetShownGrid())
        pShown->GetPagingState(wParam, lParam);
    // With no shown grid both values stay 0, which disables all three paging buttons.
    OnGridScrolled(wParam, lParam);
}

void CModuleInfoHallDlg::UpdateAreaButtons()
{
    // Without a shown grid the buttons show DEFAULT_DEPARTURE and code 0.
    int nFrom = DEFAULT_DEPARTURE;
    int nTo = 0;
    if (CFeedGridDlg* pShown = GetShownGrid())
    {
        // A copy: the feed's request lock would wait for a request under way.
        CList<AreaInfo> toAreas;
        pShown->GetFilter(nFrom, toAreas);
        // Only the first destination is named on the button.
        nTo = toAreas.IsEmpty() ? 0 : toAreas.GetHead().code;
    }
    m_btnFromArea.SetButtonText(AreaName(nFrom));
    m_btnToArea.SetButtonText(AreaName(nTo));
}

void CModuleInfoHallDlg::OnFromArea()
{
    CloseAreaPicker(m_pAreaPicker);
    // Departure picker; OnAreaSelected handles the choice when WM_AREA_SELECTED arrives.
    m_pAreaPicker = OpenAreaPicker(this, &m_btnFromArea, HallAreaPickerOptions(1, false, 10));
}

void CModuleInfoHallDlg::OnToArea()
{
    CloseAreaPicker(m_pAreaPicker);
    m_pAreaPicker = OpenAreaPicker(this, &m_btnToArea, HallAreaPickerOptions(2, true));
}

void CModuleInfoHallDlg::OnMyCustom()
{
    CMyCustomSettingDlg dlg(this);
    dlg.DoModal();
}

void CModuleInfoHallDlg::OnReleaseOrder()
{
    CReleaseOrderDlg::RunWithoutPrefill();
}

LRESULT CModuleInfoHallDlg::OnAreaSelected(WPARAM wParam, LPARAM lParam)
{
    // Selector 1 is a departure and 2 is a destination. For any other value nothing is saved and
    // the list passed on stays empty.
    int nSelector = (int)wParam;
    int nCode = (int)lParam;
    CList<AreaInfo> list;
    if (nSelector == 1)
    {
        m_btnFromArea.SetButtonText(AreaName(nCode));
        CString strValue;
        strValue.Format(L"%d", nCode);
        // The key depends on the tab, so the feed and the offers keep separate filters. These are
        // the same keys RestoreFilters reads for them.
        WriteUserValue(m_nCurrentTab == 1 ? g_strKeySend : g_strKeyOfferSend, strValue);
    }
    else if (nSelector == 2)
    {
        // A pick from the picker replaces the destinations with this single area.
        list.AddTail(AreaOf(nCode));
        CCommonData* pData = GetCommonData();
        m_btnToArea.SetButtonText(pData ? pData->GetAreaNames(list) : CString());
        WriteUserValue(m_nCurrentTab == 1 ? g_strKeyReceive : g_strKeyOfferReceive, JoinAreaCodes(list));
    }
    int nChanged = 0;
    // The second argument, 1 or TRUE, is the reset mark that RestoreFilters leaves out. The
    // selector tells the grid which half of the filter nCode and list change.
    if (m_nCurrentTab == 1 && m_pFeedGrid)
        nChanged = m_pFeedGrid->SetFilter(nCode, 1, nSelector, list);
    else if (m_nCurrentTab == 2 && m_pSpecialOfferGrid)
        nChanged = m_pSpecialOfferGrid->SetFilter(nCode, TRUE, nSelector, list);
    if (nChanged)
    {
        // They stay disabled until the next WM_GRID_SCROLLED report enables them again.
        for (CKVButton* pButton : {&m_btnFirstPage, &m_btnPrevPage, &m_btnNextPage})
            SetPagingEnabled(*pButton, false);
    }
    return 0;
}

void CModuleInfoHallDlg::SetPagingEnabled(CKVButton& button, bool bEnable)
{
    // EnableButton is called only when the state changes, so an unchanged button is left alone.
    if ((button.IsWindowEnabled() != FALSE) != bEnable)
        button.EnableButton(bEnable);
}

LRESULT CModuleInfoHallDlg::OnGridScrolled(WPARAM wParam, LPARAM lParam)
{
    // A nonzero wParam means the grid can scroll back, which serves both First and Prev; a nonzero
    // lParam means it can go forward.
    SetPagingEnabled(m_btnFirstPage, wParam != 0);
    SetPagingEnabled(m_btnPrevPage, wParam != 0);
    SetPagingEnabled(m_btnNextPage, lParam != 0);
    return 0;
}

CFeedGridDlg* CModuleInfoHallDlg::GetShownGrid()
{
    if (m_nCurrentTab == 1)
        return m_pFeedGrid;
    if (m_nCurrentTab == 2)
        return m_pSpecialOfferGrid;
    return nullptr;
}

void CModuleInfoHallDlg::OnFirstPage()
{
    CFeedGridDlg* pShown = GetShownGrid();
    if (!pShown)
        return;
    {
        // The grid's lock is held while scrolling because the feed's workers use the same grid.
        // This inner scope releases the lock before the post.
        CSingleLock lock(&pShown->m_csGrid);
        pShown->m_grid.ScrollToTop(0);
    }
    // Posts the at-top state: back off, next on.
    PostMessage(WM_GRID_SCROLLED, 0, 1);
}

void CModuleInfoHallDlg::OnPrevPage()
{
    CFeedGridDlg* pShown = GetShownGrid();
    if (!pShown)
        return;
    CSingleLock lock(&pShown->m_csGrid);
    pShown->m_grid.ScrollPage(1, 0);
}

void CModuleInfoHallDlg::OnNextPage()
{
    CFeedGridDlg* pShown = GetShownGrid();
    if (!pShown)
        return;
    CSingleLock lock(&pShown->m_csGrid);
    pShown->m_grid.ScrollPage(0, 0);
}

void CModuleInfoHallDlg::OnLoginReady()
{
    // Filters are restored before the feeds start, so each worker's first request already uses the
    // saved filter.
    RestoreFilters();
    if (m_pFeedGrid)
        m_pFeedGrid->StartFeed(1);
    if (m_pSpecialOfferGrid)
        m_pSpecialOfferGrid->StartFeed(TRUE);
    if (m_pSearchStrip)
    {
        for (int i = 0; i < CInfoHallSearchDlg::TAB_COUNT; ++i)
            if (CGridDataDlg* pGrid = m_pSearchStrip->m_pGrids[i])
                pGrid->StartFeed(1);
        // The strip opens on its first tab once every search feed has been started.
        m_pSearchStrip->SelectTab(0);
        m_pSearchStrip->UpdateCaption();
    }
}

void CModuleInfoHallDlg::RestoreFilters()
{
    CCommonData* pData = GetCommonData();
    // The index -2 stands for the main feed keys and -1 for the offer keys. Indexes 0 and up build
    // per-tab keys; for example, tab 2 reads "InfoHallSendAddr2" and "InfoHallReceiveAddr2".
    for (int i = -2; i < CInfoHallSearchDlg::TAB_COUNT; ++i)
    {
        CString strSendKey, strReceiveKey;
        if (i == -2)
            strSendKey = g_strKeySend, strReceiveKey = g_strKeyReceive;
        else if (i == -1)
            strSendKey = g_strKeyOfferSend, strReceiveKey = g_strKeyOfferReceive;
        else
        {
            strSendKey.Format(L"InfoHallSendAddr%d", i);
            strReceiveKey.Format(L"InfoHallReceiveAddr%d", i);
        }
        CString strSend = ReadUserValue(strSendKey), strReceive = ReadUserValue(strReceiveKey);
        // A cleared search tab is skipped; later tabs are still restored.
        if (i >= 0 && strSend.IsEmpty() && strReceive.IsEmpty())
            continue;
        // _wtoi gives 0 for text that does not start with digits.
        int nFrom = strSend.IsEmpty() ? DEFAULT_DEPARTURE : _wtoi(strSend);
        // A value without a code ("#") is the whole country, as an empty one:
        // an empty list would clear the feed and stop it for the session.
        CList<AreaInfo> list = ParseAreaCodes(strReceive);
        if (list.IsEmpty())
            list.AddTail(WholeCountryArea());
        if (i == -2)
        {
            // An unsaved departure shows g_strBeijing rather than the name of DEFAULT_DEPARTURE.
            // Only the main feed sets the buttons, because the page starts on that tab.
            m_btnFromArea.SetButtonText(strSend.IsEmpty() ? CString(g_strBeijing) : AreaName(nFrom));
            m_btnToArea.SetButtonText(strReceive.IsEmpty() || !pData ? CString(g_strWholeCountry)
                                                                      : pData->GetAreaNames(list));
            // No reset mark: the feed's worker has not run yet.
            if (m_pFeedGrid)
                m_pFeedGrid->SetFilter(nFrom, 0, 3, list);
        }
        else if (i == -1 && m_pSpecialOfferGrid)
            m_pSpecialOfferGrid->SetFilter(nFrom, FALSE, 3, list);
        else if (m_pSearchStrip)
            m_pSearchStrip->SetTabFilter(nFrom, i, list);
    }
}

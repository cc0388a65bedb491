// The special-offer grid on the UI thread: set-up, filter, rows, cells,
// clicks. The workers are in GridDataSpecialOfferFeed.cpp, the pushed orders
// and notices in GridDataSpecialOfferPush.cpp.
#include "client/offers/GridDataSpecialOfferDlg.h"

#include "client/base/ResultTarget.h"
#include "client/hall/FeedGridParts.h"
#include "client/hall/KVGridCellEx.h"
#include "client/hall/OrderBidsDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "common/TimeText.h"
#include "mfc/MessageBox.h"
#include "resources/OrdersRes.h"

#include <algorithm>

namespace
{
const wchar_t* const g_strHeaders[CGridDataSpecialOfferDlg::GRID_COLUMNS] = {L"路线", L"求货信息", L"联系人", L"抢单"};
const wchar_t g_strOwnOffer[] = L"这是您发布的求货信息，不可以给自己下单哟~~";
const wchar_t g_strSampleRoute[] = L"北京-天津";
const int DEFAULT_DEPARTURE = 120000;
const int g_nSampleOffers = 529;

} // namespace

IMPLEMENT_DYNAMIC(CGridDataSpecialOfferDlg, CDialog)

BEGIN_MESSAGE_MAP(CGridDataSpecialOfferDlg, CDialog)
ON_MESSAGE(WM_FEED_ROWS_READY, OnFeedRowsReady)
ON_MESSAGE(WM_GRID_SCROLLED, OnGridScrolled)
ON_MESSAGE(WM_OFFER_RESET_GRID, OnResetGridPosted)
ON_MESSAGE(WM_SPECIAL_OFFER_PUSH, OnSpecialOfferPush)
ON_MESSAGE(WM_OFFER_NOTICE, OnOfferNotice)
ON_NOTIFY(NM_CLICK, IDC_FEED_GRID, OnGridClick)
ON_NOTIFY(NM_DBLCLK, IDC_FEED_GRID, OnGridDblClick)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CGridDataSpecialOfferDlg::CGridDataSpecialOfferDlg()
    : CDialog(IDD_GRID_DATA, nullptr), m_bInitialized(FALSE), m_nNewestOfferId(0), m_nOldestOfferId(0),
      m_nFromNo(DEFAULT_DEPARTURE), m_bResetPending(0), m_hFeedThread(nullptr), m_bStopFeed(0),
      m_bLoadingOlder(0), m_hNotifyWnd(nullptr), m_nMaxOffers(1000), m_nHighlightRows(0),
      m_hOlderThread(nullptr), m_hWakeEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_bClosing(0),
      m_bPollingRunning(0), m_bOlderRunning(0), m_bShowingNotice(0)
{
}

CGridDataSpecialOfferDlg::~CGridDataSpecialOfferDlg()
{
    if (!JoinWorkers())
        WaitForLateFeedWorkers(m_csWorker, m_endedWorkers);
    {
        CSingleLock lock(&m_csList);
        m_rowIndex.clear();
        m_offers.RemoveAll();
        m_toAreas.RemoveAll();
    }
    if (m_hWakeEvent)
        ::CloseHandle(m_hWakeEvent);
}

void CGridDataSpecialOfferDlg::OnDestroy()
{
    // nothing is sent any more once the window goes; the destructor joins the workers
    RequestStop();
    // pushed orders and notices posted but not read yet go with the window
    FreeQueuedResults(m_hWnd, WM_SPECIAL_OFFER_PUSH,
                      [](WPARAM wParam, LPARAM) { delete (OrderDetailInfo*)wParam; });
    FreeQueuedResults(m_hWnd, WM_OFFER_NOTICE, [](WPARAM wParam, LPARAM) { delete (CString*)wParam; });
    KillTimer(IDT_ROW_HIGHLIGHT);
    KillTimer(IDT_COUNTDOWN_TICK);
    Default();
}

void CGridDataSpecialOfferDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FEED_GRID, m_grid);
}

BOOL CGridDataSpecialOfferDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape never close the tab
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CGridDataSpecialOfferDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bInitialized = TRUE;
    ResetGrid(TRUE);
    CCommonData* pData = GetCommonData();
    if (pData && pData->m_bLocalMode)
    {
        FillSampleOffers();
        FillGrid(TRUE, 0);
    }
    LayoutGrid();
    SetTimer(IDT_COUNTDOWN_TICK, 1000, nullptr);
    return TRUE;
}

// The developer's local test mode: empty sample offers.
void CGridDataSpecialOfferDlg::FillSampleOffers()
{
    CSingleLock lock(&m_csList);
    m_offers.RemoveAll();
    for (int i = 0; i < g_nSampleOffers; ++i)
        m_offers.AddTail(SpecialOfferInfo());
    RebuildRowIndex();
}

void CGridDataSpecialOfferDlg::RebuildRowIndex()
{
    m_rowIndex.clear();
    m_rowIndex.reserve((size_t)m_offers.GetCount());
    for (POSITION pos = m_offers.GetHeadPosition(); pos;)
        m_rowIndex.push_back(&m_offers.GetNext(pos));
}

int CGridDataSpecialOfferDlg::GetOfferCount()
{
    CSingleLock lock(&m_csList);
    return m_offers.GetCount();
}

bool CGridDataSpecialOfferDlg::GetOfferAt(int nIndex, SpecialOfferInfo& offer)
{
    CSingleLock lock(&m_csList);
    if (nIndex < 0 || nIndex >= (int)m_rowIndex.size())
        return false;
    offer = *m_rowIndex[(size_t)nIndex];
    return true;
}

BOOL CGridDataSpecialOfferDlg::SetFilter(int nFromCode, BOOL bRequestReset, int nKind,
                                         const CList<AreaInfo>& toAreas)
{
    BOOL bChanged = TRUE;
    {
        CSingleLock lock(&m_csList);
        const bool bSameFirst =
            !m_toAreas.IsEmpty() && !toAreas.IsEmpty() && m_toAreas.GetHead().code == toAreas.GetHead().code;
        switch (nKind)
        {
        case 1:
            if (m_nFromNo == nFromCode)
                bChanged = FALSE;
            else
                m_nFromNo = nFromCode;
            break;
        case 2:
            if (bSameFirst)
                bChanged = FALSE;
            else
                m_toAreas = toAreas;
            break;
        case 3:
            if (bSameFirst && m_nFromNo == nFromCode)
                bChanged = FALSE;
            else
            {
                m_nFromNo = nFromCode;
                m_toAreas = toAreas;
            }
            break;
        default:
            break;
        }
        // With the filter: a cycle takes both at once.
        if (bChanged && bRequestReset)
            m_bResetPending = 1;
    }
    if (bChanged && bRequestReset && m_hWakeEvent)
        ::SetEvent(m_hWakeEvent);
    return bChanged;
}

// ---- the grid ----------------------------------------------------------------------------

void CGridDataSpecialOfferDlg::ResetGrid(BOOL bFull)
{
    if (!::IsWindow(m_grid.m_hWnd))
        return;
    CSingleLock lock(&m_csGrid);
    if (bFull)
    {
        ApplyOrderGridSwitches(m_grid, GRID_COLUMNS, GRIDLINES_BOTH);
    }
    m_grid.SetupRows(MIN_ROWS, 1, ROW_HEIGHT);
    LayoutGrid();
    if (::IsWindow(m_hWnd))
        KillTimer(IDT_ROW_HIGHLIGHT);
    m_nHighlightRows = 0;
    m_grid.Invalidate(FALSE);
}

void CGridDataSpecialOfferDlg::LayoutGrid()
{
    if (!m_bInitialized || !::IsWindow(m_grid.m_hWnd))
        return;
    LayoutFeedGrid(*this, m_grid, 350, 100);
}

void CGridDataSpecialOfferDlg::OnSize(UINT, int, int)
{
    Default();
    if (m_bInitialized)
        LayoutGrid();
}

void CGridDataSpecialOfferDlg::FillGrid(BOOL bPolling, int nNewRows)
{
    if (m_bResetPending)
        return;
    CCommonData* pData = GetCommonData();
    const bool bLocal = pData && pData->m_bLocalMode;
    CSingleLock gridLock(&m_csGrid);
    {
        CSingleLock listLock(&m_csList);
        m_grid.SetupRows(std::max(m_offers.GetCount() + 1, MIN_ROWS), 1, ROW_HEIGHT);
        for (SpecialOfferInfo* pOffer : m_rowIndex)
        {
            if (bLocal)
                pOffer->route_text.Format(L"%d%s", pOffer->offer_id, g_strSampleRoute);
            else if (pData)
                pOffer->route_text.Format(L"%s-%s", pData->GetAreaName(pOffer->from_no).GetString(),
                                          pData->GetAreaName(pOffer->to_no).GetString());
        }
    }
    ShowFeedRows(*this, m_grid, bPolling, nNewRows, m_nHighlightRows, HIGHLIGHT_MS);
    PostFeedPagingState(*this, m_hNotifyWnd, m_grid, GetOfferCount());
}

void CGridDataSpecialOfferDlg::GetPagingState(WPARAM& wParam, LPARAM& lParam)
{
    GetFeedPagingState(m_grid, GetOfferCount(), wParam, lParam);
}

LRESULT CGridDataSpecialOfferDlg::OnFeedRowsReady(WPARAM wParam, LPARAM lParam)
{
    FillGrid((BOOL)wParam, (int)lParam);
    return 0;
}

LRESULT CGridDataSpecialOfferDlg::OnResetGridPosted(WPARAM, LPARAM)
{
    ResetGrid(FALSE);
    return 0;
}

void CGridDataSpecialOfferDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_ROW_HIGHLIGHT)
    {
        KillTimer(IDT_ROW_HIGHLIGHT);
        m_nHighlightRows = 0;
        m_grid.Invalidate(FALSE);
    }
    else if (nIDEvent == IDT_COUNTDOWN_TICK)
    {
        // the remaining times advance once a second while the tab shows
        if (IsWindowVisible() && GetOfferCount() > 0)
            m_grid.Invalidate(FALSE);
    }
    Default();
}

// ---- cells ------------------------------------------------------------------------------

CString CGridDataSpecialOfferDlg::BuildOfferText(const SpecialOfferInfo& offer)
{
    CString str;
    if (offer.offer_type == 3)
        str.Format(L"求整车货 求%s %s -特惠价 ￥%d元/车", offer.truck_length.GetString(), offer.truck_type.GetString(),
                   offer.price);
    else if (offer.offer_type == 2 && offer.cargo_type == 1)
        str.Format(L"求重货 %g吨 -特惠价 ￥%d元/吨", (double)offer.cargo_amount, offer.price);
    else if (offer.offer_type == 2 && offer.cargo_type == 2)
        str.Format(L"求泡货 %g方 -特惠价 ￥%d元/方", (double)offer.cargo_amount, offer.price);
    CString strLeft;
    GetRemainTimeText(offer.end_time, strLeft);
    return str + strLeft;
}

BOOL CGridDataSpecialOfferDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = (NMHDR*)lParam;
    if (!pHdr || pHdr->idFrom != (UINT_PTR)IDC_FEED_GRID)
        return CDialog::OnNotify(wParam, lParam, pResult);
    *pResult = 1;
    if ((int)pHdr->code == GRIDN_GETCELLINFO)
    {
        OnGetCellInfo((GridCellInfo*)lParam);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CGridDataSpecialOfferDlg::OnGetCellInfo(GridCellInfo* pInfo)
{
    if (pInfo->row == 0)
    {
        if (pInfo->col >= 0 && pInfo->col < GRID_COLUMNS)
            pInfo->strText = g_strHeaders[pInfo->col];
        SetOrderCellFont(pInfo, L"黑体", 15, FW_NORMAL);
        return;
    }
    CSingleLock lock(&m_csList);
    const size_t nIndex = (size_t)(pInfo->row - 1);
    if (pInfo->row < 1 || nIndex >= m_rowIndex.size())
        return;
    const SpecialOfferInfo& offer = *m_rowIndex[nIndex];
    pInfo->crBackColor = pInfo->row <= m_nHighlightRows ? RGB(0xf4, 0xff, 0xcf) : RGB(0xff, 0xff, 0xff);
    int nKind = ORDER_CELL_NONE;
    switch (pInfo->col)
    {
    case 0:
        pInfo->strText = offer.route_text;
        SetOrderCellLargeFont(pInfo);
        pInfo->crTextColor = RGB(0x00, 0x66, 0xcc);
        nKind = ORDER_CELL_ROUTE;
        break;
    case 1:
        pInfo->strText = BuildOfferText(offer);
        SetOrderCellLargeFont(pInfo);
        nKind = ORDER_CELL_INFO;
        break;
    case 2:
        pInfo->strText = offer.user_name;
        SetOrderCellFont(pInfo, L"宋体", 14, FW_NORMAL);
        pInfo->crTextColor = RGB(0x00, 0x99, 0x66);
        nKind = ORDER_CELL_TEXT;
        break;
    case 3:
        pInfo->strText = offer.offer_status == 1 ? L" 抢单" : L"已成交";
        nKind = offer.offer_status == 1 ? ORDER_CELL_GRAB : ORDER_CELL_CLOSED;
        break;
    default:
        break;
    }
    pInfo->lParam = MakeOrderCellData(offer.offer_id, nKind);
}

// ---- clicks and paging --------------------------------------------------------------------

LRESULT CGridDataSpecialOfferDlg::OnGridScrolled(WPARAM wParam, LPARAM lParam)
{
    const int nCount = GetOfferCount();
    if (lParam && !m_bLoadingOlder && nCount >= m_grid.GetRowCount() - 1)
    {
        m_bLoadingOlder = 1;
        StartFeed(FALSE);
    }
    PostPagingState(*this, m_hNotifyWnd, nCount, wParam, lParam);
    return 0;
}

void CGridDataSpecialOfferDlg::OnGridClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const GridNotifyInfo* pInfo = (GridNotifyInfo*)pNMHDR;
    *pResult = 0;
    if (pInfo->col != 3 || pInfo->row < 1)
        return;
    if (CKVGridCellBase* pCell = m_grid.GetCell(pInfo->row, 0))
        OpenOrderCard((int)(pCell->GetData() / 10), TRUE);
}

void CGridDataSpecialOfferDlg::OnGridDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const GridNotifyInfo* pInfo = (GridNotifyInfo*)pNMHDR;
    *pResult = 0;
    if (pInfo->row < 1)
        return;
    if (CKVGridCellBase* pCell = m_grid.GetCell(pInfo->row, 0))
        OpenOrderCard((int)(pCell->GetData() / 10), FALSE);
}

void CGridDataSpecialOfferDlg::OpenOrderCard(int nKey, BOOL bOpenOnly)
{
    if (nKey == 0)
        return; // an empty row
    SpecialOfferInfo offer;
    bool bFound = false;
    {
        CSingleLock lock(&m_csList);
        for (const SpecialOfferInfo* pOffer : m_rowIndex)
        {
            if (pOffer->offer_id == nKey)
            {
                offer = *pOffer;
                bFound = true;
                break;
            }
        }
    }
    if (!bFound || (bOpenOnly && offer.offer_status != 1))
        return;
    CCommonData* pData = GetCommonData();
    if (pData && offer.user_id == pData->GetSession().user_id)
    {
        KvMessageBox(nullptr, g_strOwnOffer, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    RunOrderCard(offer);
}

void CGridDataSpecialOfferDlg::RunOrderCard(const SpecialOfferInfo& offer)
{
    COrderBidsDlg card(this);
    card.m_offer = offer;
    card.m_bSpecialOffer = 1;
    card.m_hNotifyWnd = m_hWnd;
    card.DoModal();
}

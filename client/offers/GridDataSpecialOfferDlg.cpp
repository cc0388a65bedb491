// The special-offer grid on the UI thread: rows, cells, clicks. Its worker
// side is in GridDataSpecialOfferFeed.cpp, the pushed orders and notices in
// GridDataSpecialOfferPush.cpp.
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

namespace
{
// One header per column, in the order OnGetCellInfo reads them by column: route, offer text,
// contact, grab.
const wchar_t* const g_strHeaders[CGridDataSpecialOfferDlg::GRID_COLUMNS] = {L"路线", L"求货信息", L"联系人", L"抢单"};
const wchar_t g_strOwnOffer[] = L"这是您发布的求货信息，不可以给自己下单哟~~";
const wchar_t g_strSampleRoute[] = L"北京-天津";
const wchar_t g_strLogJoinLate[] = L"特惠信息数据线程未能按时结束";
// How many default-built offers the local test mode puts in the list.
const int g_nSampleOffers = 529;
} // namespace

IMPLEMENT_DYNAMIC(CGridDataSpecialOfferDlg, CFeedGridDlg)

BEGIN_MESSAGE_MAP(CGridDataSpecialOfferDlg, CFeedGridDlg)
ON_MESSAGE(WM_SPECIAL_OFFER_PUSH, OnSpecialOfferPush)
ON_MESSAGE(WM_ORDER_NOTICE_ANSWER, OnOrderNoticeAnswer)
ON_MESSAGE(WM_OFFER_NOTICE, OnOfferNotice)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CGridDataSpecialOfferDlg::CGridDataSpecialOfferDlg()
    : CFeedGridDlg(g_strHeaders, 350, 100, false, g_strLogJoinLate), m_nNewestOfferId(0), m_nOldestOfferId(0),
      m_nMaxOffers(1000), m_bShowingNotice(0)
{
}

CGridDataSpecialOfferDlg::~CGridDataSpecialOfferDlg()
{
    // The workers end before the list is emptied, so none of them splices into it meanwhile.
    EndWorkers();
    CSingleLock lock(&m_csList);
    m_rowIndex.clear();
    m_offers.RemoveAll();
}

void CGridDataSpecialOfferDlg::OnDestroy()
{
    // nothing is sent any more once the window goes; the destructor joins the workers
    RequestStop();
    // pushed orders and notices posted but not read yet go with the window
    FreeQueuedResults(m_hWnd, WM_SPECIAL_OFFER_PUSH,
                      [](WPARAM wParam, LPARAM) { delete (OrderDetailInfo*)wParam; });
    FreeQueuedResults(m_hWnd, WM_OFFER_NOTICE, [](WPARAM wParam, LPARAM) { delete (CString*)wParam; });
    KillTimer(IDT_COUNTDOWN_TICK);
    CFeedGridDlg::OnDestroy();
}

BOOL CGridDataSpecialOfferDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape never close the tab
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CFeedGridDlg::PreTranslateMessage(pMsg);
}

BOOL CGridDataSpecialOfferDlg::OnInitDialog()
{
    CFeedGridDlg::OnInitDialog();
    // A one-second tick that repaints the countdowns in column 1; OnTimer skips it while the tab
    // is hidden or the list is empty.
    SetTimer(IDT_COUNTDOWN_TICK, 1000, nullptr);
    return TRUE;
}

// The developer's local test mode: empty sample offers.
void CGridDataSpecialOfferDlg::FillSampleRecords()
{
    CSingleLock lock(&m_csList);
    m_offers.RemoveAll();
    for (int i = 0; i < g_nSampleOffers; ++i)
        m_offers.AddTail(SpecialOfferInfo());
    RebuildRowIndex();
}

void CGridDataSpecialOfferDlg::RebuildRowIndex()
{
    // m_rowIndex holds pointers into m_offers, so it must be rebuilt after every change to the
    // list before any cell reads it.
    IndexFeedRows(m_offers, m_rowIndex);
}

int CGridDataSpecialOfferDlg::GetOfferCount()
{
    CSingleLock lock(&m_csList);
    return m_offers.GetCount();
}

bool CGridDataSpecialOfferDlg::GetOfferAt(int nIndex, SpecialOfferInfo& offer)
{
    CSingleLock lock(&m_csList);
    // Bounds are checked against the row index, since that is what the copy is taken from.
    if (nIndex < 0 || nIndex >= (int)m_rowIndex.size())
        return false;
    // A copy, so the caller holds nothing that points into the list once the lock is released.
    offer = *m_rowIndex[(size_t)nIndex];
    return true;
}

void CGridDataSpecialOfferDlg::DropRecords()
{
    m_offers.RemoveAll();
    RebuildRowIndex();
    // Both ids go back to 0, the state of an empty list.
    m_nNewestOfferId = 0;
    m_nOldestOfferId = 0;
}

void CGridDataSpecialOfferDlg::GetRecordIds(int& nNewestId, int& nOldestId)
{
    nNewestId = m_nNewestOfferId;
    nOldestId = m_nOldestOfferId;
}

// ---- the grid ----------------------------------------------------------------------------

void CGridDataSpecialOfferDlg::PrepareRows()
{
    CCommonData* pData = GetCommonData();
    const bool bLocal = pData && pData->m_bLocalMode;
    for (SpecialOfferInfo* pOffer : m_rowIndex)
    {
        // In local mode the route is the offer id followed by the sample route text. Without
        // common data the texts stay as they were.
        if (bLocal)
            pOffer->route_text.Format(L"%d%s", pOffer->offer_id, g_strSampleRoute);
        else if (pData)
            pOffer->route_text.Format(L"%s-%s", pData->GetAreaName(pOffer->from_no).GetString(),
                                      pData->GetAreaName(pOffer->to_no).GetString());
    }
}

void CGridDataSpecialOfferDlg::OnTimer(UINT_PTR nIDEvent)
{
    // the remaining times advance once a second while the tab shows
    if (nIDEvent == IDT_COUNTDOWN_TICK && IsWindowVisible() && GetOfferCount() > 0)
        m_grid.Invalidate(FALSE);
    CFeedGridDlg::OnTimer(nIDEvent);
}

// ---- cells ------------------------------------------------------------------------------

CString CGridDataSpecialOfferDlg::BuildOfferText(const SpecialOfferInfo& offer)
{
    CString str;
    // Type 3 asks for a whole truck; type 2 asks for heavy goods (cargo type 1, tons) or bulky
    // goods (cargo type 2, cubic metres). Any other combination leaves only the time left. %g
    // drops trailing zeros, so 12.0 shows as 12 and 12.5 as 12.5.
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

void CGridDataSpecialOfferDlg::OnGetCellInfo(GridCellInfo* pInfo)
{
    CSingleLock lock(&m_csList);
    // Row 0 is the header, so row 1 reads index 0. The row < 1 test comes first, so the wrapped
    // value computed for row 0 is never used.
    const size_t nIndex = (size_t)(pInfo->row - 1);
    if (pInfo->row < 1 || nIndex >= m_rowIndex.size())
        return;
    const SpecialOfferInfo& offer = *m_rowIndex[nIndex];
    // The first m_nHighlightRows data rows get a pale green background; the rest are white.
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
        // Only status 1 is open for grabbing; any other status shows as closed.
        pInfo->strText = offer.offer_status == 1 ? L" 抢单" : L"已成交";
        nKind = offer.offer_status == 1 ? ORDER_CELL_GRAB : ORDER_CELL_CLOSED;
        break;
    default:
        break;
    }
    // Every cell, whatever its column, carries the offer id and its kind for click handling.
    pInfo->lParam = MakeOrderCellData(offer.offer_id, nKind);
}

// ---- clicks ------------------------------------------------------------------------------

void CGridDataSpecialOfferDlg::OpenOrderCard(int nKey, bool bOpenOnly)
{
    if (nKey == 0)
        return; // an empty row
    SpecialOfferInfo offer;
    bool bFound = false;
    {
        // The offer is found by id and copied under the lock. The lock is released before any box
        // or card runs its modal loop.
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
    // With bOpenOnly a closed offer is turned away; without it, a closed offer still opens.
    if (!bFound || (bOpenOnly && offer.offer_status != 1))
        return;
    CCommonData* pData = GetCommonData();
    // The user's own offer brings up a notice instead of the card.
    if (pData && offer.user_id == pData->GetSession().user_id)
    {
        KvMessageBox(nullptr, g_strOwnOffer, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    RunOrderCard(offer);
}

void CGridDataSpecialOfferDlg::RunOrderCard(const SpecialOfferInfo& offer)
{
    // The card runs in its special-offer mode, with this dialog's window as the one it notifies.
    COrderBidsDlg card(this);
    card.m_offer = offer;
    card.m_bSpecialOffer = 1;
    card.m_hNotifyWnd = m_hWnd;
    card.DoModal();
}

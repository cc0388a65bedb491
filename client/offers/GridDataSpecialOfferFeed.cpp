// The special-offer grid's workers: the polling cycle (pushed orders,
// notices, the feed) and the one-shot load of older offers.
#include "client/offers/GridDataSpecialOfferDlg.h"

#include "client/hall/FeedGridParts.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/ServiceRequest.h"
#include "common/TextConvert.h"
#include "common/ThreadJobInfo.h"

#include <json/json.h>

#include <memory>

namespace
{
const wchar_t g_strLogFeedFailed[] = L"信息大厅获取数据失败 错误码%d";
const wchar_t g_strLogParseFailed[] = L"更新数据解析失败";
const wchar_t g_strLogJoinLate[] = L"特惠信息数据线程未能按时结束";

// "%d" of the first code, ",%d" of each further one.
CString JoinDestinationCodes(const CList<AreaInfo>& areas)
{
    CString str;
    for (POSITION pos = areas.GetHeadPosition(); pos;)
        str.AppendFormat(str.IsEmpty() ? L"%d" : L",%d", areas.GetNext(pos).code);
    return str;
}
} // namespace

void CGridDataSpecialOfferDlg::StartFeed(BOOL bPolling)
{
    if (m_bClosing)
        return;
    if (GetOfferCount() >= m_nMaxOffers)
    {
        m_bLoadingOlder = 0;
        return;
    }
    CSingleLock lock(&m_csWorker);
    if (m_bClosing)
        return;
    // A load of older offers under way clears m_bLoadingOlder as it ends; the
    // dialog's end joins an ending worker.
    int& bRunning = bPolling ? m_bPollingRunning : m_bOlderRunning;
    HANDLE& hThread = bPolling ? m_hFeedThread : m_hOlderThread;
    if (StartFeedWorker(m_endedWorkers, bRunning, hThread, FeedThreadProc, this, bPolling ? 1 : 0) < 0 && !bPolling)
        m_bLoadingOlder = 0;
}

bool CGridDataSpecialOfferDlg::IsPolling()
{
    CSingleLock lock(&m_csWorker);
    return m_bPollingRunning != 0;
}

void CGridDataSpecialOfferDlg::RequestStop()
{
    {
        // with the lock: a worker posts a heap result only while it is not set
        CSingleLock lock(&m_csWorker);
        m_bClosing = 1;
    }
    if (m_hWakeEvent)
        ::SetEvent(m_hWakeEvent);
}

bool CGridDataSpecialOfferDlg::JoinWorkers()
{
    RequestStop();
    m_bStopFeed = 1;
    std::vector<HANDLE> handles;
    {
        CSingleLock lock(&m_csWorker);
        handles = TakeFeedWorkers(m_endedWorkers, m_hFeedThread, m_hOlderThread);
    }
    // outside the lock: a worker takes it on its way out
    if (JoinFeedWorkers(handles, FeedJoinLimitMs()))
        return true;
    LogFeedLine(g_strLogJoinLate);
    CSingleLock lock(&m_csWorker);
    m_endedWorkers.insert(m_endedWorkers.end(), handles.begin(), handles.end());
    return false;
}

bool CGridDataSpecialOfferDlg::PostResult(HWND hFeed, UINT nMsg, WPARAM wParam)
{
    CSingleLock lock(&m_csWorker);
    return !m_bClosing && ::PostMessageW(hFeed, nMsg, wParam, 0);
}

DWORD WINAPI CGridDataSpecialOfferDlg::FeedThreadProc(LPVOID pParam)
{
    ThreadJobInfo* pJob = (ThreadJobInfo*)pParam;
    CGridDataSpecialOfferDlg* pThis = (CGridDataSpecialOfferDlg*)pJob->pOwner;
    const BOOL bPolling = pJob->nParam;
    pJob->Delete();
    if (!pThis)
        return 0;
    try
    {
        pThis->RunFeed(bPolling);
    }
    catch (...)
    {
        KvReportException(L"CGridDataSpecialOfferDlg::FeedThreadProc", "unknown");
    }
    // the worker's last use of the dialog
    CSingleLock lock(&pThis->m_csWorker);
    if (bPolling)
        pThis->m_bPollingRunning = 0;
    else
    {
        pThis->m_bOlderRunning = 0;
        pThis->m_bLoadingOlder = 0;
    }
    return 0;
}

bool CGridDataSpecialOfferDlg::Nap(DWORD dwMs)
{
    return NapOnWakeEvent(m_hWakeEvent, m_bClosing, dwMs);
}

void CGridDataSpecialOfferDlg::RunFeed(BOOL bPolling)
{
    // The window as it was when the worker started: once it is destroyed a
    // late post fails instead of reaching the thread's own queue.
    const HWND hFeed = m_hWnd;
    // Taken now, while the common data surely exists: a worker that is still
    // in a request when the dialog's end gives up waiting for it must not
    // read it after the program has freed it.
    const HWND hMain = FeedMainWindow();
    const int nSeconds = FeedRefreshSeconds();
    int bQuiet = 0;
    for (;;)
    {
        if (m_bStopFeed || m_bClosing)
            return;
        if (!IsFeedSignedIn())
        {
            if (!bPolling || !Nap(1000))
                return;
            continue;
        }
        {
            CSingleLock requestLock(&m_csRequest);
            // The filter and its reset mark, taken together at the cycle's
            // start: a change made later waits for the next cycle, so no
            // request carries a new filter without its start-over.
            int nFromNo;
            CList<AreaInfo> toAreas;
            bool bReset;
            {
                CSingleLock listLock(&m_csList);
                // A reset asked for meanwhile belongs to the polling worker:
                // a one-shot load that took it would start the new list
                // without its newest id.
                if (!bPolling && m_bResetPending)
                    return;
                nFromNo = m_nFromNo;
                toAreas = m_toAreas;
                bReset = m_bResetPending != 0;
                if (bReset)
                {
                    m_offers.RemoveAll();
                    RebuildRowIndex();
                    m_bResetPending = 0;
                }
            }
            int nBefore, nAfter;
            if (bPolling && m_nNewestOfferId != 0)
            {
                nBefore = m_nNewestOfferId;
                nAfter = 1;
                bQuiet = 1;
            }
            else
            {
                nBefore = m_nOldestOfferId;
                nAfter = m_nOldestOfferId == 0 ? 1 : 0;
            }
            if (bReset)
            {
                bQuiet = 0;
                // the grid's part of the reset is done on the UI thread
                ::PostMessageW(hFeed, WM_OFFER_RESET_GRID, 0, 0);
                m_nNewestOfferId = 0;
                m_nOldestOfferId = 0;
                nBefore = 0;
                nAfter = 1;
            }
            else if (bPolling)
            {
                PollPushMessage(hFeed);
                if (!m_bClosing)
                    PollOfferNotice(hFeed);
            }

            const bool bShowLoading = !bQuiet && hMain && ::IsWindowVisible(hFeed);
            if (bShowLoading)
                ::PostMessageW(hMain, WM_SHOW_LOADING, 1, 0);

            Json::Value request(Json::objectValue);
            request["before_offer_id"] = nBefore;
            request["need_after"] = nAfter;
            request["from_no"] = nFromNo;
            // No destination, or the whole country alone (what an empty
            // saved value restores), is no filter: the integer 0.
            const CString strTo = JoinDestinationCodes(toAreas);
            if (strTo.IsEmpty() || strTo == L"0")
                request["to_no"] = 0;
            else
                request["to_no"] = ToUtf8String(strTo);
            if (!m_bClosing)
            {
                CString strReply;
                const int nResult = GetServiceRequest(g_strUrlSpecialOffer, &request, EXPIRY_POST, strReply);
                if (m_bClosing)
                    ; // the dialog has ended meanwhile: nothing more is posted
                else if (nResult == 0 && !IsNullReply(strReply))
                {
                    int nFirst = 0, nLast = 0, nCount = 0;
                    if (ParseFeedReply(strReply, nFirst, nLast, nCount, bPolling) && nCount >= 1)
                    {
                        const int nNewRows =
                            MoveFeedIds(bPolling, nFirst, nLast, nCount, m_nNewestOfferId, m_nOldestOfferId);
                        ::PostMessageW(hFeed, WM_FEED_ROWS_READY, (WPARAM)bPolling, (LPARAM)nNewRows);
                    }
                }
                else if (nResult != 401)
                {
                    CString strLog;
                    strLog.Format(g_strLogFeedFailed, nResult);
                    LogFeedLine(strLog);
                }
            }
            requestLock.Unlock();
            if (bShowLoading && !m_bClosing)
                ::PostMessageW(hMain, WM_SHOW_LOADING, 0, 0);
        }
        if (!bPolling)
            return;
        for (int i = 0; i < nSeconds && !m_bResetPending && !m_bStopFeed; ++i)
        {
            if (!Nap(1000))
                return;
        }
        bQuiet = 1;
    }
}

BOOL CGridDataSpecialOfferDlg::ParseFeedReply(const CString& strReply, int& nFirstId, int& nLastId, int& nCount,
                                              BOOL bPolling)
{
    nCount = 0;
    CSingleLock parseLock(&FeedParseLock());
    Json::Value root;
    int nReplyCount = 0; // read, not used
    if (!ParseJsonReply(strReply, root) || !root.isObject() || !JsonGetInt(root, "count", nReplyCount))
    {
        LogFeedLine(g_strLogParseFailed);
        return FALSE;
    }
    const Json::Value* pItems = root.find("items", "items" + 5);
    if (pItems && !pItems->isArray() && !pItems->isNull())
    {
        LogFeedLine(g_strLogParseFailed);
        return FALSE;
    }
    if (!pItems || pItems->size() == 0)
        return FALSE;
    CList<SpecialOfferInfo> batch;
    for (Json::ArrayIndex i = 0; i < pItems->size(); ++i)
    {
        SpecialOfferInfo offer;
        if (!offer.ReadFrom((*pItems)[i]))
        {
            LogFeedLine(g_strLogParseFailed);
            return FALSE;
        }
        batch.AddTail(offer);
    }
    nCount = batch.GetCount();
    nFirstId = batch.GetHead().offer_id;
    nLastId = batch.GetTail().offer_id;
    CSingleLock lock(&m_csList);
    if (bPolling)
        m_offers.AddHead(batch);
    else
        m_offers.AddTail(batch);
    while (m_offers.GetCount() > m_nMaxOffers)
        m_offers.RemoveTail();
    RebuildRowIndex();
    return TRUE;
}

void CGridDataSpecialOfferDlg::PollPushMessage(HWND hFeed)
{
    CString strReply;
    const int nResult = GetServiceRequest(g_strUrlSpecialOfferPushMsg, nullptr, EXPIRY_POST, strReply);
    if (m_bClosing || IsNullReply(strReply) || nResult == 401)
        return;
    std::unique_ptr<OrderDetailInfo> pOrder(new OrderDetailInfo);
    if (!ParseOrderDetail(strReply, *pOrder))
        return; // logged by the reader
    // the dialog owns the record from here on
    if (PostResult(hFeed, WM_SPECIAL_OFFER_PUSH, (WPARAM)pOrder.get()))
        pOrder.release();
}

void CGridDataSpecialOfferDlg::PollOfferNotice(HWND hFeed)
{
    CString strReply;
    const int nResult = GetServiceRequest(g_strUrlSpecialOfferAddOrDel, nullptr, EXPIRY_POST, strReply);
    if (m_bClosing || IsNullReply(strReply) || nResult == 401)
        return;
    Json::Value root;
    CString strTitle;
    if (!ParseJsonReply(strReply, root) || !(root.isObject() || root.isNull()) ||
        !JsonGetText(root, "title", strTitle))
    {
        LogFeedLine(g_strLogParseFailed);
        return;
    }
    // the box is shown on the UI thread, which frees the text
    std::unique_ptr<CString> pTitle(new CString(strTitle));
    if (PostResult(hFeed, WM_OFFER_NOTICE, (WPARAM)pTitle.get()))
        pTitle.release();
}

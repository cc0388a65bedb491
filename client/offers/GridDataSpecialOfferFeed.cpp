// The special-offer grid's worker side: the feed request and its reply, the
// pushed orders and the notices a polling cycle asks for first.
#include "client/offers/GridDataSpecialOfferDlg.h"

#include "client/hall/FeedGridParts.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/ServiceRequest.h"
#include "common/TextConvert.h"

#include <json/json.h>

#include <memory>

bool CGridDataSpecialOfferDlg::PostResult(HWND hFeed, UINT nMsg, WPARAM wParam)
{
    CSingleLock lock(&m_csWorker);
    return !m_bClosing && ::PostMessageW(hFeed, nMsg, wParam, 0);
}

void CGridDataSpecialOfferDlg::PollBeforeFeed(HWND hFeed)
{
    PollPushMessage(hFeed);
    if (!m_bClosing)
        PollOfferNotice(hFeed);
}

int CGridDataSpecialOfferDlg::SendFeedRequest(int nBefore, bool bNewer, int nFromNo, const CList<AreaInfo>& toAreas,
                                              CString& strReply)
{
    Json::Value request(Json::objectValue);
    request["before_offer_id"] = nBefore;
    // the newest page (nothing held yet) is asked as the offers newer than 0
    request["need_after"] = bNewer || nBefore == 0 ? 1 : 0;
    request["from_no"] = nFromNo;
    // No destination, or the whole country alone (what an empty saved value
    // restores), is no filter: the integer 0.
    const CString strTo = JoinDestinationCodes(toAreas);
    if (strTo.IsEmpty() || strTo == L"0")
        request["to_no"] = 0;
    else
        request["to_no"] = ToUtf8String(strTo);
    return GetServiceRequest(g_strUrlSpecialOffer, &request, EXPIRY_POST, strReply);
}

bool CGridDataSpecialOfferDlg::ParseFeedReply(const CString& strReply, int bPolling, int nSerial, int& nNewRows)
{
    nNewRows = 0;
    CSingleLock parseLock(&FeedParseLock());
    CList<SpecialOfferInfo> batch;
    {
        // The tree goes before the records are spliced in.
        Json::Value root;
        int nReplyCount = 0; // read, not used
        if (!ParseJsonReply(strReply, root) || !root.isObject() || !JsonGetInt(root, "count", nReplyCount))
        {
            LogParseFailed();
            return false;
        }
        const Json::Value* pItems = root.find("items", "items" + 5);
        if (pItems && !pItems->isArray() && !pItems->isNull())
        {
            LogParseFailed();
            return false;
        }
        if (!pItems)
            return false;
        for (Json::ArrayIndex i = 0; i < pItems->size(); ++i)
        {
            SpecialOfferInfo offer;
            if (!offer.ReadFrom((*pItems)[i]))
            {
                LogParseFailed();
                return false;
            }
            batch.AddTail(offer);
        }
    }
    const int nCount = batch.GetCount();
    if (nCount < 1)
        return false;
    const int nFirst = batch.GetHead().offer_id;
    const int nLast = batch.GetTail().offer_id;
    CSingleLock lock(&m_csList);
    // A reset since the request was built: its offers are not this filter's.
    if (!IsCurrentFilter(nSerial))
        return false;
    SpliceFeedBatch(m_offers, batch, bPolling, m_nMaxOffers, m_rowIndex);
    nNewRows = MoveFeedIds(bPolling, nFirst, nLast, nCount, m_nNewestOfferId, m_nOldestOfferId);
    return true;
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
        LogParseFailed();
        return;
    }
    // the box is shown on the UI thread, which frees the text
    std::unique_ptr<CString> pTitle(new CString(strTitle));
    if (PostResult(hFeed, WM_OFFER_NOTICE, (WPARAM)pTitle.get()))
        pTitle.release();
}

// What the polling worker hands to the UI thread besides rows: an order
// another user placed on one of the user's offers (its notice, and the
// answer sent from here) and the notices about the user's offers.
#include "client/offers/GridDataSpecialOfferDlg.h"

#include "client/base/ServiceReply.h"
#include "client/offers/SpecialOrderBidsDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/ReplyCheck.h"
#include "common/ServiceRequest.h"
#include "mfc/MessageBox.h"

#include <json/json.h>

#include <memory>

namespace
{
const wchar_t g_strAnswerDone[] = L"操作成功!";
const wchar_t g_strAnswerFailed[] = L"操作失败。(错误码%d)";
const wchar_t g_strAnswerUnknown[] =
    L"网络中断，未收到操作结果，您的选择可能已经生效。请先到“我的订单”中查看该订单，再决定下一步操作。";
} // namespace

LRESULT CGridDataSpecialOfferDlg::OnSpecialOfferPush(WPARAM wParam, LPARAM)
{
    std::unique_ptr<OrderDetailInfo> pOrder((OrderDetailInfo*)wParam);
    // One notice per order: a push without an order, or for an order whose
    // notice (or its answer) is still open, is dropped.
    if (!pOrder || pOrder->order_id <= 0 || m_bClosing || m_openNotices.count(pOrder->order_id))
        return 0;
    const int nOrderId = pOrder->order_id;
    m_openNotices[nOrderId] = 0;
    const int nAnswer = RunOrderNotice(*pOrder);
    pOrder.reset();
    // The notice has sent its answer as the user gave it (OnOrderNoticeAnswer);
    // one that did not hand it over is answered by how it ended.
    AnswerNoticeOnce(nOrderId, nAnswer);
    m_openNotices.erase(nOrderId);
    return 0;
}

LRESULT CGridDataSpecialOfferDlg::OnOrderNoticeAnswer(WPARAM wParam, LPARAM lParam)
{
    // At once: a later notice open over this one would hold its modal loop,
    // and the answer with it, until that notice is answered too.
    AnswerNoticeOnce((int)lParam, (int)wParam);
    return 0;
}

int CGridDataSpecialOfferDlg::RunOrderNotice(const OrderDetailInfo& order)
{
    CSpecialOrderBidsDlg notice;
    notice.m_order = order;
    notice.m_hNotifyWnd = m_hWnd;
    // The notice comes by itself: it belongs to the main window (centred over
    // it, which gets the activation back), never to whatever pop-up is active,
    // such as an area picker that hides itself as the notice takes over.
    CCommonData* pData = GetCommonData();
    HWND hMain = pData && pData->m_hMainWnd ? pData->m_hMainWnd : ::GetAncestor(m_hWnd, GA_ROOT);
    notice.m_pParentWnd = CWnd::FromHandle(hMain);
    return (int)notice.DoModal();
}

void CGridDataSpecialOfferDlg::AnswerNoticeOnce(int nOrderId, int nAnswer)
{
    // "接受" accepts; "拒绝" or the system close refuses. A notice that ended
    // any other way (the program quitting, a notice that could not be made)
    // answers nothing: the order waits for the user.
    auto it = m_openNotices.find(nOrderId);
    if (it == m_openNotices.end() || it->second || (nAnswer != IDOK && nAnswer != IDCANCEL))
        return;
    it->second = 1; // before the request: its result box dispatches messages
    AnswerPushedOrder(nOrderId, nAnswer == IDOK);
}

void CGridDataSpecialOfferDlg::AnswerPushedOrder(int nOrderId, bool bAccept)
{
    Json::Value request(Json::objectValue);
    request["CommonStr"] = (Json::Int64)nOrderId;
    CString strReply;
    // on the UI thread: the answer is sent once, while the user waits for it;
    // its reply is not read, so a 200 whose body was lost is the answer taken
    const int nResult = OnceRequestResult(
        PostServiceRequestOnce(bAccept ? g_strUrlTruckOrdersBids : g_strUrlTruckOrdersReject, request, strReply),
        false);
    CString strText;
    if (IsNullReply(strReply))
        strText.Format(g_strAnswerFailed, -99);
    else if (nResult == 401)
        return; // the main window asks to sign in again
    else if (nResult == HTTP_OUTCOME_UNKNOWN)
        strText = g_strAnswerUnknown;
    else if (nResult != 0)
        strText.Format(g_strAnswerFailed, nResult);
    else
        strText = g_strAnswerDone;
    KvMessageBox(m_hWnd, strText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
}

LRESULT CGridDataSpecialOfferDlg::OnOfferNotice(WPARAM wParam, LPARAM)
{
    std::unique_ptr<CString> pTitle((CString*)wParam);
    if (!pTitle || m_bClosing)
        return 0;
    m_pendingNotices.push_back(*pTitle);
    if (m_bShowingNotice)
        return 0; // shown once the box that is open has been closed
    m_bShowingNotice = 1;
    while (!m_pendingNotices.empty() && !m_bClosing)
    {
        const CString strTitle = m_pendingNotices.front();
        m_pendingNotices.pop_front();
        KvMessageBox(m_hWnd, strTitle, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
    }
    m_bShowingNotice = 0;
    return 0;
}

// The publish form's three requests ("order/truckorders",
// "order/cargoorders", POST "specialoffer"), what the user sees of each
// result, and the re-send of a special offer after the service asked for
// more Vcoin. They run on the UI thread inside the handler that triggered
// them; the submit button is held meanwhile, and clicks made while the
// request ran are dropped, so that one press publishes once. Each goes out
// once (PostServiceRequestOnce): a request that may have been published
// without a reply is never sent again by itself.
#include "client/publish/ReleaseOrderSettingDlg.h"
#include "client/base/ServiceReply.h"
#include "client/publish/PublishText.h"
#include "common/ServiceRequest.h"
#include "common/Clock.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "resources/OrdersRes.h"

namespace
{
const wchar_t g_strPublishFailed[] = L"下单失败";
const wchar_t g_strPublishUnknown[] =
    L"网络中断，未收到下单结果，订单可能已经发布。请先到“我的订单”中查看，再决定是否重新下单。";
const wchar_t g_strPublishDone[] = L"下单成功";
const wchar_t g_strReplyUnreadable[] = L"数据解析失败";

// Mouse and keyboard input that queued up for the window's thread while the
// UI thread was blocked in a request.
void DropQueuedInput()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE | PM_QS_INPUT))
    {
    }
    while (::PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE | PM_QS_INPUT))
    {
    }
}
} // namespace

bool ParsePublishReply(const CString& strReply, int& nNeedVcoin, int& nStatus, CString& strDisplay)
{
    Json::Value root;
    int nNeed = 0, nState = 0;
    CString strText;
    if (!ParseJsonReply(strReply, root) || !root.isObject() || !JsonGetInt(root, "need_vcoin_count", nNeed) ||
        !JsonGetInt(root, "publish_status", nState) || !JsonGetText(root, "display_msg", strText))
    {
        if (CCommonData* pData = GetCommonData())
            pData->WriteLog(g_strReplyUnreadable);
        return false;
    }
    nNeedVcoin = nNeed;
    nStatus = nState;
    strDisplay = strText;
    return true;
}

void CReleaseOrderSettingDlg::PublishByKind()
{
    switch (m_nKind)
    {
    case 0:
        if (!CheckTruckOrder())
            return;
        PublishTruckOrder();
        break;
    case 1:
        PublishCargoOrder();
        break;
    case 2:
        PublishSpecialOffer();
        break;
    default:
        break;
    }
}

LRESULT CReleaseOrderSettingDlg::OnRepublishOrder(WPARAM, LPARAM)
{
    m_bResendAccepted = 1;
    PublishByKind();
    m_bResendAccepted = 0;
    return 0;
}

int CReleaseOrderSettingDlg::SendPublishRequest(const wchar_t* pszPath, const Json::Value& body, bool bReadsReply,
                                                CString& strReply)
{
    m_bPublishing = 1;
    m_btnSubmit.EnableButton(false);
    const int nResult = PostServiceRequestOnce(pszPath, body, strReply);
    DropQueuedInput();
    m_btnSubmit.EnableButton(true);
    m_bPublishing = 0;
    return OnceRequestResult(nResult, bReadsReply);
}

void CReleaseOrderSettingDlg::ShowPublishFailure(int nResult, const CString& strReply)
{
    if (nResult == 401)
        return; // the main window was told and asks to sign in again
    if (nResult == HTTP_OUTCOME_UNKNOWN)
    {
        if (CCommonData* pData = GetCommonData())
            pData->WriteLog(g_strPublishUnknown);
        ShowInfo(g_strPublishUnknown);
        return;
    }
    if (strReply.IsEmpty())
    {
        CString strText;
        strText.Format(L"下单失败，错误码%d。", nResult);
        ShowInfo(strText);
        return;
    }
    KvMessageBox(m_hWnd, ServiceRefusalText(strReply), g_strPublishFailed, MB_OK | MB_ICONINFORMATION);
}

void CReleaseOrderSettingDlg::PublishTruckOrder()
{
    // the checks the request itself repeats: areas, truck, phone
    if (!CheckAreas())
        return;
    if (ControlText(IDC_ROS_TRUCK_TYPE).IsEmpty())
    {
        ShowInfo(L"请选择车辆类型");
        return;
    }
    if (ControlText(IDC_ROS_TRUCK_LENGTH).IsEmpty())
    {
        ShowInfo(L"请选择车长");
        return;
    }
    const CString strPhone = ControlText(IDC_ROS_PHONE);
    if (!CheckPhone(strPhone, true, (int)SendDlgItemMessage(IDC_ROS_PHONE, EM_GETLIMITTEXT)))
    {
        ShowInfo(L"请输入正确的手机号");
        return;
    }
    CCommonData* pData = GetCommonData();
    pData->WriteUserConfig(pData->GetSession().user_id, L"OrderPhone", strPhone);
    const PublishFormInfo form = GetFormInfo();
    SYSTEMTIME now = {};
    KvGetLocalTime(&now);
    if (!IsLoadTimeAcceptable(form.loadTime, now))
    {
        ShowInfo(L"装货时间不能早于当前时间！");
        return;
    }
    CString strReply;
    // an order's reply is not read: a 200 whose body was lost is published
    const int nResult = SendPublishRequest(g_strUrlOrderTruckOrders, BuildTruckOrderBody(form), false, strReply);
    if (nResult != 0)
    {
        ShowPublishFailure(nResult, strReply);
        return;
    }
    ShowInfo(g_strPublishDone);
    CloseFrame();
}

void CReleaseOrderSettingDlg::PublishCargoOrder()
{
    if (!CheckCargoOrder())
        return;
    CString strReply;
    const int nResult =
        SendPublishRequest(g_strUrlOrderCargoOrders, BuildCargoOrderBody(GetFormInfo()), false, strReply);
    if (nResult != 0)
    {
        ShowPublishFailure(nResult, strReply);
        return;
    }
    ShowInfo(g_strPublishDone);
    CloseFrame();
}

void CReleaseOrderSettingDlg::PublishSpecialOffer()
{
    if (!CheckSpecialOffer())
        return;
    // the amount the service asked for goes only with the re-send the user accepted
    const Json::Value body = BuildSpecialOfferBody(GetFormInfo(), m_bResendAccepted ? m_nNeedVcoin : 0);
    CString strReply;
    const int nResult = SendPublishRequest(g_strUrlSpecialOffer, body, true, strReply);
    if (nResult != 0)
    {
        ShowPublishFailure(nResult, strReply);
        return;
    }
    int nNeed = 0, nStatus = 0;
    CString strDisplay;
    if (!ParsePublishReply(strReply, nNeed, nStatus, strDisplay))
    {
        // The service took it (200) and what it said is unreadable: it may
        // be published, so this is no failure to submit again.
        ShowPublishFailure(HTTP_OUTCOME_UNKNOWN, strReply);
        return;
    }
    if (nStatus == 1)
    {
        ShowInfo(strDisplay);
        CloseFrame();
    }
    else if (nStatus == 2)
    {
        m_nNeedVcoin = nNeed;
        if (KvMessageBox(m_hWnd, strDisplay, g_strMsgBoxCaption, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK)
            PostMessage(WM_REPUBLISH_ORDER, 0, 0);
    }
}

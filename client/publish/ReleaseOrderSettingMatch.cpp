// Vehicle matching ("order/truckorders/match"), the vehicle source, and the
// two truck lists ("official/lineInfo", "order/truckorders/friend").
//
// The starters run on the UI thread: they check the truck query, copy what
// the request needs into a job record and start a one-shot worker. The
// worker sends, reads the reply into a heap result and posts it to the form
// (WM_MATCH_RESULT or WM_TRUCK_LIST_READY, wParam the request's number,
// lParam the result, which the form frees, also when it goes before reading
// it; the worker frees it when the form is gone). Only the newest match and
// the newest list are applied.
#include "client/publish/ReleaseOrderSettingDlg.h"
#include "client/base/ResultTarget.h"
#include "client/base/ServiceReply.h"
#include "client/publish/PublishText.h"
#include "common/ServiceRequest.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "resources/OrdersRes.h"

#include <memory>

namespace
{
std::atomic<int> g_nWorkersInFlight{0};

struct TruckRequestJobInfo
{
    std::shared_ptr<CResultTarget> pForm;
    HWND hMainWnd = nullptr;   // shows the loading pop-up; null: none was shown
    int nSequence = 0;
    int nListKind = 0;         // lists: 0 official, 1 familiar
    TruckRouteInfo route;      // lists: the route asked for
    CString strPath;           // match and familiar list: sent by the request convention
    Json::Value body;
    CString strUrl;            // official list: the line's address, no body
    CString strHeader;

    // HttpSend's result for the job's request.
    int Send(CString& strReply) const
    {
        if (!strPath.IsEmpty())
            return SendServiceRequest(strPath, body, HTTP_VERB_POST, true, strReply);
        return HttpSend(strUrl, CString(), strHeader, strReply, HTTP_VERB_POST);
    }
};

struct CWorkerCount
{
    CWorkerCount() { ++g_nWorkersInFlight; }
    ~CWorkerCount() { --g_nWorkersInFlight; }
};

template <class RESULT> void PostResult(CResultTarget& form, UINT nMsg, int nSequence, RESULT* pResult)
{
    if (!form.Post(nMsg, (WPARAM)nSequence, (LPARAM)pResult))
        delete pResult; // the form is gone
}

UINT __cdecl MatchThreadProc(LPVOID pParam)
{
    std::unique_ptr<TruckRequestJobInfo> pJob((TruckRequestJobInfo*)pParam);
    CWorkerCount count;
    if (!pJob)
        return 0;
    TruckMatchResultInfo* pResult = new TruckMatchResultInfo;
    pResult->nResult = pJob->Send(pResult->strReply);
    if (pResult->nResult == 401)
        PostSessionExpired();
    else if (pResult->nResult == 0 && !pResult->strReply.IsEmpty())
        pResult->bParsed = ParseTruckMatch(pResult->strReply, pResult->match);
    PostResult(*pJob->pForm, WM_MATCH_RESULT, pJob->nSequence, pResult);
    return 0;
}

UINT TruckListProc(TruckRequestJobInfo* pJob)
{
    CWorkerCount count;
    TruckListResultInfo* pResult = new TruckListResultInfo;
    pResult->nListKind = pJob->nListKind;
    pResult->route = pJob->route;
    CString strReply;
    pResult->nResult = pJob->Send(strReply);
    if (pResult->nResult == 401)
        PostSessionExpired();
    else if (pResult->nResult == 0 && !strReply.IsEmpty())
        pResult->bParsed = pJob->nListKind == 0 ? ReadOfficialTruckList(strReply, pResult->officials)
                                                : ReadFriendTruckList(strReply, pResult->friends);
    if (pJob->hMainWnd)
        ::PostMessageW(pJob->hMainWnd, WM_SHOW_LOADING, 0, 0);
    PostResult(*pJob->pForm, WM_TRUCK_LIST_READY, pJob->nSequence, pResult);
    return 0;
}

UINT __cdecl OfficialTrucksThreadProc(LPVOID pParam)
{
    std::unique_ptr<TruckRequestJobInfo> pJob((TruckRequestJobInfo*)pParam);
    return pJob ? TruckListProc(pJob.get()) : 0;
}

UINT __cdecl FriendTrucksThreadProc(LPVOID pParam)
{
    std::unique_ptr<TruckRequestJobInfo> pJob((TruckRequestJobInfo*)pParam);
    return pJob ? TruckListProc(pJob.get()) : 0;
}

bool StartWorker(AFX_THREADPROC pfn, TruckRequestJobInfo* pJob)
{
    if (KvStartDetachedThread(pfn, pJob))
        return true;
    delete pJob;
    return false;
}
} // namespace

int CReleaseOrderSettingDlg::GetWorkersInFlight()
{
    return g_nWorkersInFlight;
}

std::shared_ptr<CResultTarget> CReleaseOrderSettingDlg::ResultTarget()
{
    if (!m_pResultTarget)
        m_pResultTarget = std::make_shared<CResultTarget>(m_hWnd);
    return m_pResultTarget;
}

void CReleaseOrderSettingDlg::OnDestroy()
{
    if (m_pResultTarget)
        m_pResultTarget->Close();
    m_pResultTarget.reset();
    // results posted but not read yet go with the window
    FreeQueuedResults(m_hWnd, WM_MATCH_RESULT,
                      [](WPARAM, LPARAM lParam) { delete (TruckMatchResultInfo*)lParam; });
    FreeQueuedResults(m_hWnd, WM_TRUCK_LIST_READY,
                      [](WPARAM, LPARAM lParam) { delete (TruckListResultInfo*)lParam; });
    CBaseDialog::OnDestroy();
}

// ---- vehicle match ------------------------------------------------------------------------------------

bool CReleaseOrderSettingDlg::CheckTruckQuery() const
{
    if (!m_nFromArea || !m_nToArea)
        return false;
    if (m_nCarSource == 0 &&
        (ControlText(IDC_ROS_FROM_PLACE).GetLength() < 2 || ControlText(IDC_ROS_TO_PLACE).GetLength() < 2))
        return false;
    return !ControlText(IDC_ROS_TRUCK_TYPE).IsEmpty() && !ControlText(IDC_ROS_TRUCK_LENGTH).IsEmpty();
}

void CReleaseOrderSettingDlg::MatchTrucks()
{
    if (m_nKind != 0 || !::IsWindow(m_hWnd))
        return;
    const int nSequence = ++m_nMatchSequence;
    m_bMatchDone = 0;
    m_bMatchFailed = 0;
    if (!CheckTruckQuery())
    {
        m_bMatchDone = 1;
        return;
    }
    CCommonData* pData = GetCommonData();
    const PublishFormInfo form = GetFormInfo();
    pData->WriteUserConfig(pData->GetSession().user_id, L"OrderPhone", form.strPhone);
    ShowCarCount(L"正在获取可用车辆信息...");

    TruckRequestJobInfo* pJob = new TruckRequestJobInfo;
    pJob->pForm = ResultTarget();
    pJob->nSequence = nSequence;
    pJob->strPath = g_strUrlTruckOrdersMatch;
    pJob->body = BuildTruckQueryBody(form, true);
    if (!StartWorker(MatchThreadProc, pJob))
    {
        m_bMatchDone = 1;
        m_bMatchFailed = 1;
        ShowMatchCount();
    }
}

void CReleaseOrderSettingDlg::ShowCarCount(const CString& strText)
{
    CWnd* pLabel = GetDlgItem(IDC_ROS_CAR_COUNT);
    if (!pLabel || m_nKind != 0)
        return;
    // hidden and shown again, so that the box behind the transparent text is repainted
    pLabel->ShowWindow(SW_HIDE);
    pLabel->ShowWindow(SW_SHOW);
    pLabel->SetWindowText(strText);
}

void CReleaseOrderSettingDlg::ShowMatchCount()
{
    ShowCarCount(FormatMatchCountText(m_nCarSource, m_match));
}

LRESULT CReleaseOrderSettingDlg::OnMatchResult(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<TruckMatchResultInfo> pResult((TruckMatchResultInfo*)lParam);
    if (!pResult)
    {
        // the vehicle source changed: the counts of that source, no new request
        ShowMatchCount();
        return 0;
    }
    if ((int)wParam != m_nMatchSequence)
        return 0; // an older match; a newer one is on its way
    m_bMatchDone = 1;
    if (pResult->nResult == 0 && pResult->bParsed)
    {
        m_match = pResult->match;
        m_bMatchFailed = 0;
    }
    else
    {
        // the last counts stay; the next submit asks again
        m_bMatchFailed = 1;
        if (pResult->nResult == 400)
            ShowInfo(ServiceRefusalText(pResult->strReply));
    }
    ShowMatchCount();
    return 0;
}

LRESULT CReleaseOrderSettingDlg::OnCarSourceChanged(WPARAM wParam, LPARAM)
{
    const int nSource = (int)wParam;
    if (nSource == m_nCarSource)
        return 0;
    m_nCarSource = nSource;
    Relayout();
    UpdateSubmitColours();
    PostMessage(WM_MATCH_RESULT, 0, 0);
    return 0;
}

void CReleaseOrderSettingDlg::OnPlaceKillFocus()
{
    MatchTrucks();
}

// ---- truck lists ------------------------------------------------------------------------------------------

namespace
{
// The loading pop-up of the main window, shown for a form that can be seen.
HWND ShowLoading(CWnd* pForm)
{
    CCommonData* pData = GetCommonData();
    HWND hMain = pData ? pData->m_hMainWnd : nullptr;
    if (!hMain || !pForm->IsWindowVisible())
        return nullptr;
    ::PostMessageW(hMain, WM_SHOW_LOADING, 1, 0);
    return hMain;
}
} // namespace

void CReleaseOrderSettingDlg::LoadOfficialTrucks()
{
    CCommonData* pData = GetCommonData();
    TruckRequestJobInfo* pJob = new TruckRequestJobInfo;
    pJob->pForm = ResultTarget();
    pJob->nSequence = ++m_nListSequence;
    pJob->nListKind = 0;
    pJob->route = CurrentTruckRoute();
    pJob->strUrl = BuildOfficialTrucksUrl(pData->BuildRequestUrl(g_strUrlOfficialLineInfo), m_match.official_line_id,
                                          m_match.is_leave, m_fFromLat, m_fFromLon);
    pJob->strHeader = pData->BuildAuthHeader();
    pJob->hMainWnd = ShowLoading(this);
    HWND hMain = pJob->hMainWnd;
    if (!StartWorker(OfficialTrucksThreadProc, pJob) && hMain)
        ::PostMessageW(hMain, WM_SHOW_LOADING, 0, 0);
}

void CReleaseOrderSettingDlg::LoadFriendTrucks()
{
    if (!CheckTruckQuery())
        return; // nothing is sent and no chooser opens
    CCommonData* pData = GetCommonData();
    const PublishFormInfo form = GetFormInfo();
    pData->WriteUserConfig(pData->GetSession().user_id, L"OrderPhone", form.strPhone);
    TruckRequestJobInfo* pJob = new TruckRequestJobInfo;
    pJob->pForm = ResultTarget();
    pJob->nSequence = ++m_nListSequence;
    pJob->nListKind = 1;
    pJob->route = CurrentTruckRoute();
    pJob->strPath = g_strUrlTruckOrdersFriend;
    pJob->body = BuildTruckQueryBody(form, false);
    pJob->hMainWnd = ShowLoading(this);
    HWND hMain = pJob->hMainWnd;
    if (!StartWorker(FriendTrucksThreadProc, pJob) && hMain)
        ::PostMessageW(hMain, WM_SHOW_LOADING, 0, 0);
}

LRESULT CReleaseOrderSettingDlg::OnTruckListReady(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<TruckListResultInfo> pResult((TruckListResultInfo*)lParam);
    if (!pResult || (int)wParam != m_nListSequence)
        return 0; // an older request's list
    // A list asked for before the vehicle source or the route changed is not
    // this order's: dropped, the next submit asks for the right one.
    const TruckRouteInfo route = CurrentTruckRoute();
    const int nKind = pResult->nListKind;
    if (nKind != CurrentListKind() || pResult->route != route)
        return 0;
    if (pResult->nResult == 0 && pResult->bParsed)
    {
        if (nKind == 0)
            m_officialTrucks = pResult->officials;
        else
            m_friendTrucks = pResult->friends;
        m_listRoutes[nKind] = route;
    }
    else if (m_listRoutes[nKind] != route)
    {
        // the list held from an earlier route shows no trucks for this one
        if (nKind == 0)
            m_officialTrucks.RemoveAll();
        else
            m_friendTrucks.RemoveAll();
    }
    ChooseTruck();
    return 0;
}

int CReleaseOrderSettingDlg::CurrentListKind() const
{
    return m_nCarSource == 0 ? 0 : m_nCarSource == 2 ? 1 : -1;
}

TruckRouteInfo CReleaseOrderSettingDlg::CurrentTruckRoute() const
{
    TruckRouteInfo route;
    route.nFromArea = m_nFromArea;
    route.nToArea = m_nToArea;
    route.strFromPlace = ControlText(IDC_ROS_FROM_PLACE);
    route.strToPlace = ControlText(IDC_ROS_TO_PLACE);
    return route;
}

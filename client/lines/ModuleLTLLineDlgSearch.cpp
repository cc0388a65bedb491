// The line directory's search: the job on the UI thread, the request on a
// worker, the result back on the UI thread.
#include "client/lines/ModuleLTLLineDlg.h"
#include "common/ServiceRequest.h"
#include "common/HttpRequest.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/TextConvert.h"
#include "mfc/MessageBox.h"

#include <json/json.h>

#include <memory>
#include <mutex>

namespace
{
// The line searches take turns: one request at a time.
std::mutex g_searchLock;

const wchar_t g_strSearchFailed[] = L"查询专线信息失败，错误码%d。";

void PostSearchResult(HWND hPage, int nSeq, LineSearchResultInfo* pResult)
{
    if (!::PostMessageW(hPage, WM_LTL_LIST_READY, (WPARAM)nSeq, (LPARAM)pResult))
        delete pResult; // the page is gone
}
} // namespace

void CModuleLTLLineDlg::StartSearch()
{
    ClearLineCards(false); // the lines stay for a search that fails
    m_bRetrySearch = 0;
    const int nSeq = ++m_nSearchSeq;
    *m_pNewestSeq = nSeq;
    const int nPageSize = m_nCardCols * m_nCardRows;
    if (nPageSize < 1)
        return;
    SearchJobInfo* pJob = new SearchJobInfo;
    pJob->hPage = m_hWnd;
    CCommonData* pData = GetCommonData();
    if (pData->m_hMainWnd && IsWindowVisible())
        pJob->hMainWnd = pData->m_hMainWnd;
    pJob->nSeq = nSeq;
    pJob->nPage = m_nPage;
    pJob->nPageSize = nPageSize;
    pJob->nFromArea = m_nFromArea;
    pJob->nToArea = m_nToArea;
    pJob->strSearchText = m_strSearchText;
    pJob->pNewestSeq = m_pNewestSeq;
    if (!KvStartDetachedThread(SearchThreadProc, pJob))
        delete pJob;
}

UINT __cdecl CModuleLTLLineDlg::SearchThreadProc(LPVOID pParam)
{
    std::unique_ptr<SearchJobInfo> pJob((SearchJobInfo*)pParam);
    RunSearch(*pJob);
    return 0;
}

void CModuleLTLLineDlg::RunSearch(const SearchJobInfo& job)
{
    if (job.hMainWnd)
        ::PostMessageW(job.hMainWnd, WM_SHOW_LOADING, 1, 0);
    {
        std::lock_guard<std::mutex> lock(g_searchLock);
        // A newer search is on its way: this one has nothing left to show.
        if (*job.pNewestSeq == job.nSeq)
        {
            Json::Value request(Json::objectValue);
            request["page"] = job.nPage;
            request["pagesize"] = job.nPageSize;
            Json::Value data(Json::objectValue);
            data["from_no"] = job.nFromArea;
            data["to_no"] = job.nToArea;
            if (!job.strSearchText.IsEmpty())
                data["firm_name"] = ToUtf8String(job.strSearchText);
            request["Data"] = data;
            CString strReply;
            int nResult = SendServiceRequest(g_strUrlSocialFirmsSearch, request, HTTP_VERB_POST, true, strReply);
            CCommonData* pData = GetCommonData();
            LineSearchResultInfo* pResult = new LineSearchResultInfo;
            pResult->nResult = nResult;
            if (nResult == 401)
                PostSessionExpired();
            else if (nResult != 0 || IsNullReply(strReply))
            {
                if (nResult == 0)
                    pResult->nResult = -99;
                CString strLog;
                strLog.Format(L"零担专线查询失败，错误码%d", nResult);
                if (pData)
                    pData->WriteLog(strLog);
            }
            else if (!ParseLineSearchReply(strReply, pResult->lines, pResult->nTotal))
            {
                pResult->nResult = -1;
                if (pData)
                {
                    pData->WriteLog(L"更新数据解析失败");
                    pData->WriteLog(L"零担专线所获取的数据解析失败");
                }
            }
            PostSearchResult(job.hPage, job.nSeq, pResult);
        }
    }
    if (job.hMainWnd)
        ::PostMessageW(job.hMainWnd, WM_SHOW_LOADING, 0, 0);
}

LRESULT CModuleLTLLineDlg::OnLineListReady(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<LineSearchResultInfo> pResult((LineSearchResultInfo*)lParam);
    if (!pResult || (int)wParam != m_nSearchSeq)
        return 0; // an older search; a newer one is on its way
    if (pResult->nResult != 0)
    {
        // The page that was shown stays, with its number and its search.
        m_nPage = m_nShownPage;
        RestoreShownSearch();
        if (!m_lineList.IsEmpty())
            ShowLineCards();
        if (pResult->nResult != 401) // the main window asks about the session
        {
            CString strText;
            strText.Format(g_strSearchFailed, pResult->nResult);
            KvMessageBox(m_hWnd, strText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        }
        return 0;
    }
    ClearLineCards(true);
    for (POSITION pos = pResult->lines.GetHeadPosition(); pos;)
    {
        LineEntry entry;
        entry.line = pResult->lines.GetNext(pos);
        m_lineList.AddTail(entry);
    }
    m_nTotal = pResult->nTotal;
    NoteShownSearch();
    ShowLineCards();
    return 0;
}

void CModuleLTLLineDlg::NoteShownSearch()
{
    m_bSearchShown = 1;
    m_nShownFromArea = m_nFromArea;
    m_nShownToArea = m_nToArea;
    m_strShownSearchText = m_strSearchText;
}

void CModuleLTLLineDlg::RestoreShownSearch()
{
    if (!m_bSearchShown)
    {
        m_bRetrySearch = 1; // nothing to go back to: the inputs stay, and the same search can be sent again
        return;
    }
    if (m_nFromArea != m_nShownFromArea || m_nToArea != m_nShownToArea)
    {
        m_nFromArea = m_nShownFromArea;
        m_nToArea = m_nShownToArea;
        CCommonData* pData = GetCommonData();
        m_btnFromArea.SetButtonText(pData->GetAreaName(m_nFromArea));
        m_btnToArea.SetButtonText(pData->GetAreaName(m_nToArea));
        SaveAreaSettings();
    }
    if (m_strSearchText != m_strShownSearchText)
    {
        m_strSearchText = m_strShownSearchText;
        m_editSearch.SetWindowText(m_strSearchText.IsEmpty() ? m_strSearchHint : m_strSearchText);
    }
}

#include "client/hall/FeedGridDlg.h"

#include "client/hall/FeedGridParts.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/ThreadJobInfo.h"
#include "resources/OrdersRes.h"

#include <algorithm>

namespace
{
const wchar_t g_strLogFeedFailed[] = L"信息大厅获取数据失败 错误码%d";
const wchar_t g_strLogParseFailed[] = L"更新数据解析失败";
} // namespace

IMPLEMENT_DYNAMIC(CFeedGridDlg, CDialog)

BEGIN_MESSAGE_MAP(CFeedGridDlg, CDialog)
ON_MESSAGE(WM_FEED_ROWS_READY, OnFeedRowsReady)
ON_MESSAGE(WM_GRID_SCROLLED, OnGridScrolled)
ON_MESSAGE(WM_FEED_RESET_GRID, OnResetGridPosted)
ON_NOTIFY(NM_CLICK, IDC_FEED_GRID, OnGridClick)
ON_NOTIFY(NM_DBLCLK, IDC_FEED_GRID, OnGridDblClick)
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFeedGridDlg::CFeedGridDlg(const wchar_t* const* ppszHeaders, int nTextRest, int nThirdWidth, bool bNeedsDeparture,
                           const wchar_t* pszJoinLate)
    : CDialog(IDD_GRID_DATA, nullptr), m_bInitialized(0), m_nFromNo(DEFAULT_FROM_NO), m_bResetPending(0),
      m_hFeedThread(nullptr), m_bLoadingOlder(0), m_hNotifyWnd(nullptr), m_nHighlightRows(0), m_bStopFeed(0),
      m_hRequestLockWait(nullptr), m_hOlderThread(nullptr),
      m_hWakeEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_bClosing(0), m_bPollingRunning(0),
      m_bOlderRunning(0), m_nFilterSerial(0), m_ppszHeaders(ppszHeaders), m_nTextRest(nTextRest),
      m_nThirdWidth(nThirdWidth), m_bNeedsDeparture(bNeedsDeparture), m_pszJoinLate(pszJoinLate)
{
}

CFeedGridDlg::~CFeedGridDlg()
{
    // The derived feed has joined its workers already; this is for a feed
    // that ends before it started any.
    EndWorkers();
    {
        CSingleLock lock(&m_csFilter);
        m_toAreas.RemoveAll();
    }
    if (m_hWakeEvent)
        ::CloseHandle(m_hWakeEvent);
}

void CFeedGridDlg::EndWorkers()
{
    if (!JoinWorkers())
        WaitForLateFeedWorkers(m_csWorker, m_endedWorkers);
}

bool CFeedGridDlg::JoinWorkers()
{
    RequestStop();
    std::vector<HANDLE> handles;
    {
        CSingleLock lock(&m_csWorker);
        m_bStopFeed = 1;
        handles = TakeFeedWorkers(m_endedWorkers, m_hFeedThread, m_hOlderThread);
    }
    // Outside the lock: a worker takes it on its way out.
    if (JoinFeedWorkers(handles, FeedJoinLimitMs()))
        return true;
    LogFeedLine(m_pszJoinLate);
    CSingleLock lock(&m_csWorker);
    m_endedWorkers.insert(m_endedWorkers.end(), handles.begin(), handles.end());
    return false;
}

void CFeedGridDlg::OnDestroy()
{
    // Nothing is sent any more once the window goes; the workers are joined
    // by the destructor.
    RequestStop();
    KillTimer(IDT_ROW_HIGHLIGHT);
    Default();
}

void CFeedGridDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FEED_GRID, m_grid);
}

BOOL CFeedGridDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bInitialized = 1;
    ResetGrid(1);
    CCommonData* pData = GetCommonData();
    if (pData && pData->m_bLocalMode)
    {
        FillSampleRecords();
        FillGrid(1, 0);
    }
    LayoutGrid();
    return TRUE;
}

// ---- operations ---------------------------------------------------------

void CFeedGridDlg::StartFeed(int bPolling)
{
    if (m_bClosing)
        return;
    if (CountRecords() >= MaxRecords())
    {
        m_bLoadingOlder = 0;
        return;
    }
    CSingleLock lock(&m_csWorker);
    if (m_bClosing)
        return;
    // A load of older rows under way clears m_bLoadingOlder as it ends; the
    // dialog's end joins an ending worker.
    int& bRunning = bPolling ? m_bPollingRunning : m_bOlderRunning;
    HANDLE& hThread = bPolling ? m_hFeedThread : m_hOlderThread;
    // A load of older rows extends the rows of the filter shown now.
    if (StartFeedWorker(m_endedWorkers, bRunning, hThread, FeedThreadProc, this, bPolling ? 1 : 0,
                        m_nFilterSerial) < 0 &&
        !bPolling)
        m_bLoadingOlder = 0;
}

bool CFeedGridDlg::IsPolling()
{
    CSingleLock lock(&m_csWorker);
    return m_bPollingRunning != 0;
}

void CFeedGridDlg::GetFilter(int& nFromNo, CList<AreaInfo>& toAreas)
{
    CSingleLock lock(&m_csFilter);
    nFromNo = m_nFromNo;
    toAreas = m_toAreas;
}

int CFeedGridDlg::SetFilter(int nCode, int bMarkReset, int nKind, const CList<AreaInfo>& toAreas)
{
    {
        CSingleLock lock(&m_csFilter);
        // Only the first destinations are compared.
        bool bSameFirst = !m_toAreas.IsEmpty() && !toAreas.IsEmpty() && m_toAreas.GetHead().code == toAreas.GetHead().code;
        switch (nKind)
        {
        case 1:
            if (nCode == m_nFromNo)
                return 0;
            m_nFromNo = nCode;
            break;
        case 2:
            if (bSameFirst)
                return 0;
            m_toAreas = toAreas;
            break;
        case 3:
            if (bSameFirst && nCode == m_nFromNo)
                return 0;
            m_nFromNo = nCode;
            m_toAreas = toAreas;
            break;
        default:
            break;
        }
        if (bMarkReset)
        {
            m_bResetPending = 1;
            ++m_nFilterSerial;
        }
    }
    if (bMarkReset)
        WakeFeed();
    return 1;
}

void CFeedGridDlg::RequestStop()
{
    {
        // With the lock: a worker posts a heap result only while it is not set.
        CSingleLock lock(&m_csWorker);
        m_bClosing = 1;
    }
    WakeFeed();
}

void CFeedGridDlg::WakeFeed()
{
    if (m_hWakeEvent)
        ::SetEvent(m_hWakeEvent);
}

void CFeedGridDlg::LogParseFailed()
{
    LogFeedLine(g_strLogParseFailed);
}

// ---- the grid (UI thread) -------------------------------------------------

void CFeedGridDlg::ResetGrid(int bFull)
{
    if (!::IsWindow(m_grid.m_hWnd))
        return;
    CSingleLock lock(&m_csGrid);
    if (bFull)
        ApplyOrderGridSwitches(m_grid, GRID_COLUMNS, GRIDLINES_BOTH);
    m_grid.SetupRows(MIN_ROWS, 1, ROW_HEIGHT);
    LayoutGrid();
    if (::IsWindow(m_hWnd))
        KillTimer(IDT_ROW_HIGHLIGHT);
    m_nHighlightRows = 0;
    m_grid.Invalidate(FALSE);
}

void CFeedGridDlg::LayoutGrid()
{
    if (!m_bInitialized || !::IsWindow(m_grid.m_hWnd))
        return;
    LayoutFeedGrid(*this, m_grid, m_nTextRest, m_nThirdWidth);
}

void CFeedGridDlg::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    Default();
    if (m_bInitialized)
        LayoutGrid();
}

void CFeedGridDlg::FillGrid(int bPolling, int nNewRows)
{
    if (m_bResetPending)
        return;
    CSingleLock gridLock(&m_csGrid);
    {
        CSingleLock listLock(&m_csList);
        m_grid.SetupRows(std::max(CountRecords() + 1, MIN_ROWS), 1, ROW_HEIGHT);
        PrepareRows();
    }
    ShowFeedRows(*this, m_grid, bPolling, nNewRows, m_nHighlightRows, HIGHLIGHT_MS);
    PostFeedPagingState(*this, m_hNotifyWnd, m_grid, CountRecords());
}

void CFeedGridDlg::GetPagingState(WPARAM& wParam, LPARAM& lParam)
{
    GetFeedPagingState(m_grid, CountRecords(), wParam, lParam);
}

LRESULT CFeedGridDlg::OnFeedRowsReady(WPARAM wParam, LPARAM lParam)
{
    FillGrid((int)wParam, (int)lParam);
    return 0;
}

LRESULT CFeedGridDlg::OnResetGridPosted(WPARAM, LPARAM)
{
    ResetGrid(0);
    return 0;
}

void CFeedGridDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_ROW_HIGHLIGHT)
    {
        KillTimer(IDT_ROW_HIGHLIGHT);
        m_nHighlightRows = 0;
        m_grid.Invalidate(FALSE);
    }
    Default();
}

BOOL CFeedGridDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = (NMHDR*)lParam;
    if (!pHdr || pHdr->idFrom != (UINT_PTR)IDC_FEED_GRID)
        return CDialog::OnNotify(wParam, lParam, pResult);
    *pResult = 1;
    if ((int)pHdr->code == GRIDN_GETCELLINFO)
    {
        GridCellInfo* pInfo = (GridCellInfo*)lParam;
        if (!GetHeaderCellInfo(pInfo))
            OnGetCellInfo(pInfo);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

bool CFeedGridDlg::GetHeaderCellInfo(GridCellInfo* pInfo)
{
    if (pInfo->row != 0)
        return false;
    if (pInfo->col >= 0 && pInfo->col < GRID_COLUMNS)
        pInfo->strText = m_ppszHeaders[pInfo->col];
    SetOrderCellFont(pInfo, L"黑体", 15, FW_NORMAL);
    return true;
}

LRESULT CFeedGridDlg::OnGridScrolled(WPARAM wParam, LPARAM lParam)
{
    int nCount = CountRecords();
    if (lParam && !m_bLoadingOlder && nCount >= m_grid.GetRowCount() - 1)
    {
        m_bLoadingOlder = 1;
        StartFeed(0);
    }
    PostPagingState(*this, m_hNotifyWnd, nCount, wParam, lParam);
    return 0;
}

void CFeedGridDlg::OnGridClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const GridNotifyInfo* pInfo = (GridNotifyInfo*)pNMHDR;
    *pResult = 0;
    if (pInfo->col != 3 || pInfo->row < 1)
        return;
    if (CKVGridCellBase* pCell = m_grid.GetCell(pInfo->row, 0))
        OpenOrderCard((int)(pCell->GetData() / 10), true);
}

void CFeedGridDlg::OnGridDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const GridNotifyInfo* pInfo = (GridNotifyInfo*)pNMHDR;
    *pResult = 0;
    if (pInfo->row < 1)
        return;
    if (CKVGridCellBase* pCell = m_grid.GetCell(pInfo->row, 0))
        OpenOrderCard((int)(pCell->GetData() / 10), false);
}

// ---- worker thread --------------------------------------------------------

DWORD WINAPI CFeedGridDlg::FeedThreadProc(LPVOID pParam)
{
    ThreadJobInfo* pJob = (ThreadJobInfo*)pParam;
    CFeedGridDlg* pThis = (CFeedGridDlg*)pJob->pOwner;
    int bPolling = pJob->nParam;
    int nSerial = pJob->nTag;
    pJob->Delete();
    try
    {
        if (pThis)
            pThis->RunFeed(bPolling, nSerial);
    }
    catch (...)
    {
        KvReportException(L"CFeedGridDlg::FeedThreadProc", "unknown");
        // RunFeed marks the worker ended as its last step; it did not get there.
        if (pThis)
            pThis->MarkWorkerEnded(bPolling);
    }
    return 0;
}

void CFeedGridDlg::MarkWorkerEnded(int bPolling)
{
    CSingleLock lock(&m_csWorker);
    if (bPolling)
        m_bPollingRunning = 0;
    else
    {
        m_bOlderRunning = 0;
        m_bLoadingOlder = 0;
    }
}

bool CFeedGridDlg::Nap(DWORD dwMs)
{
    return NapOnWakeEvent(m_hWakeEvent, m_bClosing, dwMs);
}

void CFeedGridDlg::RunFeed(int bPolling, int nStartSerial)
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
        if (m_bClosing)
            break;
        if (bPolling)
        {
            CSingleLock lock(&m_csWorker);
            if (m_bStopFeed)
            {
                m_bStopFeed = 0;
                m_bPollingRunning = 0;
                return;
            }
        }
        else if (m_bStopFeed)
            break;
        if (!IsFeedSignedIn())
        {
            if (!bPolling)
                break;
            if (!Nap(1000))
                break;
            continue;
        }
        int nFromNo;
        {
            CSingleLock filterLock(&m_csFilter);
            nFromNo = m_nFromNo;
        }
        if (nFromNo != 0 || !m_bNeedsDeparture)
        {
            // Tests: a sign that the worker finds the lock taken and waits for it.
            if (m_hRequestLockWait)
            {
                if (::TryEnterCriticalSection(m_csRequest))
                    m_csRequest.Unlock();
                else
                    ::SetEvent(m_hRequestLockWait);
            }
            CSingleLock requestLock(&m_csRequest);
            bool bShowLoading = false;
            bool bGoOn = RunFeedCycle(bPolling, nStartSerial, hFeed, hMain, bQuiet, bShowLoading);
            requestLock.Unlock();
            if (bShowLoading && !m_bClosing)
                ::PostMessageW(hMain, WM_SHOW_LOADING, 0, 0);
            if (!bGoOn)
                break;
        }
        if (!bPolling)
            break;
        for (int i = 0; i < nSeconds && !m_bResetPending && !m_bStopFeed; ++i)
        {
            if (!Nap(1000))
                break;
        }
        bQuiet = 1;
    }
    // The worker's last use of the dialog.
    MarkWorkerEnded(bPolling);
}

bool CFeedGridDlg::RunFeedCycle(int bPolling, int nStartSerial, HWND hFeed, HWND hMain, int& bQuiet,
                                bool& bShowLoading)
{
    // The filter as the UI thread last handed it over.
    int nFromNo, nSerial;
    CList<AreaInfo> toAreas;
    bool bReset;
    {
        CSingleLock filterLock(&m_csFilter);
        // A stop marked (a search cleared, which marks it before it leaves
        // the default filter behind, or the dialog's end) since the worker's
        // pass began, while it waited for the request lock: no cycle with
        // that filter; the stop is taken at the top.
        if (m_bStopFeed)
            return true;
        // A reset asked for meanwhile belongs to the polling worker. Rows
        // dropped meanwhile (a clearing, whose stop the polling worker may
        // have taken already) leave nothing for the older ones to extend.
        if (!bPolling && (m_bResetPending || m_nFilterSerial != nStartSerial))
            return false;
        nFromNo = m_nFromNo;
        toAreas = m_toAreas;
        nSerial = m_nFilterSerial;
        bReset = m_bResetPending != 0;
    }
    if (nFromNo == 0 && m_bNeedsDeparture)
        return true;
    int nBefore;
    bool bNewer;
    {
        CSingleLock listLock(&m_csList);
        if (bReset)
        {
            // The grid's part of the reset is done on the UI thread.
            ::PostMessageW(hFeed, WM_FEED_RESET_GRID, 0, 0);
            DropRecords();
        }
        int nNewestId = 0, nOldestId = 0;
        GetRecordIds(nNewestId, nOldestId);
        bNewer = bPolling && nNewestId != 0;
        nBefore = bNewer ? nNewestId : nOldestId;
    }
    if (bNewer)
        bQuiet = 1;
    if (bReset)
    {
        bQuiet = 0;
        CSingleLock filterLock(&m_csFilter);
        // A reset asked for since the filter was taken stays for the next cycle.
        if (m_nFilterSerial == nSerial)
            m_bResetPending = 0;
    }
    else if (bPolling)
        PollBeforeFeed(hFeed);

    bShowLoading = !bQuiet && hMain && ::IsWindowVisible(hFeed);
    if (bShowLoading)
        ::PostMessageW(hMain, WM_SHOW_LOADING, 1, 0);
    if (m_bClosing)
        return true;
    CString strReply;
    int nResult = SendFeedRequest(nBefore, bNewer, nFromNo, toAreas, strReply);
    if (m_bClosing)
        return true; // the dialog has ended meanwhile: nothing more is read or posted
    if (nResult == 0 && !IsNullReply(strReply))
    {
        int nNewRows = 0;
        if (ParseFeedReply(strReply, bPolling, nSerial, nNewRows))
            ::PostMessageW(hFeed, WM_FEED_ROWS_READY, (WPARAM)bPolling, (LPARAM)nNewRows);
    }
    else if (nResult != 401)
    {
        CString strLog;
        strLog.Format(g_strLogFeedFailed, nResult);
        LogFeedLine(strLog);
    }
    return true;
}

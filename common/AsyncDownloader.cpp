/*
 * Start checks the request, copies the owner's window into the shared CState, gives a heap job its
 * own reference to that state and starts a detached thread. DownloadThreadProc hands the job to
 * DownloadProc, then releases the reference and frees the job. DownloadProc downloads into a
 * ".tmp" file under m_csDownload and moves it over the target only on success. Under m_csOwner it
 * then decides whether to delete a late file and whether to post WM_DOWNLOAD_DONE. The destructor
 * clears the alive flag and the window under m_csOwner before releasing, so a thread that finishes
 * later posts nothing and the CState outlives it.
 */
#include "common/AsyncDownloader.h"
#include "common/Constants.h"
#include "common/FileUtil.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "common/ThreadJobInfo.h"

#include <atomic>

namespace
{
// Counts threads of every downloader; Start raises it before launching, so GetThreadsInFlight
// already includes a thread that has not begun running.
std::atomic<int> g_nThreadsInFlight{0};
// A few MiB beyond any real picture or voice message: a huge body neither
// fills PhotoTmp nor holds the downloader's other files back for long.
const int g_nMaxFileBytes = 10 * 1024 * 1024;

bool PathExists(const CString& strPath)
{
    return ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
}

struct CInFlightGuard
{
    // Runs on every exit from DownloadThreadProc, including a job with a null pOwner, so the count
    // always comes back down.
    ~CInFlightGuard() { --g_nThreadsInFlight; }
};
} // namespace

class CAsyncDownloader::CState
{
public:
    void AddRef() { ++m_nRef; }
    void Release()
    {
        // Whichever holder releases last, the destructor or the final running thread, deletes the
        // state.
        if (--m_nRef == 0)
            delete this;
    }

    CCriticalSection m_csDownload; // held for the whole of one download
    CCriticalSection m_csOwner;    // guards the two members below
    HWND m_hNotifyWnd = nullptr;
    bool m_bAlive = true;
    bool m_bRemoveLate = false; // delete what arrives after the downloader is gone

private:
    std::atomic<long> m_nRef{1};
};

CAsyncDownloader::CAsyncDownloader() : m_hNotifyWnd(nullptr), m_pState(new CState) {}

CAsyncDownloader::~CAsyncDownloader()
{
    {
        CSingleLock lock(&m_pState->m_csOwner);
        m_pState->m_bAlive = false;
        m_pState->m_hNotifyWnd = nullptr;
    }
    m_pState->Release();
}

void CAsyncDownloader::RemoveLateFiles()
{
    CSingleLock lock(&m_pState->m_csOwner);
    m_pState->m_bRemoveLate = true;
}

int CAsyncDownloader::GetThreadsInFlight()
{
    return g_nThreadsInFlight;
}

void CAsyncDownloader::PostDone(int nTag, int nExists)
{
    if (m_hNotifyWnd)
        ::PostMessageW(m_hNotifyWnd, WM_DOWNLOAD_DONE, (WPARAM)nTag, (LPARAM)nExists);
}

void CAsyncDownloader::Start(const CString& strUrl, const CString& strLocalPath, int nTag)
{
    if (strUrl.IsEmpty())
    {
        PostDone(nTag, 0);
        return;
    }
    // The platform's placeholder picture is never fetched.
    if ((nTag == 1 || nTag == 2) && strUrl == g_strNoPictureUrl)
    {
        PostDone(nTag, 0);
        return;
    }
    {
        CSingleLock lock(&m_pState->m_csOwner);
        // Copied on each Start, so a window assigned after construction reaches the threads
        // started afterwards.
        m_pState->m_hNotifyWnd = m_hNotifyWnd;
    }
    ThreadJobInfo* pJob = new ThreadJobInfo;
    m_pState->AddRef();
    pJob->pOwner = m_pState;
    pJob->nParam = 0;
    pJob->strUrl = strUrl;
    pJob->strLocalPath = strLocalPath;
    pJob->nTag = nTag;
    ++g_nThreadsInFlight;
    // On failure the count, the reference and the job are taken back, and the caller still gets
    // its message: lParam says whether an older file already sits at the target.
    if (!KvStartDetachedThread(DownloadThreadProc, pJob))
    {
        --g_nThreadsInFlight;
        m_pState->Release();
        pJob->Delete();
        PostDone(nTag, PathExists(strLocalPath) ? 1 : 0);
    }
}

UINT __cdecl CAsyncDownloader::DownloadThreadProc(LPVOID pParam)
{
    CInFlightGuard inFlight;
    ThreadJobInfo* pJob = (ThreadJobInfo*)pParam;
    CState* pState = (CState*)pJob->pOwner;
    if (pState)
    {
        DownloadProc(pState, pJob->strUrl, pJob->strLocalPath, pJob->nTag);
        pState->Release();
    }
    pJob->Delete();
    return 0;
}

void CAsyncDownloader::DownloadProc(CState* pState, const CString& strUrl, const CString& strLocalPath,
                                    int nTag)
{
    {
        CSingleLock lock(&pState->m_csDownload);
        CreateFileFolder(strLocalPath);
        CString strTemp = strLocalPath + L".tmp";
        // A ".tmp" left by an earlier run is cleared, so only this download's bytes can be moved
        // over the target.
        DeleteLocalFile(strTemp);
        if (HttpDownloadFileLimited(strUrl, strTemp, g_nMaxFileBytes) == 0 && PathExists(strTemp))
        {
            // One move: the old file stays when it fails.
            ReplaceLocalFile(strTemp, strLocalPath);
        }
        // The temporary file is still there when the download or the move failed; it is removed so
        // no partial file stays beside the target.
        if (PathExists(strTemp))
            DeleteLocalFile(strTemp);
    }
    CSingleLock lock(&pState->m_csOwner);
    // Deletion happens only after the destructor has run and RemoveLateFiles was called; nothing
    // is posted then either, since m_bAlive is false.
    if (!pState->m_bAlive && pState->m_bRemoveLate)
        DeleteLocalFile(strLocalPath);
    int nExists = PathExists(strLocalPath) ? 1 : 0;
    if (pState->m_bAlive && pState->m_hNotifyWnd)
        ::PostMessageW(pState->m_hNotifyWnd, WM_DOWNLOAD_DONE, (WPARAM)nTag, (LPARAM)nExists);
}

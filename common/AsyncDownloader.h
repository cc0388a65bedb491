// CAsyncDownloader fetches files for a dialog without blocking its window:
// each request runs on a thread of its own, downloads to "<target>.tmp"
// (within the deadline of a reply's body and a size cap, so that a trickling
// or huge body cannot hold the dialog's other files back for long),
// replaces the target by one move only when the download succeeded, and
// posts WM_DOWNLOAD_DONE (wParam the caller's tag, lParam 1 when a file is at
// the target once the request is over, else 0; nothing to free) to
// m_hNotifyWnd.
//
// The threads share a reference-counted state with the downloader: the
// download lock (one download of a downloader at a time), the owner window
// and an alive flag. A downloader destroyed while a thread runs lets that
// thread finish its download; the thread then posts nothing.
#pragma once

#include "mfc/Afx.h"

class CAsyncDownloader
{
public:
    CAsyncDownloader();
    ~CAsyncDownloader();
    CAsyncDownloader(const CAsyncDownloader&) = delete;
    CAsyncDownloader& operator=(const CAsyncDownloader&) = delete;

    // Returns at once; the outcome arrives as WM_DOWNLOAD_DONE. An empty
    // address, or the placeholder picture with tag 1 or 2, is answered at
    // once with lParam 0.
    void Start(const CString& strUrl, const CString& strLocalPath, int nTag);

    // The thread procedure; its argument is a ThreadJobInfo.
    static UINT __cdecl DownloadThreadProc(LPVOID pParam);

    // Files of downloads still running when the downloader is destroyed are
    // deleted when they arrive (a window that removes its downloads on
    // closing calls this first).
    void RemoveLateFiles();

    // Download threads of every downloader that have not ended yet (tests,
    // shutdown).
    static int GetThreadsInFlight();

public:
    HWND m_hNotifyWnd; // set by the owner before its first request

private:
    class CState;
    static void DownloadProc(CState* pState, const CString& strUrl, const CString& strLocalPath, int nTag);
    void PostDone(int nTag, int nExists);

    CState* m_pState; // one reference; each running thread holds another
};

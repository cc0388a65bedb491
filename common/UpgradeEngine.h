// CUpgradeEngine keeps the program directory equal to the update manifest
// "upgrade.json": it reads the manifest, compares the MD5 of every listed
// local file with the manifest's digest, deletes what the manifest marks for
// deletion and downloads changed files. Both programs carry it; the run mode
// decides what it does:
//   UPGRADE_RUN_MODE_CLIENT_USE       the client at start-up: on the calling
//       thread checks the core files (and deletes); an out-of-date core file
//       asks for the updater. Then a background thread checks the other files
//       (no DLLs), downloads them, pre-downloads restart files beside their
//       targets (".Kestavon") and marks "Restart" in the settings file.
//   UPGRADE_RUN_MODE_UPGRADE_RUN      the updater's progress dialog: ends the
//       running clients, then on a background thread checks every file but
//       the updater's own, renames pre-downloads into place and downloads the
//       rest, reporting to the owner window.
//   UPGRADE_RUN_MODE_CLIENT_PARAM_RUN the updater's silent mode: the same work
//       on the calling thread.
//
// How it works across threads: the owner sets the mode (and m_hNotifyWnd to
// receive messages) and calls StartUpgrade once; after that only the engine's
// own thread touches it, until the background thread ends. The engine must
// outlive that thread (WaitForBackground). It reports by posting, never
// sending:
//   WM_UPGRADE_PROGRESS  wParam: a new UpgradeProgressInfo, a copy of the
//                        progress at posting time; the receiver deletes it.
//   WM_UPGRADE_VERSION   wParam, lParam: new BSTRs of the running version and
//                        the manifest's MainVersion; the receiver frees both.
//   WM_UPGRADE_MESSAGE   wParam: a new CString* to show in a message box
//                        (caption g_strMsgBoxCaption); the receiver frees it.
//                        Only from the background thread when an owner is
//                        set; otherwise the engine shows the box itself.
// When a post fails (window gone) the engine frees what it posted.
// Download progress is posted when the whole percent of the file moves, or
// at most every 100 ms, never per block; the last record (finished or
// failed) is posted again until it is taken or the window is gone.
//
// A downloaded file is installed only when its MD5 equals the manifest's
// digest, by one move that keeps the old file when it fails; manifest paths
// that would leave the program directory are skipped and logged.
#pragma once

#include "mfc/Afx.h"

#include <atomic>

namespace Json
{
class Value;
}

inline constexpr int UPGRADE_RUN_MODE_CLIENT_USE = 0;
inline constexpr int UPGRADE_RUN_MODE_UPGRADE_RUN = 1;
inline constexpr int UPGRADE_RUN_MODE_CLIENT_PARAM_RUN = 2;

// One kept entry of the manifest's file list.
struct UpgradeFileInfo
{
    CString FileRelativePath; // normalised: backslashes, no "." levels
    int bCoreFile = 0;
    int bRestart = 0;
    int bBeRun = 0;
    int bBeDel = 0;
    int bFileCheck = 0;       // the local file matches the digest
    int bRenameFileCheck = 0; // restart file: the ".Kestavon" copy matches
    CString strFileMd5;       // the decrypted digest, to test a download before it is installed
};

// The progress record of WM_UPGRADE_PROGRESS.
struct UpgradeProgressInfo
{
    int nFileCount = 0; // out-of-date files found by the last check
    int nFileIndex = 0; // 1-based number of the download within the current step
    int nFileSize = 0;  // size the server announced; 0 at the start of a file
    int nReceived = 0;
    int bFinished = 0; // the whole update succeeded (updater modes)
    int bFailed = 0;   // a download step failed
    CString strFileName;
};

// Ends other running clients; strProgramDir is the engine's program directory.
typedef int (*KV_KILL_OTHERS_PROC)(const CString& strProgramDir);

// What the engine did with one manifest entry (the driver prints it).
enum
{
    UPGRADE_FILE_INSTALLED, // downloaded, or a pre-download renamed into place
    UPGRADE_FILE_DELETED,
    UPGRADE_FILE_SKIPPED, // pszReason says why
    UPGRADE_FILE_FAILED,
};
typedef void (*KV_UPGRADE_FILE_PROC)(int nEvent, const CString& strRelPath, const wchar_t* pszReason,
                                     void* pParam);
// How the engine posts its progress records (PostMessageW; tests replace it).
typedef BOOL(WINAPI* KV_POST_MESSAGE_PROC)(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// At most one progress record per this many milliseconds while the whole
// percent stands still.
inline constexpr DWORD UPGRADE_PROGRESS_INTERVAL_MS = 100;

class CUpgradeEngine
{
public:
    CUpgradeEngine();
    ~CUpgradeEngine();
    CUpgradeEngine(const CUpgradeEngine&) = delete;
    CUpgradeEngine& operator=(const CUpgradeEngine&) = delete;

    // 1 when the work is done or goes on in the background, 0 when the
    // blocking download step failed. Mode 0 sets *pbRestart to 1 when an
    // out-of-date core file was found: the caller starts the updater.
    int StartUpgrade(int* pbRestart);

    bool CheckLocalFile(bool bAllFiles, bool bCoreOnly);
    // The check's work on the manifest text that CheckLocalFile fetched.
    bool ReadManifest(const CString& strReply, bool bAllFiles, bool bCoreOnly);
    bool DoFileDownload(int* pbRestart, bool bCoreStep);
    void CheckNormalFiles();
    void DownloadNormalFiles();

    static UINT __cdecl UpdateThreadFunc(LPVOID pParam);
    static int OnDownloadProgress(int nReceived, int nTotal, void* pParam, int nReserved);

    // True when no background thread runs (none started, or it has ended)
    // within the time given.
    bool WaitForBackground(DWORD dwMilliseconds);
    // Asks the work to stop at its next safe point: before a file, while its
    // download runs, or before it is installed. A move already begun
    // completes, so the old or the new file is in place. Any thread.
    void RequestStop() { m_bStopRequested = 1; }

public:
    CList<UpgradeFileInfo> m_fileList;
    int m_nCoreCount = 0;
    int m_nNormalCount = 0;
    int m_UpgradeMode = UPGRADE_RUN_MODE_CLIENT_USE;
    HWND m_hNotifyWnd = nullptr;
    UpgradeProgressInfo m_progress; // written only by the thread doing the work
    int m_bNoNewVersion = 0;
    std::atomic<int> m_bStopRequested{0};

    // Seams for the driver and the tests: where the manifest is, which folder
    // is brought up to date (ends in "\"), and how other clients are ended
    // (modes 1 and 2; default: every running Kestavon.exe).
    CString m_strManifestUrl;
    CString m_strProgramDir;
    KV_KILL_OTHERS_PROC m_pfnKillOthers;
    KV_UPGRADE_FILE_PROC m_pfnFileEvent = nullptr; // called on the working thread
    void* m_pFileEventParam = nullptr;
    KV_POST_MESSAGE_PROC m_pfnPostMessage;

private:
    bool ReadFileEntry(const Json::Value& item, bool bAllFiles, bool bCoreOnly);
    bool FileMatches(const CString& strPath, const CString& strDigest);
    bool InstallFile(const CString& strFrom, const CString& strTarget);
    // bFinal: the finished or failed record, which must arrive.
    void PostProgress(bool bFinal = false);
    bool ProgressDue(int nReceived, int nTotal) const;
    void PostVersion(const CString& strMainVersion);
    void ShowMessage(const wchar_t* pszText);
    void FileEvent(int nEvent, const CString& strRelPath, const wchar_t* pszReason = L"");
    CString ProgramDir() const;

    int m_nPostedPercent = -1;   // of the last progress record posted
    ULONGLONG m_nPostedTick = 0; // when it was posted
    std::atomic<DWORD> m_dwBackgroundThreadId{0};
    HANDLE m_hBackgroundDone; // manual-reset; set while no background thread runs
};

// Normalises a manifest path ("/" to "\", "." levels dropped, trailing dots
// and blanks of each level removed as Windows does) and tells whether it
// stays inside the program directory: false for empty, absolute, drive, UNC,
// ".." and ":" paths.
bool NormaliseUpgradePath(const CString& strPath, CString& strOut);

/*
 * Brings the program directory to the state an upgrade manifest describes. StartUpgrade picks the
 * steps by run mode: some run on the calling thread, and a detached thread may run
 * CheckNormalFiles and then DownloadNormalFiles. Each step goes through CheckLocalFile,
 * ReadManifest and ReadFileEntry, which rebuild m_fileList and the out-of-date counts.
 * DoFileDownload then walks that list: it deletes, skips, moves a pre-download into place, or
 * downloads to a temporary file, checks its MD5 and moves it over the target. Progress, version
 * and message texts reach the owner window as posted heap objects that the receiver frees, and
 * each entry's outcome goes to the optional file-event callback.
 */
#include "common/UpgradeEngine.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/FileUtil.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/ProcessUtil.h"
#include "common/RequestCodec.h"
#include "common/TextConvert.h"
#include "common/VersionUtil.h"

#include <json/json.h>

namespace
{
// In mode 0 a restart file is fetched to its target path plus this suffix, and the updater later
// moves it into place.
const wchar_t g_strPreDownloadSuffix[] = L".Kestavon";
// Every download first lands in the target path plus this suffix, so a failed or mismatched
// download never touches the target.
const wchar_t g_strTempSuffix[] = L".tmp";
// Compared case-insensitively with the whole normalised path, so only a top-level entry of this
// name matches.
const wchar_t g_strUpdaterFileName[] = L"Upwright.exe";

void UpgradeLog(const CString& strText)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteUpgradeLog(strText);
}

// A failure line: in the upgrade log and, always, in the ordinary log.
void FailureLog(const CString& strText)
{
    if (CCommonData* pData = GetCommonData())
    {
        pData->WriteUpgradeLog(strText);
        pData->WriteLog(strText);
    }
}

void PlainLog(const CString& strText)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteLog(strText);
}

// Fills the single %s of the format with the argument.
CString FormatText(const wchar_t* pszFormat, const CString& strArg)
{
    CString str;
    str.Format(pszFormat, strArg.GetString());
    return str;
}

// A text shorter than the suffix is false before Right is tried.
bool EndsWithNoCase(const CString& strText, const wchar_t* pszSuffix)
{
    int n = (int)wcslen(pszSuffix);
    return strText.GetLength() >= n && strText.Right(n).CompareNoCase(pszSuffix) == 0;
}

// 32 lower-case hexadecimal characters, the form the manifest promises.
bool IsMd5Text(const CString& str)
{
    if (str.GetLength() != 32)
        return false;
    for (int i = 0; i < 32; ++i)
    {
        wchar_t ch = str[i];
        if (!((ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'f')))
            return false;
    }
    return true;
}

// The relative path as it goes into the file's address: UTF-8 with percent
// escapes for what a URL path cannot carry as it is (blanks, "%", "#",
// characters outside ASCII); letters, digits and the usual punctuation stay.
CString EscapeForUrl(const CString& strRelPath)
{
    // Each UTF-8 byte is escaped on its own: a blank becomes "%20", and "é" (bytes C3 A9) becomes
    // "%C3%A9".
    static const char s_hex[] = "0123456789ABCDEF";
    std::string strUtf8 = ToUtf8String(strRelPath);
    CString strOut;
    for (unsigned char ch : strUtf8)
    {
        // Both slashes are kept so level separators survive. The ch test is needed because strchr
        // finds the terminating NUL when searching for 0, which would keep a NUL byte.
        bool bKeep = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                     (ch && strchr("-._~!$&'()*+,;=:@\\/", ch));
        if (bKeep)
        {
            strOut += (wchar_t)ch;
        }
        else
        {
            strOut += L'%';
            strOut += (wchar_t)s_hex[ch >> 4];
            strOut += (wchar_t)s_hex[ch & 0xF];
        }
    }
    return strOut;
}

// Matches KV_KILL_OTHERS_PROC and ignores the directory argument.
int KillEveryOtherClient(const CString&)
{
    return KillOtherInstances();
}

// Ends the background step's bookkeeping however the thread leaves.
struct CBackgroundDone
{
    std::atomic<DWORD>& dwThreadId;
    HANDLE hDone;
    ~CBackgroundDone()
    {
        // The id is cleared first, so after this ShowMessage from any thread shows its box
        // directly. The event is set last because the engine may be destroyed as soon as it is
        // set.
        dwThreadId = 0;
        ::SetEvent(hDone); // the owner may delete the engine from here on
    }
};
} // namespace

bool NormaliseUpgradePath(const CString& strPath, CString& strOut)
{
    strOut.Empty();
    CString str(strPath);
    str.Replace(L'/', L'\\');
    // Rejects empty, rooted (including UNC "\\server") and any path with a colon (drive letters,
    // alternate streams), and also a trailing separator.
    if (str.IsEmpty() || str[0] == L'\\' || str.Find(L':') >= 0 || str.Right(1) == L"\\")
        return false;
    CString strResult;
    int nStart = 0;
    // Using "<=" reads the last level after the final separator. Empty levels from doubled
    // separators are skipped, so "a//./b" becomes "a\b".
    while (nStart <= str.GetLength())
    {
        int nEnd = str.Find(L'\\', nStart);
        if (nEnd < 0)
            nEnd = str.GetLength();
        CString strLevel = str.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strLevel.IsEmpty() || strLevel == L".")
            continue;
        for (int i = 0; i < strLevel.GetLength(); ++i)
        {
            wchar_t ch = strLevel[i];
            // Control characters and the characters Windows reserves in names reject the whole
            // path.
            if (ch < 32 || wcschr(L"<>\"|?*", ch))
                return false;
        }
        // Windows drops trailing dots and blanks: "a.exe." is "a.exe", and a
        // level of dots alone (".." and the like) would climb.
        strLevel.TrimRight(L". ");
        if (strLevel.IsEmpty())
            return false;
        if (!strResult.IsEmpty())
            strResult += L'\\';
        strResult += strLevel;
    }
    // A path of "." levels alone, such as "./.", leaves nothing and is rejected.
    if (strResult.IsEmpty())
        return false;
    strOut = strResult;
    return true;
}

// The event is manual-reset and starts signalled, so WaitForBackground succeeds before any thread
// has been started.
CUpgradeEngine::CUpgradeEngine()
    : m_strManifestUrl(g_strUpgradeManifestUrl), m_strProgramDir(GetExeDir()),
      m_pfnKillOthers(KillEveryOtherClient), m_pfnPostMessage(::PostMessageW), m_hBackgroundDone(::CreateEventW(nullptr, TRUE, TRUE, nullptr))
{
}

CUpgradeEngine::~CUpgradeEngine()
{
    m_fileList.RemoveAll();
    if (m_hBackgroundDone)
        ::CloseHandle(m_hBackgroundDone);
}

CString CUpgradeEngine::ProgramDir() const
{
    CString str(m_strProgramDir);
    // Example "C:\App" becomes "C:\App\", so a relative path can simply be appended to it. An
    // empty directory stays empty.
    if (!str.IsEmpty() && str.Right(1) != L"\\")
        str += L"\\";
    return str;
}

bool CUpgradeEngine::WaitForBackground(DWORD dwMilliseconds)
{
    return ::WaitForSingleObject(m_hBackgroundDone, dwMilliseconds) == WAIT_OBJECT_0;
}

int CUpgradeEngine::StartUpgrade(int* pbRestart)
{
    // A null pbRestart is pointed at a local, so the later writes need no test.
    int bUnused = 0;
    if (!pbRestart)
        pbRestart = &bUnused;
    const int nMode = m_UpgradeMode;

    if ((nMode == UPGRADE_RUN_MODE_UPGRADE_RUN || nMode == UPGRADE_RUN_MODE_CLIENT_PARAM_RUN) &&
        m_pfnKillOthers)
        m_pfnKillOthers(ProgramDir());

    if (nMode == UPGRADE_RUN_MODE_CLIENT_USE || nMode == UPGRADE_RUN_MODE_CLIENT_PARAM_RUN)
    {
        UpgradeLog(L"核心文件检查开始");
        // Mode 2 checks every file. Mode 0 checks only core files, plus deletion entries, which
        // pass every filter.
        bool bChecked = CheckLocalFile(nMode == UPGRADE_RUN_MODE_CLIENT_PARAM_RUN, true);
        // A failed check is only logged. In mode 0 it also rules out the skip below, and with an
        // empty list DoFileDownload returns false, so StartUpgrade returns 0.
        if (!bChecked)
            UpgradeLog(L"!CheckLocalFile");
        // ReadManifest sets m_bNoNewVersion only in mode 0, so the blocking step always runs in
        // mode 2.
        if (!m_bNoNewVersion)
        {
            if (nMode == UPGRADE_RUN_MODE_CLIENT_USE)
            {
                UpgradeLog(L"m_UpgradeMode == UPGRADE_RUN_MODE_CLIENT_USE");
                // An out-of-date core file ends start-up here: nothing is downloaded and no
                // background thread starts.
                if (m_nCoreCount > 0)
                {
                    FailureLog(L"检查到需要升级的核心文件，主线程退出");
                    *pbRestart = 1;
                    return 1;
                }
            }
            // A newer version that lists no core file and nothing to delete
            // leaves the blocking step nothing to do: the background step
            // still runs.
            bool bNothingToDo = nMode == UPGRADE_RUN_MODE_CLIENT_USE && bChecked && m_fileList.IsEmpty();
            if (!bNothingToDo)
            {
                UpgradeLog(L"核心文件检查完毕，开始阻塞升级");
                if (!DoFileDownload(pbRestart, true))
                {
                    FailureLog(L"更新核心数据失败");
                    return 0;
                }
                UpgradeLog(L"阻塞升级完毕");
            }
        }
    }

    // Silent mode has done all its work on this thread and never starts the background thread.
    if (nMode == UPGRADE_RUN_MODE_CLIENT_PARAM_RUN)
        return 1;

    ::ResetEvent(m_hBackgroundDone);
    if (!KvStartDetachedThread(UpdateThreadFunc, this))
    {
        ::SetEvent(m_hBackgroundDone);
        PlainLog(L"升级线程启动失败");
    }
    return 1;
}

UINT __cdecl CUpgradeEngine::UpdateThreadFunc(LPVOID pParam)
{
    CUpgradeEngine* pThis = (CUpgradeEngine*)pParam;
    // Stored before the guard exists, so ShowMessage calls from this thread post to the owner
    // until the guard's destructor clears the id.
    pThis->m_dwBackgroundThreadId = ::GetCurrentThreadId();
    CBackgroundDone done{pThis->m_dwBackgroundThreadId, pThis->m_hBackgroundDone};
    UpgradeLog(L"UpdateThreadFunc");
    pThis->CheckNormalFiles();
    pThis->DownloadNormalFiles();
    return 0;
}

void CUpgradeEngine::CheckNormalFiles()
{
    UpgradeLog(L"开始普通升级文件的检查");
    // Mode 1 checks every file. Mode 0 checks non-core files and drops DLLs. Only mode 1 tells the
    // user about a failed check.
    if (!CheckLocalFile(m_UpgradeMode == UPGRADE_RUN_MODE_UPGRADE_RUN, false) &&
        m_UpgradeMode == UPGRADE_RUN_MODE_UPGRADE_RUN)
        ShowMessage(L"升级失败，错误码 02。");
}

void CUpgradeEngine::DownloadNormalFiles()
{
    UpgradeLog(L"开始普通升级文件的下载工作");
    int bRestart = 0;
    // An empty list also returns false, so it ends in the failed record too.
    if (!DoFileDownload(&bRestart, false))
    {
        // After RequestStop the owner may be leaving, so no final record is posted.
        if (m_bStopRequested)
            return; // the owner is going away: nothing to report
        m_progress.bFailed = 1;
        PostProgress(true);
        return;
    }
    CCommonData* pData = GetCommonData();
    if (m_UpgradeMode == UPGRADE_RUN_MODE_CLIENT_USE)
    {
        // A restart file was pre-downloaded (or was already valid): the client marks the settings
        // so the updater runs at the next start.
        if (bRestart && pData)
        {
            pData->WriteConfigInt(L"general", L"Restart", 1);
            UpgradeLog(L"主程序执行升级完毕，静默下载完成，Config打一个重启标记。");
        }
        return;
    }
    // Updater modes clear the mark after a full success and post the finished record, which is
    // retried until it is taken.
    if (pData)
        pData->WriteConfigInt(L"general", L"Restart", 0);
    m_progress.bFinished = 1;
    PostProgress(true);
}

bool CUpgradeEngine::CheckLocalFile(bool bAllFiles, bool bCoreOnly)
{
    UpgradeLog(L"CheckLocalFile开始执行");
    CString strReply;
    // A non-zero result from HttpGet is treated as failure, and the previous list and counts stay
    // unchanged.
    if (HttpGet(m_strManifestUrl, CString(), strReply) != 0)
    {
        FailureLog(L"更新数据失败");
        return false;
    }
    return ReadManifest(strReply, bAllFiles, bCoreOnly);
}

bool CUpgradeEngine::ReadManifest(const CString& strReply, bool bAllFiles, bool bCoreOnly)
{
    // Every member is read before anything changes: a member of the wrong
    // type makes the whole manifest unreadable.
    Json::Value root;
    CString strMainVersion, strMinimumVersion, strUpgradeVersion;
    const Json::Value* pFileList = nullptr;
    bool bParsed = ParseJsonReply(strReply, root) && root.isObject() &&
                   JsonGetText(root, "MainVersion", strMainVersion) &&
                   JsonGetText(root, "MainMinimumVersion", strMinimumVersion) &&
                   JsonGetText(root, "UpgradeVersion", strUpgradeVersion);
    if (bParsed)
    {
        // This find overload takes the key's begin and end, and "FileList" + 8 is the end of the
        // eight-character key.
        pFileList = root.find("FileList", "FileList" + 8);
        // A null FileList counts as absent; any other type that is not an array makes the manifest
        // unreadable.
        if (pFileList && pFileList->isNull())
            pFileList = nullptr;
        bParsed = !pFileList || pFileList->isArray();
    }
    if (!bParsed)
    {
        FailureLog(L"CheckUpdate更新数据解析失败");
        return false;
    }

    // Reset only after the parse succeeded, so a rejected manifest leaves the earlier counts in
    // place.
    m_nCoreCount = 0;
    m_nNormalCount = 0;

    // Versions are compared only in mode 0, and only when the running version is itself
    // well-formed.
    if (m_UpgradeMode == UPGRADE_RUN_MODE_CLIENT_USE && IsVersionString(g_strVersion))
    {
        if (!IsVersionString(strMainVersion) || !IsVersionString(strMinimumVersion) ||
            !IsVersionString(strUpgradeVersion))
        {
            FailureLog(L"JSON文件校验失败，版本号错误。");
            ShowMessage(L"JSON文件校验失败，版本号错误。");
            return false;
        }
        // Even when m_bNoNewVersion is set, the file list below is still read and checked.
        if (!CompareVersion(g_strVersion, strMainVersion))
        {
            UpgradeLog(L"没有新版本");
            m_bNoNewVersion = 1;
        }
    }

    if (m_UpgradeMode == UPGRADE_RUN_MODE_UPGRADE_RUN || m_UpgradeMode == UPGRADE_RUN_MODE_CLIENT_PARAM_RUN)
        PostVersion(strMainVersion);

    UpgradeLog(L"发现新版本");
    // Each check replaces the list, so in mode 0 the background check's list replaces the one the
    // blocking step used.
    m_fileList.RemoveAll();
    if (pFileList)
    {
        for (Json::ArrayIndex i = 0; i < pFileList->size(); ++i)
        {
            // A bad entry is reported by its 1-based number, for example "#3" for the third
            // element, and the remaining entries are still read.
            if (!ReadFileEntry((*pFileList)[i], bAllFiles, bCoreOnly))
            {
                CString strLog;
                strLog.Format(L"升级文件列表第%d项格式错误，已跳过", (int)i + 1);
                FailureLog(strLog);
                CString strEntry;
                strEntry.Format(L"#%d", (int)i + 1);
                FileEvent(UPGRADE_FILE_SKIPPED, strEntry, L"malformed entry");
            }
        }
    }

    UpgradeLog(L"开始Format");
    CString strLog;
    strLog.Format(L"检查文件%d个", m_fileList.GetCount());
    UpgradeLog(strLog);
    UpgradeLog(L"结束Format");
    return true;
}

// False only for an entry whose members cannot be read; a skipped entry
// (filtered, the updater's own, a path outside the folder) is true.
bool CUpgradeEngine::ReadFileEntry(const Json::Value& item, bool bAllFiles, bool bCoreOnly)
{
    if (!item.isObject())
        return false;
    CString strRawPath;
    int bBeDel = 0;
    if (!JsonGetText(item, "FileRelativePath", strRawPath) || !JsonGetBool(item, "bBeDel", bBeDel))
        return false;
    UpgradeFileInfo info;
    if (!NormaliseUpgradePath(strRawPath, info.FileRelativePath))
    {
        FailureLog(FormatText(L"升级文件路径无效，已跳过%s", strRawPath));
        FileEvent(UPGRADE_FILE_SKIPPED, strRawPath, L"path outside the program directory");
        return true;
    }
    // A deletion entry needs only its path and bBeDel and skips every filter, so each step that
    // runs DoFileDownload deletes it.
    if (bBeDel)
    {
        info.bBeDel = 1;
        m_fileList.AddTail(info);
        return true;
    }

    int bCoreFile = 0, bRestart = 0, bBeRun = 0;
    if (!JsonGetBool(item, "bCoreFile", bCoreFile) || !JsonGetBool(item, "bRestart", bRestart) ||
        !JsonGetBool(item, "bBeRun", bBeRun))
        return false;

    // With bAllFiles the flags decide nothing. Core-only keeps core files. Otherwise only non-core
    // files are kept, and in mode 0 paths ending in ".dll" are dropped too.
    if (!bAllFiles)
    {
        if (bCoreOnly)
        {
            UpgradeLog(L"只检测核心文件");
            if (!bCoreFile)
                return true;
        }
        else
        {
            UpgradeLog(L"不只检测核心文件");
            if (bCoreFile)
                return true;
            if (m_UpgradeMode == UPGRADE_RUN_MODE_CLIENT_USE &&
                EndsWithNoCase(info.FileRelativePath, L".dll"))
                return true;
        }
    }

    bool bUpdater = info.FileRelativePath.CompareNoCase(g_strUpdaterFileName) == 0;
    if (m_UpgradeMode == UPGRADE_RUN_MODE_CLIENT_USE)
    {
        UpgradeLog(L"UPGRADE_RUN_MODE_CLIENT_USE");
        if (bUpdater)
        {
            UpgradeLog(L"Upwright.exe");
            // With bCoreFile cleared, an out-of-date updater never raises m_nCoreCount, so it
            // never makes the client ask for a restart. With bRestart cleared, it goes straight to
            // its own path rather than to a pre-download.
            bCoreFile = 0;
            bRestart = 0;
        }
    }
    else
    {
        UpgradeLog(L"m_UpgradeMode == UPGRADE_RUN_MODE_UPGRADE_RUN || m_UpgradeMode == "
                   L"UPGRADE_RUN_MODE_CLIENT_PARAM_RUN");
        if (bUpdater)
        {
            UpgradeLog(L"Upwright.exe");
            FileEvent(UPGRADE_FILE_SKIPPED, info.FileRelativePath, L"the updater's own file");
            return true; // the updater never replaces itself
        }
    }

    CString strCipher;
    if (!JsonGetText(item, "FileMD5", strCipher))
        return false;
    // The manifest carries the digest encrypted. Only a decrypted text of 32 lower-case hex
    // characters is accepted.
    CString strDigest = DecryptString(strCipher);
    if (!IsMd5Text(strDigest))
    {
        FailureLog(FormatText(L"升级文件校验码无效，已跳过%s", info.FileRelativePath));
        FileEvent(UPGRADE_FILE_SKIPPED, info.FileRelativePath, L"invalid digest");
        return true;
    }

    info.bCoreFile = bCoreFile;
    info.bRestart = bRestart;
    info.bBeRun = bBeRun;
    info.strFileMd5 = strDigest;
    CString strTarget = ProgramDir() + info.FileRelativePath;
    info.bFileCheck = FileMatches(strTarget, strDigest) ? 1 : 0;
    if (bRestart)
    {
        UpgradeLog(L"CheckUpdateFile start");
        // Only restart files have a pre-download to check, so bRenameFileCheck stays 0 for all
        // other files.
        info.bRenameFileCheck = FileMatches(strTarget + g_strPreDownloadSuffix, strDigest) ? 1 : 0;
        UpgradeLog(L"CheckUpdateFile end");
    }
    // Only out-of-date files are counted. The counts feed the restart decision and the nFileCount
    // of progress records.
    if (!info.bFileCheck)
    {
        if (info.bCoreFile)
            ++m_nCoreCount;
        else
            ++m_nNormalCount;
        UpgradeLog(FormatText(L"检查到需要升级的文件%s", info.FileRelativePath));
    }
    m_fileList.AddTail(info);
    return true;
}

bool CUpgradeEngine::DoFileDownload(int* pbRestart, bool bCoreStep)
{
    UpgradeLog(L"DoFileDownload");
    // An empty list is a failure, and *pbRestart is left as it was.
    if (m_fileList.IsEmpty())
    {
        UpgradeLog(L"m_fileList.size()==0");
        return false;
    }
    *pbRestart = 0;
    const int nMode = m_UpgradeMode;
    const CString strDir = ProgramDir();
    int nDownloads = 0;

    // The walk stops at the first failure or stop request, and later entries are left untouched.
    for (POSITION pos = m_fileList.GetHeadPosition(); pos;)
    {
        if (m_bStopRequested)
            return false;
        const UpgradeFileInfo& it = m_fileList.GetNext(pos);
        CString strTarget = strDir + it.FileRelativePath;
        const CString strPreDownload = strTarget + g_strPreDownloadSuffix;
        const CString strUrl = GetUpgradeFileUrl(EscapeForUrl(it.FileRelativePath), m_strManifestUrl);

        if (it.bBeDel)
        {
            UpgradeLog(L"it->bBeDel");
            FileEvent(DeleteLocalFile(strTarget) ? UPGRADE_FILE_DELETED : UPGRADE_FILE_FAILED,
                      it.FileRelativePath);
            continue;
        }
        if (it.bFileCheck)
        {
            FileEvent(UPGRADE_FILE_SKIPPED, it.FileRelativePath, L"up to date");
            continue;
        }
        if (nMode == UPGRADE_RUN_MODE_CLIENT_USE)
        {
            // In mode 0 the core step takes only core files and the background step only the
            // others. The updater modes take every file in one step.
            if (bCoreStep ? !it.bCoreFile : it.bCoreFile)
                continue;
            if (it.bRestart)
            {
                *pbRestart = 1;
                strTarget = strPreDownload;
            }
        }
        CreateFileFolder(strTarget);
        const CString strTemp = strTarget + g_strTempSuffix;

        // In mode 0 a valid pre-download needs nothing more. In the updater modes it is moved into
        // place with no download.
        if (it.bRenameFileCheck)
        {
            if (nMode == UPGRADE_RUN_MODE_CLIENT_USE)
            {
                FileEvent(UPGRADE_FILE_SKIPPED, it.FileRelativePath, L"valid pre-download");
                continue;
            }
            if (it.bRestart)
            {
                UpgradeLog(L"it->bRenameFileCheck");
                if (!InstallFile(strPreDownload, strTarget))
                {
                    FailureLog(FormatText(L"替换升级文件失败，路径%s", strTarget));
                    FileEvent(UPGRADE_FILE_FAILED, it.FileRelativePath, L"cannot replace the file");
                    return false;
                }
                FileEvent(UPGRADE_FILE_INSTALLED, it.FileRelativePath, L"pre-download");
                continue;
            }
        }

        // nFileIndex counts downloads only. Example: 3 out-of-date files with one valid
        // pre-download give records 1/3 and 2/3.
        ++nDownloads;
        m_progress.nFileCount = m_nCoreCount + m_nNormalCount;
        m_progress.nFileIndex = nDownloads;
        m_progress.nFileSize = 0;
        m_progress.nReceived = 0;
        m_progress.bFinished = 0;
        m_progress.strFileName = it.FileRelativePath;
        // Posted with size 0 so the dialog shows the new file before any bytes arrive.
        PostProgress();
        UpgradeLog(FormatText(L"下载文件 %s", UrlForLog(strUrl)));
        UpgradeLog(L"开始下载");
        // Removes any temporary file left from an earlier run before downloading.
        DeleteLocalFile(strTemp);
        int nResult = HttpDownloadFile(strUrl, strTemp, OnDownloadProgress, this);
        UpgradeLog(L"下载完成");

        // Tested before the result, so a download ended by the callback's 1 is dropped without a
        // failure event.
        if (m_bStopRequested)
        {
            DeleteLocalFile(strTemp);
            return false;
        }
        if (nResult != 0)
        {
            PlainLog(FormatText(L"更新文件失败，地址%s", UrlForLog(strUrl)));
            UpgradeLog(FormatText(L"下载升级文件失败 %s", it.FileRelativePath));
            DeleteLocalFile(strTemp);
            FileEvent(UPGRADE_FILE_FAILED, it.FileRelativePath, L"download failed");
            return false;
        }
        // Only a file equal to the manifest's digest replaces the old one.
        if (!FileMatches(strTemp, it.strFileMd5))
        {
            FailureLog(FormatText(L"升级文件校验失败%s", it.FileRelativePath));
            UpgradeLog(FormatText(L"下载升级文件失败 %s", it.FileRelativePath));
            DeleteLocalFile(strTemp);
            FileEvent(UPGRADE_FILE_FAILED, it.FileRelativePath, L"digest differs from the manifest");
            return false;
        }
        UpgradeLog(L"下载成功");
        if (!InstallFile(strTemp, strTarget))
        {
            FailureLog(FormatText(L"替换升级文件失败，路径%s", strTarget));
            UpgradeLog(FormatText(L"下载升级文件失败 %s", it.FileRelativePath));
            DeleteLocalFile(strTemp);
            FileEvent(UPGRADE_FILE_FAILED, it.FileRelativePath, L"cannot replace the file");
            return false;
        }
        UpgradeLog(FormatText(L"下载升级文件成功 %s", it.FileRelativePath));
        FileEvent(UPGRADE_FILE_INSTALLED, it.FileRelativePath, L"downloaded");
    }
    return true;
}

// The last argument is ignored. Progress is recorded only when an owner window is set.
int CUpgradeEngine::OnDownloadProgress(int nReceived, int nTotal, void* pParam, int)
{
    CUpgradeEngine* pThis = (CUpgradeEngine*)pParam;
    if (!pThis)
        return 0;
    if (pThis->m_bStopRequested)
        return 1; // ends the download; the caller drops the partial file
    if (pThis->m_hNotifyWnd)
    {
        pThis->m_progress.nFileSize = nTotal;
        pThis->m_progress.nReceived = nReceived;
        if (pThis->ProgressDue(nReceived, nTotal))
            pThis->PostProgress();
    }
    return 0;
}

// The dialog shows the whole percent: a record for every 2 KiB block would
// only fill its queue.
bool CUpgradeEngine::ProgressDue(int nReceived, int nTotal) const
{
    // The 64-bit product avoids overflow once nReceived passes about 21 MB (INT_MAX / 100).
    // Example: of 2,000,000 bytes, 30,000 is 1%, and until 40,000 only the 100 ms interval can
    // post again. A total of 0 counts as 0%.
    int nPercent = nTotal > 0 ? (int)((LONGLONG)nReceived * 100 / nTotal) : 0;
    return nPercent != m_nPostedPercent || ::GetTickCount64() - m_nPostedTick >= UPGRADE_PROGRESS_INTERVAL_MS;
}

bool CUpgradeEngine::FileMatches(const CString& strPath, const CString& strDigest)
{
    CCommonData* pData = GetCommonData();
    CString strActual;
    // False with no common data, an empty digest or an unreadable file. The comparison is
    // case-sensitive, and accepted digests are lower case.
    return pData && !strDigest.IsEmpty() && pData->GetFileMd5(strPath, strActual) && strActual == strDigest;
}

// One move that either replaces the target or leaves it as it was.
bool CUpgradeEngine::InstallFile(const CString& strFrom, const CString& strTarget)
{
    return ReplaceLocalFile(strFrom, strTarget);
}

void CUpgradeEngine::PostProgress(bool bFinal)
{
    HWND hWnd = m_hNotifyWnd;
    if (!hWnd)
        return;
    const UpgradeProgressInfo& p = m_progress;
    for (;;)
    {
        // Each attempt posts a fresh heap copy that the receiver deletes; a failed post frees it
        // here.
        UpgradeProgressInfo* pCopy = new UpgradeProgressInfo(p);
        if (m_pfnPostMessage(hWnd, WM_UPGRADE_PROGRESS, (WPARAM)pCopy, 0))
        {
            // Updated only after a successful post, so ProgressDue measures from the last record
            // delivered.
            m_nPostedPercent = p.nFileSize > 0 ? (int)((LONGLONG)p.nReceived * 100 / p.nFileSize) : 0;
            m_nPostedTick = ::GetTickCount64();
            return;
        }
        delete pCopy;
        // A full queue empties as the dialog reads it; without the last
        // record the dialog would wait for ever.
        if (!bFinal || !::IsWindow(hWnd) || m_bStopRequested)
            return;
        ::Sleep(20);
    }
}

void CUpgradeEngine::PostVersion(const CString& strMainVersion)
{
    HWND hWnd = m_hNotifyWnd;
    if (!hWnd)
        return;
    BSTR bstrRunning = ::SysAllocString(g_strVersion);
    BSTR bstrMain = strMainVersion.AllocSysString();
    // Posts with PostMessageW directly rather than m_pfnPostMessage. Both strings are freed when
    // the post fails.
    if (!::PostMessageW(hWnd, WM_UPGRADE_VERSION, (WPARAM)bstrRunning, (LPARAM)bstrMain))
    {
        ::SysFreeString(bstrRunning);
        ::SysFreeString(bstrMain);
    }
}

void CUpgradeEngine::FileEvent(int nEvent, const CString& strRelPath, const wchar_t* pszReason)
{
    // Without a callback the event is dropped.
    if (m_pfnFileEvent)
        m_pfnFileEvent(nEvent, strRelPath, pszReason, m_pFileEventParam);
}

// Message boxes belong to the UI thread: the background thread hands the
// text to its owner instead of showing it.
void CUpgradeEngine::ShowMessage(const wchar_t* pszText)
{
    HWND hWnd = m_hNotifyWnd;
    // Only the stored background thread posts. The calling thread, or any thread once the id has
    // been cleared to 0, shows the box itself.
    if (hWnd && ::GetCurrentThreadId() == m_dwBackgroundThreadId)
    {
        CString* pText = new CString(pszText);
        if (!::PostMessageW(hWnd, WM_UPGRADE_MESSAGE, (WPARAM)pText, 0))
            delete pText;
        return;
    }
    KvMessageBox(nullptr, pszText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
}

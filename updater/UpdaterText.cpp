/*
 * Pure helpers for the updater's percent, count and caption texts and its command-line rule, with
 * no windows involved.
 */
#include "updater/UpdaterText.h"
#include "common/Constants.h"
#include "common/TimeText.h"

int UpgradeWholePercent(int nReceived, int nFileSize)
{
    if (nFileSize <= 0)
        return 0;
    // Widening to long long keeps nReceived*100 from overflowing int, e.g. 30000000 of 60000000
    // bytes gives 3000000000/60000000 = 50.
    return (int)((long long)nReceived * 100 / nFileSize);
}

float UpgradeFractionPercent(int nReceived, int nFileSize)
{
    if (nFileSize <= 0)
        return 0.0f;
    return (float)(nReceived * 100.0 / nFileSize);
}

CString UpgradePercentText(int nReceived, int nFileSize)
{
    float fPercent = UpgradeFractionPercent(nReceived, nFileSize);
    // 1048576 bytes per MiB: 59533312 bytes shows as 56.78M.
    float fMiB = (float)(nFileSize / 1048576.0);
    CString str;
    // A size of zero or less gets no size suffix.
    if (fMiB > 0)
        str.Format(L"%0.2f%%(%0.2fM)", (double)fPercent, (double)fMiB);
    else
        str.Format(L"%0.2f%%", (double)fPercent);
    return str;
}

CString UpgradeFileCountText(int nFileCount, int nFileIndex)
{
    CString str;
    str.Format(L"检查到%d个文件需要升级，当前第%d个", nFileCount, nFileIndex);
    return str;
}

CString UpgradeCaptionSuffix(const CString& strRunning, const CString& strNew)
{
    if (strRunning == strNew)
        return strRunning;
    CString str;
    str.Format(L"%s升级%s", strRunning.GetString(), strNew.GetString());
    return str;
}

CString FullInstallerAddress(const CString& strInstallerUrl, const SYSTEMTIME& time)
{
    CString str;
    str.Format(L"%s?tm=%s", strInstallerUrl.GetString(), FormatTimeStamp(time).GetString());
    return str;
}

bool IsSilentUpgradeCommandLine(const CString& strCommandLine, const CString& strProgramPath)
{
    const int nArgLength = (int)wcslen(g_strArgUpgradeRestart);
    // A command line shorter than the path plus the argument cannot hold the argument behind the
    // path.
    if (strCommandLine.GetLength() < strProgramPath.GetLength() + nArgLength)
        return false;
    int nAt = strCommandLine.Find(g_strArgUpgradeRestart);
    // Find is case-sensitive and takes the first occurrence, which must start no earlier than the
    // path's length.
    return nAt >= 0 && nAt >= strProgramPath.GetLength();
}

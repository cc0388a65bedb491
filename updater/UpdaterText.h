// The updater's texts and small decisions, kept free of windows so that
// tests can check them directly.
#pragma once

#include "mfc/Afx.h"

// Whole percent of a download, truncated toward zero; 0 for a size of 0 (or
// less). Never overflows.
int UpgradeWholePercent(int nReceived, int nFileSize);
// The same as a fraction of a percent; 0 for a size of 0 (or less).
float UpgradeFractionPercent(int nReceived, int nFileSize);
// Text 1005: "12.34%(56.78M)", or "12.34%" when the size is 0.
CString UpgradePercentText(int nReceived, int nFileSize);
// "检查到%d个文件需要升级，当前第%d个".
CString UpgradeFileCountText(int nFileCount, int nFileIndex);
// What the caption gains: "1.41升级1.50", or the running version alone when
// both are the same.
CString UpgradeCaptionSuffix(const CString& strRunning, const CString& strNew);
// The full installer's address with the "tm" time stamp of the local time.
CString FullInstallerAddress(const CString& strInstallerUrl, const SYSTEMTIME& time);
// The silent-mode rule of the command line: "KVUpgradeRestart" (exact case)
// stands at or behind the end of the program path.
bool IsSilentUpgradeCommandLine(const CString& strCommandLine, const CString& strProgramPath);

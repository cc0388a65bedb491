// File and folder functions, and the file tests of the upgrade engine.
#pragma once

#include "mfc/Afx.h"

#include <string>

// True when the path names an existing file (not a folder).
bool LocalFileExists(const CString& strPath);
// True when the file is gone (a missing file counts); clears read-only
// first. A failed delete is logged.
bool DeleteLocalFile(const CString& strPath);
// Appends the whole file to bytes; false when it cannot be opened or read.
bool ReadWholeFile(const CString& strPath, std::string& bytes);
// Clears the read-only attribute of a file when it is set (a missing file
// is left alone).
void ClearReadOnly(const CString& strPath);
// Replaces strTarget by strFrom in one move (read-only cleared first, written
// through): either the new file is in place or the old one stays. False when
// the move failed.
bool ReplaceLocalFile(const CString& strFrom, const CString& strTarget);
// Creates every missing level of a folder path; false at the first level
// that cannot be created.
bool CreateDirectories(const CString& strPath);
// Creates the folders above a file path; returns 1 whatever happened.
int CreateFileFolder(const CString& strFilePath);

// True when the file strDir\strRelPath exists and its lower-case MD5 equals
// the decrypted digest exactly.
bool CheckFileMd5InDir(const CString& strRelPath, const CString& strDigestCipher, const CString& strDir);
// CheckFileMd5InDir in the program directory.
bool CheckFileMd5(const CString& strRelPath, const CString& strDigestCipher);
// Download URL of an update file: the manifest URL up to its last "/", then
// "Kestavon/" and the relative path with "/" for "\".
CString GetUpgradeFileUrl(const CString& strRelPath);
CString GetUpgradeFileUrl(const CString& strRelPath, const CString& strManifestUrl);

// Helpers shared by the test programs: temporary folders and raw file bytes.
#pragma once

#include "mfc/Afx.h"

#include <string>

// A new empty folder under the build's tmp folder, ending in "\".
CString MakeTestDir(const wchar_t* pszName);
bool WriteFileBytes(const CString& strPath, const std::string& bytes);
std::string ReadFileBytes(const CString& strPath);
bool FileExists(const CString& strPath);
// An environment variable of the test run (empty when unset).
CString TestEnv(const wchar_t* pszName);
// UTF-8 bytes of a wide text, for building expected values.
std::string U8(const wchar_t* psz);
// Removes a folder MakeTestDir made, with everything in it.
void RemoveTestDir(const CString& strDir);

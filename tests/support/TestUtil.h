// Helpers shared by the test programs: temporary folders and raw file bytes.
#pragma once

#include "mfc/Afx.h"

#include <string>

// A new empty folder "kvtest\<name>_<pid>_<n>\" under the temporary folder
// (the Wine prefix's), ending in "\". It is removed with everything in it
// when the test that made it ends (a folder made outside a test: when the
// test program ends).
CString MakeTestDir(const wchar_t* pszName);
// Removes a folder and everything below it, read-only files included; a
// file still open is retried for a moment. True when nothing is left.
bool RemoveTestTree(const CString& strDir);
// Removes the folders MakeTestDir made: those of the test now ending, or
// with bAll every one (the test program's end). TestMain calls it.
void RemoveTestDirs(bool bAll);
// A program folder of the test's own: the area table, the policy template and
// the skin pictures beside the test program are copied in, and GetExeDir()
// answers it (settings, log, picture folders go there) until EndProgramDir.
CString BeginProgramDir(const wchar_t* pszName);
void EndProgramDir(const CString& strDir);
bool WriteFileBytes(const CString& strPath, const std::string& bytes);
std::string ReadFileBytes(const CString& strPath);
bool FileExists(const CString& strPath);
// Whether any file matches the pattern ("dir\\stamp*01.jpg").
bool AnyFileLike(const CString& strPattern);
// GDI objects of this process. Wine does not count them (GetGuiResources
// answers 0); there the live slots of the process's GDI handle table are
// counted instead: a handle whose upper half is 0 names whatever object
// holds its slot.
DWORD CountGdiObjects();
// The private memory of this process in bytes (its commit charge).
SIZE_T ProcessPrivateBytes();
// An environment variable of the test run (empty when unset).
CString TestEnv(const wchar_t* pszName);
// UTF-8 bytes of a wide text, for building expected values.
std::string U8(const wchar_t* psz);

// Holds the program's clock (the seam of common/Clock.h) at one second of
// 19 October 2015, 08:30:05, until it goes out of scope.
class CHeldClock
{
public:
    CHeldClock();
    ~CHeldClock();
    CHeldClock(const CHeldClock&) = delete;
    CHeldClock& operator=(const CHeldClock&) = delete;
    // The time as file stamps write it: "20151019083005".
    static const wchar_t* Stamp() { return L"20151019083005"; }
};

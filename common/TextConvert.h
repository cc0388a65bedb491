// Conversions between the program's UTF-16 texts and the byte strings of
// JSON, the cipher and Windows calls. "Ansi" is the system's ANSI code page
// (936 on the platform's machines); JSON travels as UTF-8.
#pragma once

#include "mfc/Afx.h"

#include <string>

std::string AnsiToUtf8(const std::string& strAnsi);
// A new zero-terminated ANSI text; the caller frees it with delete[].
char* WideToAnsi(const wchar_t* psz);
// UTF-16 straight to UTF-8: characters outside the ANSI code page survive.
std::string ToUtf8String(const CString& str);
std::string ToAnsiString(const CString& str);
CString FromAnsiString(const std::string& str);
CString FromUtf8String(const std::string& str);
// Byte-exact helpers for code-page conversions (no locale change).
std::string WideToCodePage(const wchar_t* psz, int nLength, UINT nCodePage);
CString CodePageToWide(const char* psz, int nLength, UINT nCodePage);

// Splits at a separator character; see the definition for the rules.
void SplitString(const CString& strText, CStringArray& arr, wchar_t chSeparator);

// Reading the service's JSON replies. The reply arrives as wide text; it is
// parsed from its UTF-8 bytes (never through the ANSI code page, where GBK
// trail bytes 0x5C turn into backslashes inside strings), and text values come
// back from UTF-8, so every character survives.
//
// The member readers follow the JSON library's conversions: an integer member
// accepts a real (truncated) or a boolean, a text member accepts a number or a
// boolean in its text form, a missing or null member gives 0 or an empty text,
// booleans are kept as 0 and 1. A value that cannot be converted (an object or
// array, a string for a number, a number out of range) gives false: the whole
// reply then counts as unreadable. Nothing here throws.
#pragma once

#include "mfc/Afx.h"

#include <string>

namespace Json
{
class Value;
}

// False when the text is not one JSON document (comments are allowed).
bool ParseJsonReply(const CString& strReply, Json::Value& root);
// The same for text that is UTF-8 already (files, tests).
bool ParseJsonUtf8(const std::string& strUtf8, Json::Value& root);
// The same over bytes in place (the area file, the fuzzer's guarded buffers).
bool ParseJsonUtf8(const char* pBegin, const char* pEnd, Json::Value& root);

// obj must be an object or null (null: every member is missing).
bool JsonGetInt(const Json::Value& obj, const char* pszKey, int& nOut);
bool JsonGetFloat(const Json::Value& obj, const char* pszKey, float& fOut);
bool JsonGetBool(const Json::Value& obj, const char* pszKey, int& bOut);
bool JsonGetText(const Json::Value& obj, const char* pszKey, CString& strOut);
// A member sent as text holding a number ("123", or 123 read as its text):
// the integer of its leading digits; false when that lies outside int.
bool JsonGetIntFromText(const Json::Value& obj, const char* pszKey, int& nOut);

// Leading-digit integer of a text (blanks, an optional sign, digits; 0 when
// there are none), computed in 64 bits. False when it lies outside int.
bool ParseLeadingInt(const wchar_t* psz, int& nOut);

// The cipher wrappers and URL encoding of the request convention: request
// JSON is encrypted (AES-128, Base64) and sent as a quoted body or as the
// URL-encoded query key "param".
#pragma once

#include "mfc/Afx.h"

#include <string>

std::string EncryptToStdString(const std::string& strPlain);
CString EncryptToString(const std::string& strPlain);
// Wide text through the ANSI code page, then encrypted.
CString EncryptCString(const CString& strPlain);
CString DecryptString(const CString& strCipher);
CString DecryptStdString(const std::string& strCipher);
// Base64 of the text's ANSI bytes (no cipher).
CString EncodeBase64(const CString& strText);
// bBare 0: the cipher text in double quotes (a POST/PUT body); else bare.
CString EncryptForBody(const std::string& strJson, int bBare);

// Form encoding of the UTF-8 bytes of an ANSI text.
std::string UrlEncode(const std::string& strAnsi);
// The same for a text that is UTF-8 already.
std::string UrlEncodeUtf8(const std::string& strUtf8);
std::string GbkToUtf8(const char* psz, int nLength);

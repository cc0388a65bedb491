// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#pragma once

#include <cstddef>
#include <string>

// "A".."Z", "a".."z", "0".."9", "+", "/".
extern const char g_strBase64Alphabet[65];

std::string Base64Encode(const void* pData, size_t nLength);
// Characters that nLength bytes encode to.
inline size_t Base64EncodedLength(size_t nLength)
{
    return (nLength + 2) / 3 * 4;
}
// Encodes into pOut, which holds Base64EncodedLength(nLength) characters (no
// NUL is written); for callers that build the text in pieces of 3n bytes.
void Base64EncodeTo(const void* pData, size_t nLength, char* pOut);
std::string Base64Encode(const std::string& strData);
// Stops quietly at the end, at the first "=" or at any character outside the
// alphabet; a single leftover character gives nothing.
std::string Base64Decode(const std::string& strText);
std::string Base64Decode(const char* pText, size_t nLength);
// Position in g_strBase64Alphabet, or -1.
int FindBase64Char(char ch);

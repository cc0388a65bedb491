// Text wrappers of the cipher: AES-128 ECB with PKCS#7-style padding under
// the built-in key, carried as standard Base64. Byte strings both ways.
#pragma once

#include <string>

// The text up to its first NUL is enciphered; the padding sits at its full
// length. Never fails.
std::string AesEncryptString(const std::string& strPlain);
// Whole blocks only; the result ends at the first NUL, then loses its
// padding when the last byte is a plausible count. Input that decodes to
// fewer than 16 bytes gives an empty text.
std::string AesDecryptString(const std::string& strCipher);
std::string AesDecryptString(const char* pCipher, size_t nLength);

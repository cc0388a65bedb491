/*
 * Converts between UTF-8 bytes and UTF-16 text with the Win32 code-page calls. Each conversion
 * takes two passes: the first measures the result and the second fills a buffer of exactly that
 * size.
 */
#include "cef/CefString.h"

#include <windows.h>

std::wstring CefString::FromUtf8(const std::string& strUtf8)
{
    if (strUtf8.empty())
        return std::wstring();
    int n = ::MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), (int)strUtf8.size(), nullptr, 0);
    // A zero or negative count means the conversion failed, and the result is then empty rather
    // than partial.
    if (n <= 0)
        return std::wstring();
    std::wstring out((size_t)n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), (int)strUtf8.size(), &out[0], n);
    return out;
}

std::string CefString::ToUtf8(const std::wstring& str)
{
    if (str.empty())
        return std::string();
    int n = ::WideCharToMultiByte(CP_UTF8, 0, str.data(), (int)str.size(), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, str.data(), (int)str.size(), &out[0], n, nullptr, nullptr);
    return out;
}

std::string CefString::ToString() const
{
    return ToUtf8(m_str);
}

// The framework's text: UTF-16 inside, made from wide text or from UTF-8
// bytes (std::string and char texts are read as UTF-8).
#pragma once

#include <string>

class CefString
{
public:
    CefString() = default;
    CefString(const wchar_t* psz) : m_str(psz ? psz : L"") {}
    CefString(const std::wstring& str) : m_str(str) {}
    CefString(const char* pszUtf8) : m_str(FromUtf8(pszUtf8 ? pszUtf8 : "")) {}
    CefString(const std::string& strUtf8) : m_str(FromUtf8(strUtf8)) {}

    const std::wstring& ToWString() const { return m_str; }
    std::string ToString() const; // UTF-8
    const wchar_t* c_str() const { return m_str.c_str(); }
    size_t length() const { return m_str.length(); }
    bool empty() const { return m_str.empty(); }
    void clear() { m_str.clear(); }

    bool operator==(const CefString& other) const { return m_str == other.m_str; }
    bool operator!=(const CefString& other) const { return m_str != other.m_str; }

    static std::wstring FromUtf8(const std::string& strUtf8);
    static std::string ToUtf8(const std::wstring& str);

private:
    std::wstring m_str;
};

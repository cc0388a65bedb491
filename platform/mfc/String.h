// CString: the program's UTF-16 text, a thin value type over std::wstring.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <cstdarg>
#include <string>

// Null pointers given to the constructors, assignment, appends and comparisons act as empty
// strings; copies are independent.
class CString
{
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const wchar_t* psz) : m_str(psz ? psz : L"") {}
    // Reads exactly nLength characters, embedded nulls included; a null pointer or a length of
    // zero or less gives an empty string.
    CString(const wchar_t* pch, int nLength) : m_str(pch ? pch : L"", pch && nLength > 0 ? nLength : 0) {}
    // Not explicit, so a single wchar_t converts to a one-character string; a repeat count of zero
    // or less gives an empty string.
    CString(wchar_t ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}
    CString(const std::wstring& str) : m_str(str) {}
    // Narrow text is taken in the ANSI code page, as the class library does.
    explicit CString(const char* psz);

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const wchar_t* psz) { m_str = psz ? psz : L""; return *this; }
    CString& operator=(wchar_t ch) { m_str.assign(1, ch); return *this; }

    // The pointer lasts until the string is next changed or destroyed, and lets a CString go
    // straight to Win32 calls that take a wide string.
    operator const wchar_t*() const { return m_str.c_str(); }
    const wchar_t* GetString() const { return m_str.c_str(); }
    const std::wstring& Str() const { return m_str; }

    int GetLength() const { return (int)m_str.size(); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // Indexes are not checked here: i must lie in 0 to GetLength() - 1.
    wchar_t GetAt(int i) const { return m_str[(size_t)i]; }
    void SetAt(int i, wchar_t ch) { m_str[(size_t)i] = ch; }
    wchar_t operator[](int i) const { return m_str[(size_t)i]; }

    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    CString& operator+=(const wchar_t* psz) { if (psz) m_str += psz; return *this; }
    CString& operator+=(wchar_t ch) { m_str += ch; return *this; }
    void Append(const wchar_t* psz) { if (psz) m_str += psz; }
    void AppendChar(wchar_t ch) { m_str += ch; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const wchar_t* b) { CString r(a); r += b; return r; }
    friend CString operator+(const wchar_t* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, wchar_t ch) { CString r(a); r += ch; return r; }
    friend CString operator+(wchar_t ch, const CString& b) { CString r(ch); r += b; return r; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
    friend bool operator==(const wchar_t* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
    friend bool operator!=(const CString& a, const wchar_t* b) { return a.Compare(b) != 0; }
    friend bool operator!=(const wchar_t* a, const CString& b) { return b.Compare(a) != 0; }
    // Ordinal code-unit order, case-sensitive, enough for sorted containers.
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

    int Compare(const wchar_t* psz) const;
    int CompareNoCase(const wchar_t* psz) const;

    // Searches return the zero-based position, or -1 when nothing is found or the start lies
    // outside the string.
    int Find(wchar_t ch, int nStart = 0) const;
    int Find(const wchar_t* psz, int nStart = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* pszChars) const;

    // Counts and positions outside the string are clamped, so these never fail: Left(100) of "abc"
    // is "abc".
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;

    CString& MakeLower();
    CString& MakeUpper();
    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(const wchar_t* pszChars);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(const wchar_t* pszChars);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(const wchar_t* pszChars);

    // The edits return the number of replacements or removals; Insert and Delete return the new
    // length.
    int Replace(wchar_t chOld, wchar_t chNew);
    int Replace(const wchar_t* pszOld, const wchar_t* pszNew);
    int Remove(wchar_t ch);
    int Insert(int nIndex, wchar_t ch);
    int Insert(int nIndex, const wchar_t* psz);
    int Delete(int nIndex, int nCount = 1);
    // iStart is read and advanced past each token's delimiter; it becomes -1 on the call that
    // finds no further token.
    CString Tokenize(const wchar_t* pszTokens, int& iStart) const;

    // Microsoft meaning of the conversions: in a wide format %s and %c take
    // wide arguments, %S and %C narrow ones.
    void Format(const wchar_t* pszFormat, ...);
    void AppendFormat(const wchar_t* pszFormat, ...);
    void FormatV(const wchar_t* pszFormat, va_list args);
    void AppendFormatV(const wchar_t* pszFormat, va_list args);

    // Buffer access for Win32 calls that fill a character buffer.
    wchar_t* GetBuffer(int nMinBufLength = 0);
    // Sets the length exactly (a negative length gives zero) and returns the writable characters;
    // finish with ReleaseBuffer.
    wchar_t* GetBufferSetLength(int nLength);
    // The default -1 measures up to the first null; a length above the current one is capped, so
    // the string never grows here.
    void ReleaseBuffer(int nNewLength = -1);

    // The copy keeps embedded nulls; the caller frees it with SysFreeString.
    BSTR AllocSysString() const { return ::SysAllocStringLen(m_str.data(), (UINT)m_str.size()); }

private:
    std::wstring m_str;
};

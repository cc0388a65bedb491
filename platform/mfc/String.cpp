/*
 * Implements CString's searching, slicing, trimming, editing, tokenizing and formatting on the
 * wrapped std::wstring. Int positions and counts are clamped to the string or rejected before they
 * reach std::wstring, and failed searches turn npos into -1. Narrow text goes through the ANSI
 * code page and formatting through a doubling buffer. GetBuffer and ReleaseBuffer let Win32 calls
 * write into the string, which is then cut to what they wrote.
 */
#include "mfc/String.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace
{
// Whitespace removed by the trims that take no set.
const wchar_t g_szWhite[] = L" \t\r\n\v\f";

bool IsIn(wchar_t ch, const wchar_t* pszSet)
{
    // A null set matches nothing, so trimming with it removes nothing.
    for (; pszSet && *pszSet; ++pszSet)
        if (*pszSet == ch)
            return true;
    return false;
}

// _vsnwprintf is the system runtime's formatter, which keeps the Microsoft
// meaning of %s in wide formats; MinGW's own C99 printf would not.
std::wstring FormatArgs(const wchar_t* pszFormat, va_list args)
{
    if (!pszFormat)
        return std::wstring();
    std::vector<wchar_t> buf(256);
    for (;;)
    {
        va_list copy;
        // Each attempt consumes an argument list, so each works on a copy.
        va_copy(copy, args);
        int n = _vsnwprintf(buf.data(), buf.size(), pszFormat, copy);
        va_end(copy);
        // A negative result, or one that fills the buffer with no room for a terminator, means the
        // text was cut: double and retry.
        if (n >= 0 && (size_t)n < buf.size())
            return std::wstring(buf.data(), (size_t)n);
        // Past 1 << 26 characters the loop gives up and returns the cut text.
        if (buf.size() >= (1u << 26))
            return std::wstring(buf.data(), buf.size() - 1);
        buf.resize(buf.size() * 2);
    }
}
} // namespace

CString::CString(const char* psz)
{
    if (!psz || !*psz)
        return;
    // A null buffer asks for the size in wide characters including the terminator; 1 means only
    // the terminator and 0 a failure.
    int n = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    if (n <= 1)
        return;
    m_str.resize((size_t)n);
    ::MultiByteToWideChar(CP_ACP, 0, psz, -1, &m_str[0], n);
    // Drops the terminator: "abc" gives n = 4, then length 3.
    m_str.resize((size_t)n - 1);
}

int CString::Compare(const wchar_t* psz) const
{
    // A null string compares as empty.
    return m_str.compare(psz ? psz : L"");
}

int CString::CompareNoCase(const wchar_t* psz) const
{
    return _wcsicmp(m_str.c_str(), psz ? psz : L"");
}

int CString::Find(wchar_t ch, int nStart) const
{
    if (nStart < 0 || (size_t)nStart > m_str.size())
        return -1;
    size_t pos = m_str.find(ch, (size_t)nStart);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

int CString::Find(const wchar_t* psz, int nStart) const
{
    if (!psz || nStart < 0 || (size_t)nStart > m_str.size())
        return -1;
    size_t pos = m_str.find(psz, (size_t)nStart);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

int CString::ReverseFind(wchar_t ch) const
{
    size_t pos = m_str.rfind(ch);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

int CString::FindOneOf(const wchar_t* pszChars) const
{
    if (!pszChars)
        return -1;
    size_t pos = m_str.find_first_of(pszChars);
    return pos == std::wstring::npos ? -1 : (int)pos;
}

CString CString::Left(int nCount) const
{
    nCount = std::max(0, std::min(nCount, GetLength()));
    return CString(m_str.substr(0, (size_t)nCount));
}

CString CString::Right(int nCount) const
{
    nCount = std::max(0, std::min(nCount, GetLength()));
    // After clamping, substr starts at size - nCount, never past the end.
    return CString(m_str.substr(m_str.size() - (size_t)nCount));
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    // Example on "abcdef": Mid(-1, 3) is "abc", and Mid(4, 10) clamps the count to 2 and gives
    // "ef".
    nFirst = std::max(0, nFirst);
    if (nFirst >= GetLength() || nCount <= 0)
        return CString();
    nCount = std::min(nCount, GetLength() - nFirst);
    return CString(m_str.substr((size_t)nFirst, (size_t)nCount));
}

CString& CString::MakeLower()
{
    if (!m_str.empty())
        ::CharLowerBuffW(&m_str[0], (DWORD)m_str.size());
    return *this;
}

CString& CString::MakeUpper()
{
    if (!m_str.empty())
        ::CharUpperBuffW(&m_str[0], (DWORD)m_str.size());
    return *this;
}

// Right end first, then left; both default to g_szWhite.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const wchar_t* pszChars) { return TrimRight(pszChars).TrimLeft(pszChars); }
CString& CString::TrimLeft() { return TrimLeft(g_szWhite); }
CString& CString::TrimRight() { return TrimRight(g_szWhite); }

CString& CString::TrimLeft(wchar_t ch)
{
    // A one-character set; for ch equal to 0 the set is empty and nothing is trimmed.
    wchar_t set[2] = {ch, 0};
    return TrimLeft(set);
}

CString& CString::TrimRight(wchar_t ch)
{
    wchar_t set[2] = {ch, 0};
    return TrimRight(set);
}

CString& CString::TrimLeft(const wchar_t* pszChars)
{
    size_t i = 0;
    while (i < m_str.size() && IsIn(m_str[i], pszChars))
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight(const wchar_t* pszChars)
{
    size_t n = m_str.size();
    while (n > 0 && IsIn(m_str[n - 1], pszChars))
        --n;
    m_str.resize(n);
    return *this;
}

int CString::Replace(wchar_t chOld, wchar_t chNew)
{
    int n = 0;
    for (auto& ch : m_str)
        if (ch == chOld)
        {
            ch = chNew;
            ++n;
        }
    return n;
}

int CString::Replace(const wchar_t* pszOld, const wchar_t* pszNew)
{
    // An empty pattern would match at every position without end, so it replaces nothing.
    if (!pszOld || !*pszOld)
        return 0;
    std::wstring strOld(pszOld), strNew(pszNew ? pszNew : L"");
    int n = 0;
    size_t pos = 0;
    while ((pos = m_str.find(strOld, pos)) != std::wstring::npos)
    {
        m_str.replace(pos, strOld.size(), strNew);
        // The search resumes after the inserted text, so that text is never matched again: "a" to
        // "aa" in "aa" gives "aaaa" and returns 2.
        pos += strNew.size();
        ++n;
    }
    return n;
}

int CString::Remove(wchar_t ch)
{
    size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return (int)(before - m_str.size());
}

int CString::Insert(int nIndex, wchar_t ch)
{
    nIndex = std::max(0, std::min(nIndex, GetLength()));
    m_str.insert((size_t)nIndex, 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const wchar_t* psz)
{
    nIndex = std::max(0, std::min(nIndex, GetLength()));
    if (psz)
        m_str.insert((size_t)nIndex, psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    // A start at or past the end deletes nothing; a count past the end stops at the end.
    if (nCount > 0 && nIndex < GetLength())
        m_str.erase((size_t)nIndex, (size_t)nCount);
    return GetLength();
}

CString CString::Tokenize(const wchar_t* pszTokens, int& iStart) const
{
    // Example with "," on "a,,b" from 0: "a" with iStart 2, then "b" with iStart 5, then empty
    // with iStart -1.
    if (iStart < 0 || iStart >= GetLength())
    {
        iStart = -1;
        return CString();
    }
    // Leading delimiters are skipped; with a null set the whole remainder is one token.
    size_t begin = m_str.find_first_not_of(pszTokens ? pszTokens : L"", (size_t)iStart);
    if (begin == std::wstring::npos)
    {
        iStart = -1;
        return CString();
    }
    size_t end = m_str.find_first_of(pszTokens ? pszTokens : L"", begin);
    if (end == std::wstring::npos)
        end = m_str.size();
    iStart = (int)end + 1;
    return CString(m_str.substr(begin, end - begin));
}

void CString::Format(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormat(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const wchar_t* pszFormat, va_list args)
{
    m_str = FormatArgs(pszFormat, args);
}

void CString::AppendFormatV(const wchar_t* pszFormat, va_list args)
{
    m_str += FormatArgs(pszFormat, args);
}

wchar_t* CString::GetBuffer(int nMinBufLength)
{
    // Grows to nMinBufLength with zero characters but never shrinks; existing text stays.
    if (nMinBufLength > GetLength())
        m_str.resize((size_t)nMinBufLength);
    // keep room for the terminator Win32 writes
    m_str.reserve(m_str.size() + 1);
    return &m_str[0];
}

wchar_t* CString::GetBufferSetLength(int nLength)
{
    m_str.resize((size_t)std::max(0, nLength));
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = (int)wcsnlen(m_str.c_str(), m_str.size());
    m_str.resize((size_t)std::min(nNewLength, GetLength()));
}

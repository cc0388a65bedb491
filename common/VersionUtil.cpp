/*
 * Reads and orders version texts made of an integer part and a fraction joined by a dot. Each
 * part's digits are compared as numbers kept in text form: after leading zeros are dropped, the
 * longer digit run is the larger.
 */
#include "common/VersionUtil.h"

namespace
{
bool IsDigit(wchar_t ch)
{
    return ch >= L'0' && ch <= L'9';
}

// The leading digits of a text, as an integer would be read from it.
std::wstring LeadingDigits(const std::wstring& str)
{
    size_t n = 0;
    while (n < str.size() && IsDigit(str[n]))
        ++n;
    return str.substr(0, n);
}

std::wstring WithoutLeadingZeros(const std::wstring& str)
{
    // All zeros, or an empty text, give an empty result, so "0", "000" and "" all compare equal.
    size_t n = str.find_first_not_of(L'0');
    return n == std::wstring::npos ? std::wstring() : str.substr(n);
}

// <0, 0, >0 as the numbers read from the texts' leading digits compare.
int CompareNumbers(const std::wstring& strA, const std::wstring& strB)
{
    std::wstring a = WithoutLeadingZeros(LeadingDigits(strA));
    std::wstring b = WithoutLeadingZeros(LeadingDigits(strB));
    // With the zeros gone, more digits mean a larger number: "12" is above "9" even though "1"
    // sorts before "9".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

void SplitVersion(const CString& strText, std::wstring& strInteger, std::wstring& strFraction)
{
    const std::wstring& s = strText.Str();
    // Only the first dot splits. Anything after it, further dots included, goes to the fraction.
    size_t nDot = s.find(L'.');
    if (nDot == std::wstring::npos)
    {
        strInteger = s;
        strFraction.clear();
        return;
    }
    strInteger = s.substr(0, nDot);
    strFraction = s.substr(nDot + 1);
}
} // namespace

bool IsVersionString(const CString& strText)
{
    int nDot = strText.Find(L'.');
    // Find gives -1 when there is no dot and 0 for a leading dot; both fail here, and so does a
    // trailing dot. A second dot fails the digit test below.
    if (nDot <= 0 || nDot == strText.GetLength() - 1)
        return false;
    for (int i = 0; i < strText.GetLength(); ++i)
    {
        if (i != nDot && !IsDigit(strText[i]))
            return false;
    }
    return true;
}

bool CompareVersion(const CString& strA, const CString& strB)
{
    std::wstring intA, fracA, intB, fracB;
    SplitVersion(strA, intA, fracA);
    SplitVersion(strB, intB, fracB);
    int n = CompareNumbers(intA, intB);
    if (n != 0)
        return n < 0;
    size_t nLength = fracA.size() > fracB.size() ? fracA.size() : fracB.size();
    fracA.resize(nLength, L'0');
    fracB.resize(nLength, L'0');
    return CompareNumbers(fracA, fracB) < 0;
}

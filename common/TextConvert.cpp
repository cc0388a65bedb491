/*
 * Converts between UTF-16 and the bytes of a given code page with the Windows calls in two passes:
 * one to size the output, one to fill it. The ANSI and UTF-8 helpers pass explicit lengths, so
 * embedded zeros survive and no terminator is added. SplitString cuts a text at a separator.
 */
#include "common/TextConvert.h"

std::string WideToCodePage(const wchar_t* psz, int nLength, UINT nCodePage)
{
    // Null or empty input gives ""; a failed conversion also gives "", because the sizing call
    // then returns 0.
    if (!psz || nLength == 0)
        return std::string();
    int n = ::WideCharToMultiByte(nCodePage, 0, psz, nLength, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(nCodePage, 0, psz, nLength, &out[0], n, nullptr, nullptr);
    // With a negative length the count includes the zero terminator, which is removed here; an
    // explicit length produces none.
    if (nLength < 0 && !out.empty() && out.back() == '\0')
        out.pop_back();
    return out;
}

CString CodePageToWide(const char* psz, int nLength, UINT nCodePage)
{
    if (!psz || nLength == 0)
        return CString();
    int n = ::MultiByteToWideChar(nCodePage, 0, psz, nLength, nullptr, 0);
    if (n <= 0)
        return CString();
    CString out;
    wchar_t* p = out.GetBufferSetLength(n);
    ::MultiByteToWideChar(nCodePage, 0, psz, nLength, p, n);
    // With a negative length n counts the terminator, and ReleaseBuffer resets the length at the
    // first zero. With an explicit length n is already exact.
    if (nLength < 0)
        out.ReleaseBuffer();
    return out;
}

std::string AnsiToUtf8(const std::string& strAnsi)
{
    CString wide = CodePageToWide(strAnsi.data(), (int)strAnsi.size(), CP_ACP);
    return WideToCodePage(wide, wide.GetLength(), CP_UTF8);
}

char* WideToAnsi(const wchar_t* psz)
{
    std::string s = WideToCodePage(psz, psz ? (int)wcslen(psz) : 0, CP_ACP);
    // The copy always ends in a zero byte, so a null or empty input gives a one-byte "".
    char* p = new char[s.size() + 1];
    memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

std::string ToUtf8String(const CString& str)
{
    return WideToCodePage(str, str.GetLength(), CP_UTF8);
}

std::string ToAnsiString(const CString& str)
{
    return WideToCodePage(str, str.GetLength(), CP_ACP);
}

CString FromAnsiString(const std::string& str)
{
    return CodePageToWide(str.data(), (int)str.size(), CP_ACP);
}

CString FromUtf8String(const std::string& str)
{
    return CodePageToWide(str.data(), (int)str.size(), CP_UTF8);
}

// One separator at each end is dropped, then the text is cut at every
// separator: "#1#2#" and "1#2" give 1 and 2, "1##2" gives 1, "" and 2. An
// empty text leaves the array as it was; the separator alone empties it.
void SplitString(const CString& strText, CStringArray& arr, wchar_t chSeparator)
{
    if (strText.IsEmpty())
        return;
    CString strRest(strText);
    if (strRest[0] == chSeparator)
        strRest = strRest.Mid(1);
    if (!strRest.IsEmpty() && strRest[strRest.GetLength() - 1] == chSeparator)
        strRest = strRest.Left(strRest.GetLength() - 1);
    // Cleared only after the empty check above, so an empty text leaves the array untouched.
    arr.RemoveAll();
    if (strRest.IsEmpty())
        return;
    int nPos;
    // "1##2" is cut into "1" with rest "#2", then "" with rest "2", and "2" is added after the
    // loop.
    while ((nPos = strRest.Find(chSeparator)) >= 0)
    {
        arr.Add(strRest.Left(nPos));
        strRest = strRest.Mid(nPos + 1);
    }
    arr.Add(strRest);
}

/*
 * Formats the current local time as text or a fourteen-digit stamp, and turns service stamps back
 * into short display texts or the time left until them. ScanStamp reads a stamp into a SYSTEMTIME,
 * and ToSeconds puts both ends on one local seconds line so they can be subtracted.
 */
#include "common/TimeText.h"
#include "common/Clock.h"

#include <cwchar>

namespace
{
// Year, month, day, hour, minute, second; the number of fields read.
int ScanStamp(const CString& strStamp, SYSTEMTIME& st)
{
    // Zeroed so fields that swscanf cannot read stay 0 in the result.
    int v[6] = {};
    int n =
        swscanf(strStamp.GetString(), L"%4d-%2d-%2d %2d:%2d:%2d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    // swscanf returns EOF (negative) for empty input; this turns it into a count of zero fields
    // read.
    if (n < 0)
        n = 0;
    st = SYSTEMTIME{};
    st.wYear = (WORD)v[0];
    st.wMonth = (WORD)v[1];
    st.wDay = (WORD)v[2];
    st.wHour = (WORD)v[3];
    st.wMinute = (WORD)v[4];
    st.wSecond = (WORD)v[5];
    return n;
}

// Seconds on one local time line (no time zone: both ends are local).
bool ToSeconds(const SYSTEMTIME& st, long long& nSeconds)
{
    SYSTEMTIME t = st;
    t.wDayOfWeek = 0;
    t.wMilliseconds = 0;
    FILETIME ft;
    if (!::SystemTimeToFileTime(&t, &ft))
        return false;
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // FILETIME counts 100-nanosecond ticks, so dividing by 10,000,000 gives whole seconds.
    // SystemTimeToFileTime fails on impossible fields such as month 13.
    nSeconds = (long long)(u.QuadPart / 10000000ULL);
    return true;
}
} // namespace

CString GetCurrentTimeText()
{
    SYSTEMTIME st;
    KvGetLocalTime(&st);
    CString str;
    str.Format(L"%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
               st.wSecond);
    return str;
}

CString FormatTimeStamp(const SYSTEMTIME& time)
{
    CString str;
    str.Format(L"%04d%02d%02d%02d%02d%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
               time.wSecond);
    return str;
}

CString GetCurrentTimeStamp()
{
    SYSTEMTIME st = {};
    KvGetLocalTime(&st);
    return FormatTimeStamp(st);
}

CString GetShortDateText(const CString& strStamp)
{
    int nYear = 0;
    if (swscanf(strStamp.GetString(), L"%4d", &nYear) != 1 || nYear < 2000)
        return L"0000-00-00";

    SYSTEMTIME st;
    int nBlank = strStamp.Find(L' ');
    int nDash = strStamp.Find(L'-');
    int nColon = strStamp.ReverseFind(L':');
    // Example "2024-05-06 13:45:10": the blank is at 10, the first dash at 4 and the last colon at
    // 16.
    if (ScanStamp(strStamp, st) < 6 || nBlank < 0 || nDash < 0 || nColon <= nBlank || nColon <= nDash)
        return strStamp;

    SYSTEMTIME now;
    KvGetLocalTime(&now);
    // For today the example gives "13:45"; for any other day the cut starts after the first dash
    // and gives "05-06 13:45".
    if (st.wYear == now.wYear && st.wMonth == now.wMonth && st.wDay == now.wDay)
        return strStamp.Mid(nBlank + 1, nColon - nBlank - 1);
    return strStamp.Mid(nDash + 1, nColon - nDash - 1);
}

bool GetRemainTimeText(const CString& strStamp, CString& strText)
{
    SYSTEMTIME st, now;
    long long nEnd = 0, nNow = 0;
    KvGetLocalTime(&now);
    if (ScanStamp(strStamp, st) == 6 && ToSeconds(st, nEnd) && ToSeconds(now, nNow) && nEnd > nNow)
    {
        long long nLeft = nEnd - nNow;
        // Whole days are dropped: 90061 seconds left is 25 hours, and 25 % 24 gives "[01:01:01]".
        strText.Format(L"[%02d:%02d:%02d]", (int)(nLeft / 3600 % 24), (int)(nLeft / 60 % 60),
                       (int)(nLeft % 60));
        return true;
    }
    strText = L"[已过期]";
    return false;
}

/*
 * Holds the publish form's pick lists and its checks and texts. The lists are truck types, the
 * lengths offered per truck type and goods types. The rest covers phone checks, great-circle
 * distance, message phrase replacement, number parsing, and the count, distance, price, task and
 * arrival texts of the match and the chooser. Time comparisons go through SecondsBetween, which
 * compares two local SYSTEMTIMEs as whole seconds of their FILETIMEs.
 */
#include "client/publish/PublishText.h"
#include "client/publish/TruckMatchInfo.h"

#include <cmath>
#include <cwchar>

namespace
{
const wchar_t* const g_truckTypes[] = {L"车型不限", L"大件车", L"半挂车", L"危险品车", L"冷藏车", L"高栏车",
                                       L"高低板车", L"平板车", L"厢车", L"面包车", L"三轮车"};
const wchar_t* const g_allLengths[] = {L"1.8米", L"2.6米", L"3.2米", L"4.2米", L"5.2米", L"5.8米", L"6.2米",
                                       L"6.5米", L"6.8米", L"7.2米", L"8米",   L"9.6米", L"13米",  L"15米",
                                       L"16.5米", L"17.5米", L"18.5米", L"20米", L"22米", L"24米"};
// 20 lengths; the ranges below use the count as their end.
const int kLengthCount = sizeof(g_allLengths) / sizeof(g_allLengths[0]);

// Which part of the full length list a truck type offers: [first, last).
struct LengthRangeInfo
{
    const wchar_t* pszType;
    int nFirst;
    int nLast;
};
// Indices into g_allLengths. 高栏车 from 3 starts at 4.2米, and the types from 12 start at 13米. 面包车
// gets 1.8, 2.6 and 3.2米, and 三轮车 gets 1.8 and 2.6米.
const LengthRangeInfo g_lengthRanges[] = {
    {L"车型不限", 0, kLengthCount}, {L"危险品车", 0, kLengthCount}, {L"冷藏车", 0, kLengthCount},
    {L"平板车", 0, kLengthCount},   {L"厢车", 0, kLengthCount},     {L"高栏车", 3, kLengthCount},
    {L"大件车", 12, kLengthCount},  {L"半挂车", 12, kLengthCount},  {L"高低板车", 12, kLengthCount},
    {L"面包车", 0, 3},              {L"三轮车", 0, 2},
};

const wchar_t* const g_goodsTypes[] = {
    L"普货", L"重货", L"泡货", L"整车", L"摩托车", L"玻璃", L"设备", L"配件", L"电瓷", L"显像管",
    L"电器", L"烟叶", L"服装", L"棉纱", L"棉被", L"平纸板", L"药品", L"煤炭", L"矿产", L"钢铁",
    L"铁粉", L"建材", L"胶版", L"食品", L"粮食", L"饮料", L"危险品", L"烟火", L"化工", L"化肥农药",
    L"石油制品", L"轻工产品", L"牲畜", L"渔产品", L"农产品", L"水果", L"蔬菜", L"木材", L"木方", L"竹片",
    L"轿车", L"驾驶室", L"特种货物", L"军用品", L"零担", L"抛货", L"原料", L"仪器", L"家具", L"白酒",
    L"瓷器", L"挖机", L"冻品", L"焦炭", L"硅铁", L"电石", L"信息"};

bool IsDigit(wchar_t ch)
{
    return ch >= L'0' && ch <= L'9';
}

// Seconds between two local wall-clock times (b - a); false for an invalid time.
bool SecondsBetween(const SYSTEMTIME& a, const SYSTEMTIME& b, long long& nSeconds)
{
    FILETIME fa, fb;
    if (!::SystemTimeToFileTime(&a, &fa) || !::SystemTimeToFileTime(&b, &fb))
        return false;
    ULARGE_INTEGER ua, ub;
    ua.LowPart = fa.dwLowDateTime;
    ua.HighPart = fa.dwHighDateTime;
    ub.LowPart = fb.dwLowDateTime;
    ub.HighPart = fb.dwHighDateTime;
    // whole seconds of each side, as the clock shows them
    nSeconds = (long long)(ub.QuadPart / 10000000ULL) - (long long)(ua.QuadPart / 10000000ULL);
    return true;
}
} // namespace

void GetTruckTypes(CStringArray& arr)
{
    arr.RemoveAll();
    for (const wchar_t* psz : g_truckTypes)
        arr.Add(psz);
}

void GetTruckLengths(const CString& strType, CStringArray& arr)
{
    arr.RemoveAll();
    // The first matching type wins; an unknown type leaves the array empty.
    for (const LengthRangeInfo& range : g_lengthRanges)
    {
        if (strType == range.pszType)
        {
            for (int i = range.nFirst; i < range.nLast; i++)
                arr.Add(g_allLengths[i]);
            return;
        }
    }
}

void GetGoodsTypes(CStringArray& arr)
{
    arr.RemoveAll();
    for (const wchar_t* psz : g_goodsTypes)
        arr.Add(psz);
}

bool CheckPhone(const CString& strText, bool bStrict, int nLimit)
{
    const int n = strText.GetLength();
    // A leading 0 marks a landline, and only a landline may hold a single dash.
    const bool bLandline = n > 0 && strText[0] == L'0';
    int nDashes = 0;
    for (int i = 0; i < n; i++)
    {
        if (IsDigit(strText[i]))
            continue;
        if (strText[i] == L'-' && bLandline && nDashes == 0)
        {
            nDashes++;
            continue;
        }
        return false;
    }
    // The limit counts the dash too.
    if (n > nLimit)
        return false;
    if (!bStrict)
        return true;
    // Strict checks: a mobile number starting with 1 needs exactly 11 digits. "0101234567" passes
    // with 10, and "010-12345678" passes with 12 counting the dash. Any other first digit, or
    // empty text, fails.
    if (n > 0 && strText[0] == L'1')
        return n == 11;
    if (bLandline)
        return nDashes ? n >= 11 : n >= 10;
    return false;
}

int GetPhoneLimit(const CString& strText)
{
    if (strText.IsEmpty() || strText[0] != L'0')
        return 11;
    int nDash = strText.Find(L'-');
    // Non-landlines get 11. "010-…", with the dash at index 3, or no dash gives 12. "0755-…" gives
    // 13.
    return (nDash < 0 || nDash == 3) ? 12 : 13;
}

double GreatCircleDistance(double fFromLon, double fFromLat, double fToLon, double fToLat)
{
    const double kRadius = 6378.137;
    const double kPi = 3.141592653589793;
    const double lat1 = fFromLat * kPi / 180, lat2 = fToLat * kPi / 180;
    const double lon1 = fFromLon * kPi / 180, lon2 = fToLon * kPi / 180;
    const double a = sin((lat1 - lat2) / 2), b = sin((lon1 - lon2) / 2);
    // Haversine with radius 6378.137 km, degrees in, km out. One degree of longitude along the
    // equator gives about 111.32 km.
    return 2 * kRadius * asin(sqrt(a * a + cos(lat1) * cos(lat2) * b * b));
}

CString ReplacePhrase(const CString& strMessage, const CString& strOld, const CString& strNew)
{
    CString strText(strMessage);
    // Empty text becomes the new phrase. A non-empty old phrase is replaced everywhere, and
    // nothing is added when it is absent. An empty old phrase appends the new one after a space.
    if (strText.IsEmpty())
        strText = strNew;
    else if (!strOld.IsEmpty())
        strText.Replace(strOld.GetString(), strNew.GetString());
    else
        strText += L" " + strNew;
    // Then double spaces collapse and ends are trimmed: "A  B" with B replaced by "" gives "A".
    while (strText.Find(L"  ") >= 0)
        strText.Replace(L"  ", L" ");
    strText.Trim(L" ");
    return strText;
}

double FieldValue(const CString& strText)
{
    // wcstod reads the leading number: "3.5吨" gives 3.5, and empty or non-numeric text gives 0.
    return wcstod(strText.GetString(), nullptr);
}

CString FormatOrderTime(const SYSTEMTIME& st)
{
    CString str;
    // Zero-padded "YYYY-MM-DD hh:mm:ss", the same layout FormatArrivalText parses.
    str.Format(L"%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return str;
}

bool IsLoadTimeAcceptable(const SYSTEMTIME& load, const SYSTEMTIME& now)
{
    long long nSeconds = 0;
    if (!SecondsBetween(load, now, nSeconds))
        return false;
    // Minutes from load to now, truncated toward zero. Any future load time is accepted, as is one
    // up to 10 minutes 59 seconds in the past. 11 minutes past is refused, and so is an invalid
    // time.
    return nSeconds / 60 < 11;
}

CString FormatMatchCountText(int nCarSource, const TruckMatchInfo& match)
{
    const wchar_t* const kNone = L"获取不到可用车辆信息";
    CString str;
    switch (nCarSource)
    {
    case 0:
        // A zero count gives the no-trucks text; a source outside 0..2 gives empty text.
        if (match.official_truck_count == 0)
            return kNone;
        str.Format(L"专车%d辆，可用%d辆", match.official_truck_count, match.official_usable_truck_count);
        return str;
    case 1:
        if (match.match_users_count == 0)
            return kNone;
        str.Format(L"可用外调车%d辆", match.match_users_count);
        return str;
    case 2:
        if (match.match_friends_count == 0)
            return kNone;
        str.Format(L"可用熟车%d辆", match.match_friends_count);
        return str;
    default:
        return CString();
    }
}

CString FormatChooserCountText(int nListKind, int nFriendCount, int nOfficialCount, int nOfficialUsable)
{
    const wchar_t* const kNone = L"匹配不到可用车辆信息";
    CString str;
    // Any kind other than 1 is treated as the official list.
    if (nListKind == 1)
    {
        if (nFriendCount == 0)
            return kNone;
        str.Format(L"当前为您匹配到可用熟车%d辆，请选择。", nFriendCount);
        return str;
    }
    if (nOfficialCount == 0)
        return kNone;
    str.Format(L"当前有专车%d辆，可预约%d辆", nOfficialCount, nOfficialUsable);
    return str;
}

CString FormatLoadDistanceText(const CString& strToCity, float fDistanceKm)
{
    CString str;
    // Under 1 km it shows whole metres, truncated: 0.4567 gives 456米. From 1 km it uses %g, so
    // 12.5 gives 12.5公里 and 1234.5678 gives 1234.57公里.
    if (fDistanceKm < 1.0f)
        str.Format(L"距%s:%d米", strToCity.GetString(), (int)(fDistanceKm * 1000.0f));
    else
        str.Format(L"距%s:%g公里", strToCity.GetString(), (double)fDistanceKm);
    return str;
}

CString FormatTruckPriceText(float fPrice)
{
    CString str;
    // Truncates: 99.9 shows "￥ 99".
    str.Format(L"￥ %d", (int)fPrice);
    return str;
}

CString FormatTaskRouteText(const CString& strFrom, const CString& strTo)
{
    if (strFrom.IsEmpty() || strTo.IsEmpty())
        return L"空闲";
    CString str;
    str.Format(L"%s→%s", strFrom.GetString(), strTo.GetString());
    return str;
}

CString FormatArrivalText(const CString& strStamp, const SYSTEMTIME& now)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // All six fields must parse, and the widths cap each number's digits.
    if (swscanf(strStamp.GetString(), L"%4d-%2d-%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6)
        return CString();
    // Keeps each value within SYSTEMTIME's ranges before the WORD casts. A day too large for its
    // month is caught by SecondsBetween instead.
    if (y < 1601 || y > 30827 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 59)
        return CString();
    SYSTEMTIME arrive = {};
    arrive.wYear = (WORD)y;
    arrive.wMonth = (WORD)mo;
    arrive.wDay = (WORD)d;
    arrive.wHour = (WORD)h;
    arrive.wMinute = (WORD)mi;
    arrive.wSecond = (WORD)s;
    long long nSpan = 0;
    if (!SecondsBetween(now, arrive, nSpan)) // 31 February and the like
        return CString();
    // Span 90061 s gives 1 day, 25 - 24 = 1 hour and 1501 - 25*60 = 1 minute. Division truncates
    // toward zero, so a past or under-a-minute arrival has no positive part and prints only "约：
    // 到达".
    const long long nDays = nSpan / 86400;
    const long long nHours = nSpan / 3600 - nDays * 24;
    const long long nMinutes = nSpan / 60 - (nSpan / 3600) * 60;
    CString strDays, strHours, strMinutes;
    if (nDays > 0)
        strDays.Format(L"%d天", (int)nDays);
    if (nHours > 0)
        strHours.Format(L"%d小时", (int)nHours);
    if (nMinutes > 0)
        strMinutes.Format(L"%d分钟", (int)nMinutes);
    // A day count with minutes but no hours gets "零" between them: 86700 s gives "1天零5分钟".
    if (nDays > 0 && nHours == 0 && nMinutes > 0)
        strHours = L"零";
    CString str;
    str.Format(L"约：%s%s%s 到达", strDays.GetString(), strHours.GetString(), strMinutes.GetString());
    return str;
}

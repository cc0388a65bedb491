/*
 * Pure helpers for the insurance and line directory pages: amounts in capital numerals and premium
 * figures, policy texts and dates, and the pixel geometry of the policy list, the picture dialog
 * and the card grid. Each takes its inputs by value and returns or fills its outputs, sharing only
 * the constant tables and card sizes above.
 */
#include "client/base/ServicesText.h"

#include <cstdio>

namespace
{
const wchar_t* const g_arrCapitals[10] = {L"零", L"壹", L"贰", L"叁", L"肆", L"伍", L"陆", L"柒", L"捌", L"玖"};
const wchar_t* const g_arrUnits[12] = {L"元", L"拾", L"百", L"千", L"万", L"拾",
                                       L"百", L"千", L"亿", L"拾", L"百", L"千"};

// Card size and gaps of the line directory (pixels).
const int kCardWidth = 252, kCardHeight = 143, kCardGapX = 14, kCardGapY = 18;
} // namespace

CString DigitsToCapitals(const CString& strText)
{
    CString strOut;
    for (int i = 0; i < strText.GetLength(); i++)
    {
        wchar_t ch = strText[i];
        if (ch >= L'0' && ch <= L'9')
            strOut += g_arrCapitals[ch - L'0'];
        else
            strOut += ch;
    }
    return strOut;
}

CString AmountToChineseCapitals(int nAmount)
{
    CString strDigits;
    strDigits.Format(L"%d", nAmount);
    const int nCount = strDigits.GetLength();
    CString strResult;
    // Digits are peeled off the right, so place i gets unit i; 5000000 first spells
    // 伍百零拾零万零千零百零拾零元.
    for (int i = 0; i < nCount; i++)
    {
        CString strLast = strDigits.Right(1);
        strDigits = strDigits.Left(strDigits.GetLength() - 1);
        CString strUnit = i < 12 ? g_arrUnits[i] : L"";
        strResult = DigitsToCapitals(strLast) + strUnit + strResult;
    }
    // Folding one zero can bring two others together, so the passes repeat; the example above
    // becomes 伍百零万零元 after one pass and 伍百万元 after the second.
    for (int n = 0; n < 4; n++)
    {
        strResult.Replace(L"零万", L"万");
        strResult.Replace(L"零千", L"零");
        strResult.Replace(L"零百", L"零");
        strResult.Replace(L"零拾", L"零");
        strResult.Replace(L"零元", L"元");
        for (;;)
        {
            int nAt = strResult.Find(L"零零");
            if (nAt <= 0)
                break;
            strResult.Replace(L"零零", L"零");
        }
    }
    strResult.Replace(L"零元", L"元");
    strResult += L"整";
    return strResult;
}

double ComputePremium(float fAmountWan, double dRate)
{
    float fYuan = fAmountWan * 10000.0f;
    double dPremium = (double)fYuan * dRate;
    if (dPremium < 10.0)
        dPremium = 10.0;
    return dPremium;
}

double RoundPremiumShown(double dPremium)
{
    // Truncates to thousandths first: 12.3456 gives 12345 thousandths, 1234 cents and a remainder
    // of 5, which is not above 5, so 12.34.
    long long nThousandths = (long long)(dPremium * 1000.0);
    long long nCents = nThousandths / 10;
    if (nThousandths - 10 * nCents > 5)
        nCents++;
    return (double)nCents / 100.0;
}

CString FormatG(double dValue)
{
    CString str;
    str.Format(L"%g", dValue);
    // The C library of these programs writes three exponent digits ("e+006");
    // the figures are shown as everywhere else, with at least two.
    int nExp = str.FindOneOf(L"eE");
    // Drops the first exponent digit only when it is a zero in a three-digit exponent: 1e+006
    // becomes 1e+06.
    if (nExp >= 0 && str.GetLength() - nExp == 5 && str[nExp + 2] == L'0')
        str.Delete(nExp + 2);
    return str;
}

int BalanceLabelWidth(const CString& strText)
{
    // Seven pixels per character, two fewer when a dot follows the first character: 12.50 gives
    // 33.
    int nWidth = 7 * strText.GetLength();
    if (strText.Find(L'.') > 0)
        nWidth -= 2;
    return nWidth;
}

CString PolicyStatusText(int nStatus)
{
    switch (nStatus)
    {
    case 0:
        return L"等待支付";
    case 1:
        return L"出险中";
    case 2:
        return L"出险成功";
    case 3:
        return L"出险失败";
    case 4:
        return L"已取消";
    default:
        return L"其它";
    }
}

CString CutAtLastColon(const CString& strTime)
{
    int nAt = strTime.ReverseFind(L':');
    return nAt < 0 ? CString() : strTime.Left(nAt);
}

void ParseStampDate(const CString& strStamp, int& nYear, int& nMonth, int& nDay)
{
    nYear = nMonth = nDay = 0;
    int nHour = 0, nMinute = 0, nSecond = 0;
    // Fields after the first one that does not match stay 0; the time fields are read and dropped.
    swscanf(strStamp.GetString(), L"%4d-%2d-%2d %2d:%2d:%2d", &nYear, &nMonth, &nDay, &nHour, &nMinute, &nSecond);
}

bool IsSafeFileNamePart(const CString& strText)
{
    for (int i = 0; i < strText.GetLength(); i++)
    {
        wchar_t ch = strText[i];
        // Characters below 32 are refused as well; an empty text passes.
        if (ch < 32 || wcschr(L"\\/:*?\"<>|", ch))
            return false;
    }
    return true;
}

bool ComputePolicyColumnWidths(int nWidth, int arrWidths[11])
{
    // 585 is the sum of the six fixed columns; the rest A goes in fifths to four columns, and the
    // last flexible column takes A less four fifths: 1002 gives A 417, four columns of 83 and one
    // of 85, so the widths add up to nWidth.
    const int A = nWidth - 585;
    if (nWidth <= 0 || A < 0)
        return false;
    const int nFifth = A / 5;
    const int widths[11] = {165, 110, 100, nFifth, nFifth, nFifth, 65, 85, nFifth, A - 4 * nFifth, 60};
    for (int i = 0; i < 11; i++)
        arrWidths[i] = widths[i];
    return true;
}

void ComputePolicyDialogGeometry(int nScreenHeight, int nTaskbarHeight, int& nHeight, int& nPictureWidth,
                                 CRect& rcPicture)
{
    nHeight = nScreenHeight - nTaskbarHeight - 80;
    // P keeps the proportion 2480 to 3508 of H less 45: a 1080 high screen with a 40 high taskbar
    // gives H 960, P 646 and the rectangle 10, 42, 656, 957.
    nPictureWidth = (nHeight - 45) * 2480 / 3508;
    rcPicture.SetRect(10, 42, nPictureWidth + 10, nHeight - 3);
}

CString MakeRouteSummary(const CString& strDisplayNames)
{
    CString str(strDisplayNames);
    str.Replace(L"#", L"  ");
    str.Trim(L' ');
    str.Replace(L"-", L"\x21cc");
    return str;
}

CString FormatLinePhone(const CString& strPhone)
{
    if (strPhone.GetLength() != 11)
        return strPhone;
    return strPhone.Left(3) + L"-" + strPhone.Mid(3, 4) + L"-" + strPhone.Mid(7);
}

void ComputeCardGrid(int cx, int cy, int nButtonHeight, int& nCols, int& nRows)
{
    const int nTop = nButtonHeight + 8;
    const int nBottom = cy - 20;
    // The gap is added once because n cards need only n-1 gaps between them: 1100 pixels give 1114
    // / 266 = 4 columns.
    nCols = (cx + kCardGapX) / (kCardWidth + kCardGapX);
    nRows = (nBottom - nTop + kCardGapY) / (kCardHeight + kCardGapY);
    if (nCols < 0)
        nCols = 0;
    if (nRows < 0)
        nRows = 0;
}

int ComputePageCount(int nTotal, int nPageSize)
{
    if (nPageSize <= 0)
        return 0;
    // Rounds up: 25 lines at 10 per page need 3 pages; a page size of 0 or less gives 0.
    return nTotal / nPageSize + (nTotal % nPageSize > 0 ? 1 : 0);
}

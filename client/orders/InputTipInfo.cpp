/*
 * Builds the map service's input-tips address, sends it with a short time-out, and turns the JSON
 * reply into a list of places that have a position and lie in the asked city. QueryInputTips joins
 * BuildInputTipsUrl with GetMapInputTipsUrl and the service key. ParseInputTips reads each tip's
 * members through ReadTipText and keeps a tip only when IsTipInCity accepts its district.
 * WithoutSuffixes and IsTipInCity use the same suffix list.
 */
#include "client/orders/InputTipInfo.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/RequestCodec.h"
#include "common/TestSeams.h"
#include "common/TextConvert.h"

#include <json/json.h>

#include <cwchar>

CString GetMapInputTipsUrl()
{
    // The built-in key goes to the built-in host only (tests move the host
    // through the environment, never through the settings file).
    return MapMapHostUrl(g_strMapInputTipsUrl);
}

CString BuildInputTipsUrl(const CString& strEndpoint, const CString& strKey, const CString& strCity,
                          const CString& strText)
{
    // The city and the typed text go through UTF-8 before encoding, so Chinese names travel as
    // encoded bytes; the endpoint and the key are put in as they are.
    CString strUrl;
    strUrl.Format(L"%s?key=%s&city=%s&keywords=%s", strEndpoint.GetString(), strKey.GetString(),
                  FromUtf8String(UrlEncodeUtf8(ToUtf8String(strCity))).GetString(),
                  FromUtf8String(UrlEncodeUtf8(ToUtf8String(strText))).GetString());
    return strUrl;
}

int QueryInputTips(const CString& strCity, const CString& strText, CString& strReply)
{
    CString strUrl = BuildInputTipsUrl(GetMapInputTipsUrl(), g_strMapServiceKey, strCity, strText);
    return HttpGetWithTimeout(strUrl, CString(), strReply, INPUT_TIPS_TIMEOUT_MS);
}

namespace
{
const wchar_t g_szSuffixes[] = L"省市区县";

// Removes every occurrence of each suffix, not only a trailing one: "北京市" becomes "北京", and a 市
// inside a name goes as well.
CString WithoutSuffixes(const CString& strName)
{
    CString str(strName);
    for (const wchar_t* p = g_szSuffixes; *p; ++p)
        str.Remove(*p);
    return str;
}

// A member that is a text, a number or a boolean in its text form; an empty
// array (the service's "nothing") leaves it empty. False for anything else.
bool ReadTipText(const Json::Value& tip, const char* pszKey, CString& strOut)
{
    // An empty array is checked first and read as an empty text, so a tip with such a member is
    // still read instead of being skipped.
    const Json::Value* p = tip.find(pszKey, pszKey + strlen(pszKey));
    if (p && p->isArray())
    {
        strOut.Empty();
        return true;
    }
    return JsonGetText(tip, pszKey, strOut);
}
} // namespace

bool IsTipInCity(const CString& strDistrict, const CString& strCity)
{
    // Each suffix becomes a cut mark. For example, "北京市东城区" gives the pieces "北京" and "东城", and
    // the city "东城区" (bare "东城") matches the second piece.
    CString strMarked(strDistrict);
    for (const wchar_t* p = g_szSuffixes; *p; ++p)
        strMarked.Replace(*p, L'|');
    CStringArray pieces;
    SplitString(strMarked, pieces, L'|');
    const CString strBare = WithoutSuffixes(strCity);
    for (int i = 0; i < pieces.GetSize(); i++)
    {
        // The bare comparison is skipped when the city has nothing but suffixes, so a bare name
        // left empty is never compared.
        if (pieces[i] == strCity || (!strBare.IsEmpty() && pieces[i] == strBare))
            return true;
    }
    return false;
}

bool ParseInputTips(const CString& strReply, const CString& strCity, CList<InputTipInfo>& list)
{
    Json::Value root;
    if (!ParseJsonReply(strReply, root) || !root.isObject())
        return false;
    // A missing, non-array or empty "tips" member returns false before the caller's list is
    // touched.
    const Json::Value* pTips = root.find("tips", "tips" + 4);
    if (!pTips || !pTips->isArray() || pTips->size() == 0)
        return false;
    // Tips are collected apart and assigned whole at the end, so the caller's list is replaced in
    // one step, possibly by an empty one.
    CList<InputTipInfo> fresh;
    for (Json::ArrayIndex i = 0; i < pTips->size(); ++i)
    {
        const Json::Value& tip = (*pTips)[i];
        if (!tip.isObject())
            continue;
        const Json::Value* pLocation = tip.find("location", "location" + 8);
        if (pLocation && pLocation->isArray())
            continue; // no position: never offered
        InputTipInfo info;
        CString strLocation;
        if (!ReadTipText(tip, "id", info.id) || !ReadTipText(tip, "name", info.name) ||
            !ReadTipText(tip, "district", info.district) || !ReadTipText(tip, "adcode", info.adcode) ||
            !JsonGetText(tip, "location", strLocation))
            continue;
        // The location is "lon,lat": "116.4,39.9" gives lon 116.4 and lat 39.9. Without a comma
        // the whole text is the longitude and the latitude reads as 0, and so does any text wcstod
        // cannot read.
        int nComma = strLocation.Find(L',');
        CString strLon = nComma >= 0 ? strLocation.Left(nComma) : strLocation;
        CString strLat = nComma >= 0 ? strLocation.Mid(nComma + 1) : CString();
        info.lon = (float)wcstod(strLon.GetString(), nullptr);
        info.lat = (float)wcstod(strLat.GetString(), nullptr);
        if (IsTipInCity(info.district, strCity))
            fresh.AddTail(info);
    }
    list = fresh;
    return true;
}

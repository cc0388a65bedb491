// Places the outside map service suggests while the user types a detailed
// address: the input-tips request, the reading of its reply and the city
// filter. The request runs on the UI thread (the publish form waits for it),
// so it has a short time-out of its own.
#pragma once

#include "mfc/Afx.h"

struct InputTipInfo
{
    CString id;
    CString name;       // put into the address box
    CString district;   // province, city and district of the place
    CString adcode;
    float lon = 0;
    float lat = 0;
};

// How long a keystroke may wait for the map service.
const int INPUT_TIPS_TIMEOUT_MS = 2500;

// The endpoint: the build's g_strMapInputTipsUrl (tests move its host with
// the seam KV_MAP_HOST_BASE).
CString GetMapInputTipsUrl();
// "%s?key=%s&city=%s&keywords=%s" with the city and the text form-encoded
// from UTF-8. The result holds the key: never log it (the HTTP layer logs
// addresses without their query).
CString BuildInputTipsUrl(const CString& strEndpoint, const CString& strKey, const CString& strCity,
                          const CString& strText);
// The GET itself (no header, the short time-out): the HTTP result code.
int QueryInputTips(const CString& strCity, const CString& strText, CString& strReply);

// True when one piece of the district, cut at 省, 市, 区 and 县, is the city:
// either its name as the area table has it or that name without those
// suffixes (districts of the municipalities are named 东城区 there, and the
// map service writes 北京市东城区).
bool IsTipInCity(const CString& strDistrict, const CString& strCity);

// Reads a reply into a new list of the tips that have a position and lie in
// the city. False, with the list untouched, when the text is not JSON or has
// no tips at all; true (the list replaced, maybe by an empty one) otherwise.
// A tip that is not an object, or whose members are neither texts nor empty
// arrays, is skipped.
bool ParseInputTips(const CString& strReply, const CString& strCity, CList<InputTipInfo>& list);

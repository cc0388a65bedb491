// The publish form's fixed lists and rules, and the texts of the truck
// chooser and its cards: pure functions that tests call without a window.
#pragma once

#include "mfc/Afx.h"

struct TruckMatchInfo;

// ---- choice lists ---------------------------------------------------------
void GetTruckTypes(CStringArray& arr);
// The lengths offered for a truck type; empty for an unknown type.
void GetTruckLengths(const CString& strType, CStringArray& arr);
// The 57 goods types of the goods-type pop-up.
void GetGoodsTypes(CStringArray& arr);

// ---- input rules ----------------------------------------------------------
// Digits only, with one "-" allowed when the text begins with "0"; no longer
// than nLimit. Strict: "1" and exactly 11 characters, or "0" and at least 11
// characters with the dash, 10 without.
bool CheckPhone(const CString& strText, bool bStrict, int nLimit);
// The length limit of the phone edit for a text that passed the lenient check.
int GetPhoneLimit(const CString& strText);
// Haversine distance in km on a sphere of radius 6378.137 km.
double GreatCircleDistance(double fFromLon, double fFromLat, double fToLon, double fToLat);
// The message with the old phrase replaced by the new one (appended after a
// blank when there was none), blanks collapsed and trimmed.
CString ReplacePhrase(const CString& strMessage, const CString& strOld, const CString& strNew);
// The decimal value of a field's text; no digits give 0.
double FieldValue(const CString& strText);
// "%04d-%02d-%02d %02d:%02d:%02d".
CString FormatOrderTime(const SYSTEMTIME& st);
// The loading time may lie at most 10 whole minutes before now.
bool IsLoadTimeAcceptable(const SYSTEMTIME& load, const SYSTEMTIME& now);

// ---- vehicle match and truck chooser ---------------------------------------
// The count line of the vehicle-source box for a source (0 official, 1
// outside, 2 familiar); empty for any other source.
CString FormatMatchCountText(int nCarSource, const TruckMatchInfo& match);
// The chooser's count line: familiar (nListKind 1) or official (0) trucks.
CString FormatChooserCountText(int nListKind, int nFriendCount, int nOfficialCount, int nOfficialUsable);

// ---- truck cards ------------------------------------------------------------
CString FormatLoadDistanceText(const CString& strToCity, float fDistanceKm);
CString FormatTruckPriceText(float fPrice);
CString FormatTaskRouteText(const CString& strFrom, const CString& strTo);
// "约：%s%s%s 到达" of the days, hours and minutes from now until the stamp;
// empty when the stamp is not a valid date and time.
CString FormatArrivalText(const CString& strStamp, const SYSTEMTIME& now);

// What the publish form sends: a copy of its fields taken on the UI thread,
// and the request bodies built from it. The builders are pure, so the
// bodies can be checked without a window, and a worker never reads the form.
#pragma once

#include "mfc/Afx.h"

#include <json/json.h>

struct PublishFormInfo
{
    int nKind = 0;              // 0 truck order, 1 cargo order, 2 special offer
    int nFromArea = 0;
    int nToArea = 0;
    CString strFromAreaName;    // the area buttons' texts
    CString strToAreaName;
    CString strFromPlace;       // the detailed addresses (boxes 1080, 1083)
    CString strToPlace;
    float fFromLon = 0, fFromLat = 0, fToLon = 0, fToLat = 0;
    float fDistance = 0;
    CString strTruckType;
    CString strTruckLength;
    SYSTEMTIME loadTime = {};
    CString strMessage;
    CString strPhone;
    int nCarSource = 0;         // 0 official, 1 outside, 2 familiar trucks
    int nForUserId = 0;         // the driver chosen in the truck chooser
    int nMatchLineId = 0;       // official_line_id and is_leave of the last match
    int bMatchLeave = 0;
    int bFromOffer = 0;         // the form answers a special offer
    int nOfferId = 0;
    int nOfferUserId = 0;
    int nUnit = -1;             // goods amount unit: 0 "吨", 1 "方", -1 none
    CString strCargoAmount;     // goods amount (1026)
    int bWholeTruck = 0;        // special offer: "整车" sought
    CString strOfferGoods;      // goods sought (1082)
    CString strOfferAmount;     // amount sought (1028)
    CString strPrice;           // special price (1030)
    CString strReward;          // reward (1031)
    CString strValidity;        // validity in hours (1032)
};

// 3 above 200 km, else 4 (exactly 200 gives 4).
int OrderTypeForDistance(float fDistance);
// The truck query body of the vehicle match (bMatch: no is_official,
// broadcast_type 1) and of the familiar-truck list (is_official false,
// broadcast_type 2).
Json::Value BuildTruckQueryBody(const PublishFormInfo& form, bool bMatch);
Json::Value BuildTruckOrderBody(const PublishFormInfo& form);
Json::Value BuildCargoOrderBody(const PublishFormInfo& form);
// need_vcoin_count joins only when nNeedVcoin > 0 (the re-send the user accepted).
Json::Value BuildSpecialOfferBody(const PublishFormInfo& form, int nNeedVcoin);
// "%s/%d/%s?fromLat=%f&fromLon=%f" of the official-truck list.
CString BuildOfficialTrucksUrl(const CString& strBase, int nLineId, int bLeave, float fFromLat, float fFromLon);

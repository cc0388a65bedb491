// The named texts both programs share: version, titles, start-up arguments,
// the message-box caption, the service addresses and every REST and page path.
// Hosts, the service phone and the map key are build settings.
#pragma once

#include "BuildSettings.h"

// Placed before another wide literal, the two join at compile time, so each address below is a
// single constant text.
#define KV_HTTP L"http://"

// version, titles and names
inline constexpr wchar_t g_strVersion[] = L"1.41";
// Each inline constexpr array is one object shared by every file that includes this header, with
// no separate definition elsewhere.
inline constexpr wchar_t g_strProductName[] = L"Vantrel";
// KV_SERVICE_PHONE must expand to a string literal, or this concatenation does not compile.
inline constexpr wchar_t g_strMainTitle[] = L"物流Vantrel 全国客服电话：" KV_SERVICE_PHONE;
inline constexpr wchar_t g_strManifestToolTitle[] = L"物流Vantrel 文件列表 JSON生成器";
inline constexpr wchar_t g_strUpdaterTitle[] = L"Vantrel升级";
// Taken as is from the build setting KV_MAP_KEY.
inline constexpr wchar_t g_strMapServiceKey[] = KV_MAP_KEY;
// The start-up argument texts are compared by whoever reads the command line, so changing one
// changes what both programs accept.
inline constexpr wchar_t g_strArgUpgradeRestart[] = L"KVUpgradeRestart";
inline constexpr wchar_t g_strArgClientRestart[] = L"KVClientRestart";
inline constexpr wchar_t g_strArgClientStartup[] = L"KVClientStartUP";
inline constexpr wchar_t g_strMsgBoxCaption[] = L"温馨提示";
inline constexpr wchar_t g_strMainWindowName[] = L"Kestavon_Win";

// addresses
inline constexpr wchar_t g_strApiBase[] = KV_HTTP KV_API_HOST L"/";
// GetUpgradeFileUrl cuts this after its last "/", so update files come from
// ".../pc/upgrade/Kestavon/<relative path>".
inline constexpr wchar_t g_strUpgradeManifestUrl[] = KV_HTTP KV_WEB_HOST L"/pc/upgrade/upgrade.json";
// An absolute address, which BuildRequestUrl would return unchanged.
inline constexpr wchar_t g_strFullInstallerUrl[] = KV_HTTP KV_WEB_HOST L"/pc/upgrade/Kestavon.exe";

// account, profile, tools and system
inline constexpr wchar_t g_strUrlAuthVerify[] = L"auth/verify";
// REST paths carry no leading slash: g_strApiBase ends in "/" and BuildRequestUrl adds none, e.g.
// "auth/session" becomes the API base followed by "auth/session".
inline constexpr wchar_t g_strUrlAuthSession[] = L"auth/session";
// The same text as g_strUrlAuthSession.
inline constexpr wchar_t g_strUrlAuthSession2[] = L"auth/session";
inline constexpr wchar_t g_strUrlProfileUserPass[] = L"profile/userpass";
inline constexpr wchar_t g_strUrlProfileBizScope[] = L"profile/bizscope";
inline constexpr wchar_t g_strUrlProfile[] = L"profile";

// orders and bids
inline constexpr wchar_t g_strUrlOrderSearch[] = L"order/search";
// Nested paths keep the same form: segments joined by "/", no leading or trailing slash.
inline constexpr wchar_t g_strUrlOrderBidsBid[] = L"order/bids/bid";
inline constexpr wchar_t g_strUrlOrderTruckOrders[] = L"order/truckorders";
inline constexpr wchar_t g_strUrlOrderCargoOrders[] = L"order/cargoorders";
inline constexpr wchar_t g_strUrlOrderToday[] = L"order/today";
inline constexpr wchar_t g_strUrlOrderReopen[] = L"order/reopen";
inline constexpr wchar_t g_strUrlOrderClose[] = L"order/close";
inline constexpr wchar_t g_strUrlOrderBids[] = L"order/bids";
inline constexpr wchar_t g_strUrlOrderBidsDeal[] = L"order/bids/deal";

// firms, trucks, positions
inline constexpr wchar_t g_strUrlSocialFirmsSearch[] = L"social/firms/search";
inline constexpr wchar_t g_strUrlSocialFirms[] = L"social/firms";
inline constexpr wchar_t g_strUrlSocialTrucks[] = L"social/trucks";
inline constexpr wchar_t g_strUrlSocialTrucksCert[] = L"social/trucks/cert";
inline constexpr wchar_t g_strUrlSocialTrucksPhone[] = L"social/trucks/phone";
// The same text as g_strUrlSocialTrucks.
inline constexpr wchar_t g_strUrlSocialTrucks2[] = L"social/trucks";
inline constexpr wchar_t g_strUrlSocialTrucksAdd[] = L"social/trucks/add";
// The same text as g_strUrlSocialTrucks.
inline constexpr wchar_t g_strUrlSocialTrucks3[] = L"social/trucks";
inline constexpr wchar_t g_strUrlSocialTrucksUpload[] = L"social/trucks/upload";
inline constexpr wchar_t g_strUrlSocialTrucksUploadDeal[] = L"social/trucks/uploaddeal";
inline constexpr wchar_t g_strUrlLbsPoi[] = L"lbs/poi";
inline constexpr wchar_t g_strUrlLbsCell[] = L"lbs/cell";

inline constexpr wchar_t g_strUrlToolIdCardVerify[] = L"tool/idcardverify";
inline constexpr wchar_t g_strUrlAuthOtp[] = L"auth/otp";
inline constexpr wchar_t g_strUrlSysComplaint[] = L"sys/complaint";
inline constexpr wchar_t g_strUrlOrderMyCustom[] = L"order/mycustom";
inline constexpr wchar_t g_strUrlOrderTruckOrdersStatus[] = L"order/truckorders/status";

// web pages (joined to the API base)
inline constexpr wchar_t g_strPageTruckMap[] = L"truckweb/truckmap";
// Case is kept as written; the server receives "MyOrder/Open" exactly.
inline constexpr wchar_t g_strPageMyOrder[] = L"MyOrder/Open";
// Relative like the REST paths; none of these pages carries a query, so BuildCodeUrl, given base
// plus page, starts one with "?".
inline constexpr wchar_t g_strPageMyTrucks[] = L"truckweb/mytrucks";

inline constexpr wchar_t g_strUrlActDailyRedBag[] = L"act/dailyredbag";
inline constexpr wchar_t g_strUrlSysViews[] = L"sys/views";
inline constexpr wchar_t g_strUrlAuthHardwareInfo[] = L"auth/hardwareinfo";
// Ends in "/", so names appended to it become the last path segment.
inline constexpr wchar_t g_strSoundRecordBase[] = KV_HTTP KV_WEB_HOST L"/soundrecord/";
inline constexpr wchar_t g_strMoravelBase[] = KV_HTTP KV_MORAVEL_HOST L"/";

// special offers, pushed orders
inline constexpr wchar_t g_strUrlSpecialOffer[] = L"specialoffer";
inline constexpr wchar_t g_strUrlSpecialOfferMy[] = L"specialoffer/my";
inline constexpr wchar_t g_strUrlSpecialOfferPushMsg[] = L"specialoffer/pushmsg";
inline constexpr wchar_t g_strUrlTruckOrdersReject[] = L"order/truckorders/rejectorder";
inline constexpr wchar_t g_strUrlTruckOrdersBids[] = L"order/truckorders/bids";
inline constexpr wchar_t g_strUrlSpecialOfferBid[] = L"specialoffer/bid";
inline constexpr wchar_t g_strUrlSpecialOfferAddOrDel[] = L"specialoffer/addordel";

// A full address on the map host, passed through BuildRequestUrl unchanged.
inline constexpr wchar_t g_strMapInputTipsUrl[] = KV_HTTP KV_MAP_HOST L"/v3/assistant/inputtips";
// A full address on the picture host.
inline constexpr wchar_t g_strNoPictureUrl[] = KV_HTTP KV_PICTURE_HOST L"/cert/no_pic.jpg";
inline constexpr wchar_t g_strUrlTruckOrdersMatch[] = L"order/truckorders/match";
inline constexpr wchar_t g_strUrlOfficialLineInfo[] = L"official/lineInfo";
inline constexpr wchar_t g_strUrlTruckOrdersFriend[] = L"order/truckorders/friend";

// insurance
inline constexpr wchar_t g_strUrlInsuranceRate[] = L"insurance/rate/";
// The trailing slash makes whatever is appended a further path segment, unlike the paths without
// one.
inline constexpr wchar_t g_strUrlInsurance[] = L"insurance/";
inline constexpr wchar_t g_strUrlInsurancePay[] = L"insurance/pay";
inline constexpr wchar_t g_strPageInsuranceDetail[] = L"InsuranceWeb/Detail";
// Full addresses on the web host, not joined to the API base.
inline constexpr wchar_t g_strTermsPageUrl[] = KV_HTTP KV_WEB_HOST L"/terms.htm";
inline constexpr wchar_t g_strInsuranceNotePageUrl[] = KV_HTTP KV_WEB_HOST L"/insurance_note.htm";
// Relative again, joined to the API base like the other insurance paths.
inline constexpr wchar_t g_strUrlInsuranceRemaining[] = L"insurance/remaining";
inline constexpr wchar_t g_strUrlInsuranceDetail[] = L"insurance/detail";

// The programs' private window messages and timer ids.
//
// The numbers are the platform's own WM_USER-based values (2025 to 2073):
// keep them as they are. Two names share 2041 (WM_WEB_URL_EVENT goes to a web
// page, WM_RELOGIN_PROMPT to the main window); no window receives both. The
// messages of single windows follow in a WM_APP block of their own. Every
// message stands in the list at the end as well, which refuses to compile
// when two share a number.
#pragma once

#include <windows.h>

#define WM_UPGRADE_PROGRESS (WM_USER + 1001)      // 2025: upgrade engine to its owner; wParam its progress
#define WM_LOGOUT_RESTART (WM_USER + 1003)        // 2027: my-info page's log-out button to the main window
#define WM_VERIFY_CODE_RESULT (WM_USER + 1004)    // 2028: SMS-code thread to the login dialog
#define WM_LOGIN_RESULT (WM_USER + 1005)          // 2029: login thread to the login dialog
#define WM_COMPLAINT_RESULT (WM_USER + 1006)      // 2030: complaint thread to the complaint dialog
#define WM_SET_PASSWORD_RESULT (WM_USER + 1008)   // 2032: set-password thread to its dialog
#define WM_LTL_LIST_READY (WM_USER + 1009)        // 2033: line-search thread to the line module
#define WM_IDCARD_VERIFY_RESULT (WM_USER + 1010)  // 2034: ID-card thread to the ID-card page
#define WM_PROFILE_RESULT (WM_USER + 1011)        // 2035: profile thread to the my-info page
#define WM_EXPORT_TEMPLATE (WM_USER + 1012)       // 2036: web page to the main window: save the template
#define WM_TRAY_NOTIFY (WM_USER + 1013)           // 2037: the main window's tray icon callback
#define WM_CUSTOM_ORDERS_RESULT (WM_USER + 1014)  // 2038: subscription poll to the subscription pop-up
#define WM_FEED_ROWS_READY (WM_USER + 1015)       // 2039: feed worker to its grid dialog
#define WM_GRAB_ORDER (WM_USER + 1016)            // 2040: subscription pop-up to the main window
#define WM_WEB_URL_EVENT (WM_USER + 1017)         // 2041: browser client to its notification window
#define WM_RELOGIN_PROMPT (WM_USER + 1017)        // 2041: web page to the main window; asks to log in again
#define WM_DOWNLOAD_DONE (WM_USER + 1018)         // 2042: file downloader to its owner
#define WM_BIDS_RESULT (WM_USER + 1019)           // 2043: bids dialog's threads to the bids dialog
#define WM_ORDER_STATE_CHANGED (WM_USER + 1020)   // 2044: state poll or bids dialog to a grid or main window
#define WM_FIRM_INFO_RESULT (WM_USER + 1021)      // 2045: firm-details thread to the line details dialog
#define WM_GRID_SCROLLED (WM_USER + 1022)         // 2046: program grid to its parent after vertical scrolling
#define WM_SESSION_EXPIRED (WM_USER + 1023)       // 2047: any request site to the main window on HTTP 401
#define WM_SHOW_LOADING (WM_USER + 1028)          // 2052: to the main window; wParam 1 show, 0 hide
#define WM_AREA_SELECTED (WM_USER + 1029)         // 2053: area picker to its owner
#define WM_DROPSEL_CHOSEN (WM_USER + 1030)        // 2054: drop-down picker to its owner; wParam a BSTR
#define WM_RED_PACKET (WM_USER + 1031)            // 2055: housekeeping thread to the main window
#define WM_REPUBLISH_ORDER (WM_USER + 1033)       // 2057: publish form to itself
#define WM_SPECIAL_OFFER_PUSH (WM_USER + 1034)    // 2058: push request to the special-offer grid
#define WM_INPUT_TIPS_READY (WM_USER + 1036)      // 2060: input-tips threads to the publish form
#define WM_UPGRADE_VERSION (WM_USER + 1037)       // 2061: upgrade engine to its owner; wParam, lParam BSTRs
#define WM_INSURANCE_SWITCH_PAGE (WM_USER + 1038) // 2062: insurance pages to the purchase host
#define WM_CAR_SOURCE_CHANGED (WM_USER + 1039)    // 2063: vehicle-source picker to the publish form
#define WM_MATCH_RESULT (WM_USER + 1040)          // 2064: match request to the publish form
#define WM_TRUCK_CHOSEN (WM_USER + 1041)          // 2065: truck card to the truck chooser
#define WM_TRUCK_LIST_READY (WM_USER + 1042)      // 2066: truck list threads to the publish form
#define WM_INSURANCE_PAID (WM_USER + 1043)        // 2067: purchase form to the insurance module
#define WM_INSURANCE_PAY_RESULT (WM_USER + 1044)  // 2068: payment thread to the purchase form
// 2069: a worker (the upgrade engine's background thread, the client's
// one-time pass) to its window: a message box to show on the UI thread;
// wParam a new CString* (the text, shown with caption g_strMsgBoxCaption),
// freed by the receiver.
#define WM_UPGRADE_MESSAGE (WM_USER + 1045)
// 2073: the one-time-pass worker to the main window: its request is over (the
// pass is in the common data when it came); no payload.
#define WM_OTP_DONE (WM_USER + 1049)

// Messages a window posts to itself or gets from its own workers.
// Feed worker (orders or special offers) to its grid dialog: back to the empty
// grid before the rows of a new filter.
#define WM_FEED_RESET_GRID (WM_APP + 0x51)
// Grab worker to the order card: the service refused the grab (HTTP 400);
// wParam the refusal code read from its text.
#define WM_GRAB_REFUSED (WM_APP + 0x52)
// A search tab to itself: a chip's button was clicked; it is removed once the
// click has returned. wParam: the button's control id.
#define WM_REMOVE_SEARCH_CHIP (WM_APP + 0x53)
// Special-offer poll to its grid dialog: a notice about the user's offers;
// wParam a new CString* with its title, freed by the dialog.
#define WM_OFFER_NOTICE (WM_APP + 0x55)
// Policy-creation worker to the purchase form; lParam an InsuranceWorkerResult
// the form frees.
#define WM_INSURANCE_CREATE_DONE (WM_APP + 0x56)
// A city button of the subscription settings to its dialog; wParam the city's area code.
#define WM_CUSTOM_CITY_REMOVE (WM_APP + 0x57)
// Special-offer bid worker to the order card: the service refused the bid
// (HTTP 400); wParam a new CString* with the reply text, freed by the card.
#define WM_OFFER_BID_REFUSED (WM_APP + 0x58)
// The area picker to itself: a chosen area's delete button was clicked; its
// button is destroyed once the click has returned. wParam: the area code.
#define WM_AREA_REMOVE_CHOSEN (WM_APP + 0x59)
// The notice of a pushed order to the special-offer grid, sent as the user
// answers: wParam IDOK ("接受") or IDCANCEL ("拒绝", the system close),
// lParam the order id.
#define WM_ORDER_NOTICE_ANSWER (WM_APP + 0x5A)

// Timer ids (SetTimer), from the same range.
#define IDT_VOICE_TICK 2048     // order card's voice countdown, 1000 ms
#define IDT_POPUP_IDLE 2049     // subscription pop-up idle count, 1000 ms
#define IDT_ROW_HIGHLIGHT 2050  // feed grids: new rows lose their highlight after 7000 ms
#define IDT_LTL_WHEEL 2051      // line page's wheel pause, 500 ms
#define IDT_COUNTDOWN_TICK 2059 // special-offer grid and bids dialog countdowns, 1000 ms

namespace KvMessageTable
{
// Every message above but WM_RELOGIN_PROMPT, which shares WM_WEB_URL_EVENT's number.
constexpr UINT g_arrMessages[] = {
    WM_UPGRADE_PROGRESS,   WM_LOGOUT_RESTART,
    WM_VERIFY_CODE_RESULT, WM_LOGIN_RESULT,
    WM_COMPLAINT_RESULT,   WM_SET_PASSWORD_RESULT,
    WM_LTL_LIST_READY,     WM_IDCARD_VERIFY_RESULT,
    WM_PROFILE_RESULT,     WM_EXPORT_TEMPLATE,
    WM_TRAY_NOTIFY,        WM_CUSTOM_ORDERS_RESULT,
    WM_FEED_ROWS_READY,    WM_GRAB_ORDER,
    WM_WEB_URL_EVENT,      WM_DOWNLOAD_DONE,
    WM_BIDS_RESULT,        WM_ORDER_STATE_CHANGED,
    WM_FIRM_INFO_RESULT,   WM_GRID_SCROLLED,
    WM_SESSION_EXPIRED,    WM_SHOW_LOADING,
    WM_AREA_SELECTED,      WM_DROPSEL_CHOSEN,
    WM_RED_PACKET,         WM_REPUBLISH_ORDER,
    WM_SPECIAL_OFFER_PUSH, WM_INPUT_TIPS_READY,
    WM_UPGRADE_VERSION,    WM_INSURANCE_SWITCH_PAGE,
    WM_CAR_SOURCE_CHANGED, WM_MATCH_RESULT,
    WM_TRUCK_CHOSEN,       WM_TRUCK_LIST_READY,
    WM_INSURANCE_PAID,     WM_INSURANCE_PAY_RESULT,
    WM_UPGRADE_MESSAGE,    WM_OTP_DONE,
    WM_FEED_RESET_GRID,    WM_GRAB_REFUSED,
    WM_REMOVE_SEARCH_CHIP,
    WM_OFFER_NOTICE,       WM_INSURANCE_CREATE_DONE,
    WM_CUSTOM_CITY_REMOVE, WM_OFFER_BID_REFUSED,
    WM_AREA_REMOVE_CHOSEN, WM_ORDER_NOTICE_ANSWER,
};

constexpr bool AllDistinct()
{
    const size_t nCount = sizeof(g_arrMessages) / sizeof(g_arrMessages[0]);
    for (size_t i = 0; i < nCount; i++)
        for (size_t j = i + 1; j < nCount; j++)
            if (g_arrMessages[i] == g_arrMessages[j])
                return false;
    return true;
}
static_assert(AllDistinct(), "two window messages share a number");
static_assert(WM_RELOGIN_PROMPT == WM_WEB_URL_EVENT, "the one pair that shares a number");
} // namespace KvMessageTable

// The programs' private window messages and timer ids.
//
// The numbers are the platform's own WM_USER-based values (2025 to 2068):
// keep them as they are. Two names share 2041 (WM_WEB_URL_EVENT goes to a web
// page, WM_RELOGIN_PROMPT to the main window); no window receives both.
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

// Timer ids (SetTimer), from the same range.
#define IDT_VOICE_TICK 2048     // order card's voice countdown, 1000 ms
#define IDT_POPUP_IDLE 2049     // subscription pop-up idle count, 1000 ms
#define IDT_ROW_HIGHLIGHT 2050  // feed grids: new rows lose their highlight after 7000 ms
#define IDT_LTL_WHEEL 2051      // line page's wheel pause, 500 ms
#define IDT_COUNTDOWN_TICK 2059 // special-offer grid and bids dialog countdowns, 1000 ms

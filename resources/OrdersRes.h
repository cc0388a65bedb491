// Dialog templates and control ids of the information hall and orders
// (client/orders). The numbers are the platform's own: several dialogs use
// the same control number for different controls.
#pragma once

#define IDD_ORDER_COMPLAINT 125
#define IDD_ORDER_BIDS 126
#define IDD_GRID_DATA 144
#define IDD_MODULE_INFOHALL 145
#define IDD_INFOHALL_SEARCH 146
#define IDD_TAB_SEARCH_SET 147

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Feed grid dialog
#define IDC_FEED_GRID 1028

// Information hall page (and the search settings' area buttons)
#define IDC_HALL_TAB_FEED 1108
#define IDC_HALL_TAB_OFFERS 1109
#define IDC_HALL_FROM_LABEL 1082
#define IDC_HALL_FROM_AREA 1091
#define IDC_HALL_FROM_DROP 1007
#define IDC_HALL_TO_LABEL 1083
#define IDC_HALL_TO_AREA 1092
#define IDC_HALL_TO_DROP 1008
#define IDC_HALL_MY_CUSTOM 1022
#define IDC_HALL_RELEASE_ORDER 1026
#define IDC_HALL_FIRST_PAGE 1023
#define IDC_HALL_PREV_PAGE 1024
#define IDC_HALL_NEXT_PAGE 1025

// Search-tab strip
#define IDC_SEARCH_TAB_1 1108
#define IDC_SEARCH_TAB_2 1109
#define IDC_SEARCH_TAB_3 1098
#define IDC_SEARCH_TAB_4 1099
#define IDC_SEARCH_TAB_5 1100
#define IDC_SEARCH_SETTINGS 1101

// Search settings dialog
#define IDC_SEARCHSET_HINT 1082
#define IDC_SEARCHSET_CLEAR 1096
#define IDC_SEARCHSET_CONFIRM 1093
#define IDC_SEARCHSET_FIRST_CHIP 2048

// Order card
#define IDC_BIDS_FROM_LABEL 1062
#define IDC_BIDS_TO_LABEL 1063
#define IDC_BIDS_MSG_LABEL 1064
#define IDC_BIDS_PUBLISHER_LABEL 1065
#define IDC_BIDS_PHONE_LABEL 1066
#define IDC_BIDS_ADDRESS_LABEL 1067
#define IDC_BIDS_PICTURES_LABEL 1068
#define IDC_BIDS_FROM_NAME 1069
#define IDC_BIDS_TO_NAME 1070
#define IDC_BIDS_MSG 1071
#define IDC_BIDS_PUBLISHER 1072
#define IDC_BIDS_VOICE_LABEL 1073
#define IDC_BIDS_ADDRESS 1044
#define IDC_BIDS_COMPLAIN 1060
#define IDC_BIDS_GRAB 1007
#define IDC_BIDS_VOICE 1008
#define IDC_BIDS_LOADING_1 1104
#define IDC_BIDS_LOADING_2 1105
#define IDC_BIDS_PICTURE_1 1358
#define IDC_BIDS_PICTURE_2 1359

// Complaint dialog
#define IDC_COMPLAINT_REASON_1 1054
#define IDC_COMPLAINT_REASON_2 1055
#define IDC_COMPLAINT_REASON_3 1056
#define IDC_COMPLAINT_REASON_4 1057
#define IDC_COMPLAINT_REASON_5 1058
#define IDC_COMPLAINT_REASON_OTHER 1061
#define IDC_COMPLAINT_TEXT 1059
#define IDC_COMPLAINT_SEND 1060

// ---- special offers and subscriptions: the order notice, the subscription
// pop-up and its settings ------------------------------------------------------
#define IDD_MYCUSTOM_SETTING 127
#define IDD_MYCUSTOM_POPUP 129
#define IDD_SPECIAL_ORDER_BIDS 153

// Subscription settings
#define IDC_CUSTOM_CHOOSE_CITY 1064
#define IDC_CUSTOM_CITY_LABEL 1074
// Subscription pop-up
#define IDC_CUSTOM_POPUP_GRID 1065

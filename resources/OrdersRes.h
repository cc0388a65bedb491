// Resource ids of the information hall and orders (resources/Orders.rc).
#pragma once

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

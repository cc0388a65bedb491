// What the main window asks of the orders area that is not built yet; each
// function is replaced by the area's own work (one function, one caller).
#pragma once

#include "common/OrderInfo.h"

class CWnd;

// The order card for an order picked in the subscription pop-up, run modally;
// pNotify receives WM_ORDER_STATE_CHANGED.
void RunOrderBids(const OrderInfo& order, CWnd* pNotify);

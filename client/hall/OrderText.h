// The display texts of an order row, computed once when rows arrive.
#pragma once

#include "common/OrderInfo.h"

// "%s-%s" of the departure and destination area names.
CString FormatRouteText(const OrderInfo& order);
// The information column: cargo amount and kind, or the wanted truck, then
// the short date of create_time in square brackets.
CString FormatCargoText(const OrderInfo& order);
// The amount as the lists show it: 12.00 -> 12, 12.50 -> 12.5, 12.25 stays.
CString FormatCargoAmount(float fAmount);
// The short time of order_time: the text between its first blank and its last ':'.
CString FormatShortOrderTime(const CString& strOrderTime);
// Fills route_text and cargo_text of an order just read from a reply.
void FillOrderDisplayTexts(OrderInfo& order);
// The built-in sample order of the developer's local test mode (marked as test data).
OrderInfo MakeSampleOrder();

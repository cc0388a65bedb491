// A seeded "order/search" reply of demo orders, the same for every
// benchmark that reads one: 30 keys an order, order_id as a string, newest
// first, ids 1000000 + n down to 1000001.
#pragma once

#include "mfc/Afx.h"

// The reply as the transport hands it over: wide text.
CString MakeReply(int nOrders);

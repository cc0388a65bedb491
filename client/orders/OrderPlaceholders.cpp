#include "client/orders/OrderPlaceholders.h"

// Filled by the order card's work:
//   COrderBidsDlg dlg; dlg.m_hNotifyWnd = pNotify->GetSafeHwnd(); dlg.m_order = order;
//   dlg.m_bOrderGiven = 1; dlg.DoModal();
void RunOrderBids(const OrderInfo&, CWnd*)
{
}

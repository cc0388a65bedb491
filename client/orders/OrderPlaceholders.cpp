#include "client/orders/OrderPlaceholders.h"

#include "client/orders/OrderBidsDlg.h"

void RunOrderBids(const OrderInfo& order, CWnd* pNotify)
{
    COrderBidsDlg dlg;
    dlg.m_hNotifyWnd = pNotify ? pNotify->GetSafeHwnd() : nullptr;
    dlg.m_order = order;
    dlg.m_bOrderGiven = 1;
    dlg.DoModal();
}

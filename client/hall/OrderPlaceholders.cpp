#include "client/hall/OrderPlaceholders.h"

#include "client/hall/OrderBidsDlg.h"

// The card without a parent window; the main window hears of a changed state.
void RunOrderBids(const OrderInfo& order, CWnd* pNotify)
{
    COrderBidsDlg dlg;
    dlg.m_order = order;
    dlg.m_hNotifyWnd = pNotify ? pNotify->GetSafeHwnd() : nullptr;
    dlg.m_bOrderGiven = 1;
    dlg.DoModal();
}

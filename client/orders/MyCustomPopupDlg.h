// CMyCustomPopupDlg, the subscription pop-up: a stand-in until the pop-up's
// own work replaces these two files. It has exactly what the main window
// uses of it (the template id to create it on, the enabled flag, the order
// list with its lock, ClearOrders) and shows nothing.
#pragma once

#include "ui/BaseDialog.h"
#include "common/OrderInfo.h"

class CMyCustomPopupDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CMyCustomPopupDlg)

public:
    // The template the main window creates the pop-up on (the real pop-up: 129).
    static const UINT IDD = 138;

    CMyCustomPopupDlg();
    ~CMyCustomPopupDlg() override;

    // Empties the order list (the real pop-up also resets its grid).
    void ClearOrders();

    int m_bPopupEnabled = 0;         // written by the main window only
    CCriticalSection m_csOrderList;  // guards m_orderList
    CList<OrderInfo> m_orderList;
};

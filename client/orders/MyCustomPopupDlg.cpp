/*
 * Creates the pop-up without a title bar and empties its order list under m_csOrderList.
 */
#include "client/orders/MyCustomPopupDlg.h"

IMPLEMENT_DYNAMIC(CMyCustomPopupDlg, CBaseDialog)

CMyCustomPopupDlg::CMyCustomPopupDlg() : CBaseDialog(IDD, nullptr)
{
    m_bShowTitleBar = 0;
}

CMyCustomPopupDlg::~CMyCustomPopupDlg() = default;

void CMyCustomPopupDlg::ClearOrders()
{
    CSingleLock lock(&m_csOrderList);
    m_orderList.RemoveAll();
}

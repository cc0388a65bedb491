// CSpecialOrderBidsDlg: the notice that another user has ordered on one of
// the user's special offers. It shows the order's time, route, the orderer's
// phone and name and the order text; "接受" ends it with IDOK, "拒绝" or the
// system close command with IDCANCEL. Constructed without a parent and run
// modally, owned by the main window, by the special-offer grid, which sends
// the answer: the notice hides and tells m_hNotifyWnd at once
// (WM_ORDER_NOTICE_ANSWER), since a later notice may be open over this one
// and keep its modal loop from returning for as long as it stays open.
// UI thread only.
#pragma once

#include "client/offers/OrderDetailInfo.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

class CSpecialOrderBidsDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CSpecialOrderBidsDlg)

public:
    CSpecialOrderBidsDlg();
    ~CSpecialOrderBidsDlg() override;

    // The six values beside the labels, top to bottom.
    static void GetValueTexts(const OrderDetailInfo& order, CString (&texts)[6]);
    // Where they are drawn (client coordinates of their top-left corners).
    void GetValuePlaces(CPoint (&places)[6]);

    OrderDetailInfo m_order; // assigned by the caller before the dialog runs
    HWND m_hNotifyWnd;       // told the answer as it is given; may be null
    CFont m_font;
    CKVButton m_btnAccept;
    CKVButton m_btnReject;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Ends the notice with the answer, then tells m_hNotifyWnd.
    void Answer(int nAnswer);

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

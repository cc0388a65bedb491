// CSpecialOrderBidsDlg: the notice that another user has ordered on one of
// the user's special offers. It shows the order's time, route, the orderer's
// phone and name and the order text; "接受" ends it with IDOK, "拒绝" or the
// system close command with IDCANCEL. Constructed without a parent and run
// modally, owned by the main window, by the special-offer grid, which sends
// the answer. UI thread only.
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
    CFont m_font;
    CKVButton m_btnAccept;
    CKVButton m_btnReject;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

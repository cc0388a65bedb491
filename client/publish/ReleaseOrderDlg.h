// CReleaseOrderDlg: the modal publish window. Three kind buttons across its
// top ("我要用车", "我要发货", "我要求货") switch between three publish forms,
// one per kind, all made at start; each keeps what was typed into it while
// another is shown. Opened from "我要下单" (no prefill) and from the order
// card of a special offer (m_offer, m_bPrefill and m_nOfferUserType set
// between construction and DoModal). A successful publish closes it.
#pragma once

#include "client/publish/SpecialOfferInfo.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

class CReleaseOrderSettingDlg;

class CReleaseOrderDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CReleaseOrderDlg)

public:
    explicit CReleaseOrderDlg(CWnd* pParent = nullptr);
    ~CReleaseOrderDlg() override;

    // Shows the form of the kind and hides the other two.
    void SelectKind(int nKind);
    // "我要下单" of the information hall and the line directory: the frame
    // without prefill, run modally without a parent.
    static void RunWithoutPrefill();

    CKVButton m_btnKind[3];
    CReleaseOrderSettingDlg* m_pForms[3] = {nullptr, nullptr, nullptr}; // owned
    int m_nCurKind = -1;
    SpecialOfferInfo m_offer;
    int m_bPrefill = 0;
    int m_nOfferUserType = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnBtnTruckOrder();
    afx_msg void OnBtnCargoOrder();
    afx_msg void OnBtnSpecialOffer();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    void LayoutForms();
};

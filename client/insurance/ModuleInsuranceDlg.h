// CModuleInsuranceDlg: module 6 of the main window, cargo insurance. Two page
// buttons ("我要投保", "投保记录") over the purchase host and the policy list,
// and the wallet balance line, refreshed ("insurance/remaining", on the UI
// thread) whenever the module is activated and after every payment.
#pragma once

#include "client/base/ModuleBaseDlg.h"
#include "ui/KVButton.h"

class CInsuredDlg;
class CInsuranceRecordsDlg;

class CModuleInsuranceDlg : public CModuleBaseDlg
{
    DECLARE_DYNAMIC(CModuleInsuranceDlg)

public:
    CModuleInsuranceDlg();
    ~CModuleInsuranceDlg() override;

    void LayoutControls() override;
    void OnModuleActivate() override;

    void SwitchPage(int nPage);
    void RefreshBalance();
    void ShowBalance(float fValue);

    int m_nCurPage = 0;
    CInsuredDlg* m_pInsuredDlg = nullptr;          // owned
    CInsuranceRecordsDlg* m_pRecordsDlg = nullptr; // owned
    CKVButton m_btnBuy;
    CKVButton m_btnRecords;
    CBrush m_brushWhite;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnInsurancePaid(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The notes of the information page loaded again when the user sees
    // that page again.
    void ReloadShownNotes();
    int PageButtonsBottom() const;
};

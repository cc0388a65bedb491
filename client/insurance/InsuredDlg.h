// CInsuredDlg: the purchase host, page 1 of the insurance module. It shows
// either the information page or the purchase form, switched by
// WM_INSURANCE_SWITCH_PAGE (wParam 0 the form, 1 the information page).
#pragma once

#include "ui/BaseDialog.h"

class CInsuranceInformationDlg;
class CInsuredSettingDlg;

class CInsuredDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CInsuredDlg)

public:
    explicit CInsuredDlg(CWnd* pParent = nullptr);
    ~CInsuredDlg() override;

    CInsuranceInformationDlg* m_pInfoPage = nullptr; // owned
    CInsuredSettingDlg* m_pSettingPage = nullptr;    // owned
    HWND m_hModuleWnd = nullptr; // the module page; the form's m_hNotifyWnd
    bool m_bLayout = false;

    void LayoutPages();

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSwitchPage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

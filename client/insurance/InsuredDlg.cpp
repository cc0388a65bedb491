/*
 * Hosts the two steps of buying insurance as child pages that fill the client area: the
 * information page, shown first, and the setting page, hidden. WM_INSURANCE_SWITCH_PAGE swaps
 * them: wParam 1 shows the information page and 0 shows the setting page. The host owns both pages
 * and destroys and deletes them itself.
 */
#include "client/insurance/InsuredDlg.h"
#include "client/insurance/InsuranceInformationDlg.h"
#include "client/insurance/InsuredSettingDlg.h"
#include "common/Messages.h"
#include "resources/ServicesRes.h"

IMPLEMENT_DYNAMIC(CInsuredDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CInsuredDlg, CBaseDialog)
ON_WM_SIZE()
ON_MESSAGE(WM_INSURANCE_SWITCH_PAGE, OnSwitchPage)
END_MESSAGE_MAP()

CInsuredDlg::CInsuredDlg(CWnd* pParent) : CBaseDialog(IDD_INSURED_HOST, pParent)
{
    m_bShowTitleBar = 0;
}

CInsuredDlg::~CInsuredDlg()
{
    // Each page's window is destroyed before the object is deleted.
    for (CBaseDialog* pPage : {(CBaseDialog*)m_pInfoPage, (CBaseDialog*)m_pSettingPage})
    {
        if (pPage && ::IsWindow(pPage->m_hWnd))
            pPage->DestroyWindow();
        delete pPage;
    }
}

BOOL CInsuredDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    m_bLayout = true;
    m_pInfoPage = new CInsuranceInformationDlg;
    m_pInfoPage->Create(IDD_INSURANCE_INFORMATION, this);
    m_pInfoPage->ShowWindow(SW_SHOW);
    m_pSettingPage = new CInsuredSettingDlg;
    // The setting page's notify window is set before Create, so it applies from the page's first
    // message.
    if (m_hModuleWnd)
        m_pSettingPage->m_hNotifyWnd = m_hModuleWnd;
    m_pSettingPage->Create(IDD_INSURED_SETTING, this);
    m_pSettingPage->ShowWindow(SW_HIDE);
    LayoutPages();
    return TRUE;
}

void CInsuredDlg::LayoutPages()
{
    CRect rc;
    GetClientRect(&rc);
    for (CWnd* pPage : {(CWnd*)m_pInfoPage, (CWnd*)m_pSettingPage})
        if (pPage && ::IsWindow(pPage->m_hWnd))
            pPage->MoveWindow(&rc);
}

void CInsuredDlg::OnSize(UINT nType, int cx, int cy)
{
    CBaseDialog::OnSize(nType, cx, cy);
    Invalidate();
    if (m_bLayout)
        LayoutPages();
}

LRESULT CInsuredDlg::OnSwitchPage(WPARAM wParam, LPARAM)
{
    // Any wParam other than 0 or 1, or a missing page, leaves both pages as they are.
    if (!m_pInfoPage || !m_pSettingPage || (wParam != 0 && wParam != 1))
        return 0;
    m_pInfoPage->ShowWindow(wParam == 1 ? SW_SHOW : SW_HIDE);
    m_pSettingPage->ShowWindow(wParam == 0 ? SW_SHOW : SW_HIDE);
    return 0;
}

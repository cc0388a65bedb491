/*
 * Hosts the insurance module page. Two page buttons switch between a purchase host dialog and a
 * policy records dialog, both child dialogs created and owned here and laid out inside the frame
 * below the buttons. A balance line fetched from the service stays hidden until the first good
 * reply, then shows the figure with its width fitted to the text and the controls after it moved
 * to follow. Module activation and the paid message both refresh the balance. SwitchPage keeps
 * m_nCurPage, the button looks and the shown page in step.
 */
#include "client/insurance/ModuleInsuranceDlg.h"
#include "client/hall/HallLooks.h"
#include "client/insurance/InsuranceInformationDlg.h"
#include "client/insurance/InsuranceRecordsDlg.h"
#include "client/insurance/InsuredDlg.h"
#include "client/insurance/ServiceQuery.h"
#include "common/ServiceRequest.h"
#include "client/base/ServicesText.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "resources/ServicesRes.h"

namespace
{
// The controls of the balance line, hidden and shown together and coloured together by OnCtlColor.
const int g_arrBalanceLine[] = {IDC_INSURANCE_BALANCE_CAPTION, IDC_INSURANCE_BALANCE, IDC_INSURANCE_BALANCE_NOTE,
                                IDC_INSURANCE_BALANCE_RECHARGE, IDC_INSURANCE_BALANCE_CLOSE};
}

IMPLEMENT_DYNAMIC(CModuleInsuranceDlg, CModuleBaseDlg)

BEGIN_MESSAGE_MAP(CModuleInsuranceDlg, CModuleBaseDlg)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_INSURANCE_PAID, OnInsurancePaid)
END_MESSAGE_MAP()

CModuleInsuranceDlg::CModuleInsuranceDlg() : CModuleBaseDlg(IDD_INSURANCE_PAGE)
{
    m_brushWhite.CreateSolidBrush(RGB(255, 255, 255));
}

CModuleInsuranceDlg::~CModuleInsuranceDlg()
{
    // Each page window is destroyed before its object is deleted. A null pointer, as when
    // OnInitDialog never ran, skips the window check, and deleting null does nothing.
    for (CBaseDialog* pPage : {(CBaseDialog*)m_pInsuredDlg, (CBaseDialog*)m_pRecordsDlg})
    {
        if (pPage && ::IsWindow(pPage->m_hWnd))
            pPage->DestroyWindow();
        delete pPage;
    }
}

void CModuleInsuranceDlg::DoDataExchange(CDataExchange* pDX)
{
    CModuleBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INSURANCE_BUY, m_btnBuy);
    DDX_Control(pDX, IDC_INSURANCE_RECORDS, m_btnRecords);
}

BOOL CModuleInsuranceDlg::OnInitDialog()
{
    CModuleBaseDlg::OnInitDialog();
    m_btnBuy.ApplyFilledStyle();
    m_btnRecords.ApplyFilledStyle();
    ApplyTabLook(m_btnBuy, true);
    m_pInsuredDlg = new CInsuredDlg;
    m_pInsuredDlg->m_hModuleWnd = m_hWnd;
    m_pInsuredDlg->Create(IDD_INSURED_HOST, this);
    m_pInsuredDlg->ShowWindow(SW_SHOW);
    m_pRecordsDlg = new CInsuranceRecordsDlg;
    m_pRecordsDlg->Create(IDD_INSURANCE_RECORDS, this);
    m_pRecordsDlg->ShowWindow(SW_HIDE);
    // The balance line stays hidden until RefreshBalance gets a good reply, so a failed first
    // request shows no figure at all.
    for (int nId : g_arrBalanceLine)
        if (CWnd* pCtrl = GetDlgItem(nId))
            pCtrl->ShowWindow(SW_HIDE);
    LayoutControls();
    // This is set only after the pages exist, so page 1 starts shown with the buy button's tab
    // look and a later SwitchPage(1) returns at once.
    m_nCurPage = 1;
    return TRUE;
}

int CModuleInsuranceDlg::PageButtonsBottom() const
{
    CRect rc;
    m_btnBuy.GetWindowRect(&rc);
    ScreenToClient(&rc);
    return rc.bottom;
}

void CModuleInsuranceDlg::LayoutControls()
{
    // The layout can be asked for before the controls exist; without this guard PageButtonsBottom
    // would query a button with no window.
    if (!::IsWindow(m_btnBuy.m_hWnd))
        return;
    CRect rc;
    GetClientRect(&rc);
    const int B = PageButtonsBottom();
    // Example: a client area of 800 x 600 with the buttons ending at 40 puts the pages at (10,
    // 50)-(790, 570), inside the frame OnPaint draws from row 39 to row 579.
    CRect rcPage(rc.left + 10, B + 10, rc.right - 10, rc.bottom - 30);
    for (CWnd* pPage : {(CWnd*)m_pInsuredDlg, (CWnd*)m_pRecordsDlg})
        if (pPage && ::IsWindow(pPage->m_hWnd))
            pPage->MoveWindow(&rcPage);
}

void CModuleInsuranceDlg::OnModuleActivate()
{
    RefreshBalance();
    ReloadShownNotes();
}

void CModuleInsuranceDlg::ReloadShownNotes()
{
    CInsuranceInformationDlg* pInfo = m_pInsuredDlg ? m_pInsuredDlg->m_pInfoPage : nullptr;
    // Only while the host shows the information page; the form hides it.
    if (m_nCurPage == 1 && pInfo && ::IsWindow(pInfo->m_hWnd) && (pInfo->GetStyle() & WS_VISIBLE))
        pInfo->ReloadNotesPage();
}

BOOL CModuleInsuranceDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDC_INSURANCE_BUY || LOWORD(wParam) == IDC_INSURANCE_RECORDS))
    {
        SwitchPage(LOWORD(wParam) == IDC_INSURANCE_BUY ? 1 : 2);
        return TRUE;
    }
    return CModuleBaseDlg::OnCommand(wParam, lParam);
}

void CModuleInsuranceDlg::SwitchPage(int nPage)
{
    // Clicking the button of the page already shown ends here, so no loading notice is posted and
    // nothing is reloaded.
    if (nPage == m_nCurPage)
        return;
    m_nCurPage = nPage;
    CCommonData* pData = GetCommonData();
    // The loading notice goes to the main window only while this module page is visible.
    if (pData && pData->m_hMainWnd && IsWindowVisible())
        ::PostMessageW(pData->m_hMainWnd, WM_SHOW_LOADING, 0, 0);
    if (nPage == 1)
    {
        ApplyTabLook(m_btnBuy, true);
        ApplyTabLook(m_btnRecords, false);
        m_pInsuredDlg->ShowWindow(SW_SHOW);
        m_pRecordsDlg->ShowWindow(SW_HIDE);
        ReloadShownNotes(); // back from "投保记录"
    }
    else if (nPage == 2)
    {
        ApplyTabLook(m_btnRecords, true);
        ApplyTabLook(m_btnBuy, false);
        m_pInsuredDlg->ShowWindow(SW_HIDE);
        m_pRecordsDlg->ShowWindow(SW_SHOW);
        // The policy list is fetched again on every switch to page 2, so a policy just paid for
        // appears in it.
        m_pRecordsDlg->LoadAllPolicies();
    }
}

LRESULT CModuleInsuranceDlg::OnInsurancePaid(WPARAM, LPARAM)
{
    // After a payment the records page is shown, which loads the list again, and the balance is
    // fetched anew.
    SwitchPage(2);
    RefreshBalance();
    return 0;
}

void CModuleInsuranceDlg::RefreshBalance()
{
    CString strReply;
    int nResult = GetServiceRequest(g_strUrlInsuranceRemaining, nullptr, EXPIRY_RETURN_ONLY, strReply);
    // On a failed check the balance line is left as it was: hidden if never shown, otherwise
    // showing the last figure.
    if (!CheckInsuranceReply(m_hWnd, nResult, strReply))
        return;
    // _wtof gives 0 for text that is not a number, so such a reply shows a balance of 0.
    ShowBalance((float)_wtof(strReply));
}

void CModuleInsuranceDlg::ShowBalance(float fValue)
{
    for (int nId : g_arrBalanceLine)
        if (CWnd* pCtrl = GetDlgItem(nId))
            pCtrl->ShowWindow(SW_SHOW);
    CString strText = FormatG((double)fValue);
    CWnd* pFigure = GetDlgItem(IDC_INSURANCE_BALANCE);
    CWnd* pNote = GetDlgItem(IDC_INSURANCE_BALANCE_NOTE);
    if (!pFigure || !pNote)
        return;
    pFigure->SetWindowText(strText);
    CRect rcFigure, rcNote;
    pFigure->GetWindowRect(&rcFigure);
    ScreenToClient(&rcFigure);
    pNote->GetWindowRect(&rcNote);
    ScreenToClient(&rcNote);
    const int W = BalanceLabelWidth(strText);
    rcFigure.right = rcFigure.left + W;
    pFigure->MoveWindow(&rcFigure);
    // D is the gap between the note and the figure's new right edge; moving the note, recharge and
    // close controls left by D makes the note start exactly where the figure ends. Example: figure
    // left 100, text width 60, note left 210 gives D = 50 and the note moves to 160. A text wider
    // than before gives a negative D and moves them right.
    const int D = rcNote.left - rcFigure.right;
    for (int nId : {IDC_INSURANCE_BALANCE_NOTE, IDC_INSURANCE_BALANCE_RECHARGE, IDC_INSURANCE_BALANCE_CLOSE})
    {
        CWnd* pCtrl = GetDlgItem(nId);
        CRect rc;
        pCtrl->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.OffsetRect(-D, 0);
        pCtrl->MoveWindow(&rc);
    }
    Invalidate();
}

void CModuleInsuranceDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!::IsWindow(m_btnBuy.m_hWnd))
        return;
    CRect rc;
    GetClientRect(&rc);
    const int B = PageButtonsBottom();
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Gdiplus::Pen pen(0xff2aa7d4, 1);
    // The frame runs from one pixel above the buttons' bottom to 21 pixels above the client
    // bottom, around the page area that LayoutControls sets.
    g.DrawRectangle(&pen, rc.left, B - 1, rc.right - rc.left - 1, rc.bottom - 20 - (B - 1) - 1);
}

HBRUSH CModuleInsuranceDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CModuleBaseDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    const int nId = pWnd ? pWnd->GetDlgCtrlID() : 0;
    for (int nLine : g_arrBalanceLine)
    {
        if (nId != nLine)
            continue;
        // Only the balance line's controls get the white background and brush. The brush is a
        // member, so its handle stays valid after this returns.
        pDC->SetBkColor(RGB(255, 255, 255));
        // The figure and the recharge control each get their own text colour; the rest of the line
        // is drawn in black.
        pDC->SetTextColor(nId == IDC_INSURANCE_BALANCE ? 0x0000ff
                          : nId == IDC_INSURANCE_BALANCE_RECHARGE ? 0x21de21
                                                                   : 0x000000);
        return (HBRUSH)m_brushWhite.m_hObject;
    }
    return hbr;
}

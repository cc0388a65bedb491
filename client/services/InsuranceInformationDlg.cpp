#include "client/services/InsuranceInformationDlg.h"
#include "client/services/InsuranceHeader.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "common/TimeText.h"
#include "resources/ServicesRes.h"

IMPLEMENT_DYNAMIC(CInsuranceInformationDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CInsuranceInformationDlg, CBaseDialog)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_INSINFO_AGREE, OnAgreeClicked)
ON_BN_CLICKED(IDC_INSINFO_TERMS, OnTermsClicked)
ON_BN_CLICKED(IDC_INSINFO_NEXT, OnNextClicked)
END_MESSAGE_MAP()

CInsuranceInformationDlg::CInsuranceInformationDlg(CWnd* pParent) : CBaseDialog(IDD_INSURANCE_INFORMATION, pParent)
{
    m_bShowTitleBar = 0;
}

CInsuranceInformationDlg::~CInsuranceInformationDlg() = default;

void CInsuranceInformationDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INSINFO_NEXT, m_btnNext);
    DDX_Control(pDX, IDC_INSINFO_TERMS, m_btnTerms);
}

BOOL CInsuranceInformationDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    CreateInsuranceFonts(m_font14, m_font22);
    CheckDlgButton(IDC_INSINFO_AGREE, BST_CHECKED);
    m_btnTerms.ApplyLinkStyle();
    // The button row in pixels under the notes frame (which ends 91 pixels
    // above the bottom); LayoutControls keeps it on the bottom edge.
    CRect rc;
    GetClientRect(&rc);
    const int nCentre = rc.Width() / 2;
    struct
    {
        int nId, x, y, cx, cy;
    } const places[] = {{IDC_INSINFO_AGREE, nCentre - 110, rc.bottom - 76, 18, 20},
                        {IDC_INSINFO_AGREE_TEXT, nCentre - 90, rc.bottom - 74, 104, 18},
                        {IDC_INSINFO_TERMS, nCentre + 14, rc.bottom - 76, 96, 20},
                        {IDC_INSINFO_NEXT, nCentre - 50, rc.bottom - 40, 100, 36}};
    for (const auto& p : places)
        if (CWnd* pCtrl = GetDlgItem(p.nId))
            pCtrl->MoveWindow(p.x, p.y, p.cx, p.cy, FALSE);
    m_bLayout = true;
    LayoutControls();
    return TRUE;
}

void CInsuranceInformationDlg::LayoutControls()
{
    if (!m_bLayout || !::IsWindow(m_btnNext.m_hWnd))
        return;
    CRect rcClient, rcNext;
    GetClientRect(&rcClient);
    m_btnNext.GetWindowRect(&rcNext);
    ScreenToClient(&rcNext);
    const int D = rcClient.bottom - rcNext.bottom;
    if (D == 0)
        return;
    for (int nId : {IDC_INSINFO_NEXT, IDC_INSINFO_AGREE, IDC_INSINFO_AGREE_TEXT, IDC_INSINFO_TERMS})
    {
        CWnd* pCtrl = GetDlgItem(nId);
        if (!pCtrl)
            continue;
        CRect rc;
        pCtrl->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.OffsetRect(0, D);
        pCtrl->MoveWindow(&rc);
    }
}

void CInsuranceInformationDlg::OnSize(UINT nType, int cx, int cy)
{
    CBaseDialog::OnSize(nType, cx, cy);
    Invalidate();
    LayoutControls();
}

void CInsuranceInformationDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    const InsuranceSectionInfo notes = {80, h - 171, L"投保须知"};
    PaintInsurancePage(dc.GetSafeHdc(), w, h, (HFONT)m_font14.m_hObject, (HFONT)m_font22.m_hObject, &notes, 1);
    // The notes page is made once; later paintings do not reload it.
    if (m_strNotesUrl.IsEmpty())
        ShowNotesPage(0, 106, w, h - 91);
}

void CInsuranceInformationDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CBaseDialog::OnShowWindow(bShow, nStatus);
    // Shown again (back from the form, or the module shown again): fresh notes.
    if (bShow && !m_strNotesUrl.IsEmpty())
        ShowNotesPage(m_rcNotes.left, m_rcNotes.top, m_rcNotes.right, m_rcNotes.bottom);
}

CString CInsuranceInformationDlg::MakeNotesUrl(const CString& strTime)
{
    CString strUrl;
    strUrl.Format(L"%s?from=pc&d=%s", g_strInsuranceNotePageUrl, strTime.GetString());
    return strUrl;
}

void CInsuranceInformationDlg::ShowNotesPage(int nLeft, int nTop, int nRight, int nBottom)
{
    if (m_strNotesUrl.IsEmpty())
    {
        m_strNotesUrl = MakeNotesUrl(GetCurrentTimeText());
        m_rcNotes.SetRect(nLeft, nTop, nRight, nBottom);
        // Web page of the shell: a CModuleWebClientDlg (browser key 5) is
        // created here, sized (R - L - 2) x (B - T - 2) at (L + 1, T + 1),
        // once the shell's web pages are in the tree.
    }
    // ... and reloaded here (CModuleWebClientDlg::Reload).
    m_nNotesLoads++;
}

void CInsuranceInformationDlg::OnAgreeClicked()
{
    BOOL bChecked = IsDlgButtonChecked(IDC_INSINFO_AGREE) == BST_CHECKED;
    if (bChecked == m_btnNext.IsWindowEnabled())
        return;
    m_btnNext.m_bEnabled = bChecked ? 1 : 0;
    m_btnNext.EnableWindow(bChecked);
    m_btnNext.Invalidate();
}

void CInsuranceInformationDlg::OnTermsClicked()
{
    // Web page of the shell: the terms pop-up CKVWebBrowserDlg (browser key 6,
    // g_strTermsPageUrl, title "《保险条款》") is made on the first click,
    // shown and reloaded on every click, once the shell's web pages are in
    // the tree.
}

void CInsuranceInformationDlg::OnNextClicked()
{
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->PostMessage(WM_INSURANCE_SWITCH_PAGE, 0, 0);
}

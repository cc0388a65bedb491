/*
 * Shows the insurance notes page: the header and one notes section are painted, and a web page
 * with the notes is embedded in that section's frame. An agree check box is tied to the next
 * button, the terms open in a browser dialog that is kept and reused, and next asks the parent to
 * switch pages. The notes page is created on the first paint and reloaded each time the dialog is
 * shown again. The button row follows the bottom edge when the dialog is resized.
 */
#include "client/insurance/InsuranceInformationDlg.h"
#include "client/insurance/InsuranceHeader.h"
#include "client/web/KVWebBrowserDlg.h"
#include "client/web/ModuleWebClientDlg.h"
#include "client/web/WebClient.h"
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

namespace
{
const wchar_t g_strTermsTitle[] = L"《保险条款》";

// Does nothing on null. It destroys a window that is still live, deletes the object and nulls the
// caller's pointer.
template <class T>
void DestroyOwned(T*& p)
{
    if (!p)
        return;
    if (::IsWindow(p->m_hWnd))
        p->DestroyWindow();
    delete p; // a page closes its browser as it goes
    p = nullptr;
}
} // namespace

CInsuranceInformationDlg::~CInsuranceInformationDlg()
{
    DestroyOwned(m_pNotesPage);
    DestroyOwned(m_pTermsDlg);
}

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
    // For example, with a client 800 by 600, the centre is 400, the check box goes to (290, 524)
    // and next goes to (350, 560), ending at 596. The moves skip repainting.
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
    // The flag is set only now, so LayoutControls does not shift the controls before they have
    // been placed above.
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
    // D is how far next must move to touch the bottom. With the example above D is 4, so all four
    // controls move down 4. Later resizes move them by the change in height.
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
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    // The frame starts at y 80 and ends 91 pixels above the bottom; with h 600 its height is 429.
    const InsuranceSectionInfo notes = {80, h - 171, L"投保须知"};
    PaintInsurancePage(this, (HFONT)m_font14.m_hObject, (HFONT)m_font22.m_hObject, &notes, 1);
    // The notes page is made once; later paintings do not reload it.
    if (m_strNotesUrl.IsEmpty())
        ShowNotesPage(0, 106, w, h - 91);
}

void CInsuranceInformationDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CBaseDialog::OnShowWindow(bShow, nStatus);
    // Shown again (back from the form): fresh notes. The module page asks
    // for them itself when its host or the module is shown again, which
    // does not show this page again.
    if (bShow)
        ReloadNotesPage();
}

void CInsuranceInformationDlg::ReloadNotesPage()
{
    // Before the first paint the address is empty, so showing the dialog does nothing. The
    // rectangle stored at creation is reused, so resizes do not move the notes page.
    if (!m_strNotesUrl.IsEmpty())
        ShowNotesPage(m_rcNotes.left, m_rcNotes.top, m_rcNotes.right, m_rcNotes.bottom);
}

CString CInsuranceInformationDlg::MakeNotesUrl(const CString& strTime)
{
    CString strUrl;
    // The address is built once, so d carries the time of the first paint.
    strUrl.Format(L"%s?from=pc&d=%s", g_strInsuranceNotePageUrl, strTime.GetString());
    return strUrl;
}

void CInsuranceInformationDlg::ShowNotesPage(int nLeft, int nTop, int nRight, int nBottom)
{
    if (m_strNotesUrl.IsEmpty())
    {
        m_strNotesUrl = MakeNotesUrl(GetCurrentTimeText());
        m_rcNotes.SetRect(nLeft, nTop, nRight, nBottom);
        m_pNotesPage = new CModuleWebClientDlg;
        m_pNotesPage->m_nBrowserKey = BROWSER_KEY_INSURANCE_INFO;
        m_pNotesPage->Navigate(m_strNotesUrl); // no browser yet: only keeps the address
        // The browser is 2 pixels smaller each way and placed 1 pixel in, so it stays inside the
        // 1-pixel frame. With h 600 the rectangle is 106 to 509, giving a browser 401 high.
        m_pNotesPage->m_nBrowserWidth = nRight - nLeft - 2;
        m_pNotesPage->m_nBrowserHeight = nBottom - nTop - 2;
        if (m_pNotesPage->Create(CModuleWebClientDlg::IDD, this))
        {
            m_pNotesPage->MoveWindow(nLeft + 1, nTop + 1, nRight - nLeft - 2, nBottom - nTop - 2);
            m_pNotesPage->ShowWindow(SW_SHOW);
        }
    }
    // On creation, this is the call that loads the stored address; on later calls it loads the
    // page again.
    if (m_pNotesPage)
        m_pNotesPage->Reload();
    // Counts every call, including the one that creates the page.
    m_nNotesLoads++;
}

void CInsuranceInformationDlg::OnAgreeClicked()
{
    BOOL bChecked = IsDlgButtonChecked(IDC_INSINFO_AGREE) == BST_CHECKED;
    // Nothing is done when next already matches the check box.
    if (bChecked == m_btnNext.IsWindowEnabled())
        return;
    m_btnNext.EnableButton(bChecked != FALSE);
}

void CInsuranceInformationDlg::OnTermsClicked()
{
    if (!m_pTermsDlg)
    {
        // Created on first use and kept until the destructor, so later clicks only show it again.
        m_pTermsDlg = new CKVWebBrowserDlg;
        m_pTermsDlg->m_nBrowserKey = BROWSER_KEY_INSURANCE_TERMS;
        m_pTermsDlg->Navigate(g_strTermsPageUrl);
        m_pTermsDlg->Create(CKVWebBrowserDlg::IDD, this);
        m_pTermsDlg->SetTitleText(g_strTermsTitle);
    }
    m_pTermsDlg->ShowWindow(SW_SHOW);
    if (m_pTermsDlg->m_pPage)
        m_pTermsDlg->m_pPage->Reload(); // reused: the page is loaded again
}

void CInsuranceInformationDlg::OnNextClicked()
{
    CWnd* pParent = GetParent();
    // Posted, so the parent switches pages after this handler has returned.
    if (pParent)
        pParent->PostMessage(WM_INSURANCE_SWITCH_PAGE, 0, 0);
}

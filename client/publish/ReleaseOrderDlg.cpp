/*
 * Implements the publish frame: three kind buttons laid side by side above three child publish
 * forms, with one form shown at a time. OnInitDialog creates all three forms at once and keeps
 * them for the frame's lifetime, so SelectKind only shows and hides windows and typed input
 * survives a switch. m_nCurKind starts at -1, so the first SelectKind always takes effect. Prefill
 * data must be set before DoModal, because OnInitDialog reads it to choose the opening kind and to
 * fill that form.
 */
#include "client/publish/ReleaseOrderDlg.h"
#include "client/publish/ReleaseOrderSettingDlg.h"
#include "resources/OrdersRes.h"

IMPLEMENT_DYNAMIC(CReleaseOrderDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CReleaseOrderDlg, CBaseDialog)
ON_BN_CLICKED(IDC_RO_TRUCK_ORDER, OnBtnTruckOrder)
ON_BN_CLICKED(IDC_RO_CARGO_ORDER, OnBtnCargoOrder)
ON_BN_CLICKED(IDC_RO_SPECIAL_OFFER, OnBtnSpecialOffer)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace
{
const int g_kindButtonIds[3] = {IDC_RO_TRUCK_ORDER, IDC_RO_CARGO_ORDER, IDC_RO_SPECIAL_OFFER};
const wchar_t* const g_kindTitles[3] = {L"我要用车", L"我要发货", L"我要求货"};
const KVARGB kKindChosen = 0xff2aa7d4;
const KVARGB kKindOther = 0xffefefef;
} // namespace

CReleaseOrderDlg::CReleaseOrderDlg(CWnd* pParent) : CBaseDialog(IDD_RELEASE_ORDER, pParent)
{
    m_bNoMinimize = 1;
}

CReleaseOrderDlg::~CReleaseOrderDlg()
{
    // The forms are modeless children owned by the frame. A window that is still alive is
    // destroyed before its object is deleted, and each slot is then cleared.
    for (CReleaseOrderSettingDlg*& pForm : m_pForms)
    {
        if (pForm)
        {
            if (::IsWindow(pForm->m_hWnd))
                pForm->DestroyWindow();
            delete pForm;
            pForm = nullptr;
        }
    }
}

void CReleaseOrderDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    for (int i = 0; i < 3; i++)
        DDX_Control(pDX, g_kindButtonIds[i], m_btnKind[i]);
}

BOOL CReleaseOrderDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();

    // 1097 and 1099 follow 1096 edge to edge, in its size
    CRect rcFirst;
    m_btnKind[0].GetWindowRect(&rcFirst);
    ScreenToClient(&rcFirst);
    // Button i starts i widths to the right of the first one. With a left edge of 10 and a width
    // of 100, buttons 1 and 2 start at 110 and 210.
    for (int i = 1; i < 3; i++)
        m_btnKind[i].MoveWindow(rcFirst.left + i * rcFirst.Width(), rcFirst.top, rcFirst.Width(),
                                rcFirst.Height());

    for (int nKind = 0; nKind < 3; nKind++)
    {
        CReleaseOrderSettingDlg* pForm = new CReleaseOrderSettingDlg(this);
        // The kind is set before Create, so it is already in place when the form's window is
        // initialised.
        pForm->m_nKind = nKind;
        pForm->Create(IDD_RELEASE_ORDER_SETTING, this);
        m_pForms[nKind] = pForm;

        CKVButton& button = m_btnKind[nKind];
        button.m_bBorder = 1;
        button.m_bBottomBar = 1;
        button.m_bNoPressOffset = 1;
        button.m_nTextAlign = 2;
        button.m_clrBack = button.m_clrBackHover = 0xffbebebe;
        button.m_clrText = button.m_clrTextHover = 0xff000000;
        // All three buttons start in the unchosen colour. SelectKind later gives only the current
        // kind's bar kKindChosen.
        button.m_clrInner = kKindOther;
        button.m_clrBar = kKindOther;
    }
    LayoutForms();

    // Without prefill, the truck-order form opens. An offer of type 3, or one from user type 3 or
    // 4, prefills the truck-order form. An offer of type 2 prefills the cargo-order form.
    if (!m_bPrefill)
        SelectKind(0);
    else if (m_offer.offer_type == 3 || m_nOfferUserType == 3 || m_nOfferUserType == 4)
    {
        SelectKind(0);
        m_pForms[0]->Prefill(m_offer);
    }
    else if (m_offer.offer_type == 2)
    {
        SelectKind(1);
        m_pForms[1]->Prefill(m_offer);
    }
    // any other offer type: no form until the user chooses a kind
    return TRUE;
}

void CReleaseOrderDlg::LayoutForms()
{
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnKind[0].GetWindowRect(&rcButton);
    ScreenToClient(&rcButton);
    for (CReleaseOrderSettingDlg* pForm : m_pForms)
    {
        if (!pForm || !::IsWindow(pForm->m_hWnd))
            continue;
        CRect rcForm;
        pForm->GetWindowRect(&rcForm);
        // Each form is centred across the client width, moved 3 pixels left, and placed 13 pixels
        // below the buttons. For example, a client 800 wide and a form 600 wide give a left edge
        // of 97.
        pForm->MoveWindow((rcClient.Width() - rcForm.Width()) / 2 - 3, rcButton.bottom + 13, rcForm.Width(),
                          rcForm.Height());
    }
}

void CReleaseOrderDlg::SelectKind(int nKind)
{
    // Repeating the current kind, or passing one outside 0 to 2, does nothing: no repaint and no
    // title change.
    if (nKind == m_nCurKind || nKind < 0 || nKind > 2)
        return;
    m_nCurKind = nKind;
    for (int i = 0; i < 3; i++)
    {
        m_btnKind[i].m_clrBar = i == nKind ? kKindChosen : kKindOther;
        m_btnKind[i].Invalidate(TRUE);
        if (m_pForms[i] && ::IsWindow(m_pForms[i]->m_hWnd))
            m_pForms[i]->ShowWindow(i == nKind ? SW_SHOW : SW_HIDE);
    }
    SetTitleText(g_kindTitles[nKind]);
}

void CReleaseOrderDlg::OnBtnTruckOrder()
{
    SelectKind(0);
}

void CReleaseOrderDlg::OnBtnCargoOrder()
{
    SelectKind(1);
}

void CReleaseOrderDlg::OnBtnSpecialOffer()
{
    SelectKind(2);
}

void CReleaseOrderDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient, rcButton;
    GetClientRect(&rcClient);
    m_btnKind[0].GetWindowRect(&rcButton);
    ScreenToClient(&rcButton);
    // The frame's right and bottom edges lie 21 pixels inside the client area. Its top edge starts
    // one pixel above the buttons' lower edge, at their left edge.
    const int nRight = rcClient.Width() - 3 - 18;
    const int nBottom = rcClient.Height() - 3 - 18;
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Gdiplus::Pen pen(Gdiplus::Color(0xffbebebe), 1);
    g.DrawRectangle(&pen, (INT)rcButton.left, (INT)rcButton.bottom - 1, nRight - (INT)rcButton.left,
                    nBottom - (INT)rcButton.bottom + 1);
}

void CReleaseOrderDlg::RunWithoutPrefill()
{
    // m_bPrefill stays 0, so the frame opens on the truck-order form.
    CReleaseOrderDlg dlg; // without a parent
    dlg.DoModal();
}

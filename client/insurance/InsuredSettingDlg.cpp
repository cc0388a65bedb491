// The purchase form's layout, choices, rate quote and premium.
#include "client/insurance/InsuredSettingDlg.h"
#include "client/hall/AreaPickerOpen.h"
#include "client/insurance/InsuranceHeader.h"
#include "client/insurance/ServiceQuery.h"
#include "common/ServiceRequest.h"
#include "client/base/ServicesText.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "resources/ServicesRes.h"

#include <json/json.h>

namespace
{
// The list position of the chosen class, plus one, is sent as insurance_cargo_type by the rate and
// creation requests, so the order of these strings fixes the codes sent.
const wchar_t* const g_arrCargoClasses[] = {L"一类货品", L"二类货品(加费50%)"};
// Positions 0 and 1 show the first deductible text and position 2 adds the third line
// (OnInsuranceTypeChanged); the position plus one is sent as insurance_type.
const wchar_t* const g_arrInsuranceTypes[] = {L"基本险", L"综合险", L"综合险附加盗窃"};
const wchar_t g_strDeductible12[] =
    L"1.每次事故绝对免赔额为人民币3000元或者核定损失金额的 10 % ，两者以高者为准。\r\n"
    L"2.易碎品、火灾、盗抢险每次事故绝对免赔额为人民币10000元或者核定损失金额的20%，两者以高者为准。\r\n";
const wchar_t g_strDeductible3[] = L"3.手机、平板电脑、笔记本电脑、相机等便携式电子产品不承保盗窃责任。\r\n";
// Shown in a message box by the "说明" button beside the cargo class list.
const wchar_t g_strCargoHelp[] = L"一类货品包括：\r\n"
                                 L"  普货（剔除不保物品）\r\n"
                                 L"二类货品包括：\r\n"
                                 L"  1、药品、保健品、医疗器械\r\n"
                                 L"  2、乐器\r\n"
                                 L"  3、国内无法定损或修复的精密仪器\r\n"
                                 L"  4、易碎品\r\n"
                                 L"  5、家具（红木家具属于不保范围）\r\n";
// The amount field is in units of ten thousand yuan (RunFromForm multiplies it by 10000), so a
// typed 500 is the 5,000,000-yuan limit this names.
const wchar_t g_strAmountTooLarge[] = L"保额不可超过500万元";

// Where the controls sit, in pixels: the painted header and section bands
// are in pixels, so the controls between them are too, whatever the dialog
// font's units are. x, y, width, height. The second column's captions are
// right-aligned up to x 380; the insurance type's starts after the "说明"
// button, which it would otherwise cover.
struct ControlPlace
{
    // nId is a dialog control ID; an ID with no control in the dialog is skipped when the places
    // are applied.
    int nId, x, y, cx, cy;
};
// Applied once, after the base dialog is initialised; for example the second-column captions at x
// 300 with width 80 end at 380, where their marks begin.
const ControlPlace g_arrPlaces[] = {
    {IDC_INSSET_FROM_CAPTION, 10, 135, 80, 18},   {IDC_INSSET_MARK1, 90, 135, 5, 18},
    {IDC_INSSET_FROM_AREA, 95, 131, 150, 26},     {IDC_INSSET_FROM_ARROW, 245, 131, 26, 26},
    {IDC_INSSET_TO_CAPTION, 300, 135, 80, 18},    {IDC_INSSET_MARK2, 380, 135, 5, 18},
    {IDC_INSSET_TO_AREA, 385, 131, 150, 26},      {IDC_INSSET_TO_ARROW, 535, 131, 26, 26},
    {IDC_INSSET_CARGO_CAPTION, 10, 169, 80, 18},  {IDC_INSSET_MARK3, 90, 169, 5, 18},
    {IDC_INSSET_CARGO, 95, 165, 176, 200},        {IDC_INSSET_CARGO_HELP, 275, 165, 40, 24},
    {IDC_INSSET_TYPE_CAPTION, 316, 169, 64, 18},  {IDC_INSSET_MARK4, 380, 169, 5, 18},
    {IDC_INSSET_TYPE, 385, 165, 176, 200},        {IDC_INSSET_DEDUCTIBLE_CAPTION, 10, 203, 80, 18},
    {IDC_INSSET_DEDUCTIBLE, 95, 199, 700, 66},    {IDC_INSSET_RATE_CAPTION, 10, 276, 80, 18},
    {IDC_INSSET_RATE, 95, 272, 466, 24},          {IDC_INSSET_AMOUNT_CAPTION, 10, 308, 80, 18},
    {IDC_INSSET_MARK5, 90, 308, 5, 18},           {IDC_INSSET_AMOUNT, 95, 304, 150, 24},
    {IDC_INSSET_AMOUNT_UNIT, 250, 308, 40, 18},   {IDC_INSSET_PREMIUM_CAPTION, 300, 308, 80, 18},
    {IDC_INSSET_PREMIUM, 385, 304, 150, 24},      {IDC_INSSET_PREMIUM_UNIT, 540, 308, 20, 18},
    {IDC_INSSET_SURCHARGE, 95, 338, 700, 18},     {IDC_INSSET_PLATE_CAPTION, 10, 410, 80, 18},
    {IDC_INSSET_MARK6, 90, 410, 5, 18},           {IDC_INSSET_PLATE, 95, 406, 176, 24},
    {IDC_INSSET_PACKAGES_CAPTION, 300, 410, 80, 18}, {IDC_INSSET_MARK7, 380, 410, 5, 18},
    {IDC_INSSET_PACKAGES, 385, 406, 176, 24},     {IDC_INSSET_MARK9, 561, 410, 5, 18},
    {IDC_INSSET_WAYBILL_CAPTION, 10, 444, 80, 18}, {IDC_INSSET_MARK8, 90, 444, 5, 18},
    {IDC_INSSET_WAYBILL, 95, 440, 266, 24},       {IDC_INSSET_MARK10, 361, 444, 5, 18},
    {IDC_INSSET_BACK, 250, 490, 100, 32},         {IDC_INSSET_PAY, 370, 490, 100, 32},
};

} // namespace

IMPLEMENT_DYNAMIC(CInsuredSettingDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CInsuredSettingDlg, CBaseDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_INSSET_FROM_AREA, OnPickFrom)
ON_BN_CLICKED(IDC_INSSET_FROM_ARROW, OnPickFrom)
ON_BN_CLICKED(IDC_INSSET_TO_AREA, OnPickTo)
ON_BN_CLICKED(IDC_INSSET_TO_ARROW, OnPickTo)
ON_MESSAGE(WM_AREA_SELECTED, OnAreaSelected)
ON_BN_CLICKED(IDC_INSSET_CARGO_HELP, OnCargoClassHelp)
ON_CBN_SELCHANGE(IDC_INSSET_TYPE, OnInsuranceTypeChanged)
ON_CBN_SELCHANGE(IDC_INSSET_CARGO, OnCargoClassChanged)
ON_EN_CHANGE(IDC_INSSET_AMOUNT, OnAmountChanged)
ON_BN_CLICKED(IDC_INSSET_BACK, OnBackClicked)
ON_BN_CLICKED(IDC_INSSET_PAY, OnPayClicked)
ON_MESSAGE(WM_INSURANCE_CREATE_DONE, OnCreateDone)
ON_MESSAGE(WM_INSURANCE_PAY_RESULT, OnPayResult)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CInsuredSettingDlg::CInsuredSettingDlg(CWnd* pParent) : CBaseDialog(IDD_INSURED_SETTING, pParent)
{
    m_bShowTitleBar = 0;
}

CInsuredSettingDlg::~CInsuredSettingDlg()
{
    // Releases the owned area picker if one is still open; OpenPicker and HoldForPurchaseRun close
    // it the same way.
    CloseAreaPicker(m_pAreaPicker);
}

void CInsuredSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INSSET_FROM_AREA, m_btnFrom);
    DDX_Control(pDX, IDC_INSSET_FROM_ARROW, m_btnFromArrow);
    DDX_Control(pDX, IDC_INSSET_TO_AREA, m_btnTo);
    DDX_Control(pDX, IDC_INSSET_TO_ARROW, m_btnToArrow);
    DDX_Control(pDX, IDC_INSSET_CARGO_HELP, m_btnHelp);
    DDX_Control(pDX, IDC_INSSET_BACK, m_btnBack);
    DDX_Control(pDX, IDC_INSSET_PAY, m_btnPay);
    DDX_Control(pDX, IDC_INSSET_CARGO, m_comboCargo);
    DDX_Control(pDX, IDC_INSSET_TYPE, m_comboType);
    DDX_Control(pDX, IDC_INSSET_AMOUNT, m_editAmount);
}

BOOL CInsuredSettingDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, so the member controls are attached before the lines
    // below style and fill them.
    CBaseDialog::OnInitDialog();
    // The two fonts are kept as members because OnPaint draws the header and section bands with
    // them on every paint.
    CreateInsuranceFonts(m_font14, m_font22);
    ApplyAreaButtonLook(m_btnFrom);
    m_btnFrom.m_nBorderWidth = 1; // a 1-pixel frame
    ApplyAreaButtonLook(m_btnTo);
    m_btnTo.m_nBorderWidth = 1; // a 1-pixel frame
    // The two arrow buttons and the help button share one background colour and one hover colour.
    for (CKVButton* pButton : {&m_btnFromArrow, &m_btnToArrow, &m_btnHelp})
    {
        pButton->m_clrBack = 0xff2aa7d4;
        pButton->m_clrBackHover = 0xff2ac3d4;
    }
    // RequestRate and CreationRequest read the combo's current position, which matches these
    // tables only while the strings stay in table order.
    for (const wchar_t* psz : g_arrCargoClasses)
        m_comboCargo.AddString(psz);
    for (const wchar_t* psz : g_arrInsuranceTypes)
        m_comboType.AddString(psz);
    // The cue banners show as grey hints only while the edit is empty.
    SendDlgItemMessage(IDC_INSSET_PLATE, EM_SETCUEBANNER, TRUE, (LPARAM)L"输入车牌号码");
    SendDlgItemMessage(IDC_INSSET_PACKAGES, EM_SETCUEBANNER, TRUE, (LPARAM)L"输入如:20吨或50箱");
    SendDlgItemMessage(IDC_INSSET_WAYBILL, EM_SETCUEBANNER, TRUE, (LPARAM)L"输入运单号或发票号");
    // EM_LIMITTEXT caps typing at 12 characters for the packages field and 16 for the waybill.
    SendDlgItemMessage(IDC_INSSET_PACKAGES, EM_LIMITTEXT, 12);
    SendDlgItemMessage(IDC_INSSET_WAYBILL, EM_LIMITTEXT, 16);
    // At most 20 characters and 2 decimals, so an entry such as 12.25 (ten-thousand-yuan units) is
    // accepted.
    m_editAmount.m_nMaxLength = 20;
    m_editAmount.m_nMaxDecimals = 2;
    // The places are in pixels, which replace the template's dialog-unit layout; TRUE repaints
    // each control as it moves.
    for (const ControlPlace& place : g_arrPlaces)
        if (CWnd* pCtrl = GetDlgItem(place.nId))
            pCtrl->MoveWindow(place.x, place.y, place.cx, place.cy, TRUE);
    // TRUE leaves the default focus to the dialog manager.
    return TRUE;
}

void CInsuredSettingDlg::OnPaint()
{
    // Two section bands, handed to PaintInsurancePage together with the count 2, which must match
    // the array.
    const InsuranceSectionInfo sections[] = {{95, 269, L"被保险人及险种资费信息"}, {370, 104, L"货物及运输信息"}};
    PaintInsurancePage(this, (HFONT)m_font14.m_hObject, (HFONT)m_font22.m_hObject, sections, 2);
}

HBRUSH CInsuredSettingDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The deductible text bypasses CBaseDialog's colouring and keeps CDialog's default brush and
    // colours.
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_INSSET_DEDUCTIBLE)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // All other controls get the base brush; only the text colour is adjusted below.
    HBRUSH hbr = CBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT))
    {
        if (pWnd->GetDlgCtrlID() == IDC_INSSET_SURCHARGE)
            pDC->SetTextColor(0x3399ff);
        // A Static control whose text is exactly "*" is hidden while it is coloured for painting,
        // and it stays hidden after that.
        CString strText;
        pWnd->GetWindowText(strText);
        // Static controls only: an edit held during a purchase run colours as
        // static too, and its text may well be "*".
        wchar_t szClass[16] = L"";
        ::GetClassNameW(pWnd->m_hWnd, szClass, 16);
        // A class name longer than 15 characters is cut short by the buffer, but it still cannot
        // compare equal to "Static".
        if (nCtlColor == CTLCOLOR_STATIC && strText == L"*" && _wcsicmp(szClass, L"Static") == 0)
            pWnd->ShowWindow(SW_HIDE);
    }
    return hbr;
}

void CInsuredSettingDlg::OpenPicker(int nSelector)
{
    // Only one picker is open at a time: any earlier one is closed first.
    CloseAreaPicker(m_pAreaPicker);
    AreaPickerOptions options;
    // Selector 1 anchors the picker to the from button and any other value to the to button;
    // OnAreaSelected treats wParam 1 as from and 2 as to.
    options.nSelector = nSelector;
    options.nHeight = 256;
    options.nMinWholeLevel = 3;
    options.nMaxLevel = 2;
    options.bMunicipalityOneUp = 1;
    m_pAreaPicker = OpenAreaPicker(this, nSelector == 1 ? &m_btnFrom : &m_btnTo, options);
}

void CInsuredSettingDlg::OnPickFrom()
{
    OpenPicker(1);
}

void CInsuredSettingDlg::OnPickTo()
{
    OpenPicker(2);
}

LRESULT CInsuredSettingDlg::OnAreaSelected(WPARAM wParam, LPARAM lParam)
{
    if (m_bPayRunning)
        return 0; // the form is held: a late choice would change the route under the run
    const int nCode = (int)lParam;
    // Any other wParam changes no area but still asks for a rate.
    if (wParam == 1 || wParam == 2)
    {
        int& nArea = wParam == 1 ? m_nFromArea : m_nToArea;
        // Choosing the same area again returns early, so there is no new quote and the rate and
        // premium stay as they are.
        if (nCode == nArea)
            return 0;
        nArea = nCode;
        (wParam == 1 ? m_btnFrom : m_btnTo).SetButtonText(GetCommonData()->GetAreaName(nCode));
    }
    // RequestRate does nothing until both areas and both lists are chosen.
    RequestRate();
    return 0;
}

void CInsuredSettingDlg::OnCargoClassHelp()
{
    KvMessageBox(m_hWnd, g_strCargoHelp, L"说明", MB_OK | MB_ICONINFORMATION);
}

void CInsuredSettingDlg::OnInsuranceTypeChanged()
{
    // GetCurSel gives -1 when nothing is chosen; the deductible text is then left unchanged.
    int nType = m_comboType.GetCurSel();
    if (nType == 0 || nType == 1)
        SetDlgItemText(IDC_INSSET_DEDUCTIBLE, g_strDeductible12);
    else if (nType == 2)
        SetDlgItemText(IDC_INSSET_DEDUCTIBLE, CString(g_strDeductible12) + g_strDeductible3);
    RequestRate();
}

void CInsuredSettingDlg::OnCargoClassChanged()
{
    RequestRate();
}

bool CInsuredSettingDlg::ChoicesComplete() const
{
    // An area code of 0 means no area is chosen yet; a combo position of -1 means no selection.
    return m_nFromArea != 0 && m_nToArea != 0 && m_comboCargo.GetCurSel() >= 0 && m_comboType.GetCurSel() >= 0;
}

void CInsuredSettingDlg::RequestRate()
{
    if (!ChoicesComplete())
        return;
    // The rate is cleared before the request, so a failed quote leaves m_bQuoted at 0 and
    // CheckBeforePurchase refuses to buy at an old rate.
    m_dRate = 0;
    m_bQuoted = 0;
    SetDlgItemText(IDC_INSSET_RATE, L"");
    SetDlgItemText(IDC_INSSET_PREMIUM, L"");
    const int nCargo = m_comboCargo.GetCurSel(), nType = m_comboType.GetCurSel();
    Json::Value request(Json::objectValue);
    request["insurance_cargo_type"] = nCargo + 1;
    request["insurance_type"] = nType + 1;
    request["from_no"] = m_nFromArea;
    request["to_no"] = m_nToArea;
    CString strReply;
    // The request runs on the UI thread, so the form waits for the reply.
    int nResult = GetServiceRequest(g_strUrlInsuranceRate, &request, EXPIRY_RETURN_ONLY, strReply);
    if (!CheckInsuranceReply(m_hWnd, nResult, strReply, false))
        return;
    Json::Value root;
    int bSuccess = 0;
    CString strMessage;
    // Any reply that is not an object with IsSuccess and Message leaves the rate and premium
    // cleared.
    if (!ParseJsonReply(strReply, root) || !root.isObject() || !JsonGetBool(root, "IsSuccess", bSuccess) ||
        !JsonGetText(root, "Message", strMessage))
        return;
    const Json::Value& data = root["data"];
    // A null data counts as a quoted rate of 0; any other non-numeric data gives no quote.
    if (!bSuccess || !(data.isNumeric() || data.isNull()))
        return;
    m_dRate = data.isNull() ? 0.0 : data.asDouble();
    m_bQuoted = 1;
    // These are the choices the rate belongs to; IsQuoteCurrent compares them with the form before
    // a purchase.
    m_nQuotedFrom = m_nFromArea;
    m_nQuotedTo = m_nToArea;
    m_nQuotedCargo = nCargo;
    m_nQuotedType = nType;
    SetDlgItemText(IDC_INSSET_RATE, strMessage);
    // Recomputes the premium at the new rate for an amount that was already typed.
    UpdatePremium();
}

bool CInsuredSettingDlg::UpdatePremium()
{
    CString strAmount;
    GetDlgItemText(IDC_INSSET_AMOUNT, strAmount);
    // An empty amount is not an error, and the premium field stays as RequestRate left it.
    if (strAmount.IsEmpty())
        return true;
    // _wtof yields 0 for text it cannot read, so such text gives a premium of 0 here.
    float fAmount = (float)_wtof(strAmount);
    if (fAmount > 500.0f)
    {
        Notice(g_strAmountTooLarge);
        return false;
    }
    // After a failed quote m_dRate is 0 here; CheckBeforePurchase recomputes the premium from a
    // current quote before anything is bought.
    m_dPremium = ComputePremium(fAmount, m_dRate);
    // Only the rounded value is displayed; the unrounded m_dPremium is what the creation request
    // sends.
    m_dPremiumShown = RoundPremiumShown(m_dPremium);
    SetDlgItemText(IDC_INSSET_PREMIUM, FormatG(m_dPremiumShown));
    return true;
}

void CInsuredSettingDlg::OnAmountChanged()
{
    if (!ChoicesComplete())
        return;
    if (!UpdatePremium())
    {
        // Clearing the amount fires EN_CHANGE again; the empty text then makes UpdatePremium
        // return true, so there is no loop.
        SetDlgItemText(IDC_INSSET_AMOUNT, L"");
        SetDlgItemText(IDC_INSSET_PREMIUM, L"");
    }
}

void CInsuredSettingDlg::OnBackClicked()
{
    CWnd* pParent = GetParent();
    // wParam 1 makes the host show the information page. The message is posted, so the switch
    // happens only after this handler returns.
    if (pParent)
        pParent->PostMessage(WM_INSURANCE_SWITCH_PAGE, 1, 0);
}

int CInsuredSettingDlg::Notice(const CString& strText, UINT nType)
{
    // nType adds buttons, for example MB_OKCANCEL; ConfirmAndPay checks the returned IDOK before
    // charging the wallet.
    return KvMessageBox(m_hWnd, strText, g_strMsgBoxCaption, nType | MB_ICONINFORMATION);
}

// The publish form's data, set-up, layout, required marks and colours.
#include "client/orders/ReleaseOrderSettingDlg.h"
#include "client/orders/PublishText.h"
#include "client/orders/ReleaseOrderSelCarDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "resources/KitRes.h"
#include "resources/OrdersRes.h"
#include "ui/DataSelDropDlg.h"
#include "ui/SelectAreaDlg.h"
#include "ui/SoftKeyboardDlg.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CReleaseOrderSettingDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CReleaseOrderSettingDlg, CBaseDialog)
ON_CBN_SELCHANGE(IDC_ROS_TRUCK_TYPE, OnTruckTypeChanged)
ON_BN_CLICKED(IDC_ROS_FROM_AREA, OnBtnFromArea)
ON_BN_CLICKED(IDC_ROS_FROM_DROP, OnBtnFromArea)
ON_BN_CLICKED(IDC_ROS_TO_AREA, OnBtnToArea)
ON_BN_CLICKED(IDC_ROS_TO_DROP, OnBtnToArea)
ON_BN_CLICKED(IDC_ROS_GOODS, OnBtnGoodsType)
ON_BN_CLICKED(IDC_ROS_GOODS_DROP, OnBtnGoodsType)
ON_MESSAGE(WM_DROPSEL_CHOSEN, OnGoodsTypeChosen)
ON_MESSAGE(WM_AREA_SELECTED, OnAreaSelected)
ON_MESSAGE(WM_REPUBLISH_ORDER, OnRepublishOrder)
ON_BN_CLICKED(IDC_ROS_SUBMIT, OnBtnSubmit)
ON_EN_CHANGE(IDC_ROS_PHONE, OnPhoneChanged)
ON_EN_CHANGE(IDC_ROS_AMOUNT, UpdateCargoText)
ON_CBN_SELCHANGE(IDC_ROS_UNIT, UpdateCargoText)
ON_EN_CHANGE(IDC_ROS_TRUCKS, OnCarCountChanged)
ON_CBN_SELCHANGE(IDC_ROS_OFFER_GOODS, OnOfferGoodsTypeChanged)
ON_CBN_SELCHANGE(IDC_ROS_TRUCK_LENGTH, OnTruckLengthChanged)
ON_EN_CHANGE(IDC_ROS_PRICE, OnPriceChanged)
ON_EN_CHANGE(IDC_ROS_OFFER_AMOUNT, OnOfferAmountChanged)
ON_EN_CHANGE(IDC_ROS_REWARD, OnRewardChanged)
ON_EN_CHANGE(IDC_ROS_VALIDITY, OnValidityChanged)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_MESSAGE(WM_MATCH_RESULT, OnMatchResult)
ON_MESSAGE(WM_CAR_SOURCE_CHANGED, OnCarSourceChanged)
ON_MESSAGE(WM_TRUCK_LIST_READY, OnTruckListReady)
ON_CONTROL(CBN_KILLFOCUS, IDC_ROS_FROM_PLACE, OnPlaceKillFocus)
ON_CONTROL(CBN_KILLFOCUS, IDC_ROS_TO_PLACE, OnPlaceKillFocus)
ON_CBN_EDITCHANGE(IDC_ROS_FROM_PLACE, OnFromPlaceEditChange)
ON_CBN_EDITCHANGE(IDC_ROS_TO_PLACE, OnToPlaceEditChange)
ON_CBN_SELCHANGE(IDC_ROS_FROM_PLACE, OnFromPlaceSelChange)
ON_CBN_SELCHANGE(IDC_ROS_TO_PLACE, OnToPlaceSelChange)
ON_MESSAGE(WM_INPUT_TIPS_READY, OnInputTipChosen)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace
{
// A static's top is 27 below the row above and an input's top is 22 below it, so the statics of a
// row sit 5 pixels lower than its inputs.
const int kLabelGap = 27;       // labels and marks below the row above
const int kInputGap = 22;       // input controls below the row above
// Example: after a row ending at 78, a 24-high place box at top 100 reports a bottom of 174, so
// the next row's inputs start at 196.
const int kComboListExtra = 50; // a place box of the detailed-address row counts this more for its list
const int kMessageHeight = 60;
// The car-source box starts here unless the stacked rows already reach lower; see
// LayoutTruckOrder.
const int kCarSourceBoxTop = 361;
const int kCarSourceBoxHeight = 110;

// The rows of the form, as Relayout stacks them.
const int g_rowDetail[] = {IDC_ROS_FROM_PLACE_LABEL, IDC_ROS_FROM_PLACE, IDC_ROS_FROM_PLACE_MARK,
                           IDC_ROS_TO_PLACE_LABEL,   IDC_ROS_TO_PLACE,   IDC_ROS_TO_PLACE_MARK};
const int g_rowTruck[] = {IDC_ROS_TRUCK_TYPE_LABEL,   IDC_ROS_TRUCK_TYPE,   IDC_ROS_TRUCK_TYPE_MARK,
                          IDC_ROS_TRUCK_LENGTH_LABEL, IDC_ROS_TRUCK_LENGTH, IDC_ROS_TRUCK_LENGTH_MARK};
const int g_rowTimePhone[] = {IDC_ROS_LOAD_TIME_LABEL, IDC_ROS_LOAD_TIME, IDC_ROS_LOAD_TIME_MARK,
                              IDC_ROS_PHONE_LABEL,     IDC_ROS_PHONE,     IDC_ROS_PHONE_MARK};
const int g_rowGoods[] = {IDC_ROS_GOODS_LABEL,  IDC_ROS_GOODS,  IDC_ROS_GOODS_DROP, IDC_ROS_GOODS_MARK,
                          IDC_ROS_AMOUNT_LABEL, IDC_ROS_AMOUNT, IDC_ROS_UNIT,       IDC_ROS_AMOUNT_MARK};
const int g_rowTrucks[] = {IDC_ROS_TRUCKS_LABEL, IDC_ROS_TRUCKS, IDC_ROS_TRUCKS_UNIT, IDC_ROS_TRUCKS_MARK};
const int g_rowMessage[] = {IDC_ROS_MESSAGE_LABEL, IDC_ROS_MESSAGE};
const int g_rowOfferGoods[] = {IDC_ROS_OFFER_GOODS_LABEL, IDC_ROS_OFFER_GOODS, IDC_ROS_OFFER_GOODS_MARK};
const int g_rowOfferAmount[] = {IDC_ROS_OFFER_AMOUNT_LABEL, IDC_ROS_OFFER_AMOUNT, IDC_ROS_OFFER_UNIT,
                                IDC_ROS_OFFER_AMOUNT_MARK};
const int g_rowPriceReward[] = {IDC_ROS_PRICE_LABEL,  IDC_ROS_PRICE,  IDC_ROS_PRICE_UNIT,  IDC_ROS_PRICE_MARK,
                                IDC_ROS_REWARD_LABEL, IDC_ROS_REWARD, IDC_ROS_REWARD_UNIT, IDC_ROS_REWARD_MARK};
const int g_rowValidity[] = {IDC_ROS_VALIDITY_LABEL, IDC_ROS_VALIDITY, IDC_ROS_VALIDITY_UNIT,
                             IDC_ROS_VALIDITY_MARK};
// Together these are the offer-goods, offer-amount, price/reward and validity rows, 19 ids.
// Relayout hides all of them for kinds 0 and 1 before any layout runs.
const int g_specialOfferIds[] = {
    IDC_ROS_OFFER_GOODS_LABEL,  IDC_ROS_OFFER_GOODS,  IDC_ROS_OFFER_GOODS_MARK, IDC_ROS_OFFER_AMOUNT_LABEL,
    IDC_ROS_OFFER_AMOUNT,       IDC_ROS_OFFER_UNIT,   IDC_ROS_OFFER_AMOUNT_MARK, IDC_ROS_PRICE_LABEL,
    IDC_ROS_PRICE,              IDC_ROS_PRICE_UNIT,   IDC_ROS_PRICE_MARK,        IDC_ROS_REWARD_LABEL,
    IDC_ROS_REWARD,             IDC_ROS_REWARD_UNIT,  IDC_ROS_REWARD_MARK,       IDC_ROS_VALIDITY_LABEL,
    IDC_ROS_VALIDITY,           IDC_ROS_VALIDITY_UNIT, IDC_ROS_VALIDITY_MARK};
// Hidden on every Relayout; BindKeypad also turns the keypad off when they get focus.
const int g_unusedEdits[] = {IDC_ROS_UNUSED_EDIT1, IDC_ROS_UNUSED_EDIT2};
// All 16 required marks: OnCtlColor colours them by their text, and UpdateRequiredMarks repaints
// each of them after setting that text.
const int g_allMarks[] = {IDC_ROS_FROM_MARK,        IDC_ROS_FROM_PLACE_MARK,  IDC_ROS_TRUCK_TYPE_MARK,
                          IDC_ROS_LOAD_TIME_MARK,   IDC_ROS_GOODS_MARK,       IDC_ROS_TRUCKS_MARK,
                          IDC_ROS_OFFER_GOODS_MARK, IDC_ROS_PRICE_MARK,       IDC_ROS_VALIDITY_MARK,
                          IDC_ROS_TO_MARK,          IDC_ROS_TO_PLACE_MARK,    IDC_ROS_TRUCK_LENGTH_MARK,
                          IDC_ROS_PHONE_MARK,       IDC_ROS_AMOUNT_MARK,      IDC_ROS_OFFER_AMOUNT_MARK,
                          IDC_ROS_REWARD_MARK};

// Gives correct counts only for real arrays; a pointer passed in would count its own size.
#define KV_COUNT(a) (int)(sizeof(a) / sizeof((a)[0]))

// Statics (labels, units and marks) sit lower in a row than the inputs.
bool IsRowStatic(int nId)
{
    // The units count as statics, but IDC_ROS_UNIT (a combo box) and the goods drop button do not,
    // so PlaceRow places those at the input gap.
    switch (nId)
    {
    case IDC_ROS_FROM_PLACE_LABEL: case IDC_ROS_FROM_PLACE_MARK: case IDC_ROS_TO_PLACE_LABEL:
    case IDC_ROS_TO_PLACE_MARK: case IDC_ROS_TRUCK_TYPE_LABEL: case IDC_ROS_TRUCK_TYPE_MARK:
    case IDC_ROS_TRUCK_LENGTH_LABEL: case IDC_ROS_TRUCK_LENGTH_MARK: case IDC_ROS_LOAD_TIME_LABEL:
    case IDC_ROS_LOAD_TIME_MARK: case IDC_ROS_PHONE_LABEL: case IDC_ROS_PHONE_MARK: case IDC_ROS_GOODS_LABEL:
    case IDC_ROS_GOODS_MARK: case IDC_ROS_AMOUNT_LABEL: case IDC_ROS_AMOUNT_MARK: case IDC_ROS_TRUCKS_LABEL:
    case IDC_ROS_TRUCKS_UNIT: case IDC_ROS_TRUCKS_MARK: case IDC_ROS_MESSAGE_LABEL:
    case IDC_ROS_OFFER_GOODS_LABEL: case IDC_ROS_OFFER_GOODS_MARK: case IDC_ROS_OFFER_AMOUNT_LABEL:
    case IDC_ROS_OFFER_UNIT: case IDC_ROS_OFFER_AMOUNT_MARK: case IDC_ROS_PRICE_LABEL: case IDC_ROS_PRICE_UNIT:
    case IDC_ROS_PRICE_MARK: case IDC_ROS_REWARD_LABEL: case IDC_ROS_REWARD_UNIT: case IDC_ROS_REWARD_MARK:
    case IDC_ROS_VALIDITY_LABEL: case IDC_ROS_VALIDITY_UNIT: case IDC_ROS_VALIDITY_MARK: case IDC_ROS_NOTE:
        return true;
    default:
        return false;
    }
}

// A linear search over the 16 marks; OnCtlColor runs it for each static it colours.
bool IsMark(int nId)
{
    for (int nMark : g_allMarks)
    {
        if (nMark == nId)
            return true;
    }
    return false;
}

// Bordered, with hover colours equal to the normal ones, so hovering does not change how the
// button looks.
void StyleAreaButton(CKVButton& button)
{
    button.m_bBorder = 1;
    button.m_bNoPressOffset = 1;
    button.m_nBorderWidth = 1;
    button.m_clrBack = button.m_clrBackHover = 0xff2aa7d4;
    button.m_clrText = button.m_clrTextHover = 0xff000000;
    button.m_nTextAlign = 1;
}

// Unlike the area buttons, the drop buttons change their background on hover; the text colour
// stays the same.
void StyleDropButton(CKVButton& button)
{
    button.m_bNoPressOffset = 1;
    button.m_clrBack = 0xff2aa7d4;
    button.m_clrBackHover = 0xff2ac3d4;
    button.m_clrText = button.m_clrTextHover = 0xffffffff;
}
} // namespace

CReleaseOrderSettingDlg::CReleaseOrderSettingDlg(CWnd* pParent) : CBaseDialog(IDD_RELEASE_ORDER_SETTING, pParent)
{
    m_bShowTitleBar = 0;
    // Empty until LayoutTruckOrder places the box; OnPaint draws nothing while it is empty.
    m_rcCarSourceBox.SetRectEmpty();
    // the loading-time picker's window class
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&icc);
}

// Each owned window that was created has its window destroyed, if that window still exists, and is
// then deleted and nulled. IsWindow is checked because a child's window goes when the form's
// window goes, which can happen before this destructor runs.
CReleaseOrderSettingDlg::~CReleaseOrderSettingDlg()
{
    auto destroy = [](auto*& pWnd) {
        if (pWnd)
        {
            if (::IsWindow(pWnd->m_hWnd))
                pWnd->DestroyWindow();
            delete pWnd;
            pWnd = nullptr;
        }
    };
    destroy(m_pKeypad);
    destroy(m_pGoodsTypeDrop);
    destroy(m_pAreaPicker);
    destroy(m_pCarSourcePicker);
    m_inputTips[0].RemoveAll();
    m_inputTips[1].RemoveAll();
    m_friendTrucks.RemoveAll();
    m_officialTrucks.RemoveAll();
    // Both brushes are created lazily in OnCtlColor, so one or both may never have been made.
    m_brushWhite.DeleteObject();
    m_brushBox.DeleteObject();
}

// Attaches the member buttons, combo boxes, edits and the date picker to their template controls;
// OnInitDialog styles and fills them through these members.
void CReleaseOrderSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ROS_FROM_AREA, m_btnFromArea);
    DDX_Control(pDX, IDC_ROS_FROM_DROP, m_btnFromAreaDrop);
    DDX_Control(pDX, IDC_ROS_TO_AREA, m_btnToArea);
    DDX_Control(pDX, IDC_ROS_TO_DROP, m_btnToAreaDrop);
    DDX_Control(pDX, IDC_ROS_SUBMIT, m_btnSubmit);
    DDX_Control(pDX, IDC_ROS_GOODS, m_btnGoodsType);
    DDX_Control(pDX, IDC_ROS_GOODS_DROP, m_btnGoodsTypeDrop);
    DDX_Control(pDX, IDC_ROS_LOAD_TIME, m_loadTime);
    DDX_Control(pDX, IDC_ROS_FROM_PLACE, m_comboFromPlace);
    DDX_Control(pDX, IDC_ROS_TO_PLACE, m_comboToPlace);
    DDX_Control(pDX, IDC_ROS_TRUCK_TYPE, m_comboTruckType);
    DDX_Control(pDX, IDC_ROS_TRUCK_LENGTH, m_comboTruckLength);
    DDX_Control(pDX, IDC_ROS_UNIT, m_comboUnit);
    DDX_Control(pDX, IDC_ROS_OFFER_GOODS, m_comboOfferGoods);
    DDX_Control(pDX, IDC_ROS_AMOUNT, m_editAmount);
    DDX_Control(pDX, IDC_ROS_TRUCKS, m_editTrucks);
    DDX_Control(pDX, IDC_ROS_OFFER_AMOUNT, m_editOfferAmount);
    DDX_Control(pDX, IDC_ROS_PRICE, m_editPrice);
    DDX_Control(pDX, IDC_ROS_REWARD, m_editReward);
    DDX_Control(pDX, IDC_ROS_VALIDITY, m_editValidity);
}

BOOL CReleaseOrderSettingDlg::OnInitDialog()
{
    // Called first, so the controls that DoDataExchange attaches exist before anything below uses
    // the members.
    CBaseDialog::OnInitDialog();
    StyleAreaButton(m_btnFromArea);
    StyleAreaButton(m_btnToArea);
    StyleAreaButton(m_btnGoodsType);
    StyleDropButton(m_btnFromAreaDrop);
    StyleDropButton(m_btnToAreaDrop);
    StyleDropButton(m_btnGoodsTypeDrop);
    // whole numbers only; long enough that an out-of-range value can be typed and refused
    CKVNumEdit* numberEdits[] = {&m_editAmount, &m_editTrucks, &m_editOfferAmount,
                                 &m_editPrice,  &m_editReward, &m_editValidity};
    for (CKVNumEdit* pEdit : numberEdits)
    {
        // Six digits and no decimals: 999999 is the largest value that can be typed.
        pEdit->m_nMaxLength = 6;
        pEdit->m_nMaxDecimals = 0;
    }

    // A single modeless keypad child, created once and always shown; BindKeypad points it at
    // whichever edit takes focus, and the layouts move it.
    m_pKeypad = new CSoftKeyboardDlg(this);
    m_pKeypad->Create(IDD_KV_SOFTKEYBOARD, this);
    m_pKeypad->ShowWindow(SW_SHOW);
    // The message box takes at most 30 characters.
    SendDlgItemMessage(IDC_ROS_MESSAGE, EM_LIMITTEXT, 30);

    CStringArray truckTypes;
    GetTruckTypes(truckTypes);
    for (int i = 0; i < truckTypes.GetSize(); i++)
        m_comboTruckType.AddString(truckTypes[i]);
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly to fill the length list
    // for the first type and to run the match.
    m_comboTruckType.SetCurSel(0);
    OnTruckTypeChanged();

    GetGoodsTypes(m_goodsTypes);
    m_comboUnit.AddString(L"吨");
    m_comboUnit.AddString(L"方");
    m_comboUnit.SetCurSel(0);
    m_comboOfferGoods.AddString(L"重货");
    m_comboOfferGoods.AddString(L"泡货");
    // Users of type 2 get no "整车" choice. The list keeps this order: 重货, 泡货, then 整车 when present.
    if (GetCommonData()->GetSession().user_type != 2)
        m_comboOfferGoods.AddString(L"整车");
    m_comboOfferGoods.SetCurSel(0);
    m_loadTime.SetFormat(L"yyyy-MM-dd HH:mm");

    CCommonData* pData = GetCommonData();
    const SessionInfo session = pData->GetSession();
    CString strPhone;
    // The phone saved under "OrderPhone" for this user comes first; the session's phone fills in
    // when nothing is saved.
    pData->ReadUserConfig(session.user_id, L"OrderPhone", strPhone);
    if (strPhone.IsEmpty())
        strPhone = session.phone;
    // This limit is also read back in UpdateRequiredMarks and passed to CheckPhone.
    SendDlgItemMessage(IDC_ROS_PHONE, EM_LIMITTEXT, 12);
    // SetDlgItemText raises EN_CHANGE, which the message map sends to OnPhoneChanged while
    // m_bSettingPhone is 1.
    m_bSettingPhone = 1;
    SetDlgItemText(IDC_ROS_PHONE, strPhone);
    m_bSettingPhone = 0;

    // The car-count label and the car-source picker exist only for kind 0; for the other kinds
    // m_pCarSourcePicker stays null and the layouts skip it.
    GetDlgItem(IDC_ROS_CAR_COUNT)->ShowWindow(SW_HIDE);
    if (m_nKind == 0)
    {
        m_strCarCountText = L"用车1辆";
        m_pCarSourcePicker = new CReleaseOrderSelCarDlg(this);
        m_pCarSourcePicker->Create(IDD_RELEASE_ORDER_SELCAR, this);
        m_pCarSourcePicker->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_ROS_CAR_COUNT)->ShowWindow(SW_SHOW);
    }
    // Profiles that are not official start with car source 1; UpdateSubmitColours then picks that
    // source's button colours.
    if (!pData->GetProfile().is_official)
        m_nCarSource = 1;
    UpdateSubmitColours();

    m_btnGoodsType.m_nTextAlign = 2;
    m_btnGoodsType.SetButtonText(L"普货");
    SetDlgItemText(IDC_ROS_TRUCKS, L"1");
    SetDlgItemText(IDC_ROS_OFFER_AMOUNT, L"1");
    SetDlgItemText(IDC_ROS_REWARD, L"10");
    SetDlgItemText(IDC_ROS_VALIDITY, L"2");
    // The message starts as the cargo text followed by the car-count text, which is "用车1辆" for
    // kind 0 and empty for the other kinds.
    SetDlgItemText(IDC_ROS_MESSAGE, m_strCargoText + m_strCarCountText);
    // Runs last, after every visibility choice above, because it places only the controls that are
    // visible.
    Relayout();
    return TRUE;
}

// ---- layout -------------------------------------------------------------------------------------

CString CReleaseOrderSettingDlg::ControlText(int nId) const
{
    CString str;
    GetDlgItemText(nId, str);
    return str;
}

// Ids with no control in the template are skipped.
void CReleaseOrderSettingDlg::ShowControls(const int* pIds, int nCount, bool bShow)
{
    for (int i = 0; i < nCount; i++)
    {
        if (CWnd* pCtrl = GetDlgItem(pIds[i]))
            pCtrl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    }
}

// Moves each visible control to nBottom plus its gap, keeping its x, width and height, and returns
// the lowest bottom among them. A row with nothing visible returns nBottom unchanged and takes no
// space. Example: nBottom 78, a label placed at 105, a 24-high edit at 100, returns 124.
int CReleaseOrderSettingDlg::PlaceRow(const int* pIds, int nCount, int nBottom)
{
    int nNewBottom = nBottom;
    for (int i = 0; i < nCount; i++)
    {
        CWnd* pCtrl = GetDlgItem(pIds[i]);
        // its own flag: the form itself may not be shown yet
        if (!pCtrl || !(pCtrl->GetStyle() & WS_VISIBLE))
            continue;
        CRect rc;
        pCtrl->GetWindowRect(&rc);
        // GetWindowRect gives screen coordinates, and MoveWindow on a child takes the form's
        // client coordinates.
        ScreenToClient(&rc);
        const int nTop = nBottom + (IsRowStatic(pIds[i]) ? kLabelGap : kInputGap);
        pCtrl->MoveWindow(rc.left, nTop, rc.Width(), rc.Height());
        int nControlBottom = nTop + rc.Height();
        if (pIds[i] == IDC_ROS_FROM_PLACE || pIds[i] == IDC_ROS_TO_PLACE)
            nControlBottom += kComboListExtra;
        if (nControlBottom > nNewBottom)
            nNewBottom = nControlBottom;
    }
    return nNewBottom;
}

void CReleaseOrderSettingDlg::Relayout()
{
    // The detailed address shows when 0 < distance < 200 or when both areas are the same non-zero
    // id. Example: distance 250 with different areas gives 0; the same area on both sides gives 1
    // whatever the distance.
    m_bShowDetailAddress =
        (m_fDistance > 0 && m_fDistance < 200) || (m_nFromArea == m_nToArea && m_nFromArea > 0) ? 1 : 0;
    // Kinds 0 and 1 hide every special-offer control, and car source 0 always shows the detailed
    // address.
    if (m_nKind == 0 || m_nKind == 1)
    {
        ShowControls(g_specialOfferIds, KV_COUNT(g_specialOfferIds), false);
        if (m_nCarSource == 0)
            m_bShowDetailAddress = 1;
    }
    ShowControls(g_unusedEdits, KV_COUNT(g_unusedEdits), false);
    // Any kind other than 0 and 1 gets the special-offer layout.
    if (m_nKind == 0)
        LayoutTruckOrder();
    else if (m_nKind == 1)
        LayoutCargoOrder();
    else
        LayoutSpecialOffer();
    // Must follow the layout: the layouts show whole rows, marks included, and UpdateRequiredMarks
    // then hides the marks that this kind does not need.
    UpdateRequiredMarks();
    // Erases the whole form, so the car-source box is repainted at its new place or cleared from
    // its old one.
    Invalidate(TRUE);
}

// The lower edge of the departure/destination row, which stays where the template puts it.
static int FirstRowBottom(CWnd* pForm)
{
    CRect rc;
    pForm->GetDlgItem(IDC_ROS_FROM_AREA)->GetWindowRect(&rc);
    pForm->ScreenToClient(&rc);
    return rc.bottom;
}

// Reads the control's current place, so the layouts can keep its x and its size while changing its
// top.
static CRect ChildRect(CWnd* pForm, int nId)
{
    CRect rc;
    pForm->GetDlgItem(nId)->GetWindowRect(&rc);
    pForm->ScreenToClient(&rc);
    return rc;
}

void CReleaseOrderSettingDlg::LayoutTruckOrder()
{
    ShowControls(g_rowDetail, KV_COUNT(g_rowDetail), m_bShowDetailAddress != 0);
    int nBottom = FirstRowBottom(this);
    // Rows stack in order: the detailed address (when shown), truck, time and phone, goods, and
    // trucks; then come the message, the note and the car-source box.
    nBottom = PlaceRow(g_rowDetail, KV_COUNT(g_rowDetail), nBottom);
    nBottom = PlaceRow(g_rowTruck, KV_COUNT(g_rowTruck), nBottom);
    nBottom = PlaceRow(g_rowTimePhone, KV_COUNT(g_rowTimePhone), nBottom);
    nBottom = PlaceRow(g_rowGoods, KV_COUNT(g_rowGoods), nBottom);
    // Read after the goods row has moved, so the keypad goes just below the amount box's new
    // place.
    const CRect rcAmount = ChildRect(this, IDC_ROS_AMOUNT);
    nBottom = PlaceRow(g_rowTrucks, KV_COUNT(g_rowTrucks), nBottom);
    if (m_pKeypad)
    {
        CRect rcPad;
        m_pKeypad->GetWindowRect(&rcPad);
        // The keypad sits 15 right of the amount label and 7 below the amount box. Its height is
        // not added to nBottom, so the rows below keep their places.
        m_pKeypad->MoveWindow(ChildRect(this, IDC_ROS_AMOUNT_LABEL).left + 15, rcAmount.bottom + 7, rcPad.Width(),
                              rcPad.Height());
    }
    const CRect rcLabel = ChildRect(this, IDC_ROS_MESSAGE_LABEL);
    GetDlgItem(IDC_ROS_MESSAGE_LABEL)->MoveWindow(rcLabel.left, nBottom + kLabelGap, rcLabel.Width(), rcLabel.Height());
    const CRect rcMessage = ChildRect(this, IDC_ROS_MESSAGE);
    // The message box has a fixed height of 60, and nBottom moves on by 22 + 60. Example: nBottom
    // 300 puts the label at 327, the box at 322 to 382, and the note at 392.
    GetDlgItem(IDC_ROS_MESSAGE)->MoveWindow(rcMessage.left, nBottom + kInputGap, rcMessage.Width(), kMessageHeight);
    nBottom += kInputGap + kMessageHeight;
    const CRect rcNote = ChildRect(this, IDC_ROS_NOTE);
    GetDlgItem(IDC_ROS_NOTE)->MoveWindow(rcNote.left, nBottom + 10, rcNote.Width(), rcNote.Height());
    nBottom += 10 + rcNote.Height();

    // The box keeps 12 pixels from the form's right edge when the form is
    // narrower, and goes below the note when the detailed-address rows push
    // the rows down that far.
    CRect rcClient;
    GetClientRect(&rcClient);
    // The larger of nBottom + 8 and 361: a bottom of 330 gives 361, and a bottom of 400 gives 408.
    const int nBoxTop = nBottom + 8 > kCarSourceBoxTop ? nBottom + 8 : kCarSourceBoxTop;
    // The left edge is 12; the right edge is the smaller of client width - 12 and 495. A 480-wide
    // form gives 468.
    m_rcCarSourceBox.SetRect(12, nBoxTop, rcClient.right - 12 < 495 ? rcClient.right - 12 : 495,
                             nBoxTop + kCarSourceBoxHeight);
    if (m_pCarSourcePicker)
    {
        CRect rcPicker;
        m_pCarSourcePicker->GetWindowRect(&rcPicker);
        // kept above the box's horizontal line, which it would otherwise cover
        const int nPickerTop = m_rcCarSourceBox.top + 5;
        // Always 75, since the box is 110 high: 110 - 30 - 5. The picker is cut to 75 when it is
        // taller.
        const int nRoom = m_rcCarSourceBox.bottom - 30 - nPickerTop;
        m_pCarSourcePicker->MoveWindow(37, nPickerTop, rcPicker.Width(),
                                       rcPicker.Height() < nRoom ? rcPicker.Height() : nRoom);
    }
    const CRect rcSubmit = ChildRect(this, IDC_ROS_SUBMIT);
    // 15 in from the box's right edge and 40 below its top. It stays right of the vertical line
    // that OnPaint draws 120 from that edge as long as the button is at most 105 wide.
    m_btnSubmit.MoveWindow(m_rcCarSourceBox.right - 15 - rcSubmit.Width(), m_rcCarSourceBox.top + 40,
                           rcSubmit.Width(), rcSubmit.Height());
    const CRect rcCount = ChildRect(this, IDC_ROS_CAR_COUNT);
    // 23 above the box's bottom, inside the 30-pixel strip under the horizontal line that OnPaint
    // draws.
    GetDlgItem(IDC_ROS_CAR_COUNT)->MoveWindow(rcCount.left, m_rcCarSourceBox.bottom - 23, rcCount.Width(),
                                              rcCount.Height());
}

void CReleaseOrderSettingDlg::LayoutCargoOrder()
{
    ShowControls(g_rowDetail, KV_COUNT(g_rowDetail), false);
    ShowControls(g_rowTruck, KV_COUNT(g_rowTruck), false);
    ShowControls(g_rowTimePhone, KV_COUNT(g_rowTimePhone), false);
    ShowControls(g_rowTrucks, KV_COUNT(g_rowTrucks), false);
    // Only the goods row is stacked below the departure row; the other rows are hidden above.
    int nBottom = PlaceRow(g_rowGoods, KV_COUNT(g_rowGoods), FirstRowBottom(this));
    if (m_pKeypad)
    {
        CRect rcPad;
        m_pKeypad->GetWindowRect(&rcPad);
        // Here the keypad sits 22 below the unit box and counts in nBottom, so the message goes
        // below it.
        const int nTop = ChildRect(this, IDC_ROS_UNIT).bottom + 22;
        m_pKeypad->MoveWindow(ChildRect(this, IDC_ROS_AMOUNT_LABEL).left + 15, nTop, rcPad.Width(), rcPad.Height());
        nBottom = nTop + rcPad.Height();
    }
    const CRect rcLabel = ChildRect(this, IDC_ROS_MESSAGE_LABEL);
    GetDlgItem(IDC_ROS_MESSAGE_LABEL)->MoveWindow(rcLabel.left, nBottom + kLabelGap, rcLabel.Width(), rcLabel.Height());
    const CRect rcMessage = ChildRect(this, IDC_ROS_MESSAGE);
    GetDlgItem(IDC_ROS_MESSAGE)->MoveWindow(rcMessage.left, nBottom + kInputGap, rcMessage.Width(), kMessageHeight);
    nBottom += kInputGap + kMessageHeight;
    const CRect rcSubmit = ChildRect(this, IDC_ROS_SUBMIT);
    m_btnSubmit.MoveWindow(rcSubmit.left, nBottom + kInputGap, rcSubmit.Width(), rcSubmit.Height());
    const CRect rcNote = ChildRect(this, IDC_ROS_NOTE);
    GetDlgItem(IDC_ROS_NOTE)->MoveWindow(rcNote.left, nBottom + kLabelGap, rcNote.Width(), rcNote.Height());
    // No car-source box for this kind, so OnPaint draws none.
    m_rcCarSourceBox.SetRectEmpty();
}

void CReleaseOrderSettingDlg::LayoutSpecialOffer()
{
    const int hidden[] = {IDC_ROS_LOAD_TIME_LABEL, IDC_ROS_LOAD_TIME, IDC_ROS_LOAD_TIME_MARK, IDC_ROS_PHONE_LABEL,
                          IDC_ROS_PHONE,           IDC_ROS_PHONE_MARK, IDC_ROS_MESSAGE_LABEL, IDC_ROS_MESSAGE};
    ShowControls(g_rowDetail, KV_COUNT(g_rowDetail), false);
    ShowControls(hidden, KV_COUNT(hidden), false);
    ShowControls(g_rowTrucks, KV_COUNT(g_rowTrucks), false);
    ShowControls(g_rowGoods, KV_COUNT(g_rowGoods), false);
    ShowControls(g_rowOfferGoods, KV_COUNT(g_rowOfferGoods), true);
    // A whole-truck offer shows the truck type and length row in place of the offer-amount row.
    ShowControls(g_rowOfferAmount, KV_COUNT(g_rowOfferAmount), m_bWholeTruck == 0);
    ShowControls(g_rowTruck, KV_COUNT(g_rowTruck), m_bWholeTruck != 0);
    ShowControls(g_rowPriceReward, KV_COUNT(g_rowPriceReward), true);
    ShowControls(g_rowValidity, KV_COUNT(g_rowValidity), true);

    // goods sought and the amount sought share one row
    int nBottom = FirstRowBottom(this);
    // Both rows start from the same bottom, and the next row goes below the lower of the two. A
    // hidden amount row returns nBottom unchanged.
    int nGoods = PlaceRow(g_rowOfferGoods, KV_COUNT(g_rowOfferGoods), nBottom);
    int nAmount = PlaceRow(g_rowOfferAmount, KV_COUNT(g_rowOfferAmount), nBottom);
    nBottom = nGoods > nAmount ? nGoods : nAmount;
    nBottom = PlaceRow(g_rowTruck, KV_COUNT(g_rowTruck), nBottom);
    nBottom = PlaceRow(g_rowPriceReward, KV_COUNT(g_rowPriceReward), nBottom);
    const int nPriceBottom = nBottom;
    nBottom = PlaceRow(g_rowValidity, KV_COUNT(g_rowValidity), nBottom);
    if (m_pKeypad)
    {
        CRect rcPad;
        m_pKeypad->GetWindowRect(&rcPad);
        // The keypad goes 7 below the price and reward row. nBottom grows when the keypad reaches
        // lower than the validity row. Example: price bottom 200 and a 150-high pad span 207 to
        // 357; with validity ending at 250, the submit button goes to 379.
        const int nTop = nPriceBottom + 7;
        m_pKeypad->MoveWindow(ChildRect(this, IDC_ROS_REWARD_LABEL).left + 15, nTop, rcPad.Width(), rcPad.Height());
        if (nTop + rcPad.Height() > nBottom)
            nBottom = nTop + rcPad.Height();
    }
    const CRect rcSubmit = ChildRect(this, IDC_ROS_SUBMIT);
    m_btnSubmit.MoveWindow(rcSubmit.left, nBottom + kInputGap, rcSubmit.Width(), rcSubmit.Height());
    const CRect rcNote = ChildRect(this, IDC_ROS_NOTE);
    GetDlgItem(IDC_ROS_NOTE)->MoveWindow(rcNote.left, nBottom + kLabelGap, rcNote.Width(), rcNote.Height());
    m_rcCarSourceBox.SetRectEmpty();
}

// ---- required marks -------------------------------------------------------------------------------

void CReleaseOrderSettingDlg::SetMark(int nId, bool bFilled)
{
    // The trailing space marks "filled". OnCtlColor compares the exact text, painting "*" red and
    // "* " green, so the text is the mark's only state.
    SetDlgItemText(nId, bFilled ? L"* " : L"*");
}

void CReleaseOrderSettingDlg::UpdateRequiredMarks()
{
    // Departure and destination are marked for every kind; marks that are neither set here nor
    // hidden keep the text they already have.
    SetMark(IDC_ROS_FROM_MARK, m_nFromArea != 0);
    SetMark(IDC_ROS_TO_MARK, m_nToArea != 0);
    const int* pHidden = nullptr;
    int nHidden = 0;
    if (m_nKind == 0)
    {
        static const int hidden[] = {IDC_ROS_FROM_PLACE_MARK, IDC_ROS_TO_PLACE_MARK,    IDC_ROS_GOODS_MARK,
                                     IDC_ROS_TRUCKS_MARK,     IDC_ROS_PRICE_MARK,       IDC_ROS_VALIDITY_MARK,
                                     IDC_ROS_AMOUNT_MARK,     IDC_ROS_OFFER_AMOUNT_MARK, IDC_ROS_REWARD_MARK,
                                     IDC_ROS_LOAD_TIME_MARK};
        SetMark(IDC_ROS_TRUCK_LENGTH_MARK, m_comboTruckLength.GetCurSel() >= 0);
        // Filled when CheckPhone accepts the text; the edit's own limit (12, set in OnInitDialog)
        // is passed along.
        SetMark(IDC_ROS_PHONE_MARK, CheckPhone(ControlText(IDC_ROS_PHONE), true,
                                               (int)SendDlgItemMessage(IDC_ROS_PHONE, EM_GETLIMITTEXT)));
        pHidden = hidden;
        nHidden = KV_COUNT(hidden);
    }
    else if (m_nKind == 1)
    {
        static const int hidden[] = {IDC_ROS_FROM_PLACE_MARK,   IDC_ROS_TRUCK_TYPE_MARK, IDC_ROS_LOAD_TIME_MARK,
                                     IDC_ROS_TRUCKS_MARK,       IDC_ROS_PRICE_MARK,      IDC_ROS_VALIDITY_MARK,
                                     IDC_ROS_TO_PLACE_MARK,     IDC_ROS_TRUCK_LENGTH_MARK, IDC_ROS_PHONE_MARK,
                                     IDC_ROS_OFFER_AMOUNT_MARK, IDC_ROS_REWARD_MARK};
        SetMark(IDC_ROS_AMOUNT_MARK, !ControlText(IDC_ROS_AMOUNT).IsEmpty());
        pHidden = hidden;
        nHidden = KV_COUNT(hidden);
    }
    else
    {
        static const int hidden[] = {IDC_ROS_FROM_PLACE_MARK, IDC_ROS_LOAD_TIME_MARK, IDC_ROS_GOODS_MARK,
                                     IDC_ROS_TRUCKS_MARK,     IDC_ROS_TO_PLACE_MARK,  IDC_ROS_PHONE_MARK,
                                     IDC_ROS_AMOUNT_MARK,     IDC_ROS_REWARD_MARK};
        if (m_bWholeTruck)
            SetMark(IDC_ROS_TRUCK_LENGTH_MARK, m_comboTruckLength.GetCurSel() >= 0);
        else
            SetMark(IDC_ROS_OFFER_AMOUNT_MARK, !ControlText(IDC_ROS_OFFER_AMOUNT).IsEmpty());
        SetMark(IDC_ROS_PRICE_MARK, !ControlText(IDC_ROS_PRICE).IsEmpty());
        SetMark(IDC_ROS_VALIDITY_MARK, !ControlText(IDC_ROS_VALIDITY).IsEmpty());
        pHidden = hidden;
        nHidden = KV_COUNT(hidden);
    }
    // The marks this kind does not use are hidden after the layout has shown their rows.
    ShowControls(pHidden, nHidden, false);
    // The colour is chosen at paint time from the text, so each mark is repainted to follow the
    // text just set.
    for (int nMark : g_allMarks)
    {
        if (CWnd* pMark = GetDlgItem(nMark))
            pMark->Invalidate(TRUE);
    }
}

// ---- choice lists -------------------------------------------------------------------------------

void CReleaseOrderSettingDlg::OnTruckTypeChanged()
{
    // With no type selected, nothing changes.
    const int nSel = m_comboTruckType.GetCurSel();
    if (nSel < 0)
        return;
    CString strType;
    m_comboTruckType.GetLBText(nSel, strType);
    CStringArray lengths;
    GetTruckLengths(strType, lengths);
    // The length list is refilled with no selection, so the truck-length mark reads as unfilled
    // until a length is chosen.
    m_comboTruckLength.ResetContent();
    for (int i = 0; i < lengths.GetSize(); i++)
        m_comboTruckLength.AddString(lengths[i]);
    MatchTrucks();
}

void CReleaseOrderSettingDlg::OnTruckLengthChanged()
{
    MatchTrucks();
    UpdateRequiredMarks();
}

// With no selection the text is empty, which clears the whole-truck mode and leaves the unit label
// as it was.
void CReleaseOrderSettingDlg::OnOfferGoodsTypeChanged()
{
    const int nSel = m_comboOfferGoods.GetCurSel();
    CString strGoods;
    if (nSel >= 0)
        m_comboOfferGoods.GetLBText(nSel, strGoods);
    // "整车" makes Relayout show the truck row in place of the offer amount; the other two choices
    // set the unit label to 吨 or 方.
    if (strGoods == L"整车")
        m_bWholeTruck = 1;
    else
    {
        m_bWholeTruck = 0;
        if (strGoods == L"重货")
            SetDlgItemText(IDC_ROS_OFFER_UNIT, L"吨");
        else if (strGoods == L"泡货")
            SetDlgItemText(IDC_ROS_OFFER_UNIT, L"方");
    }
    Relayout();
}

// ---- keypad ---------------------------------------------------------------------------------------

void CReleaseOrderSettingDlg::BindKeypad(int nId)
{
    // With no keypad window there is nothing to bind.
    if (!m_pKeypad || !::IsWindow(m_pKeypad->m_hWnd))
        return;
    switch (nId)
    {
    case IDC_ROS_AMOUNT:
    case IDC_ROS_PRICE:
    case IDC_ROS_REWARD:
    case IDC_ROS_VALIDITY:
    case IDC_ROS_PHONE:
        m_pKeypad->m_nTargetId = nId;
        m_pKeypad->m_bRangeCheck = 0;
        m_pKeypad->EnableKeys(true);
        break;
    case IDC_ROS_OFFER_AMOUNT:
    case IDC_ROS_TRUCKS:
        m_pKeypad->m_nTargetId = nId;
        // Only these two fields turn on the keypad's range check; the fields above it take any
        // value up to six digits.
        m_pKeypad->m_bRangeCheck = 1;
        m_pKeypad->EnableKeys(true);
        break;
    default:
        // The ranges take in every id numbered between their ends, so the resource numbering
        // decides which controls they cover. Ids found in no list leave the keypad as it was.
        if ((nId >= IDC_ROS_FROM_DROP && nId <= IDC_ROS_GOODS_DROP) || nId == IDC_ROS_UNUSED_EDIT1 ||
            nId == IDC_ROS_UNUSED_EDIT2 || nId == IDC_ROS_MESSAGE ||
            (nId >= IDC_ROS_TRUCK_TYPE && nId <= IDC_ROS_TO_PLACE) || nId == IDC_ROS_TO_AREA ||
            nId == IDC_ROS_GOODS || nId == IDC_ROS_FROM_AREA)
        {
            m_pKeypad->m_nTargetId = 0;
            m_pKeypad->EnableKeys(false);
        }
        break;
    }
}

BOOL CReleaseOrderSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nCode = HIWORD(wParam);
    // A non-zero lParam means a control sent the notification, not a menu or an accelerator. The
    // keypad follows the focused edit or combo box, and the message is still passed on to the
    // message map.
    if (lParam && (nCode == EN_SETFOCUS || nCode == CBN_SETFOCUS))
        BindKeypad(LOWORD(wParam));
    return CBaseDialog::OnCommand(wParam, lParam);
}

// ---- colours ---------------------------------------------------------------------------------------

HBRUSH CReleaseOrderSettingDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base result is returned unchanged for controls that are neither statics nor edits.
    HBRUSH hbr = CBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const int nId = pWnd->GetDlgCtrlID();
    // The message box gets the default window colours, ignoring the base and the white brush.
    if (nId == IDC_ROS_MESSAGE)
        return (HBRUSH)Default();
    if (nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_EDIT)
        return hbr;
    // Created once, on first use, and deleted in the destructor.
    if (!m_brushWhite.m_hObject)
        m_brushWhite.CreateSolidBrush(RGB(255, 255, 255));
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(RGB(255, 255, 255));
    pDC->SelectObject(&m_fontNormal);
    if (nCtlColor == CTLCOLOR_EDIT)
        return (HBRUSH)m_brushWhite.m_hObject;
    // Statics draw their text transparently over the white brush returned below; edits keep their
    // opaque white background.
    pDC->SetBkMode(TRANSPARENT);
    if (IsMark(nId))
    {
        CString strText;
        pWnd->GetWindowText(strText);
        if (strText == L"*")
            pDC->SetTextColor(RGB(255, 0, 0));
        else if (strText == L"* ")
            pDC->SetTextColor(RGB(0, 180, 0));
    }
    else if (nId == IDC_ROS_NOTE)
        pDC->SetTextColor(RGB(255, 0, 0));
    else if (nId == IDC_ROS_CAR_COUNT)
    {
        // on the grey vehicle-source box: its own colour behind the text
        pDC->SetTextColor(GetCarSourceColour(m_nCarSource));
        if (!m_brushBox.m_hObject)
            m_brushBox.CreateSolidBrush(RGB(0xf3, 0xf3, 0xf3));
        return (HBRUSH)m_brushBox.m_hObject;
    }
    return (HBRUSH)m_brushWhite.m_hObject;
}

void CReleaseOrderSettingDlg::UpdateSubmitColours()
{
    // One row for each car source 0 to 2, normal colour and then hover colour; any other source
    // keeps the button's current colours.
    static const KVARGB colours[3][2] = {{0xffd89128, 0xffe7ba79}, {0xff4d7198, 0xff4d9598}, {0xff0099ce, 0xff72c7e4}};
    if (m_nCarSource >= 0 && m_nCarSource <= 2)
    {
        m_btnSubmit.m_clrBack = colours[m_nCarSource][0];
        m_btnSubmit.m_clrBackHover = colours[m_nCarSource][1];
    }
    // The colours are stored even before the button has a window; it is repainted only once it has
    // one.
    if (::IsWindow(m_btnSubmit.m_hWnd))
        m_btnSubmit.Invalidate(TRUE);
}

void CReleaseOrderSettingDlg::OnPaint()
{
    CPaintDC dc(this);
    // The CPaintDC is made first, so the update region is validated even when only kinds other
    // than 0, or an empty box, leave nothing to draw.
    if (m_nKind != 0 || m_rcCarSourceBox.IsRectEmpty())
        return;
    const CRect& rc = m_rcCarSourceBox;
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Gdiplus::SolidBrush back(0xfff3f3f3);
    g.FillRectangle(&back, (INT)rc.left, (INT)rc.top, rc.Width(), rc.Height());
    Gdiplus::Pen pen(Gdiplus::Color(0xff000000), 1);
    g.DrawRectangle(&pen, (INT)rc.left, (INT)rc.top, rc.Width(), rc.Height());
    // The horizontal line ends at the vertical one. The two lines split the box into the picker's
    // area, the car-count strip along the bottom 30 pixels, and the submit column on the right 120
    // pixels.
    g.DrawLine(&pen, (INT)rc.left, (INT)rc.bottom - 30, (INT)rc.right - 120, (INT)rc.bottom - 30);
    g.DrawLine(&pen, (INT)rc.right - 120, (INT)rc.top, (INT)rc.right - 120, (INT)rc.bottom);
}

// ---- the form's fields ---------------------------------------------------------------------------

PublishFormInfo CReleaseOrderSettingDlg::GetFormInfo() const
{
    // A snapshot of the form's values for publishing: area names come from the area buttons'
    // texts, and the other values are read from the controls at the time of the call.
    PublishFormInfo form;
    form.nKind = m_nKind;
    form.nFromArea = m_nFromArea;
    form.nToArea = m_nToArea;
    form.strFromAreaName = m_btnFromArea.m_strText;
    form.strToAreaName = m_btnToArea.m_strText;
    form.strFromPlace = ControlText(IDC_ROS_FROM_PLACE);
    form.strToPlace = ControlText(IDC_ROS_TO_PLACE);
    form.fFromLon = m_fFromLon;
    form.fFromLat = m_fFromLat;
    form.fToLon = m_fToLon;
    form.fToLat = m_fToLat;
    form.fDistance = m_fDistance;
    form.strTruckType = ControlText(IDC_ROS_TRUCK_TYPE);
    form.strTruckLength = ControlText(IDC_ROS_TRUCK_LENGTH);
    m_loadTime.GetTime(&form.loadTime);
    form.strMessage = ControlText(IDC_ROS_MESSAGE);
    form.strPhone = ControlText(IDC_ROS_PHONE);
    form.nCarSource = m_nCarSource;
    form.nForUserId = m_nForUserId;
    // These two come from the last vehicle match held in m_match.
    form.nMatchLineId = m_match.official_line_id;
    form.bMatchLeave = m_match.is_leave;
    form.bFromOffer = m_bFromOffer;
    form.nOfferId = m_offer.offer_id;
    form.nOfferUserId = m_offer.user_id;
    // The index into the unit list, in OnInitDialog's order: 0 is 吨, 1 is 方, and -1 means no unit
    // is selected.
    form.nUnit = m_comboUnit.GetCurSel();
    form.strCargoAmount = ControlText(IDC_ROS_AMOUNT);
    form.bWholeTruck = m_bWholeTruck;
    form.strOfferGoods = ControlText(IDC_ROS_OFFER_GOODS);
    form.strOfferAmount = ControlText(IDC_ROS_OFFER_AMOUNT);
    form.strPrice = ControlText(IDC_ROS_PRICE);
    form.strReward = ControlText(IDC_ROS_REWARD);
    form.strValidity = ControlText(IDC_ROS_VALIDITY);
    return form;
}

void CReleaseOrderSettingDlg::CloseFrame()
{
    // WM_CLOSE is sent, not posted, so the frame handles the close before this returns; without a
    // parent nothing happens.
    if (CWnd* pFrame = GetParent())
        pFrame->SendMessage(WM_CLOSE);
}

void CReleaseOrderSettingDlg::ShowInfo(const CString& strText)
{
    // A modal information box owned by the form, with the shared message-box caption.
    KvMessageBox(m_hWnd, strText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
}

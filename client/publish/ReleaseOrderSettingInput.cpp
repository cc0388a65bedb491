// The publish form's input: area pickers and the distance between the
// areas, the goods-type pop-up, the two phrases it writes into the message,
// the live range checks, the phone rule, prefilling from a special offer,
// and the submit button with its checks.
#include "client/publish/ReleaseOrderSettingDlg.h"
#include "client/publish/PublishText.h"
#include "common/Clock.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "resources/KitRes.h"
#include "resources/OrdersRes.h"
#include "ui/DataSelDropDlg.h"
#include "ui/KVMessageBoxDlg.h"
#include "ui/SelectAreaDlg.h"

#include <oleauto.h>

namespace
{
const wchar_t g_strCheckFromArea[] = L"请选择发货地";
const wchar_t g_strCheckToArea[] = L"请选择到货地";
const wchar_t g_strCheckTruckType[] = L"请选择车辆类型";
const wchar_t g_strCheckTruckLength[] = L"请选择车长";
const wchar_t g_strCheckPhone[] = L"请输入正确的手机号";
const wchar_t g_strCheckFromPlace[] = L"请输入正确的详细发货地";
const wchar_t g_strCheckToPlace[] = L"请输入正确的详细到货地";
const wchar_t g_strCheckLoadTime[] = L"装货时间不能早于当前时间！";
const wchar_t g_strCheckAmount[] = L"请输入货物数量";
const wchar_t g_strRangeAmount[] = L"货物数量的范围为1-1000";
const wchar_t g_strCheckOfferAmount[] = L"请输入求货数量";
const wchar_t g_strRangeOfferAmount[] = L"求货数量的范围为1-100";
const wchar_t g_strCheckPrice[] = L"请输入特价";
const wchar_t g_strRangePrice[] = L"特价范围为10-50000";
const wchar_t g_strCheckValidity[] = L"请输入有效期";
const wchar_t g_strRangeValidity[] = L"有效期范围为1-24";
const wchar_t g_strCheckReward[] = L"请输入悬赏Vcoin数量";
const wchar_t g_strRangeReward[] = L"悬赏Vcoin数量范围为0-1000";
const wchar_t g_strCheckOfferGoods[] = L"请选择求货类型";
const wchar_t g_strSameAreas[] = L"收货地与发货地不能相同";
const wchar_t g_strAreasOverlap[] = L"起止地址请精确到市内";
const wchar_t g_strLiveAmount[] = L"数量的范围为1-1000";
const wchar_t g_strLiveTrucks[] = L"数量的范围为1-100";
const wchar_t g_strMatchLoading[] = L"专车数据加载中，请稍后。。。";
} // namespace

// ---- areas and distance ---------------------------------------------------------------------------

void CReleaseOrderSettingDlg::OpenAreaPicker(int nSelector, CKVButton& anchor)
{
    // Only one area picker exists at a time. An older one, open or not, is destroyed and freed
    // first, so each press rebuilds it under the pressed button.
    if (m_pAreaPicker)
    {
        if (::IsWindow(m_pAreaPicker->m_hWnd))
            m_pAreaPicker->DestroyWindow();
        delete m_pAreaPicker;
        m_pAreaPicker = nullptr;
    }
    CRect rcAnchor;
    anchor.GetWindowRect(&rcAnchor);
    m_pAreaPicker = new CSelectAreaDlg(this);
    m_pAreaPicker->m_bSingleChoice = 1;
    m_pAreaPicker->m_nLeft = rcAnchor.left;
    // The picker starts one pixel above the anchor's lower edge, spans 494 pixels from the
    // anchor's left edge and reaches 255 pixels below it.
    m_pAreaPicker->m_nTop = rcAnchor.bottom - 1;
    m_pAreaPicker->m_nRight = rcAnchor.left + 494;
    m_pAreaPicker->m_nBottom = rcAnchor.bottom + 255;
    m_pAreaPicker->m_nAnchorWidth = rcAnchor.Width();
    m_pAreaPicker->m_nMinWholeLevel = 2;
    m_pAreaPicker->m_hNotifyWnd = m_hWnd;
    // The selector (1 departure, 2 destination) comes back as wParam of OnAreaSelected, which uses
    // it to tell the two ends apart.
    m_pAreaPicker->m_nSelector = nSelector;
    m_pAreaPicker->Create(IDD_KV_SELECTAREA, this);
    m_pAreaPicker->ShowWindow(SW_SHOW);
}

void CReleaseOrderSettingDlg::OnBtnFromArea()
{
    OpenAreaPicker(1, m_btnFromArea);
}

void CReleaseOrderSettingDlg::OnBtnToArea()
{
    OpenAreaPicker(2, m_btnToArea);
}

LRESULT CReleaseOrderSettingDlg::OnAreaSelected(WPARAM wParam, LPARAM lParam)
{
    const int nSelector = (int)wParam;
    const int nCode = (int)lParam;
    // Only the special offer refuses an area pair here. A refused choice changes nothing, not even
    // the button text.
    if (m_nKind == 2)
    {
        // The pair is judged with the new end in place of the old one. If the departure already
        // holds code X, choosing X as the destination is refused as the same area.
        const int nFrom = nSelector == 1 ? nCode : m_nFromArea;
        const int nTo = nSelector == 2 ? nCode : m_nToArea;
        // The overlap rule counts the whole country (0) as overlapping
        // everything: the pair is judged once both ends are chosen.
        if (nFrom && nTo && nFrom == nTo)
        {
            ShowInfo(g_strSameAreas);
            return 0;
        }
        if (nFrom && nTo && !IsAreaPairCompatible(nFrom, nTo))
        {
            ShowInfo(g_strAreasOverlap);
            return 0;
        }
    }
    CCommonData* pData = GetCommonData();
    if (nSelector == 1)
    {
        // Choosing the area already held returns at once, so no distance update, marks or match
        // follow.
        if (nCode == m_nFromArea)
            return 0;
        m_nFromArea = nCode;
        m_btnFromArea.SetButtonText(pData->GetAreaName(nCode));
        UpdateDistance();
    }
    else if (nSelector == 2)
    {
        if (nCode == m_nToArea)
            return 0;
        m_nToArea = nCode;
        m_btnToArea.SetButtonText(pData->GetAreaName(nCode));
        UpdateDistance();
    }
    // After either end changes, the required marks are redrawn and MatchTrucks runs for the new
    // pair.
    UpdateRequiredMarks();
    MatchTrucks();
    return 0;
}

void CReleaseOrderSettingDlg::UpdateDistance()
{
    // Distance is kept only for the truck order, and only once both ends are chosen. Otherwise the
    // previous coordinates and distance stay.
    if (m_nKind != 0 || !m_nFromArea || !m_nToArea)
        return;
    CCommonData* pData = GetCommonData();
    auto lookup = [pData](int nCode) {
        AreaInfo info;
        pData->GetAreaRecord(nCode, info);
        // A code divisible by 10000 whose record lacks a longitude or latitude falls back to the
        // record 100 above it. For example, 320000 is looked up again as 320100.
        if ((info.lon == 0 || info.lat == 0) && nCode % 10000 == 0)
            pData->GetAreaRecord(nCode + 100, info);
        return info;
    };
    const AreaInfo from = lookup(m_nFromArea);
    const AreaInfo to = lookup(m_nToArea);
    m_fFromLon = from.lon;
    m_fFromLat = from.lat;
    m_fToLon = to.lon;
    m_fToLat = to.lat;
    m_fDistance = (float)GreatCircleDistance(m_fFromLon, m_fFromLat, m_fToLon, m_fToLat);
    // At 200 km or more, the tip lists and texts of both place boxes are cleared before Relayout.
    // Relayout runs at any distance.
    if (m_fDistance >= 200)
    {
        m_inputTips[0].RemoveAll();
        m_inputTips[1].RemoveAll();
        m_comboFromPlace.SetWindowText(L"");
        m_comboToPlace.SetWindowText(L"");
    }
    Relayout();
}

// ---- goods type ---------------------------------------------------------------------------------------

void CReleaseOrderSettingDlg::OnBtnGoodsType()
{
    // Like the area picker, the goods-type pop-up is rebuilt on every press, with any older one
    // destroyed first.
    if (m_pGoodsTypeDrop)
    {
        if (::IsWindow(m_pGoodsTypeDrop->m_hWnd))
            m_pGoodsTypeDrop->DestroyWindow();
        delete m_pGoodsTypeDrop;
        m_pGoodsTypeDrop = nullptr;
    }
    CRect rcAnchor;
    m_btnGoodsType.GetWindowRect(&rcAnchor);
    m_pGoodsTypeDrop = new CDataSelDropDlg(this);
    m_pGoodsTypeDrop->m_hNotifyWnd = m_hWnd;
    m_pGoodsTypeDrop->m_nLeft = rcAnchor.left;
    m_pGoodsTypeDrop->m_nTop = rcAnchor.bottom - 1;
    m_pGoodsTypeDrop->m_nAnchorWidth = rcAnchor.Width();
    m_pGoodsTypeDrop->m_nItemWidth = 55;
    m_pGoodsTypeDrop->m_nColumns = 5;
    // The pop-up gets its own copy of the goods types, laid out in 5 columns of 55-pixel items.
    m_pGoodsTypeDrop->m_arrTexts.Copy(m_goodsTypes);
    m_pGoodsTypeDrop->Create(IDD_KV_DATASELDROP, this);
    m_pGoodsTypeDrop->ShowWindow(SW_SHOW);
}

LRESULT CReleaseOrderSettingDlg::OnGoodsTypeChosen(WPARAM wParam, LPARAM)
{
    // The chosen text arrives as a BSTR in wParam and is freed here, before the kind check, so it
    // is released even when the kind ignores it.
    BSTR bstr = (BSTR)wParam;
    CString strText(bstr ? bstr : L"");
    ::SysFreeString(bstr);
    // Only truck orders and cargo orders use the goods type.
    if (m_nKind != 0 && m_nKind != 1)
        return 0;
    m_btnGoodsType.SetButtonText(strText);
    UpdateCargoText();
    return 0;
}

// ---- phrases of the message -----------------------------------------------------------------------------

void CReleaseOrderSettingDlg::ReplaceInMessage(const CString& strOld, const CString& strNew)
{
    SetDlgItemText(IDC_ROS_MESSAGE, ReplacePhrase(ControlText(IDC_ROS_MESSAGE), strOld, strNew));
}

void CReleaseOrderSettingDlg::ResetField(int nId, const wchar_t* pszText)
{
    SetDlgItemText(nId, pszText);
    CEdit* pEdit = (CEdit*)GetDlgItem(nId);
    // The caret goes after the new text and the field takes focus, so typing continues from there.
    // For example, after a reset to "10" the caret stands at 2.
    const int nLength = (int)wcslen(pszText);
    pEdit->SetSel(nLength, nLength);
    pEdit->SetFocus();
}

void CReleaseOrderSettingDlg::UpdateCargoText()
{
    if (m_nKind != 0 && m_nKind != 1)
        return;
    const CString strGoods = m_btnGoodsType.m_strText;
    const CString strAmount = ControlText(IDC_ROS_AMOUNT);
    const CString strUnit = ControlText(IDC_ROS_UNIT);
    if (!strAmount.IsEmpty())
    {
        const double fAmount = FieldValue(strAmount);
        // A non-empty amount reading as 0, or one above 1000, is refused and reset to "1", and the
        // message keeps its old phrase. A decimal such as 0.5 passes here, while CheckCargoOrder
        // refuses it on submit.
        if (fAmount == 0 || fAmount > 1000)
        {
            ShowInfo(g_strLiveAmount);
            ResetField(IDC_ROS_AMOUNT, L"1");
            return;
        }
    }
    // The phrase is goods type, amount and unit run together; goods 重货, amount 5 and unit 吨 give
    // 重货5吨. An empty amount gives an empty phrase, which takes the old phrase out of the message.
    CString strPhrase;
    if (!strAmount.IsEmpty())
        strPhrase.Format(L"%s%s%s", strGoods.GetString(), strAmount.GetString(), strUnit.GetString());
    // The message changes only when the phrase changes. m_strCargoText remembers what was last
    // written, so the next change can find and replace it.
    if (strPhrase != m_strCargoText)
    {
        ReplaceInMessage(m_strCargoText, strPhrase);
        m_strCargoText = strPhrase;
        UpdateRequiredMarks();
    }
}

void CReleaseOrderSettingDlg::OnCarCountChanged()
{
    if (m_nKind != 0)
        return;
    const CString strCount = ControlText(IDC_ROS_TRUCKS);
    // The text "0", or a count above 100, is refused and reset to "1" without touching the
    // message.
    if (strCount == L"0" || FieldValue(strCount) > 100)
    {
        ShowInfo(g_strLiveTrucks);
        ResetField(IDC_ROS_TRUCKS, L"1");
        return;
    }
    CString strPhrase;
    // A count of 3 gives 用车3辆, which replaces the previous count phrase in the message.
    strPhrase.Format(L"用车%s辆", strCount.GetString());
    if (strPhrase != m_strCarCountText)
    {
        ReplaceInMessage(m_strCarCountText, strPhrase);
        m_strCarCountText = strPhrase;
    }
}

// ---- live range checks ----------------------------------------------------------------------------

bool CReleaseOrderSettingDlg::CheckFieldRange(int nId, double fMin, double fMax, bool bCheckMin,
                                              const wchar_t* pszMessage, const wchar_t* pszReset)
{
    const CString strText = ControlText(nId);
    // An empty field passes. The live check only judges what has been typed, and the submit checks
    // report missing values.
    if (strText.IsEmpty())
        return true;
    const double fValue = FieldValue(strText);
    // With bCheckMin false, small values are accepted while typing. Price has no lower check here,
    // so typing "5" on the way to "50" is not refused; the submit check applies the minimum of 10.
    if ((bCheckMin && fValue < fMin) || fValue > fMax)
    {
        ShowInfo(pszMessage);
        ResetField(nId, pszReset);
        return false;
    }
    return true;
}

void CReleaseOrderSettingDlg::OnOfferAmountChanged()
{
    // Offer amount and validity check their minimum while typing, so a typed "0" is refused and
    // reset to "1" or "2".
    if (CheckFieldRange(IDC_ROS_OFFER_AMOUNT, 1, 100, true, g_strRangeOfferAmount, L"1"))
        UpdateRequiredMarks();
}

void CReleaseOrderSettingDlg::OnPriceChanged()
{
    // A refused price empties the field rather than putting a value in.
    if (CheckFieldRange(IDC_ROS_PRICE, 10, 50000, false, g_strRangePrice, L""))
        UpdateRequiredMarks();
}

void CReleaseOrderSettingDlg::OnRewardChanged()
{
    // The reward resets to "10" when it goes over 1000, and unlike the other three fields it never
    // updates the required marks.
    CheckFieldRange(IDC_ROS_REWARD, 0, 1000, false, g_strRangeReward, L"10");
}

void CReleaseOrderSettingDlg::OnValidityChanged()
{
    if (CheckFieldRange(IDC_ROS_VALIDITY, 1, 24, true, g_strRangeValidity, L"2"))
        UpdateRequiredMarks();
}

// ---- contact phone ----------------------------------------------------------------------------------

void CReleaseOrderSettingDlg::OnPhoneChanged()
{
    if (m_bRestoringPhone)
        return; // our own write of the last valid text
    const CString strText = ControlText(IDC_ROS_PHONE);
    // the text the form puts in itself may be as long as the rule allows
    const int nLimit = m_bSettingPhone ? 13 : (int)SendDlgItemMessage(IDC_ROS_PHONE, EM_GETLIMITTEXT);
    // A text that passes the lenient rule becomes the last valid phone, and the edit's limit
    // follows it through GetPhoneLimit.
    if (CheckPhone(strText, false, nLimit))
    {
        m_strPhone = strText;
        SendDlgItemMessage(IDC_ROS_PHONE, EM_LIMITTEXT, GetPhoneLimit(strText));
        UpdateRequiredMarks();
        return;
    }
    // A refused text is replaced by the last valid one with the caret at its end. The flag is held
    // around the write so the change it raises is ignored. For example, typing a letter after
    // "138" gives back "138" with the caret at 3.
    m_bRestoringPhone = 1;
    SetDlgItemText(IDC_ROS_PHONE, m_strPhone);
    m_bRestoringPhone = 0;
    CEdit* pEdit = (CEdit*)GetDlgItem(IDC_ROS_PHONE);
    pEdit->SetSel(m_strPhone.GetLength(), m_strPhone.GetLength());
    pEdit->SetFocus();
}

// ---- prefill from a special offer --------------------------------------------------------------------

void CReleaseOrderSettingDlg::Prefill(SpecialOfferInfo offer)
{
    // The offer's areas are taken as they are, without the same-area and overlap checks that
    // OnAreaSelected applies.
    m_offer = offer;
    m_nFromArea = offer.from_no;
    m_nToArea = offer.to_no;
    m_bFromOffer = 1;
    CCommonData* pData = GetCommonData();
    m_btnFromArea.SetButtonText(pData->GetAreaName(m_nFromArea));
    m_btnToArea.SetButtonText(pData->GetAreaName(m_nToArea));
    SetDlgItemText(IDC_ROS_MESSAGE, offer.msg);
    // A zero amount leaves the field as it was. %g writes 5.0 as "5" and 2.5 as "2.5".
    if (offer.cargo_amount != 0)
    {
        CString strAmount;
        strAmount.Format(L"%g", (double)offer.cargo_amount);
        SetDlgItemText(IDC_ROS_AMOUNT, strAmount);
    }
    // Cargo type 1 or 2 sets both the goods type and the unit (index 0 or 1 of the unit box). Any
    // other type leaves both unchanged.
    if (offer.cargo_type == 1)
    {
        m_btnGoodsType.SetButtonText(L"重货");
        m_comboUnit.SetCurSel(0);
    }
    else if (offer.cargo_type == 2)
    {
        m_btnGoodsType.SetButtonText(L"泡货");
        m_comboUnit.SetCurSel(1);
    }
    // This runs after amount, goods type and unit are in place, so the cargo phrase built from
    // them goes into the offer's message.
    UpdateCargoText();
    if (!offer.truck_type.IsEmpty())
    {
        // Truck type and length are selected only when the offer's text matches a list entry
        // exactly; otherwise the boxes keep their selection.
        int nIndex = m_comboTruckType.FindStringExact(-1, offer.truck_type);
        if (nIndex >= 0)
            m_comboTruckType.SetCurSel(nIndex);
    }
    if (!offer.truck_length.IsEmpty())
    {
        int nIndex = m_comboTruckLength.FindStringExact(-1, offer.truck_length);
        if (nIndex >= 0)
            m_comboTruckLength.SetCurSel(nIndex);
    }
    UpdateRequiredMarks();
    // what a choice of the two areas does: the route, the rows it shows, the trucks for it
    if (m_nFromArea && m_nToArea)
    {
        UpdateDistance();
        MatchTrucks();
    }
}

// ---- checks ---------------------------------------------------------------------------------------------

BOOL CReleaseOrderSettingDlg::CheckAreas()
{
    // In local mode the area check is skipped entirely.
    if (GetCommonData()->m_bLocalMode)
        return TRUE;
    if (!m_nFromArea)
    {
        ShowInfo(g_strCheckFromArea);
        return FALSE;
    }
    if (!m_nToArea)
    {
        ShowInfo(g_strCheckToArea);
        return FALSE;
    }
    return TRUE;
}

BOOL CReleaseOrderSettingDlg::CheckTruckOrder()
{
    if (!CheckAreas())
        return FALSE;
    if (ControlText(IDC_ROS_TRUCK_TYPE).IsEmpty())
    {
        ShowInfo(g_strCheckTruckType);
        return FALSE;
    }
    if (ControlText(IDC_ROS_TRUCK_LENGTH).IsEmpty())
    {
        ShowInfo(g_strCheckTruckLength);
        return FALSE;
    }
    // The strict phone rule is applied against the edit's current length limit.
    if (!CheckPhone(ControlText(IDC_ROS_PHONE), true, (int)SendDlgItemMessage(IDC_ROS_PHONE, EM_GETLIMITTEXT)))
    {
        ShowInfo(g_strCheckPhone);
        return FALSE;
    }
    // Detailed places are required only for official trucks with the detail rows shown, and a text
    // of one character or none is refused.
    if (m_nCarSource == 0 && m_bShowDetailAddress)
    {
        if (ControlText(IDC_ROS_FROM_PLACE).GetLength() <= 1)
        {
            ShowInfo(g_strCheckFromPlace);
            return FALSE;
        }
        if (ControlText(IDC_ROS_TO_PLACE).GetLength() <= 1)
        {
            ShowInfo(g_strCheckToPlace);
            return FALSE;
        }
    }
    SYSTEMTIME load = {}, now = {};
    m_loadTime.GetTime(&load);
    KvGetLocalTime(&now);
    if (!IsLoadTimeAcceptable(load, now))
    {
        ShowInfo(g_strCheckLoadTime);
        return FALSE;
    }
    return TRUE;
}

BOOL CReleaseOrderSettingDlg::CheckCargoOrder()
{
    if (!CheckAreas())
        return FALSE;
    const CString strAmount = ControlText(IDC_ROS_AMOUNT);
    if (strAmount.IsEmpty())
    {
        ShowInfo(g_strCheckAmount);
        return FALSE;
    }
    // Unlike the live check, values below 1 are refused here, so 0.5 passes while typing but fails
    // on submit.
    const double fAmount = FieldValue(strAmount);
    if (fAmount < 1 || fAmount > 1000)
    {
        ShowInfo(g_strRangeAmount);
        return FALSE;
    }
    return TRUE;
}

BOOL CReleaseOrderSettingDlg::CheckSpecialOffer()
{
    if (!CheckAreas())
        return FALSE;
    // A whole-truck offer needs a truck type and length. Any other offer needs an amount from 1 to
    // 100.
    if (m_bWholeTruck)
    {
        if (m_comboTruckType.GetCurSel() < 0)
        {
            ShowInfo(g_strCheckTruckType);
            return FALSE;
        }
        if (m_comboTruckLength.GetCurSel() < 0)
        {
            ShowInfo(g_strCheckTruckLength);
            return FALSE;
        }
    }
    else
    {
        const CString strAmount = ControlText(IDC_ROS_OFFER_AMOUNT);
        if (strAmount.IsEmpty())
        {
            ShowInfo(g_strCheckOfferAmount);
            return FALSE;
        }
        if (FieldValue(strAmount) < 1 || FieldValue(strAmount) > 100)
        {
            ShowInfo(g_strRangeOfferAmount);
            return FALSE;
        }
    }
    // The remaining fields are checked in table order, each first for a missing value and then for
    // range, stopping at the first failure. The lower bounds apply here too, so a price of 5 is
    // refused on submit.
    struct FieldRuleInfo
    {
        int nId;
        double fMin, fMax;
        const wchar_t* pszMissing;
        const wchar_t* pszRange;
    } rules[] = {
        {IDC_ROS_PRICE, 10, 50000, g_strCheckPrice, g_strRangePrice},
        {IDC_ROS_VALIDITY, 1, 24, g_strCheckValidity, g_strRangeValidity},
        {IDC_ROS_REWARD, 0, 1000, g_strCheckReward, g_strRangeReward},
    };
    for (const FieldRuleInfo& rule : rules)
    {
        const CString strText = ControlText(rule.nId);
        if (strText.IsEmpty())
        {
            ShowInfo(rule.pszMissing);
            return FALSE;
        }
        const double fValue = FieldValue(strText);
        if (fValue < rule.fMin || fValue > rule.fMax)
        {
            ShowInfo(rule.pszRange);
            return FALSE;
        }
    }
    if (m_comboOfferGoods.GetCurSel() < 0)
    {
        ShowInfo(g_strCheckOfferGoods);
        return FALSE;
    }
    return TRUE;
}

// ---- submit ---------------------------------------------------------------------------------------------

bool CReleaseOrderSettingDlg::AskOutsideTrucks(bool bOfficial)
{
    // Returns true only when the user presses the OK button (外调车). The images, colours and text
    // follow the source the match failed for.
    CKVMessageBoxDlg box(this);
    const CString strDir = GetExeDir();
    if (bOfficial)
    {
        box.SetCloseButtonImages(strDir + L"image\\exit_nor_official_car.png",
                                 strDir + L"image\\exit_foc_official_car.png");
        box.m_clrFrame = box.m_clrTitleBar = 0xff333333;
        CString strMessage;
        // For example, 5 official trucks with none bookable give 当前有专车5辆，可预约0辆.
        strMessage.Format(L"当前有专车%d辆，可预约%d辆。请稍后再试，或使用外调车。", m_match.official_truck_count,
                          m_match.official_usable_truck_count);
        box.SetTitle(L"无可用专车");
        box.SetMessage(strMessage);
    }
    else
    {
        box.SetCloseButtonImages(strDir + L"image\\exit_nor_friend_car.png",
                                 strDir + L"image\\exit_foc_friend_car.png");
        box.m_clrFrame = box.m_clrTitleBar = 0xff0099ce;
        box.SetTitle(L"无可用熟车");
        box.SetMessage(L"没有匹配到符合条件的熟车，请使用外调车试试吧！");
    }
    box.SetOkText(L"外调车");
    box.SetCancelText(L"返回");
    box.m_clrCancel = 0xffcccccc;
    box.m_clrCancelHover = 0xffe2e2e2;
    return box.DoModal() == IDOK;
}

void CReleaseOrderSettingDlg::OnBtnSubmit()
{
    // A press while a publishing request is on its way is ignored.
    if (m_bPublishing)
        return;
    // Cargo orders and special offers go straight to PublishByKind, without the truck-order steps
    // below.
    if (m_nKind != 0)
    {
        PublishByKind();
        return;
    }
    if (!CheckTruckOrder())
        return;
    // Outside trucks need no match, so they publish right after the truck checks.
    if (m_nCarSource == 1)
    {
        PublishByKind();
        return;
    }
    // Official and familiar trucks need a finished, successful match. Until then the press only
    // shows the loading text, and a match that ended in failure is started again.
    if (!m_bMatchDone || m_bMatchFailed)
    {
        // a match that failed is asked again, so that a later press can go on
        if (m_bMatchDone && m_bMatchFailed)
            MatchTrucks();
        ShowInfo(g_strMatchLoading);
        return;
    }
    if (m_nCarSource == 0)
    {
        // An official_line_id of 0 shows the route-mismatch box, and nothing is published
        // whichever button is pressed.
        if (m_match.official_line_id == 0)
        {
            CKVMessageBoxDlg box(this);
            const CString strDir = GetExeDir();
            box.SetCloseButtonImages(strDir + L"image\\exit_nor_official_car.png",
                                     strDir + L"image\\exit_foc_official_car.png");
            box.m_clrFrame = box.m_clrTitleBar = 0xff333333;
            box.SetTitle(L"签约线路不符");
            box.SetMessage(L"您选择的地址与您签约的线路不符，请重新选择");
            box.SetOkText(L"确定");
            box.SetCancelText(L"返回");
            box.DoModal();
            return;
        }
        // With official trucks present and some bookable, the official list is loaded instead of
        // publishing. Otherwise, accepting the box switches m_nCarSource to 1 and publishes with
        // outside trucks.
        if (m_match.official_truck_count && m_match.official_usable_truck_count)
        {
            LoadOfficialTrucks();
            return;
        }
        if (AskOutsideTrucks(true))
        {
            m_nCarSource = 1;
            PublishByKind();
        }
        return;
    }
    if (m_nCarSource == 2)
    {
        // When no familiar trucks matched, the same outside-truck fallback is offered. Otherwise
        // the familiar list is loaded.
        if (m_match.match_friends_count == 0)
        {
            if (AskOutsideTrucks(false))
            {
                m_nCarSource = 1;
                PublishByKind();
            }
            return;
        }
        LoadFriendTrucks();
    }
}

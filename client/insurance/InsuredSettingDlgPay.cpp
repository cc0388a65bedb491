// The purchase form's purchase run: checks, policy creation, wallet check,
// confirmation, payment and what follows a paid policy.
#include "client/insurance/InsuredSettingDlg.h"
#include "client/hall/AreaPickerOpen.h"
#include "client/insurance/InsuranceOrderDetailDlg.h"
#include "client/insurance/InsuranceRecordsDlg.h"
#include "client/insurance/ServiceQuery.h"
#include "common/ServiceRequest.h"
#include "common/HttpRequest.h"
#include "client/base/ServicesText.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/TextConvert.h"
#include "resources/ServicesRes.h"

#include <json/json.h>

#include <memory>

namespace
{
enum
{
    kStepCreate = 1,
    kStepPay = 2
};

// What a purchase worker needs, copied on the UI thread.
struct PurchaseJobInfo
{
    HWND hForm = nullptr;
    HWND hMainWnd = nullptr; // for the loading pop-up; null: none shown
    int nStep = 0;
    Json::Value request;
};

} // namespace

bool CInsuredSettingDlg::CheckBeforePurchase(float& fAmountWan)
{
    struct
    {
        int nId;
        const wchar_t* pszMessage;
    } const texts[] = {{IDC_INSSET_AMOUNT, L"请输入保险金额"},
                       {IDC_INSSET_PLATE, L"请输入车牌号码"},
                       {IDC_INSSET_PACKAGES, L"请输入包装数量"},
                       {IDC_INSSET_WAYBILL, L"请输入运单号/发票号"}};
    if (m_nFromArea == 0)
        return Notice(L"请选择发货地"), false;
    if (m_nToArea == 0)
        return Notice(L"请选择到货地"), false;
    if (m_comboCargo.GetCurSel() < 0)
        return Notice(L"请选择货物类型"), false;
    if (m_comboType.GetCurSel() < 0)
        return Notice(L"请选择保险类型"), false;
    for (const auto& t : texts)
    {
        CString strText;
        GetDlgItemText(t.nId, strText);
        if (strText.IsEmpty())
            return Notice(t.pszMessage), false;
    }
    // The premium sent is the one of the current choices and amount.
    if (!m_bQuoted || m_nQuotedFrom != m_nFromArea || m_nQuotedTo != m_nToArea ||
        m_nQuotedCargo != m_comboCargo.GetCurSel() || m_nQuotedType != m_comboType.GetCurSel())
        return Notice(L"未能获取当前线路和险种的费率，请重新选择后再试"), false;
    CString strAmount;
    GetDlgItemText(IDC_INSSET_AMOUNT, strAmount);
    fAmountWan = (float)_wtof(strAmount);
    if (fAmountWan > 500.0f)
        return Notice(L"保额不可超过500万元"), false;
    if (!(fAmountWan > 0.0f))
        return Notice(L"保险金额须大于0"), false;
    m_dPremium = ComputePremium(fAmountWan, m_dRate);
    m_dPremiumShown = RoundPremiumShown(m_dPremium);
    SetDlgItemText(IDC_INSSET_PREMIUM, FormatG(m_dPremiumShown));
    return true;
}

void CInsuredSettingDlg::OnPayClicked()
{
    if (m_bPayRunning)
        return;
    float fAmountWan = 0;
    if (!CheckBeforePurchase(fAmountWan))
        return;
    CString strAmount, strPlate, strPackages, strWaybill;
    GetDlgItemText(IDC_INSSET_AMOUNT, strAmount);
    GetDlgItemText(IDC_INSSET_PLATE, strPlate);
    GetDlgItemText(IDC_INSSET_PACKAGES, strPackages);
    GetDlgItemText(IDC_INSSET_WAYBILL, strWaybill);
    m_run = PurchaseRunInfo();
    m_run.nFromArea = m_nFromArea;
    m_run.nToArea = m_nToArea;
    m_run.nCargo = m_comboCargo.GetCurSel();
    m_run.nType = m_comboType.GetCurSel();
    m_run.dAmount = _wtof(strAmount) * 10000.0;
    m_run.dRate = m_dRate;
    m_run.dPremium = m_dPremium;
    m_run.dPremiumShown = m_dPremiumShown;
    Json::Value request(Json::objectValue);
    request["task_id"] = 0;
    request["insurance_cargo_type"] = m_run.nCargo + 1;
    request["insurance_type"] = m_run.nType + 1;
    request["from_no"] = m_run.nFromArea;
    request["to_no"] = m_run.nToArea;
    request["amount"] = m_run.dAmount;
    request["premium"] = m_run.dPremium;
    request["car_no"] = ToUtf8String(strPlate);
    request["cargo_amount"] = ToUtf8String(strPackages);
    request["invoice_no"] = ToUtf8String(strWaybill);
    HoldForPurchaseRun(true);
    StartWorker(kStepCreate, request);
}

void CInsuredSettingDlg::HoldForPurchaseRun(bool bHold)
{
    m_bPayRunning = bHold ? 1 : 0;
    if (bHold)
        CloseAreaPicker(m_pAreaPicker); // a route chosen now would not be the run's
    for (CKVButton* pButton : {&m_btnPay, &m_btnFrom, &m_btnFromArrow, &m_btnTo, &m_btnToArrow})
        pButton->EnableButton(!bHold);
    for (int nId : {IDC_INSSET_CARGO, IDC_INSSET_TYPE, IDC_INSSET_AMOUNT, IDC_INSSET_PLATE, IDC_INSSET_PACKAGES,
                    IDC_INSSET_WAYBILL})
        if (CWnd* pCtrl = GetDlgItem(nId))
        {
            pCtrl->EnableWindow(bHold ? FALSE : TRUE);
            pCtrl->Invalidate();
        }
}

void CInsuredSettingDlg::StartWorker(int nStep, const Json::Value& request)
{
    PurchaseJobInfo* pJob = new PurchaseJobInfo;
    pJob->hForm = m_hWnd;
    CCommonData* pData = GetCommonData();
    if (pData && pData->m_hMainWnd && IsWindowVisible())
        pJob->hMainWnd = pData->m_hMainWnd;
    pJob->nStep = nStep;
    pJob->request = request;
    if (!KvStartDetachedThread(PurchaseThreadProc, pJob))
    {
        delete pJob;
        EndPurchaseRun();
    }
}

UINT __cdecl CInsuredSettingDlg::PurchaseThreadProc(LPVOID pParam)
{
    PurchaseJobInfo* pJob = (PurchaseJobInfo*)pParam;
    if (pJob->hMainWnd)
        ::PostMessageW(pJob->hMainWnd, WM_SHOW_LOADING, 1, 0);
    InsuranceWorkerResult* pResult = new InsuranceWorkerResult;
    const wchar_t* pszPath = pJob->nStep == kStepCreate ? g_strUrlInsurance : g_strUrlInsurancePay;
    pResult->nResult = SendServiceRequest(pszPath, pJob->request, HTTP_VERB_POST, true, pResult->strReply);
    if (pJob->hMainWnd)
        ::PostMessageW(pJob->hMainWnd, WM_SHOW_LOADING, 0, 0);
    UINT nMsg = pJob->nStep == kStepCreate ? WM_INSURANCE_CREATE_DONE : WM_INSURANCE_PAY_RESULT;
    if (!::PostMessageW(pJob->hForm, nMsg, 0, (LPARAM)pResult))
        delete pResult; // the form is gone
    delete pJob;
    return 0;
}

void CInsuredSettingDlg::EndPurchaseRun()
{
    m_bPayRunning = 0;
    if (::IsWindow(m_hWnd))
        HoldForPurchaseRun(false);
}

LRESULT CInsuredSettingDlg::OnCreateDone(WPARAM, LPARAM lParam)
{
    std::unique_ptr<InsuranceWorkerResult> pResult((InsuranceWorkerResult*)lParam);
    if (!pResult)
        return 0;
    if (!CheckInsuranceReply(m_hWnd, pResult->nResult, pResult->strReply))
        return EndPurchaseRun(), 0;
    Json::Value root;
    CString strRemaining;
    int nSerialNo = 0;
    if (!ParseJsonReply(pResult->strReply, root) || !root.isObject() ||
        !JsonGetIntFromText(root, "serial_no", nSerialNo) || !JsonGetText(root, "remaining_amount", strRemaining))
        return EndPurchaseRun(), 0;
    m_nSerialNo = nSerialNo;
    m_dRemaining = _wtof(strRemaining);

    // The premium of the policy just created, not what the form shows now.
    CString strText;
    if (m_run.dPremium > m_dRemaining)
    {
        strText.Format(L"您钱包余额为%s元，本次保单需支付%s元，不能支付，请先登录手机版充值。",
                       FormatG(m_dRemaining).GetString(), FormatG(m_run.dPremiumShown).GetString());
        Notice(strText);
        return EndPurchaseRun(), 0;
    }
    const CString strPremium = FormatG(m_run.dPremiumShown);
    strText.Format(L"立即用余额支付保费%s元，将从您的钱包扣除%s元。", strPremium.GetString(), strPremium.GetString());
    if (Notice(strText, MB_OKCANCEL) != IDOK)
        return EndPurchaseRun(), 0;
    if (m_nSerialNo <= 0)
    {
        Notice(L"流水号错误");
        return EndPurchaseRun(), 0;
    }
    Json::Value request(Json::objectValue);
    request["serial_no"] = m_nSerialNo;
    request["premium"] = m_run.dPremium;
    StartWorker(kStepPay, request);
    return 0;
}

LRESULT CInsuredSettingDlg::OnPayResult(WPARAM, LPARAM lParam)
{
    std::unique_ptr<InsuranceWorkerResult> pResult((InsuranceWorkerResult*)lParam);
    EndPurchaseRun();
    if (!pResult || !CheckInsuranceReply(m_hWnd, pResult->nResult, pResult->strReply))
        return 0;
    Json::Value root;
    int bSuccess = 0;
    CString strMessage;
    if (!ParseJsonReply(pResult->strReply, root) || !root.isObject() || !JsonGetBool(root, "IsSuccess", bSuccess) ||
        !JsonGetText(root, "Message", strMessage))
        return 0;
    m_bPaid = bSuccess != 0;
    Notice(strMessage);
    if (m_bPaid)
        AfterPayment();
    return 0;
}

void CInsuredSettingDlg::AfterPayment()
{
    if (m_hNotifyWnd)
        ::PostMessageW(m_hNotifyWnd, WM_INSURANCE_PAID, 0, 0);
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->PostMessage(WM_INSURANCE_SWITCH_PAGE, 1, 0);
    ShowPaidPolicy();
}

void CInsuredSettingDlg::ShowPaidPolicy()
{
    InsurancePolicyInfo policy;
    if (!CInsuranceRecordsDlg::RequestPolicyDetail(m_hWnd, m_nSerialNo, policy))
        return;
    CInsuranceOrderDetailDlg dlg(this);
    dlg.SetPolicy(policy);
    dlg.DoModal();
}

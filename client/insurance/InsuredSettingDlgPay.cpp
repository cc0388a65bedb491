// The purchase form's purchase run: checks, policy creation, wallet check,
// confirmation, payment and what follows a paid policy.
#include "client/insurance/InsuredSettingDlg.h"
#include "client/hall/AreaPickerOpen.h"
#include "client/insurance/InsuranceOrderDetailDlg.h"
#include "client/insurance/InsuranceRecordsDlg.h"
#include "client/base/ResultTarget.h"
#include "client/insurance/ServiceQuery.h"
#include "common/ServiceRequest.h"
#include "common/HttpRequest.h"
#include "client/base/ServicesText.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/TextConvert.h"
#include "resources/ServicesRes.h"

#include <json/json.h>

#include <memory>

namespace
{
enum
{
    kStepCreate = 1,
    kStepPay = 2,
    kStepSettle = 3 // the open policy's detail, at the next press
};

// The texts after a payment whose reply was lost, failed or unreadable, by
// what the policy's detail then said.
const wchar_t g_strPaidAfterAll[] = L"支付结果已确认：该保单已支付成功。";
const wchar_t g_strNotPaid[] = L"经查询，该保单尚未支付。";
const wchar_t g_strPaymentUnconfirmed[] =
    L"未能确认本次支付的结果，请先在“投保记录”中查看该保单是否已支付，再决定是否重新支付。";
// The open policy, at a press with other choices.
const wchar_t g_strEarlierPaid[] = L"上一份保单已支付成功，本次未另行投保。";
const wchar_t g_strEarlierFirst[] = L"上一份保单的支付结果尚未确定，将先支付该保单。\r\n";
const wchar_t g_strCreationUnconfirmed[] =
    L"未能确认保单是否已创建，请先在“投保记录”中查看，再决定是否重新投保。";
// The open policy let go: the service said it is not paid and this press
// did not pay it, or that it has no such policy.
const wchar_t g_strOpenPolicyDropped[] = L"该保单未能支付，下次支付将按当前填写的内容重新投保。";

// What a purchase worker needs, copied on the UI thread.
struct PurchaseJobInfo
{
    std::shared_ptr<CResultTarget> pForm;
    HWND hMainWnd = nullptr; // for the loading pop-up; null: none shown
    int nStep = 0;
    int nSerialNo = 0; // the policy paid (kStepPay)
    bool bOpenPolicy = false; // that policy was left open by an earlier press
    Json::Value request;
};

// A payment reply as the form reads it; false when it cannot be read.
bool ReadPayReply(const CString& strReply, int& bSuccess, CString& strMessage)
{
    Json::Value root;
    return ParseJsonReply(strReply, root) && root.isObject() && JsonGetBool(root, "IsSuccess", bSuccess) &&
           JsonGetText(root, "Message", strMessage);
}

// A refusal (400), an expired session and a readable reply tell what became
// of a payment; any other outcome may hide a payment that was made.
bool IsPayOutcomeKnown(int nResult, const CString& strReply)
{
    if (IsNullReply(strReply))
        return false;
    if (nResult == 400 || nResult == 401)
        return true;
    int bSuccess = 0;
    CString strMessage;
    return nResult == 0 && ReadPayReply(strReply, bSuccess, strMessage);
}

// The service said that this press does not pay: a refusal, or a reply
// that says it did not pay.
bool IsPayRefused(int nResult, const CString& strReply)
{
    if (IsNullReply(strReply))
        return false;
    if (nResult == 400)
        return true;
    int bSuccess = 0;
    CString strMessage;
    return nResult == 0 && ReadPayReply(strReply, bSuccess, strMessage) && !bSuccess;
}

// A detail request the service refused: it has no such policy to pay.
bool IsDetailRefused(int nResult, const CString& strReply)
{
    return nResult == 400 && !IsNullReply(strReply);
}

// The creation request of a run.
Json::Value CreationRequest(const PurchaseRunInfo& run)
{
    Json::Value request(Json::objectValue);
    request["task_id"] = 0;
    request["insurance_cargo_type"] = run.nCargo + 1;
    request["insurance_type"] = run.nType + 1;
    request["from_no"] = run.nFromArea;
    request["to_no"] = run.nToArea;
    request["amount"] = run.dAmount;
    request["premium"] = run.dPremium;
    request["car_no"] = ToUtf8String(run.strPlate);
    request["cargo_amount"] = ToUtf8String(run.strPackages);
    request["invoice_no"] = ToUtf8String(run.strWaybill);
    return request;
}

// The policy of a detail reply for nSerialNo; false when the reply does not
// give it (a failure, or a reply that cannot be read), after telling the main
// window of an expired session.
bool ReadPolicyDetail(HWND hOwner, int nResult, const CString& strReply, int nSerialNo,
                      InsurancePolicyInfo& policy)
{
    Json::Value root;
    return CheckInsuranceReply(hOwner, nResult, strReply, false) && ParseJsonReply(strReply, root) &&
           policy.Read(root) && policy.serial_no == nSerialNo;
}

} // namespace

bool PurchaseRunInfo::IsSameAs(const PurchaseRunInfo& other) const
{
    return nFromArea == other.nFromArea && nToArea == other.nToArea && nCargo == other.nCargo &&
           nType == other.nType && dAmount == other.dAmount && dPremium == other.dPremium &&
           strPlate == other.strPlate && strPackages == other.strPackages && strWaybill == other.strWaybill;
}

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
    if (!IsQuoteCurrent())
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

bool CInsuredSettingDlg::IsQuoteCurrent() const
{
    return m_bQuoted && m_nQuotedFrom == m_nFromArea && m_nQuotedTo == m_nToArea &&
           m_nQuotedCargo == m_comboCargo.GetCurSel() && m_nQuotedType == m_comboType.GetCurSel();
}

PurchaseRunInfo CInsuredSettingDlg::RunFromForm()
{
    PurchaseRunInfo run;
    CString strAmount;
    GetDlgItemText(IDC_INSSET_AMOUNT, strAmount);
    GetDlgItemText(IDC_INSSET_PLATE, run.strPlate);
    GetDlgItemText(IDC_INSSET_PACKAGES, run.strPackages);
    GetDlgItemText(IDC_INSSET_WAYBILL, run.strWaybill);
    run.nFromArea = m_nFromArea;
    run.nToArea = m_nToArea;
    run.nCargo = m_comboCargo.GetCurSel();
    run.nType = m_comboType.GetCurSel();
    run.dAmount = _wtof(strAmount) * 10000.0;
    run.dRate = m_dRate;
    // Without a quote of these choices the form has no premium (0), which no
    // policy was created with.
    const float fAmountWan = (float)_wtof(strAmount);
    if (IsQuoteCurrent() && fAmountWan > 0.0f && fAmountWan <= 500.0f)
    {
        run.dPremium = ComputePremium(fAmountWan, m_dRate);
        run.dPremiumShown = RoundPremiumShown(run.dPremium);
    }
    return run;
}

bool CInsuredSettingDlg::StartNewPolicy()
{
    float fAmountWan = 0;
    if (!CheckBeforePurchase(fAmountWan))
        return false;
    m_run = RunFromForm();
    HoldForPurchaseRun(true);
    StartWorker(kStepCreate, CreationRequest(m_run));
    return true;
}

void CInsuredSettingDlg::OnPayClicked()
{
    if (m_bPayRunning)
        return;
    if (m_nOpenSerial <= 0)
    {
        StartNewPolicy();
        return;
    }
    // A payment that may still go through comes first. Settling it needs
    // the policy alone: the form's values only tell whether they changed.
    m_run = RunFromForm();
    HoldForPurchaseRun(true);
    Json::Value detail(Json::objectValue);
    detail["CommonInt"] = m_nOpenSerial;
    StartWorker(kStepSettle, detail);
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
    if (!m_pResultTarget)
        m_pResultTarget = std::make_shared<CResultTarget>(m_hWnd);
    PurchaseJobInfo* pJob = new PurchaseJobInfo;
    pJob->pForm = m_pResultTarget;
    pJob->nSerialNo = m_nSerialNo;
    pJob->bOpenPolicy = nStep == kStepPay && m_nOpenSerial > 0 && m_nOpenSerial == m_nSerialNo;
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
    if (pJob->nStep == kStepCreate)
        pResult->nResult = PostServiceRequestOnce(g_strUrlInsurance, pJob->request, pResult->strReply);
    else if (pJob->nStep == kStepSettle)
        pResult->nResult =
            GetServiceRequest(g_strUrlInsuranceDetail, &pJob->request, EXPIRY_RETURN_ONLY, pResult->strReply);
    else
    {
        pResult->nResult = SendServiceRequestOnce(g_strUrlInsurancePay, pJob->request, pResult->strReply);
        // An open policy refused now may have been paid by its earlier
        // request, or may never be: its detail tells which.
        if (!IsPayOutcomeKnown(pResult->nResult, pResult->strReply) ||
            (pJob->bOpenPolicy && IsPayRefused(pResult->nResult, pResult->strReply)))
        {
            // The service may have taken the money: its policy tells.
            Json::Value detail(Json::objectValue);
            detail["CommonInt"] = pJob->nSerialNo;
            pResult->bChecked = true;
            pResult->nCheckResult =
                GetServiceRequest(g_strUrlInsuranceDetail, &detail, EXPIRY_RETURN_ONLY, pResult->strCheckReply);
        }
    }
    if (pJob->hMainWnd)
        ::PostMessageW(pJob->hMainWnd, WM_SHOW_LOADING, 0, 0);
    if (pJob->nStep == kStepPay)
        pJob->pForm->PostOrFree(WM_INSURANCE_PAY_RESULT, 0, pResult);
    else
        pJob->pForm->PostOrFree(WM_INSURANCE_CREATE_DONE, pJob->nStep == kStepSettle ? kStepSettle : 0, pResult);
    delete pJob;
    return 0;
}

void CInsuredSettingDlg::OnDestroy()
{
    // A result posted but not read yet goes with the form.
    CloseResultTarget<InsuranceWorkerResult>(m_pResultTarget, m_hWnd,
                                             {WM_INSURANCE_CREATE_DONE, WM_INSURANCE_PAY_RESULT});
    CBaseDialog::OnDestroy();
}

void CInsuredSettingDlg::EndPurchaseRun()
{
    m_bPayRunning = 0;
    if (::IsWindow(m_hWnd))
        HoldForPurchaseRun(false);
}

// The creation's result, or (wParam kStepSettle) the open policy's detail.
LRESULT CInsuredSettingDlg::OnCreateDone(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<InsuranceWorkerResult> pResult((InsuranceWorkerResult*)lParam);
    if (!pResult)
        return 0;
    if (wParam == kStepSettle)
        return SettleOpenPolicy(*pResult), 0;
    if (pResult->nResult == 401) // the main window was told
        return EndPurchaseRun(), 0;
    if (IsOutcomeUnknown(pResult->nResult) || pResult->nResult == HTTP_REPLY_LOST)
    {
        // A policy may have been created (with a lost reply it was, under a
        // serial number not known here): an unpaid one costs nothing, but
        // the user should know before making another.
        Notice(g_strCreationUnconfirmed);
        return EndPurchaseRun(), 0;
    }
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
    ConfirmAndPay(CString());
    return 0;
}

void CInsuredSettingDlg::ConfirmAndPay(const CString& strFirst)
{
    const CString strPremium = FormatG(m_run.dPremiumShown);
    CString strText = strFirst;
    strText.AppendFormat(L"立即用余额支付保费%s元，将从您的钱包扣除%s元。", strPremium.GetString(),
                         strPremium.GetString());
    if (Notice(strText, MB_OKCANCEL) != IDOK)
        return EndPurchaseRun();
    if (m_nSerialNo <= 0)
    {
        Notice(L"流水号错误");
        return EndPurchaseRun();
    }
    Json::Value request(Json::objectValue);
    request["serial_no"] = m_nSerialNo;
    request["premium"] = m_run.dPremium;
    StartWorker(kStepPay, request);
}

void CInsuredSettingDlg::SettleOpenPolicy(const InsuranceWorkerResult& result)
{
    InsurancePolicyInfo policy;
    if (!ReadPolicyDetail(m_hWnd, result.nResult, result.strReply, m_nOpenSerial, policy))
    {
        if (IsDetailRefused(result.nResult, result.strReply))
        {
            // No such policy: nothing of it can be paid any more.
            m_nOpenSerial = 0;
            ShowInsuranceFailure(m_hWnd, g_strOpenPolicyDropped);
            return EndPurchaseRun();
        }
        // Still not known: it stays open, and nothing is created or paid.
        if (result.nResult != 401 && !IsNullReply(result.strReply))
            Notice(g_strPaymentUnconfirmed);
        return EndPurchaseRun();
    }
    const bool bSame = m_openRun.IsSameAs(m_run);
    if (policy.IsCancelled())
    {
        // Never paid, and never will be: this press makes a new one, as any
        // new purchase, from the form as it is.
        m_nOpenSerial = 0;
        if (!StartNewPolicy())
            EndPurchaseRun();
        return;
    }
    // From here on the run is the open policy's, whatever the form shows.
    m_nSerialNo = m_nOpenSerial;
    m_run = m_openRun;
    if (policy.IsPaid())
    {
        m_nOpenSerial = 0;
        EndPurchaseRun();
        m_bPaid = true;
        Notice(bSame ? g_strPaidAfterAll : g_strEarlierPaid);
        AfterPayment(&policy);
        return;
    }
    // Paying the same serial number again cannot pay twice: the service pays
    // a policy once.
    ConfirmAndPay(bSame ? CString() : CString(g_strEarlierFirst));
}

LRESULT CInsuredSettingDlg::OnPayResult(WPARAM, LPARAM lParam)
{
    std::unique_ptr<InsuranceWorkerResult> pResult((InsuranceWorkerResult*)lParam);
    EndPurchaseRun();
    if (!pResult)
        return 0;
    if (pResult->bChecked)
        return SettleUncertainPayment(*pResult), 0;
    if (!CheckInsuranceReply(m_hWnd, pResult->nResult, pResult->strReply))
        return 0;
    int bSuccess = 0;
    CString strMessage;
    if (!ReadPayReply(pResult->strReply, bSuccess, strMessage))
        return 0;
    m_bPaid = bSuccess != 0;
    if (m_bPaid && m_nOpenSerial == m_nSerialNo)
        m_nOpenSerial = 0;
    Notice(strMessage);
    if (m_bPaid)
        AfterPayment();
    return 0;
}

void CInsuredSettingDlg::SettleUncertainPayment(const InsuranceWorkerResult& result)
{
    InsurancePolicyInfo policy;
    const bool bAnswered =
        ReadPolicyDetail(m_hWnd, result.nCheckResult, result.strCheckReply, m_nSerialNo, policy);
    if (bAnswered && policy.IsPaid())
    {
        m_nOpenSerial = 0;
        m_bPaid = true;
        Notice(g_strPaidAfterAll);
        AfterPayment(&policy);
        return;
    }
    // An unpaid detail proves nothing while an earlier request of this policy
    // may still be served: when this one got no status back, or when the
    // policy was open already, unless the service has now refused to pay it.
    // A refused detail says there is nothing to pay.
    const bool bNoReply = IsOutcomeUnknown(result.nResult);
    const bool bWasOpen = m_nOpenSerial == m_nSerialNo;
    const bool bNoSuchPolicy = IsDetailRefused(result.nCheckResult, result.strCheckReply);
    const bool bSettled =
        bNoSuchPolicy || (bAnswered && (policy.IsCancelled() ||
                                        (!bNoReply && (!bWasOpen || IsPayRefused(result.nResult, result.strReply)))));
    // A reply that never came, or came and was lost, is no failure to show;
    // one that came is.
    const CString strFailure = bNoReply || result.nResult == HTTP_REPLY_LOST
                                   ? CString()
                                   : InsuranceFailureText(result.nResult, result.strReply) + L"\r\n";
    if (!bSettled)
    {
        if (!bWasOpen)
        {
            m_nOpenSerial = m_nSerialNo;
            m_openRun = m_run;
        }
        Notice(strFailure + g_strPaymentUnconfirmed);
        return;
    }
    if (bWasOpen)
        m_nOpenSerial = 0;
    ShowInsuranceFailure(m_hWnd, strFailure + (bWasOpen || bNoSuchPolicy ? g_strOpenPolicyDropped : g_strNotPaid));
}

void CInsuredSettingDlg::AfterPayment(const InsurancePolicyInfo* pPolicy)
{
    if (m_hNotifyWnd)
        ::PostMessageW(m_hNotifyWnd, WM_INSURANCE_PAID, 0, 0);
    CWnd* pParent = GetParent();
    if (pParent)
        pParent->PostMessage(WM_INSURANCE_SWITCH_PAGE, 1, 0);
    ShowPaidPolicy(pPolicy);
}

void CInsuredSettingDlg::ShowPaidPolicy(const InsurancePolicyInfo* pPolicy)
{
    InsurancePolicyInfo policy;
    if (pPolicy)
        policy = *pPolicy;
    else if (!CInsuranceRecordsDlg::RequestPolicyDetail(m_hWnd, m_nSerialNo, policy))
        return;
    CInsuranceOrderDetailDlg dlg(this);
    dlg.SetPolicy(policy);
    dlg.DoModal();
}

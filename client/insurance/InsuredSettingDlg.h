// CInsuredSettingDlg: the purchase form of the insurance module. Route,
// cargo class and insurance type give a rate quote ("insurance/rate/", on the
// UI thread); the premium follows the amount as it is typed; "支付保费"
// creates the policy and pays it from the wallet.
//
// A purchase run, one per press (the pay button and the inputs are held
// while it lasts): the UI thread checks the form and copies the amount, rate,
// premium and choices into the run record, which alone is used until the
// run ends, whatever is re-quoted meanwhile; a worker
// creates the policy ("insurance/") and posts WM_INSURANCE_CREATE_DONE; the
// UI thread checks the wallet and asks for confirmation; a second worker
// pays ("insurance/pay") and posts WM_INSURANCE_PAY_RESULT. Results travel
// as heap records the form frees; every message box is shown on the UI
// thread. A late result for a form that is gone is freed by its worker, one
// still queued as the form goes by the form.
//
// The creation and the payment each go out once per press. A creation with
// no reply, or whose reply was lost, sends the user to the policy list
// before trying again. When a payment's outcome is unknown (no reply, a
// failed, lost or unreadable one) the same worker asks for the policy's
// detail before the form is given back: a policy found paid ends the run as
// a payment does. One found unpaid after a request that got no status back
// (or a gateway's 502 or 504) is no proof (a slow service may still pay it), nor
// is a detail that gives no answer: that policy stays open on the form, and
// the next press settles it before anything else, whatever the form shows
// now and whether it could buy (its detail again; paid: shown; unpaid: paid
// again under the same serial number; cancelled: a new policy). No second
// policy is created while the first may still be paid. The open policy is let
// go once the service says it will not be paid: a re-payment refused with
// its detail then unpaid, or a detail refused (no such policy); the next
// press buys anew.
#pragma once

#include "ui/BaseDialog.h"
#include "ui/KVButton.h"
#include "ui/KVNumEdit.h"

#include <memory>

class CResultTarget;
class CSelectAreaDlg;
struct InsurancePolicyInfo;
namespace Json
{
class Value;
}

// The values a purchase run started with: the policy is created and paid
// with these, and the messages quote them.
struct PurchaseRunInfo
{
    int nFromArea = 0;
    int nToArea = 0;
    int nCargo = -1; // list positions
    int nType = -1;
    double dAmount = 0; // yuan
    double dRate = 0;
    double dPremium = 0;
    double dPremiumShown = 0;
    CString strPlate, strPackages, strWaybill;

    // The same policy would be created: every value sent is equal.
    bool IsSameAs(const PurchaseRunInfo& other) const;
};

// A worker's outcome: HttpSend's result and the reply text; after a payment
// of unknown outcome also the result and reply of the policy's detail
// request that followed it.
struct InsuranceWorkerResult
{
    int nResult = 0;
    CString strReply;
    bool bChecked = false;
    int nCheckResult = 0;
    CString strCheckReply;
};

class CInsuredSettingDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CInsuredSettingDlg)

public:
    explicit CInsuredSettingDlg(CWnd* pParent = nullptr);
    ~CInsuredSettingDlg() override;

    int m_nFromArea = 0;
    int m_nToArea = 0;
    CSelectAreaDlg* m_pAreaPicker = nullptr; // owned
    double m_dRate = 0;
    double m_dPremium = 0;
    double m_dPremiumShown = 0;
    int m_nSerialNo = 0;
    double m_dRemaining = 0;
    bool m_bPaid = false;
    HWND m_hNotifyWnd = nullptr;

    // The choices of the last successful quote (the rate belongs to them).
    int m_bQuoted = 0;
    int m_nQuotedFrom = 0, m_nQuotedTo = 0, m_nQuotedCargo = -1, m_nQuotedType = -1;
    int m_bPayRunning = 0;
    PurchaseRunInfo m_run; // of the running (or last) purchase run
    // The policy whose payment may still go through (0: none) and the run
    // that created it.
    int m_nOpenSerial = 0;
    PurchaseRunInfo m_openRun;

    CKVButton m_btnFrom, m_btnFromArrow, m_btnTo, m_btnToArrow, m_btnHelp, m_btnBack, m_btnPay;
    CComboBox m_comboCargo, m_comboType;
    CKVNumEdit m_editAmount;
    CFont m_font14, m_font22;

    void RequestRate();
    bool UpdatePremium();
    // The checks before a new policy is bought; false after telling the user why.
    bool CheckBeforePurchase(float& fAmountWan);
    // The rate of m_dRate is that of the current choices.
    bool IsQuoteCurrent() const;

    afx_msg void OnPickFrom();
    afx_msg void OnPickTo();
    afx_msg LRESULT OnAreaSelected(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCargoClassHelp();
    afx_msg void OnInsuranceTypeChanged();
    afx_msg void OnCargoClassChanged();
    afx_msg void OnAmountChanged();
    afx_msg void OnBackClicked();
    afx_msg void OnPayClicked();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnCreateDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPayResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    bool ChoicesComplete() const;
    void OpenPicker(int nSelector);
    void StartWorker(int nStep, const Json::Value& request);
    // The run the form's values would make now (premium 0 without a quote).
    PurchaseRunInfo RunFromForm();
    // A new policy from the form's values: the checks, then its creation;
    // false when the checks stopped it.
    bool StartNewPolicy();
    // Holds (or frees) the pay button and every input of the form.
    void HoldForPurchaseRun(bool bHold);
    void EndPurchaseRun();
    // What the policy's detail tells of a payment of unknown outcome.
    void SettleUncertainPayment(const InsuranceWorkerResult& result);
    // The next press's look at the open policy (its detail in result).
    void SettleOpenPolicy(const InsuranceWorkerResult& result);
    // Asks before the wallet is charged (strFirst: a line above the question);
    // on OK the payment of m_nSerialNo starts, otherwise the run ends.
    void ConfirmAndPay(const CString& strFirst);
    // pPolicy: the paid policy when its detail is known already (null: asked).
    void AfterPayment(const InsurancePolicyInfo* pPolicy = nullptr);
    void ShowPaidPolicy(const InsurancePolicyInfo* pPolicy);
    int Notice(const CString& strText, UINT nType = MB_OK);

    static UINT __cdecl PurchaseThreadProc(LPVOID pParam);

    // Where the purchase workers post (closed as the form goes).
    std::shared_ptr<CResultTarget> m_pResultTarget;
};

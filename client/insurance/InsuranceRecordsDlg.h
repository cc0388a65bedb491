// CInsuranceRecordsDlg: page 2 of the insurance module, the grid of all the
// user's policies, loaded page by page on the UI thread whenever the module
// switches to it; a double click, or a click on "打印保单", opens the row's
// policy as a picture.
#pragma once

#include "client/insurance/InsurancePolicyInfo.h"
#include "mfc/SyncObjects.h"
#include "ui/BaseDialog.h"
#include "ui/grid/KVGridCtrlEx.h"

#include <vector>

class CInsuranceRecordsDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CInsuranceRecordsDlg)

public:
    explicit CInsuranceRecordsDlg(CWnd* pParent = nullptr);
    ~CInsuranceRecordsDlg() override;

    // Every page of "insurance/" until the gathered policies reach "total";
    // the list is replaced only when at least one policy came.
    void LoadAllPolicies();
    // Replaces the list and the grid's rows with these policies.
    void SetPolicies(const CList<InsurancePolicyInfo>& policies);
    // The detail of one policy ("insurance/detail"); false when none came.
    static bool RequestPolicyDetail(HWND hOwner, int nSerialNo, InsurancePolicyInfo& policy);
    // Opens the policy behind a grid row in the picture dialog.
    void OpenPolicy(int nRow);
    // Text and data value of a cell (the grid's virtual mode).
    void FillCell(int nRow, int nCol, CString& strText, LPARAM& lData, COLORREF& crText) const;

    // Loading stops after this many pages whatever "total" says.
    static const int kMaxPages = 1000;

    CKVGridCtrlEx m_grid;
    CList<InsurancePolicyInfo> m_policyList;
    // The records of m_policyList by row (row r is element r - 1), rebuilt
    // with the list: a cell finds its record without walking the list.
    std::vector<const InsurancePolicyInfo*> m_rowIndex;
    CCriticalSection m_csGrid;
    bool m_bInitialized = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    void SetupGrid();
    void LayoutColumns();
    const InsurancePolicyInfo* PolicyAtRow(int nRow) const;
};

// CInfoHallSearchDlg: the strip of five saved searches under the hall's main
// feed: five tab buttons, a wide button with the selected search's caption
// that opens its settings, and one CGridDataDlg per search (the selected one
// shown). A search with a departure and destinations polls; one without
// sends nothing. UI thread only.
#pragma once

#include "client/hall/GridDataDlg.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

class CInfoHallSearchDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CInfoHallSearchDlg)

public:
    static const int TAB_COUNT = 5;

    CInfoHallSearchDlg();
    ~CInfoHallSearchDlg() override;

    // At login: a restored search for tab nTab (an empty list clears it).
    void SetTabFilter(int nFromNo, int nTab, const CList<AreaInfo>& toAreas);
    void SelectTab(int nTab);
    void UpdateCaption();
    // Stores a search the settings dialog returned for tab s, gives it to
    // the tab's grid and saves it (what OnSetSearch does after IDOK).
    void ApplySearch(int nTab, int nFromNo, const CList<AreaInfo>& toAreas);

    CKVButton m_btnTabs[TAB_COUNT];
    CGridDataDlg* m_pGrids[TAB_COUNT];
    int m_nTabFromNos[TAB_COUNT];
    CList<AreaInfo> m_tabToAreas[TAB_COUNT];
    CKVButton m_btnSettings;
    int m_nSelectedTab;
    int m_bInitialized;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnTab(UINT nId);
    afx_msg void OnSetSearch();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    void LayoutTabs();
    void SaveTab(int nTab);
};

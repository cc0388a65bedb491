// CModuleInfoHallDlg: module page 0 of the main window, the information
// hall. A bar of buttons (the two tabs, the departure and destination
// filter, "我的定制", "我要下单", paging) above the main order feed with the
// five search tabs under it, or the special offers. It keeps the filters per
// user in the settings file, restores them after login and starts the
// feeds. The paging buttons show the state of the grid on screen: only the
// grid shown reports it, and a tab switch shows the state of the grid it
// brings up. UI thread only; the feeds' own workers are in CFeedGridDlg.
#pragma once

#include "client/base/ModuleBaseDlg.h"
#include "client/hall/GridDataDlg.h"
#include "client/offers/GridDataSpecialOfferDlg.h"
#include "ui/KVButton.h"

class CInfoHallSearchDlg;
class CSelectAreaDlg;

class CModuleInfoHallDlg : public CModuleBaseDlg
{
    DECLARE_DYNAMIC(CModuleInfoHallDlg)

public:
    CModuleInfoHallDlg();
    ~CModuleInfoHallDlg() override;

    void LayoutControls() override;
    void OnLoginReady() override;

    void SwitchTab(int nTab);
    void RestoreFilters();

    CKVButton m_btnTabFeed;
    CKVButton m_btnTabOffers;
    CKVButton m_btnFromArea;
    CKVButton m_btnFromDrop;
    CKVButton m_btnToArea;
    CKVButton m_btnToDrop;
    CKVButton m_btnMyCustom;
    CKVButton m_btnReleaseOrder;
    CKVButton m_btnFirstPage;
    CKVButton m_btnPrevPage;
    CKVButton m_btnNextPage;

    CSelectAreaDlg* m_pAreaPicker;
    CGridDataDlg* m_pFeedGrid;
    CGridDataSpecialOfferDlg* m_pSpecialOfferGrid;
    CInfoHallSearchDlg* m_pSearchStrip;
    int m_nCurrentTab;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnTabFeed() { SwitchTab(1); }
    afx_msg void OnTabOffers() { SwitchTab(2); }
    afx_msg void OnFromArea();
    afx_msg void OnToArea();
    afx_msg void OnMyCustom();
    afx_msg void OnReleaseOrder();
    afx_msg void OnFirstPage();
    afx_msg void OnPrevPage();
    afx_msg void OnNextPage();
    afx_msg LRESULT OnAreaSelected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridScrolled(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void UpdateAreaButtons();
    // After a tab switch: the paging buttons show the state of the grid now shown.
    void ShowPagingStateOfShownGrid();
    // The feed of the current tab, or null.
    CFeedGridDlg* GetShownGrid();
    void SetPagingEnabled(CKVButton& button, bool bEnable);
};

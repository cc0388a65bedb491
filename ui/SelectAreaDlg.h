// CSelectAreaDlg: the pop-up area picker under an anchor. It shows one level
// of the area table as text buttons, opens the next level on a click, and
// either closes with the first choice or collects up to ten compatible
// choices (each with a delete icon) confirmed with OK. The result goes to
// m_hNotifyWnd as WM_AREA_SELECTED (wParam m_nSelector, lParam the code).
#pragma once

#include "common/AreaInfo.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

class CSelectAreaDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CSelectAreaDlg)

public:
    explicit CSelectAreaDlg(CWnd* pParent = nullptr);
    ~CSelectAreaDlg() override;

    int m_bSingleChoice = 1;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    CList<AreaChoiceInfo> m_listChosen;
    CList<AreaChoiceInfo> m_listCandidates;
    int m_nParent = 0;
    int m_nChosenHeight = 0;
    CKVButton m_btnUp;
    CKVButton m_btnOk;
    int m_nAnchorWidth = 0;
    int m_nMinWholeLevel = 0;
    int m_nMaxLevel = 3;
    HWND m_hNotifyWnd = nullptr;
    int m_nSelector = 0;
    int m_bMunicipalityOneUp = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void GoUp();
    void LoadCandidates(int nParent);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnPaint();
    afx_msg LRESULT OnRemoveChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void LayoutPicker();
    void CreateCandidateButtons();
    void ShowChosen(int nCode);
    void RemoveChosen(int nCode);
    void ChooseArea(const AreaChoiceInfo& info);
    void DestroyAreaButtons(CList<AreaChoiceInfo>& list);
    void SetLevelLabel(int nCode);
    int UpButtonHeight() const;
};

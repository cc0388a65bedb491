// CTabSearchSetDlg: the modal settings of one saved search: one departure
// and up to five destinations, shown as buttons that remove themselves when
// clicked. Used only by CInfoHallSearchDlg (Init before DoModal, ReadBack
// after IDOK).
#pragma once

#include "common/AreaInfo.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

class CSelectAreaDlg;

struct SearchAreaChip
{
    AreaInfo area;
    CKVButton* pButton = nullptr; // owned; null until shown
    UINT nId = 0;
};

class CTabSearchSetDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CTabSearchSetDlg)

public:
    static const int MAX_CHIPS = 5;

    explicit CTabSearchSetDlg(CWnd* pParent = nullptr);
    ~CTabSearchSetDlg() override;

    void Init(int nFromNo, const CList<AreaInfo>& toAreas, int nTabIndex);
    void ReadBack(int& nFromNo, CList<AreaInfo>& toAreas) const;

    // Adds a destination unless there are five, it is chosen already or it
    // overlaps a chosen one; true when added.
    bool AddChip(int nCode);
    int GetChipCount() const { return (int)m_chips.GetCount(); }

    CKVButton m_btnFromDrop;
    CKVButton m_btnToDrop;
    CKVButton m_btnFromArea;
    CKVButton m_btnToArea;
    CKVButton m_btnConfirm;
    CKVButton m_btnClear;
    CSelectAreaDlg* m_pAreaPicker;
    int m_nChosenFromNo;
    CList<SearchAreaChip> m_chips;
    int m_nTabIndex;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnFromArea();
    afx_msg void OnToArea();
    afx_msg void OnClear();
    afx_msg void OnConfirm();
    afx_msg LRESULT OnAreaSelected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRemoveChipPosted(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void RebuildChips();
    int ChipsTop();
    void DestroyChipButtons();
    void RemoveChip(UINT nId);
};

// The grid of the program's list windows: a one-call row set-up, page-wise
// and to-the-top scrolling for the owners' buttons, and WM_GRID_SCROLLED to
// the parent after each vertical scroll (the owners load older rows when the
// bottom is reached).
#pragma once

#include "ui/grid/KVGridCtrl.h"

class CKVGridCtrlEx : public CKVGridCtrl
{
public:
    CKVGridCtrlEx() = default;
    ~CKVGridCtrlEx() override;

    void SetupRows(int nRows, int nFixedRows, int nRowHeight);
    void ScrollToTop(int nUnused);
    void ScrollPage(int nUp, int nUnused);
    // What WM_GRID_SCROLLED carries: scrolled past the first row, and the
    // rest of the rows fits below row 0 (the bottom is reached).
    void GetScrollState(int& bPastFirstRow, int& bBottomReached);

    BOOL m_bHideFixedRows = FALSE;

protected:
    void PostScrolled();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()
};

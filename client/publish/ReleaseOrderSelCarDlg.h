// CReleaseOrderSelCarDlg: the vehicle-source picker inside the truck-order
// form: three pictures with a radio button and a label each (official,
// outside and familiar trucks; the official source only for users whose
// profile is official). Every change goes to the parent form as
// WM_CAR_SOURCE_CHANGED (wParam the new source).
#pragma once

#include "ui/BaseDialog.h"

class CReleaseOrderSelCarDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CReleaseOrderSelCarDlg)

public:
    explicit CReleaseOrderSelCarDlg(CWnd* pParent = nullptr);
    ~CReleaseOrderSelCarDlg() override;

    // Stores the source, checks its radio button, tells the parent, repaints;
    // nothing when it is the current one.
    void SelectSource(int nSource);

    CRect m_rcSource[3]; // picture rectangles of sources 0, 1, 2 (client coordinates)
    CBrush m_brushBack; // behind the radio buttons and labels, made once
    int m_nSource = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    void ShiftControl(int nId, int dx);
};

// The label colour of a vehicle source (COLORREF).
COLORREF GetCarSourceColour(int nSource);

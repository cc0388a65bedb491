// CRedBagTipsDlg: the notice before the daily red packet, a layered picture
// whose open area (m_rcOpen) ends it with a click; it also ends when another
// window is activated. CRedBagDlg runs it modally before it shows itself.
#pragma once

#include "ui/BaseDialog.h"

class CRedBagTipsDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CRedBagTipsDlg)

public:
    static const UINT IDD = 138;

    CRedBagTipsDlg();

    CRect m_rcOpen; // the open button of the picture, client pixels

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()
};

// CRedBagDlg: the daily red packet, a layered picture with the amount in large
// red digits followed by the name; any click ends it, and so does activating
// another window. Its set-up runs the notice (CRedBagTipsDlg) modally first,
// so the packet shows only after the notice has gone. Both live on their
// caller's stack while shown, in nested modal loops of the UI thread.
#pragma once

#include "ui/BaseDialog.h"

class CRedBagDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CRedBagDlg)

public:
    static const UINT IDD = 138;

    CRedBagDlg();

    // Before the window exists; an empty name becomes "Vcoin".
    void SetRedPacket(int nAmount, const CString& strName);

    int m_nAmount = 0;
    CString m_strName;

protected:
    // Shows the tips pop-up (modal) before it returns: the packet shows only after it.
    BOOL OnInitDialog() override;
    void OnDrawSkin(Gdiplus::Graphics& graphics) override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()
};

// The main window's WM_RED_PACKET: both pop-ups, one after the other (UI thread, modal).
void ShowRedPacket(int nAmount, const CString& strName);

// CTitleBarDlg: the strip under the module bar with the loudspeaker picture
// and, in its slot, the advertisement ticker.
#pragma once

#include "ui/BaseDialog.h"

class CTitleBarDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CTitleBarDlg)

public:
    explicit CTitleBarDlg(CWnd* pParent = nullptr);
    ~CTitleBarDlg() override;

    // Where the ticker goes in a strip of the given client size.
    static CRect GetAdBarRect(int nWidth, int nHeight);

    // The ticker child; created by the ticker's own code and handed over
    // here (owned: destroyed and deleted with the strip).
    CDialog* m_pAdBar = nullptr;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

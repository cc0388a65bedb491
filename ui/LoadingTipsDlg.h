// CLoadingTipsDlg: the semi-transparent waiting box with the spinning GIF.
// Created once, modeless; then only shown and hidden. Clicks pass through it.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KVAnimPicture.h"

class CLoadingTipsDlg : public CDialog
{
    DECLARE_DYNAMIC(CLoadingTipsDlg)

public:
    explicit CLoadingTipsDlg(CWnd* pParent = nullptr);
    ~CLoadingTipsDlg() override;

    CFont m_fontTip;
    CKVAnimPicture m_picLoading;

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CBrush m_brushDlg; // white, made on first use
};

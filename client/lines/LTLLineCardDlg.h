// CLTLLineCardDlg: one line as a card (252 x 143 pixels) on the line
// directory page; a click opens the line's details on a copy of the line.
// A plain child dialog (template 148), painted whole with GDI+.
#pragma once

#include "client/lines/LTLLineInfo.h"
#include "mfc/AfxWin.h"

class CLTLLineCardDlg : public CDialog
{
    DECLARE_DYNAMIC(CLTLLineCardDlg)

public:
    CLTLLineCardDlg();
    ~CLTLLineCardDlg() override;

    LTLLineInfo m_line;
    CFont m_fontRoute, m_fontFirm, m_fontName, m_fontAddress, m_fontPhone;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

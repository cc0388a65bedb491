// CKVButtonModule: the large tab button of the main window's module bar (icon
// and label), or the user panel that shows who is signed in.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KitGdiPlus.h"

class CKVButtonModule : public CButton
{
    DECLARE_DYNAMIC(CKVButtonModule)

public:
    CKVButtonModule();
    ~CKVButtonModule() override;

    int m_nState = 0; // 0 normal, 1 active module, 2 hovered
    int m_bTracking = 0;
    CString m_strLabel;
    CString m_strIcon; // full path
    CFont m_fontLabel;
    CFont m_fontLarge;
    CFont m_fontStatus;
    int m_bUserStatus = 0;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    void DrawUserPanel(Gdiplus::Graphics& g, HDC hDC, int W, int H);
    void DrawUserName(Gdiplus::Graphics& g, HDC hDC, const CString& strName, int W);
    void DrawTab(Gdiplus::Graphics& g, HDC hDC, int W, int H);
};

// CBaseDialog: the skinned dialog every window of the client derives from. It
// draws its own frame and 30-pixel title bar (dragging the window by it),
// creates the close and minimise picture buttons, keeps Enter and Escape from
// ending the dialog, can fill the work area beside the taskbar, and offers a
// layered mode in which the window is a per-pixel-alpha PNG. Subclasses set
// the flags and skin members in their constructors, before the window exists.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KitGdiPlus.h"

class CKVButton;

#define IDC_TITLE_CLOSE 2025
#define IDC_TITLE_RESTORE 2026
#define IDC_TITLE_MAXIMIZE 2027
#define IDC_TITLE_MINIMIZE 2028

class CBaseDialog : public CDialog
{
    DECLARE_DYNAMIC(CBaseDialog)

public:
    CBaseDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CBaseDialog() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void LayoutTitleButtons();
    void MaximizeToWorkArea(bool bMaximize);
    void SetTitleText(const CString& strTitle);
    void SetCloseButtonImages(const CString& strNormal, const CString& strHover);
    void UpdateSkin(const CString& strPath, int nWidth, int nHeight);
    void DrawSkinLayer(const CString& strPath, CWnd* pWnd, CBitmap& bitmap, BYTE nAlpha);

    // The rectangle (x, y, width, height as a CRect of left, top, right,
    // bottom) a maximised window takes beside a taskbar at rcTaskbar on a
    // cx x cy screen; an empty rcTaskbar means there is none.
    static CRect ChooseWorkArea(const CRect& rcTaskbar, int cx, int cy);

    CFont m_fontTitle;
    CFont m_fontNormal;
    CFont m_fontBold;
    int m_bMaximized = 0;
    CRect m_rcRestore;
    int m_bMaximizable = 1;
    int m_bShowTitleBar = 1;
    int m_bNoMinimize = 0;
    int m_bNoTitleButtons = 0;
    CKVButton* m_pBtnClose = nullptr;    // owned
    CKVButton* m_pBtnRestore = nullptr;  // created by subclasses that want one, deleted here
    CKVButton* m_pBtnMaximize = nullptr; // likewise
    CKVButton* m_pBtnMinimize = nullptr; // owned
    CString m_strSkinImage;
    int m_nSkinWidth = 0;
    int m_nSkinHeight = 0;
    int m_bLayeredSkin = 0;
    CBitmap m_bmpSkin;          // 32-bit DIB section: the layered surface
    CDC m_dcSkin;               // where the surface is composed
    CDC* m_pScreenDC = nullptr; // owned; destination of the layered update
    CString m_strTitle;
    KVARGB m_clrFrame = 0xff4d7198;
    KVARGB m_clrTitleBar = 0xff3e5a7a;
    KVARGB m_clrTitleText = 0xffffffff;
    CString m_strCloseImage;
    CString m_strCloseHoverImage;
    CString m_strMinImage;
    CString m_strMinHoverImage;
    CBrush m_brushCtl; // white, for static and edit controls; made on first use

protected:
    // Draws over the skin picture before the layered update; empty here.
    virtual void OnDrawSkin(Gdiplus::Graphics& graphics);

    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    DECLARE_MESSAGE_MAP()

    // The frame, the title bar and the white inner area (plain fills), and the
    // title text over the bar; OnEraseBkgnd draws both.
    void FillFrame(HDC hDC);
    void DrawTitleStrip(HDC hDC, int nWidth);
    // Back to m_rcRestore; an empty one (never maximised) keeps the window where it is.
    void RestoreWindowRect();
    CKVButton* CreateTitleButton(const wchar_t* pszText, const CString& strNormal, const CString& strHover,
                                 UINT nID);
};

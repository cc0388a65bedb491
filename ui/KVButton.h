// CKVButton: the owner-drawn button of every skinned dialog, drawn with GDI+.
// Picture mode shows one file per state stretched to the button (a file
// outside the skin's folder is decoded once for the button: CKVButtonPicture);
// colour mode composes background, optional border, bar, gear or delete icon
// and text in an off-screen bitmap. Dialogs configure it through the presets
// and by writing the colour and flag members.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KVButtonPicture.h"
#include "ui/KitGdiPlus.h"

class CKVButton : public CButton
{
    DECLARE_DYNAMIC(CKVButton)

public:
    CKVButton();
    ~CKVButton() override;

    void SetNormalImage(const CString& strPath) { m_strNormalImage = strPath; }
    void SetHoverImage(const CString& strPath) { m_strHoverImage = strPath; }
    void SetButtonText(const CString& strText);
    // 1-pixel outline around the inner colour, black centred text.
    void ApplyFilledStyle();
    // Left-aligned underlined link on white.
    void ApplyLinkStyle();
    // Enables or disables the button and keeps m_bEnabled and the drawing in
    // step (only m_bEnabled before the window exists).
    void EnableButton(bool bEnable);

    CString m_strText;
    KVARGB m_clrBack = 0xff4d7198;      // slot 0
    KVARGB m_clrBackHover = 0xff4d9598; // slot 1
    KVARGB m_clrBackFocus = 0xff2aa7d4; // slot 2
    KVARGB m_clrText = 0xffffffff;      // slot 3
    KVARGB m_clrTextHover = 0xffffffff; // slot 4, also the gear mode's text
    KVARGB m_clrInner = 0xffffffff;     // slot 5
    KVARGB m_clrDisabled = 0xff808080;  // slot 6
    KVARGB m_clrBar = 0xff000000;       // slot 7
    CString m_strNormalImage;
    CString m_strHoverImage;
    CString m_strDisabledImage;
    int m_bHover = 0;
    int m_bTracking = 0;
    int m_bFocused = 0;
    int m_bShowFocus = 0;
    int m_bHandCursor = 1;
    int m_bBorder = 0;
    int m_bNoPressOffset = 0;
    int m_bLinkStyle = 0;
    int m_bImageMode = 0;
    int m_nTextAlign = 2; // 1 left, 2 centre, 3 right
    int m_nBorderWidth = 2;
    int m_bDeleteIcon = 0;
    int m_bGearIcon = 0;
    int m_bDeleteIconAtEdge = 0;
    int m_bEnabled = 1; // as last set by EnableButton; drawing reads the item state
    int m_bBottomBar = 0;
    CFont m_fontText;
    CFont m_fontUnderline;
    CFont m_fontSmall;
    int m_bSmallFont = 0;
    int m_bUnderlineFont = 0;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    void DrawPicture(HDC hDC, const CRect& rc, UINT nState);
    void DrawColoured(HDC hDC, const CRect& rc, UINT nState);
    void TakeOverWindowText();

    // Picture mode's pictures; freed with the button.
    CKVButtonPicture m_pictures;
};

// Width of a text as the button lays it out (bounds of its outline path).
float KvMeasureTextWidth(Gdiplus::Graphics& graphics, const CString& strText, const Gdiplus::Font& font);

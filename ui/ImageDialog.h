// CImageDialog: the modal viewer "认证图片" for one of two pictures, sized to
// the larger one and fitted to the screen; arrows and Left/Right switch.
// The caller owns both pictures and releases them after the dialog ran.
#pragma once

#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

class CImageDialog : public CBaseDialog
{
    DECLARE_DYNAMIC(CImageDialog)

public:
    explicit CImageDialog(CWnd* pParent = nullptr);
    ~CImageDialog() override;

    // Size of the dialog for the pictures' largest w x h on a cx x cy screen.
    static CSize FitDialogSize(int nMaxWidth, int nMaxHeight, int cx, int cy);
    // The picture's rectangle inside an area of nAreaWidth x nAreaHeight at (0, 0).
    static CRect FitPicture(int w, int h, int nAreaWidth, int nAreaHeight);

    Gdiplus::Image* m_pImageFirst = nullptr;  // the caller's
    Gdiplus::Image* m_pImageSecond = nullptr; // the caller's
    CKVButton m_btnPrev;
    CKVButton m_btnNext;
    int m_nShown = 1;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSwitchImage();
    DECLARE_MESSAGE_MAP()
};

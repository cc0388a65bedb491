// CCarSelCardDlg: one truck of the truck chooser as a 125-pixel strip, the
// part its familiar and official cards share: the driver's picture (fetched
// into the picture cache and deleted with the card; a download still running
// when the card goes deletes its file itself), the painting, the colours and
// the button that posts WM_TRUCK_CHOSEN (wParam the driver's user id) to the
// chooser.
#pragma once

#include "ui/BaseDialog.h"

class CAsyncDownloader;
class CKVButton;

class CCarSelCardDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CCarSelCardDlg)

public:
    ~CCarSelCardDlg() override;

    HWND m_hOwner = nullptr;      // the chooser, set by the list
    CAsyncDownloader* m_pDownloader = nullptr; // owned
    CString m_strPicturePath;
    CKVButton* m_pButton = nullptr; // owned; command 2095

protected:
    explicit CCarSelCardDlg(UINT nIDTemplate);

    // The driver's user id the button reports.
    virtual int GetChosenUserId() const = 0;
    // x positions of the card's light vertical dividers, ended by -1.
    virtual const int* GetDividers() const = 0;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnDownloadDone(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The choice button at (525, 45)-(600, 80) in one fill colour for normal
    // and another for hover.
    void CreateChooseButton(const wchar_t* pszText, KVARGB clrNormal, KVARGB clrHover);
    // The template's rows squeezed into the 125-pixel strip the list gives a
    // card, whatever height the dialog font made of the template.
    void FitToStrip();
    // Fetches the picture into "<PhotoTmp><local time>%d.jpg".
    void StartPicture(const CString& strUrl, int nId);

    CBrush m_brushBadge; // behind the truck text 1049
};

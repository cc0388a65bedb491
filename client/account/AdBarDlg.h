// CAdBarDlg: the advertisement ticker inside the title strip. It waits until
// the housekeeping thread has filled m_adList of the common data, then makes
// one text button per entry (at least 20, the list repeated; 150 pixels wide,
// wider for a title that needs it) and scrolls the
// row from right to left, a pixel every 15 ms; an entry that has left on the
// left goes behind the last one. A click opens the entry's page in a pop-up
// web page (CKVWebBrowserDlg), made on the first click and reused. UI thread.
#pragma once

#include "common/AdItem.h"
#include "ui/BaseDialog.h"

class CKVWebBrowserDlg;
class CTitleBarDlg;

#define IDT_AD_SCROLL 2056 // the ticker's step, 15 ms

class CAdBarDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CAdBarDlg)

public:
    static const UINT IDD = 148;
    static constexpr int IDC_FIRST_AD_BUTTON = 1375; // then 1376, ... in list order

    CAdBarDlg();
    ~CAdBarDlg() override;

    void BuildButtons();
    void ScrollStep();

    CList<AdItem> m_itemList; // the entries on show; each owns its button
    int m_bButtonsBuilt = 0;
    CKVWebBrowserDlg* m_pWebDlg = nullptr; // owned; made on the first click

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// Makes the ticker, puts it into the strip's slot and hands it to the strip (UI thread).
void CreateAdTicker(CTitleBarDlg* pTitleBar);

// CInsuranceInformationDlg: the first page of the insurance module: the
// insurer's header, the purchase notes as an embedded web page, the
// agreement check box with the terms pop-up, and "下一步" to the form.
#pragma once

#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

class CKVWebBrowserDlg;
class CModuleWebClientDlg;

class CInsuranceInformationDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CInsuranceInformationDlg)

public:
    explicit CInsuranceInformationDlg(CWnd* pParent = nullptr);
    ~CInsuranceInformationDlg() override;

    // The address of the notes page for a time stamp.
    static CString MakeNotesUrl(const CString& strTime);

    CFont m_font14, m_font22;
    CKVButton m_btnNext;
    CKVButton m_btnTerms;
    CString m_strNotesUrl;   // the notes page's address, fixed at the first painting
    CRect m_rcNotes;         // where the notes page sits (its first painting's area)
    int m_nNotesLoads = 0;   // how often the notes page was asked to load
    CModuleWebClientDlg* m_pNotesPage = nullptr; // owned; made at the first painting
    CKVWebBrowserDlg* m_pTermsDlg = nullptr;     // owned; made at the first click on the terms
    bool m_bLayout = false;

    void LayoutControls();
    void ShowNotesPage(int nLeft, int nTop, int nRight, int nBottom);
    // Fresh notes each time the user comes to them again: this page shown
    // again, its host shown again, or the module activated again. Nothing
    // before the first painting has made the notes page.
    void ReloadNotesPage();

    afx_msg void OnAgreeClicked();
    afx_msg void OnTermsClicked();
    afx_msg void OnNextClicked();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()
};

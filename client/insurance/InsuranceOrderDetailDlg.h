// CInsuranceOrderDetailDlg: one policy as the picture of a filled-in policy
// form ("保单详情"). Set-up draws the policy onto the template beside the
// program into PhotoTmp\InsuranceDetail_<serial>.png, which the dialog
// paints scaled, saves a copy of ("另存为") and prints ("打印"); the file is
// deleted when the dialog is destroyed. Run modally on the UI thread.
#pragma once

#include "client/insurance/InsurancePolicyInfo.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

class CInsuranceOrderDetailDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CInsuranceOrderDetailDlg)

public:
    explicit CInsuranceOrderDetailDlg(CWnd* pParent = nullptr);
    ~CInsuranceOrderDetailDlg() override;

    void SetPolicy(const InsurancePolicyInfo& policy) { m_policy = policy; }

    // Test seams: the folder browser (false: no folder chosen), the shell
    // launch of explorer, the print dialog (false: not OK; else a printer DC
    // the caller deletes). Null restores the real ones.
    typedef bool (*ChooseFolderFn)(HWND hOwner, CString& strFolder);
    typedef bool (*LaunchFn)(const CString& strApplication, const CString& strCommandLine);
    typedef bool (*PrintDialogFn)(HWND hOwner, HDC& hPrinterDC);
    static void SetTestSeams(ChooseFolderFn pfnChoose, LaunchFn pfnLaunch, PrintDialogFn pfnPrint);
    // Test seam: the calls of a print job (null restores the system's).
    struct PrintJobCallsInfo
    {
        int(WINAPI* pfnStartDoc)(HDC, const DOCINFOW*);
        int(WINAPI* pfnStartPage)(HDC);
        int(WINAPI* pfnEndPage)(HDC);
        int(WINAPI* pfnEndDoc)(HDC);
        int(WINAPI* pfnAbortDoc)(HDC);
    };
    static void SetPrintJobCallsForTest(const PrintJobCallsInfo* pCalls);

    // The copy "另存为" writes into a folder; empty when the policy number
    // could lead out of it.
    static CString MakeSaveAsPath(const CString& strFolder, const CString& strPolicyNo);

    CKVButton m_btnSaveAs;
    CKVButton m_btnPrint;
    InsurancePolicyInfo m_policy;
    CString m_strPicturePath;
    CRect m_rcPicture;
    CFont m_font44;
    CFont m_font50;
    // The picture as painted: decoded and scaled once per size of
    // m_rcPicture, then only copied to the window (owned).
    HBITMAP m_hScaledPicture = nullptr;
    CSize m_sizeScaled;

    void OnSaveAs();
    void OnPrint();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    void BuildPolicyPicture();
    void LayoutButtons();
};

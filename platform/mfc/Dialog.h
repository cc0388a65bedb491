// CDialog: a window from a dialog template in the resources, modal (DoModal,
// our own loop) or modeless (Create). IDOK and IDCANCEL reach the virtual
// OnOK and OnCancel; WM_CLOSE becomes IDCANCEL.
#pragma once

#include "mfc/Wnd.h"

#include <vector>

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // Disables the owner (the parent's top-level window; without a parent
    // the last active pop-up of the active window, see KvModalOwner), runs
    // the loop, gives the owner back enabled and active, destroys the window.
    // Returns the EndDialog code, or -1 when the template is missing, the
    // loop met a quit request or the window went with its owner.
    virtual INT_PTR DoModal();
    // Modeless; a null parent makes the main window the owner (a modeless
    // window outlives the modal one that may be active).
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);

    // Ends a running modal loop with the code and hides the window; works for
    // modeless dialogs and inside OnInitDialog (the dialog is never shown).
    void EndDialog(int nResult);

    // Runs UpdateData(FALSE); TRUE lets the system set the focus.
    virtual BOOL OnInitDialog();
    // UpdateData(TRUE), then EndDialog(IDOK) when the values are valid.
    virtual void OnOK();
    // EndDialog(IDCANCEL).
    virtual void OnCancel();

    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

    BOOL PreTranslateMessage(MSG* pMsg) override;

    CWnd* m_pParentWnd = nullptr;

protected:
    afx_msg void OnClose();
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    friend INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    // A copy of the template, so that its visibility is ours to decide.
    bool LoadTemplate(std::vector<DWORD>& data) const;
    BOOL CreateFromTemplate(std::vector<DWORD>& data, HWND hWndParent, bool bModal);
    HWND DefaultOwner() const;

    LPCTSTR m_lpszTemplateName = nullptr; // a resource id, or m_strTemplateName
    CString m_strTemplateName;
    bool m_bEndCalled = false; // EndDialog since the window was created
};

// The dialog procedure given to the system; dialogs are subclassed with
// AfxWndProc, so this only catches a window the creation hook missed.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

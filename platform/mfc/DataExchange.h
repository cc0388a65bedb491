// Data exchange between a dialog's controls and its members (UpdateData).
#pragma once

#include "mfc/String.h"
#include "mfc/Wnd.h"

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control's window; null (and nothing exchanged) when the dialog has no such control.
    HWND PrepareCtrl(int nIDC);
    // A value did not validate: the control gets the focus, UpdateData
    // returns FALSE, and the remaining exchanges are skipped.
    void Fail();

    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;
    int m_idLastControl = 0;
};

// Subclasses the control into rControl (calling its PreSubclassWindow) the
// first time; later exchanges leave it alone.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Saving fails on text that is not a whole decimal number.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Index of the chosen item of a combo box or list box (-1 none).
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);

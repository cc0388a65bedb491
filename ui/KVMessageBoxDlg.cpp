/*
 * Applies the caption, message, button texts and button colours, all set by the caller before the
 * dialog runs, to the dialog's controls when it opens.
 */
#include "ui/KVMessageBoxDlg.h"

#include "common/Constants.h"
#include "resources/KitRes.h"

IMPLEMENT_DYNAMIC(CKVMessageBoxDlg, CBaseDialog)

CKVMessageBoxDlg::CKVMessageBoxDlg(CWnd* pParent)
    : CBaseDialog(IDD_KV_MESSAGEBOX, pParent), m_strCaption(g_strMsgBoxCaption), m_strOkText(L"确定"),
      m_strCancelText(L"取消")
{
    m_bShowTitleBar = 1;
    m_bNoMinimize = 1;
}

CKVMessageBoxDlg::~CKVMessageBoxDlg() = default;

void CKVMessageBoxDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CKVMessageBoxDlg::OnInitDialog()
{
    // The base call runs DoDataExchange first, which attaches m_btnOk and m_btnCancel to their
    // controls, so the texts and colours set below reach real windows.
    CBaseDialog::OnInitDialog();
    SetTitleText(m_strCaption);
    SetDlgItemText(IDC_MSGBOX_TEXT, m_strMessage.GetString());
    m_btnOk.SetButtonText(m_strOkText);
    m_btnOk.m_clrBack = m_clrOk;
    m_btnOk.m_clrBackHover = m_clrOkHover;
    m_btnCancel.SetButtonText(m_strCancelText);
    m_btnCancel.m_clrBack = m_clrCancel;
    m_btnCancel.m_clrBackHover = m_clrCancelHover;
    return TRUE;
}

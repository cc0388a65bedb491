/*
 * Maps the buttons of dialog 105 to the dialog's end codes, so the caller only checks for IDOK to
 * fetch the installer.
 */
#include "updater/GetFullInstallPackageDlg.h"
#include "updater/Resource.h"

IMPLEMENT_DYNAMIC(CGetFullInstallPackageDlg, CDialog)

BEGIN_MESSAGE_MAP(CGetFullInstallPackageDlg, CDialog)
    ON_BN_CLICKED(IDC_BUTTON_GETFULLPACKAGE, OnGetFullPackageButton)
    ON_BN_CLICKED(IDOK, OnConfirmButton)
END_MESSAGE_MAP()

CGetFullInstallPackageDlg::CGetFullInstallPackageDlg(CWnd* pParent)
    : CDialog(IDD_GETFULLINSTALLPACKAGE_DIALOG, pParent)
{
}

CGetFullInstallPackageDlg::~CGetFullInstallPackageDlg() = default;

void CGetFullInstallPackageDlg::OnGetFullPackageButton()
{
    // IDOK tells the caller to open the full installer's address.
    CDialog::OnOK();
}

// Button 1 ("确定") only closes the offer.
void CGetFullInstallPackageDlg::OnConfirmButton()
{
    CDialog::OnCancel();
}

// "skinned": a skinned dialog with a title, controls and the title buttons.
#include "KitDemoRes.h"
#include "KitDemoWindow.h"

#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

namespace
{
class CSkinnedDemoDlg : public CBaseDialog
{
public:
    CSkinnedDemoDlg() : CBaseDialog(IDD_KITDEMO_SKINNED) {}
    CKVButton m_btnOk;
    CKVButton m_btnCancel;

protected:
    // DDX_Control subclasses the template's two buttons. It runs in the UpdateData call inside
    // CDialog::OnInitDialog, which CBaseDialog::OnInitDialog reaches, so once the base call
    // returns, the cancel button can be styled.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CBaseDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_KITDEMO_OK, m_btnOk);
        DDX_Control(pDX, IDC_KITDEMO_CANCEL, m_btnCancel);
    }
    BOOL OnInitDialog() override
    {
        CBaseDialog::OnInitDialog();
        SetTitleText(L"皮肤窗口示例");
        SetDlgItemText(IDC_KITDEMO_EDIT, L"张师傅");
        m_btnCancel.ApplyFilledStyle();
        return TRUE;
    }
};

CWnd* CreateSkinnedDemo()
{
    CSkinnedDemoDlg* pDlg = new CSkinnedDemoDlg;
    pDlg->Create(IDD_KITDEMO_SKINNED, nullptr);
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}
} // namespace

KV_KITDEMO_WINDOW(L"skinned", L"skinned dialog: frame, title bar, title buttons", CreateSkinnedDemo);

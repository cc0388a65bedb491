// "msgbox", "keypad" and "loading": the small stock dialogs.
#include "KitDemoRes.h"
#include "KitDemoWindow.h"

#include "resources/KitRes.h"
#include "ui/BaseDialog.h"
#include "ui/KVMessageBoxDlg.h"
#include "ui/LoadingTipsDlg.h"
#include "ui/SoftKeyboardDlg.h"

namespace
{
CWnd* CreateMessageBoxDemo()
{
    CKVMessageBoxDlg* pBox = new CKVMessageBoxDlg;
    pBox->SetMessage(L"订单已发布成功，是否继续发布下一条货源信息？");
    pBox->SetOkText(L"继续发布");
    pBox->SetCancelText(L"返回");
    pBox->m_clrCancel = 0xff808080;
    pBox->Create(IDD_KV_MESSAGEBOX, nullptr);
    pBox->CenterWindow();
    pBox->ShowWindow(SW_SHOW);
    return pBox;
}

// A skinned host with an edit that the keypad writes into.
class CKeypadDemoDlg : public CBaseDialog
{
public:
    CKeypadDemoDlg() : CBaseDialog(IDD_KITDEMO_SKINNED) {}
    CSoftKeyboardDlg m_pad;

protected:
    BOOL OnInitDialog() override
    {
        CBaseDialog::OnInitDialog();
        SetTitleText(L"数字键盘");
        SetDlgItemText(IDC_KITDEMO_NAME, L"件数:");
        SetDlgItemText(IDC_KITDEMO_EDIT, L"12");
        SetDlgItemText(IDC_KITDEMO_TEXT, L"键盘写入上面的输入框，数值限制在 1 到 100。");
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_KITDEMO_OK), SW_HIDE);
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_KITDEMO_CANCEL), SW_HIDE);
        m_pad.Create(IDD_KV_SOFTKEYBOARD, this);
        CRect rc;
        m_pad.GetWindowRect(&rc);
        m_pad.MoveWindow(64, 150, rc.Width(), rc.Height());
        m_pad.m_nTargetId = IDC_KITDEMO_EDIT;
        m_pad.EnableKeys(true);
        m_pad.ShowWindow(SW_SHOW);
        return TRUE;
    }
};

CWnd* CreateKeypadDemo()
{
    CKeypadDemoDlg* pDlg = new CKeypadDemoDlg;
    pDlg->Create(IDD_KITDEMO_SKINNED, nullptr);
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

// A white skinned window with the loading pop-up over it, as the main window shows it.
class CLoadingDemoDlg : public CBaseDialog
{
public:
    CLoadingDemoDlg() : CBaseDialog(IDD_KITDEMO_BLANK) {}
    CLoadingTipsDlg* m_pTips = nullptr;
    ~CLoadingDemoDlg() override
    {
        if (m_pTips)
        {
            if (::IsWindow(m_pTips->m_hWnd))
                m_pTips->DestroyWindow();
            delete m_pTips;
        }
    }

protected:
    BOOL OnInitDialog() override
    {
        CBaseDialog::OnInitDialog();
        SetTitleText(L"主窗口");
        MoveWindow(0, 0, 640, 300);
        CenterWindow();
        return TRUE;
    }
};

CWnd* CreateLoadingDemo()
{
    CLoadingDemoDlg* pDlg = new CLoadingDemoDlg;
    pDlg->Create(IDD_KITDEMO_BLANK, nullptr);
    pDlg->ShowWindow(SW_SHOW);
    pDlg->UpdateWindow();
    // made on first use and shown, as the main window does on WM_SHOW_LOADING (after
    // its owner shows: under Wine a layered pop-up made while its owner is hidden never maps)
    pDlg->m_pTips = new CLoadingTipsDlg(pDlg);
    pDlg->m_pTips->Create(IDD_KV_LOADINGTIPS, pDlg);
    pDlg->m_pTips->ShowWindow(SW_SHOWNOACTIVATE);
    return pDlg;
}
} // namespace

KV_KITDEMO_WINDOW(L"msgbox", L"skinned message box with the caller's texts", CreateMessageBoxDemo);
KV_KITDEMO_WINDOW(L"keypad", L"digit keypad writing into an edit", CreateKeypadDemo);
KV_KITDEMO_WINDOW(L"loading", L"loading pop-up over a window", CreateLoadingDemo);

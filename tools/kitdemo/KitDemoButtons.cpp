// "buttons": the owner-drawn button styles side by side.
#include "KitDemoRes.h"
#include "KitDemoWindow.h"

#include "common/CommonData.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"
#include "ui/KVButtonModule.h"

#include <memory>
#include <vector>

namespace
{
// Blank-template dialog holding buttons created at run time, each laid out by hand in
// OnInitDialog.
class CButtonsDemoDlg : public CBaseDialog
{
public:
    CButtonsDemoDlg() : CBaseDialog(IDD_KITDEMO_BLANK) {}
    // This body runs before the member vectors are destroyed. Each window is therefore gone while
    // its object is still alive, and then the vectors delete the objects.
    ~CButtonsDemoDlg() override
    {
        for (auto& p : m_buttons)
            if (::IsWindow(p->m_hWnd))
                p->DestroyWindow();
        for (auto& p : m_modules)
            if (::IsWindow(p->m_hWnd))
                p->DestroyWindow();
    }

protected:
    std::vector<std::unique_ptr<CKVButton>> m_buttons;
    std::vector<std::unique_ptr<CKVButtonModule>> m_modules;

    CKVButton* Add(const wchar_t* pszText, int x, int y, int cx, int cy)
    {
        // The vector owns the button; the returned raw pointer is only for styling right after
        // Create.
        m_buttons.emplace_back(new CKVButton);
        CKVButton* p = m_buttons.back().get();
        // Control IDs come from the count after the push: 3701, 3702 and so on.
        p->Create(pszText, WS_CHILD | WS_VISIBLE, CRect(x, y, x + cx, y + cy), this,
                  3700 + (UINT)m_buttons.size());
        return p;
    }
    // The icon path is joined to the program directory before Create. Every module sits in one row
    // from y 190 to 280, with IDs from 3801.
    CKVButtonModule* AddModule(const wchar_t* pszLabel, const wchar_t* pszIcon, int nState, int x, int cx)
    {
        m_modules.emplace_back(new CKVButtonModule);
        CKVButtonModule* p = m_modules.back().get();
        p->m_strIcon = GetExeDir() + pszIcon;
        p->m_nState = nState;
        p->Create(pszLabel, WS_CHILD | WS_VISIBLE, CRect(x, 190, x + cx, 280), this,
                  3800 + (UINT)m_modules.size());
        return p;
    }

    BOOL OnInitDialog() override
    {
        // The base runs first so the fonts and title bar exist. The later MoveWindow sends
        // WM_SIZE, which repositions the title buttons.
        CBaseDialog::OnInitDialog();
        SetTitleText(L"按钮样式");
        MoveWindow(0, 0, 640, 300);
        CenterWindow();
        Add(L"普通按钮", 20, 45, 100, 30);
        // Setting the hover flag directly shows the hover look without a mouse over it.
        Add(L"悬停", 135, 45, 100, 30)->m_bHover = 1;
        CKVButton* pDisabled = Add(L"不可用", 250, 45, 100, 30);
        pDisabled->EnableWindow(FALSE);
        Add(L"描边按钮", 365, 45, 100, 30)->ApplyFilledStyle();
        CKVButton* pBar = Add(L"底部色条", 480, 45, 120, 30);
        pBar->ApplyFilledStyle();
        pBar->m_bBottomBar = 1;
        pBar->m_clrBar = 0xff2aa7d4;
        Add(L"链接样式", 20, 90, 100, 30)->ApplyLinkStyle();
        CKVButton* pGear = Add(L"搜索设置", 135, 90, 130, 30);
        pGear->ApplyFilledStyle();
        pGear->m_bGearIcon = 1;
        pGear->m_clrTextHover = 0xff333333;
        CKVButton* pDelete = Add(L"石家庄", 280, 90, 88, 25);
        pDelete->ApplyLinkStyle();
        pDelete->m_bUnderlineFont = 0;
        pDelete->m_clrText = 0xff808080;
        pDelete->m_bDeleteIcon = 1;
        CKVButton* pPicture = Add(L"", 385, 92, 74, 26);
        pPicture->m_bImageMode = 1;
        pPicture->SetNormalImage(GetExeDir() + L"image\\orderBidsNormal.png");
        pPicture->SetHoverImage(GetExeDir() + L"image\\orderBidsOver.png");
        CKVButton* pPictureHover = Add(L"", 470, 92, 74, 26);
        pPictureHover->m_bImageMode = 1;
        // This picture button has hover forced on, so both of its pictures can be seen next to the
        // plain one.
        pPictureHover->m_bHover = 1;
        pPictureHover->SetNormalImage(GetExeDir() + L"image\\orderBidsNormal.png");
        pPictureHover->SetHoverImage(GetExeDir() + L"image\\orderBidsOver.png");
        CKVButton* pSmall = Add(L"小字体 12 像素", 20, 135, 130, 22);
        pSmall->m_bSmallFont = 1;
        Add(L"右对齐", 165, 135, 100, 22)->m_nTextAlign = 3;
        AddModule(L"信息大厅", L"image\\ModuleBtn\\InfoHall.png", 0, 20, 90);
        AddModule(L"我的熟车", L"image\\ModuleBtn\\CarManage.png", 1, 115, 90);
        AddModule(L"零担专线", L"image\\ModuleBtn\\LtlLine.png", 2, 210, 90);
        CKVButtonModule* pUser = AddModule(L"", L"image\\vtLogo.png", 0, 320, 200);
        pUser->m_bUserStatus = 1;
        return TRUE;
    }
};

// The Create result is not checked here; ShowOne reports FAILED when no window exists.
CWnd* CreateButtonsDemo()
{
    CButtonsDemoDlg* pDlg = new CButtonsDemoDlg;
    pDlg->Create(IDD_KITDEMO_BLANK, nullptr);
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}
} // namespace

KV_KITDEMO_WINDOW(L"buttons",
                  L"owner-drawn buttons: colour, filled, link, gear, delete, picture, module tabs",
                  CreateButtonsDemo);

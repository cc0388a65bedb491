// The offer of the full installer after a failed update (dialog 105):
// "获取完整安装包" ends it with IDOK, "确定", "取消", Escape and the close box
// with IDCANCEL.
#pragma once

#include "mfc/AfxWin.h"

class CGetFullInstallPackageDlg : public CDialog
{
    DECLARE_DYNAMIC(CGetFullInstallPackageDlg)

public:
    explicit CGetFullInstallPackageDlg(CWnd* pParent = nullptr);
    ~CGetFullInstallPackageDlg() override;

protected:
    afx_msg void OnGetFullPackageButton();
    afx_msg void OnConfirmButton();

    DECLARE_MESSAGE_MAP()
};

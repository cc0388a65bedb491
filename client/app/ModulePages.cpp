// Module number -> page object. A page that is not built yet is an empty
// page; each area replaces its own line when its page lands.
#include "client/app/ModulePages.h"
#include "client/account/ModuleMyInfoDlg.h"
#include "client/account/ModuleUserInfoCheckDlg.h"
#include "client/base/EmptyModuleDlg.h"
#include "client/hallpage/ModuleInfoHallDlg.h"
#include "client/insurance/ModuleInsuranceDlg.h"
#include "client/lines/ModuleLTLLineDlg.h"
#include "client/web/ModuleWebClientDlg.h"

namespace
{
// The four web modules (1, 2, 5, 7): CModuleWebClientDlg with the address,
// the browser size and key of info.
CModuleBaseDlg* NewWebPage(const ModulePageInfo& info)
{
    CModuleWebClientDlg* pPage = new CModuleWebClientDlg;
    pPage->m_nBrowserKey = info.nBrowserKey;
    pPage->Navigate(info.strUrl); // no browser yet: only keeps the address
    pPage->m_nBrowserWidth = info.sizeBrowser.cx;
    pPage->m_nBrowserHeight = info.sizeBrowser.cy;
    return pPage;
}
} // namespace

CModuleBaseDlg* NewModulePage(const ModulePageInfo& info)
{
    switch (info.nModule)
    {
    case 0: // information hall
        return new CModuleInfoHallDlg;

    case 3: // line directory
        return new CModuleLTLLineDlg;

    case 4: // ID-card check
        return new CModuleUserInfoCheckDlg;

    case 6: // insurance
        return new CModuleInsuranceDlg;

    case 8: // my information
        return new CModuleMyInfoDlg;

    case 1: // truck map
    case 2: // my trucks
    case 5: // my orders
    case 7: // moravel
        return NewWebPage(info);

    default:
        return nullptr;
    }
}

BOOL CreateModulePageWindow(CModuleBaseDlg* pPage, CWnd* pParent)
{
    return pPage && pPage->Create(pPage->GetTemplateId(), pParent);
}

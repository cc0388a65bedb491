#include "client/base/ModuleBaseDlg.h"

IMPLEMENT_DYNAMIC(CModuleBaseDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CModuleBaseDlg, CBaseDialog)
ON_WM_SIZE()
ON_WM_CREATE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CModuleBaseDlg::CModuleBaseDlg(UINT nIDTemplate) : CBaseDialog(nIDTemplate, nullptr), m_nIDTemplate(nIDTemplate)
{
    m_bShowTitleBar = 0;
}

CModuleBaseDlg::~CModuleBaseDlg()
{
    m_bInitialized = 0;
    m_bActive = 0;
}

BOOL CModuleBaseDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    m_bInitialized = 1;
    LayoutControls();
    return TRUE;
}

int CModuleBaseDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return (int)Default();
}

void CModuleBaseDlg::OnSize(UINT nType, int cx, int cy)
{
    Default();
    if (m_bShowTitleBar)
        LayoutTitleButtons();
    Invalidate(FALSE);
    // A WM_SIZE during creation (before OnInitDialog) lays out nothing.
    if (m_bInitialized)
    {
        m_bSized = 1;
        LayoutControls();
    }
}

// The page's white background, as the skinned base paints it for a dialog
// without a title bar, with a plain fill: pages cover most of the screen.
BOOL CModuleBaseDlg::OnEraseBkgnd(CDC* pDC)
{
    if (m_bShowTitleBar)
        return CBaseDialog::OnEraseBkgnd(pDC);
    CRect rc;
    GetClientRect(&rc);
    ::FillRect(pDC->GetSafeHdc(), &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    return TRUE;
}

// CModuleBaseDlg: the base of the nine module pages the main window shows
// below its module bar. The main window drives every page only through the
// operations below, in this order: create on the page's template with the
// main window as parent, hide, LayoutControls; moved into the page rectangle
// on every layout (WM_SIZE); at most once OnLoginReady, and only for a page
// that exists when the background work starts; OnModuleDeactivate before the
// page is hidden for another module and OnModuleActivate after it is shown;
// destroyed and deleted by the main window's teardown. A page is never
// recreated.
#pragma once

#include "ui/BaseDialog.h"

class CModuleBaseDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CModuleBaseDlg)

public:
    ~CModuleBaseDlg() override;

    BOOL OnInitDialog() override;

    // Places the page's controls for its current size.
    virtual void LayoutControls() {}
    // The login has succeeded and the background work has started.
    virtual void OnLoginReady() {}
    // The page has just been shown as the current module.
    virtual void OnModuleActivate() { m_bActive = 1; }
    // The page is about to be hidden because another module was chosen.
    virtual void OnModuleDeactivate() { m_bActive = 0; }

    int m_bInitialized = 0; // OnInitDialog ran
    int m_bActive = 0;      // set and cleared only by the base activate/deactivate
    int m_bSized = 0;       // the first WM_SIZE after set-up arrived

    // The template the page's window is created on.
    UINT GetTemplateId() const { return m_nIDTemplate; }

protected:
    // Pages have no title bar, frame or title buttons.
    CModuleBaseDlg(UINT nIDTemplate);

    UINT m_nIDTemplate;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};

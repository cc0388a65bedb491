// CEmptyModuleDlg: a module page with nothing on it, standing in for the pages
// that other work builds (see ModulePages.cpp). Created on the shared empty
// child template 148.
#pragma once

#include "client/base/ModuleBaseDlg.h"

class CEmptyModuleDlg : public CModuleBaseDlg
{
    DECLARE_DYNAMIC(CEmptyModuleDlg)

public:
    // The empty child template.
    static const UINT IDD = 148;

    explicit CEmptyModuleDlg(int nModule);

    int m_nModule; // which module it stands for
};

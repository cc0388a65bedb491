/*
 * An empty module page on template 148 that only keeps its module number.
 */
#include "client/base/EmptyModuleDlg.h"

IMPLEMENT_DYNAMIC(CEmptyModuleDlg, CModuleBaseDlg)

CEmptyModuleDlg::CEmptyModuleDlg(int nModule) : CModuleBaseDlg(IDD), m_nModule(nModule)
{
}

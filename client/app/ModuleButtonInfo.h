// One entry of the main window's module bar.
#pragma once

#include "mfc/Afx.h"

class CKVButtonModule;

struct ModuleButtonInfo
{
    CKVButtonModule* pButton = nullptr; // the button window; owned by the main window
    int nCtrlId = -1;                   // 1801 + module number
    int nModule = -1;
    CRect rcButton;                     // last place the layout gave it
    CString strLabel;
    CString strImage;                   // full path of the icon picture
};

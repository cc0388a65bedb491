// One chosen city of the subscription settings: its area and the removable
// button that shows it (made and owned by the settings dialog's layout).
#pragma once

#include "common/AreaInfo.h"

struct CustomCityInfo
{
    AreaInfo area;
    CKVButton* pButton = nullptr; // owned by CMyCustomSettingDlg; null until laid out
    int nCommandId = 0;           // the button's command id
};

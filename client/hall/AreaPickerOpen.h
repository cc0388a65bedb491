// Opening an area picker with options of its own under an area button (the
// purchase form's: cities only): single choice, anchored at the button's
// bottom-left corner, 494 pixels wide. The caller owns the picker and closes
// it with CloseAreaPicker (the information hall's, as are the area buttons'
// looks).
#pragma once

#include "client/hall/HallLooks.h"
#include "ui/SelectAreaDlg.h"

struct AreaPickerOptions
{
    int nSelector = 0;      // WM_AREA_SELECTED's wParam
    int nHeight = 256;      // from one pixel above the anchor's bottom
    int nMinWholeLevel = 0; // whole-region entries from this level on
    int nMaxLevel = 3;      // the final level
    int bMunicipalityOneUp = 0;
};

// A new picker owned by pOwner (which gets WM_AREA_SELECTED) under pAnchor.
CSelectAreaDlg* OpenAreaPicker(CWnd* pOwner, CWnd* pAnchor, const AreaPickerOptions& options);

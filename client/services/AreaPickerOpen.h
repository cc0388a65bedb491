// Opening the area picker under an area button, as the line directory and the
// purchase form do: single choice, anchored at the button's bottom-left
// corner, 494 pixels wide. The caller owns (and deletes) the picker.
#pragma once

#include "ui/SelectAreaDlg.h"

struct AreaPickerOptions
{
    int nSelector = 0;      // WM_AREA_SELECTED's wParam
    int nHeight = 256;      // from one pixel above the anchor's bottom
    int nMinWholeLevel = 0; // whole-region entries from this level on
    int nMaxLevel = 3;      // the final level
    int bMunicipalityOneUp = 0;
};

// Destroys and deletes the open picker (pPicker may be null) and clears it.
void CloseAreaPicker(CSelectAreaDlg*& pPicker);
// A new picker owned by pOwner (which gets WM_AREA_SELECTED) under pAnchor.
CSelectAreaDlg* OpenAreaPicker(CWnd* pOwner, CWnd* pAnchor, const AreaPickerOptions& options);
// The look of an area button: a 1-pixel frame in 0xff2aa7d4, black text
// aligned left, not shifted when pressed.
void ApplyAreaButtonStyle(CKVButton& button);

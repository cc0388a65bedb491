// Opening an area picker under an area button (the information hall's, the
// subscription settings', the line directory's, the purchase form's): single
// choice, anchored at the button's bottom-left corner, 494 pixels wide. The
// caller owns the picker and closes it with CloseAreaPicker (the information
// hall's, as are the area buttons' looks).
#pragma once

#include "client/hall/HallLooks.h"
#include "ui/SelectAreaDlg.h"

#include <climits>

struct AreaPickerOptions
{
    int nSelector = 0;      // WM_AREA_SELECTED's wParam
    int nHeight = 256;      // from one pixel above the anchor's bottom
    int nMinWholeLevel = 0; // whole-region entries from this level on
    int nMaxLevel = 3;      // the final level
    int bMunicipalityOneUp = 0;
    int nMinLeft = INT_MIN; // the picker's left edge not left of this (screen)
    int bForeground = 0;    // made the foreground window once shown
};

// A new picker owned by pOwner (which gets WM_AREA_SELECTED) under pAnchor;
// null when it could not be made.
CSelectAreaDlg* OpenAreaPicker(CWnd* pOwner, CWnd* pAnchor, const AreaPickerOptions& options);
// The options of the information hall's pickers (and the subscription
// settings'): bWholeCountry offers the "全国" entry, the left edge not left of
// nMinLeft, brought to the foreground.
AreaPickerOptions HallAreaPickerOptions(int nSelector, bool bWholeCountry, int nMinLeft = 0);

// Pieces the information hall's windows share (and the line directory and
// the insurance pages reuse): the button looks, the area pickers below an anchor button, the
// saved area values, and the rule that commands work only when signed in.
#pragma once

#include "common/AreaInfo.h"
#include "mfc/AfxWin.h"

class CKVButton;
class CSelectAreaDlg;

// Colour 1 0xff2aa7d4, colour 2 0xff2ac3d4: the blue buttons.
void ApplyBlueButtonLook(CKVButton& button);
// The area buttons: frame look, black text, left-aligned.
void ApplyAreaButtonLook(CKVButton& button);
// "上一页", "下一页": a blue frame, blue text.
void ApplyPagingButtonLook(CKVButton& button);
// A tab button, selected or not.
void ApplyTabLook(CKVButton& button, bool bSelected);

// Destroys the picker if one is open (OpenAreaPicker in AreaPickerOpen.h opens one).
void CloseAreaPicker(CSelectAreaDlg*& pPicker);

// "#%d" of every code, joined.
CString JoinAreaCodes(const CList<AreaInfo>& list);
// The areas of a saved value ("#a#b"), each from the area table.
CList<AreaInfo> ParseAreaCodes(const CString& strValue);
// One area from the area table.
AreaInfo AreaOf(int nCode);
// The whole country, as the filters restore an empty destination.
AreaInfo WholeCountryArea();

// The hall's pages take commands only when signed in or in the local test mode.
bool IsHallCommandAllowed();
// The signed-in user's id (the section of the settings file).
int CurrentUserId();

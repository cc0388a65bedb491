// Dialog templates and control ids of the skinned kit (ui/).
#pragma once

#define IDD_KV_SELECTAREA 107
#define IDD_KV_IMAGEDLG 135
#define IDD_KV_SOFTKEYBOARD 136
#define IDD_KV_LOADINGTIPS 137
#define IDD_KV_DATASELDROP 138
#define IDD_KV_GRIDHOST 144
#define IDD_KV_TITLEBAR 148
#define IDD_KV_MESSAGEBOX 165

// Grid host: one grid filling a child dialog. The order feeds and the
// policy list are both made from it, so it is defined once, here.
#define IDC_KV_GRIDHOST_GRID 1028

// Message box
#define IDC_MSGBOX_TEXT 1137

// Digit keypad
#define IDC_KEY_1 1100
#define IDC_KEY_2 1101
#define IDC_KEY_3 1009
#define IDC_KEY_4 1013
#define IDC_KEY_5 1014
#define IDC_KEY_DELETE 1015
#define IDC_KEY_6 1010
#define IDC_KEY_7 1011
#define IDC_KEY_8 1012
#define IDC_KEY_9 1016
#define IDC_KEY_0 1017
#define IDC_KEY_CLEAR 1018

// Loading pop-up
#define IDC_LOADING_PICTURE 1103

// Picture viewer
#define IDC_IMAGE_PREV 1007
#define IDC_IMAGE_NEXT 1008

// Area picker
#define IDC_AREA_UP 1007
#define IDC_AREA_LABEL 1030
#define IDC_AREA_CHOSEN_LABEL 1034

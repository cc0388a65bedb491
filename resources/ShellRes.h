// Resource ids of the application shell (resources/Shell.rc): the program
// and tray icons, the tray menu, the login and set-password dialogs.
#pragma once

#define IDR_MAINFRAME 128
#define IDI_TRAY_ICON 142
#define IDR_TRAY_MENU 129
#define ID_TRAY_EXIT 32773
#define ID_TRAY_SHOW 32774

#define IDD_LOGIN_DIALOG 104
#define IDD_SETPWD_DIALOG 105

// Login dialog
#define IDC_BTN_SWITCH_MODE 1007
#define IDC_BTN_FORGOT_PWD 1009
#define IDC_EDIT_PHONE 1010
#define IDC_EDIT_VERIFY_CODE 1011
#define IDC_BTN_GET_CODE 1012
#define IDC_EDIT_PASSWORD 1013
#define IDC_CHECK_REMEMBER_PWD 1015
#define IDC_CHECK_AUTO_LOGIN 1016
#define IDC_CHECK_AUTO_STARTUP 1017
#define IDC_STATIC_VERIFY_CODE 1018
#define IDC_STATIC_PASSWORD 1019

// Set-password dialog (1013, 1015 and 1016 as above)
#define IDC_EDIT_PASSWORD_AGAIN 1014

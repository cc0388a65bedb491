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

// ---- account and web pages: ID-card check, its result, my information ------------

#define IDD_USERINFO_CHECK 122
#define IDD_CHECK_USER_RESULT 134
#define IDD_MYINFO 124

// ID-card check page
#define IDC_CHECK_NAME 1046
#define IDC_CHECK_IDCARD 1047
#define IDC_CHECK_VERIFY 1048
#define IDC_CHECK_CONTACT 1049
#define IDC_CHECK_CONTACT_HINT 1067
#define IDC_CHECK_NOTE 1068
#define IDC_CHECK_TIP_TITLE 1069
#define IDC_CHECK_TIP_TEXT 1070

// My-information page
#define IDC_MYINFO_ORG 1042
#define IDC_MYINFO_ADDRESS 1044
#define IDC_MYINFO_VCOIN 1049
#define IDC_MYINFO_IDCARD 1050
#define IDC_MYINFO_ADDRESS_LABEL 1062
#define IDC_MYINFO_VCOIN_LABEL 1063
#define IDC_MYINFO_IDCARD_LABEL 1064
#define IDC_MYINFO_PHOTO_LABEL 1065
#define IDC_MYINFO_ORG_LABEL 1073
#define IDC_MYINFO_LOGOUT 1095
#define IDC_MYINFO_LOADING1 1104
#define IDC_MYINFO_LOADING2 1105
#define IDC_MYINFO_VERSION 1106
#define IDC_MYINFO_SCOPE_LABEL 1112
#define IDC_MYINFO_PICTURE1 1360
#define IDC_MYINFO_PICTURE2 1361

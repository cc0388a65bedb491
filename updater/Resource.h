// Resource ids of the updater (resources/Upwright.rc).
#pragma once

#define IDR_MAINFRAME 128
#define IDD_UPWRIGHT_DIALOG 102
#define IDD_GETFULLINSTALLPACKAGE_DIALOG 105

// Progress dialog
#define IDC_PROGRESS_UPGRADE 1002
#define IDC_STATIC_STATE 1003
#define IDC_STATIC_COUNT 1004
#define IDC_STATIC_PERCENT 1005
#define IDC_STATIC_FILENAME 1006

// Full-installer dialog
#define IDC_BUTTON_GETFULLPACKAGE 3

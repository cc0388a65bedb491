// Identifiers of the test dialog templates (shared by TestDialogs.rc and the tests).
#pragma once

#define IDD_BASIC 100  // pop-up, visible: OK, Cancel, edit, check box, label, swatch, custom control, owner-draw button
#define IDD_CHILD 101  // child page with one edit
#define IDD_HOST 102   // pop-up host (a main window)
#define IDD_HIDDEN 103 // pop-up without WS_VISIBLE, OK and Cancel

#define IDC_EDIT 1001
#define IDC_CHECK 1002
#define IDC_LABEL 1003
#define IDC_CUSTOM 1004
#define IDC_OWNERDRAW 1005
#define IDC_NUMBER 1006
#define IDC_SWATCH 1007
#define IDC_CHILD_EDIT 1101

#define IDR_TESTMENU 200
#define ID_TEST_FIRST 40001
#define ID_TEST_SECOND 40002

// Window class of the custom control in IDD_BASIC, registered by CTestCustomCtrl.
#define KV_TEST_CUSTOM_CLASS L"KvTestCustom"

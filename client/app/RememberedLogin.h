// The remembered login of section "general" of the settings file, written by
// the login and set-password dialogs and read by the login dialog.
//
// "Pwd" holds the password protected for the current Windows user
// (CryptProtectData) behind the marker "dpapi:"; a value without the marker
// is an old one under the built-in key, read once and rewritten protected.
#pragma once

#include "mfc/Afx.h"

#include <wincrypt.h>

// The password of a stored value; false when it cannot be read back.
// *pbOldForm tells that the value was in the old form.
bool UnprotectPassword(const CString& strStored, CString& strPlain, bool* pbOldForm = nullptr);

// The remembered password, "" when there is none; an old value is rewritten
// in the protected form.
CString ReadRememberedPassword();
// PhoneNum, IsLoginPass, Pwd (protected, or empty when strPassword is
// empty) and IsAutoLogin. A password the system cannot protect is not
// stored: for the phone number remembered before, Pwd keeps what it held;
// for another number Pwd and IsAutoLogin are cleared. The log says why.
void WriteRememberedLogin(const CString& strPhone, int bLoginPass, const CString& strPassword, int bAutoLogin);

// Test seam: the system's protection call (CryptProtectData); null restores it.
typedef BOOL(WINAPI* ProtectDataFn)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, CRYPTPROTECT_PROMPTSTRUCT*, DWORD,
                                    DATA_BLOB*);
void SetProtectDataForTest(ProtectDataFn pfnProtect);

// Overwrites the characters of a password held in memory, then empties it:
// a record that carried one leaves nothing of it in the freed block.
void WipePassword(CString& strPassword);

// The two boxes "记住密码" and "自动登录" of the login and set-password
// dialogs: clearing the first clears the second, ticking the second ticks
// the first.
void ApplyRememberBoxes(bool bRememberClicked, int& bRememberPwd, int& bAutoLogin);

// The remembered login of section "general" of the settings file, written by
// the login and set-password dialogs and read by the login dialog.
//
// "Pwd" holds the password protected for the current Windows user
// (CryptProtectData) behind the marker "dpapi:"; a value without the marker
// is an old one under the built-in key, read once and rewritten protected.
#pragma once

#include "mfc/Afx.h"

// The protected form of a password ("" for an empty one or when the system
// cannot protect it: nothing is then remembered).
CString ProtectPassword(const CString& strPlain);
// The password of a stored value; false when it cannot be read back.
// *pbOldForm tells that the value was in the old form.
bool UnprotectPassword(const CString& strStored, CString& strPlain, bool* pbOldForm = nullptr);

// The remembered password, "" when there is none; an old value is rewritten
// in the protected form.
CString ReadRememberedPassword();
// PhoneNum, IsLoginPass, Pwd (protected, or empty when strPassword is
// empty) and IsAutoLogin.
void WriteRememberedLogin(const CString& strPhone, int bLoginPass, const CString& strPassword, int bAutoLogin);

// The two boxes "记住密码" and "自动登录" of the login and set-password
// dialogs: clearing the first clears the second, ticking the second ticks
// the first.
void ApplyRememberBoxes(bool bRememberClicked, int& bRememberPwd, int& bAutoLogin);

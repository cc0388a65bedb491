// The shell's rules that need no window: the start mode of a command line,
// the command lines the client starts itself with, the module bar's geometry
// and the checks of the login and set-password inputs.
#pragma once

#include "mfc/Afx.h"

#include <vector>

// 0 normal, 1 "KVClientRestart", 2 "KVClientStartUP" (both: 2). An argument
// counts only at or behind the end of the program path; letter case counts.
int FindStartMode(const CString& strCommandLine, const CString& strProgramPath);

// Command line of the self-restart: the quoted path, a blank and the quoted
// restart argument.
CString BuildRestartCommandLine(const CString& strProgramPath);
// The autostart value: the quoted path, a blank and the start-up argument.
CString BuildAutoStartValue(const CString& strProgramPath);

// Left and right edges of the module bar's buttons in a client area from
// nLeft to nRight: the first at nLeft + 23, 98 wide, then gaps of 21; the
// last (when there is more than one) right-aligned from nRight - 160 to
// nRight - 3.
std::vector<CRect> LayoutModuleButtons(int nCount, int nLeft, int nRight);

// Login checks, "" when the input may be sent.
CString CheckLoginInput(const CString& strPhone, int bSmsMode, const CString& strCode, int bCodeRequested,
                        const CString& strPassword);
CString CheckCodeRequestPhone(const CString& strPhone);
// Set-password checks, in the dialog's order; "" when both entries may be sent.
CString CheckNewPassword(const CString& strPassword, const CString& strAgain);

// Version texts of the update manifest: digits, one ".", digits ("1.41").
#pragma once

#include "mfc/Afx.h"

bool IsVersionString(const CString& strText);
// True when version a is lower than version b. The integer parts compare as
// numbers; the fractions are filled with "0" on the right to one length and
// then compared (1.5 is above 1.41). Digit runs of any length are compared as
// texts, so nothing overflows.
bool CompareVersion(const CString& strA, const CString& strB);

// Date and time texts of the log and the order lists. Stamps from the service
// are local times written "%4d-%2d-%2d %2d:%2d:%2d".
#pragma once

#include "mfc/Afx.h"

// The current local time as "%04d-%02d-%02d %02d:%02d:%02d".
CString GetCurrentTimeText();
// A time as fourteen digits, "%04d%02d%02d%02d%02d%02d": the stamp in the
// names of downloaded pictures and in the full installer's address.
CString FormatTimeStamp(const SYSTEMTIME& time);
// The current local time (through the clock) as FormatTimeStamp writes it.
CString GetCurrentTimeStamp();
// Hour and minute for a stamp of today, month, day, hour and minute for any
// other day; "0000-00-00" when the stamp has no year of 2000 or later. A stamp
// with such a year whose rest cannot be read is returned as it came.
CString GetShortDateText(const CString& strStamp);
// True while the stamp lies ahead: strText becomes "[HH:MM:SS]" of the time
// left, whole days not shown. Otherwise, or for a stamp that cannot be read,
// strText becomes "[已过期]".
bool GetRemainTimeText(const CString& strStamp, CString& strText);

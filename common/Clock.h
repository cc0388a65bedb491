// The local clock of the date and time texts and the log, with a seam that
// lets tests fix "now".
#pragma once

#include <windows.h>

// GetLocalTime, or the fixed time set by KvSetTestClock.
void KvGetLocalTime(SYSTEMTIME* pTime);
// Holds the clock at *pTime; null returns to the real clock.
void KvSetTestClock(const SYSTEMTIME* pTime);

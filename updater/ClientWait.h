// The client quits on its own after it started the updater: give its copies
// in the program directory a bounded time to go before they are ended.
#pragma once

#include "mfc/Afx.h"

// Waits until no "Kestavon.exe" whose program file lies directly in strDir
// runs, at most dwMilliseconds. True when none runs any more.
bool WaitForClientsToExit(const CString& strDir, DWORD dwMilliseconds);

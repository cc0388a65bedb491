// Ending other running copies of the client.
#pragma once

#include "mfc/Afx.h"

// Ends every other process named "Kestavon.exe" (letter case ignored) and
// waits a bounded time for each to exit. Returns 0.
int KillOtherInstances();
// The same, limited to copies whose executable lies directly in strDir, so
// that a test or the driver never ends an unrelated program.
int KillOtherInstancesInDir(const CString& strDir);

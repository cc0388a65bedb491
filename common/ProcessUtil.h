// Ending other running copies of the client.
#pragma once

#include "mfc/Afx.h"

#include <vector>

// Ends every other process named "Kestavon.exe" (letter case ignored) and
// waits a bounded time for each to exit. Returns 0.
int KillOtherInstances();
// The same, limited to copies whose executable lies directly in strDir, so
// that a test or the driver never ends an unrelated program.
int KillOtherInstancesInDir(const CString& strDir);
// Opens every other running "Kestavon.exe" (letter case ignored) with the
// access asked for; with pDir, only copies whose executable lies directly in
// that folder. The caller closes the handles.
std::vector<HANDLE> OpenClientProcesses(const CString* pDir, DWORD dwAccess);

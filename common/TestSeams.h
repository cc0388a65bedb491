// Seams that the tests set through the environment of the programs they
// start (never set on a user's machine):
//   KV_UPGRADE_MANIFEST_URL  another update manifest (http or https only)
//   KV_UPGRADE_KILL_SCOPE    "dir": end only the client copies of the
//                            program directory (tests run other programs
//                            named like the client in the same Wine server)
//   KV_WEB_HOST_BASE         where the pages of the platform's web host are
//                            fetched from (http only; a test's stand-in
//                            service runs on a port of its own)
//   KV_MAP_HOST_BASE         where the map service's input tips are asked
//                            (http only; likewise)
#pragma once

#include "mfc/Afx.h"

class CUpgradeEngine;

// An environment variable of the process ("" when unset or too long).
CString ReadEnvironmentValue(const wchar_t* pszName);
// The manifest address and the way other clients are ended, as the
// environment asks.
void ApplyUpgradeEngineSeams(CUpgradeEngine& engine);
// The address to fetch for an address of the platform's web host, as the
// environment asks; any other address, or no seam, stays as it is.
CString MapWebHostUrl(const CString& strUrl);
// The same for an address of the map service.
CString MapMapHostUrl(const CString& strUrl);
// True when only the client copies of the program directory may be ended.
bool KillOnlyProgramDirCopies();

// Seams that the tests set through the environment of the programs they
// start (never set on a user's machine):
//   KV_UPGRADE_MANIFEST_URL  another update manifest (http or https only)
//   KV_UPGRADE_KILL_SCOPE    "dir": end only the client copies of the
//                            program directory (tests run other programs
//                            named like the client in the same Wine server)
#pragma once

#include "mfc/Afx.h"

class CUpgradeEngine;

// An environment variable of the process ("" when unset or too long).
CString ReadEnvironmentValue(const wchar_t* pszName);
// The manifest address and the way other clients are ended, as the
// environment asks.
void ApplyUpgradeEngineSeams(CUpgradeEngine& engine);
// True when only the client copies of the program directory may be ended.
bool KillOnlyProgramDirCopies();

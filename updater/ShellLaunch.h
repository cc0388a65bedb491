// Opening an address with the shell's "open" verb. Tests name a file in the
// environment variable KV_SHELL_LAUNCH_LOG: the address is then appended to
// it as a UTF-8 line instead of being opened.
#pragma once

#include "mfc/Afx.h"

// True when the shell (or the test capture) took the address.
bool KvShellOpen(const CString& strAddress);

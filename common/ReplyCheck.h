// What every request site checks in a reply before it parses it.
#pragma once

#include "mfc/Afx.h"

// A reply of the word null (any case) carries no data.
bool IsNullReply(const CString& strReply);
// HTTP 401 from the REST service: tells the main window (when there is one)
// that the session has expired.
void PostSessionExpired();

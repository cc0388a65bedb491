// The advertisement list, one step of the main window's housekeeping thread:
// "sys/views" into m_adList of the common data, replaced whole (under the
// common data's lock) by a reply with at least one advertisement. No failure
// reaches the user.
#pragma once

#include "common/AdItem.h"
#include "mfc/Afx.h"

void FetchAdvertisements();
// The advertisements of a reply, in order; false when it is not readable.
bool ReadAdvertisements(const CString& strReply, CList<AdItem>& list);

// The daily red packet's request, one step of the main window's housekeeping
// thread: "act/dailyredbag"; a packet that is due reaches the main window as
// WM_RED_PACKET (wParam a new BSTR of the name, freed by the receiver; lParam
// the amount). No failure reaches the user.
#pragma once

#include "mfc/Afx.h"

void FetchDailyRedPacket();
// The packet a reply names: false when it names none (not readable, amount
// 0 or less, empty name).
bool ReadRedPacketReply(const CString& strReply, int& nAmount, CString& strName);

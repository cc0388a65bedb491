// What the main window and the application ask of the web client, the
// advertisement ticker and the red packet before that work lands. Each is one
// small function that the web-page work fills in.
#pragma once

#include "mfc/Afx.h"

class CTitleBarDlg;

// CWebClient::CloseBrowsers(false) on the shared browser client (program end).
void CloseAllBrowsers();
// Housekeeping steps of the background work (housekeeping thread).
void FetchAdvertisements();
void FetchDailyRedPacket();
// Puts the advertisement ticker into the title strip (UI thread).
void CreateAdTicker(CTitleBarDlg* pTitleBar);
// Shows the red-packet pop-ups of WM_RED_PACKET (UI thread, modal).
void ShowRedPacket(int nAmount, const CString& strName);

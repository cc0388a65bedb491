#include "client/shell/ShellPlaceholders.h"

// Until the browser client exists there are no browsers to close.
void CloseAllBrowsers()
{
}

// "sys/views" into the common data's advertisement list.
void FetchAdvertisements()
{
}

// "act/dailyredbag"; a packet is posted to the main window as WM_RED_PACKET.
void FetchDailyRedPacket()
{
}

// new CAdBarDlg, created from template 148 as the strip's child, into m_pAdBar.
void CreateAdTicker(CTitleBarDlg*)
{
}

// CRedBagDlg dlg; dlg.SetRedPacket(nAmount, strName); create on 138, show, modal loop.
void ShowRedPacket(int, const CString&)
{
}

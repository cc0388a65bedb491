// CCarSelDlg: the truck chooser, run modally by the publish form once a
// truck list has arrived: a count line and a scrolling column of truck cards
// (official trucks of the user's line, or familiar trucks). A card's button
// ends it with IDOK and that driver's user id in m_nChosenId.
#pragma once

#include "client/publish/TruckInfo.h"
#include "ui/BaseDialog.h"

class CCarSelFriendDlg;
class CCarSelOfficialDlg;

class CCarSelDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CCarSelDlg)

public:
    explicit CCarSelDlg(CWnd* pParent = nullptr);
    ~CCarSelDlg() override;

    CCarSelFriendDlg* m_pFriendList = nullptr;     // owned; familiar trucks
    CCarSelOfficialDlg* m_pOfficialList = nullptr; // owned; official trucks
    int m_nListKind = 1;                           // 0 official, 1 familiar trucks
    CList<FriendTruckInfo> m_friendTrucks;
    CList<OfficialTruckInfo> m_officialTrucks;
    int m_nChosenId = 0;
    int m_nFriendCount = 0;
    int m_nOfficialCount = 0;
    int m_nOfficialUsable = 0;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnTruckChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The local test mode's lists: two familiar trucks, ten official trucks.
extern const wchar_t g_strSampleFriendTrucks[];
extern const wchar_t g_strSampleOfficialTrucks[];

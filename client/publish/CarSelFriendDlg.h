// CCarSelFriendDlg: the chooser's list of familiar trucks.
#pragma once

#include "client/publish/CarSelListDlg.h"
#include "client/publish/TruckInfo.h"

class CCarSelFriendDlg : public CCarSelListDlg
{
    DECLARE_DYNAMIC(CCarSelFriendDlg)

public:
    CCarSelFriendDlg();
    ~CCarSelFriendDlg() override;

    CList<FriendTruckInfo> m_trucks; // each record's card points at its card once made

protected:
    CWnd* CreateCard(int nIndex) override;
    int GetCardCount() const override { return m_trucks.GetCount(); }
    void DestroyCards() override;
};

// CCarSelFriendCardDlg: a familiar truck in the truck chooser ("下单给他").
#pragma once

#include "client/publish/CarSelCardDlg.h"
#include "client/publish/TruckInfo.h"

class CCarSelFriendCardDlg : public CCarSelCardDlg
{
    DECLARE_DYNAMIC(CCarSelFriendCardDlg)

public:
    CCarSelFriendCardDlg();
    ~CCarSelFriendCardDlg() override;

    FriendTruckInfo m_truck;

protected:
    BOOL OnInitDialog() override;
    // The button reports the record's id, the same number StartPicture puts in the picture's file
    // name.
    int GetChosenUserId() const override { return m_truck.id; }
    const int* GetDividers() const override;
};

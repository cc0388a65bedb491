// CCarSelOfficialCardDlg: an official truck of the line in the truck chooser
// ("预约", or a disabled "不可预约"), with its price, task, distance to the
// loading place and expected arrival.
#pragma once

#include "client/publish/CarSelCardDlg.h"
#include "client/publish/TruckInfo.h"

class CCarSelOfficialCardDlg : public CCarSelCardDlg
{
    DECLARE_DYNAMIC(CCarSelOfficialCardDlg)

public:
    CCarSelOfficialCardDlg();
    ~CCarSelOfficialCardDlg() override;

    // "约：…到达" of about_arrive_time against the local clock.
    CString GetArrivalText() const;

    OfficialTruckInfo m_truck;

protected:
    BOOL OnInitDialog() override;
    int GetChosenUserId() const override { return m_truck.user_id; }
    const int* GetDividers() const override;
};

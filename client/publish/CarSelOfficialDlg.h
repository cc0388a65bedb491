// CCarSelOfficialDlg: the chooser's list of official trucks of the line.
#pragma once

#include "client/publish/CarSelListDlg.h"
#include "client/publish/TruckInfo.h"

class CCarSelOfficialDlg : public CCarSelListDlg
{
    DECLARE_DYNAMIC(CCarSelOfficialDlg)

public:
    CCarSelOfficialDlg();
    ~CCarSelOfficialDlg() override;

    CList<OfficialTruckInfo> m_trucks;

protected:
    CWnd* CreateCard(int nIndex) override;
    int GetCardCount() const override { return m_trucks.GetCount(); }
    void DestroyCards() override;
};

// The truck chooser's run from the publish form: a driver chosen there
// becomes for_user_id of the truck order, which is then published.
#include "client/publish/ReleaseOrderSettingDlg.h"
#include "client/publish/CarSelDlg.h"
#include "common/Constants.h"

void CReleaseOrderSettingDlg::ChooseTruck()
{
    if (m_nKind != 0 || !CheckTruckOrder())
        return;
    if (m_nCarSource != 0 && m_nCarSource != 2)
        return;
    CCarSelDlg chooser;
    chooser.m_nFriendCount = m_match.match_friends_count;
    chooser.m_nOfficialCount = m_match.official_truck_count;
    chooser.m_nOfficialUsable = m_match.official_usable_truck_count;
    if (m_nCarSource == 0)
    {
        chooser.m_nListKind = 0;
        chooser.SetTitleText(L"选择专车司机");
        chooser.m_officialTrucks = m_officialTrucks;
    }
    else
    {
        chooser.m_nListKind = 1;
        chooser.SetTitleText(L"选择熟车下单");
        chooser.m_friendTrucks = m_friendTrucks;
    }
    if (chooser.DoModal() != IDOK)
        return;
    m_nForUserId = chooser.m_nChosenId;
    if (m_nForUserId > 0)
        PublishByKind();
    else
        ShowInfo(L"选择失败");
}

// The map service's input tips for the two detailed-address boxes: asked on
// every change of a box's text from two characters on (on the UI thread,
// with a short time-out), offered in the box's own drop-down list; choosing
// one takes its name and position. Each box keeps its own list.
#include "client/publish/ReleaseOrderSettingDlg.h"
#include "client/publish/PublishText.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "resources/OrdersRes.h"

// Any nBox other than 1 gives the destination box; callers pass only 1 or 2.
CComboBox* CReleaseOrderSettingDlg::PlaceBox(int nBox)
{
    return nBox == 1 ? &m_comboFromPlace : &m_comboToPlace;
}

void CReleaseOrderSettingDlg::OnFromPlaceEditChange()
{
    // m_bFillingTips is set while this code rewrites the box itself, so those programmatic text
    // changes do not start another tips request.
    if (!m_bFillingTips)
        RequestInputTips(1);
}

void CReleaseOrderSettingDlg::OnToPlaceEditChange()
{
    if (!m_bFillingTips)
        RequestInputTips(2);
}

void CReleaseOrderSettingDlg::OnFromPlaceSelChange()
{
    // Handling is deferred by posting, with the box number in wParam, which OnInputTipChosen reads
    // as nBox.
    if (!m_bFillingTips)
        PostMessage(WM_INPUT_TIPS_READY, 1, 0);
}

void CReleaseOrderSettingDlg::OnToPlaceSelChange()
{
    if (!m_bFillingTips)
        PostMessage(WM_INPUT_TIPS_READY, 2, 0);
}

void CReleaseOrderSettingDlg::RequestInputTips(int nBox)
{
    if (nBox != 1 && nBox != 2)
        return;
    CCommonData* pData = GetCommonData();
    // The stored tips city is always the city level: the code rounded down to hundreds, e.g.
    // 351234 becomes 351200.
    const int nCode = nBox == 1 ? m_nFromArea : m_nToArea;
    m_strTipsCity[nBox - 1] = pData->GetAreaName(nCode / 100 * 100);
    const int nProvince = nCode / 10000;
    // For these four prefixes the query goes to the province-level area instead: 351234 gives
    // prefix 35 and asks under 350000.
    const bool bMunicipality = nProvince == 12 || nProvince == 35 || nProvince == 37 || nProvince == 42;
    const CString strQueryCity = pData->GetAreaName(bMunicipality ? nProvince * 10000 : nCode / 100 * 100);
    CString strText;
    PlaceBox(nBox)->GetWindowText(strText);
    // Under two characters nothing is asked and the current list and tips stay, though the tips
    // city was already updated.
    if (strText.GetLength() < 2)
        return;
    CString strReply;
    if (QueryInputTips(strQueryCity, strText, strReply) != 0)
        return; // a slow or failing map service leaves the box as it is
    ParseInputTips(strReply, m_strTipsCity[nBox - 1], m_inputTips[nBox - 1]);
    if (!m_inputTips[nBox - 1].IsEmpty())
        FillTipList(nBox);
}

void CReleaseOrderSettingDlg::FillTipList(int nBox)
{
    CComboBox* pBox = PlaceBox(nBox);
    CString strTyped;
    pBox->GetWindowText(strTyped);
    // Set before ResetContent and SetWindowText so their change notifications are ignored by the
    // handlers above.
    m_bFillingTips = 1;
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    // Clearing the list can also clear the edit text, which is why the typed text was read first
    // and is put back below.
    pBox->ResetContent();
    CClientDC dc(this);
    // Entries are measured in the box's own font so the widths match the list as drawn.
    CFont* pOldFont = dc.SelectObject(pBox->GetFont());
    int nWidest = 0;
    for (POSITION pos = m_inputTips[nBox - 1].GetHeadPosition(); pos;)
    {
        const InputTipInfo& tip = m_inputTips[nBox - 1].GetNext(pos);
        CString strEntry;
        // For example, name "A" and district "B" give "A-B".
        strEntry.Format(L"%s-%s", tip.name.GetString(), tip.district.GetString());
        pBox->AddString(strEntry);
        CSize size = dc.GetTextExtent(strEntry);
        if (size.cx > nWidest)
            nWidest = size.cx;
    }
    if (pOldFont)
        dc.SelectObject(pOldFont);
    // The widest entry plus 8 pixels; the list is never made narrower than the box itself.
    pBox->SetDroppedWidth(nWidest + 8);
    pBox->ShowDropDown(TRUE);
    // No entry is left selected, so the typed text stays as typed; both selection ends lie past
    // any typed length, leaving the caret at the end with nothing selected.
    pBox->SetCurSel(-1);
    pBox->SetWindowText(strTyped);
    pBox->SetEditSel(1000, 2000);
    m_bFillingTips = 0;
}

LRESULT CReleaseOrderSettingDlg::OnInputTipChosen(WPARAM wParam, LPARAM)
{
    const int nBox = (int)wParam;
    if (nBox != 1 && nBox != 2)
        return 0;
    const CList<InputTipInfo>& tips = m_inputTips[nBox - 1];
    if (tips.IsEmpty())
        return 0;
    CComboBox* pBox = PlaceBox(nBox);
    const int nIndex = pBox->GetCurSel();
    // The box index maps to the tip list because FillTipList adds entries in list order; an index
    // past the end yields no position and nothing happens.
    POSITION pos = nIndex >= 0 ? tips.FindIndex(nIndex) : nullptr;
    if (!pos)
        return 0;
    const InputTipInfo& tip = tips.GetAt(pos);
    m_bFillingTips = 1;
    pBox->SetWindowText(tip.name);
    m_bFillingTips = 0;
    // A tip with a zero longitude or latitude still sets the text but keeps the old position and
    // distance; MatchTrucks runs in both cases.
    if (tip.lon != 0 && tip.lat != 0)
    {
        if (nBox == 1)
        {
            m_fFromLon = tip.lon;
            m_fFromLat = tip.lat;
        }
        else
        {
            m_fToLon = tip.lon;
            m_fToLat = tip.lat;
        }
        m_fDistance = (float)GreatCircleDistance(m_fFromLon, m_fFromLat, m_fToLon, m_fToLat);
    }
    MatchTrucks();
    return 0;
}

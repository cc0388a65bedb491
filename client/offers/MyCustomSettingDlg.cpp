/*
 * Edits the list of subscription cities. OnInitDialog copies the cities from CCommonData into
 * m_cityList, and LayoutCityButtons gives each entry a button below the choose button. A city
 * picked in the area picker arrives as WM_AREA_SELECTED and is appended only after passing the
 * limit, compatibility, duplicate and area-table checks. A click on a city button posts
 * WM_CUSTOM_CITY_REMOVE, whose handler drops that entry and rebuilds the remaining buttons. Only
 * OnSave writes the list back, both to CCommonData and to the user config.
 */
#include "client/offers/MyCustomSettingDlg.h"

#include "client/hall/AreaPickerOpen.h"
#include "client/hall/HallLooks.h"

#include "common/CommonData.h"
#include "common/Messages.h"
#include "OrdersRes.h"

namespace
{
const wchar_t g_strTitle[] = L"我的定制";
const wchar_t g_strCityKey[] = L"MyCustomCity";
const int g_nCityGap = 20;       // between the choose button and the first city, and at the sides
const int g_nCityStep = 40;      // from one city button to the next
const int g_nCityHeight = 35;
const int g_nPickerMinLeft = 10;
} // namespace

IMPLEMENT_DYNAMIC(CMyCustomSettingDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CMyCustomSettingDlg, CBaseDialog)
ON_BN_CLICKED(IDC_CUSTOM_CHOOSE_CITY, OnChooseCity)
ON_BN_CLICKED(IDOK, OnSave)
ON_MESSAGE(WM_AREA_SELECTED, OnAreaSelected)
ON_MESSAGE(WM_CUSTOM_CITY_REMOVE, OnRemoveCity)
END_MESSAGE_MAP()

CMyCustomSettingDlg::CMyCustomSettingDlg(CWnd* pParent) : CBaseDialog(IDD_MYCUSTOM_SETTING, pParent)
{
    m_bNoMinimize = 1;
}

CMyCustomSettingDlg::~CMyCustomSettingDlg()
{
    // The entries hold their buttons as raw pointers, so the buttons are destroyed and deleted
    // here before the list itself goes.
    CloseAreaPicker(m_pAreaPicker);
    DestroyCityButtons();
}

void CMyCustomSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CUSTOM_CHOOSE_CITY, m_btnChooseCity);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CMyCustomSettingDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    const CList<AreaInfo> cities = GetCommonData()->GetCustomCities();
    for (POSITION pos = cities.GetHeadPosition(); pos;)
    {
        CustomCityInfo info;
        info.area = cities.GetNext(pos);
        m_cityList.AddTail(info);
    }
    LayoutCityButtons();
    SetTitleText(g_strTitle);
    ApplyBlueButtonLook(m_btnChooseCity);
    CenterWindow();
    return TRUE;
}

void CMyCustomSettingDlg::DestroyCityButtons()
{
    for (POSITION pos = m_cityList.GetHeadPosition(); pos;)
    {
        CustomCityInfo& info = m_cityList.GetNext(pos);
        if (info.pButton)
        {
            // The IsWindow check means a button whose window is already gone is only deleted,
            // without DestroyWindow being called on it.
            if (::IsWindow(info.pButton->m_hWnd))
                info.pButton->DestroyWindow();
            delete info.pButton;
            info.pButton = nullptr;
        }
        // Cleared together with pButton, so an entry has no id until LayoutCityButtons gives it
        // one.
        info.nCommandId = 0;
    }
}

void CMyCustomSettingDlg::LayoutCityButtons()
{
    // An empty list keeps whatever buttons exist. OnRemoveCity destroys them before calling here,
    // so removing the last city leaves no buttons.
    if (m_cityList.IsEmpty())
        return;
    DestroyCityButtons();
    CRect rcLabel, rcChoose;
    GetDlgItem(IDC_CUSTOM_CITY_LABEL)->GetWindowRect(&rcLabel);
    ScreenToClient(&rcLabel);
    m_btnChooseCity.GetWindowRect(&rcChoose);
    ScreenToClient(&rcChoose);
    // Each button spans from 20 px right of the label's left edge to 20 px left of the choose
    // button's right edge.
    const int nLeft = rcLabel.left + g_nCityGap;
    const int nRight = rcChoose.right - g_nCityGap;
    int i = 0;
    for (POSITION pos = m_cityList.GetHeadPosition(); pos; i++)
    {
        CustomCityInfo& info = m_cityList.GetNext(pos);
        // Example: the third city (i = 2) gets its top at the choose button's bottom + 20 + 80.
        // With a height of 35, this leaves 5 px between buttons.
        const int nTop = rcChoose.bottom + g_nCityGap + g_nCityStep * i;
        CKVButton* pButton = new CKVButton;
        ApplyBlueButtonLook(*pButton);
        pButton->m_bDeleteIcon = 1;
        pButton->m_bDeleteIconAtEdge = 1;
        // Ids follow list order from 2048, so a removal renumbers the later cities. OnCommand
        // therefore looks up the entry that currently holds the id.
        const int nId = FIRST_CITY_COMMAND + i;
        pButton->Create(info.area.name.GetString(), WS_CHILD | WS_VISIBLE,
                        CRect(nLeft, nTop, nRight, nTop + g_nCityHeight), this, nId);
        info.pButton = pButton;
        info.nCommandId = nId;
    }
    Invalidate(FALSE);
}

void CMyCustomSettingDlg::OnChooseCity()
{
    // single choice, no whole-country entry, answered with selector 0
    CloseAreaPicker(m_pAreaPicker);
    m_pAreaPicker = OpenAreaPicker(this, &m_btnChooseCity, HallAreaPickerOptions(0, false, g_nPickerMinLeft));
}

LRESULT CMyCustomSettingDlg::OnAreaSelected(WPARAM, LPARAM lParam)
{
    // The area code comes in lParam; wParam is ignored.
    const int nCode = (int)lParam;
    // With five cities already listed, a further pick is dropped silently and nothing changes.
    if (m_cityList.GetCount() >= MAX_CITIES)
        return 0;
    CList<AreaInfo> chosen;
    for (POSITION pos = m_cityList.GetHeadPosition(); pos;)
        chosen.AddTail(m_cityList.GetNext(pos).area);
    // The code is judged against the cities already chosen; a refused code is dropped without any
    // message.
    if (!IsAreaCompatible(chosen, nCode))
        return 0;
    for (POSITION pos = chosen.GetHeadPosition(); pos;)
        if (chosen.GetNext(pos).code == nCode)
            return 0;
    CustomCityInfo info;
    GetCommonData()->GetAreaRecord(nCode, info.area);
    if (info.area.code != nCode)
        return 0; // not in the area table
    m_cityList.AddTail(info);
    LayoutCityButtons();
    return 0;
}

BOOL CMyCustomSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    // Only clicks on ids of 2048 and above are matched against the city buttons. A match is
    // consumed here, and everything else goes to the base class.
    if (HIWORD(wParam) == BN_CLICKED && nId >= FIRST_CITY_COMMAND)
    {
        for (POSITION pos = m_cityList.GetHeadPosition(); pos;)
        {
            const CustomCityInfo& info = m_cityList.GetNext(pos);
            if (info.pButton && info.nCommandId == nId)
            {
                // the button goes once its click has returned
                PostMessage(WM_CUSTOM_CITY_REMOVE, (WPARAM)info.area.code, 0);
                return TRUE;
            }
        }
    }
    return CBaseDialog::OnCommand(wParam, lParam);
}

LRESULT CMyCustomSettingDlg::OnRemoveCity(WPARAM wParam, LPARAM)
{
    const int nCode = (int)wParam;
    for (POSITION pos = m_cityList.GetHeadPosition(); pos;)
    {
        // posThis keeps the entry's own position, because GetNext has already moved pos past it.
        POSITION posThis = pos;
        if (m_cityList.GetNext(pos).area.code != nCode)
            continue;
        // The buttons are destroyed while the entry that owns one is still in the list; after
        // RemoveAt, DestroyCityButtons could no longer reach that button.
        DestroyCityButtons();
        m_cityList.RemoveAt(posThis);
        LayoutCityButtons();
        Invalidate();
        // Only the first entry with the code is removed, and duplicates are refused when a city is
        // added.
        break;
    }
    return 0;
}

void CMyCustomSettingDlg::OnSave()
{
    CList<AreaInfo> cities;
    for (POSITION pos = m_cityList.GetHeadPosition(); pos;)
        cities.AddTail(m_cityList.GetNext(pos).area);
    CCommonData* pData = GetCommonData();
    pData->SetCustomCities(cities);
    // The stored text is built by JoinAreaCodes from the same list and is filed under the
    // session's user id.
    pData->WriteUserConfig(pData->GetSession().user_id, g_strCityKey, JoinAreaCodes(cities));
    EndDialog(IDOK);
}

// The subscription settings: choosing, refusing and removing cities, the
// city buttons' places and ids, saving to MyCustomCity and the picker.
#include "OffersTest.h"

#include "client/offers/MyCustomSettingDlg.h"
#include "common/CommonData.h"
#include "common/Messages.h"
#include "ui/SelectAreaDlg.h"
#include "OrdersRes.h"
#include "TestUtil.h"

namespace
{
class CustomSetting : public COffersTest
{
protected:
    void TearDown() override
    {
        // Closing first means a test that ends with the dialog still open has it destroyed and
        // deleted before the base fixture's own teardown runs.
        Close();
        COffersTest::TearDown();
    }

    CMyCustomSettingDlg* Open()
    {
        // Open overwrites m_pDlg without closing, so a test that opens the dialog again calls
        // Close before it.
        m_pDlg = new CMyCustomSettingDlg(Host());
        m_pDlg->Create(IDD_MYCUSTOM_SETTING, Host());
        m_pDlg->ShowWindow(SW_SHOW);
        // Lets queued messages run, so the dialog's state has settled before the test reads its
        // list or its buttons.
        PumpFor(20);
        return m_pDlg;
    }

    void Close()
    {
        // Returns at once when no dialog is open, so TearDown may follow a test's own Close.
        if (!m_pDlg)
            return;
        // OK ends the dialog, so its window may already be gone; DestroyWindow is called only on a
        // live handle, while the object is deleted either way.
        if (::IsWindow(m_pDlg->m_hWnd))
            m_pDlg->DestroyWindow();
        delete m_pDlg;
        m_pDlg = nullptr;
        PumpFor(10);
    }

    void Choose(int nCode)
    {
        // The area code travels in lParam; posting it and then pumping lets the dialog keep or
        // ignore the choice before Codes() reads the result.
        m_pDlg->PostMessage(WM_AREA_SELECTED, 0, nCode);
        PumpFor(20);
    }

    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        // Walks m_cityList from head to tail, so the vector keeps the list's order; an empty list
        // gives an empty vector.
        for (POSITION pos = m_pDlg->m_cityList.GetHeadPosition(); pos;)
            codes.push_back(m_pDlg->m_cityList.GetNext(pos).area.code);
        return codes;
    }

    const CustomCityInfo& City(int i) const
    {
        // The i-th city in list order, which the tests match against the button with id 2048 + i.
        return m_pDlg->m_cityList.GetAt(m_pDlg->m_cityList.FindIndex(i));
    }

    // A press and release on a button, as a click of the user's.
    static void Click(HWND hButton)
    {
        ::PostMessageW(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::PostMessageW(hButton, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        // Down and up are both queued at client point (5,5) inside the button, then pumped, so the
        // click and anything it posts are handled before Click returns.
        PumpFor(30);
    }


    // Set by Open, destroyed and deleted by Close, and null whenever no dialog is open.
    CMyCustomSettingDlg* m_pDlg = nullptr;
};
} // namespace

// The button rectangle is 35 px high with rows 40 px apart: for i = 2 it spans from
// rcChoose.bottom + 100 to rcChoose.bottom + 135, inset 20 px from the label's left and the
// chooser's right.
TEST_F(CustomSetting, OpensWithTheSubscriptionCitiesAsButtonsBelowTheChooser)
{
    SetCities({GUANGZHOU, SHANGHAI, CHAOYANG});
    Open();
    EXPECT_EQ(Codes(), (std::vector<int>{GUANGZHOU, SHANGHAI, CHAOYANG}));
    const CRect rcLabel = ChildRect(::GetDlgItem(m_pDlg->m_hWnd, IDC_CUSTOM_CITY_LABEL));
    const CRect rcChoose = ChildRect(::GetDlgItem(m_pDlg->m_hWnd, IDC_CUSTOM_CHOOSE_CITY));
    const wchar_t* names[] = {L"广州", L"上海", L"朝阳区"};
    for (int i = 0; i < 3; i++)
    {
        const CustomCityInfo& city = City(i);
        ASSERT_NE(city.pButton, nullptr);
        EXPECT_EQ(city.nCommandId, 2048 + i);
        EXPECT_EQ(::GetDlgCtrlID(city.pButton->m_hWnd), 2048 + i);
        EXPECT_EQ(ChildRect(city.pButton->m_hWnd),
                  CRect(rcLabel.left + 20, rcChoose.bottom + 20 + 40 * i, rcChoose.right - 20,
                        rcChoose.bottom + 55 + 40 * i));
        EXPECT_EQ(city.pButton->m_strText, CString(names[i]));
        EXPECT_EQ(city.pButton->m_clrBack, 0xff2aa7d4u);
        EXPECT_EQ(city.pButton->m_clrBackHover, 0xff2ac3d4u);
        EXPECT_EQ(city.pButton->m_bDeleteIcon, 1);
    }
    EXPECT_EQ(m_pDlg->m_btnChooseCity.m_clrBack, 0xff2aa7d4u);
    EXPECT_EQ(m_pDlg->m_strTitle, CString(L"我的定制"));
}

TEST_F(CustomSetting, ChoicesThatOverlapRepeatOrExceedFiveAreIgnored)
{
    // Each case starts from no cities and a fresh dialog, applies the choices in order, and names
    // the list that must remain.
    struct
    {
        std::vector<int> choices;
        std::vector<int> kept;
        const char* what;
    } cases[] = {
        {{BEIJING, CHAOYANG}, {BEIJING}, "a district of a chosen municipality"},
        {{GUANGZHOU, SHANGHAI, SHANGHAI_DISTRICT}, {GUANGZHOU, SHANGHAI}, "a district of chosen Shanghai"},
        {{LIWAN, YUEXIU}, {LIWAN, YUEXIU}, "two districts of one city"},
        {{LIWAN, GUANGZHOU}, {LIWAN}, "the whole city of a chosen district"},
        {{GUANGDONG, SHENZHEN}, {GUANGDONG}, "a city of a chosen province"},
        {{SHANGHAI, SHANGHAI}, {SHANGHAI}, "the same area twice"},
        {{BEIJING, 0}, {BEIJING}, "the whole country"},
        {{BEIJING, 999999}, {BEIJING}, "a code the area table does not know"},
        {{BEIJING, GUANGZHOU, SHANGHAI, 180100, 230100, 240100},
         {BEIJING, GUANGZHOU, SHANGHAI, 180100, 230100},
         "a sixth city"},
    };
    for (const auto& c : cases)
    {
        // Clearing the stored cities makes every case open with no buttons, so the kept cities
        // take ids from 2048 up.
        GetCommonData()->SetCustomCities(CList<AreaInfo>());
        Open();
        for (int nCode : c.choices)
            Choose(nCode);
        EXPECT_EQ(Codes(), c.kept) << c.what;
        for (int i = 0; i < (int)c.kept.size(); i++)
            EXPECT_NE(::GetDlgItem(m_pDlg->m_hWnd, 2048 + i), nullptr) << c.what << ": one button per city";
        // The id one past the last kept city must not exist, so an ignored choice left no extra
        // button behind.
        EXPECT_EQ(::GetDlgItem(m_pDlg->m_hWnd, 2048 + (int)c.kept.size()), nullptr) << c.what;
        Close();
    }
}

TEST_F(CustomSetting, RemovingTheMiddleCityMovesTheNextUpAfterTheClickReturned)
{
    SetCities({GUANGZHOU, SHANGHAI, CHAOYANG});
    Open();
    const CRect rcSecond = ChildRect(City(1).pButton->m_hWnd);
    // The click is posted without Click's short pump, because the removal is handled in a later
    // message; PumpUntil waits up to 2000 for the count to drop to two.
    HWND hMiddle = City(1).pButton->m_hWnd;
    ::PostMessageW(hMiddle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageW(hMiddle, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // the click is handled, the removal comes after it as a message of its own
    PumpUntil([&] { return m_pDlg->m_cityList.GetCount() == 2; }, 2000);
    EXPECT_EQ(Codes(), (std::vector<int>{GUANGZHOU, CHAOYANG}));
    EXPECT_FALSE(::IsWindow(hMiddle));
    // The cities after a removed one are renumbered: CHAOYANG takes id 2049 and the second row's
    // rectangle, and id 2050 is gone.
    EXPECT_EQ(City(1).nCommandId, 2049);
    EXPECT_EQ(ChildRect(City(1).pButton->m_hWnd), rcSecond) << "the third city moved up 40 px";
    EXPECT_EQ(City(1).pButton->m_strText, CString(L"朝阳区"));
    EXPECT_EQ(::GetDlgItem(m_pDlg->m_hWnd, 2050), nullptr);
    // Each removal moves the next city into row 0, so two clicks on City(0) empty a two-city list.
    Click(City(0).pButton->m_hWnd);
    Click(City(0).pButton->m_hWnd);
    EXPECT_TRUE(m_pDlg->m_cityList.IsEmpty());
    EXPECT_EQ(::GetDlgItem(m_pDlg->m_hWnd, 2048), nullptr);
    EXPECT_TRUE(GetCommonData()->GetCustomCities().GetCount() == 3) << "nothing is saved before OK";
}

// Starting from SHANGHAI and adding GUANGZHOU then CHAOYANG, OK writes the codes in list order and
// replaces the common list, head SHANGHAI and tail CHAOYANG.
TEST_F(CustomSetting, OkStoresTheCitiesInOrderAndReplacesTheSubscriptionList)
{
    const int nUser = GetCommonData()->GetSession().user_id;
    SetCities({SHANGHAI});
    Open();
    Choose(GUANGZHOU);
    Choose(CHAOYANG);
    Click(::GetDlgItem(m_pDlg->m_hWnd, IDOK));
    // This fails only when the window still exists and is visible, so either destroying or hiding
    // it counts as ended.
    EXPECT_FALSE(::IsWindow(m_pDlg->m_hWnd) && m_pDlg->IsWindowVisible()) << "OK ends the dialog";
    CString strStored;
    EXPECT_TRUE(GetCommonData()->ReadUserConfig(nUser, L"MyCustomCity", strStored));
    EXPECT_EQ(strStored, CString(L"#370000#270100#120300"));
    const CList<AreaInfo> cities = GetCommonData()->GetCustomCities();
    ASSERT_EQ(cities.GetCount(), 3);
    EXPECT_EQ(cities.GetHead().code, SHANGHAI);
    EXPECT_EQ(cities.GetTail().code, CHAOYANG);
    EXPECT_EQ(cities.GetTail().name, CString(L"朝阳区"));
    Close();

    // no city: an empty key and an empty list
    Open();
    // Reopening loads the three saved cities; three clicks on City(0) remove them one by one.
    for (int i = 0; i < 3; i++)
        Click(City(0).pButton->m_hWnd);
    Click(::GetDlgItem(m_pDlg->m_hWnd, IDOK));
    // A non-empty seed shows that ReadUserConfig really overwrote the value with an empty string.
    strStored = L"?";
    GetCommonData()->ReadUserConfig(nUser, L"MyCustomCity", strStored);
    EXPECT_EQ(strStored, CString());
    EXPECT_NE(ReadFileBytes(GetConfigFilePath()).find("MyCustomCity="), std::string::npos) << "the key is written empty";
    EXPECT_TRUE(GetCommonData()->GetCustomCities().IsEmpty());
}

TEST_F(CustomSetting, ClosingAnyOtherWaySavesNothing)
{
    const int nUser = GetCommonData()->GetSession().user_id;
    GetCommonData()->WriteUserConfig(nUser, L"MyCustomCity", L"#370000");
    SetCities({SHANGHAI});
    Open();
    Choose(GUANGZHOU);
    // WM_CLOSE is sent, so the close handler runs at once; the pump lets anything it posted finish
    // before the stored value is read.
    m_pDlg->SendMessage(WM_CLOSE);
    PumpFor(20);
    CString strStored;
    GetCommonData()->ReadUserConfig(nUser, L"MyCustomCity", strStored);
    EXPECT_EQ(strStored, CString(L"#370000"));
    EXPECT_EQ(GetCommonData()->GetCustomCities().GetCount(), 1);
}

TEST_F(CustomSetting, TheChooserOpensOnePickerUnderItAndItsChoiceJoinsTheList)
{
    Open();
    HWND hChoose = ::GetDlgItem(m_pDlg->m_hWnd, IDC_CUSTOM_CHOOSE_CITY);
    Click(hChoose);
    CSelectAreaDlg* pFirst = m_pDlg->m_pAreaPicker;
    ASSERT_NE(pFirst, nullptr);
    const HWND hFirst = pFirst->m_hWnd;
    CRect rcChoose, rcPicker;
    ::GetWindowRect(hChoose, &rcChoose);
    // The picker's left is the chooser's screen left but never below 10: a chooser at x = 4 gives
    // 10, one at x = 200 gives 200. The right edge comes from the unclamped left, and the top
    // overlaps the chooser's bottom by one pixel.
    EXPECT_EQ(pFirst->m_nLeft, rcChoose.left > 10 ? rcChoose.left : 10);
    EXPECT_EQ(pFirst->m_nTop, rcChoose.bottom - 1);
    EXPECT_EQ(pFirst->m_nRight, rcChoose.left + 494);
    EXPECT_EQ(pFirst->m_nAnchorWidth, rcChoose.Width());
    EXPECT_EQ(pFirst->m_bSingleChoice, 1);
    EXPECT_EQ(pFirst->m_nMinWholeLevel, 1);
    EXPECT_EQ(pFirst->m_hNotifyWnd, m_pDlg->m_hWnd);
    EXPECT_TRUE(pFirst->IsWindowVisible());
    pFirst->GetWindowRect(&rcPicker);
    EXPECT_EQ(rcPicker.left, pFirst->m_nLeft);
    EXPECT_EQ(rcPicker.top, pFirst->m_nTop);

    // a second open replaces the first picker
    Click(hChoose);
    // A second click must leave one picker: m_pAreaPicker points at a new one and the first handle
    // is destroyed.
    ASSERT_NE(m_pDlg->m_pAreaPicker, nullptr);
    EXPECT_FALSE(::IsWindow(hFirst)) << "the first picker is gone";

    // the picker's own choice: a province, one of its cities, that whole city
    CSelectAreaDlg* pPicker = m_pDlg->m_pAreaPicker;
    pPicker->SetForegroundWindow();
    PumpFor(20);
    // Clicks the first candidate that has a button and the given name, and returns false when none
    // matches. The list is walked afresh on each call, so candidates added by an earlier click are
    // found.
    auto clickCandidate = [&](const wchar_t* pszName) {
        for (POSITION pos = pPicker->m_listCandidates.GetHeadPosition(); pos;)
        {
            const AreaChoiceInfo& info = pPicker->m_listCandidates.GetNext(pos);
            if (info.button && info.name == pszName)
            {
                Click(info.button->m_hWnd);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(clickCandidate(L"广东"));
    ASSERT_TRUE(clickCandidate(L"深圳"));
    ASSERT_TRUE(clickCandidate(L"全深圳"));
    // The choice reaches the dialog by message, so the test waits up to 2000 for the list to fill.
    // Choosing the whole of Shenzhen keeps SHENZHEN alone, not the province.
    PumpUntil([&] { return !m_pDlg->m_cityList.IsEmpty(); }, 2000);
    EXPECT_EQ(Codes(), (std::vector<int>{SHENZHEN}));
}

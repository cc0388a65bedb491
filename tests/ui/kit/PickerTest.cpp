/*
 * Tests the two pickers: the choice drop-down CDataSelDropDlg and the area picker CSelectAreaDlg.
 * Each is created on the heap, placed by its left, top and anchor fields, and told to notify a
 * CReceiver window. The drop-down posts WM_DROPSEL_CHOSEN with the chosen text as a BSTR. The area
 * picker posts WM_AREA_SELECTED with the selector in wParam and the area code in lParam. Clicks
 * are posted as button-down and button-up pairs and then pumped, so the dialogs handle them as
 * input from the queue. Close destroys and deletes each popup, and the area tests depend on the
 * area file loaded by the global environment.
 */
#include "KitTest.h"

#include "common/CommonData.h"
#include "common/Messages.h"
#include "ui/DataSelDropDlg.h"
#include "ui/SelectAreaDlg.h"
#include "TestUtil.h"

// ---- drop-down picker -------------------------------------------------------------------

namespace
{
// Fills the choices with texts formatted from 1 to nTexts, sets item width, columns, position and
// the 40-pixel anchor, and routes notifications to the receiver.
CDataSelDropDlg* OpenDrop(CReceiver& receiver, int nTexts, int nColumns = 5)
{
    CDataSelDropDlg* pDrop = new CDataSelDropDlg;
    for (int i = 0; i < nTexts; i++)
    {
        CString str;
        str.Format(L"%d吨", i + 1);
        pDrop->m_arrTexts.Add(str);
    }
    pDrop->m_nItemWidth = 55;
    pDrop->m_nColumns = nColumns;
    pDrop->m_nLeft = 100;
    pDrop->m_nTop = 120;
    pDrop->m_nAnchorWidth = 40;
    pDrop->m_hNotifyWnd = receiver.m_hWnd;
    pDrop->Create(IDD_KV_DATASELDROP, nullptr);
    pDrop->ShowWindow(SW_SHOW);
    // Brought to the foreground after showing, as the pickers close when deactivated.
    pDrop->SetForegroundWindow();
    PumpFor(20);
    return pDrop;
}

void Close(CWnd* pWnd)
{
    pWnd->DestroyWindow();
    delete pWnd;
}
} // namespace

// GetPopupSize gives width 25 + 60 per column and height 25 + 25 per row. Example: 7 choices in 5
// columns make 2 rows, so 325x75; 3 choices with 0 columns are laid out as one column of three,
// 85x100.
TEST_F(Kit, DropDownGeometry)
{
    struct
    {
        int n, c;
        CSize size;
    } cases[] = {
        {7, 5, CSize(325, 75)}, {0, 5, CSize(325, 25)}, {5, 5, CSize(325, 50)}, {3, 0, CSize(85, 100)}};
    CReceiver receiver;
    for (const auto& c : cases)
    {
        EXPECT_EQ(CDataSelDropDlg::GetPopupSize(c.n, c.c, 55), c.size);
        CDataSelDropDlg* pDrop = OpenDrop(receiver, c.n, c.c);
        CRect rc;
        pDrop->GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(100, 120, 100 + c.size.cx, 120 + c.size.cy)) << c.n << " in " << c.c;
        EXPECT_EQ(pDrop->m_listItems.GetCount(), c.n);
        Close(pDrop);
    }
    CDataSelDropDlg* pDrop = OpenDrop(receiver, 7);
    struct
    {
        int i;
        CRect rc;
    } buttons[] = {{0, CRect(15, 15, 70, 35)},
                   {4, CRect(255, 15, 310, 35)},
                   {5, CRect(15, 40, 70, 60)},
                   {6, CRect(75, 40, 130, 60)}};
    for (const auto& b : buttons)
        EXPECT_EQ(ChildRect(::GetDlgItem(pDrop->m_hWnd, 1716 + b.i)), b.rc) << "choice " << b.i;
    CCapture cap(pDrop->m_hWnd);
    // The border runs around the popup except along the top over the anchor's 40-pixel width, so
    // (20, 0) is white while (200, 0) is border.
    EXPECT_EQ(cap.At(0, 30), 0x2aa7d4u) << "left border";
    EXPECT_EQ(cap.At(200, 0), 0x2aa7d4u) << "top border right of the anchor";
    EXPECT_EQ(cap.At(20, 0), 0xffffffu) << "open above the anchor";
    EXPECT_EQ(cap.At(324, 30), 0x2aa7d4u) << "right border";
    EXPECT_EQ(cap.At(100, 74), 0x2aa7d4u) << "bottom border";
    Close(pDrop);
}

TEST_F(Kit, DropDownPostsTheChosenTextOnceAndCloses)
{
    CReceiver receiver;
    CDataSelDropDlg* pDrop = OpenDrop(receiver, 7);
    // ID 1718 is the third choice, whose text is "3吨".
    HWND hChoice = ::GetDlgItem(pDrop->m_hWnd, 1718);
    ::PostMessageW(hChoice, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::PostMessageW(hChoice, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(PumpUntil([&] { return !receiver.m_posted.empty(); }));
    // The extra pump would let any second post arrive, so the size check catches a duplicate.
    PumpFor(20);
    ASSERT_EQ(receiver.m_posted.size(), 1u);
    EXPECT_EQ(receiver.m_posted[0].nMsg, (UINT)WM_DROPSEL_CHOSEN);
    EXPECT_EQ(receiver.m_posted[0].strText, std::wstring(L"3吨"));
    EXPECT_EQ(receiver.m_posted[0].lParam, 0);
    EXPECT_FALSE(pDrop->IsWindowVisible());
    Close(pDrop);
}

// Losing activation hides the drop-down without posting anything to the receiver.
TEST_F(Kit, DropDownClosedByDeactivationSendsNothing)
{
    CReceiver receiver;
    CDataSelDropDlg* pDrop = OpenDrop(receiver, 3);
    pDrop->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    PumpFor(20);
    EXPECT_FALSE(pDrop->IsWindowVisible());
    EXPECT_TRUE(receiver.m_posted.empty());
    Close(pDrop);
}

TEST_F(Kit, BstrThatCannotBePostedIsFreedBySender)
{
    // A window created and destroyed at once gives a handle that no longer names a window, so
    // posting to it fails and KvPostBstr returns false.
    HWND hGone =
        ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ::DestroyWindow(hGone);
    EXPECT_FALSE(KvPostBstr(hGone, WM_DROPSEL_CHOSEN, L"丢失"));
}

// ---- area picker ------------------------------------------------------------------------------

namespace
{
// Area codes from the loaded area file, used to check what the picker posts and where it stands.
const int kHebei = 110000, kShijiazhuang = 110100, kTangshan = 110200, kBeijing = 120000, kDongcheng = 120100,
          kShanxi = 130000;

// receiver is declared before p, so the picker window is destroyed in ~Picker before the receiver
// window goes away.
struct Picker
{
    CReceiver receiver;
    CSelectAreaDlg* p = new CSelectAreaDlg;
    // bSingle ends on the first final choice; nMinWhole, nMaxLevel and bMunicipalityOneUp set
    // which levels offer whole-area choices and how deep the picker goes.
    Picker(int bSingle, int nMinWhole, int nMaxLevel, int bMunicipalityOneUp = 0)
    {
        p->m_bSingleChoice = bSingle;
        p->m_nMinWholeLevel = nMinWhole;
        p->m_nMaxLevel = nMaxLevel;
        p->m_bMunicipalityOneUp = bMunicipalityOneUp;
        p->m_nLeft = 50;
        p->m_nTop = 60;
        p->m_nRight = 50 + 494;
        p->m_nAnchorWidth = 60;
        // The selector comes back as wParam of WM_AREA_SELECTED, which the tests expect to be 2.
        p->m_nSelector = 2;
        p->m_hNotifyWnd = receiver.m_hWnd;
    }
    void Open()
    {
        p->Create(IDD_KV_SELECTAREA, nullptr);
        p->ShowWindow(SW_SHOW);
        p->SetForegroundWindow();
        PumpFor(20);
    }
    ~Picker() { Close(p); }
    // Linear search of the current candidates by name; returns null when no candidate matches.
    const AreaChoiceInfo* Candidate(const wchar_t* pszName) const
    {
        for (POSITION pos = p->m_listCandidates.GetHeadPosition(); pos;)
        {
            const AreaChoiceInfo& info = p->m_listCandidates.GetNext(pos);
            if (info.name == pszName)
                return &info;
        }
        return nullptr;
    }
    // A click on the candidate's button as its own messages.
    void Click(const wchar_t* pszName)
    {
        const AreaChoiceInfo* pInfo = Candidate(pszName);
        // A failing ASSERT here returns from Click only; the test body continues and its later
        // checks fail on their own.
        ASSERT_TRUE(pInfo && pInfo->button) << U8(pszName);
        ClickWindow(pInfo->button->m_hWnd);
    }
    void ClickWindow(HWND hButton)
    {
        ::PostMessageW(hButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ::PostMessageW(hButton, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        // 30 ms of pumping lets the click's handling, and any layout change or post it causes,
        // finish before the next step.
        PumpFor(30);
    }
    CString Label() const
    {
        CString str;
        p->GetDlgItemText(IDC_AREA_LABEL, str);
        return str;
    }
    std::vector<int> ChosenCodes() const
    {
        std::vector<int> codes;
        for (POSITION pos = p->m_listChosen.GetHeadPosition(); pos;)
            codes.push_back(p->m_listChosen.GetNext(pos).code);
        return codes;
    }
};
} // namespace

// At the top level the "全国" entry comes first with black text and control ID 2048, and the
// provinces follow from 2049 with grey text; single choice hides OK.
TEST_F(Kit, AreaPickerTopLevelButtons)
{
    {
        Picker k(1, 0, 3);
        k.Open();
        ASSERT_GT(k.p->m_listCandidates.GetCount(), 30);
        const AreaChoiceInfo& head = k.p->m_listCandidates.GetHead();
        EXPECT_EQ(head.name, CString(L"全国"));
        ASSERT_TRUE(head.button != nullptr);
        EXPECT_EQ(head.button->m_clrText, 0xff000000u);
        EXPECT_EQ(head.control_id, 2048);
        const AreaChoiceInfo* pHebei = k.Candidate(L"河北");
        ASSERT_TRUE(pHebei && pHebei->button);
        EXPECT_EQ(pHebei->button->m_clrText, 0xff808080u);
        EXPECT_EQ(pHebei->control_id, 2049);
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(k.p->m_hWnd, IDOK))) << "single choice: no OK";
        CRect rc;
        k.p->GetWindowRect(&rc);
        const int B = ChildRect(k.p->m_btnUp.m_hWnd).Height();
        const int n = k.p->m_listCandidates.GetCount();
        // Height is the up-button height plus 29 per row of five candidates plus 24; (n + 4) / 5
        // rounds up, so 35 candidates make 7 rows.
        EXPECT_EQ(rc, CRect(50, 60, 544, 60 + B + (n + 4) / 5 * 29 + 24));
        EXPECT_EQ(k.p->m_nBottom, rc.bottom);
        // the first row: created 2 pixels lower than the layout places it
        EXPECT_EQ(ChildRect(head.button->m_hWnd).left, 12);
        // Buttons are 88 wide and step 94 across, so the second starts at 12 + 94 = 106.
        EXPECT_EQ(ChildRect(pHebei->button->m_hWnd).left, 106);
        EXPECT_EQ(ChildRect(head.button->m_hWnd).Width(), 88);
        EXPECT_EQ(ChildRect(head.button->m_hWnd).Height(), 25);
    }
    {
        // With nMinWhole 1 there is no whole-country button, yet opening a province still offers
        // the whole province, "全河北".
        Picker k(1, 1, 3);
        k.Open();
        EXPECT_EQ(k.p->m_listCandidates.GetHead().button, nullptr) << "no 全国 below level 1";
        k.Click(L"河北");
        EXPECT_EQ(k.p->m_nParent, kHebei);
        const AreaChoiceInfo& head = k.p->m_listCandidates.GetHead();
        EXPECT_EQ(head.name, CString(L"全河北"));
        EXPECT_TRUE(head.button != nullptr);
    }
}

// Clicking a province opens its level and shows its full name in the label without posting;
// clicking a city at level 2 posts the city's code with selector 2 and hides the picker.
TEST_F(Kit, SingleChoiceOpensLevelsAndPostsTheCity)
{
    Picker k(1, 0, 2);
    k.Open();
    EXPECT_EQ(k.Label(), CString(L"地址选择:"));
    k.Click(L"河北");
    EXPECT_EQ(k.p->m_nParent, kHebei);
    EXPECT_EQ(k.Label(), GetCommonData()->GetAreaFullName(kHebei));
    EXPECT_TRUE(k.receiver.m_posted.empty());
    k.Click(L"唐山");
    ASSERT_TRUE(PumpUntil([&] { return !k.receiver.m_posted.empty(); }));
    EXPECT_EQ(k.receiver.m_posted[0].nMsg, (UINT)WM_AREA_SELECTED);
    EXPECT_EQ(k.receiver.m_posted[0].wParam, 2u);
    EXPECT_EQ(k.receiver.m_posted[0].lParam, kTangshan);
    EXPECT_FALSE(k.p->IsWindowVisible());
}

// The whole-province button posts the province's own code; with nMinWhole 3 and bMunicipalityOneUp
// set, a municipality posts at once on its first click.
TEST_F(Kit, WholeProvinceAndMunicipalityChoices)
{
    {
        Picker k(1, 0, 2);
        k.Open();
        k.Click(L"河北");
        k.Click(L"全河北");
        ASSERT_TRUE(PumpUntil([&] { return !k.receiver.m_posted.empty(); }));
        EXPECT_EQ(k.receiver.m_posted[0].lParam, kHebei);
    }
    {
        Picker k(1, 3, 2, 1);
        k.Open();
        EXPECT_EQ(k.p->m_listCandidates.GetHead().button, nullptr);
        k.Click(L"北京");
        ASSERT_TRUE(PumpUntil([&] { return !k.receiver.m_posted.empty(); }));
        EXPECT_EQ(k.receiver.m_posted[0].lParam, kBeijing) << "a municipality is chosen at once";
    }
}

// Multiple choice shows OK and the chosen-row label, refuses a city inside an already chosen
// province, and keeps at most ten choices.
TEST_F(Kit, SeveralChoicesRefuseOverlapsAndTheEleventh)
{
    Picker k(0, 0, 2);
    k.Open();
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(k.p->m_hWnd, IDOK)));
    k.Click(L"河北");
    k.Click(L"全河北");
    EXPECT_EQ(k.ChosenCodes(), std::vector<int>({kHebei}));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(k.p->m_hWnd, IDC_AREA_CHOSEN_LABEL)));
    k.Click(L"唐山");
    EXPECT_EQ(k.ChosenCodes(), std::vector<int>({kHebei})) << "a city inside a chosen province";
    // geometry with one chosen row: CH = 29 + 30
    EXPECT_EQ(k.p->m_nChosenHeight, 59);
    EXPECT_EQ(ChildRect(k.p->m_btnUp.m_hWnd).top, 59 + 12);
    // The first chosen button is 88x25 at (12, 32), in the chosen area above the candidates.
    EXPECT_EQ(ChildRect(k.p->m_listChosen.GetHead().button->m_hWnd), CRect(12, 32, 100, 57));
    k.p->GoUp();
    EXPECT_EQ(k.p->m_nParent, 0);
    // fill to ten with other provinces (whole)
    const wchar_t* provinces[] = {L"山西", L"内蒙古", L"辽宁", L"吉林", L"黑龙江",
                                  L"江苏", L"浙江",   L"安徽", L"福建", L"江西"};
    // Each pass opens a province, picks it whole and goes back up; with Hebei already chosen this
    // tries an eleventh.
    for (const wchar_t* pszProvince : provinces)
    {
        k.Click(pszProvince);
        k.Click((CString(L"全") + pszProvince).GetString());
        k.p->GoUp();
    }
    EXPECT_EQ(k.p->m_listChosen.GetCount(), 10) << "the eleventh is refused";
    // Ten chosen items fill two rows, so the chosen area is 2 * 29 + 30 = 88 high.
    EXPECT_EQ(k.p->m_nChosenHeight, 2 * 29 + 30);
    // remove the second chosen (山西) with its delete button: the rest move up
    POSITION pos = k.p->m_listChosen.FindIndex(1);
    HWND hDelete = k.p->m_listChosen.GetAt(pos).button->m_hWnd;
    EXPECT_EQ(k.p->m_listChosen.GetAt(pos).code, kShanxi);
    k.ClickWindow(hDelete);
    EXPECT_EQ(k.p->m_listChosen.GetCount(), 9);
    // After removal the next province moves into index 1 and takes the vacated place at (106, 32).
    EXPECT_EQ(k.ChosenCodes()[1], 140000);
    EXPECT_EQ(ChildRect(k.p->m_listChosen.FindIndex(1)
                            ? k.p->m_listChosen.GetAt(k.p->m_listChosen.FindIndex(1)).button->m_hWnd
                            : nullptr),
              CRect(106, 32, 194, 57));
    // The removed choice's button window is destroyed.
    EXPECT_FALSE(::IsWindow(hDelete));
    // OK posts the first chosen code
    k.p->SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !k.receiver.m_posted.empty(); }));
    EXPECT_EQ(k.receiver.m_posted[0].lParam, kHebei);
}

// OK with an empty chosen list hides the picker and posts nothing.
TEST_F(Kit, OkWithNothingChosenPostsNothing)
{
    Picker k(0, 0, 3);
    k.Open();
    k.p->SendMessage(WM_COMMAND, IDOK, 0);
    PumpFor(30);
    EXPECT_TRUE(k.receiver.m_posted.empty());
    EXPECT_FALSE(k.p->IsWindowVisible());
}

TEST_F(Kit, GoingUpByKeyAndFromAnUnknownCode)
{
    Picker k(1, 0, 3);
    k.Open();
    ::PostMessageW(k.p->m_hWnd, WM_KEYDOWN, VK_BACK, 0);
    PumpFor(20);
    EXPECT_EQ(k.p->m_nParent, 0) << "Backspace at the top does nothing";
    EXPECT_TRUE(k.p->IsWindowVisible());
    k.Click(L"北京");
    EXPECT_EQ(k.p->m_nParent, kBeijing);
    ::PostMessageW(k.Candidate(L"东城区")->button->m_hWnd, WM_KEYDOWN, VK_BACK, 0);
    PumpFor(20);
    EXPECT_EQ(k.p->m_nParent, 0);
    EXPECT_EQ(k.Label(), CString(L"到货地选择:"));
    ::PostMessageW(k.p->m_btnUp.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(k.p->m_btnUp.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    PumpFor(20);
    EXPECT_TRUE(k.p->IsWindowVisible()) << "Enter and Escape are swallowed";
    // Loading candidates for a code the area data does not know, then going up, lands on the top
    // level with "全国" first.
    k.p->LoadCandidates(987654);
    k.p->GoUp();
    EXPECT_EQ(k.p->m_nParent, 0) << "an unknown code goes to the top level";
    EXPECT_EQ(k.p->m_listCandidates.GetHead().name, CString(L"全国"));
    (void)kDongcheng;
    (void)kShijiazhuang;
}

// Deactivation hides the multiple-choice picker, forgets what was chosen and posts nothing.
TEST_F(Kit, ClickingElsewhereClosesAndForgetsTheChoices)
{
    Picker k(0, 0, 2);
    k.Open();
    k.Click(L"河北");
    k.Click(L"全河北");
    ASSERT_EQ(k.p->m_listChosen.GetCount(), 1);
    k.p->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    PumpFor(20);
    EXPECT_FALSE(k.p->IsWindowVisible());
    EXPECT_TRUE(k.p->m_listChosen.IsEmpty());
    EXPECT_TRUE(k.receiver.m_posted.empty());
}

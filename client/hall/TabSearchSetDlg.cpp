/*
 * Edits one search tab's departure area and its list of destination areas. Init stores the
 * departure (0 becomes DEFAULT_DEPARTURE) and the destinations in m_chips before the dialog runs,
 * and ReadBack copies them out afterwards. Meanwhile WM_AREA_SELECTED with wParam 1 replaces the
 * departure and with 2 adds a destination chip. Each chip is an owner-drawn button rebuilt from
 * m_chips after every change; clicking it posts WM_REMOVE_SEARCH_CHIP, so the button is destroyed
 * only after its click returns.
 */
#include "client/hall/TabSearchSetDlg.h"

#include "client/hall/AreaPickerOpen.h"
#include "client/hall/HallLooks.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "mfc/MessageBox.h"
#include "resources/OrdersRes.h"
#include "ui/SelectAreaDlg.h"

#include <algorithm>

namespace
{
const wchar_t g_strTitleAny[] = L"请设置搜索页的发货地与收货地";
const wchar_t g_strTitleTab[] = L"请设置\"搜索%d\"的发货地与收货地";
const wchar_t g_strAskNoAddress[] = L"您确定不设置地址吗？";
const int DEFAULT_DEPARTURE = 120000;
const int g_nChipsTop = 195; // the first chip's top, 40 pixels a chip
const int g_nChipsGap = 8;   // at least this much below the hint
} // namespace

IMPLEMENT_DYNAMIC(CTabSearchSetDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CTabSearchSetDlg, CBaseDialog)
ON_BN_CLICKED(IDC_HALL_FROM_AREA, OnFromArea)
ON_BN_CLICKED(IDC_HALL_FROM_DROP, OnFromArea)
ON_BN_CLICKED(IDC_HALL_TO_AREA, OnToArea)
ON_BN_CLICKED(IDC_HALL_TO_DROP, OnToArea)
ON_BN_CLICKED(IDC_SEARCHSET_CLEAR, OnClear)
ON_BN_CLICKED(IDC_SEARCHSET_CONFIRM, OnConfirm)
ON_MESSAGE(WM_AREA_SELECTED, OnAreaSelected)
ON_MESSAGE(WM_REMOVE_SEARCH_CHIP, OnRemoveChipPosted)
END_MESSAGE_MAP()

CTabSearchSetDlg::CTabSearchSetDlg(CWnd* pParent)
    : CBaseDialog(IDD_TAB_SEARCH_SET, pParent), m_pAreaPicker(nullptr), m_nChosenFromNo(-1), m_nTabIndex(-1)
{
    m_bNoMinimize = 1;
}

CTabSearchSetDlg::~CTabSearchSetDlg()
{
    // The chip buttons are heap objects reached only through m_chips, so they are destroyed and
    // deleted here.
    CloseAreaPicker(m_pAreaPicker);
    DestroyChipButtons();
}

void CTabSearchSetDlg::Init(int nFromNo, const CList<AreaInfo>& toAreas, int nTabIndex)
{
    // Only 0 is replaced by DEFAULT_DEPARTURE; any other value is kept as given.
    m_nChosenFromNo = nFromNo != 0 ? nFromNo : DEFAULT_DEPARTURE;
    m_nTabIndex = nTabIndex;
    // Old buttons are destroyed before the list is emptied, because the list holds the only
    // pointers to them.
    DestroyChipButtons();
    m_chips.RemoveAll();
    for (POSITION pos = toAreas.GetHeadPosition(); pos;)
    {
        SearchAreaChip chip;
        chip.area = toAreas.GetNext(pos);
        m_chips.AddTail(chip);
    }
}

void CTabSearchSetDlg::ReadBack(int& nFromNo, CList<AreaInfo>& toAreas) const
{
    nFromNo = m_nChosenFromNo;
    // toAreas is emptied first, so it ends with exactly the chip areas in chip order.
    toAreas.RemoveAll();
    for (POSITION pos = m_chips.GetHeadPosition(); pos;)
        toAreas.AddTail(m_chips.GetNext(pos).area);
}

void CTabSearchSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HALL_FROM_DROP, m_btnFromDrop);
    DDX_Control(pDX, IDC_HALL_TO_DROP, m_btnToDrop);
    DDX_Control(pDX, IDC_HALL_FROM_AREA, m_btnFromArea);
    DDX_Control(pDX, IDC_HALL_TO_AREA, m_btnToArea);
    DDX_Control(pDX, IDC_SEARCHSET_CONFIRM, m_btnConfirm);
    DDX_Control(pDX, IDC_SEARCHSET_CLEAR, m_btnClear);
}

BOOL CTabSearchSetDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    CString strTitle(g_strTitleAny);
    // Tab index 0 shows as "搜索1"; a negative index keeps the general title.
    if (m_nTabIndex >= 0)
        strTitle.Format(g_strTitleTab, m_nTabIndex + 1);
    SetTitleText(strTitle);
    ApplyBlueButtonLook(m_btnFromDrop);
    ApplyBlueButtonLook(m_btnToDrop);
    ApplyAreaButtonLook(m_btnFromArea);
    ApplyAreaButtonLook(m_btnToArea);
    // "确定" and "清空" keep the plain button look.
    RebuildChips();
    if (CCommonData* pData = GetCommonData())
        m_btnFromArea.SetButtonText(pData->GetAreaName(m_nChosenFromNo));
    return TRUE;
}

BOOL CTabSearchSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nId = LOWORD(wParam);
    // Chip IDs are not in the message map, so they are matched here by walking the chips; only a
    // chip that currently has a button can match.
    for (POSITION pos = m_chips.GetHeadPosition(); pos;)
    {
        const SearchAreaChip& chip = m_chips.GetNext(pos);
        if (chip.pButton && chip.nId == nId)
        {
            // The button is destroyed after its click has returned.
            PostMessage(WM_REMOVE_SEARCH_CHIP, (WPARAM)nId, 0);
            return TRUE;
        }
    }
    return CBaseDialog::OnCommand(wParam, lParam);
}

void CTabSearchSetDlg::OnFromArea()
{
    // Only one picker is open at a time: the earlier one is closed before a new one opens,
    // whichever button asked.
    CloseAreaPicker(m_pAreaPicker);
    m_pAreaPicker = OpenAreaPicker(this, &m_btnFromArea, HallAreaPickerOptions(1, false));
}

void CTabSearchSetDlg::OnToArea()
{
    CloseAreaPicker(m_pAreaPicker);
    m_pAreaPicker = OpenAreaPicker(this, &m_btnToArea, HallAreaPickerOptions(2, false));
}

LRESULT CTabSearchSetDlg::OnAreaSelected(WPARAM wParam, LPARAM lParam)
{
    int nCode = (int)lParam;
    if (wParam == 1)
    {
        // Choosing the departure already shown skips the rebuild. A new departure rebuilds the
        // chips, because every chip's text starts with the departure's name.
        if (nCode == m_nChosenFromNo)
            return 0;
        m_nChosenFromNo = nCode;
        if (CCommonData* pData = GetCommonData())
            m_btnFromArea.SetButtonText(pData->GetAreaName(nCode));
    }
    else if (wParam == 2)
        AddChip(nCode);
    else
        return 0;
    // The rebuild also runs when AddChip refused the area, and then it redraws the same chips.
    RebuildChips();
    return 0;
}

bool CTabSearchSetDlg::AddChip(int nCode)
{
    // Refused when MAX_CHIPS chips exist, when the code is already a chip, or when
    // IsAreaCompatible rejects it against the chips so far; true only when a chip was appended.
    if (m_chips.GetCount() >= MAX_CHIPS)
        return false;
    CList<AreaInfo> chosen;
    for (POSITION pos = m_chips.GetHeadPosition(); pos;)
    {
        const SearchAreaChip& chip = m_chips.GetNext(pos);
        if (chip.area.code == nCode)
            return false;
        chosen.AddTail(chip.area);
    }
    if (!IsAreaCompatible(chosen, nCode))
        return false;
    SearchAreaChip chip;
    chip.area = AreaOf(nCode);
    m_chips.AddTail(chip);
    return true;
}

void CTabSearchSetDlg::DestroyChipButtons()
{
    for (POSITION pos = m_chips.GetHeadPosition(); pos;)
    {
        SearchAreaChip& chip = m_chips.GetNext(pos);
        if (chip.pButton)
        {
            // A button whose window is already gone is still deleted, and the pointer is cleared
            // so that a second call does nothing.
            if (::IsWindow(chip.pButton->m_hWnd))
                chip.pButton->DestroyWindow();
            delete chip.pButton;
            chip.pButton = nullptr;
        }
    }
}

// The chips start at y 195, which is below the hint with the template's
// font at its usual size; where the dialog font comes out taller the hint
// reaches lower, and the chips start below it instead of covering it.
int CTabSearchSetDlg::ChipsTop()
{
    int nTop = g_nChipsTop;
    if (CWnd* pHint = GetDlgItem(IDC_SEARCHSET_HINT))
    {
        CRect rcHint;
        pHint->GetWindowRect(&rcHint);
        ScreenToClient(&rcHint);
        // A hint ending at y 190 gives max(195, 198) = 198; a hint ending at 180 keeps 195.
        nTop = std::max(nTop, (int)rcHint.bottom + g_nChipsGap);
    }
    return nTop;
}

void CTabSearchSetDlg::RebuildChips()
{
    // With no chips there are no buttons to remove either; before the window exists the buttons
    // wait for OnInitDialog.
    if (m_chips.IsEmpty() || !::IsWindow(m_hWnd))
        return;
    DestroyChipButtons();
    CRect rcClient;
    GetClientRect(&rcClient);
    CCommonData* pData = GetCommonData();
    CString strFrom = pData ? pData->GetAreaName(m_nChosenFromNo) : CString();
    const int nTop = ChipsTop();
    int k = 0;
    for (POSITION pos = m_chips.GetHeadPosition(); pos; ++k)
    {
        SearchAreaChip& chip = m_chips.GetNext(pos);
        // IDs are renumbered by position on every rebuild, so a chip's ID changes once an earlier
        // chip is removed. OnCommand and RemoveChip compare against the IDs of the last rebuild.
        chip.nId = IDC_SEARCHSET_FIRST_CHIP + (UINT)k;
        chip.pButton = new CKVButton;
        CString strText;
        strText.Format(L"%s - %s", strFrom.GetString(), chip.area.name.GetString());
        // Rows are 35 pixels high on a 40-pixel pitch and inset 40 on each side: with nTop 195,
        // the third chip (k 2) spans y 275 to 310.
        CRect rc(rcClient.left + 40, nTop + 40 * k, rcClient.right - 40, nTop + 40 * k + 35);
        chip.pButton->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rc, this, chip.nId);
        ApplyBlueButtonLook(*chip.pButton);
        chip.pButton->m_bDeleteIcon = 1;
        chip.pButton->m_bDeleteIconAtEdge = 1;
        chip.pButton->SetButtonText(strText);
    }
}

void CTabSearchSetDlg::RemoveChip(UINT nId)
{
    // The buttons are destroyed first, while every entry still holds its pointer; nId keeps the
    // value from the last rebuild, so the search still finds the chip.
    DestroyChipButtons();
    for (POSITION pos = m_chips.GetHeadPosition(); pos;)
    {
        POSITION posThis = pos;
        if (m_chips.GetNext(pos).nId == nId)
        {
            m_chips.RemoveAt(posThis);
            break;
        }
    }
    RebuildChips();
}

LRESULT CTabSearchSetDlg::OnRemoveChipPosted(WPARAM wParam, LPARAM)
{
    // This runs only after the chip's click handler has returned, because the message was posted.
    RemoveChip((UINT)wParam);
    return 0;
}

void CTabSearchSetDlg::OnClear()
{
    // Chips and buttons go together, and ReadBack then returns no destinations.
    DestroyChipButtons();
    m_chips.RemoveAll();
}

void CTabSearchSetDlg::OnConfirm()
{
    // With no destination chips, Confirm asks first and closes only on OK; with chips it closes at
    // once.
    if (m_chips.IsEmpty() &&
        KvMessageBox(m_hWnd, g_strAskNoAddress, g_strMsgBoxCaption, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    EndDialog(IDOK);
}

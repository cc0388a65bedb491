/*
 * Lets the user pick areas level by level from the area tree in the common data. Candidate buttons
 * (IDs from 2048) show the children of m_nParent, and a click either goes one level down or
 * chooses the area. Chosen buttons (IDs from 3072) sit in a strip on top, up to kMaxChosen, and
 * clicking one removes it. Each AreaChoiceInfo owns its heap button, so a button is destroyed
 * before its entry is removed. OK posts the first chosen code to m_hNotifyWnd. In single-choice
 * mode the first choice closes the dialog, and losing activation always cancels it.
 */
#include "ui/SelectAreaDlg.h"

#include "common/CommonData.h"
#include "common/Messages.h"
#include "resources/KitRes.h"

IMPLEMENT_DYNAMIC(CSelectAreaDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CSelectAreaDlg, CBaseDialog)
ON_WM_ACTIVATE()
ON_WM_PAINT()
ON_MESSAGE(WM_AREA_REMOVE_CHOSEN, OnRemoveChosen)
END_MESSAGE_MAP()

static const int kMaxChosen = 10;
static const int kCandidateIdBase = 2048;
static const int kChosenIdBase = 3072;

// Buttons are laid out five per row, so this is n/5 rounded up: 7 buttons take (7+4)/5 = 2 rows.
static int Rows(int n)
{
    return (n + 4) / 5;
}

CSelectAreaDlg::CSelectAreaDlg(CWnd* pParent) : CBaseDialog(IDD_KV_SELECTAREA, pParent)
{
    m_bShowTitleBar = 0;
}

CSelectAreaDlg::~CSelectAreaDlg()
{
    DestroyAreaButtons(m_listCandidates);
    DestroyAreaButtons(m_listChosen);
    m_listCandidates.RemoveAll();
    m_listChosen.RemoveAll();
}

void CSelectAreaDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AREA_UP, m_btnUp);
    DDX_Control(pDX, IDOK, m_btnOk);
}

void CSelectAreaDlg::DestroyAreaButtons(CList<AreaChoiceInfo>& list)
{
    // The button pointer is nulled after delete, so a second call on the same list deletes nothing
    // twice; the entries themselves are left in the list.
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        AreaChoiceInfo& info = list.GetNext(pos);
        if (info.button)
        {
            if (::IsWindow(info.button->m_hWnd))
                info.button->DestroyWindow();
            delete info.button;
            info.button = nullptr;
        }
    }
}

int CSelectAreaDlg::UpButtonHeight() const
{
    CRect rc;
    ::GetWindowRect(m_btnUp.m_hWnd, &rc);
    return rc.Height();
}

static void MoveKeepingX(CWnd* pParent, int nId, int nTop)
{
    // A control that does not exist is skipped.
    HWND hCtrl = ::GetDlgItem(pParent->m_hWnd, nId);
    if (!hCtrl)
        return;
    CRect rc;
    ::GetWindowRect(hCtrl, &rc);
    // The control keeps its left edge and size; only its top moves.
    pParent->ScreenToClient(&rc);
    ::MoveWindow(hCtrl, rc.left, nTop, rc.Width(), rc.Height(), TRUE);
}

void CSelectAreaDlg::LayoutPicker()
{
    const int B = UpButtonHeight();
    const int nChosen = m_listChosen.GetCount();
    // Each row is 29 pixels (a 25-pixel button plus a 4-pixel gap), plus 30 for the label; with 3
    // chosen that is 59. The strip is not shown in single-choice mode.
    m_nChosenHeight = nChosen == 0 || m_bSingleChoice ? 0 : Rows(nChosen) * 29 + 30;
    const int CH = m_nChosenHeight;
    // For example, 12 candidates, an Up button 20 high and no chosen strip give 0 + 20 + 3*29 + 24
    // = 131.
    const int nHeight = CH + B + Rows(m_listCandidates.GetCount()) * 29 + 24;
    MoveWindow(m_nLeft, m_nTop, m_nRight - m_nLeft, nHeight);
    m_nBottom = m_nTop + nHeight;
    MoveKeepingX(this, IDC_AREA_LABEL, CH + 16);
    MoveKeepingX(this, IDC_AREA_UP, CH + 12);
    MoveKeepingX(this, IDOK, CH + 12);
    int i = 0;
    // i counts every candidate, including those that got no button.
    for (POSITION pos = m_listCandidates.GetHeadPosition(); pos; i++)
    {
        AreaChoiceInfo& info = m_listCandidates.GetNext(pos);
        if (info.button && ::IsWindow(info.button->m_hWnd))
            info.button->MoveWindow(12 + (i % 5) * 94, CH + B + 16 + (i / 5) * 29, 88, 25);
    }
}

BOOL CSelectAreaDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    m_btnUp.m_bLinkStyle = 1;
    m_btnUp.m_bHandCursor = 1;
    m_btnUp.m_clrBack = m_btnUp.m_clrBackFocus = m_btnUp.m_clrBackHover = m_btnUp.m_clrInner = 0xffffffff;
    m_btnUp.m_clrText = 0xff0000ff;
    m_btnUp.m_clrTextHover = 0xff4d9598;
    m_btnOk.ShowWindow(m_bSingleChoice ? SW_HIDE : SW_SHOW);
    // Level 0 is the top of the tree. Areas the caller put in m_listChosen before opening get
    // their buttons here.
    LoadCandidates(0);
    if (!m_listChosen.IsEmpty())
        ShowChosen(0);
    return TRUE;
}

void CSelectAreaDlg::LoadCandidates(int nParent)
{
    // The buttons are destroyed before RemoveAll, because the list entries hold the only pointers
    // to them.
    DestroyAreaButtons(m_listCandidates);
    m_listCandidates.RemoveAll();
    m_nParent = nParent;
    GetCommonData()->GetChildAreas(m_listCandidates, nParent);
    CreateCandidateButtons();
}

void CSelectAreaDlg::CreateCandidateButtons()
{
    // This runs before any new button exists, so LayoutPicker only sizes the dialog and moves the
    // fixed controls; the buttons made below take their place from the Up button's new position.
    LayoutPicker();
    CRect rcUp;
    m_btnUp.GetWindowRect(&rcUp);
    ScreenToClient(&rcUp);
    int k = 0;
    for (POSITION pos = m_listCandidates.GetHeadPosition(); pos;)
    {
        AreaChoiceInfo& info = m_listCandidates.GetNext(pos);
        // Whole-region entries above the minimum level get no button, and k does not advance, so
        // the remaining buttons close up.
        if (info.whole_region && info.type < m_nMinWholeLevel)
            continue;
        CKVButton* pButton = new CKVButton;
        pButton->m_bLinkStyle = 1;
        pButton->m_bHandCursor = 1;
        pButton->m_clrBack = pButton->m_clrBackFocus = pButton->m_clrInner = 0xffffffff;
        pButton->m_clrBackHover = 0xff2ac3d4;
        pButton->m_clrText = info.whole_region ? 0xff000000 : 0xff808080;
        // The command ID is what OnCommand matches to find the clicked entry.
        const int nId = kCandidateIdBase + k;
        const int x = 12 + (k % 5) * 94, y = rcUp.bottom + 6 + (k / 5) * 29;
        pButton->Create(info.name.GetString(), WS_CHILD | WS_VISIBLE, CRect(x, y, x + 88, y + 25), this, nId);
        info.button = pButton;
        info.control_id = nId;
        k++;
    }
}

void CSelectAreaDlg::ShowChosen(int nCode)
{
    HWND hLabel = ::GetDlgItem(m_hWnd, IDC_AREA_CHOSEN_LABEL);
    ::ShowWindow(hLabel, m_listChosen.IsEmpty() ? SW_HIDE : SW_SHOW);
    LayoutPicker();
    CRect rcLabel;
    ::GetWindowRect(hLabel, &rcLabel);
    ::MoveWindow(hLabel, 12, 6, rcLabel.Width(), rcLabel.Height(), TRUE);
    CCommonData* pData = GetCommonData();
    int j = 0;
    for (POSITION pos = m_listChosen.GetHeadPosition(); pos; j++)
    {
        AreaChoiceInfo& info = m_listChosen.GetNext(pos);
        // With a nonzero code, only that entry gets a new button (the one just added), since the
        // others already have theirs; j still counts every entry, so it lands in its own slot.
        if (nCode != 0 && info.code != nCode)
            continue;
        CKVButton* pButton = new CKVButton;
        pButton->m_bLinkStyle = 1;
        pButton->m_bHandCursor = 1;
        pButton->m_clrBack = pButton->m_clrBackFocus = pButton->m_clrBackHover = pButton->m_clrInner =
            0xffffffff;
        pButton->m_clrText = 0xff808080;
        pButton->m_clrTextHover = 0xff4d9598;
        pButton->m_nTextAlign = 1;
        pButton->m_bDeleteIcon = 1;
        const int nId = kChosenIdBase + j;
        const int x = 12 + (j % 5) * 94, y = 32 + (j / 5) * 29;
        pButton->Create(pData->GetAreaName(info.code).GetString(), WS_CHILD | WS_VISIBLE,
                        CRect(x, y, x + 88, y + 25), this, nId);
        info.button = pButton;
        info.control_id = nId;
    }
    Invalidate(FALSE);
}

void CSelectAreaDlg::RemoveChosen(int nCode)
{
    // Every chosen button is destroyed and ShowChosen(0) rebuilds the rest, so the remaining
    // buttons close up over the gap.
    DestroyAreaButtons(m_listChosen);
    for (POSITION pos = m_listChosen.GetHeadPosition(); pos;)
    {
        POSITION posThis = pos;
        // Only the first entry with the code is removed; ChooseArea keeps codes unique in any
        // case.
        if (m_listChosen.GetNext(pos).code == nCode)
        {
            m_listChosen.RemoveAt(posThis);
            break;
        }
    }
    ShowChosen(0);
}

LRESULT CSelectAreaDlg::OnRemoveChosen(WPARAM wParam, LPARAM)
{
    RemoveChosen((int)wParam);
    return 0;
}

void CSelectAreaDlg::SetLevelLabel(int nCode)
{
    CString strName = GetCommonData()->GetAreaFullName(nCode);
    SetDlgItemText(IDC_AREA_LABEL, strName.IsEmpty() ? L"到货地选择:" : strName.GetString());
}

void CSelectAreaDlg::ChooseArea(const AreaChoiceInfo& info)
{
    CList<AreaInfo> chosen;
    for (POSITION pos = m_listChosen.GetHeadPosition(); pos;)
    {
        const AreaChoiceInfo& c = m_listChosen.GetNext(pos);
        // Choosing an area already in the list does nothing.
        if (c.code == info.code)
            return;
        chosen.AddTail(c);
    }
    if (!IsAreaCompatible(chosen, info.code) || m_listChosen.GetCount() >= kMaxChosen)
        return;
    // The copy has no button, so the candidate's button is not shared with the chosen list and
    // deleted twice.
    AreaChoiceInfo copy((const AreaInfo&)info);
    copy.button = nullptr;
    copy.control_id = 0;
    m_listChosen.AddTail(copy);
    // In single-choice mode the first choice ends the dialog right away.
    if (m_bSingleChoice)
        OnOK();
    else
        ShowChosen(info.code);
}

BOOL CSelectAreaDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam == IDC_AREA_UP)
    {
        GoUp();
        return TRUE;
    }
    for (POSITION pos = m_listCandidates.GetHeadPosition(); pos;)
    {
        AreaChoiceInfo& info = m_listCandidates.GetNext(pos);
        if (!info.button || (WPARAM)info.control_id != wParam)
            continue;
        // An area is chosen when it has no children or sits at m_nMaxLevel; with
        // m_bMunicipalityOneUp, a municipality one level above the maximum is chosen too. Any
        // other click opens the area's children.
        const bool bChoose = info.leaf || info.type == m_nMaxLevel ||
                             (m_bMunicipalityOneUp && info.municipality && info.type + 1 == m_nMaxLevel);
        if (bChoose)
        {
            // A copy is passed, because LoadCandidates and ChooseArea change the list that info
            // lives in.
            AreaChoiceInfo chosen = info;
            ChooseArea(chosen);
        }
        else
        {
            int nCode = info.code;
            SetLevelLabel(nCode);
            LoadCandidates(nCode);
        }
        return TRUE;
    }
    for (POSITION pos = m_listChosen.GetHeadPosition(); pos;)
    {
        const AreaChoiceInfo& info = m_listChosen.GetNext(pos);
        if (info.button && (WPARAM)info.control_id == wParam)
        {
            // the clicked button goes with the others: not inside its own click
            PostMessage(WM_AREA_REMOVE_CHOSEN, (WPARAM)info.code);
            return TRUE;
        }
    }
    return CBaseDialog::OnCommand(wParam, lParam);
}

void CSelectAreaDlg::GoUp()
{
    // At the top level there is nothing above.
    if (m_nParent == 0)
        return;
    AreaInfo info;
    GetCommonData()->GetAreaRecord(m_nParent, info);
    // an unknown code (never found) leads to the top level
    int nUp = info.code == m_nParent && info.parentId > 0 ? info.parentId : 0;
    SetLevelLabel(nUp);
    LoadCandidates(nUp);
}

void CSelectAreaDlg::OnOK()
{
    // With nothing chosen nobody is notified. In single-choice mode any chosen entries have no
    // buttons, so only multi-choice destroys them.
    if (m_listChosen.IsEmpty())
    {
        if (!m_bSingleChoice)
            DestroyAreaButtons(m_listChosen);
        m_listChosen.RemoveAll();
    }
    else if (m_hNotifyWnd)
        ::PostMessageW(m_hNotifyWnd, WM_AREA_SELECTED, (WPARAM)m_nSelector,
                       (LPARAM)m_listChosen.GetHead().code);
    EndDialog(IDOK);
}

void CSelectAreaDlg::OnCancel()
{
    // The chosen list is emptied on cancel, so the caller reads nothing back.
    if (!m_bSingleChoice)
        DestroyAreaButtons(m_listChosen);
    m_listChosen.RemoveAll();
    EndDialog(IDCANCEL);
}

BOOL CSelectAreaDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        switch (pMsg->wParam)
        {
        case VK_BACK:
            GoUp();
            return TRUE;
        // Enter and Escape are swallowed so they neither choose nor close the dialog; only the OK
        // button, a click elsewhere or a choice in single-choice mode ends it.
        case VK_RETURN:
        case VK_ESCAPE:
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CSelectAreaDlg::OnActivate(UINT nState, CWnd*, BOOL)
{
    Default();
    // Default runs first so the activation change completes; clicking outside then closes the
    // picker as a cancel.
    if (nState == WA_INACTIVE)
        OnCancel();
}

void CSelectAreaDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Gdiplus::Pen pen(Gdiplus::Color(0xff2aa7d4), 1);
    // The top edge starts at m_nAnchorWidth, leaving the left part of it open.
    g.DrawLine(&pen, m_nAnchorWidth, 0, W - 1, 0);
    g.DrawLine(&pen, 0, 0, 0, H - 1);
    g.DrawLine(&pen, 0, H - 1, W - 1, H - 1);
    g.DrawLine(&pen, W - 1, 0, W - 1, H - 1);
    if (!m_listChosen.IsEmpty())
    {
        CRect rcUp;
        m_btnUp.GetWindowRect(&rcUp);
        ScreenToClient(&rcUp);
        Gdiplus::Pen dash(Gdiplus::Color(0xff949494), 1);
        dash.SetDashStyle(Gdiplus::DashStyleDash);
        g.DrawLine(&dash, 0, rcUp.top - 6, W, rcUp.top - 6);
    }
}

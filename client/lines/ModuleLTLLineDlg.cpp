// The line directory page: layout, areas, search text, paging and cards.
#include "client/lines/ModuleLTLLineDlg.h"
#include "client/base/PageUtil.h"
#include "client/base/ServicesText.h"
#include "client/hall/AreaPickerOpen.h"
#include "client/lines/LTLLineCardDlg.h"
#include "client/publish/ReleaseOrderDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/Messages.h"
#include "resources/KitRes.h"
#include "resources/ServicesRes.h"

namespace
{
// Shown in the empty search box; a search text equal to it counts as empty.
const wchar_t g_strSearchHint[] = L"请输专线名、经理姓名或手机号";
const wchar_t g_strNoLines[] = L"没有符合条件的专线信息!";
const wchar_t g_strSlogan[] = L"发布零担需求，坐等专线抢单";
// Per-user config keys for the saved departure and arrival areas.
const wchar_t g_strKeySendCity[] = L"ltlSendCity";
const wchar_t g_strKeyReceCity[] = L"ltlReceCity";
// Used when no area is saved or the saved text reads as 0.
const int kDefaultArea = 120000;
} // namespace

IMPLEMENT_DYNAMIC(CModuleLTLLineDlg, CModuleBaseDlg)

BEGIN_MESSAGE_MAP(CModuleLTLLineDlg, CModuleBaseDlg)
ON_BN_CLICKED(IDC_LTL_FIRST_PAGE, OnFirstPage)
ON_BN_CLICKED(IDC_LTL_PREV_PAGE, OnPrevPage)
ON_BN_CLICKED(IDC_LTL_NEXT_PAGE, OnNextPage)
ON_BN_CLICKED(IDC_LTL_RELEASE_ORDER, OnReleaseOrder)
ON_BN_CLICKED(IDC_LTL_FROM_AREA, OnFromAreaButton)
ON_BN_CLICKED(IDC_LTL_FROM_ARROW, OnFromAreaButton)
ON_BN_CLICKED(IDC_LTL_TO_AREA, OnToAreaButton)
ON_BN_CLICKED(IDC_LTL_TO_ARROW, OnToAreaButton)
ON_BN_CLICKED(IDC_LTL_SEARCH, OnSearch)
ON_MESSAGE(WM_LTL_LIST_READY, OnLineListReady)
ON_MESSAGE(WM_AREA_SELECTED, OnAreaSelected)
ON_WM_PAINT()
ON_WM_MOUSEWHEEL()
ON_WM_TIMER()
END_MESSAGE_MAP()

CModuleLTLLineDlg::CModuleLTLLineDlg()
    : CModuleBaseDlg(IDD_LTL_LINE_PAGE), m_strSearchHint(g_strSearchHint),
      m_pNewestSeq(std::make_shared<std::atomic<int>>(0))
{
}

CModuleLTLLineDlg::~CModuleLTLLineDlg()
{
    // The picker is closed and every card is destroyed, and the line list is emptied.
    CloseAreaPicker(m_pAreaPicker);
    ClearLineCards(true);
}

void CModuleLTLLineDlg::DoDataExchange(CDataExchange* pDX)
{
    CModuleBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LTL_FROM_AREA, m_btnFromArea);
    DDX_Control(pDX, IDC_LTL_FROM_ARROW, m_btnFromArrow);
    DDX_Control(pDX, IDC_LTL_TO_AREA, m_btnToArea);
    DDX_Control(pDX, IDC_LTL_TO_ARROW, m_btnToArrow);
    DDX_Control(pDX, IDC_LTL_SEARCH, m_btnSearch);
    DDX_Control(pDX, IDC_LTL_RELEASE_ORDER, m_btnRelease);
    DDX_Control(pDX, IDC_LTL_FIRST_PAGE, m_btnFirst);
    DDX_Control(pDX, IDC_LTL_PREV_PAGE, m_btnPrev);
    DDX_Control(pDX, IDC_LTL_NEXT_PAGE, m_btnNext);
    DDX_Control(pDX, IDC_LTL_SEARCH_TEXT, m_editSearch);
}

BOOL CModuleLTLLineDlg::OnInitDialog()
{
    CModuleBaseDlg::OnInitDialog();
    CreatePageFont(m_fontSlogan, 16, L"宋体", FW_BOLD);
    // The first-page button gets the blue look; only previous and next get the paging look.
    for (CKVButton* p : {&m_btnFromArrow, &m_btnToArrow, &m_btnFirst, &m_btnRelease, &m_btnSearch})
        ApplyBlueButtonLook(*p);
    for (CKVButton* p : {&m_btnPrev, &m_btnNext})
        ApplyPagingButtonLook(*p);
    ApplyAreaButtonLook(m_btnFromArea);
    m_btnFromArea.m_nBorderWidth = 1; // a 1-pixel frame
    ApplyAreaButtonLook(m_btnToArea);
    m_btnToArea.m_nBorderWidth = 1; // a 1-pixel frame
    // The paging buttons stay disabled until a page has been shown.
    for (CKVButton* p : {&m_btnFirst, &m_btnNext, &m_btnPrev})
        EnablePageButton(*p, false);
    m_editSearch.SetWindowText(m_strSearchHint);
    LoadAreaSettings();
    CCommonData* pData = GetCommonData();
    m_btnFromArea.SetButtonText(pData->GetAreaName(m_nFromArea));
    m_btnToArea.SetButtonText(pData->GetAreaName(m_nToArea));
    // In local mode the cards come from a sample, not a search. The grid is 0 by 0 until
    // LayoutControls sizes it, so the first ShowLineCards shows 0/0 without a box. The cards
    // appear once the grid is known.
    if (pData->m_bLocalMode)
    {
        FillLocalSample();
        NoteShownSearch();
        ShowLineCards();
    }
    return TRUE;
}

void CModuleLTLLineDlg::FillLocalSample()
{
    LTLLineInfo line;
    line.id = 20001;
    line.name = L"李经理";
    line.phone = L"13912345678";
    line.org_name = L"北京顺通零担专线";
    line.bid_count = 58;
    line.biz_scope_names = L"#北京-上海#北京-广州#";
    line.org_address = L"北京市丰台区新发地物流园A区8号";
    line.biz_display_names = L"#北京-上海#北京-广州";
    line.vip_level = 1;
    m_lineList.RemoveAll();
    // 200 copies of one line, with a total of 200.
    for (int i = 0; i < 200; i++)
    {
        LineEntry entry;
        entry.line = line;
        m_lineList.AddTail(entry);
    }
    m_nTotal = 200;
}

void CModuleLTLLineDlg::EnablePageButton(CKVButton& button, bool bEnable)
{
    // The BOOL is normalized before it is compared, so a button already in the asked state, or not
    // yet created, is left alone.
    if (!::IsWindow(button.m_hWnd) || (button.IsWindowEnabled() != FALSE) == bEnable)
        return;
    button.EnableButton(bEnable);
}

void CModuleLTLLineDlg::LayoutControls()
{
    // Called before the controls exist; next is the last of them to be bound.
    if (!::IsWindow(m_btnNext.m_hWnd))
        return;
    CRect R;
    GetClientRect(&R);
    CRect B;
    m_btnNext.GetWindowRect(&B);
    ScreenToClient(&B);
    const int w = B.Width(), h = B.Height();
    // Buttons are right-aligned in a row at their template top, with 12-pixel gaps and 20 pixels
    // before the 120-wide release button. With R.right 1200 and w 80: next is at 1120, previous at
    // 1028, first at 936 and release at 796.
    m_btnNext.MoveWindow(R.right - w, B.top, w, h);
    m_btnPrev.MoveWindow(R.right - w - 12 - w, B.top, w, h);
    m_btnFirst.MoveWindow(R.right - 3 * w - 24, B.top, w, h);
    m_btnRelease.MoveWindow(R.right - 3 * w - 24 - 20 - 120, B.top, 120, h);
    if (CWnd* pLabel = GetDlgItem(IDC_LTL_PAGE_LABEL))
    {
        CRect rc;
        pLabel->GetWindowRect(&rc);
        // The page label sits at the bottom right, 6 pixels above the edge.
        pLabel->MoveWindow(R.right - rc.Width(), R.bottom - 6 - rc.Height(), rc.Width(), rc.Height());
    }
    if (!m_bSized)
        return;
    int nCols = 0, nRows = 0;
    ComputeCardGrid(R.Width(), R.Height(), h, nCols, nRows);
    // A grid of zero size, or one that has not changed, keeps the page as it is.
    if (nCols == 0 || nRows == 0 || (nCols == m_nCardCols && nRows == m_nCardRows))
        return;
    m_nCardCols = nCols;
    m_nCardRows = nRows;
    // The page size is columns times rows, so a new grid means new page boundaries. Online, the
    // search restarts at page 1; the local sample is just laid out again.
    if (GetCommonData()->m_bLocalMode)
        ShowLineCards();
    else
    {
        m_nPage = 1;
        StartSearch();
    }
}

void CModuleLTLLineDlg::ShowLineCards()
{
    const int n = m_nCardCols * m_nCardRows;
    // Recorded even when the list is empty.
    m_nShownPage = m_nPage;
    if (m_lineList.IsEmpty() || n <= 0)
    {
        SetDlgItemText(IDC_LTL_PAGE_LABEL, L"0/0");
        for (CKVButton* p : {&m_btnFirst, &m_btnNext, &m_btnPrev})
            EnablePageButton(*p, false);
        // The box is shown only online; the local sample may reach here before the grid exists.
        if (!GetCommonData()->m_bLocalMode)
            KvMessageBox(m_hWnd, g_strNoLines, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    {
        // The cards are rebuilt under the cards lock.
        CSingleLock lock(&m_csCards);
        CRect rcButton;
        m_btnNext.GetWindowRect(&rcButton);
        // Card rows start 8 pixels below a button's height, under the button row.
        const int nTop = rcButton.Height() + 8;
        ClearLineCards(false);
        // Cards for the shown page only: a reply longer than the page (the
        // service need not keep to "pagesize") must not cost a window and
        // its fonts per item.
        int i = 0;
        for (POSITION pos = m_lineList.GetHeadPosition(); pos && i < n; i++)
        {
            LineEntry& entry = m_lineList.GetNext(pos);
            // Cards fill row by row. With 4 columns, item 5 sits at x 266 (1 times 252 plus 14)
            // and y nTop plus 161 (1 times 143 plus 18).
            const int x = (i % m_nCardCols) * (m_nCardWidth + m_nCardGapX);
            const int y = nTop + (i / m_nCardCols) * (m_nCardHeight + m_nCardGapY);
            CLTLLineCardDlg* pCard = new CLTLLineCardDlg;
            // If a card cannot be created, i still advances, so its grid slot stays empty and the
            // next line keeps its place.
            if (!pCard->Create(IDD_KV_TITLEBAR, this))
            {
                delete pCard;
                continue;
            }
            pCard->ShowWindow(SW_SHOW);
            pCard->m_line = entry.line;
            pCard->MoveWindow(x, y, m_nCardWidth, m_nCardHeight);
            entry.pCard = pCard;
        }
    }
    m_nPageCount = ComputePageCount(m_nTotal, n);
    CString strLabel;
    strLabel.Format(L"%d/%d", m_nPage, m_nPageCount);
    SetDlgItemText(IDC_LTL_PAGE_LABEL, strLabel);
    // First and previous are enabled on any page other than 1, and next only while the page is
    // below the count.
    EnablePageButton(m_btnFirst, m_nPage != 1);
    EnablePageButton(m_btnPrev, m_nPage != 1);
    EnablePageButton(m_btnNext, m_nPage < m_nPageCount);
}

void CModuleLTLLineDlg::ClearLineCards(bool bEmptyList)
{
    // Each card's window is destroyed before the object is deleted; entries keep their lines
    // unless bEmptyList, so a failed search can show them again.
    for (POSITION pos = m_lineList.GetHeadPosition(); pos;)
    {
        LineEntry& entry = m_lineList.GetNext(pos);
        if (entry.pCard)
        {
            if (::IsWindow(entry.pCard->m_hWnd))
                entry.pCard->DestroyWindow();
            delete entry.pCard;
            entry.pCard = nullptr;
        }
    }
    if (bEmptyList)
        m_lineList.RemoveAll();
}

void CModuleLTLLineDlg::OnFirstPage()
{
    // Each paging handler checks its bound against the page count last computed, then starts a
    // search for the new page.
    if (m_nPage == 1)
        return;
    m_nPage = 1;
    StartSearch();
}

void CModuleLTLLineDlg::OnPrevPage()
{
    if (m_nPage < 2)
        return;
    m_nPage--;
    StartSearch();
}

void CModuleLTLLineDlg::OnNextPage()
{
    if (m_nPage >= m_nPageCount)
        return;
    m_nPage++;
    StartSearch();
}

void CModuleLTLLineDlg::OnReleaseOrder()
{
    // the information hall's "我要下单"
    CReleaseOrderDlg::RunWithoutPrefill();
}

BOOL CModuleLTLLineDlg::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // A wheel turn moves at most one page per 500 ms, whatever the delta. Down, or a zero delta,
    // goes forward; up goes back.
    if (!m_bWheelBusy)
    {
        m_bWheelBusy = 1;
        if (zDelta <= 0 && m_nPage < m_nPageCount)
        {
            m_nPage++;
            StartSearch();
        }
        else if (zDelta > 0 && m_nPage > 1)
        {
            m_nPage--;
            StartSearch();
        }
        // The timer is set only when the wheel was not busy, so the busy flag is cleared exactly
        // once.
        SetTimer(IDT_LTL_WHEEL, 500);
    }
    return (BOOL)Default();
}

void CModuleLTLLineDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_LTL_WHEEL)
    {
        m_bWheelBusy = 0;
        // Killed at once so the timer fires only once.
        KillTimer(IDT_LTL_WHEEL);
    }
    Default();
}

void CModuleLTLLineDlg::OpenPicker(int nSelector)
{
    // Any open picker is closed first, so only one is ever open.
    CloseAreaPicker(m_pAreaPicker);
    AreaPickerOptions options;
    options.nSelector = nSelector;
    // Selector 1 anchors the picker on the departure button and 2 on the arrival button;
    // OnAreaSelected receives the same number in wParam.
    options.nHeight = 256; // to the anchor's bottom + 255
    options.nMinWholeLevel = 1;
    m_pAreaPicker = OpenAreaPicker(this, nSelector == 1 ? &m_btnFromArea : &m_btnToArea, options);
}

void CModuleLTLLineDlg::OnFromAreaButton()
{
    OpenPicker(1);
}

void CModuleLTLLineDlg::OnToAreaButton()
{
    OpenPicker(2);
}

LRESULT CModuleLTLLineDlg::OnAreaSelected(WPARAM wParam, LPARAM lParam)
{
    // wParam is the selector and lParam the area code.
    if (wParam != 1 && wParam != 2)
        return 0;
    const int nCode = (int)lParam;
    int& nArea = wParam == 1 ? m_nFromArea : m_nToArea;
    // A retry flag lets the same area resend a search that failed.
    if (nCode == nArea && !m_bRetrySearch)
        return 0; // on screen or on its way
    nArea = nCode;
    (wParam == 1 ? m_btnFromArea : m_btnToArea).SetButtonText(GetCommonData()->GetAreaName(nCode));
    // A new area drops the search text and shows the hint again.
    m_strSearchText.Empty();
    m_editSearch.SetWindowText(m_strSearchHint);
    m_nPage = 1;
    StartSearch();
    // Areas are saved only after the search has started, whatever its result.
    SaveAreaSettings();
    return 0;
}

void CModuleLTLLineDlg::LoadAreaSettings()
{
    CCommonData* pData = GetCommonData();
    const int nUser = pData->GetSession().user_id;
    CString strValue;
    pData->ReadUserConfig(nUser, g_strKeySendCity, strValue);
    // _wtoi gives 0 for empty or non-numeric text, and that falls back to the default.
    m_nFromArea = _wtoi(strValue);
    if (m_nFromArea == 0)
        m_nFromArea = kDefaultArea;
    // Emptied so that the arrival read starts from empty text and not from the departure value.
    strValue.Empty();
    pData->ReadUserConfig(nUser, g_strKeyReceCity, strValue);
    m_nToArea = _wtoi(strValue);
    if (m_nToArea == 0)
        m_nToArea = kDefaultArea;
}

void CModuleLTLLineDlg::SaveAreaSettings()
{
    CCommonData* pData = GetCommonData();
    const int nUser = pData->GetSession().user_id;
    CString strValue;
    // Written as decimal text, which LoadAreaSettings reads back with _wtoi.
    strValue.Format(L"%d", m_nFromArea);
    pData->WriteUserConfig(nUser, g_strKeySendCity, strValue);
    strValue.Format(L"%d", m_nToArea);
    pData->WriteUserConfig(nUser, g_strKeyReceCity, strValue);
}

BOOL CModuleLTLLineDlg::PreTranslateMessage(MSG* pMsg)
{
    // A click in the box clears the hint so that typing starts from empty.
    if (pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd == m_editSearch.m_hWnd)
    {
        CString strText;
        m_editSearch.GetWindowText(strText);
        if (strText == m_strSearchHint)
            m_editSearch.SetWindowText(L"");
    }
    // Enter and Escape are swallowed so that the dialog's default handling does not close the
    // page; Enter in the search box runs the search.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
    {
        if (pMsg->wParam == VK_RETURN && ::GetFocus() == m_editSearch.m_hWnd)
            OnSearch();
        return TRUE;
    }
    return CModuleBaseDlg::PreTranslateMessage(pMsg);
}

BOOL CModuleLTLLineDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // When the box loses focus empty, the hint comes back.
    if (LOWORD(wParam) == IDC_LTL_SEARCH_TEXT && HIWORD(wParam) == EN_KILLFOCUS &&
        m_editSearch.GetWindowTextLength() == 0)
        m_editSearch.SetWindowText(m_strSearchHint);
    return CModuleBaseDlg::OnCommand(wParam, lParam);
}

void CModuleLTLLineDlg::OnSearch()
{
    CString strText;
    m_editSearch.GetWindowText(strText);
    // The hint counts as an empty search, so searching with the hint lists everything for the
    // areas.
    if (strText == m_strSearchHint)
        strText.Empty();
    // The same text is skipped unless the last search failed with nothing shown before it.
    if (strText == m_strSearchText && !m_bRetrySearch)
        return; // on screen or on its way
    m_strSearchText = strText;
    m_nPage = 1;
    StartSearch();
    // After an empty search the hint is put back in the box.
    if (strText.IsEmpty())
        m_editSearch.SetWindowText(m_strSearchHint);
}

void CModuleLTLLineDlg::OnPaint()
{
    // The paint DC is made before the early return, so the window is validated even when nothing
    // is drawn.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The slogan is drawn only when the page is at least 1200 pixels wide.
    if (rc.Width() <= 1199 || !::IsWindow(m_btnRelease.m_hWnd))
        return;
    CRect rcButton;
    m_btnRelease.GetWindowRect(&rcButton);
    ScreenToClient(&rcButton);
    std::unique_ptr<Gdiplus::Font> pFont = MakeGdiPlusFont(dc.GetSafeHdc(), (HFONT)m_fontSlogan.m_hObject);
    Gdiplus::Graphics g(dc.GetSafeHdc());
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentFar);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush black(0xff000000);
    // Right-aligned in a 300-wide box that ends 2 pixels left of the release button, 5 pixels
    // taller than the button above and below.
    g.DrawString(g_strSlogan, -1, pFont.get(),
                 Gdiplus::RectF((float)(rcButton.left - 302), (float)(rcButton.top - 5), 300.0f,
                                (float)(rcButton.Height() + 10)),
                 &format, &black);
}

/*
 * Runs the scrolling advertisement strip. A 15 ms timer waits until the common data holds
 * advertisements. BuildButtons then repeats that list into m_itemList and gives each entry its own
 * text button and control id. On each later tick, ScrollStep moves the row one pixel left and
 * sends the head entry to the tail once it has scrolled off. OnCommand maps a click back to its
 * entry by control id and shows its link in one web dialog, kept and reused. The dialog frees
 * every button and that web dialog when destroyed; CreateAdTicker builds the strip and hands it to
 * the title bar.
 */
#include "client/base/PageUtil.h"
#include "client/account/AdBarDlg.h"
#include "client/web/KVWebBrowserDlg.h"
#include "client/web/WebClient.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "ui/KVButton.h"
#include "ui/TitleBarDlg.h"

#include <algorithm>

namespace
{
// The whole advertisement list is appended again and again until at least this many entries exist,
// so the row is long enough to scroll.
const int g_nMinEntries = 20;
const int g_nButtonWidth = 150;
// Horizontal space in pixels between one button's right edge and the next button's left edge.
const int g_nButtonGap = 80;
// When the head button's right edge moves left of this client x, the entry moves behind the last
// one.
const int g_nLeftLimit = 30;
const wchar_t g_strBullet[] = L"·";

// Width of a text in the button's font, in pixels.
int TextWidth(CKVButton* pButton, const CString& strText)
{
    // The button's font is selected into a screen DC, and the GDI+ font is built from that DC's
    // selected font, so the measure uses the button's own font. The width is rounded to the
    // nearest pixel.
    HDC hDC = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hDC, pButton->m_fontText.m_hObject);
    int nWidth = 0;
    {
        Gdiplus::Graphics g(hDC);
        Gdiplus::Font font(hDC);
        nWidth = (int)(KvMeasureTextWidth(g, strText, font) + 0.5f);
    }
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    return nWidth;
}
} // namespace

IMPLEMENT_DYNAMIC(CAdBarDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CAdBarDlg, CBaseDialog)
ON_WM_TIMER()
ON_WM_PAINT()
END_MESSAGE_MAP()

CAdBarDlg::CAdBarDlg() : CBaseDialog(IDD, nullptr)
{
    // The strip draws no title bar of its own.
    m_bShowTitleBar = 0;
}

// Each entry owns its button: the window is destroyed if it still exists, then the object is
// deleted. The web dialog is freed the same way.
CAdBarDlg::~CAdBarDlg()
{
    for (POSITION pos = m_itemList.GetHeadPosition(); pos;)
    {
        AdItem& item = m_itemList.GetNext(pos);
        if (item.button)
        {
            if (::IsWindow(item.button->m_hWnd))
                item.button->DestroyWindow();
            delete item.button;
            item.button = nullptr;
        }
    }
    m_itemList.RemoveAll();
    if (m_pWebDlg)
    {
        if (::IsWindow(m_pWebDlg->m_hWnd))
            m_pWebDlg->DestroyWindow();
        delete m_pWebDlg;
        m_pWebDlg = nullptr;
    }
}

BOOL CAdBarDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    // One pixel of scrolling per tick; OnTimer both builds the buttons and steps the row from this
    // timer.
    SetTimer(IDT_AD_SCROLL, 15);
    return TRUE;
}

// Until entries exist, each tick checks whether the common data has advertisements yet. Once they
// do, the buttons are built once and later ticks only scroll. Default() is called for every timer
// id.
void CAdBarDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_AD_SCROLL)
    {
        if (!m_itemList.IsEmpty())
        {
            if (m_bButtonsBuilt)
                ScrollStep();
        }
        else
        {
            CCommonData* pData = GetCommonData();
            if (pData && pData->GetAdCount() > 0)
                BuildButtons();
        }
    }
    Default();
}

void CAdBarDlg::BuildButtons()
{
    CCommonData* pData = GetCommonData();
    // Works on a copy, so the common data's list is not held while the buttons are made.
    CList<AdItem> ads = pData ? pData->GetAdList() : CList<AdItem>(); // a whole copy
    if (ads.IsEmpty())
        return;
    m_itemList.RemoveAll();
    // Appends the full list each pass, so the count is the first multiple of the list size that
    // reaches 20. For example, 3 advertisements give 21 entries and 25 give 25.
    while (m_itemList.GetCount() < g_nMinEntries)
        m_itemList.AddTail(ads);

    CRect rcBar;
    GetClientRect(&rcBar);
    // Every button starts just outside the bar's right edge; ScrollStep then lays them out in a
    // row from the head's position.
    CRect rcStart(rcBar.right, rcBar.top, rcBar.right + g_nButtonWidth, rcBar.bottom);
    int nId = IDC_FIRST_AD_BUTTON;
    for (POSITION pos = m_itemList.GetHeadPosition(); pos; ++nId)
    {
        AdItem& item = m_itemList.GetNext(pos);
        CKVButton* pButton = new CKVButton;
        // White background and the same blue text in normal and hover states, so hovering changes
        // nothing visible.
        pButton->m_clrBack = pButton->m_clrBackHover = 0xffffffff;
        pButton->m_clrText = pButton->m_clrTextHover = 0xff2aa7d4;
        // Ids run upward in list order. OnCommand finds the clicked entry by this id, and the id
        // stays with the entry when it is moved to the tail.
        item.control_id = nId;
        // A title longer than the button would wrap and be cut: its button grows to fit it.
        CRect rcButton(rcStart);
        // The text is measured with the bullet prefix and 16 pixels of padding. For example, a
        // title measuring 200 pixels gets a 216-pixel button, and one measuring 100 keeps the 150
        // minimum.
        rcButton.right = rcButton.left + std::max(g_nButtonWidth, TextWidth(pButton, g_strBullet + item.view_title) + 16);
        pButton->Create(g_strBullet + item.view_title, WS_CHILD | WS_VISIBLE, rcButton, this, (UINT)nId);
        pButton->ShowWindow(SW_SHOW);
        item.button = pButton;
    }
    // From here on, OnTimer calls ScrollStep instead of checking for advertisements.
    m_bButtonsBuilt = 1;
    ScrollStep();
}

// Moves only the head button one pixel left. Every later button is placed 80 pixels after the
// previous one's right edge, with the head's top and bottom, so the row stays evenly spaced
// whatever each button's width.
void CAdBarDlg::ScrollStep()
{
    if (m_itemList.IsEmpty())
        return;
    auto clientRect = [this](CKVButton* pButton) {
        CRect rc;
        pButton->GetWindowRect(&rc);
        ScreenToClient(&rc);
        return rc;
    };
    const AdItem& first = m_itemList.GetHead();
    // Only the head is checked per step, so at most one entry wraps per tick. The new head is then
    // the old second entry.
    if (first.button && clientRect(first.button).right < g_nLeftLimit)
        m_itemList.AddTail(m_itemList.RemoveHead()); // keeps its button and id

    CRect rcPrev, rcFirst;
    bool bFirst = true;
    for (POSITION pos = m_itemList.GetHeadPosition(); pos;)
    {
        AdItem& item = m_itemList.GetNext(pos);
        if (!item.button)
            continue;
        CRect rc = clientRect(item.button);
        if (bFirst)
        {
            // The head's current position, one pixel further left, anchors the whole row for this
            // step.
            rc.OffsetRect(-1, 0);
            rcFirst = rc;
            bFirst = false;
        }
        else
            rc = CRect(rcPrev.right + g_nButtonGap, rcFirst.top, rcPrev.right + g_nButtonGap + rc.Width(),
                       rcFirst.bottom);
        item.button->MoveWindow(&rc, TRUE);
        rcPrev = rc;
    }
}

// A click on an advertisement button is matched to its entry by the low word of wParam. An entry
// without a link does nothing. Every command still goes to the base class.
BOOL CAdBarDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = (int)LOWORD(wParam);
    for (POSITION pos = m_itemList.GetHeadPosition(); pos;)
    {
        const AdItem& item = m_itemList.GetNext(pos);
        if (item.control_id != nId)
            continue;
        if (!item.content_link.IsEmpty())
        {
            // The first click makes the web dialog, navigates before the window exists, then
            // creates it as a child of the strip. Later clicks reuse the same dialog and only
            // navigate.
            WritePageLog(UrlForLog(item.content_link));
            if (!m_pWebDlg)
            {
                m_pWebDlg = new CKVWebBrowserDlg;
                m_pWebDlg->m_nBrowserKey = BROWSER_KEY_AD_POPUP;
                m_pWebDlg->Navigate(item.content_link);
                m_pWebDlg->Create(CKVWebBrowserDlg::IDD, this);
            }
            else
                m_pWebDlg->Navigate(item.content_link);
            m_pWebDlg->SetTitleText(item.view_title);
            m_pWebDlg->ShowWindow(SW_SHOW);
        }
        break;
    }
    return CBaseDialog::OnCommand(wParam, lParam);
}

void CAdBarDlg::OnPaint()
{
    // Only validates the paint area; nothing is drawn, so the background stays visible between
    // buttons.
    CPaintDC dc(this); // the kit's background shows between the buttons
}

// Does nothing when the title bar is missing, has no window, or already has a strip.
void CreateAdTicker(CTitleBarDlg* pTitleBar)
{
    if (!pTitleBar || !::IsWindow(pTitleBar->m_hWnd) || pTitleBar->m_pAdBar)
        return;
    CAdBarDlg* pBar = new CAdBarDlg;
    // If the window cannot be created, the object is freed here, and the title bar never sees it.
    if (!pBar->Create(CAdBarDlg::IDD, pTitleBar))
    {
        delete pBar;
        return;
    }
    pTitleBar->m_pAdBar = pBar; // the strip owns it from now on
    CRect rc;
    pTitleBar->GetClientRect(&rc);
    // The strip's place comes from the title bar's client size, through
    // CTitleBarDlg::GetAdBarRect.
    CRect rcBar = CTitleBarDlg::GetAdBarRect(rc.Width(), rc.Height());
    pBar->MoveWindow(&rcBar);
    pBar->ShowWindow(SW_SHOW);
}

/*
 * Builds the pop-up from m_arrTexts, m_nLeft, m_nTop, m_nColumns and m_nItemWidth, which
 * OnInitDialog reads, so they are set before the window is created; it makes one link button per
 * text, row by row. A click's command is matched to its text in m_listItems and posted through
 * KvPostBstr, and every command cancels the pop-up.
 */
#include "ui/DataSelDropDlg.h"

#include "common/Messages.h"
#include "resources/KitRes.h"

#include <new>
#include <oleauto.h>

IMPLEMENT_DYNAMIC(CDataSelDropDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CDataSelDropDlg, CBaseDialog)
ON_WM_ACTIVATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL KvPostBstr(HWND hWnd, UINT nMsg, const CString& strText)
{
    // Passing the length keeps embedded nulls; after a successful post the receiver owns the BSTR.
    BSTR bstr = ::SysAllocStringLen(strText.GetString(), (UINT)strText.GetLength());
    if (!bstr)
        throw std::bad_alloc();
    if (!::PostMessageW(hWnd, nMsg, (WPARAM)bstr, 0))
    {
        ::SysFreeString(bstr); // nobody will receive it
        return FALSE;
    }
    return TRUE;
}

CDataSelDropDlg::CDataSelDropDlg(CWnd* pParent) : CBaseDialog(IDD_KV_DATASELDROP, pParent)
{
    m_bShowTitleBar = 0;
}

CDataSelDropDlg::~CDataSelDropDlg()
{
    DestroyItems();
}

void CDataSelDropDlg::DestroyItems()
{
    for (POSITION pos = m_listItems.GetHeadPosition(); pos;)
    {
        DropSelItem& item = m_listItems.GetNext(pos);
        if (item.pButton)
        {
            // A button's window may already be gone with the dialog's, so DestroyWindow is called
            // only on a live handle before the object is deleted.
            if (::IsWindow(item.pButton->m_hWnd))
                item.pButton->DestroyWindow();
            delete item.pButton;
        }
    }
    m_listItems.RemoveAll();
}

CSize CDataSelDropDlg::GetPopupSize(int n, int c, int w)
{
    if (c <= 0)
        c = 1;
    // Rows round up: 7 texts, 5 columns and width 55 give 2 rows and a size of 55 + 60*4 + 30 =
    // 325 by 3*25 = 75, matching the 15-pixel margins and 60- and 25-pixel steps used in
    // OnInitDialog.
    int nRows = n / c + (n % c ? 1 : 0);
    return CSize(w + (w + 5) * (c - 1) + 30, (nRows + 1) * 25);
}

BOOL CDataSelDropDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    const int c = m_nColumns > 0 ? m_nColumns : 1;
    const int w = m_nItemWidth;
    CSize size = GetPopupSize(m_arrTexts.GetSize(), c, w);
    MoveWindow(m_nLeft, m_nTop, size.cx, size.cy);
    // Clears buttons left from an earlier run so that running the dialog again does not duplicate
    // them.
    DestroyItems();
    for (int i = 0; i < m_arrTexts.GetSize(); i++)
    {
        DropSelItem item;
        item.nId = 1716 + i;
        item.strText = m_arrTexts[i];
        item.pButton = new CKVButton;
        CKVButton* pButton = item.pButton;
        pButton->m_clrBack = 0xffffffff;
        pButton->m_clrBackFocus = 0xffffffff;
        pButton->m_clrInner = 0xffffffff;
        pButton->m_clrBackHover = 0xff2ac3d4;
        pButton->m_clrText = 0xff000000;
        pButton->m_bLinkStyle = 1;
        pButton->m_bHandCursor = 1;
        pButton->m_bSmallFont = 1;
        int x = 15 + (i % c) * (w + 5), y = 15 + (i / c) * 25;
        pButton->Create(item.strText.GetString(), WS_CHILD | WS_VISIBLE, CRect(x, y, x + w, y + 20), this,
                        item.nId);
        m_listItems.AddTail(item);
    }
    return TRUE;
}

void CDataSelDropDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Gdiplus::Pen pen(Gdiplus::Color(0xff2aa7d4), 1);
    // The top edge starts at m_nAnchorWidth, leaving that many pixels of it undrawn.
    g.DrawLine(&pen, m_nAnchorWidth, 0, W - 1, 0);
    g.DrawLine(&pen, 0, 0, 0, H - 1);
    g.DrawLine(&pen, 0, H - 1, W - 1, H - 1);
    g.DrawLine(&pen, W - 1, 0, W - 1, H - 1);
}

BOOL CDataSelDropDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    for (POSITION pos = m_listItems.GetHeadPosition(); pos;)
    {
        const DropSelItem& item = m_listItems.GetNext(pos);
        // The whole wParam is compared, so an item matches only when the high word (notification
        // code) is zero, as it is for a button click.
        if ((WPARAM)item.nId == wParam)
        {
            if (m_hNotifyWnd)
                KvPostBstr(m_hNotifyWnd, WM_DROPSEL_CHOSEN, item.strText);
            break;
        }
    }
    OnCancel();
    return CBaseDialog::OnCommand(wParam, lParam);
}

void CDataSelDropDlg::OnActivate(UINT nState, CWnd*, BOOL)
{
    // Default runs the dialog's normal activation handling before an inactive state cancels the
    // pop-up.
    Default();
    if (nState == WA_INACTIVE)
        OnCancel();
}

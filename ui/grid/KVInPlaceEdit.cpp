/*
 * Runs one cell edit: the constructor creates the edit window with the parent's font and seeds it
 * from the key that started editing; Tab, Enter, Escape and leaving keys record an exit key and
 * move focus to the parent, and losing focus closes the editor. CloseEditor sends GRIDN_ENDEDIT
 * with the text and exit key to the owner or parent, then closes the window, whose PostNcDestroy
 * deletes the object. A process-wide flag keeps the closing path from running twice.
 */
#include "ui/grid/KVInPlaceEdit.h"

#include "ui/grid/KVGridDefs.h"

namespace
{
bool g_bClosing = false; // one flag for every editor of the process
}

BEGIN_MESSAGE_MAP(CKVInPlaceEdit, CEdit)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CKVInPlaceEdit::CKVInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                               CString sInitText, UINT nFirstChar)
    : m_strOriginal(sInitText), m_nEditRow(nRow), m_nEditCol(nCol), m_bArrowsLeave(nFirstChar != VK_LBUTTON),
      m_rcEdit(rect)
{
    DWORD dwEditStyle = WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | dwStyle;
    if (!Create(dwEditStyle, rect, pParent, nID))
        return;
    HFONT hFont = pParent ? (HFONT)pParent->SendMessage(WM_GETFONT) : nullptr;
    SendMessage(WM_SETFONT, (WPARAM)hFont, TRUE);
    SetWindowText(sInitText);
    SetFocus();
    int nLength = GetWindowTextLength();
    // The first key sets the selection: a click, Enter or Backspace puts the caret at the end,
    // navigation keys select everything, and any other character replaces the selection by being
    // sent as input.
    switch (nFirstChar)
    {
    case VK_LBUTTON:
    case VK_RETURN:
        SendMessage(EM_SETSEL, (WPARAM)nLength, -1);
        break;
    case VK_BACK:
        SendMessage(EM_SETSEL, (WPARAM)nLength, -1);
        // Backspace is replayed, so it deletes the last character of the starting text.
        SendMessage(WM_CHAR, nFirstChar);
        break;
    case VK_TAB:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        SendMessage(EM_SETSEL, 0, -1);
        break;
    default:
        SendMessage(EM_SETSEL, 0, -1);
        // Codes of 0x80 and above are sent as WM_IME_CHAR, the rest as WM_CHAR.
        SendMessage(nFirstChar >= 0x80 ? WM_IME_CHAR : WM_CHAR, nFirstChar);
        break;
    }
    SendMessage(EM_SCROLLCARET);
}

BOOL CKVInPlaceEdit::PreTranslateMessage(MSG* pMsg)
{
    // Alt+key characters are swallowed, so they are not dispatched while editing.
    if (pMsg->message == WM_SYSCHAR)
        return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

void CKVInPlaceEdit::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    bool bLeaveKey = nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_LEFT || nChar == VK_UP ||
                     nChar == VK_RIGHT || nChar == VK_DOWN;
    // Arrows and page keys leave the cell unless editing began with a click; then only Ctrl with
    // the key leaves, and plain arrows move the caret.
    if (bLeaveKey && (m_bArrowsLeave || (::GetKeyState(VK_CONTROL) & 0x8000)))
    {
        m_nExitKey = nChar;
        ::SetFocus(::GetParent(m_hWnd));
        return;
    }
    Default();
}

void CKVInPlaceEdit::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    // Escape restores the starting text before leaving, so the grid receives the original value.
    if (nChar == VK_ESCAPE)
        SetWindowText(m_strOriginal);
    if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE)
    {
        m_nExitKey = nChar;
        ::SetFocus(::GetParent(m_hWnd));
        return;
    }
    Default();

    // Grow to the right to show the text, never past the parent's client area.
    CString str;
    GetWindowText(str);
    str += L"  ";
    HDC hDC = ::GetDC(m_hWnd);
    if (!hDC)
        return;
    HGDIOBJ hOld = ::SelectObject(hDC, (HGDIOBJ)SendMessage(WM_GETFONT));
    SIZE size = {};
    ::GetTextExtentPoint32W(hDC, str.GetString(), str.GetLength(), &size);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    // Example: left 100, text 250 px wide, parent right 300: right becomes 300, not 350. The box
    // only grows, never shrinks.
    if (size.cx > m_rcEdit.Width())
    {
        CRect rcParent;
        ::GetClientRect(::GetParent(m_hWnd), &rcParent);
        int nRight = m_rcEdit.left + size.cx;
        if (nRight > rcParent.right)
            nRight = rcParent.right;
        m_rcEdit.right = nRight;
        MoveWindow(&m_rcEdit, TRUE);
    }
}

UINT CKVInPlaceEdit::OnGetDlgCode()
{
    // Asking for every key brings Tab and Enter to OnChar instead of dialog navigation.
    return DLGC_WANTALLKEYS;
}

void CKVInPlaceEdit::OnKillFocus(CWnd* /*pNewWnd*/)
{
    // The key handlers' focus change to the parent ends up here and closes the editor.
    Default();
    CloseEditor();
}

void CKVInPlaceEdit::CloseEditor()
{
    if (g_bClosing || !m_hWnd)
        return;
    g_bClosing = true;
    CString str;
    GetWindowText(str);
    GridCellInfo info;
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    info.hdr.code = (UINT)GRIDN_ENDEDIT;
    info.row = m_nEditRow;
    info.col = m_nEditCol;
    info.mask = LVIF_TEXT | LVIF_PARAM;
    info.strText = str;
    info.lParam = (LPARAM)m_nExitKey;
    HWND hWnd = m_hWnd;
    // An owner window, when set, receives the notification instead of the parent.
    HWND hTarget = m_hWndOwner ? m_hWndOwner : ::GetParent(hWnd);
    if (hTarget)
        ::SendMessageW(hTarget, WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info);
    // Destroying the window deletes this object; its focus change comes back
    // here and must find the guard still set.
    if (::IsWindow(hWnd))
        ::SendMessageW(hWnd, WM_CLOSE, 0, 0);
    // Only the global flag is touched here, as the object may already be deleted.
    g_bClosing = false;
}

void CKVInPlaceEdit::PostNcDestroy()
{
    delete this;
}

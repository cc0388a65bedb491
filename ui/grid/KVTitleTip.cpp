/*
 * Shows a bordered topmost popup over a grid cell whose text doesn't fit, drawn once in Show with
 * the cell's font and colours, and takes mouse capture to notice when the pointer leaves.
 * OnMouseMove and PreTranslateMessage hide the tip and pass mouse and key input on to the window
 * under the pointer or to the grid, turning presses into non-client ones where the hit test says
 * so. The window class is registered once per module, and the window is created on the first Show
 * when Create hasn't made it.
 */
#include "ui/grid/KVTitleTip.h"

namespace
{
const wchar_t g_strTitleTipClass[] = L"KVTitleTip";

BOOL RegisterTitleTipClass()
{
    HINSTANCE hInst = ::GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    // Already registered by an earlier tip: the class is reused.
    if (::GetClassInfoW(hInst, g_strTitleTipClass, &wc))
        return TRUE;
    // CS_SAVEBITS lets the system restore what the popup covered without repainting the windows
    // below.
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The +1 is the system rule for giving a colour index as a class brush.
    wc.hbrBackground = (HBRUSH)(COLOR_INFOBK + 1);
    wc.lpszClassName = g_strTitleTipClass;
    return ::RegisterClassW(&wc) != 0;
}
} // namespace

BEGIN_MESSAGE_MAP(CKVTitleTip, CWnd)
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CKVTitleTip::CKVTitleTip()
{
    RegisterTitleTipClass();
    // Kept for the double-click check in PreTranslateMessage.
    m_dwDoubleClickTime = ::GetDoubleClickTime();
}

CKVTitleTip::~CKVTitleTip()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CKVTitleTip::Create(CWnd* pParentWnd)
{
    m_pGridWnd = pParentWnd;
    // With a window already made, only the grid pointer is updated.
    if (m_hWnd)
        return TRUE;
    m_bWindowMade =
        CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, g_strTitleTipClass, nullptr, WS_POPUP | WS_BORDER,
                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
    return m_bWindowMade;
}

BOOL CKVTitleTip::DestroyWindow()
{
    m_bWindowMade = FALSE;
    return CWnd::DestroyWindow();
}

void CKVTitleTip::Show(LPCTSTR pszTitleText, CRect rectTitle, LPRECT lpHoverRect, const LOGFONTW* lpLogFont,
                       COLORREF crTextClr, COLORREF crBackClr)
{
    if (!m_hWnd && !Create(m_pGridWnd))
        return;
    // An empty cell rectangle shows nothing, and a visible tip is left as is until hidden.
    if (rectTitle.IsRectEmpty() || ::IsWindowVisible(m_hWnd))
        return;
    HWND hGrid = m_pGridWnd ? m_pGridWnd->m_hWnd : nullptr;
    // The hover area is kept in the tip's client coordinates, one pixel larger on the right and
    // bottom so PtInRect includes the edges.
    m_rcHover = lpHoverRect ? CRect(*lpHoverRect) : rectTitle;
    ::MapWindowPoints(hGrid, m_hWnd, (LPPOINT)&m_rcHover, 2);
    m_rcHover.right++;
    m_rcHover.bottom++;
    // Without a focus window in this thread the tip isn't shown.
    if (!::GetFocus())
        return;
    m_rcText = CRect(-1, -1, rectTitle.Width(), rectTitle.Height() + 1);

    // A blank on each side pads the text.
    CString strText = CString(L" ") + (pszTitleText ? pszTitleText : L"") + L" ";
    HDC hDC = ::GetDC(m_hWnd);
    if (!hDC)
        return;
    HFONT hFont = nullptr;
    if (lpLogFont)
        hFont = ::CreateFontIndirectW(lpLogFont);
    HGDIOBJ hOld =
        ::SelectObject(hDC, hFont ? (HGDIOBJ)hFont : (HGDIOBJ)::SendMessageW(hGrid, WM_GETFONT, 0, 0));
    SIZE size = {};
    ::GetTextExtentPoint32W(hDC, strText.GetString(), strText.GetLength(), &size);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hDC, &tm);
    int nWidth = size.cx + tm.tmOverhang;
    // Only text wider than the cell gets a tip. Example: cell from 20 to 120, text 130 px: 20 +
    // 130 > 120, so the tip goes 130 px wide at the cell's screen position.
    if (rectTitle.left + nWidth > rectTitle.right)
    {
        CRect rcScreen = rectTitle;
        ::MapWindowPoints(hGrid, nullptr, (LPPOINT)&rcScreen, 2);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, rcScreen.left, rcScreen.top, nWidth, rectTitle.Height(),
                       SWP_SHOWWINDOW | SWP_NOACTIVATE);
        // The hover rectangle follows the tip's new place.
        m_rcHover = lpHoverRect ? CRect(*lpHoverRect) : rectTitle;
        ::MapWindowPoints(hGrid, m_hWnd, (LPPOINT)&m_rcHover, 2);
        m_rcHover.right++;
        m_rcHover.bottom++;
        // CLR_DEFAULT leaves the background or text colour as the DC has it.
        if (crBackClr != CLR_DEFAULT)
        {
            CRect rcFill(0, 0, nWidth, rectTitle.Height());
            HBRUSH hBrush = ::CreateSolidBrush(crBackClr);
            ::FillRect(hDC, &rcFill, hBrush);
            ::DeleteObject(hBrush);
        }
        if (crTextClr != CLR_DEFAULT)
            ::SetTextColor(hDC, crTextClr);
        ::SetBkMode(hDC, TRANSPARENT);
        ::TextOutW(hDC, 0, 0, strText.GetString(), strText.GetLength());
        ::SetCapture(m_hWnd);
    }
    ::SelectObject(hDC, hOld);
    // Deleted only after being selected out of the DC above.
    if (hFont)
        ::DeleteObject(hFont);
    ::ReleaseDC(m_hWnd, hDC);
}

void CKVTitleTip::Hide()
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    // Releases capture only if the tip holds it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ::ShowWindow(m_hWnd, SW_HIDE);
}

void CKVTitleTip::OnMouseMove(UINT nFlags, CPoint point)
{
    // Moves within the hover area keep the tip.
    if (m_rcHover.PtInRect(point))
        return;
    Hide();
    POINT ptScreen = point;
    ClientToScreen(&ptScreen);
    HWND hWnd = ::WindowFromPoint(ptScreen);
    // When the tip is under the point, the grid takes its place.
    if (hWnd == m_hWnd)
        hWnd = m_pGridWnd ? m_pGridWnd->m_hWnd : nullptr;
    if (!hWnd)
        return;
    // The hit test decides whether the forwarded move is a client or non-client one, each in the
    // coordinates that message expects.
    LRESULT nHitTest = ::SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
    if (nHitTest == HTCLIENT)
    {
        POINT pt = ptScreen;
        ::ScreenToClient(hWnd, &pt);
        ::PostMessageW(hWnd, WM_MOUSEMOVE, nFlags, MAKELPARAM(pt.x, pt.y));
    }
    else
    {
        ::PostMessageW(hWnd, WM_NCMOUSEMOVE, (WPARAM)nHitTest, MAKELPARAM(ptScreen.x, ptScreen.y));
    }
}

BOOL CKVTitleTip::PreTranslateMessage(MSG* pMsg)
{
    HWND hGrid = m_pGridWnd ? m_pGridWnd->m_hWnd : nullptr;
    switch (pMsg->message)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        Hide();
        UINT nMessage = pMsg->message;
        if (nMessage == WM_LBUTTONDOWN)
        {
            DWORD dwTick = ::GetTickCount();
            // Double-clicks are built here, since presses are forwarded as posted messages: two
            // left presses within the double-click time become WM_LBUTTONDBLCLK. The unsigned
            // subtraction stays right when the tick count wraps; a stored 0xFFFFFFFF skips the
            // check.
            if (m_dwLastPressTick != 0xFFFFFFFF && dwTick - m_dwLastPressTick <= m_dwDoubleClickTime)
                nMessage = WM_LBUTTONDBLCLK;
            m_dwLastPressTick = dwTick;
        }
        // Signed casts keep negative coordinates, as on monitors left of or above the primary one.
        POINT pt = {(short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)};
        ::ClientToScreen(pMsg->hwnd, &pt);
        HWND hWnd = ::WindowFromPoint(pt);
        // No window under the point: the press is handled normally.
        if (!hWnd)
            return CWnd::PreTranslateMessage(pMsg);
        if (hWnd == m_hWnd)
            hWnd = hGrid;
        // Without a grid the press is swallowed.
        if (!hWnd)
            return TRUE;
        LRESULT nHitTest = ::SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        if (nHitTest == HTCLIENT)
        {
            ::ScreenToClient(hWnd, &pt);
            ::PostMessageW(hWnd, nMessage, pMsg->wParam, MAKELPARAM(pt.x, pt.y));
        }
        else
        {
            // Example: a right press over the grid's scroll bar becomes WM_NCRBUTTONDOWN, with the
            // hit-test code as wParam.
            UINT nNc = nMessage == WM_RBUTTONDOWN     ? WM_NCRBUTTONDOWN
                       : nMessage == WM_MBUTTONDOWN   ? WM_NCMBUTTONDOWN
                       : nMessage == WM_LBUTTONDBLCLK ? WM_NCLBUTTONDBLCLK
                                                      : WM_NCLBUTTONDOWN;
            ::PostMessageW(hWnd, nNc, (WPARAM)nHitTest, MAKELPARAM(pt.x, pt.y));
        }
        return TRUE;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Hide();
        // Keys reach the grid unchanged, so keyboard input still goes to it while the tip shows.
        if (hGrid)
            ::PostMessageW(hGrid, pMsg->message, pMsg->wParam, pMsg->lParam);
        return TRUE;
    default:
        break;
    }
    // Any other message while no window of the thread has focus hides the tip and is swallowed.
    if (!::GetFocus())
    {
        Hide();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

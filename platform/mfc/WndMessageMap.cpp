// The window procedure and the message-map dispatch of CWnd.
#include "mfc/Wnd.h"

#include "mfc/Controls.h"
#include "mfc/Gdi.h"
#include "mfc/TempMaps.h"
#include "mfc/WinThread.h"
#include "mfc/WndInternal.h"

#include <exception>
#include <string>

namespace
{
// The message being handled on this thread (for Default).
thread_local MSG t_msgCur = {};
} // namespace

// A lookup that reaches this map finds nothing and stops the chain, because its only entry is the
// end marker and its base-map function is null.
const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY s_entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP s_map = {nullptr, &s_entries[0]};
    return &s_map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// ---- the procedure ---------------------------------------------------------------------

namespace
{
// The client rectangle always starts at 0,0, so its right and bottom are the client width and
// height. A 100x50 window with a 100x50 client has no frame and gives false; with a one-pixel
// border the window is 102x52 and gives true. If either call fails, true is returned so that the
// caller paints normally.
bool HasNonClientArea(HWND hWnd)
{
    RECT rcWindow, rcClient;
    if (!::GetWindowRect(hWnd, &rcWindow) || !::GetClientRect(hWnd, &rcClient))
        return true;
    return rcWindow.right - rcWindow.left != rcClient.right || rcWindow.bottom - rcWindow.top != rcClient.bottom;
}
} // namespace

// Handles that have no permanent object go to the orphaned procedure or to the system default. On
// WM_NCDESTROY, the last message a window gets, the orphan record is forgotten as it is taken.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
    {
        WNDPROC pfn = KvTakeOrphanProc(hWnd, nMsg == WM_NCDESTROY);
        return pfn ? ::CallWindowProcW(pfn, hWnd, nMsg, wParam, lParam) : ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    }
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// The previous current message is saved and restored at the end, so a handler that sends another
// message gets its own message from Default and the outer handler gets its own back. Every
// exception from the handler is caught and reported here, so none reaches the system's dispatch
// code.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CKvTempMaps& maps = CKvTempMaps::Get();
    MSG msgSaved = t_msgCur;
    t_msgCur.hwnd = hWnd;
    t_msgCur.message = nMsg;
    t_msgCur.wParam = wParam;
    t_msgCur.lParam = lParam;
    ++maps.m_nProcDepth;
    CWndAliveGuard alive(pWnd);
    LRESULT lResult = 0;
    const char* pszError = nullptr;
    // This holds a copy of the text so that pszError stays valid after the catch block ends and
    // the exception object is destroyed.
    std::string strError;
    try
    {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    }
    catch (const std::exception& e)
    {
        strError = e.what();
        pszError = strError.c_str();
    }
    catch (...)
    {
        pszError = "unknown exception";
    }
    if (pszError)
    {
        KvReportException(L"window procedure", pszError);
        // Carry on: a paint that failed must not come back for ever.
        if (nMsg == WM_PAINT)
            ::ValidateRect(hWnd, nullptr);
    }
    // The final clean-up runs only if the handler neither deleted the object nor attached it to
    // another handle.
    if (nMsg == WM_NCDESTROY && alive.IsAlive() && pWnd->m_hWnd == hWnd)
    {
        try
        {
            pWnd->OnFinalNcDestroy(); // may delete the object
        }
        catch (const std::exception& e)
        {
            KvReportException(L"PostNcDestroy", e.what());
        }
        catch (...)
        {
            KvReportException(L"PostNcDestroy", "unknown exception");
        }
    }
    // These restores are not scoped, so they depend on the catch blocks above letting nothing
    // escape.
    --maps.m_nProcDepth;
    t_msgCur = msgSaved;
    return lResult;
}

// The guard lets default processing be skipped when a handler in OnWndMsg deleted this object.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWndAliveGuard alive(this);
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult) && alive.IsAlive())
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window without a frame or scroll bars has no non-client area to
    // paint; Wine still takes a window DC and clips for it, once per child,
    // which made showing a page of fifty controls visibly slow.
    if (message == WM_NCPAINT && !HasNonClientArea(m_hWnd))
        return 0;
    // A subclassed window passes unhandled messages to the procedure it replaced; other windows go
    // to the system default.
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// This only makes sense inside a handler reached through AfxCallWndProc. It replays that message's
// original parameters, not any values the handler changed.
LRESULT CWnd::Default()
{
    return DefWindowProc(t_msgCur.message, t_msgCur.wParam, t_msgCur.lParam);
}

// Time and position come from the thread's last retrieved queued message. The casts keep negative
// screen coordinates: a low word of 0xFFF6 gives x = -10.
const MSG* CWnd::GetCurrentMessage()
{
    t_msgCur.time = ::GetMessageTime();
    DWORD dwPos = ::GetMessagePos();
    t_msgCur.pt.x = (short)LOWORD(dwPos);
    t_msgCur.pt.y = (short)HIWORD(dwPos);
    return &t_msgCur;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// ---- map walk ----------------------------------------------------------------------------

const AFX_MSGMAP_ENTRY* CWnd::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    // The search starts at the most derived map, so the first match hides any base-map entry for
    // the same key. Id ranges are inclusive: nID 5 matches an entry for 3..7.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr)
    {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig_end; ++p)
        {
            if (p->nMessage == nMessage && p->nCode == nCode && nID >= p->nID && nID <= p->nLastID)
                return p;
        }
    }
    return nullptr;
}

// FALSE tells WindowProc to run default processing. TRUE means a handler ran, and *pResult holds
// its result.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        // With a null lParam there is no NMHDR, and OnNotify would dereference it.
        if (!lParam)
            return FALSE;
        LRESULT lResult = 0;
        if (!OnNotify(wParam, lParam, &lResult))
            return FALSE;
        *pResult = lResult;
        return TRUE;
    }
    bool bCtlColor = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    // All WM_CTLCOLOR* messages share one map entry keyed on WM_CTLCOLOR, and DispatchEntry
    // recovers the colour type from the real message.
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(bCtlColor ? (UINT)WM_CTLCOLOR : message, 0, 0);
    if (pEntry)
    {
        *pResult = DispatchEntry(pEntry, message, wParam, lParam);
        return TRUE;
    }
    // Nothing in this window's maps: offer owner-draw and colour messages to
    // the control they concern.
    if (message == WM_DRAWITEM && lParam)
    {
        LPDRAWITEMSTRUCT p = (LPDRAWITEMSTRUCT)lParam;
        // Menu items have no control window to reflect to.
        if (p->CtlType != ODT_MENU && ReflectChildNotify(p->hwndItem, message, wParam, lParam, pResult))
            return TRUE;
    }
    else if (message == WM_MEASUREITEM && lParam)
    {
        LPMEASUREITEMSTRUCT p = (LPMEASUREITEMSTRUCT)lParam;
        // WM_MEASUREITEM carries no window handle, so the control is found by its id among this
        // window's children.
        if (p->CtlType != ODT_MENU &&
            ReflectChildNotify(::GetDlgItem(m_hWnd, (int)p->CtlID), message, wParam, lParam, pResult))
            return TRUE;
    }
    else if (bCtlColor && (HWND)lParam != m_hWnd)
    {
        if (ReflectChildNotify((HWND)lParam, message, wParam, lParam, pResult))
            return TRUE;
    }
    return FALSE;
}

// The entry's generic member pointer is cast to the type named by its signature. The handler's
// real type must match its nSig.
#define KV_CALL(type) (this->*reinterpret_cast<type>(pfn))

LRESULT CWnd::DispatchEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT message, WPARAM wParam, LPARAM lParam)
{
    AFX_PMSG pfn = pEntry->pfn;
    switch (pEntry->nSig)
    {
    case AfxSig_v_v:
        (this->*pfn)();
        return 0;
    case AfxSig_b_v:
        return KV_CALL(BOOL (CWnd::*)())();
    case AfxSig_u_v:
        return KV_CALL(UINT (CWnd::*)())();
    case AfxSig_v_u:
        KV_CALL(void (CWnd::*)(UINT))((UINT)wParam);
        return 0;
    case AfxSig_v_b:
        KV_CALL(void (CWnd::*)(BOOL))((BOOL)wParam);
        return 0;
    case AfxSig_b_b:
        return KV_CALL(BOOL (CWnd::*)(BOOL))((BOOL)wParam);
    case AfxSig_l_wl:
        return KV_CALL(LRESULT (CWnd::*)(WPARAM, LPARAM))(wParam, lParam);
    case AfxSig_b_D:
        return KV_CALL(BOOL (CWnd::*)(CDC*))(CDC::FromHandle((HDC)wParam));
    case AfxSig_h_DWu:
    case AfxSig_h_Du: {
        // WM_CTLCOLOR carries the type in the high word of lParam. Otherwise the type is the
        // offset from WM_CTLCOLORMSGBOX: WM_CTLCOLOREDIT (0x133) gives 1.
        UINT nCtlColor = message == WM_CTLCOLOR ? HIWORD(lParam) : message - WM_CTLCOLORMSGBOX;
        CDC* pDC = CDC::FromHandle((HDC)wParam);
        if (pEntry->nSig == AfxSig_h_Du)
            return (LRESULT)KV_CALL(HBRUSH (CWnd::*)(CDC*, UINT))(pDC, nCtlColor);
        return (LRESULT)KV_CALL(HBRUSH (CWnd::*)(CDC*, CWnd*, UINT))(pDC, FromHandle((HWND)lParam), nCtlColor);
    }
    case AfxSig_v_uii:
        // The words are passed unsigned: 0xFFFF arrives as 65535. AfxSig_v_ii casts to short
        // instead, which gives -1.
        KV_CALL(void (CWnd::*)(UINT, int, int))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case AfxSig_v_ii:
        KV_CALL(void (CWnd::*)(int, int))((short)LOWORD(lParam), (short)HIWORD(lParam));
        return 0;
    case AfxSig_v_t:
        KV_CALL(void (CWnd::*)(UINT_PTR))((UINT_PTR)wParam);
        return 0;
    case AfxSig_v_up:
        KV_CALL(void (CWnd::*)(UINT, CPoint))((UINT)wParam, CPoint(lParam));
        return 0;
    case AfxSig_b_usp:
        // The high word is read as signed: 0xFF88 gives -120.
        return KV_CALL(BOOL (CWnd::*)(UINT, short, CPoint))(LOWORD(wParam), (short)HIWORD(wParam), CPoint(lParam));
    case AfxSig_b_Wuu:
        return KV_CALL(BOOL (CWnd::*)(CWnd*, UINT, UINT))(FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
    case AfxSig_i_Wuu:
        return KV_CALL(int (CWnd::*)(CWnd*, UINT, UINT))(FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
    case AfxSig_l_p:
        return KV_CALL(LRESULT (CWnd::*)(CPoint))(CPoint(lParam));
    case AfxSig_v_uuu:
        KV_CALL(void (CWnd::*)(UINT, UINT, UINT))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case AfxSig_v_W:
        // WM_CAPTURECHANGED names the new window in lParam, the focus messages in wParam.
        KV_CALL(void (CWnd::*)(CWnd*))(FromHandle(message == WM_CAPTURECHANGED ? (HWND)lParam : (HWND)wParam));
        return 0;
    case AfxSig_v_uuS:
        KV_CALL(void (CWnd::*)(UINT, UINT, CScrollBar*))
        (LOWORD(wParam), HIWORD(wParam), (CScrollBar*)FromHandle((HWND)lParam));
        return 0;
    case AfxSig_i_cs:
        return KV_CALL(int (CWnd::*)(LPCREATESTRUCT))((LPCREATESTRUCT)lParam);
    case AfxSig_v_bu:
        KV_CALL(void (CWnd::*)(BOOL, UINT))((BOOL)wParam, (UINT)lParam);
        return 0;
    case AfxSig_v_uWb:
        KV_CALL(void (CWnd::*)(UINT, CWnd*, BOOL))(LOWORD(wParam), FromHandle((HWND)lParam), HIWORD(wParam));
        return 0;
    case AfxSig_v_bd:
        KV_CALL(void (CWnd::*)(BOOL, DWORD))((BOOL)wParam, (DWORD)lParam);
        return 0;
    case AfxSig_v_mmi:
        KV_CALL(void (CWnd::*)(MINMAXINFO*))((MINMAXINFO*)lParam);
        return 0;
    case AfxSig_v_wpos:
        KV_CALL(void (CWnd::*)(WINDOWPOS*))((WINDOWPOS*)lParam);
        return 0;
    case AfxSig_v_ul:
        KV_CALL(void (CWnd::*)(UINT, LPARAM))((UINT)wParam, lParam);
        return 0;
    case AfxSig_v_dis:
        KV_CALL(void (CWnd::*)(int, LPDRAWITEMSTRUCT))((int)wParam, (LPDRAWITEMSTRUCT)lParam);
        // The handler returns nothing, so TRUE is returned to report the item as handled.
        return TRUE;
    case AfxSig_v_mis:
        KV_CALL(void (CWnd::*)(int, LPMEASUREITEMSTRUCT))((int)wParam, (LPMEASUREITEMSTRUCT)lParam);
        return TRUE;
    case AfxSig_v_Wp:
        KV_CALL(void (CWnd::*)(CWnd*, CPoint))(FromHandle((HWND)wParam), CPoint(lParam));
        return 0;
    case AfxSig_v_us:
        KV_CALL(void (CWnd::*)(UINT, LPCTSTR))((UINT)wParam, (LPCTSTR)lParam);
        return 0;
    case AfxSig_v_drop:
        KV_CALL(void (CWnd::*)(HDROP))((HDROP)wParam);
        return 0;
    case AfxSig_b_Wcds:
        return KV_CALL(BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*))(FromHandle((HWND)wParam), (COPYDATASTRUCT*)lParam);
    case AfxSig_v_bncs:
        KV_CALL(void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*))((BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam);
        return 0;
    case AfxSig_v_nm: {
        LRESULT lResult = 0;
        KV_CALL(void (CWnd::*)(NMHDR*, LRESULT*))((NMHDR*)lParam, &lResult);
        return lResult;
    }
    case AfxSig_v_unm: {
        LRESULT lResult = 0;
        NMHDR* pNMHDR = (NMHDR*)lParam;
        // The control id passed first is taken from the header's idFrom, not from wParam.
        KV_CALL(void (CWnd::*)(UINT, NMHDR*, LRESULT*))((UINT)pNMHDR->idFrom, pNMHDR, &lResult);
        return lResult;
    }
    case AfxSig_b_nm: {
        LRESULT lResult = 0;
        KV_CALL(BOOL (CWnd::*)(NMHDR*, LRESULT*))((NMHDR*)lParam, &lResult);
        return lResult;
    }
    // For an unknown signature no handler is called, but OnWndMsg still reports the message as
    // handled, with result 0.
    default:
        return 0;
    }
}

#undef KV_CALL

// ---- commands, notifications and reflection ---------------------------------------------

BOOL CWnd::OnCmdMsg(UINT nID, int nCode)
{
    // An entry may cover a range of ids. Handlers with the AfxSig_v_u signature receive the actual
    // id; all others get no argument.
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_COMMAND, (UINT)nCode, nID);
    if (!pEntry)
        return FALSE;
    if (pEntry->nSig == AfxSig_v_u)
        (this->*reinterpret_cast<void (CWnd::*)(UINT)>(pEntry->pfn))(nID);
    else
        (this->*pEntry->pfn)();
    return TRUE;
}

// This returns right after a handler runs, without touching members, because the handler may have
// deleted the object. The control gets the notification only when no handler here took it.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    // Menus (0) and accelerators (1) are plain commands.
    int nCode = hWndCtrl ? HIWORD(wParam) : CN_COMMAND;
    if (OnCmdMsg(nID, nCode))
        return TRUE; // the handler may have deleted us
    if (hWndCtrl && hWndCtrl != m_hWnd)
        return ReflectChildNotify(hWndCtrl, WM_COMMAND, wParam, lParam, nullptr);
    return FALSE;
}

// lParam must be non-null; OnWndMsg checks this before calling.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_NOTIFY, pNMHDR->code, (UINT)pNMHDR->idFrom);
    if (pEntry)
    {
        *pResult = DispatchEntry(pEntry, WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    HWND hWndFrom = pNMHDR->hwndFrom;
    if (hWndFrom && hWndFrom != m_hWnd)
        return ReflectChildNotify(hWndFrom, WM_NOTIFY, wParam, lParam, pResult);
    return FALSE;
}

// Only windows with a permanent object can take reflected messages. For any other handle the
// result is FALSE.
BOOL CWnd::ReflectChildNotify(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* pChild = FromHandlePermanent(hWndChild);
    return pChild ? pChild->OnChildNotify(message, wParam, lParam, pResult) : FALSE;
}

// The reflected message is looked up with id 0 in the control's own map. The notification code
// from WM_COMMAND or WM_NOTIFY selects the entry. pResult may be null, as when OnCommand reflects.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    UINT nMapMessage = message + WM_REFLECT_BASE;
    UINT nCode = 0;
    if (message == WM_COMMAND)
        nCode = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        nCode = ((NMHDR*)lParam)->code;
    else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        nMapMessage = WM_CTLCOLOR + WM_REFLECT_BASE;
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(nMapMessage, nCode, 0);
    if (!pEntry)
        return FALSE;
    LRESULT lResult = DispatchEntry(pEntry, message, wParam, lParam);
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

// This rebuilds the real message from nCtlColor, the inverse of the mapping in DispatchEntry: 1
// gives WM_CTLCOLOREDIT. It offers the message to the control before falling back to default
// processing.
HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    UINT message = WM_CTLCOLORMSGBOX + nCtlColor;
    WPARAM wParam = (WPARAM)pDC->GetSafeHdc();
    LPARAM lParam = (LPARAM)pWnd->GetSafeHwnd();
    LRESULT lResult = 0;
    if (pWnd && pWnd->GetSafeHwnd() != m_hWnd && ReflectChildNotify(pWnd->GetSafeHwnd(), message, wParam, lParam, &lResult))
        return (HBRUSH)lResult;
    return (HBRUSH)DefWindowProc(message, wParam, lParam);
}

// This repeats OnWndMsg's owner-draw fallback for classes that map WM_DRAWITEM and call the base
// handler.
void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    LRESULT lResult = 0;
    if (lpDrawItemStruct->CtlType != ODT_MENU &&
        ReflectChildNotify(lpDrawItemStruct->hwndItem, WM_DRAWITEM, nIDCtl, (LPARAM)lpDrawItemStruct, &lResult))
        return;
    DefWindowProc(WM_DRAWITEM, nIDCtl, (LPARAM)lpDrawItemStruct);
}

// The control is found by id, as in OnWndMsg, since the measure structure has no window handle.
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    LRESULT lResult = 0;
    if (lpMeasureItemStruct->CtlType != ODT_MENU &&
        ReflectChildNotify(::GetDlgItem(m_hWnd, nIDCtl), WM_MEASUREITEM, nIDCtl, (LPARAM)lpMeasureItemStruct,
                           &lResult))
        return;
    DefWindowProc(WM_MEASUREITEM, nIDCtl, (LPARAM)lpMeasureItemStruct);
}

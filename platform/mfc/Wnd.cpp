/*
 * Keeps a process-wide map from window handles to CWnd objects and manages how an object gains and
 * loses its window. Attach and Detach edit the map; SubclassWindow and HookWindowProc put
 * AfxWndProc in front of the window's procedure. UnsubclassWindow gives the window back, or
 * records the replaced procedure as an orphan when another procedure sits above ours. CreateEx
 * runs PreCreateWindow, then arms a per-thread CBT hook so the new window is attached and hooked
 * from WM_NCCREATE on, and falls back to subclassing after creation. WM_NCDESTROY ends in
 * OnFinalNcDestroy, which detaches and calls PostNcDestroy last; CWndAliveGuard lets a caller
 * notice that the object was deleted during a call.
 */
#include "mfc/Wnd.h"

#include "mfc/Gdi.h"
#include "mfc/Menu.h"
#include "mfc/MessageBox.h"
#include "mfc/TempMaps.h"
#include "mfc/WinApp.h"
#include "mfc/WinThread.h"
#include "mfc/WndInternal.h"

#include <shellapi.h>
#include <mutex>
#include <set>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CWnd, CObject)

namespace
{
// HWND -> object, for every window of the process made, attached or
// subclassed by us. Never destroyed, so that objects destroyed during static
// destruction still find it.
struct CHandleMap
{
    // Guards both maps; every access in this file locks it because FromHandlePermanent may be
    // called from any thread.
    std::mutex m_lock;
    std::unordered_map<HWND, CWnd*> m_map;
    // Windows whose object went away while someone else's procedure sat on top
    // of ours: AfxWndProc forwards their messages to the procedure we replaced.
    std::unordered_map<HWND, WNDPROC> m_orphans;
};

CHandleMap& HandleMap()
{
    // Function-local static initialisation runs once even when several threads make the first call
    // together.
    static CHandleMap* s_pMap = new CHandleMap;
    return *s_pMap;
}

// Window creation hook: the object being created on this thread.
thread_local CWnd* t_pWndInit = nullptr;
// Nested creations on one thread share one hook: it is installed when the count goes from 0 to 1
// and removed when it returns to 0.
thread_local HHOOK t_hCbtHook = nullptr;
thread_local int t_nCbtHookUsers = 0;

// Class that PreCreateWindow registers and uses when the caller names none.
const wchar_t g_strDefaultWndClass[] = L"KvWnd";
} // namespace

// ---- alive markers ---------------------------------------------------------------

thread_local CWndAliveGuard* CWndAliveGuard::t_pTop = nullptr;

// Guards form a per-thread stack linked through m_pNext, so they must end in reverse order of
// construction, as locals do.
CWndAliveGuard::CWndAliveGuard(const CWnd* pWnd) : m_pWnd(pWnd), m_pNext(t_pTop)
{
    t_pTop = this;
}

CWndAliveGuard::~CWndAliveGuard()
{
    t_pTop = m_pNext;
}

void CWndAliveGuard::MarkDead(const CWnd* pWnd)
{
    // Clears every guard on this thread that names pWnd, nested ones included; guards on other
    // threads are not reached.
    for (CWndAliveGuard* p = t_pTop; p; p = p->m_pNext)
    {
        if (p->m_pWnd == pWnd)
            p->m_bAlive = false;
    }
}

// ---- handle map --------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd)
{
}

CWnd::~CWnd()
{
    // Runs before any early return so that even a temporary wrapper's guards see the deletion.
    CWndAliveGuard::MarkDead(this);
    if (m_bTemporary)
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
    HWND hWnd = m_hWnd;
    if (!hWnd)
        return;
    // The derived parts are gone: take the window back from our procedure
    // first so that its last messages go to the procedure it had before.
    if (FromHandlePermanent(hWnd) == this)
    {
        // UnsubclassWindow also removes the map entry, so nothing reaches this half-destroyed
        // object through the map while DestroyWindow runs.
        UnsubclassWindow();
        if (::IsWindow(hWnd))
            ::DestroyWindow(hWnd);
    }
    m_hWnd = nullptr;
}

HWND CWnd::GetSafeHwnd() const
{
    // Callers reach here through null pointers (GetDlgItem of a missing
    // control); keep the compiler from assuming this is non-null.
    const CWnd* p = this;
    // The empty asm makes p opaque to the optimiser, so the null test below is kept.
    __asm__("" : "+r"(p));
    return p ? p->m_hWnd : nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    CHandleMap& map = HandleMap();
    std::lock_guard<std::mutex> lock(map.m_lock);
    auto it = map.m_map.find(hWnd);
    return it == map.m_map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    // A permanent object always wins over a temporary wrapper for the same handle.
    CWnd* pWnd = FromHandlePermanent(hWnd);
    return pWnd ? pWnd : CKvTempMaps::Get().Window(hWnd);
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // Refuses a second handle, a null handle and temporary wrappers, which never enter the map.
    if (m_hWnd || !hWndNew || m_bTemporary)
        return FALSE;
    CHandleMap& map = HandleMap();
    std::lock_guard<std::mutex> lock(map.m_lock);
    if (!map.m_map.emplace(hWndNew, this).second)
        return FALSE; // the window has an object already
    // The window has an object again, so its orphan record no longer applies.
    map.m_orphans.erase(hWndNew);
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd && !m_bTemporary)
    {
        CHandleMap& map = HandleMap();
        std::lock_guard<std::mutex> lock(map.m_lock);
        auto it = map.m_map.find(hWnd);
        // Erases only this object's entry; a wrapper made with CWnd(HWND) for the same handle
        // cannot remove the owner's entry. m_hWnd is cleared in every case.
        if (it != map.m_map.end() && it->second == this)
            map.m_map.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

size_t KvPermanentWindowCount()
{
    CHandleMap& map = HandleMap();
    std::lock_guard<std::mutex> lock(map.m_lock);
    return map.m_map.size();
}

WNDPROC KvTakeOrphanProc(HWND hWnd, bool bForget)
{
    CHandleMap& map = HandleMap();
    std::lock_guard<std::mutex> lock(map.m_lock);
    auto it = map.m_orphans.find(hWnd);
    if (it == map.m_orphans.end())
        return nullptr;
    WNDPROC pfn = it->second;
    // Without bForget the record stays, so later calls return the same procedure.
    if (bForget)
        map.m_orphans.erase(it);
    return pfn;
}

void CWnd::HookWindowProc()
{
    // SetWindowLongPtrW returns the procedure being replaced, which becomes the one we forward to.
    WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    // A class registered with our procedure has nothing under it but DefWindowProc.
    m_pfnSuper = pfnOld == AfxWndProc ? nullptr : pfnOld;
    m_bSubclassed = true;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attach comes first so a refused window is left untouched; PreSubclassWindow runs while the
    // old procedure is still in place.
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    HookWindowProc();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // A null pParent yields a null parent handle; GetDlgItem then finds nothing and the call
    // returns FALSE.
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND hWnd = m_hWnd;
    if (!hWnd)
        return nullptr;
    // Attached without our procedure: only the map entry has to go.
    if (!m_bSubclassed)
        return Detach();
    m_bSubclassed = false;
    WNDPROC pfnOrig = m_pfnSuper ? m_pfnSuper : ::DefWindowProcW;
    // Our procedure is restored only when it is still the window's top procedure; otherwise the
    // one above it keeps calling AfxWndProc, which uses the orphan record.
    if ((WNDPROC)::GetWindowLongPtrW(hWnd, GWLP_WNDPROC) == AfxWndProc)
    {
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)pfnOrig);
    }
    else if (::IsWindow(hWnd))
    {
        // Someone subclassed over us: their procedure still calls ours.
        CHandleMap& map = HandleMap();
        std::lock_guard<std::mutex> lock(map.m_lock);
        map.m_orphans[hWnd] = pfnOrig;
    }
    m_pfnSuper = nullptr;
    return Detach();
}

// ---- creation --------------------------------------------------------------------------

// The system may create a thread's input-method window inside the creation
// of its first window; that one is not ours.
static bool IsImeWindow(HWND hWnd)
{
    // Only a class named exactly IME, in any letter case, matches; longer names are cut to seven
    // characters and differ.
    wchar_t szClass[8] = {};
    return ::GetClassNameW(hWnd, szClass, 8) && ::lstrcmpiW(szClass, L"IME") == 0;
}

LRESULT CALLBACK KvCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_pWndInit && !IsImeWindow((HWND)wParam))
    {
        // The first window created after KvHookWindowCreate is the object's:
        // attach it now, so that it gets PreSubclassWindow and every message
        // from WM_NCCREATE on.
        CWnd* pWnd = t_pWndInit;
        // Cleared before Attach so that a window created inside PreSubclassWindow is not taken for
        // this object.
        t_pWndInit = nullptr;
        HWND hWnd = (HWND)wParam;
        if (pWnd->Attach(hWnd))
        {
            // Exceptions are reported and dropped so none crosses the hook callback into the
            // system; the window is hooked regardless.
            try
            {
                pWnd->PreSubclassWindow();
            }
            catch (const std::exception& e)
            {
                KvReportException(L"PreSubclassWindow", e.what());
            }
            catch (...)
            {
                KvReportException(L"PreSubclassWindow", "unknown exception");
            }
            pWnd->HookWindowProc();
        }
    }
    // Every hook event is passed on, including the one just handled.
    return ::CallNextHookEx(t_hCbtHook, code, wParam, lParam);
}

void KvHookWindowCreate(CWnd* pWnd)
{
    // The count rises even if SetWindowsHookExW fails; the handle then stays null, the hook never
    // runs and t_pWndInit stays set for KvUnhookWindowCreate to see.
    if (t_nCbtHookUsers++ == 0)
        t_hCbtHook = ::SetWindowsHookExW(WH_CBT, KvCbtFilterHook, nullptr, ::GetCurrentThreadId());
    t_pWndInit = pWnd;
}

bool KvUnhookWindowCreate()
{
    // Still set means no window was taken: the hook was not installed, or CreateWindowExW failed
    // before HCBT_CREATEWND.
    bool bHooked = t_pWndInit == nullptr; // the hook took the window
    t_pWndInit = nullptr;
    if (--t_nCbtHookUsers == 0 && t_hCbtHook)
    {
        ::UnhookWindowsHookEx(t_hCbtHook);
        t_hCbtHook = nullptr;
    }
    return bHooked;
}

BOOL AfxRegisterClass(WNDCLASSW* lpWndClass)
{
    WNDCLASSW wc;
    // A class this module registered already counts as success; ERROR_CLASS_ALREADY_EXISTS also
    // covers another thread registering it in between.
    if (::GetClassInfoW(lpWndClass->hInstance, lpWndClass->lpszClassName, &wc))
        return TRUE;
    return ::RegisterClassW(lpWndClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex s_lock;
    // Set nodes never move and the set is never freed, so returned names stay valid for the
    // process.
    static std::set<std::wstring>* s_pNames = new std::set<std::wstring>;
    wchar_t szName[96];
    ::swprintf(szName, 96, L"Kv:%p:%x:%p:%p:%p", (void*)AfxGetInstanceHandle(), nClassStyle, (void*)hCursor,
               (void*)hbrBackground, (void*)hIcon);
    // Held across registration so two threads cannot both register and insert the same name; a
    // failed registration is not cached, so the next call retries.
    std::lock_guard<std::mutex> lock(s_lock);
    auto it = s_pNames->find(szName);
    if (it != s_pNames->end())
        return it->c_str();
    WNDCLASSW wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = szName;
    if (!AfxRegisterClass(&wc))
        return nullptr;
    return s_pNames->insert(szName).first->c_str();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // The default class runs DefWindowProcW; the CBT hook in CreateEx then puts AfxWndProc on each
    // window of it.
    if (!cs.lpszClass)
    {
        WNDCLASSW wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
        wc.lpszClassName = g_strDefaultWndClass;
        if (!AfxRegisterClass(&wc))
            return FALSE;
        cs.lpszClass = g_strDefaultWndClass;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // Already naming a window: fails without calling PostNcDestroy.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs))
    {
        // PostNcDestroy may delete this, so nothing below touches members.
        PostNcDestroy();
        return FALSE;
    }
    // The hook is armed right before CreateWindowExW and released right after, so only the window
    // this call creates can be taken.
    KvHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!KvUnhookWindowCreate())
    {
        // The hook did not run (it could not be installed): take the window now.
        if (hWnd && SubclassWindow(hWnd))
            return TRUE;
        // The window never existed: self-deleting objects clean up here.
        PostNcDestroy();
        return FALSE;
    }
    // A window destroyed during its creation (OnCreate returned -1) has
    // already been through WM_NCDESTROY.
    return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Example: rect (10, 20, 110, 70) gives x 10, y 20, width 100, height 50; a null pParentWnd
    // gives no parent.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*)
{
    // WS_CHILD is always added; the context argument is ignored.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::DestroyWindow()
{
    HWND hWnd = m_hWnd;
    if (!hWnd)
        return FALSE;
    if (FromHandlePermanent(hWnd) != this)
    {
        // Only named by this object (a temporary or attached-only wrapper).
        m_hWnd = nullptr;
        return ::DestroyWindow(hWnd);
    }
    // WM_NCDESTROY detaches a subclassed object (and may delete it).
    bool bSubclassed = m_bSubclassed;
    CWndAliveGuard alive(this);
    BOOL bDone = ::DestroyWindow(hWnd);
    // The guard keeps a deleted object from being touched; the m_hWnd test skips a window
    // something else already detached.
    if (!bSubclassed && alive.IsAlive() && m_hWnd == hWnd)
        Detach(); // attached only: no WM_NCDESTROY reached us
    return bDone;
}

void CWnd::PreSubclassWindow()
{
}

void CWnd::PostNcDestroy()
{
}

void CWnd::OnFinalNcDestroy()
{
    // Set while a modal loop runs: the result becomes -1 and a WM_NULL posted to the thread makes
    // a waiting GetMessage return.
    if (m_nFlags & WF_CONTINUEMODAL)
    {
        // Destroyed while its modal loop runs (with its owner, say): the loop
        // ends rather than wait on a window that is gone.
        m_nModalResult = -1;
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
    }
    CWinApp* pApp = AfxGetApp();
    // Unlike the destructor, which only clears the pointer, this path also posts WM_QUIT.
    if (pApp && pApp->m_pMainWnd == this)
    {
        // The main window is gone: end the program's loop.
        pApp->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    m_pfnSuper = nullptr;
    m_bSubclassed = false;
    Detach();
    // Last, because PostNcDestroy may delete this.
    PostNcDestroy();
}

// ---- one-line members that need more than one line -----------------------------------------

CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWnd = m_hWnd;
    // Climbs while WS_CHILD is set; a child without a parent ends in null, so the result is null.
    while (hWnd && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return FromHandle(hWnd);
}

static void WindowTextOf(HWND hWnd, CString& rString)
{
    int nLength = ::GetWindowTextLengthW(hWnd);
    wchar_t* p = rString.GetBufferSetLength(nLength);
    // nLength + 1 counts the terminator; ReleaseBuffer(nGot) trims to the characters actually
    // copied. Example: "Open" gives length 4, buffer 5, nGot 4.
    int nGot = nLength > 0 ? ::GetWindowTextW(hWnd, p, nLength + 1) : 0;
    rString.ReleaseBuffer(nGot);
}

void CWnd::GetWindowText(CString& rString) const
{
    WindowTextOf(m_hWnd, rString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control gives an empty string and 0.
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd)
        WindowTextOf(hWnd, rString);
    return rString.GetLength();
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    CRect rcArea;
    CRect rcCenter;
    DWORD dwStyle = GetStyle();
    // For a child, both rectangles are the parent's client area in screen coordinates.
    if (dwStyle & WS_CHILD)
    {
        HWND hParent = ::GetParent(m_hWnd);
        ::GetClientRect(hParent, &rcArea);
        rcCenter = rcArea;
        ::MapWindowPoints(hParent, nullptr, (LPPOINT)&rcCenter, 2);
        ::MapWindowPoints(hParent, nullptr, (LPPOINT)&rcArea, 2);
    }
    else
    {
        HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
        // A hidden or minimised owner is ignored and the window is centred on the work area.
        if (hCenter && (!::IsWindowVisible(hCenter) || ::IsIconic(hCenter)))
            hCenter = nullptr;
        MONITORINFO mi = {sizeof(mi)};
        ::GetMonitorInfoW(::MonitorFromWindow(hCenter ? hCenter : m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
        rcArea = mi.rcWork;
        if (hCenter)
            ::GetWindowRect(hCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }
    // Example: a 200x100 window on centre rect (0, 0, 1000, 800) gives x 400, y 350.
    int x = (rcCenter.left + rcCenter.right) / 2 - rcWindow.Width() / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - rcWindow.Height() / 2;
    // Keep the window inside the area when it fits.
    if (x + rcWindow.Width() > rcArea.right)
        x = rcArea.right - rcWindow.Width();
    // Checked after the right edge, so a window wider than the area ends at its left edge: area
    // 0..300 with width 400 gives x -100, then 0.
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + rcWindow.Height() > rcArea.bottom)
        y = rcArea.bottom - rcWindow.Height();
    if (y < rcArea.top)
        y = rcArea.top;
    // A child's position goes back into its parent's client coordinates for SetWindowPos.
    if (dwStyle & WS_CHILD)
    {
        POINT pt = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &pt);
        x = pt.x;
        y = pt.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageW(m_hWnd, WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw);
}

CFont* CWnd::GetFont() const
{
    HFONT hFont = (HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0);
    // WM_GETFONT returns null for a control that uses the system font, and so does this.
    return hFont ? CFont::FromHandle(hFont) : nullptr;
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

CDC* CWnd::GetDC()
{
    HDC hDC = ::GetDC(m_hWnd);
    return hDC ? CDC::FromHandle(hDC) : nullptr;
}

CDC* CWnd::GetWindowDC()
{
    HDC hDC = ::GetWindowDC(m_hWnd);
    return hDC ? CDC::FromHandle(hDC) : nullptr;
}

int CWnd::ReleaseDC(CDC* pDC)
{
    // A null pDC returns 0 without calling the system.
    return pDC ? ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()) : 0;
}

static BOOL ModifyLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwOld = (DWORD)::GetWindowLongPtrW(hWnd, nIndex);
    DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    // No change means no write and no SetWindowPos; removing WS_BORDER from a window without it
    // returns FALSE.
    if (dwOld == dwNew)
        return FALSE;
    ::SetWindowLongPtrW(hWnd, nIndex, (LONG_PTR)dwNew);
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return KvMessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    // cbSize and fMask are filled here so callers only pass the mask.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::GetScrollLimit(int nBar)
{
    SCROLLINFO si = {};
    if (!GetScrollInfo(nBar, &si, SIF_RANGE | SIF_PAGE))
        return 0;
    // Highest position that keeps a full page visible: min 0, max 99, page 10 gives 90; page 0
    // gives 99; failure gives 0.
    int nLimit = si.nMax - (si.nPage > 0 ? (int)si.nPage - 1 : 0);
    return nLimit > si.nMin ? nLimit : si.nMin;
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}

/*
 * Implements CMenu's handle ownership and resource loading: every loading path ends in Attach,
 * DestroyMenu releases through Detach, and GetMenuString asks Win32 twice to size the string.
 */
#include "mfc/Menu.h"

#include "mfc/TempMaps.h"
#include "mfc/WinApp.h"
#include "mfc/Wnd.h"

HMENU CMenu::GetSafeHmenu() const
{
    const CMenu* p = this; // reached through null pointers too
    // The empty asm statement makes p opaque, so the null test below is carried out rather than
    // assumed away.
    __asm__("" : "+r"(p));
    return p ? p->m_hMenu : nullptr;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    return hMenu ? CKvTempMaps::Get().Menu(hMenu) : nullptr;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !hMenu)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCEW(nIDResource));
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    HMENU hMenu = ::LoadMenuW(AfxGetResourceHandle(), lpszResourceName);
    // The resource module is tried first, then the running executable.
    if (!hMenu)
        hMenu = ::LoadMenuW(::GetModuleHandleW(nullptr), lpszResourceName);
    return Attach(hMenu);
}

BOOL CMenu::DestroyMenu()
{
    // Detaching first clears m_hMenu whatever ::DestroyMenu returns; an object holding no menu
    // returns FALSE.
    return m_hMenu ? ::DestroyMenu(Detach()) : FALSE;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    int nLength = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    wchar_t* p = rString.GetBufferSetLength(nLength);
    // The size passed counts the terminator: text "Open" gives nLength 4, a 5-character buffer and
    // nGot 4; a length of 0 leaves the string empty.
    int nGot = nLength > 0 ? ::GetMenuStringW(m_hMenu, nIDItem, p, nLength + 1, nFlags) : 0;
    rString.ReleaseBuffer(nGot);
    return nGot;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}

// CMenu: owns a menu handle (destroyed with the object unless detached).
#pragma once

#include "mfc/String.h"

#include <windows.h>

class CWnd;

class CMenu
{
public:
    CMenu() = default;
    // Virtual, so deleting a derived menu through a CMenu* still reaches this destructor and
    // destroys the handle.
    virtual ~CMenu() { DestroyMenu(); }

    // Null when no menu is held; being public, writing it directly skips the checks in Attach.
    HMENU m_hMenu = nullptr;

    operator HMENU() const { return GetSafeHmenu(); }
    // Safe on a null pointer.
    HMENU GetSafeHmenu() const;
    // A temporary wrapper of the calling thread (until its loop goes idle).
    static CMenu* FromHandle(HMENU hMenu);
    // Attach fails on a null handle or when a menu is already held; Detach hands ownership back
    // and leaves the object empty, so its destructor then does nothing.
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    // A failed creation passes null to Attach, which then returns FALSE.
    BOOL CreateMenu() { return Attach(::CreateMenu()); }
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL DestroyMenu();

    // These wrappers pass m_hMenu unchecked and return the Win32 result as it comes.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr)
    {
        return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr)
    {
        return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr)
    {
        return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
    }
    BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
    BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
    // Returns the item's previous state, or -1 when the item does not exist.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
    UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    // Win32 returns -1 for an item that opens a submenu.
    UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // A position with no submenu yields a null handle, which FromHandle turns into a null pointer.
    CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

    // With TPM_RETURNCMD the chosen command (0 none), else whether it succeeded.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

private:
    // Copying is deleted because two objects would each destroy the same handle in their
    // destructors.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
};

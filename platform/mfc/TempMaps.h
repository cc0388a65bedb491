// The calling thread's temporary wrappers (FromHandle of windows, DCs, GDI
// objects and menus that no object of ours owns) and its window-procedure
// depth. Wrappers are freed when the thread's loop goes idle outside every
// window procedure, and when the thread ends.
#pragma once

#include <windows.h>
#include <unordered_map>

class CWnd;
class CDC;
class CGdiObject;
class CMenu;

class CKvTempMaps
{
public:
    ~CKvTempMaps();

    static CKvTempMaps& Get();

    CWnd* Window(HWND hWnd);
    CDC* Dc(HDC hDC);
    CGdiObject* GdiObject(HGDIOBJ hObject);
    CMenu* Menu(HMENU hMenu);

    void FreeAll();
    size_t Count() const { return m_windows.size() + m_dcs.size() + m_gdiObjects.size() + m_menus.size(); }

    // Depth of AfxCallWndProc frames on this thread.
    int m_nProcDepth = 0;

private:
    std::unordered_map<HWND, CWnd*> m_windows;
    std::unordered_map<HDC, CDC*> m_dcs;
    std::unordered_map<HGDIOBJ, CGdiObject*> m_gdiObjects;
    std::unordered_map<HMENU, CMenu*> m_menus;
};

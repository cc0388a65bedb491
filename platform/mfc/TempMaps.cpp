/*
 * Keeps, per thread, one wrapper object per handle, created on first request and reused after
 * that; the thread_local instance returned by Get holds the four maps and is destroyed, freeing
 * what is left, when the thread ends. KvFreeTempObjects frees only when m_nProcDepth is zero, so
 * wrappers handed out inside a window procedure survive until it returns.
 */
#include "mfc/TempMaps.h"

#include "mfc/Gdi.h"
#include "mfc/Menu.h"
#include "mfc/Wnd.h"

CKvTempMaps::~CKvTempMaps()
{
    FreeAll();
}

CKvTempMaps& CKvTempMaps::Get()
{
    static thread_local CKvTempMaps s_maps;
    return s_maps;
}

CWnd* CKvTempMaps::Window(HWND hWnd)
{
    // operator[] inserts a null entry on first lookup, so each handle gets one wrapper, reused by
    // later calls until FreeAll.
    CWnd*& p = m_windows[hWnd];
    if (!p)
    {
        p = new CWnd(hWnd);
        p->m_bTemporary = true;
    }
    return p;
}

CDC* CKvTempMaps::Dc(HDC hDC)
{
    CDC*& p = m_dcs[hDC];
    if (!p)
    {
        p = new CDC;
        p->m_hDC = hDC;
    }
    return p;
}

CGdiObject* CKvTempMaps::GdiObject(HGDIOBJ hObject)
{
    CGdiObject*& p = m_gdiObjects[hObject];
    if (!p)
    {
        p = new CGdiObject;
        p->m_hObject = hObject;
    }
    return p;
}

CMenu* CKvTempMaps::Menu(HMENU hMenu)
{
    CMenu*& p = m_menus[hMenu];
    if (!p)
    {
        p = new CMenu;
        p->m_hMenu = hMenu;
    }
    return p;
}

void CKvTempMaps::FreeAll()
{
    // The wrappers only name their handles: detach before deleting.
    for (auto& item : m_windows)
    {
        item.second->m_hWnd = nullptr;
        delete item.second;
    }
    m_windows.clear();
    for (auto& item : m_dcs)
    {
        item.second->m_hDC = nullptr;
        delete item.second;
    }
    m_dcs.clear();
    for (auto& item : m_gdiObjects)
    {
        item.second->m_hObject = nullptr;
        delete item.second;
    }
    m_gdiObjects.clear();
    for (auto& item : m_menus)
    {
        item.second->m_hMenu = nullptr;
        delete item.second;
    }
    m_menus.clear();
}

void KvFreeTempObjects()
{
    CKvTempMaps& maps = CKvTempMaps::Get();
    if (maps.m_nProcDepth == 0)
        maps.FreeAll();
}

size_t KvTempObjectCount()
{
    return CKvTempMaps::Get().Count();
}

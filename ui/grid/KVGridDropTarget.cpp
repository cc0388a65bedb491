/*
 * Bridges OLE drag events to the grid: each call converts the screen point to the grid's client
 * coordinates and asks the grid's OnDragEnter, OnDragOver, OnDragLeave or OnDrop, masking the
 * answer with the effects the source allows. The target holds one reference on the data object
 * from DragEnter until DragLeave, Drop or Revoke. Register needs the grid's window to exist, and
 * the destructor revokes.
 */
#include "ui/grid/KVGridDropTarget.h"

#include "ui/grid/KVGridCtrl.h"

namespace
{
// Set only while RegisterDragDrop runs, so a re-entrant Register from any target returns at once.
bool g_bRegistering = false; // one flag for the process
}

CKVGridDropTarget::~CKVGridDropTarget()
{
    Revoke();
}

BOOL CKVGridDropTarget::Register(CKVGridCtrl* pGrid)
{
    // A second call while registered only reports TRUE without registering again.
    if (m_bRegistered || g_bRegistering)
        return m_bRegistered;
    if (!pGrid || !pGrid->IsKindOf(RUNTIME_CLASS(CKVGridCtrl)) || !pGrid->m_hWnd)
        return FALSE;
    g_bRegistering = true;
    m_pGrid = pGrid;
    m_bRegistered = SUCCEEDED(::RegisterDragDrop(pGrid->m_hWnd, this));
    g_bRegistering = false;
    return m_bRegistered;
}

void CKVGridDropTarget::Revoke()
{
    if (m_bRegistered && m_pGrid && m_pGrid->m_hWnd)
        ::RevokeDragDrop(m_pGrid->m_hWnd);
    // Cleared even when the window is already gone, as RevokeDragDrop can't run without it.
    m_bRegistered = FALSE;
    if (m_pDataObject)
    {
        m_pDataObject->Release();
        m_pDataObject = nullptr;
    }
}

DROPEFFECT CKVGridDropTarget::OnDragScroll(HWND hWnd, DWORD dwKeyState, CPoint /*point*/)
{
    if (!m_pGrid || hWnd != m_pGrid->m_hWnd)
        return DROPEFFECT_NONE;
    // Example: Ctrl held gives DROPEFFECT_COPY, otherwise DROPEFFECT_MOVE; any other window gets
    // DROPEFFECT_NONE.
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

CPoint CKVGridDropTarget::ToClient(POINTL pt) const
{
    POINT point = {pt.x, pt.y};
    if (m_pGrid && m_pGrid->m_hWnd)
        ::ScreenToClient(m_pGrid->m_hWnd, &point);
    return CPoint(point);
}

STDMETHODIMP CKVGridDropTarget::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IDropTarget)
    {
        *ppv = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CKVGridDropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                          DWORD* pdwEffect)
{
    // Releases an object left from an earlier drag before holding the new one.
    if (m_pDataObject)
        m_pDataObject->Release();
    m_pDataObject = pDataObj;
    if (m_pDataObject)
        m_pDataObject->AddRef();
    *pdwEffect =
        m_pGrid ? m_pGrid->OnDragEnter(pDataObj, grfKeyState, ToClient(pt)) & *pdwEffect : DROPEFFECT_NONE;
    return S_OK;
}

STDMETHODIMP CKVGridDropTarget::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    *pdwEffect = m_pGrid ? m_pGrid->OnDragOver(m_pDataObject, grfKeyState, ToClient(pt)) & *pdwEffect
                         : DROPEFFECT_NONE;
    return S_OK;
}

STDMETHODIMP CKVGridDropTarget::DragLeave()
{
    if (m_pGrid)
        m_pGrid->OnDragLeave();
    if (m_pDataObject)
    {
        m_pDataObject->Release();
        m_pDataObject = nullptr;
    }
    return S_OK;
}

STDMETHODIMP CKVGridDropTarget::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    // The effect comes from Ctrl, and the grid only says whether it took the data; Ctrl with a
    // source that allows only moving gives 0, which OnDrop receives as is.
    DROPEFFECT effect = (grfKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    effect &= *pdwEffect;
    BOOL bDropped = m_pGrid && m_pGrid->OnDrop(pDataObj, effect, ToClient(pt));
    *pdwEffect = bDropped ? effect : DROPEFFECT_NONE;
    if (m_pDataObject)
    {
        m_pDataObject->Release();
        m_pDataObject = nullptr;
    }
    return S_OK;
}

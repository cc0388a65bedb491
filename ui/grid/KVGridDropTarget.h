// The grid's OLE drop target: a small IDropTarget of our own (embedded in
// the grid, not reference-counted into deletion) that hands every event to
// the grid it serves, and only for that grid's window.
#pragma once

#include "mfc/AfxWin.h"

#include <ole2.h>

#ifndef DROPEFFECT_DEFINED
#define DROPEFFECT_DEFINED
typedef DWORD DROPEFFECT;
#endif

class CKVGridCtrl;

class CKVGridDropTarget : public IDropTarget
{
public:
    CKVGridDropTarget() = default;
    virtual ~CKVGridDropTarget();

    // Registers the grid's window once; TRUE when registered.
    BOOL Register(CKVGridCtrl* pGrid);
    virtual void Revoke();
    BOOL IsRegistered() const { return m_bRegistered; }

    // Copy with Ctrl, else move; never asks for scrolling.
    virtual DROPEFFECT OnDragScroll(HWND hWnd, DWORD dwKeyState, CPoint point);

    // IUnknown / IDropTarget
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    STDMETHODIMP DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    STDMETHODIMP DragLeave() override;
    STDMETHODIMP Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

protected:
    CPoint ToClient(POINTL pt) const;

    CKVGridCtrl* m_pGrid = nullptr;
    BOOL m_bRegistered = FALSE;
    IDataObject* m_pDataObject = nullptr; // of the drag over us, held until it leaves or drops
};

// The drag source of the grid's drags: drop on release of the left button,
// cancel on Escape, standard cursors.
#pragma once

#include <ole2.h>

class CKVGridDropSource : public IDropSource
{
public:
    virtual ~CKVGridDropSource() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
    STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

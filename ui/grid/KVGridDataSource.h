// A small OLE data source of our own: an IDataObject that holds global
// memory blocks by clipboard format (TYMED_HGLOBAL), for the clipboard and
// for drags. Reference-counted; created with one reference for the caller.
#pragma once

#include "mfc/AfxWin.h"

#include <ole2.h>

#include <vector>

class CKVGridDataSource : public IDataObject
{
public:
    CKVGridDataSource() = default;

    // Takes over the memory block (freed with the source).
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal);
    BOOL HasFormat(CLIPFORMAT cfFormat) const;
    // Puts the source on the clipboard (the clipboard holds its own reference).
    BOOL SetClipboard();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
    STDMETHODIMP GetDataHere(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
    STDMETHODIMP QueryGetData(FORMATETC* pFormat) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* pIn, FORMATETC* pOut) override;
    STDMETHODIMP SetData(FORMATETC* pFormat, STGMEDIUM* pMedium, BOOL fRelease) override;
    STDMETHODIMP EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum) override;
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // Runs the OLE drag loop with this source; the drop effect, DROPEFFECT_NONE when cancelled.
    DWORD DoDragDrop(DWORD dwEffects);

protected:
    virtual ~CKVGridDataSource();

    struct CEntry
    {
        CLIPFORMAT cfFormat;
        HGLOBAL hGlobal;
    };
    int Find(const FORMATETC* pFormat) const;

    LONG m_nRefs = 1;
    std::vector<CEntry> m_entries;
};

// Reads a text format of a data object into a string, bounded by the
// memory block's size. CF_TEXT is converted from the thread's ANSI code page.
BOOL KvReadDataObjectText(IDataObject* pDataObject, CLIPFORMAT cfFormat, CString& strText);
// The same for a text block in memory (the locked clipboard block): CF_TEXT
// or CF_UNICODETEXT, up to its first zero or its size.
void KvReadTextBlock(const void* pBlock, SIZE_T nSize, CLIPFORMAT cfFormat, CString& strText);
BOOL KvDataObjectHasFormat(IDataObject* pDataObject, CLIPFORMAT cfFormat);

class CKVGridCtrl;
// The grid whose data source the clipboard holds (one for the process).
void KvSetGridClipboard(CKVGridCtrl* pGrid, CKVGridDataSource* pSource);
// When the clipboard still holds the grid's data, renders it so that it
// survives the grid.
void KvFlushGridClipboard(CKVGridCtrl* pGrid);

/*
 * Holds clipboard data as movable memory blocks, one per format, and serves them through
 * IDataObject to the OLE clipboard or a drag-and-drop loop. CacheGlobalData takes ownership of
 * each block, GetData hands out a fresh copy each time so the cache keeps its own, and the
 * destructor frees what is left. A small enumerator lists the cached formats, always as memory
 * blocks of content aspect. Free functions read text from any data object and track which grid's
 * source is on the clipboard, holding one reference until that grid flushes it.
 */
#include "ui/grid/KVGridDataSource.h"

#include "ui/grid/KVGridDropSource.h"

#include <cstring>
#include <string>

namespace
{
// IEnumFORMATETC over a copy of the formats.
class CFormatEnum : public IEnumFORMATETC
{
public:
    // Copies the list, so later changes to the source's entries do not reach an enumerator already
    // handed out.
    explicit CFormatEnum(const std::vector<FORMATETC>& formats) : m_formats(formats) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IEnumFORMATETC)
        {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&m_nRefs); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = ::InterlockedDecrement(&m_nRefs);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }
    // Returns S_FALSE when fewer than celt formats remain; pceltFetched gets the count actually
    // copied.
    STDMETHODIMP Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override
    {
        ULONG n = 0;
        while (n < celt && m_nPos < m_formats.size())
            rgelt[n++] = m_formats[m_nPos++];
        if (pceltFetched)
            *pceltFetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG celt) override
    {
        // Skipping past the end leaves the position beyond the list, so Next then fetches nothing.
        m_nPos += celt;
        return m_nPos <= m_formats.size() ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override
    {
        m_nPos = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumFORMATETC** ppEnum) override
    {
        CFormatEnum* p = new CFormatEnum(m_formats);
        // The clone starts at the same position, with its own reference count of 1.
        p->m_nPos = m_nPos;
        *ppEnum = p;
        return S_OK;
    }

private:
    // The private destructor leaves Release as the only way to delete an enumerator.
    virtual ~CFormatEnum() = default;
    LONG m_nRefs = 1;
    std::vector<FORMATETC> m_formats;
    size_t m_nPos = 0;
};

HGLOBAL CopyGlobal(HGLOBAL hSource)
{
    // The copy has the source's full size and belongs to the caller.
    SIZE_T nSize = ::GlobalSize(hSource);
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, nSize);
    if (!hCopy)
        return nullptr;
    void* pDest = ::GlobalLock(hCopy);
    void* pSrc = ::GlobalLock(hSource);
    if (pDest && pSrc)
        memcpy(pDest, pSrc, nSize);
    if (pSrc)
        ::GlobalUnlock(hSource);
    if (pDest)
        ::GlobalUnlock(hCopy);
    return hCopy;
}

CKVGridCtrl* g_pClipboardGrid = nullptr;
CKVGridDataSource* g_pClipboardSource = nullptr; // one reference of ours
} // namespace

CKVGridDataSource::~CKVGridDataSource()
{
    for (CEntry& entry : m_entries)
        ::GlobalFree(entry.hGlobal);
}

// The data source owns hGlobal from here on. A block already cached for the same format is freed
// and replaced, so each format appears once.
void CKVGridDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal)
{
    for (CEntry& entry : m_entries)
    {
        if (entry.cfFormat == cfFormat)
        {
            ::GlobalFree(entry.hGlobal);
            entry.hGlobal = hGlobal;
            return;
        }
    }
    m_entries.push_back({cfFormat, hGlobal});
}

BOOL CKVGridDataSource::HasFormat(CLIPFORMAT cfFormat) const
{
    for (const CEntry& entry : m_entries)
    {
        if (entry.cfFormat == cfFormat)
            return TRUE;
    }
    return FALSE;
}

BOOL CKVGridDataSource::SetClipboard()
{
    return SUCCEEDED(::OleSetClipboard(this));
}

int CKVGridDataSource::Find(const FORMATETC* pFormat) const
{
    // Only requests for a memory block of content aspect can match; anything else counts as an
    // unknown format.
    if (!pFormat || !(pFormat->tymed & TYMED_HGLOBAL) || pFormat->dwAspect != DVASPECT_CONTENT)
        return -1;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].cfFormat == pFormat->cfFormat)
            return (int)i;
    }
    return -1;
}

STDMETHODIMP CKVGridDataSource::QueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IDataObject)
    {
        *ppv = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CKVGridDataSource::AddRef()
{
    return (ULONG)::InterlockedIncrement(&m_nRefs);
}

STDMETHODIMP_(ULONG) CKVGridDataSource::Release()
{
    LONG n = ::InterlockedDecrement(&m_nRefs);
    if (n == 0)
        delete this;
    return (ULONG)n;
}

STDMETHODIMP CKVGridDataSource::GetData(FORMATETC* pFormat, STGMEDIUM* pMedium)
{
    int i = Find(pFormat);
    if (i < 0)
        return DV_E_FORMATETC;
    HGLOBAL hCopy = CopyGlobal(m_entries[i].hGlobal);
    if (!hCopy)
        return E_OUTOFMEMORY;
    pMedium->tymed = TYMED_HGLOBAL;
    pMedium->hGlobal = hCopy;
    // With no release object, ReleaseStgMedium on the receiver's side frees the copy.
    pMedium->pUnkForRelease = nullptr;
    return S_OK;
}

STDMETHODIMP CKVGridDataSource::GetDataHere(FORMATETC*, STGMEDIUM*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CKVGridDataSource::QueryGetData(FORMATETC* pFormat)
{
    return Find(pFormat) >= 0 ? S_OK : DV_E_FORMATETC;
}

STDMETHODIMP CKVGridDataSource::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut)
{
    if (pOut)
        pOut->ptd = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CKVGridDataSource::SetData(FORMATETC*, STGMEDIUM*, BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CKVGridDataSource::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum)
{
    // Only the get direction is listed, and lindex -1 means the whole data.
    if (dwDirection != DATADIR_GET)
        return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const CEntry& entry : m_entries)
        formats.push_back({entry.cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    *ppEnum = new CFormatEnum(formats);
    return S_OK;
}

DWORD CKVGridDataSource::DoDragDrop(DWORD dwEffects)
{
    CKVGridDropSource source;
    DWORD dwEffect = DROPEFFECT_NONE;
    HRESULT hr = ::DoDragDrop(this, &source, dwEffects, &dwEffect);
    // A cancelled or failed drag reports DROPEFFECT_NONE instead of the last effect.
    return hr == DRAGDROP_S_DROP ? dwEffect : DROPEFFECT_NONE;
}

BOOL KvDataObjectHasFormat(IDataObject* pDataObject, CLIPFORMAT cfFormat)
{
    if (!pDataObject)
        return FALSE;
    FORMATETC fmt = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return pDataObject->QueryGetData(&fmt) == S_OK;
}

void KvReadTextBlock(const void* pBlock, SIZE_T nSize, CLIPFORMAT cfFormat, CString& strText)
{
    const char* p = (const char*)pBlock;
    if (cfFormat == CF_UNICODETEXT)
    {
        const wchar_t* pw = (const wchar_t*)p;
        // The zero scan stops at the block's end: a 7-byte block holds 3 whole wide characters and
        // is read no further than that.
        size_t nMax = nSize / sizeof(wchar_t), n = 0;
        while (n < nMax && pw[n])
            ++n;
        strText = CString(pw, (int)n);
    }
    else
    {
        size_t n = 0;
        while (n < nSize && p[n])
            ++n;
        // Other formats are taken as bytes in the active code page. They are measured once and
        // then converted into a string of that length.
        int nWide = n ? ::MultiByteToWideChar(CP_ACP, 0, p, (int)n, nullptr, 0) : 0;
        std::wstring str((size_t)nWide, L'\0');
        if (nWide)
            ::MultiByteToWideChar(CP_ACP, 0, p, (int)n, &str[0], nWide);
        strText = CString(str);
    }
}

BOOL KvReadDataObjectText(IDataObject* pDataObject, CLIPFORMAT cfFormat, CString& strText)
{
    // The output is emptied first, so every FALSE return leaves it empty.
    strText.Empty();
    if (!pDataObject)
        return FALSE;
    FORMATETC fmt = {cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (FAILED(pDataObject->GetData(&fmt, &medium)))
        return FALSE;
    BOOL bResult = FALSE;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
    {
        // The block's size bounds the read: the text need not end in a zero.
        SIZE_T nSize = ::GlobalSize(medium.hGlobal);
        const char* p = (const char*)::GlobalLock(medium.hGlobal);
        if (p)
        {
            KvReadTextBlock(p, nSize, cfFormat, strText);
            ::GlobalUnlock(medium.hGlobal);
            bResult = TRUE;
        }
    }
    ::ReleaseStgMedium(&medium);
    return bResult;
}

void KvSetGridClipboard(CKVGridCtrl* pGrid, CKVGridDataSource* pSource)
{
    // The previous source's reference is dropped before the new one is taken, and passing null
    // just clears the record.
    if (g_pClipboardSource)
        g_pClipboardSource->Release();
    g_pClipboardGrid = pGrid;
    g_pClipboardSource = pSource;
    if (pSource)
        pSource->AddRef();
}

void KvFlushGridClipboard(CKVGridCtrl* pGrid)
{
    if (!g_pClipboardSource || g_pClipboardGrid != pGrid)
        return;
    // Flushing renders the data onto the clipboard so that it outlives the source. If something
    // else owns the clipboard now, only our reference is released.
    if (::OleIsCurrentClipboard(g_pClipboardSource) == S_OK)
        ::OleFlushClipboard();
    g_pClipboardSource->Release();
    g_pClipboardSource = nullptr;
    g_pClipboardGrid = nullptr;
}

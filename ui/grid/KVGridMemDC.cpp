#include "ui/grid/KVGridMemDC.h"

namespace
{
// One bitmap kept for the small areas that line scrolls and cell changes
// paint (the strip of a row or a column), so that a scroll step does not
// make and free a bitmap; a larger area gets a bitmap of its own for the
// paint. At most g_nMaxKeptPixels, 512 KiB at 32 bits. UI thread (of the
// first grid that kept one); screen targets only, whose bitmaps all share
// the screen's format.
const LONG g_nMaxKeptPixels = 128 * 1024;

struct CKeptBitmap
{
    HBITMAP hBitmap = nullptr;
    int cx = 0, cy = 0;
    DWORD dwThread = 0;
    bool bInUse = false;
};

CKeptBitmap& Kept()
{
    static CKeptBitmap s_kept;
    return s_kept;
}

bool MayKeep(HDC hTarget, const CRect& rc)
{
    const CKeptBitmap& kept = Kept();
    return !kept.bInUse && (kept.dwThread == 0 || kept.dwThread == ::GetCurrentThreadId()) &&
           ::GetObjectType(hTarget) == OBJ_DC && (LONG)rc.Width() * rc.Height() <= g_nMaxKeptPixels;
}
} // namespace

CKVGridMemDC::CKVGridMemDC(CDC* pDC) : m_pDC(pDC), m_bMemDC(FALSE)
{
    if (!pDC || !pDC->m_hDC)
        return;
    if (pDC->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER)
    {
        m_bPrinting = TRUE;
        m_hDC = pDC->m_hDC;
        return;
    }
    pDC->GetClipBox(&m_rect);
    HDC hMem = ::CreateCompatibleDC(pDC->m_hDC);
    if (hMem && MayKeep(pDC->m_hDC, m_rect))
    {
        CKeptBitmap& kept = Kept();
        if (!kept.hBitmap || kept.cx < m_rect.Width() || kept.cy < m_rect.Height())
        {
            const int cx = kept.cx > m_rect.Width() ? kept.cx : m_rect.Width();
            const int cy = kept.cy > m_rect.Height() ? kept.cy : m_rect.Height();
            if (kept.hBitmap)
                ::DeleteObject(kept.hBitmap);
            kept = CKeptBitmap();
            if ((LONG)cx * cy <= g_nMaxKeptPixels)
                kept.hBitmap = ::CreateCompatibleBitmap(pDC->m_hDC, cx, cy);
            if (kept.hBitmap)
            {
                kept.cx = cx;
                kept.cy = cy;
                kept.dwThread = ::GetCurrentThreadId();
            }
        }
        if (kept.hBitmap && kept.cx >= m_rect.Width() && kept.cy >= m_rect.Height())
        {
            kept.bInUse = true;
            m_bKeptBitmap = TRUE;
            m_hBitmap = kept.hBitmap;
        }
    }
    if (hMem && !m_hBitmap)
        m_hBitmap = ::CreateCompatibleBitmap(pDC->m_hDC, m_rect.Width(), m_rect.Height());
    if (!hMem || !m_hBitmap)
    {
        // No room for the bitmap: draw straight into the target.
        if (hMem)
            ::DeleteDC(hMem);
        m_hDC = pDC->m_hDC;
        return;
    }
    m_bMemDC = TRUE;
    m_hDC = hMem;
    m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
    ::SetWindowOrgEx(m_hDC, m_rect.left, m_rect.top, nullptr);
    if (m_bKeptBitmap)
        ::IntersectClipRect(m_hDC, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom); // the clip box as if made to size
    HBRUSH hBrush = ::CreateSolidBrush(pDC->GetBkColor());
    ::FillRect(m_hDC, &m_rect, hBrush);
    ::DeleteObject(hBrush);
}

CKVGridMemDC::~CKVGridMemDC()
{
    if (m_bMemDC)
    {
        ::BitBlt(m_pDC->m_hDC, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_hDC, m_rect.left,
                 m_rect.top, SRCCOPY);
        ::SelectObject(m_hDC, m_hOldBitmap);
        if (m_bKeptBitmap)
            Kept().bInUse = false;
        else
            ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    // Borrowed handles are only forgotten.
    m_hDC = nullptr;
}

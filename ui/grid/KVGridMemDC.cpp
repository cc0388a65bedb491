#include "ui/grid/KVGridMemDC.h"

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
    if (hMem)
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
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    // Borrowed handles are only forgotten.
    m_hDC = nullptr;
}

/*
 * Implements the GDI wrappers: handle ownership for CGdiObject, fonts sized in points, bitmaps,
 * and CDC with selection, fills and the scoped paint, client and window DCs. FromHandle returns a
 * temporary wrapper from CKvTempMaps for a handle no object owns. Each SelectObject overload goes
 * through FromHandle to return the object it replaced. The scoped DCs acquire their DC in the
 * constructor and release it in the destructor, detaching first so that ~CDC does not also delete
 * a DC that was only borrowed.
 */
#include "mfc/Gdi.h"

#include "mfc/TempMaps.h"
#include "mfc/WinApp.h"
#include "mfc/Wnd.h"

// ---- objects -----------------------------------------------------------------------

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    // The empty asm statement hides where p came from, so the compiler cannot assume this is
    // non-null and drop the test.
    const CGdiObject* p = this; // reached through null pointers too
    __asm__("" : "+r"(p));
    return p ? p->m_hObject : nullptr;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    // A null handle maps to null without touching the map.
    return hObject ? CKvTempMaps::Get().GdiObject(hObject) : nullptr;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    // As the class library: a handle already held is replaced, not deleted
    // (it may still be selected or set on a control).
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    // An empty wrapper returns FALSE. Detach runs before the deletion, so m_hObject is cleared
    // even when ::DeleteObject fails.
    if (!m_hObject)
        return FALSE;
    // Stock objects ignore the deletion.
    return ::DeleteObject(Detach());
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    // A null face name becomes empty; lstrcpynW cuts a longer name to LF_FACESIZE characters
    // including the terminator.
    lstrcpynW(lf.lfFaceName, lpszFaceName ? lpszFaceName : L"", LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* lpLogFont, CDC* pDC)
{
    LOGFONTW lf = *lpLogFont;
    // At 96 dpi a size of 120 (12 pt) gives MulDiv(96, 120, 720) = 16 device pixels. That point
    // and the origin both go through DPtoLP, so their difference is the height in the DC's logical
    // units even when the origin is offset.
    HDC hDC = pDC ? pDC->GetSafeHdc() : ::GetDC(nullptr);
    // Tenths of a point to logical units of the DC.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &pt, 1);
    ::DPtoLP(hDC, &ptOrg, 1);
    // Negative asks the font mapper for the character height rather than the cell height.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    // Only the screen DC borrowed here is released, never the caller's.
    if (!pDC)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // Loads from the resource module only; a failed load attaches nothing and returns FALSE.
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource)));
}

// ---- device contexts -----------------------------------------------------------------

CDC::~CDC()
{
    // A DC still attached at destruction is deleted; the scoped DCs detach theirs in their own
    // destructors first.
    if (m_hDC)
        ::DeleteDC(Detach());
}

HDC CDC::GetSafeHdc() const
{
    const CDC* p = this; // reached through null pointers too
    __asm__("" : "+r"(p));
    return p ? p->m_hDC : nullptr;
}

CDC* CDC::FromHandle(HDC hDC)
{
    return hDC ? CKvTempMaps::Get().Dc(hDC) : nullptr;
}

BOOL CDC::Attach(HDC hDC)
{
    // Unlike CGdiObject::Attach, a second attach is refused and the DC already held is kept.
    if (m_hDC || !hDC)
        return FALSE;
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    return h;
}

BOOL CDC::DeleteDC()
{
    return m_hDC ? ::DeleteDC(Detach()) : FALSE;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // A null pPen passes a null handle, and FromHandle turns a null result into a null pointer.
    return CPen::FromHandle((HPEN)::SelectObject(m_hDC, pPen->GetSafeHandle()));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle((HBRUSH)::SelectObject(m_hDC, pBrush->GetSafeHandle()));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return CFont::FromHandle((HFONT)::SelectObject(m_hDC, pFont->GetSafeHandle()));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, pBitmap->GetSafeHandle()));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->GetSafeHandle()));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // ExtTextOut with ETO_OPAQUE and no text fills the rectangle with the background colour, which
    // is swapped in for the call and restored afterwards.
    COLORREF clrOld = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, clrOld);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Width and height become right and bottom: (10, 20, 5, 3) fills x from 10 to 15 and y from 20
    // to 23, right and bottom excluded.
    RECT rc = {x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left strips are one pixel shorter (cx - 1, cy - 1), leaving the far corners to
    // the bottom-right colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = {};
    ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
    return CSize(size);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    // BeginPaint fills m_ps, which EndPaint in the destructor needs unchanged.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // Detached before ~CDC runs, so the paint DC is ended but not deleted.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    Attach(::GetDC(m_hWnd));
}

// Released to the same window it came from; Detach empties m_hDC so that ~CDC does not delete it
// as well.
CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    Attach(::GetWindowDC(m_hWnd));
}

// Same pairing as CClientDC: released, never deleted.
CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

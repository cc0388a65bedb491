/*
 * Sets up a grid's default cells: the constructor picks the system's message font, or the stock
 * GUI font when the nonclient metrics can't be read, and SetFont measures that font to get the
 * margin and the width and height of new columns and rows. Measures are cached per LOGFONT in a
 * process-wide list guarded by a mutex, so later default cells with the same font skip the screen
 * DC. The GDI font itself is made lazily by GetFontObject and dropped by SetFont whenever the
 * LOGFONT changes.
 */
#include "ui/grid/KVGridDefaultCell.h"

#include <cstring>
#include <mutex>
#include <vector>

IMPLEMENT_DYNCREATE(CKVGridDefaultCell, CKVGridCell)

namespace
{
// A font's measures on the screen (margin, new column width, new row height),
// taken once per font for the process: every grid makes four default cells,
// most with the system's message font.
struct CFontMeasureInfo
{
    LOGFONTW lf;
    UINT nMargin;
    int nWidth;
    int nHeight;
};

// A function-local static, so the list exists before its first use from any constructor; entries
// are only ever added.
std::vector<CFontMeasureInfo>& MeasuredFonts()
{
    static std::vector<CFontMeasureInfo> s_fonts;
    return s_fonts;
}

// Compares every field before the face name byte for byte, then the face name only up to its
// terminator, so bytes after the name's end can't make two equal fonts differ.
bool SameLogFont(const LOGFONTW& a, const LOGFONTW& b)
{
    return memcmp(&a, &b, offsetof(LOGFONTW, lfFaceName)) == 0 &&
           wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// False without a screen device context (nothing is kept then).
bool MeasureFont(const LOGFONTW& lf, UINT& nMargin, int& nWidth, int& nHeight)
{
    // The lock covers both the search and the push_back, so two threads measuring the same new
    // font can't both append it.
    static std::mutex s_lock;
    std::lock_guard<std::mutex> lock(s_lock);
    for (const CFontMeasureInfo& info : MeasuredFonts())
    {
        if (SameLogFont(info.lf, lf))
        {
            nMargin = info.nMargin;
            nWidth = info.nWidth;
            nHeight = info.nHeight;
            return true;
        }
    }
    HDC hDC = ::GetDC(nullptr);
    if (!hDC)
        return false;
    HFONT hFont = ::CreateFontIndirectW(&lf);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    SIZE sizeBlank = {}, sizeText = {};
    ::GetTextExtentPoint32W(hDC, L" ", 1, &sizeBlank);
    ::GetTextExtentPoint32W(hDC, L" XXXXXXXXXXXX ", 14, &sizeText);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hFont);
    ::ReleaseDC(nullptr, hDC);
    // Example: a blank 4 px wide and a sample 90 by 16 px give a margin of 4, a column width of 90
    // and a row height of 16 * 3 / 2 = 24.
    nMargin = (UINT)sizeBlank.cx;
    nWidth = sizeText.cx;
    nHeight = sizeText.cy * 3 / 2;
    // Only successful measures are kept; a failed GetDC leaves the list untouched, so a later call
    // tries again.
    MeasuredFonts().push_back({lf, nMargin, nWidth, nHeight});
    return true;
}
} // namespace

CKVGridDefaultCell::CKVGridDefaultCell()
{
    m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    m_crTextColor = CLR_DEFAULT;
    m_crBackColor = CLR_DEFAULT;
    // These two values are always replaced by SetFont below, either by measures or by the 40 by 16
    // fallback.
    m_nDefaultWidth = 30;
    m_nDefaultHeight = 10;
    m_dwStyle = 0;
    NONCLIENTMETRICSW ncm = {};
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExW(&version);
#pragma GCC diagnostic pop
    // The size handed to SystemParametersInfoW depends on the OS major version and is never larger
    // than the compiled structure.
    ncm.cbSize = version.dwMajorVersion >= 6 ? 504 : 500;
    if (ncm.cbSize > sizeof(ncm))
        ncm.cbSize = sizeof(ncm);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0))
        SetFont(&ncm.lfMessageFont);
    else
    {
        // Falls back to the stock GUI font's LOGFONT when the nonclient metrics can't be read.
        LOGFONTW lf = {};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        SetFont(&lf);
    }
}

void CKVGridDefaultCell::SetFont(const LOGFONTW* pLogFont)
{
    if (!pLogFont)
        return;
    m_font.DeleteObject(); // made again from the new LOGFONT when first used
    m_lf = *pLogFont;
    // On failure the new LOGFONT is still kept, with fixed measures of 3, 40 and 16.
    if (!MeasureFont(m_lf, m_nMargin, m_nDefaultWidth, m_nDefaultHeight))
    {
        m_nMargin = 3;
        m_nDefaultWidth = 40;
        m_nDefaultHeight = 16;
    }
}

CFont* CKVGridDefaultCell::GetFontObject() const
{
    // Creates the font on first call although the method is const; every later caller gets the
    // same CFont until SetFont deletes it.
    CKVGridDefaultCell* pThis = const_cast<CKVGridDefaultCell*>(this);
    if (!m_font.m_hObject)
        pThis->m_font.CreateFontIndirect(&m_lf);
    return &pThis->m_font;
}

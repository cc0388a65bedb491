#include "ui/grid/KVGridDefaultCell.h"

IMPLEMENT_DYNCREATE(CKVGridDefaultCell, CKVGridCell)

CKVGridDefaultCell::CKVGridDefaultCell()
{
    m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    m_crTextColor = CLR_DEFAULT;
    m_crBackColor = CLR_DEFAULT;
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
    ncm.cbSize = version.dwMajorVersion >= 6 ? 504 : 500;
    if (ncm.cbSize > sizeof(ncm))
        ncm.cbSize = sizeof(ncm);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0))
        SetFont(&ncm.lfMessageFont);
    else
    {
        LOGFONTW lf = {};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        SetFont(&lf);
    }
}

void CKVGridDefaultCell::SetFont(const LOGFONTW* pLogFont)
{
    if (!pLogFont)
        return;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(pLogFont);
    m_lf = *pLogFont;
    HDC hDC = ::GetDC(nullptr);
    if (!hDC)
    {
        m_nMargin = 3;
        m_nDefaultWidth = 40;
        m_nDefaultHeight = 16;
        return;
    }
    HGDIOBJ hOld = ::SelectObject(hDC, m_font.m_hObject);
    SIZE sizeBlank = {}, sizeText = {};
    ::GetTextExtentPoint32W(hDC, L" ", 1, &sizeBlank);
    ::GetTextExtentPoint32W(hDC, L" XXXXXXXXXXXX ", 14, &sizeText);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    m_nMargin = (UINT)sizeBlank.cx;
    m_nDefaultWidth = sizeText.cx;
    m_nDefaultHeight = sizeText.cy * 3 / 2;
}

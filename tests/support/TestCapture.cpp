/*
 * Copies what a window shows into memory once, at construction, after painting pending updates. At
 * answers from that copy, with window-relative coordinates that include the frame.
 */
#include "TestCapture.h"

CCapture::CCapture(HWND hWnd)
{
    ::UpdateWindow(hWnd);
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    m_nWidth = rc.right - rc.left;
    m_nHeight = rc.bottom - rc.top;
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = m_nWidth;
    // A negative height makes rows top-down, so row 0 is the window's top and y * width + x
    // indexes correctly.
    bi.bmiHeader.biHeight = -m_nHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hDib = ::CreateDIBSection(hScreen, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = ::SelectObject(hMem, hDib);
    // what the window shows, children included (Wine keeps one surface per top-level window)
    HDC hWindowDC = ::GetWindowDC(hWnd);
    ::BitBlt(hMem, 0, 0, m_nWidth, m_nHeight, hWindowDC, 0, 0, SRCCOPY);
    ::ReleaseDC(hWnd, hWindowDC);
    ::GdiFlush();
    // The GdiFlush above makes sure the blit has landed in pBits before the copy.
    m_pixels.assign((const DWORD*)pBits, (const DWORD*)pBits + m_nWidth * m_nHeight);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hDib);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
}

DWORD CCapture::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0xdeadbeef;
    return m_pixels[y * m_nWidth + x] & 0x00ffffff;
}

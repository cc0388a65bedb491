// What a window shows on the screen, children included, read back once as
// 0x00RRGGBB pixels (Wine keeps one surface per top-level window).
#pragma once

#include <windows.h>

#include <vector>

class CCapture
{
public:
    explicit CCapture(HWND hWnd);
    // 0xdeadbeef outside the window.
    DWORD At(int x, int y) const;
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

private:
    std::vector<DWORD> m_pixels;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

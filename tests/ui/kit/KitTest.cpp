#include "KitTest.h"

#include "common/CommonData.h"
#include "common/Messages.h"
#include "TestPump.h"
#include "ui/GdiPlusSession.h"

#include <cstdio>

namespace
{
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* pInfo)
{
    fprintf(stderr, "test_kit: crash, exception 0x%08lx at %p\n", pInfo->ExceptionRecord->ExceptionCode,
            pInfo->ExceptionRecord->ExceptionAddress);
    fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
const bool g_bCrashFilter = (::SetUnhandledExceptionFilter(ReportCrash), true);

class CKitEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_pGdiPlus = new CGdiPlusSession;
        GetCommonData()->LoadAreaFile();
    }
    void TearDown() override { delete m_pGdiPlus; }
    CGdiPlusSession* m_pGdiPlus = nullptr;
};
::testing::Environment* const g_pEnv = ::testing::AddGlobalTestEnvironment(new CKitEnvironment);
} // namespace

bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs)
{
    return PumpMessagesUntil(pred, dwTimeoutMs);
}

void PumpFor(DWORD dwMs)
{
    PumpUntil([] { return false; }, dwMs);
}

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

CReceiver::CReceiver()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KvKitTestReceiver";
    ::RegisterClassW(&wc);
    m_hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                               nullptr);
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
}

CReceiver::~CReceiver()
{
    ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CReceiver::Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CReceiver* pThis = (CReceiver*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    if (pThis && (nMsg == WM_DROPSEL_CHOSEN || nMsg == WM_AREA_SELECTED))
    {
        Posted posted = {nMsg, wParam, lParam, L""};
        if (nMsg == WM_DROPSEL_CHOSEN)
        {
            BSTR bstr = (BSTR)wParam;
            posted.strText.assign(bstr, ::SysStringLen(bstr));
            ::SysFreeString(bstr);
        }
        pThis->m_posted.push_back(posted);
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

CRect ChildRect(HWND hChild)
{
    CRect rc;
    ::GetWindowRect(hChild, &rc);
    ::MapWindowPoints(nullptr, ::GetParent(hChild), (LPPOINT)&rc, 2);
    return rc;
}

void Kit::SetUp()
{
    m_nWindowsBefore = KvPermanentWindowCount();
}

void Kit::TearDown()
{
    PumpFor(10);
    EXPECT_EQ(KvPermanentWindowCount(), m_nWindowsBefore) << "a window was left behind";
}

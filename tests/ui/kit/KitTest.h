// Shared helpers of the kit's window tests: bounded pumps, pixel read-back,
// a receiver window that records what the pickers post, and the fixture
// that checks no window is left behind.
#pragma once

#include "TestCapture.h"

#include <gtest/gtest.h>

#include "mfc/AfxWin.h"
#include "KitTestDialogsRes.h"
#include "resources/KitRes.h"
#include "ui/KitGdiPlus.h"

#include <functional>
#include <string>
#include <vector>

// Dispatches this thread's messages (with our pre-translation) until the
// predicate holds or the time is up.
bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs = 5000);
void PumpFor(DWORD dwMs);
// A left click where the cursor is, through the system's input queue; any thread.
void SendLeftClick();

// The window's pixels as shown (0x00RRGGBB per pixel).
// ARGB of the skin to the 0x00RRGGBB a capture gives.
inline DWORD Rgb(KVARGB clr)
{
    return clr & 0x00ffffff;
}

// A hidden window that keeps what is posted to it; BSTRs are freed here.
class CReceiver
{
public:
    CReceiver();
    ~CReceiver();
    HWND m_hWnd = nullptr;
    struct Posted
    {
        UINT nMsg;
        WPARAM wParam;
        LPARAM lParam;
        std::wstring strText; // WM_DROPSEL_CHOSEN: the BSTR's text
    };
    std::vector<Posted> m_posted;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
};

// Window rectangle relative to the parent's client area.
CRect ChildRect(HWND hChild);

class Kit : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    size_t m_nWindowsBefore = 0;
};

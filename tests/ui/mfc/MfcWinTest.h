// Shared pieces of the window-layer tests: the event log, bounded message
// pumps, the test application object, a fixture that checks that every test
// leaves no window and no quit request behind, a quarantine allocator that
// catches writes to deleted window objects, and the controls and dialog of
// the IDD_BASIC template.
#pragma once

#include <gtest/gtest.h>

#include "mfc/AfxWin.h"
#include "TestDialogsRes.h"

#include <functional>
#include <string>
#include <vector>

// ---- event log ------------------------------------------------------------------------
extern std::vector<std::string> g_events;
void LogEvent(const char* pszFormat, ...);
std::string JoinEvents();

// ---- message pumps (every wait is bounded) ------------------------------------------
// Dispatches this thread's messages (with our pre-translation) until the
// predicate holds or the time is up; returns the predicate's last value.
bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs = 5000);
void PumpFor(DWORD dwMs);
// RunModalLoop with a time limit (ends with KV_TIMED_OUT).
int RunLoopBounded(CWnd& wnd, DWORD dwTimeoutMs = 10000);
// Dispatches whatever is queued now; returns the code of a WM_QUIT met (or -1).
int DrainMessages();

// Private messages of the tests.
#define WM_TEST_END (WM_APP + 1)     // wParam: the code to end a loop with
#define WM_TEST_ACTION (WM_APP + 2)  // a test-specific action
#define WM_TEST_KILLME (WM_APP + 3)  // a child asks its parent to delete it
#define IDT_WATCHDOG 77              // timer that ends a loop that would otherwise hang
#define KV_TIMED_OUT 999             // end code of the watchdog

// ---- application object -----------------------------------------------------------
class CTestApp : public CWinApp
{
public:
    enum Scenario
    {
        AppIdle,
        AppInitFails,
        AppQuitCode,
        AppMainWindowCloses
    };
    BOOL InitInstance() override;
    int ExitInstance() override;

    Scenario m_scenario = AppIdle;
    int m_nExitCalls = 0;
    CWnd* m_pOwnedMain = nullptr;
};
extern CTestApp theApp;

// ---- fixture ----------------------------------------------------------------------------
class MfcWin : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    size_t m_nWindowsBefore = 0;
};

// ---- quarantine: deleted objects keep their memory, filled with 0xDD ---------------
struct CQuarantine
{
    static void* Alloc(size_t n);
    static void Free(void* p, size_t n);
    // True when no byte of a freed block changed since its deletion; frees them.
    static bool CheckAndRelease();
    static size_t FreedCount();
};
#define KV_QUARANTINED                                                                                 \
    static void* operator new(size_t n) { return CQuarantine::Alloc(n); }                               \
    static void operator delete(void* p, size_t n) { CQuarantine::Free(p, n); }

// ---- controls of IDD_BASIC -----------------------------------------------------------
// Custom control of the class KV_TEST_CUSTOM_CLASS, registered by its
// constructor as the grid registers its own (default window procedure).
class CTestCustomCtrl : public CWnd
{
public:
    CTestCustomCtrl();
    // Sends WM_NOTIFY to the parent as the grid does; returns the answer.
    LRESULT Notify(UINT nCode);

    int m_nPreSubclass = 0;
    int m_nReflectClick = 0;
    int m_nReflectDblClk = 0;
    int m_nLButtonDown = 0;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnReflectClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnReflectDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// Logs the keys it sees in PreTranslateMessage ("<name>:key<vk>").
class CRecordEdit : public CEdit
{
public:
    explicit CRecordEdit(const char* pszName) : m_pszName(pszName) {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    const char* m_pszName;
};

class CDrawButton : public CButton
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    int m_nDrawn = 0;
    UINT m_nLastCtlID = 0;
    HWND m_hLastItem = nullptr;
};

// Answers its own colour (reflected) with a blue brush.
class CColorStatic : public CStatic
{
public:
    CColorStatic() : m_brush(RGB(0, 0, 255)) {}
    CBrush m_brush;
    int m_nAsked = 0;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};

// IDD_BASIC with every kind of exchange. Scripted: OnInitDialog runs
// m_pfnInit, PreTranslateMessage may swallow Enter and Escape, WM_TEST_END
// ends the dialog with its wParam, and a watchdog ends it after 10 s.
class CBasicDlg : public CDialog
{
public:
    explicit CBasicDlg(CWnd* pParent = nullptr, UINT nIDTemplate = IDD_BASIC);

    CTestCustomCtrl m_custom;
    CDrawButton m_ownerDraw;
    CColorStatic m_swatch;
    CRecordEdit m_edit{"edit"};
    CString m_strText = L"initial";
    int m_nCheck = BST_CHECKED;
    int m_nNumber = 12;

    std::function<void(CBasicDlg*)> m_pfnInit;
    bool m_bSwallowKeys = false;
    bool m_bExchangeControls = true;
    int m_nOnOK = 0;
    int m_nOnCancel = 0;
    bool m_bEverVisible = false;
    HWND m_hOwnerAtInit = nullptr;
    BOOL m_bOwnerEnabledAtInit = TRUE;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg LRESULT OnTestEnd(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    DECLARE_MESSAGE_MAP()
};

// A plain top-level window of the default class (a stand-in main window).
// Test windows have no caption, like the program's skinned windows.
class CPlainWnd : public CWnd
{
public:
    BOOL CreatePlain(LPCTSTR lpszTitle = L"plain", DWORD dwStyle = WS_POPUP | WS_BORDER);
};

// The service pages' window tests: the pages run in a test top-level window
// (the program's main window as far as they can tell) against the test's own
// stand-in service, logged in as the demo user. Input goes to the real
// controls as their messages; message boxes are answered by a script.
#pragma once

#include "TestCapture.h"

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "mfc/AfxWin.h"
#include "ui/KitGdiPlus.h"

#include <functional>
#include <string>
#include <vector>

bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs = 10000);
void PumpFor(DWORD dwMs);

// The stand-in for the main window: records what the pages post to it.
class CTestHost
{
public:
    CTestHost();
    ~CTestHost();
    HWND m_hWnd = nullptr;
    CWnd* Wnd() const { return CWnd::FromHandle(m_hWnd); }
    int Count(UINT nMsg) const;
    std::vector<MSG> m_posted;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
};

class CInsuranceInformationDlg;

// Paints the information page now and waits until its notes page has loaded
// for the first time; then forgets the loading pop-up's show and hide that
// the new browser posted, so that a test counts only its requests' own.
bool WaitForNotesPage(CTestHost& host, CInsuranceInformationDlg* pInfo);

// A message box the code showed.
struct ShownBox
{
    std::wstring strText;
    std::wstring strCaption;
    UINT uType;
};

// Answers every message box (IDOK unless told otherwise) and keeps it.
class CBoxScript
{
public:
    CBoxScript();
    ~CBoxScript();
    std::vector<ShownBox> m_shown;
    std::vector<int> m_answers; // taken in order; then IDOK
    // Called inside the box, before it answers (may run a nested check).
    std::function<void(const ShownBox&)> m_onShow;
    bool Saw(const wchar_t* pszText) const;
};

// Runs fn on this thread's timer every 50 ms while it is set, also inside
// nested modal loops (the way a user acts on a modal dialog).
class CWhileModal
{
public:
    explicit CWhileModal(std::function<void()> fn);
    ~CWhileModal();
    std::function<void()> m_fn;

private:
    UINT_PTR m_nTimer = 0;
};

// A top-level window of this process with that title, visible; null if none.
HWND FindShownWindow(const wchar_t* pszTitle);

// ---- input ------------------------------------------------------------------------
void ClickButton(HWND hButton);
void TypeText(HWND hEdit, const wchar_t* pszText);
void PressKey(HWND hWnd, UINT vk);
// Chooses an entry of a drop-down list as a user does (selection, then CBN_SELCHANGE).
void ChooseListEntry(HWND hCombo, int nIndex);
CString WindowText(HWND hWnd);

// ---- the service ---------------------------------------------------------------------
Json::Value Control(const wchar_t* pszVerb, const wchar_t* pszName, const Json::Value& body = Json::Value());
// Requests recorded on a path (exact), in order.
std::vector<Json::Value> RequestsTo(const char* pszMethod, const char* pszPath);

// The pixels of a window as shown (0x00RRGGBB).
class ServicesUi : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    CTestHost* m_pHost = nullptr;
    CBoxScript* m_pBoxes = nullptr;
};

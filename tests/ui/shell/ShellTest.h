// Shared by the account and web-page tests: a program folder of the test's
// own (the skin pictures and area table copied in, so logs, caches and
// settings stay inside it), the demo user signed in at the test's own
// service, a stand-in main window that records what the pages post to it,
// message boxes answered by script, and steps run while a modal loop holds
// the test's thread.
#pragma once

#include <gtest/gtest.h>

#include "mfc/AfxWin.h"
#include "FakePlatform.h"
#include "TestPump.h"
#include "common/TextConvert.h"
#include "common/Messages.h"

#include <json/json.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// One message box the code under test showed.
struct ShownBoxInfo
{
    HWND hOwner;
    std::wstring strText;
    std::wstring strCaption;
    UINT uType;
};

class CMessageBoxes
{
public:
    static void Install();
    static void Clear();
    // The next boxes answer these (IDOK when none is left).
    static void Answer(int nAnswer);
    static std::vector<ShownBoxInfo> Shown();

private:
    static int Hook(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType);
};

// The main window as far as the pages see it: m_hMainWnd of the common data
// and the pages' parent. Records the private messages posted to it.
class CTestMainWnd : public CWnd
{
public:
    struct Posted
    {
        UINT nMsg;
        WPARAM wParam;
        LPARAM lParam;
        std::wstring strText; // WM_RED_PACKET: the BSTR's text (freed here)
    };
    BOOL CreateHost(int x, int y, int cx, int cy);
    std::vector<Posted> m_posted;
    size_t Count(UINT nMsg, WPARAM wParam = (WPARAM)-1) const;
    std::vector<WPARAM> Params(UINT nMsg) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Runs steps on a thread timer while the test's thread sits in a modal loop:
// each step waits until its condition holds, then acts. When the time is up
// the windows of the thread are asked to close, so the loop ends and the
// test fails instead of hanging.
class CModalScript
{
public:
    void Then(std::function<bool()> when, std::function<void()> act, const char* pszName);
    // Runs fnModal (which blocks in a modal loop); true when every step ran.
    bool Run(const std::function<void()>& fnModal, DWORD dwTimeoutMs = 15000);
    std::string m_strStuckAt;

private:
    struct Step
    {
        std::function<bool()> when;
        std::function<void()> act;
        const char* pszName;
    };
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);
    std::deque<Step> m_steps;
    ULONGLONG m_deadline = 0;
    bool m_bGaveUp = false;
};

// Visible top-level windows of this thread, of a window class (or any).
std::vector<HWND> ThreadWindows(const wchar_t* pszClass = nullptr);
// A top-level window of this thread that has a child with this id.
HWND FindDialogWithItem(int nId);
std::wstring WindowText(HWND hWnd);
// The log lines written since the mark (the log is in code page 936).
size_t LogMark();
std::vector<std::wstring> LogLinesSince(size_t nMark);
bool LogHas(size_t nMark, const std::wstring& strPart);
// Requests the service recorded since the last reset, of paths starting with the prefix.
std::vector<Json::Value> RecordedRequests(const std::wstring& strPathPrefix);
// A control call of the stand-in service (POST /__control/NAME with a JSON body).
bool FakeControl(const wchar_t* pszName, const std::string& strJson);

class Shell : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    CTestMainWnd m_main;
    size_t m_nWindowsBefore = 0;
};

// Shared by the information hall's window tests: a program folder of the
// test's own (pictures and area table copied in), the demo user signed in
// against the test's stand-in service, a top-level host window that stands
// for the main window (CCommonData::m_hMainWnd) and records what the pages
// post to it, scripted message boxes, and the service's recorded requests.
#pragma once

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "HallSession.h"
#include "KitTest.h"
#include "common/CommonData.h"
#include "common/OrderInfo.h"
#include "mfc/AfxWin.h"

#include <json/json.h>

#include <string>
#include <vector>

// A message box the code under test showed.
struct ShownBox
{
    std::wstring strText;
    std::wstring strCaption;
    UINT uType;
};
std::vector<ShownBox>& ShownBoxes();
// The answer the next boxes get (IDOK by default).
void SetBoxAnswer(int nAnswer);
bool BoxShown(const wchar_t* pszText);

// The requests the service recorded for a path since a sequence number
// (decrypted data of each, in order).
std::vector<Json::Value> RequestsTo(const char* pszPath, int nSince = 0);
int LastRequestSeq();
// A control call; the reply as JSON.
Json::Value Control(const wchar_t* pszVerb, const CString& strPath, const Json::Value& body = Json::Value());
// Orders placed by the service: their ids, newest last.
std::vector<int> PlaceOrders(int nCount, const Json::Value& fields = Json::Value(Json::objectValue));
Json::Value ServiceOrder(int nId);
void SetServiceOrderState(int nId, int nState);

// Pumps this thread's messages while it checks, every 20 ms, a condition that
// may change outside the program (the service's records).
bool PollUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs = 8000);

// A real press of the mouse in the middle of the window, through the
// system's input queue (a disabled button does not take it), out of the
// double-click time of the press before.
void PressWindow(HWND hWnd);

// A fault of the service for the next request to a path; nValue goes into
// the member pszKey when given ("status", "ms").
bool InjectHallFault(const char* pszKind, const char* pszPath, const char* pszKey = nullptr, int nValue = 0,
                     const wchar_t* pszMessage = nullptr);

// Answers at once the replies a delay fault holds on paths starting with pszPath.
void ReleaseHeldReplies(const char* pszPath);
// Waits until a request to pszPath after nSince is held by a delay fault
// (received, not answered yet).
bool WaitForHeldRequest(const char* pszPath, int nSince, DWORD dwTimeoutMs = 8000);
// The request to pszPath after nSince that a delay fault held has not been
// answered yet.
bool HeldRequestUnanswered(const char* pszPath, int nSince);

// Dispatches the program's own messages already posted to this thread
// (WM_USER and above), and what they post in turn, until none is left.
void DispatchPosted();

// The common data as a worker that outlives its dialog finds it once the
// program has freed it. Made, a copy of the session's object on pages of its
// own stands in for the real one; Free() puts the real one back and makes
// the copy's pages unreadable, and every touch of them from then on is
// counted (and then let through). The end puts everything back.
class CFreedCommonData
{
public:
    CFreedCommonData();
    ~CFreedCommonData();
    CFreedCommonData(const CFreedCommonData&) = delete;
    CFreedCommonData& operator=(const CFreedCommonData&) = delete;
    // The copy was made (its pages could be had).
    bool Made() const { return m_pCopy != nullptr; }
    void Free();
    int Touches() const;

private:
    void* m_pPages;
    SIZE_T m_nBytes;
    CCommonData* m_pCopy;
    CCommonData* m_pReal;
    void* m_hHandler;
    bool m_bFreed;
};

// The test's program folder (ends in "\").
CString ProgramDir();
// Reads a key of the demo user's section of the settings file.
CString UserSetting(const wchar_t* pszKey);
void ClearUserSettings();

// Everything the program logged so far (the log files of the program folder).
CString LogText();

class CHallTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Shared helpers of the publishing window tests: a program folder of their
// own (area table and pictures), the demo user logged in at the test's own
// stand-in service, a host window standing for the main window, message
// boxes read and answered, real typing and clicks, and a timer that drives
// the modal windows (chooser, question boxes) while they run.
#pragma once

#include "KitTest.h"

#include "client/publish/ReleaseOrderDlg.h"
#include "client/publish/ReleaseOrderSettingDlg.h"
#include "support/FakePlatform.h"
#include "support/TestUtil.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// One message box the code showed.
struct ShownBoxInfo
{
    std::wstring strText;
    std::wstring strCaption;
    UINT uType;
};

// The main window's stand-in: keeps what is posted to it.
class CHostWindow
{
public:
    CHostWindow();
    ~CHostWindow();
    int Count(UINT nMsg) const;
    HWND m_hWnd = nullptr;
    std::vector<std::pair<UINT, WPARAM>> m_posted;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
};

class Publish : public Kit
{
public:
    static std::vector<ShownBoxInfo> s_boxes; // what the message-box hook saw
    static std::deque<int> s_answers;

protected:
    void SetUp() override;
    void TearDown() override;

    // ---- the stand-in service ---------------------------------------------------------------
    static void Control(const Json::Value& settings);
    static Json::Value ControlState();
    // Decrypted requests whose path starts with the prefix, oldest first.
    static std::vector<Json::Value> Sent(const char* pszPathPrefix);
    // A 400 of the "status" kind carries pszMessage as its Message (the service's
    // busy text when null).
    static void Fault(const char* pszKind, const char* pszPath, int nStatusOrMs = 0, int nCount = 1,
                      const char* pszMessage = nullptr);
    static bool WaitForSent(const char* pszPathPrefix, size_t nCount, DWORD dwMs = 8000);
    // The last order of the kind ("truck", "cargo") the service published, as
    // the newest page of the feed shows it (null when it is not there; the
    // live feed adds its own orders meanwhile).
    static Json::Value PublishedFeedOrder(const char* pszKind);
    static void MakeOfficial(bool bOfficial);

    // ---- windows ---------------------------------------------------------------------------
    // The publish frame, modeless so that a test can drive it; no prefill.
    CReleaseOrderDlg* OpenFrame();
    CReleaseOrderDlg* OpenFrameFor(const SpecialOfferInfo& offer, int nUserType);
    void CloseFrame();
    CReleaseOrderSettingDlg* Form(int nKind) { return m_pFrame->m_pForms[nKind]; }
    HWND Item(CWnd* pDlg, int nId) { return ::GetDlgItem(pDlg->m_hWnd, nId); }
    CString Text(CWnd* pDlg, int nId);

    // ---- input -----------------------------------------------------------------------------
    // A real click in the middle of the window (through the system's input queue).
    void Click(HWND hWnd);
    // SendLeftClick, then waits until this thread has taken the button-up.
    void ClickAtCursor();
    // Real clicks on each window's middle in turn (whatever covers or disables
    // it), then one on hLast, waited for: input is taken in order, so the
    // clicks before it have been handled or dropped by then.
    void ClickEachThen(const std::vector<HWND>& windows, HWND hLast);
    // A click as the window's own messages (for windows a modal loop disabled).
    void PostClick(HWND hWnd);
    // Focuses the control and types the text key by key; each key is pumped.
    void Type(HWND hWnd, const wchar_t* pszText);
    void Key(WORD vk);
    // Empties an edit control as the user would (select all, delete).
    void ClearByKeys(HWND hWnd);
    void SetText(HWND hWnd, const wchar_t* pszText);
    // A drop list's entry chosen by its text: focus, then keys, so that the
    // form gets the selection change as from the user.
    void ChooseInList(HWND hCombo, const wchar_t* pszText);
    // A click on entry nIndex of a combo box's list that is dropped already.
    void ClickDroppedEntry(HWND hCombo, int nIndex);
    // The area picker of the form's departure (1) or destination (2), then the
    // names level by level.
    void PickArea(CReleaseOrderSettingDlg* pForm, int nSelector, std::vector<const wchar_t*> names);
    void PickGoodsType(CReleaseOrderSettingDlg* pForm, const wchar_t* pszGoods);

    // ---- forms filled as a user would --------------------------------------------------------------
    // A truck order of a user without official trucks: 北京朝阳区 to 全广州,
    // 高栏车 9.6米, 钢铁10吨, 2 trucks, phone 13912345678.
    void FillLongTruckOrder(CReleaseOrderSettingDlg* f);
    // A cargo order (the frame open): 全广州 to 北京海淀区, 12 吨.
    CReleaseOrderSettingDlg* FillCargoOrder();
    // The special-offer form (opens the frame) with a route 北京朝阳区 to 广州 and a price.
    CReleaseOrderSettingDlg* FillOffer();

    // ---- message boxes -------------------------------------------------------------------------
    // The answer of the next plain message boxes (IDOK when none is queued).
    void AnswerNextBoxes(std::vector<int> answers);
    bool WaitForBox(const wchar_t* pszText, DWORD dwMs = 8000);
    std::wstring LastBoxText() const;

    // ---- modal windows -------------------------------------------------------------------------
    // Runs the action on this thread, once, when the predicate first holds;
    // a timer checks it every 30 ms, also while a modal window runs.
    void When(std::function<bool()> pred, std::function<void()> action);
    bool AllStepsDone() const;

    CReleaseOrderDlg* m_pFrame = nullptr;
    CHostWindow* m_pHost = nullptr;
};

// A window of the thread whose object is of the class, visible; null if none.
template <class WND>
WND* FindShown()
{
    struct Search
    {
        WND* pFound = nullptr;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            Search* pThis = (Search*)lParam;
            if (::IsWindowVisible(hWnd))
            {
                if (WND* p = dynamic_cast<WND*>(CWnd::FromHandlePermanent(hWnd)))
                {
                    pThis->pFound = p;
                    return FALSE;
                }
            }
            return TRUE;
        }
    } search;
    ::EnumThreadWindows(::GetCurrentThreadId(), &Search::Each, (LPARAM)&search);
    return search.pFound;
}

// How many of the recorded requests went to exactly that path.
size_t CountPath(const std::vector<Json::Value>& sent, const char* pszPath);

// The program folder of the window tests.
CString PublishTestDir();

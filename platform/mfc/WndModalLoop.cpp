// Message loops: the pre-translation walk and CWnd::RunModalLoop.
#include "mfc/Wnd.h"

#include "mfc/WinApp.h"
#include "mfc/WinThread.h"
#include "mfc/WndInternal.h"

#include <exception>

namespace
{
bool IsDialogWindow(HWND hWnd)
{
    // The dialog class's atom (#32770).
    return ::GetClassLongPtrW(hWnd, GCW_ATOM) == 32770;
}

BOOL CallPreTranslate(CWnd* pWnd, MSG* pMsg)
{
    try
    {
        return pWnd->PreTranslateMessage(pMsg);
    }
    catch (const std::exception& e)
    {
        KvReportException(L"PreTranslateMessage", e.what());
    }
    catch (...)
    {
        KvReportException(L"PreTranslateMessage", "unknown exception");
    }
    return TRUE; // the message is dropped
}
} // namespace

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    HWND hWnd = pMsg->hwnd;
    if (!hWnd)
        return FALSE;
    // The target window (the focus window for keys), then each parent up to
    // the top-level window. Pop-ups stop the walk: their owner is not asked.
    for (HWND h = hWnd; h;)
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd && CallPreTranslate(pWnd, pMsg))
            return TRUE;
        if (!::IsWindow(h) || !(::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD))
            break;
        h = ::GetParent(h);
    }
    if (!::IsWindow(hWnd))
        return TRUE; // gone during the walk: nothing to dispatch to
    HWND hTop = ::GetAncestor(hWnd, GA_ROOT);
    return hTop && IsDialogWindow(hTop) && ::IsDialogMessageW(hTop, pMsg);
}

static void TranslateAndDispatch(MSG& msg)
{
    if (!AfxPreTranslateMessage(&msg))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

BOOL AfxPumpMessage()
{
    MSG msg;
    if (!::GetMessageW(&msg, nullptr, 0, 0))
    {
        ::PostQuitMessage((int)msg.wParam); // for the loop that ends the program
        return FALSE;
    }
    TranslateAndDispatch(msg);
    return TRUE;
}

HWND KvModalOwner(const CWnd* pExclude)
{
    HWND hStart = ::GetActiveWindow();
    if (!hStart)
    {
        CWnd* pMain = AfxGetMainWnd();
        if (!pMain || pMain == pExclude)
            return nullptr;
        hStart = pMain->GetSafeHwnd();
    }
    if (!hStart)
        return nullptr;
    hStart = ::GetAncestor(hStart, GA_ROOT);
    // A pop-up hidden or disabled since it was last active owns nothing new.
    HWND hPopup = ::GetLastActivePopup(hStart);
    if (hPopup && hPopup != hStart && ::IsWindowVisible(hPopup) && ::IsWindowEnabled(hPopup))
        return hPopup;
    return hStart;
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL)
    {
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL); // wake the loop
    }
}

int CWnd::RunModalLoop(DWORD dwFlags)
{
    CWndAliveGuard alive(this);
    HWND hWnd = m_hWnd;
    bool bShowOnIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    for (;;)
    {
        if (!alive.IsAlive())
            return -1; // the object went away inside its own loop
        if (!ContinueModal())
            break;
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            if (bShowOnIdle)
            {
                bShowOnIdle = false;
                ::ShowWindow(hWnd, SW_SHOWNORMAL);
                ::UpdateWindow(hWnd);
                continue;
            }
            KvFreeTempObjects();
        }
        BOOL bGot = ::GetMessageW(&msg, nullptr, 0, 0);
        if (bGot == 0)
        {
            // A quit request ends this loop and every loop outside it.
            ::PostQuitMessage((int)msg.wParam);
            if (alive.IsAlive())
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
            return -1;
        }
        if (bGot == -1)
            continue;
        TranslateAndDispatch(msg);
    }
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

/*
 * Holds the out-of-line control members: runtime-class registration, the routing of child
 * notifications to the owner-draw virtuals, text reads that size a CString before the control
 * fills it, and the date-time picker's range. Each OnChildNotify either handles WM_DRAWITEM or
 * WM_MEASUREITEM itself, returning TRUE and setting *pResult to TRUE, or passes the message on to
 * CWnd::OnChildNotify.
 */
#include "mfc/Controls.h"

// Pairs each control class with CWnd as its base, matching the DECLARE_DYNAMIC in its class
// declaration.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

// A button reacts only to WM_DRAWITEM. Every other message, WM_MEASUREITEM included, goes to the
// base class.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

// Owner-drawn combo boxes and list boxes: both item messages go to the virtuals.
static BOOL ItemNotify(UINT message, LPARAM lParam, LRESULT* pResult, void (*pfnDraw)(void*, LPDRAWITEMSTRUCT),
                       void (*pfnMeasure)(void*, LPMEASUREITEMSTRUCT), void* pCtrl)
{
    // Returns FALSE for any other message, so the caller falls back to CWnd. The function pointers
    // and void* let one helper serve both combo boxes and list boxes. Captureless lambdas convert
    // to these plain pointers.
    if (message == WM_DRAWITEM)
        pfnDraw(pCtrl, (LPDRAWITEMSTRUCT)lParam);
    else if (message == WM_MEASUREITEM)
        pfnMeasure(pCtrl, (LPMEASUREITEMSTRUCT)lParam);
    else
        return FALSE;
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

// Asks for the length first. A negative answer, such as for a bad index, leaves the string empty.
// ReleaseBuffer is given the count CB_GETLBTEXT actually copied, clamped to zero, so a failed read
// yields an empty string rather than uninitialised characters.
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    int nLength = GetLBTextLen(nIndex);
    if (nLength < 0)
    {
        rString.Empty();
        return;
    }
    wchar_t* p = rString.GetBufferSetLength(nLength);
    int nGot = (int)SendMessage(CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)p);
    rString.ReleaseBuffer(nGot < 0 ? 0 : nGot);
}

// The default does nothing. Owner-drawn combo boxes override it, and OnChildNotify reaches it
// through ItemNotify.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

// Each lambda casts the void* back to this class before calling the virtual, so overrides in
// derived classes are the ones that run.
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ItemNotify(
            message, lParam, pResult, [](void* p, LPDRAWITEMSTRUCT d) { ((CComboBox*)p)->DrawItem(d); },
            [](void* p, LPMEASUREITEMSTRUCT m) { ((CComboBox*)p)->MeasureItem(m); }, this))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// Reads the item the same way as GetLBText, using LB_GETTEXTLEN and LB_GETTEXT.
void CListBox::GetText(int nIndex, CString& rString) const
{
    int nLength = GetTextLen(nIndex);
    if (nLength < 0)
    {
        rString.Empty();
        return;
    }
    wchar_t* p = rString.GetBufferSetLength(nLength);
    int nGot = (int)SendMessage(LB_GETTEXT, (WPARAM)nIndex, (LPARAM)p);
    rString.ReleaseBuffer(nGot < 0 ? 0 : nGot);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ItemNotify(
            message, lParam, pResult, [](void* p, LPDRAWITEMSTRUCT d) { ((CListBox*)p)->DrawItem(d); },
            [](void* p, LPMEASUREITEMSTRUCT m) { ((CListBox*)p)->MeasureItem(m); }, this))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// A null pointer leaves its bound out of the flags, and the control then ignores that zeroed slot.
// For example, passing only a maximum sends GDTR_MAX with times[1] filled.
BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange)
{
    SYSTEMTIME times[2] = {};
    WPARAM flags = 0;
    if (pMinRange)
    {
        times[0] = *pMinRange;
        flags |= GDTR_MIN;
    }
    if (pMaxRange)
    {
        times[1] = *pMaxRange;
        flags |= GDTR_MAX;
    }
    return (BOOL)SendMessage(DTM_SETRANGE, flags, (LPARAM)times);
}

// Both slots start zeroed and are copied out whatever comes back. The returned GDTR_MIN and
// GDTR_MAX bits tell the caller which copied bound is real.
DWORD CDateTimeCtrl::GetRange(SYSTEMTIME* pMinRange, SYSTEMTIME* pMaxRange) const
{
    SYSTEMTIME times[2] = {};
    DWORD flags = (DWORD)SendMessage(DTM_GETRANGE, 0, (LPARAM)times);
    if (pMinRange)
        *pMinRange = times[0];
    if (pMaxRange)
        *pMaxRange = times[1];
    return flags;
}

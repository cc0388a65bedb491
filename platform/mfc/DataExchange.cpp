/*
 * Moves values between a dialog's child controls and the caller's variables, in the direction set
 * by m_bSaveAndValidate. UpdateData builds one CDataExchange and hands it to the virtual
 * DoDataExchange. Each DDX_ call there finds its control through PrepareCtrl, which also records
 * the id of the last control found. When a value fails to validate, Fail sets m_bFailed, focuses
 * that recorded control and selects its text. From then on every PrepareCtrl returns null, so the
 * remaining DDX_ calls do nothing, and UpdateData reports FALSE.
 */
#include "mfc/DataExchange.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    // After a failure every later exchange is skipped, so the control Fail focused stays the one
    // that failed.
    if (m_bFailed)
        return nullptr;
    // A missing control gives null and leaves m_idLastControl as it was, so Fail still points at
    // the last control actually exchanged.
    HWND hWnd = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (hWnd)
        m_idLastControl = nIDC;
    return hWnd;
}

void CDataExchange::Fail()
{
    m_bFailed = TRUE;
    // Uses the id PrepareCtrl recorded for the exchange that just failed; it is 0 when no control
    // has been found yet.
    HWND hWnd = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), m_idLastControl);
    // EM_SETSEL from 0 to -1 selects all the text, so the user can type over the rejected value at
    // once.
    if (hWnd)
    {
        ::SetFocus(hWnd);
        ::SendMessageW(hWnd, EM_SETSEL, 0, -1);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Returning before PrepareCtrl also keeps an already attached control from becoming the one
    // that Fail would focus.
    if (rControl.m_hWnd)
        return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (hWnd)
        rControl.SubclassWindow(hWnd);
}

static CString WindowText(HWND hWnd)
{
    CString str;
    // The buffer is sized to the reported length, the copy is allowed one more character for the
    // terminator, and ReleaseBuffer trims to the count actually copied, which may be shorter. An
    // empty control skips the copy and gives an empty string.
    int nLength = ::GetWindowTextLengthW(hWnd);
    wchar_t* p = str.GetBufferSetLength(nLength);
    int nGot = nLength > 0 ? ::GetWindowTextW(hWnd, p, nLength + 1) : 0;
    str.ReleaseBuffer(nGot);
    return str;
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!hWnd)
        return;
    if (pDX->m_bSaveAndValidate)
        value = WindowText(hWnd);
    else
        ::SetWindowTextW(hWnd, value);
}

// Whole decimal number with optional blanks around it.
static bool ParseInteger(const CString& str, long long& value)
{
    const wchar_t* p = str;
    while (std::iswspace(*p))
        ++p;
    // Empty or blank-only text is rejected rather than read as zero.
    if (!*p)
        return false;
    wchar_t* pEnd = nullptr;
    // errno is cleared first because wcstoll only sets it on overflow; an out-of-range value comes
    // back clamped together with ERANGE.
    errno = 0;
    value = std::wcstoll(p, &pEnd, 10);
    // pEnd == p means no digits were read at all, as with "abc".
    if (pEnd == p || errno == ERANGE)
        return false;
    // Trailing blanks are allowed but nothing else: " 12 " gives 12, "-5" gives -5, "12x" fails.
    while (std::iswspace(*pEnd))
        ++pEnd;
    return *pEnd == 0;
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!hWnd)
        return;
    if (pDX->m_bSaveAndValidate)
    {
        long long n = 0;
        // The 64-bit result is checked against the int range: "3000000000" parses but exceeds
        // INT_MAX, so Fail runs and value keeps its old contents.
        if (!ParseInteger(WindowText(hWnd), n) || n < INT_MIN || n > INT_MAX)
        {
            pDX->Fail();
            return;
        }
        value = (int)n;
    }
    else
    {
        CString str;
        // Plain decimal, the same form ParseInteger reads back when saving.
        str.Format(L"%d", value);
        ::SetWindowTextW(hWnd, str);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!hWnd)
        return;
    if (pDX->m_bSaveAndValidate)
    {
        long long n = 0;
        // Negative text such as "-1" parses but is rejected here instead of wrapping round to a
        // large UINT.
        if (!ParseInteger(WindowText(hWnd), n) || n < 0 || n > UINT_MAX)
        {
            pDX->Fail();
            return;
        }
        value = (UINT)n;
    }
    else
    {
        CString str;
        str.Format(L"%u", value);
        ::SetWindowTextW(hWnd, str);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!hWnd)
        return;
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageW(hWnd, BM_GETCHECK, 0, 0);
    else
        ::SendMessageW(hWnd, BM_SETCHECK, (WPARAM)value, 0);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!hWnd)
        return;
    // CB_GETCURSEL gives -1 with nothing chosen, which is stored as is; loading -1 clears the
    // selection.
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(hWnd, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(hWnd, CB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!hWnd)
        return;
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(hWnd, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(hWnd, LB_SETCURSEL, (WPARAM)index, 0);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // A fresh exchange object per call, so a failure from an earlier call never carries over; the
    // result is FALSE only when some DDX call ran Fail.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

// Exchanges nothing, so UpdateData on a window that does not override it returns TRUE.
void CWnd::DoDataExchange(CDataExchange*)
{
}

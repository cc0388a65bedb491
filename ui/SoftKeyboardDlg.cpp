/*
 * Runs a twelve-key keypad of two rows (digits plus delete and clear) that edits an edit control
 * of the parent dialog, found by m_nTargetId. OnCommand matches each click against g_keys by
 * control id and sends it to InsertDigit, DeleteLast or ClearTarget. Each of those looks up the
 * target again through FindTarget and, after a change, hands the control to AfterChange. KeyAt and
 * g_keys share one index order, so table entry i and button i describe the same key. OnInitDialog
 * ends with every key disabled, and they stay that way until EnableKeys(true) is called.
 */
#include "ui/SoftKeyboardDlg.h"

#include "resources/KitRes.h"

#include <cwchar>

IMPLEMENT_DYNAMIC(CSoftKeyboardDlg, CDialog)

BEGIN_MESSAGE_MAP(CSoftKeyboardDlg, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace
{
struct KeyInfo
{
    int nId;
    int nDigit; // -1 delete, -2 clear
};
// In the order of the two rows.
const KeyInfo g_keys[12] = {{IDC_KEY_1, 1}, {IDC_KEY_2, 2},       {IDC_KEY_3, 3}, {IDC_KEY_4, 4},
                            {IDC_KEY_5, 5}, {IDC_KEY_DELETE, -1}, {IDC_KEY_6, 6}, {IDC_KEY_7, 7},
                            {IDC_KEY_8, 8}, {IDC_KEY_9, 9},       {IDC_KEY_0, 0}, {IDC_KEY_CLEAR, -2}};
} // namespace

CSoftKeyboardDlg::CSoftKeyboardDlg(CWnd* pParent) : CDialog(IDD_KV_SOFTKEYBOARD, pParent) {}

CSoftKeyboardDlg::~CSoftKeyboardDlg() = default;

// Maps an index from 0 to 11 to its button in the same order as g_keys; there is no bounds check,
// so callers must keep i below 12.
CKVButton* CSoftKeyboardDlg::KeyAt(int i)
{
    CKVButton* keys[12] = {&m_btnKey1, &m_btnKey2, &m_btnKey3, &m_btnKey4, &m_btnKey5, &m_btnDelete,
                           &m_btnKey6, &m_btnKey7, &m_btnKey8, &m_btnKey9, &m_btnKey0, &m_btnClear};
    return keys[i];
}

void CSoftKeyboardDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 12; i++)
        DDX_Control(pDX, g_keys[i].nId, *KeyAt(i));
}

BOOL CSoftKeyboardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < 12; i++)
    {
        // Every key gets the same normal and hover back colours before the layout pass.
        KeyAt(i)->m_clrBack = 0xff2aa7d4;
        KeyAt(i)->m_clrBackHover = 0xff2ac3d4;
    }
    // pack the keys 1 pixel apart, each keeping its template size
    for (int nRow = 0; nRow < 2; nRow++)
    {
        CRect rcPrev;
        for (int nCol = 0; nCol < 6; nCol++)
        {
            CKVButton* pKey = KeyAt(nRow * 6 + nCol);
            CRect rc;
            pKey->GetWindowRect(&rc);
            ScreenToClient(&rc);
            if (nCol == 0 && nRow == 1)
            {
                CRect rcFirst;
                KeyAt(0)->GetWindowRect(&rcFirst);
                ScreenToClient(&rcFirst);
                // Key 6 starts row 1 under key 0, one pixel below its bottom; the rest of row 1
                // then also takes the top of key 6.
                rc.OffsetRect(rcFirst.left - rc.left, rcFirst.bottom + 1 - rc.top);
                pKey->MoveWindow(&rc);
            }
            else if (nCol > 0)
            {
                rc.OffsetRect(rcPrev.right + 1 - rc.left, 0);
                if (nRow == 1)
                    rc.OffsetRect(0, rcPrev.top - rc.top);
                pKey->MoveWindow(&rc);
            }
            // rcPrev must hold the moved rectangle so that the next key chains off the new
            // position, not the template one.
            rcPrev = rc;
        }
    }
    EnableKeys(false);
    return TRUE;
}

void CSoftKeyboardDlg::EnableKeys(bool bEnable)
{
    for (int i = 0; i < 12; i++)
    {
        CKVButton* pKey = KeyAt(i);
        // Keys already in the wanted state are skipped, so EnableButton runs only on a change.
        if ((pKey->m_bEnabled != 0) == bEnable)
            continue;
        pKey->EnableButton(bEnable);
    }
}

BOOL CSoftKeyboardDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED)
    {
        // Only BN_CLICKED from a keypad id acts here; the base handler still runs for every
        // command.
        for (const KeyInfo& key : g_keys)
        {
            if (key.nId != (int)LOWORD(wParam))
                continue;
            if (key.nDigit >= 0)
                InsertDigit(key.nDigit);
            else if (key.nDigit == -1)
                DeleteLast();
            else
                ClearTarget();
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

CWnd* CSoftKeyboardDlg::FindTarget() const
{
    // An id of 0 means there is no target; a missing parent or control also gives null, and every
    // editing method then does nothing.
    if (m_nTargetId == 0)
        return nullptr;
    CWnd* pParent = GetParent();
    if (!pParent || !pParent->m_hWnd)
        return nullptr;
    HWND hTarget = ::GetDlgItem(pParent->m_hWnd, m_nTargetId);
    return hTarget ? CWnd::FromHandle(hTarget) : nullptr;
}

void CSoftKeyboardDlg::AfterChange(CWnd* pTarget)
{
    // Both selection ends at 0xffff put the caret after the last character of any shorter text;
    // the caret is then scrolled into view and focus returns to the edit.
    pTarget->SendMessage(EM_SETSEL, 0xffff, 0xffff);
    pTarget->SendMessage(EM_SCROLLCARET);
    pTarget->SetFocus();
}

void CSoftKeyboardDlg::InsertDigit(int nDigit)
{
    CWnd* pTarget = FindTarget();
    if (!pTarget)
        return;
    CString strText;
    pTarget->GetWindowText(strText);
    CString strCandidate;
    // The new digit is appended to the current text, e.g. "4" followed by 2 gives "42".
    strCandidate.Format(L"%s%d", strText.GetString(), nDigit);
    if (m_bRangeCheck)
    {
        // _wtoi reads the leading number, so with the check on, "10" plus 0 gives 100 and is kept,
        // "100" plus 0 gives 1000 and is dropped, and a first key of 0 gives 0 and is dropped.
        int nValue = _wtoi(strCandidate.GetString());
        if (nValue < 1 || nValue > 100)
            return;
    }
    pTarget->SetWindowText(strCandidate.GetString());
    AfterChange(pTarget);
}

void CSoftKeyboardDlg::DeleteLast()
{
    CWnd* pTarget = FindTarget();
    if (!pTarget)
        return;
    CString strText;
    pTarget->GetWindowText(strText);
    if (strText.IsEmpty())
        return;
    // Removes only the last character; empty text has already returned, so Left never gets -1.
    pTarget->SetWindowText(strText.Left(strText.GetLength() - 1).GetString());
    AfterChange(pTarget);
}

void CSoftKeyboardDlg::ClearTarget()
{
    CWnd* pTarget = FindTarget();
    if (!pTarget)
        return;
    pTarget->SetWindowText(L"");
    AfterChange(pTarget);
}

HBRUSH CSoftKeyboardDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // the loading pop-up's rule: a white dialog background
    if (nCtlColor == CTLCOLOR_DLG)
    {
        // The brush is made on first use and kept in m_brushDlg for every later call.
        if (!m_brushDlg.m_hObject)
            m_brushDlg.CreateSolidBrush(RGB(255, 255, 255));
        return (HBRUSH)m_brushDlg.m_hObject;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

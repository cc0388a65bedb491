/*
 * Filters typed characters by letting the edit apply each allowed key and then checking the
 * result, restoring the old text and selection when a rule is broken.
 */
#include "ui/KVNumEdit.h"

IMPLEMENT_DYNAMIC(CKVNumEdit, CEdit)

BEGIN_MESSAGE_MAP(CKVNumEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

void CKVNumEdit::OnChar(UINT nChar, UINT, UINT)
{
    const bool bAllowed =
        (nChar >= '0' && nChar <= '9') || nChar == '+' || nChar == '-' || nChar == '.' || nChar == VK_BACK;
    if (!bAllowed)
        return;
    CString strOld;
    GetWindowText(strOld);
    DWORD dwStart = 0, dwEnd = 0;
    SendMessage(EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    // The check runs on the real result, including any selected text the key replaced.
    Default();
    CString strNew;
    GetWindowText(strNew);
    const int n = strNew.GetLength();
    const int p = strNew.Find(L'.');
    bool bUndo = n > m_nMaxLength;
    // With m_nMaxDecimals 2, typing 3 after "1.25" gives 3 decimals, which is over the limit, so
    // the edit is undone.
    if (!bUndo && p >= 0 && n - p - 1 > m_nMaxDecimals)
        bUndo = true;
    if (!bUndo && n > 0 && strNew[0] == L'.')
        bUndo = true;
    if (!bUndo && nChar == '.' && strOld.Find(L'.') >= 0)
        bUndo = true;
    if (bUndo)
    {
        SetWindowText(strOld.GetString());
        SendMessage(EM_SETSEL, dwStart, dwEnd);
    }
}

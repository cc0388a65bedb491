/*
 * Small reply checks: a case-insensitive match of the word null, and a posted session-expired
 * notice.
 */
#include "common/ReplyCheck.h"
#include "common/CommonData.h"
#include "common/Messages.h"

bool IsNullReply(const CString& strReply)
{
    // A copy is lowered because MakeLower changes the string in place.
    CString strLower(strReply);
    strLower.MakeLower();
    return strLower == L"null";
}

void PostSessionExpired()
{
    CCommonData* pData = GetCommonData();
    if (pData && pData->m_hMainWnd)
        ::PostMessageW(pData->m_hMainWnd, WM_SESSION_EXPIRED, 0, 0);
}

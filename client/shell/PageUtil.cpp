/*
 * Helpers for the account pages: a log line written only while the common data exists, a font
 * built with fixed settings apart from height and face, and a child control's rectangle mapped
 * into its parent's client area.
 */
#include "client/shell/PageUtil.h"
#include "common/CommonData.h"

void WritePageLog(const CString& strText)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteLog(strText);
}

void CreatePageFont(CFont& font, int nHeight, const wchar_t* pszFace)
{
    font.CreateFont(nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, pszFace);
}

CRect ChildRect(CWnd* pParent, int nId)
{
    CRect rc;
    if (CWnd* pChild = pParent->GetDlgItem(nId))
    {
        pChild->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
    }
    return rc;
}

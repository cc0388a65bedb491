// Small helpers the account pages share.
#pragma once

#include "mfc/AfxWin.h"

// One line in the program's log (nothing once the common data has gone).
void WritePageLog(const CString& strText);
// A page font: normal weight, default character set, ClearType, Swiss family.
void CreatePageFont(CFont& font, int nHeight, const wchar_t* pszFace = L"宋体");
// A control's rectangle in its parent's client coordinates (empty when missing).
CRect ChildRect(CWnd* pParent, int nId);

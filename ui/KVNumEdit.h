// CKVNumEdit: an edit control that takes only a decimal number of limited
// length and precision as it is typed (pasted text is not filtered).
#pragma once

#include "mfc/AfxWin.h"

class CKVNumEdit : public CEdit
{
    DECLARE_DYNAMIC(CKVNumEdit)

public:
    // The owner sets both before the user can type; until then nothing is refused.
    int m_nMaxLength = 0x7fffffff;
    int m_nMaxDecimals = 0x7fffffff;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

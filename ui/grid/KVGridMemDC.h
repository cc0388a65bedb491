// An off-screen DC over a target DC: drawing goes into a bitmap of the
// target's clip box, copied to the target in one BitBlt when the object
// goes. Over a printer DC it draws straight into the target. The bitmap of a
// small area on the screen is one kept for such areas (KVGridMemDC.cpp).
#pragma once

#include "mfc/AfxWin.h"

class CKVGridMemDC : public CDC
{
public:
    explicit CKVGridMemDC(CDC* pDC);
    ~CKVGridMemDC() override;

    BOOL IsPrinting() const { return m_bPrinting; }
    const CRect& GetRect() const { return m_rect; }

protected:
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    CDC* m_pDC;
    CRect m_rect;
    BOOL m_bMemDC;
    BOOL m_bPrinting = FALSE;
    BOOL m_bKeptBitmap = FALSE; // m_hBitmap is the kept one: not deleted here
};

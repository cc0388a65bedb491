// Fonts made from LOGFONTs, kept for the whole process and found again by
// their LOGFONT, so that drawing a cell with its own font does not create
// and delete a GDI font each time. UI thread only.
#pragma once

#include "mfc/AfxWin.h"

class CKVGridFontCache
{
public:
    // The font for the LOGFONT; valid until the cache is trimmed, which only
    // happens inside a later call.
    static CFont* Get(const LOGFONTW& lf);
    // Fonts held (tests).
    static size_t GetCount();
    static void Clear();
};

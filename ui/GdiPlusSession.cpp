/*
 * Starts GDI+ on construction and shuts it down on destruction, after the picture cache is
 * emptied.
 */
#include "ui/GdiPlusSession.h"

#include "ui/KVPictureCache.h"
#include "ui/KitGdiPlus.h"

CGdiPlusSession::CGdiPlusSession()
{
    Gdiplus::GdiplusStartupInput input;
    // A failed start leaves no token, so the destructor does nothing.
    if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok)
        m_token = 0;
}

CGdiPlusSession::~CGdiPlusSession()
{
    if (!m_token)
        return;
    CKVPictureCache::Clear(); // its pictures are GDI+ objects
    Gdiplus::GdiplusShutdown(m_token);
}

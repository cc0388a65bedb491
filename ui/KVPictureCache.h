// CKVPictureCache: the skin's pictures (buttons, icons, marks), each decoded
// once for the program and shared by every window that draws it, instead of
// read and decoded from its file at every paint. A picture is decoded again
// when its file changes (its write time or size) and dropped when the file is
// gone. Large pictures are not kept (decoded for each caller).
#pragma once

#include "ui/KitGdiPlus.h"

#include <memory>

class CString;

class CKVPictureCache
{
public:
    // The picture of the file (a full path), null when it cannot be read.
    static std::shared_ptr<Gdiplus::Image> Get(const CString& strPath);
    // Pictures held (tests).
    static size_t GetCount();
    static void Clear();
};

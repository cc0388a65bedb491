// CKVPictureCache: the skin's pictures (buttons, icons, marks), each decoded
// once for the program and shared by every window that draws it, instead of
// read and decoded from its file at every paint. A picture is decoded again
// when its file changes (its write time or size) and dropped when the file is
// gone. Only the program's own pictures (the image\ folder beside it) are
// kept: a file of any other folder (a downloaded picture, named anew for each
// window and deleted with it) would stay here until the program ends. Large
// pictures are not kept either; whoever draws such a picture often keeps a
// copy of its own (CKVButtonPicture does).
#pragma once

#include "ui/KitGdiPlus.h"

#include <memory>

class CString;

class CKVPictureCache
{
public:
    // The picture of the file (a full path), null when it cannot be read. A
    // picture that is not kept is decoded for this caller alone.
    static std::shared_ptr<Gdiplus::Image> Get(const CString& strPath);
    // The kept picture of a skin file; null for a file that is not kept (not
    // in the image\ folder, too large or unreadable). Only a skin file new to
    // the cache is decoded here (to learn whether it is kept); a file of
    // another folder never is.
    static std::shared_ptr<Gdiplus::Image> GetKept(const CString& strPath);
    // Whether the file lies in the image\ folder of the program directory.
    static bool IsSkinPath(const CString& strPath);
    // A copy of the file's picture in memory (GDI+ keeps a file that it
    // decodes open for the picture's life), null when it cannot be read.
    static Gdiplus::Bitmap* Decode(const CString& strPath);
    // Pictures held (tests).
    static size_t GetCount();
    static void Clear();
};

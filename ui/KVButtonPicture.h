// CKVButtonPicture: the pictures of one picture-mode button (normal, hover
// and disabled; most often one file for all three), drawn stretched to the
// button. A skin picture that the program-wide cache keeps is drawn from
// there. Any other picture (a downloaded one, a large skin picture) is decoded
// once into a copy of the button's own and scaled once per button size, so
// that a repaint or a hover only copies pixels; the copies go with the
// button, or when it shows other files. UI thread only.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KitGdiPlus.h"

#include <memory>
#include <vector>

class CKVButtonPicture
{
public:
    // Draws the picture of the file into (0, 0, nWidth, nHeight); nothing
    // when it cannot be read.
    void Draw(Gdiplus::Graphics& graphics, const CString& strPath, int nWidth, int nHeight);
    // Lets go of the copies of every file but these.
    void Keep(const CString& strFirst, const CString& strSecond, const CString& strThird);
    // Files whose pictures the button holds a copy of.
    size_t GetCount() const;

private:
    struct OwnPictureInfo
    {
        CString strPath;
        std::unique_ptr<Gdiplus::Bitmap> pDecoded;
        std::unique_ptr<Gdiplus::Bitmap> pScaled; // pDecoded at the button's size
        // A file that did not decode is read again only once it has changed.
        bool bFailed = false;
        WIN32_FILE_ATTRIBUTE_DATA fadFailed = {};
        BOOL bFailedFileThere = FALSE;
    };
    OwnPictureInfo* Load(const CString& strPath);

    std::vector<OwnPictureInfo> m_pictures;
};

/*
 * Keeps a button's own decoded and scaled copies of pictures that the shared cache does not keep,
 * so that repaints only copy pixels. Draw first asks CKVPictureCache for a kept skin picture and
 * draws that directly. Otherwise Load finds or adds this button's entry for the path and decodes
 * the file at most once. Draw then rebuilds the scaled copy only when the button's size changes.
 * Keep drops every entry not named, and GetCount reports entries that hold a decoded picture.
 */
#include "ui/KVButtonPicture.h"

#include "ui/KVPictureCache.h"

#include <algorithm>

namespace
{
// Two states match when the file is missing both times, or present both times with the same write
// time and size; a file that appeared or vanished counts as changed.
bool SameFileState(BOOL bThere, const WIN32_FILE_ATTRIBUTE_DATA& a, BOOL bThereNow,
                   const WIN32_FILE_ATTRIBUTE_DATA& b)
{
    if (bThere != bThereNow)
        return false;
    return !bThere || (::CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0 &&
                       a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh);
}
} // namespace

CKVButtonPicture::OwnPictureInfo* CKVButtonPicture::Load(const CString& strPath)
{
    // Paths are compared without case, so "A.png" and "a.png" share one entry.
    auto it = std::find_if(m_pictures.begin(), m_pictures.end(),
                           [&](const OwnPictureInfo& info) { return info.strPath.CompareNoCase(strPath) == 0; });
    if (it == m_pictures.end())
    {
        m_pictures.emplace_back();
        // The iterator is taken again after emplace_back, because growing the vector can
        // invalidate the one from find_if.
        it = m_pictures.end() - 1;
        it->strPath = strPath;
    }
    OwnPictureInfo& info = *it;
    if (info.pDecoded)
        return &info;
    WIN32_FILE_ATTRIBUTE_DATA fad = {};
    BOOL bThere = ::GetFileAttributesExW(strPath, GetFileExInfoStandard, &fad);
    // A file that failed and has not changed since is not opened again on every repaint.
    if (info.bFailed && SameFileState(info.bFailedFileThere, info.fadFailed, bThere, fad))
        return nullptr;
    info.pDecoded.reset(bThere ? CKVPictureCache::Decode(strPath) : nullptr);
    info.bFailed = !info.pDecoded;
    // The attributes are stored on success too, but they are read only while bFailed is set.
    info.fadFailed = fad;
    info.bFailedFileThere = bThere;
    return info.pDecoded ? &info : nullptr;
}

void CKVButtonPicture::Draw(Gdiplus::Graphics& graphics, const CString& strPath, int nWidth, int nHeight)
{
    if (strPath.IsEmpty() || nWidth <= 0 || nHeight <= 0)
        return;
    if (std::shared_ptr<Gdiplus::Image> pShared = CKVPictureCache::GetKept(strPath))
    {
        graphics.DrawImage(pShared.get(), Gdiplus::Rect(0, 0, nWidth, nHeight));
        return;
    }
    OwnPictureInfo* pInfo = Load(strPath);
    if (!pInfo)
        return;
    // A size change, for example from 80x30 to 100x30, rebuilds the scaled copy; an unchanged size
    // reuses it.
    if (!pInfo->pScaled || (int)pInfo->pScaled->GetWidth() != nWidth || (int)pInfo->pScaled->GetHeight() != nHeight)
    {
        pInfo->pScaled.reset(new Gdiplus::Bitmap(nWidth, nHeight, PixelFormat32bppARGB));
        // If the bitmap cannot be made, nothing is drawn and the next paint tries again.
        if (pInfo->pScaled->GetLastStatus() != Gdiplus::Ok)
        {
            pInfo->pScaled.reset();
            return;
        }
        Gdiplus::Graphics scaler(pInfo->pScaled.get());
        scaler.DrawImage(pInfo->pDecoded.get(), Gdiplus::Rect(0, 0, nWidth, nHeight));
    }
    graphics.DrawImage(pInfo->pScaled.get(), Gdiplus::Rect(0, 0, nWidth, nHeight));
}

void CKVButtonPicture::Keep(const CString& strFirst, const CString& strSecond, const CString& strThird)
{
    // An entry is removed only when its path matches none of the three names.
    m_pictures.erase(std::remove_if(m_pictures.begin(), m_pictures.end(),
                                    [&](const OwnPictureInfo& info) {
                                        return info.strPath.CompareNoCase(strFirst) != 0 &&
                                               info.strPath.CompareNoCase(strSecond) != 0 &&
                                               info.strPath.CompareNoCase(strThird) != 0;
                                    }),
                     m_pictures.end());
}

size_t CKVButtonPicture::GetCount() const
{
    // Entries that failed to decode stay in the list but are not counted.
    return (size_t)std::count_if(m_pictures.begin(), m_pictures.end(),
                                 [](const OwnPictureInfo& info) { return info.pDecoded != nullptr; });
}

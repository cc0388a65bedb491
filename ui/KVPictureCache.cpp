#include "ui/KVPictureCache.h"

#include "mfc/AfxWin.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace
{
struct CPictureInfo
{
    FILETIME ftWrite = {};
    DWORD nSize = 0;
    std::shared_ptr<Gdiplus::Image> pImage;
};

// Larger pictures (a page's banner) are decoded for each use, as before:
// keeping them would cost more memory than their decoding costs time.
const UINT g_nMaxKeptPixels = 256 * 256;

std::mutex& Lock()
{
    static std::mutex s_lock;
    return s_lock;
}

std::map<std::wstring, CPictureInfo>& Pictures()
{
    static std::map<std::wstring, CPictureInfo> s_pictures;
    return s_pictures;
}

// A copy in memory: GDI+ keeps a file that it decodes open for the picture's life.
Gdiplus::Image* Decode(const CString& strPath)
{
    Gdiplus::Image file(strPath.GetString());
    if (file.GetLastStatus() != Gdiplus::Ok || file.GetWidth() == 0 || file.GetHeight() == 0)
        return nullptr;
    auto* pCopy = new Gdiplus::Bitmap((INT)file.GetWidth(), (INT)file.GetHeight(), PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(pCopy);
        g.DrawImage(&file, 0, 0, (INT)file.GetWidth(), (INT)file.GetHeight());
    }
    return pCopy;
}
} // namespace

std::shared_ptr<Gdiplus::Image> CKVPictureCache::Get(const CString& strPath)
{
    std::lock_guard<std::mutex> lock(Lock());
    auto& pictures = Pictures();
    WIN32_FILE_ATTRIBUTE_DATA fad;
    if (strPath.IsEmpty() || !::GetFileAttributesExW(strPath, GetFileExInfoStandard, &fad))
    {
        pictures.erase(strPath.GetString());
        return nullptr;
    }
    auto it = pictures.find(strPath.GetString());
    if (it != pictures.end() && ::CompareFileTime(&it->second.ftWrite, &fad.ftLastWriteTime) == 0 &&
        it->second.nSize == fad.nFileSizeLow)
        return it->second.pImage;
    std::shared_ptr<Gdiplus::Image> pImage(Decode(strPath));
    if (pImage && pImage->GetWidth() * pImage->GetHeight() > g_nMaxKeptPixels)
    {
        if (it != pictures.end())
            pictures.erase(it);
        return pImage;
    }
    CPictureInfo& info = pictures[strPath.GetString()];
    info.ftWrite = fad.ftLastWriteTime;
    info.nSize = fad.nFileSizeLow;
    info.pImage = pImage;
    return pImage;
}

size_t CKVPictureCache::GetCount()
{
    std::lock_guard<std::mutex> lock(Lock());
    return Pictures().size();
}

void CKVPictureCache::Clear()
{
    std::lock_guard<std::mutex> lock(Lock());
    Pictures().clear();
}

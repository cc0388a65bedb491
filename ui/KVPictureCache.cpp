#include "ui/KVPictureCache.h"

#include "common/CommonData.h"
#include "mfc/AfxWin.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
struct CPictureInfo
{
    FILETIME ftWrite = {};
    DWORD nSize = 0;
    std::shared_ptr<Gdiplus::Image> pImage; // null: not kept (too large, or no picture)
    bool bLarge = false;
};

// Larger pictures (a page's banner) are not kept: keeping them would cost
// more memory than their decoding costs time.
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

// The full form of a path ("." and ".." resolved), empty when there is none.
CString FullPath(const CString& strPath)
{
    DWORD n = ::GetFullPathNameW(strPath, 0, nullptr, nullptr);
    if (n == 0)
        return CString();
    std::vector<wchar_t> buffer(n + 1);
    DWORD m = ::GetFullPathNameW(strPath, (DWORD)buffer.size(), buffer.data(), nullptr);
    return m > 0 && m < buffer.size() ? CString(buffer.data()) : CString();
}

// The kept picture of a skin file, decoded when it is new or its file
// changed. A picture that is not kept but readable (another folder's, a large
// one) is decoded for the caller when bDecodeUnkept is set, else null.
std::shared_ptr<Gdiplus::Image> Find(const CString& strPath, bool bDecodeUnkept)
{
    if (strPath.IsEmpty())
        return nullptr;
    if (!CKVPictureCache::IsSkinPath(strPath))
        return std::shared_ptr<Gdiplus::Image>(bDecodeUnkept ? CKVPictureCache::Decode(strPath) : nullptr);
    std::lock_guard<std::mutex> lock(Lock());
    auto& pictures = Pictures();
    WIN32_FILE_ATTRIBUTE_DATA fad;
    if (!::GetFileAttributesExW(strPath, GetFileExInfoStandard, &fad))
    {
        pictures.erase(strPath.GetString());
        return nullptr;
    }
    auto it = pictures.find(strPath.GetString());
    if (it != pictures.end() && ::CompareFileTime(&it->second.ftWrite, &fad.ftLastWriteTime) == 0 &&
        it->second.nSize == fad.nFileSizeLow)
    {
        if (it->second.pImage || !it->second.bLarge || !bDecodeUnkept)
            return it->second.pImage;
        return std::shared_ptr<Gdiplus::Image>(CKVPictureCache::Decode(strPath));
    }
    std::shared_ptr<Gdiplus::Image> pImage(CKVPictureCache::Decode(strPath));
    CPictureInfo& info = pictures[strPath.GetString()];
    info.ftWrite = fad.ftLastWriteTime;
    info.nSize = fad.nFileSizeLow;
    info.bLarge = pImage && pImage->GetWidth() * pImage->GetHeight() > g_nMaxKeptPixels;
    info.pImage = info.bLarge ? nullptr : pImage;
    return info.bLarge && !bDecodeUnkept ? nullptr : pImage;
}
} // namespace

bool CKVPictureCache::IsSkinPath(const CString& strPath)
{
    if (strPath.IsEmpty())
        return false;
    // The program directory is a full path; a path that may climb out of the
    // folder ("image\..\PhotoTmp\x.jpg") is compared in its full form.
    const CString strDir = GetExeDir() + L"image\\";
    const CString strFull = strPath.Find(L'/') >= 0 || strPath.Find(L"\\.") >= 0 ? FullPath(strPath) : strPath;
    return strFull.GetLength() > strDir.GetLength() && strFull.Left(strDir.GetLength()).CompareNoCase(strDir) == 0;
}

Gdiplus::Bitmap* CKVPictureCache::Decode(const CString& strPath)
{
    Gdiplus::Image file(strPath.GetString());
    if (file.GetLastStatus() != Gdiplus::Ok || file.GetWidth() == 0 || file.GetHeight() == 0)
        return nullptr;
    auto* pCopy = new Gdiplus::Bitmap((INT)file.GetWidth(), (INT)file.GetHeight(), PixelFormat32bppARGB);
    if (pCopy->GetLastStatus() != Gdiplus::Ok)
    {
        delete pCopy; // out of memory for a picture this large
        return nullptr;
    }
    {
        Gdiplus::Graphics g(pCopy);
        g.DrawImage(&file, 0, 0, (INT)file.GetWidth(), (INT)file.GetHeight());
    }
    return pCopy;
}

std::shared_ptr<Gdiplus::Image> CKVPictureCache::Get(const CString& strPath)
{
    return Find(strPath, true);
}

std::shared_ptr<Gdiplus::Image> CKVPictureCache::GetKept(const CString& strPath)
{
    return Find(strPath, false);
}

size_t CKVPictureCache::GetCount()
{
    std::lock_guard<std::mutex> lock(Lock());
    size_t n = 0;
    for (const auto& entry : Pictures())
        n += entry.second.pImage ? 1 : 0;
    return n;
}

void CKVPictureCache::Clear()
{
    std::lock_guard<std::mutex> lock(Lock());
    Pictures().clear();
}

#include "KitTest.h"

#include "TestUtil.h"
#include "common/CommonData.h"
#include "ui/KVPictureCache.h"

namespace
{
// Copies a skin picture over strPath and gives the copy a write time of its
// own, so that a rewrite within the file system's time step is still seen.
bool PutPicture(const wchar_t* pszSkinName, const CString& strPath, int nHour)
{
    if (!WriteFileBytes(strPath, ReadFileBytes(GetExeDir() + L"image\\" + pszSkinName)))
        return false;
    HANDLE hFile = ::CreateFileW(strPath, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    SYSTEMTIME st = {2024, 3, 0, 5, (WORD)nHour, 0, 0, 0};
    FILETIME ft;
    ::SystemTimeToFileTime(&st, &ft);
    BOOL bOk = ::SetFileTime(hFile, nullptr, nullptr, &ft);
    ::CloseHandle(hFile);
    return bOk != FALSE;
}
} // namespace

TEST_F(Kit, PictureCacheDecodesOncePerFileVersion)
{
    CKVPictureCache::Clear();
    const CString strDir = MakeTestDir(L"piccache");
    const CString strPath = strDir + L"icon.png";
    ASSERT_TRUE(PutPicture(L"ImageLeftNormal.png", strPath, 1));

    std::shared_ptr<Gdiplus::Image> p1 = CKVPictureCache::Get(strPath);
    ASSERT_TRUE(p1);
    EXPECT_EQ(20u, p1->GetWidth());
    EXPECT_EQ(45u, p1->GetHeight());
    EXPECT_EQ(p1, CKVPictureCache::Get(strPath)); // the same decoded picture, shared
    EXPECT_EQ(1u, CKVPictureCache::GetCount());

    // A new picture under the same name is decoded again; the holder of the
    // old one keeps a picture that still draws.
    ASSERT_TRUE(PutPicture(L"BtnGear.png", strPath, 2));
    std::shared_ptr<Gdiplus::Image> p2 = CKVPictureCache::Get(strPath);
    ASSERT_TRUE(p2);
    EXPECT_NE(p1, p2);
    EXPECT_EQ(24u, p2->GetWidth());
    EXPECT_EQ(20u, p1->GetWidth());
    EXPECT_EQ(1u, CKVPictureCache::GetCount());

    // The file is not held open by a kept picture: it can go, and with it the picture.
    ASSERT_TRUE(::DeleteFileW(strPath));
    EXPECT_FALSE(CKVPictureCache::Get(strPath));
    EXPECT_EQ(0u, CKVPictureCache::GetCount());
    EXPECT_FALSE(CKVPictureCache::Get(L""));
    EXPECT_FALSE(CKVPictureCache::Get(strDir + L"no-such.png"));

    // Not a picture: nothing, and asked again still nothing.
    ASSERT_TRUE(WriteFileBytes(strPath, "not a picture"));
    EXPECT_FALSE(CKVPictureCache::Get(strPath));
    EXPECT_FALSE(CKVPictureCache::Get(strPath));
    CKVPictureCache::Clear();
}

TEST_F(Kit, PictureCacheKeepsNoLargePicture)
{
    CKVPictureCache::Clear();
    const CString strPath = GetExeDir() + L"image\\redbag.png"; // 600 x 564
    std::shared_ptr<Gdiplus::Image> p1 = CKVPictureCache::Get(strPath);
    ASSERT_TRUE(p1);
    EXPECT_EQ(600u, p1->GetWidth());
    std::shared_ptr<Gdiplus::Image> p2 = CKVPictureCache::Get(strPath);
    ASSERT_TRUE(p2);
    EXPECT_NE(p1, p2);
    EXPECT_EQ(0u, CKVPictureCache::GetCount());
}

#include "KitTest.h"

#include "TestUtil.h"
#include "common/CommonData.h"
#include "common/FileUtil.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"
#include "ui/KVPictureCache.h"

#include <vector>

namespace
{
// Copies a skin picture over strPath and gives the copy a write time of its
// own, so that a rewrite within the file system's time step is still seen.
bool PutPicture(const wchar_t* pszSkinName, const CString& strPath, int nHour)
{
    if (!CreateDirectories(strPath.Left(strPath.ReverseFind(L'\\') + 1)) ||
        !WriteFileBytes(strPath, ReadFileBytes(GetExeDir() + L"image\\" + pszSkinName)))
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

// A picture file of one colour (0x00RRGGBB), as a 24-bit BMP.
bool PutColourPicture(const CString& strPath, int nWidth, int nHeight, DWORD clr)
{
    const int nStride = (nWidth * 3 + 3) & ~3;
    BITMAPFILEHEADER bfh = {};
    BITMAPINFOHEADER bih = {};
    bfh.bfType = 0x4d42;
    bfh.bfOffBits = sizeof(bfh) + sizeof(bih);
    bfh.bfSize = bfh.bfOffBits + nStride * nHeight;
    bih.biSize = sizeof(bih);
    bih.biWidth = nWidth;
    bih.biHeight = nHeight;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    std::string bytes((const char*)&bfh, sizeof(bfh));
    bytes.append((const char*)&bih, sizeof(bih));
    std::string row(nStride, '\0');
    for (int x = 0; x < nWidth; x++)
    {
        row[x * 3] = (char)(clr & 0xff);
        row[x * 3 + 1] = (char)((clr >> 8) & 0xff);
        row[x * 3 + 2] = (char)((clr >> 16) & 0xff);
    }
    for (int y = 0; y < nHeight; y++)
        bytes += row;
    return CreateDirectories(strPath.Left(strPath.ReverseFind(L'\\') + 1)) && WriteFileBytes(strPath, bytes);
}

// A program folder of the test's own (GetExeDir answers it) while it lives.
struct CTestProgramDir
{
    CString m_strDir = BeginProgramDir(L"pictures");
    ~CTestProgramDir() { EndProgramDir(m_strDir); }
};

class CPictureHostDlg : public CBaseDialog
{
public:
    CPictureHostDlg() : CBaseDialog(IDD_KT_SKINNED) {}
};

class CProbeButton : public CKVButton
{
public:
    using CKVButton::DrawItem;
    size_t OwnPictures() const { return m_pictures.GetCount(); }
};

// A picture button on a dialog of its own, all three pictures one file.
struct CPictureButtonHost
{
    CPictureHostDlg dlg;
    CProbeButton btn;
    explicit CPictureButtonHost(const CString& strPath)
    {
        dlg.Create(IDD_KT_SKINNED, nullptr);
        btn.m_strNormalImage = btn.m_strHoverImage = btn.m_strDisabledImage = strPath;
        btn.m_bImageMode = 1;
        btn.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 40, 150, 120), &dlg, 4001);
    }
    ~CPictureButtonHost()
    {
        btn.DestroyWindow();
        dlg.DestroyWindow();
    }
    // The middle pixel (0x00RRGGBB) of what the button draws in the state
    // over a bitmap first filled with magenta.
    DWORD DrawnMiddle(UINT nState = 0)
    {
        CRect rc;
        btn.GetClientRect(&rc);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = rc.Width();
        bmi.bmiHeader.biHeight = -rc.Height();
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        HDC hDC = ::CreateCompatibleDC(nullptr);
        HBITMAP hBitmap = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
        DWORD* pPixels = (DWORD*)pBits;
        for (int i = 0; i < rc.Width() * rc.Height(); i++)
            pPixels[i] = 0xff00ff;
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_BUTTON;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = nState;
        dis.hwndItem = btn.m_hWnd;
        dis.hDC = hDC;
        dis.rcItem = rc;
        btn.DrawItem(&dis);
        ::GdiFlush();
        DWORD clr = pPixels[(rc.Height() / 2) * rc.Width() + rc.Width() / 2] & 0xffffff;
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hDC);
        return clr;
    }
};
} // namespace

TEST_F(Kit, PictureCacheDecodesOncePerFileVersion)
{
    CTestProgramDir program;
    CKVPictureCache::Clear();
    const CString strDir = GetExeDir() + L"image\\";
    const CString strPath = strDir + L"kvtest-icon.png";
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
    EXPECT_FALSE(CKVPictureCache::GetKept(strPath)) << "a large picture is not decoded for keeping";
}

// Only the program's own pictures are shared: a file of any other folder
// (the downloaded pictures of PhotoTmp, named anew for each window) is drawn
// but never kept, however its path is written.
TEST_F(Kit, PictureCacheKeepsOnlyTheProgramsOwnPictures)
{
    CTestProgramDir program;
    CKVPictureCache::Clear();
    const CString strExe = GetExeDir();
    ASSERT_TRUE(PutPicture(L"BtnGear.png", GetPhotoTmpDir() + L"cert01.png", 1));
    ASSERT_TRUE(PutPicture(L"BtnGear.png", strExe + L"imagery\\gear.png", 1));
    struct
    {
        CString strPath;
        bool bKept;
    } cases[] = {
        {strExe + L"image\\BtnGear.png", true},
        {strExe + L"IMAGE\\btngear.png", true},
        {strExe + L"image/BtnGear.png", true},
        {strExe + L"PhotoTmp\\..\\image\\BtnGear.png", true},
        {GetPhotoTmpDir() + L"cert01.png", false},
        {strExe + L"image\\..\\PhotoTmp\\cert01.png", false},
        {strExe + L"imagery\\gear.png", false},
    };
    for (const auto& c : cases)
    {
        CKVPictureCache::Clear();
        EXPECT_EQ(c.bKept, CKVPictureCache::IsSkinPath(c.strPath)) << U8(c.strPath);
        std::shared_ptr<Gdiplus::Image> p = CKVPictureCache::Get(c.strPath);
        ASSERT_TRUE(p) << "drawn either way: " << U8(c.strPath);
        EXPECT_EQ(24u, p->GetWidth());
        EXPECT_EQ(c.bKept ? 1u : 0u, CKVPictureCache::GetCount()) << U8(c.strPath);
        EXPECT_EQ(c.bKept, (bool)CKVPictureCache::GetKept(c.strPath)) << U8(c.strPath);
    }
    CKVPictureCache::Clear();
}

// A picture button showing a downloaded picture, small or large: the shared
// cache never takes it; the button decodes it once and draws its own copy
// from then on, in every state, without holding the file open (the window
// deletes it while the button still shows it).
TEST_F(Kit, PictureButtonKeepsADownloadedPictureOfItsOwn)
{
    CTestProgramDir program;
    struct
    {
        const char* pszName;
        int nWidth, nHeight;
    } cases[] = {{"small", 120, 76}, {"large", 600, 400}};
    for (const auto& c : cases)
    {
        const CString strPath = GetPhotoTmpDir() + L"2015101908300501.jpg";
        const DWORD clr = 0x3060a0;
        ASSERT_TRUE(PutColourPicture(strPath, c.nWidth, c.nHeight, clr));
        const size_t nShared = CKVPictureCache::GetCount();
        CPictureButtonHost host(strPath);
        EXPECT_EQ(clr, host.DrawnMiddle()) << c.pszName;
        EXPECT_EQ(nShared, CKVPictureCache::GetCount()) << c.pszName << ": not in the shared cache";
        ASSERT_TRUE(::DeleteFileW(strPath)) << c.pszName << ": the file is not held open";
        host.btn.SendMessage(WM_MOUSEHOVER, 0, 0);
        EXPECT_EQ(clr, host.DrawnMiddle()) << c.pszName << ": hovered, from the button's copy";
        host.btn.SendMessage(WM_MOUSELEAVE);
        EXPECT_EQ(clr, host.DrawnMiddle()) << c.pszName << ": repainted, from the button's copy";
        EXPECT_EQ(clr, host.DrawnMiddle(ODS_DISABLED)) << c.pszName << ": disabled, from the button's copy";
        EXPECT_EQ(1u, host.btn.OwnPictures()) << c.pszName;
        EXPECT_EQ(nShared, CKVPictureCache::GetCount()) << c.pszName;
    }
}

// The button's copy goes when it shows another file, and with the button:
// a hundred buttons with large pictures, each drawn and destroyed, leave
// neither memory nor GDI objects behind.
TEST_F(Kit, PictureButtonLetsGoOfItsPicture)
{
    CTestProgramDir program;
    const CString strFirst = GetPhotoTmpDir() + L"first.bmp", strSecond = GetPhotoTmpDir() + L"second.bmp";
    ASSERT_TRUE(PutColourPicture(strFirst, 300, 300, 0x102030));
    ASSERT_TRUE(PutColourPicture(strSecond, 300, 300, 0x405060));
    {
        CPictureButtonHost host(strFirst);
        EXPECT_EQ(0x102030u, host.DrawnMiddle());
        host.btn.m_strNormalImage = host.btn.m_strHoverImage = host.btn.m_strDisabledImage = strSecond;
        EXPECT_EQ(0x405060u, host.DrawnMiddle()) << "the new picture, not the old copy";
        EXPECT_EQ(1u, host.btn.OwnPictures()) << "the old copy is gone";
        host.btn.m_strDisabledImage = strFirst;
        EXPECT_EQ(0x102030u, host.DrawnMiddle(ODS_DISABLED));
        EXPECT_EQ(2u, host.btn.OwnPictures()) << "one copy per file shown";
    }

    const CString strLarge = GetPhotoTmpDir() + L"large.bmp";
    ASSERT_TRUE(PutColourPicture(strLarge, 1000, 800, 0x205080)); // 3 MiB once decoded
    CPictureButtonHost(strLarge).DrawnMiddle(); // what the first button makes once for all
    const SIZE_T nBytes = ProcessPrivateBytes();
    const DWORD nGdi = CountGdiObjects();
    for (int i = 0; i < 100; i++)
    {
        CPictureButtonHost host(strLarge);
        ASSERT_EQ(0x205080u, host.DrawnMiddle());
    }
    KvFreeTempObjects();
    EXPECT_LE(CountGdiObjects(), nGdi);
    // Kept copies would be 300 MiB.
    EXPECT_LT(ProcessPrivateBytes(), nBytes + 32 * 1024 * 1024);
}

/*
 * Loads a downloaded certificate picture into a newly made image button, falling back to a
 * placeholder picture and a disabled button when the file is absent or does not load; it also
 * opens the modal viewer and, at the end, frees the image, the file and the button. The caller
 * keeps the image, the button and the path, and passes them back by reference on each call.
 */
#include "client/hall/CertificatePicture.h"

#include "common/FileUtil.h"
#include "common/ImageRect.h"
#include "ui/ImageDialog.h"
#include "ui/KVAnimPicture.h"
#include "ui/KVButton.h"

namespace
{
// The picture of the file, or null when it does not load.
Gdiplus::Image* LoadPicture(const CString& strPath)
{
    Gdiplus::Image* pImage = new Gdiplus::Image(strPath.GetString());
    // GDI+ builds the object even when loading fails, so the status decides.
    if (pImage->GetLastStatus() != Gdiplus::Ok)
    {
        delete pImage;
        pImage = nullptr;
    }
    return pImage;
}
} // namespace

void ShowCertificatePicture(CWnd* pParent, int nId, CRect rcArea, bool bPresent, const CString& strPlaceholder,
                            CString& strPath, Gdiplus::Image*& pImage, CKVButton*& pButton,
                            CKVAnimPicture& loading)
{
    delete pImage;
    pImage = nullptr;
    bool bMissing = !bPresent || !LocalFileExists(strPath);
    if (!bMissing)
    {
        pImage = LoadPicture(strPath);
        bMissing = pImage == nullptr; // not a picture: no better than none
    }
    if (bMissing)
    {
        // the download may have left a file behind even so
        if (!strPath.IsEmpty() && strPath.CompareNoCase(strPlaceholder) != 0)
            DeleteLocalFile(strPath);
        strPath = strPlaceholder;
        pImage = LoadPicture(strPath);
    }
    if (pImage && pImage->GetWidth() > 0)
        FitImageRect(rcArea, (int)pImage->GetWidth(), (int)pImage->GetHeight(), 1);

    // Any earlier button is destroyed and replaced, so repeated downloads leave a single button.
    if (pButton)
    {
        if (::IsWindow(pButton->m_hWnd))
            pButton->DestroyWindow();
        delete pButton;
    }
    pButton = new CKVButton;
    pButton->m_strNormalImage = pButton->m_strHoverImage = pButton->m_strDisabledImage = strPath;
    pButton->m_bImageMode = 1;
    pButton->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rcArea, pParent, nId);
    if (bMissing)
        pButton->EnableButton(false);
    else
        pButton->Invalidate(TRUE);

    if (loading.m_bPlaying)
        loading.Stop();
    // Hidden even when it was not playing.
    loading.ShowWindow(SW_HIDE);
}

void ShowCertificateViewer(CWnd* pParent, Gdiplus::Image* pFirst, Gdiplus::Image* pSecond)
{
    CImageDialog viewer(pParent);
    viewer.m_pImageFirst = pFirst;
    viewer.m_pImageSecond = pSecond;
    viewer.DoModal();
}

void ReleaseCertificatePicture(const CString& strPlaceholder, const CString& strPath, Gdiplus::Image*& pImage,
                               CKVButton*& pButton)
{
    delete pImage;
    pImage = nullptr;
    if (!strPath.IsEmpty() && strPath.CompareNoCase(strPlaceholder) != 0)
        DeleteLocalFile(strPath);
    if (pButton)
    {
        if (::IsWindow(pButton->m_hWnd))
            pButton->DestroyWindow();
        delete pButton;
        pButton = nullptr;
    }
}

// The publisher's (or line operator's) two certificate pictures, as the order
// card and the line details show them: a downloaded picture becomes a picture
// button that opens the picture viewer over both pictures; the files are
// removed when the window closes.
#pragma once

#include "mfc/AfxWin.h"
#include "ui/KitGdiPlus.h"

class CKVAnimPicture;
class CKVButton;

// A picture's download has ended (bPresent: the downloader reported the file).
// A picture whose file is not there, or does not load as a picture, counts as
// missing: what the download left is deleted, strPath becomes strPlaceholder
// and the button is disabled. pImage is replaced by the picture loaded from
// strPath (null when even that does not load); pButton by a new picture
// button, id nId, child of pParent, in rcArea shrunk to the picture's
// proportions (centred, at the top). The loading animation is stopped and hidden.
void ShowCertificatePicture(CWnd* pParent, int nId, CRect rcArea, bool bPresent, const CString& strPlaceholder,
                            CString& strPath, Gdiplus::Image*& pImage, CKVButton*& pButton,
                            CKVAnimPicture& loading);
// The picture viewer, modal, over both pictures (pFirst shown first; either may be null).
void ShowCertificateViewer(CWnd* pParent, Gdiplus::Image* pFirst, Gdiplus::Image* pSecond);
// When the window closes: the image deleted, the file deleted unless it is the
// placeholder (or none), the button destroyed and deleted.
void ReleaseCertificatePicture(const CString& strPlaceholder, const CString& strPath, Gdiplus::Image*& pImage,
                               CKVButton*& pButton);

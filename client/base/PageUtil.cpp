#include "client/base/PageUtil.h"
#include "common/CommonData.h"

void WritePageLog(const CString& strText)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteLog(strText);
}

void CreatePageFont(CFont& font, int nHeight, const wchar_t* pszFace, int nWeight)
{
    font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, pszFace);
}

CRect ChildRect(CWnd* pParent, int nId)
{
    CRect rc;
    if (CWnd* pChild = pParent->GetDlgItem(nId))
    {
        pChild->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
    }
    return rc;
}

void PaintPageOffscreen(CWnd* pPage,
                        const std::function<void(Gdiplus::Graphics& g, HDC hDC, const CRect& rcClient)>& draw)
{
    CPaintDC dc(pPage);
    CRect rcClient;
    pPage->GetClientRect(&rcClient);
    const int W = rcClient.Width(), H = rcClient.Height();
    if (W <= 0 || H <= 0)
        return;
    Gdiplus::Bitmap canvas(W, H, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&canvas);
        g.Clear(Gdiplus::Color(0xffffffff));
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        draw(g, dc.GetSafeHdc(), rcClient);
    }
    Gdiplus::Graphics target(dc.GetSafeHdc());
    target.DrawImage(&canvas, 0, 0, W, H);
}

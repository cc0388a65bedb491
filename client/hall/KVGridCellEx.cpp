/*
 * Paints order-grid cells by the kind held in their data value. Kinds 0, 1, 3 and 4 go to the base
 * cell's drawing. Kind 2 splits its text at the last bracket and draws head and tail in two fonts.
 * Kinds 6 to 9 draw an icon and a label looked up by style. Any other kind, negative ones
 * included, gets only the background. CCellFont gives each helper a GDI+ font built from a GDI
 * font selected into the cell's DC for the helper's lifetime, and OnMouseOver shows a hand over
 * kinds 4, 6 and 8.
 */
#include "client/hall/KVGridCellEx.h"

#include "common/CommonData.h"
#include "ui/KVButton.h"
#include "ui/KVPictureCache.h"
#include "ui/KitGdiPlus.h"
#include "ui/grid/KVGridCtrl.h"

#include <memory>

IMPLEMENT_DYNCREATE(CKVGridCellEx, CKVGridCell)

namespace
{
const wchar_t g_strGrabbed[] = L"已抢过";
const wchar_t g_strGrab[] = L" 抢单";
const wchar_t g_strClosed[] = L"已成交";
const wchar_t g_strExpired[] = L"已过期";

Gdiplus::Color Opaque(COLORREF cr)
{
    return Gdiplus::Color(255, GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// A GDI+ font from a GDI font of the height and weight given, so that the
// system's font replacements apply as they do to every other text.
class CCellFont
{
public:
    // The GDI font is selected into the DC before the Gdiplus::Font is built from it, because that
    // constructor takes whatever font the DC currently holds.
    CCellFont(HDC hDC, const wchar_t* pszFace, int nHeight, int nWeight) : m_hDC(hDC)
    {
        m_hFont = ::CreateFontW(nHeight, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, pszFace);
        m_hOld = ::SelectObject(hDC, m_hFont);
        m_pFont.reset(new Gdiplus::Font(hDC));
    }
    ~CCellFont()
    {
        // The GDI+ font goes first, then the previous font is put back and the GDI font deleted;
        // instances on one DC must die in reverse order of creation, as locals do, so each
        // restores what the one before it replaced.
        m_pFont.reset();
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hFont);
    }
    Gdiplus::Font* Get() const { return m_pFont.get(); }

private:
    HDC m_hDC;
    HFONT m_hFont;
    HGDIOBJ m_hOld;
    std::unique_ptr<Gdiplus::Font> m_pFont;
};
} // namespace

CKVGridCellEx::CKVGridCellEx() = default;
CKVGridCellEx::~CKVGridCellEx() = default;

int CKVGridCellEx::InfoTailWidth(const CString& strTail)
{
    // Example: a 6-character tail gets 57, or 63 when the expired text starts at index 1 or later;
    // any tail of 10 characters or more gets 100.
    if (strTail.GetLength() >= 10)
        return 100;
    return strTail.Find(g_strExpired, 1) >= 1 ? 63 : 57;
}

void CKVGridCellEx::SplitInfoText(const CString& strText, CString& strHead, CString& strTail)
{
    // Example: "abc[x][y]" gives head "abc[x]" and tail "[y]"; a text with no bracket gives an
    // empty head and the whole text as tail.
    int nBracket = strText.ReverseFind(L'[');
    if (nBracket < 0)
    {
        strHead.Empty();
        strTail = strText;
        return;
    }
    strHead = strText.Left(nBracket);
    strTail = strText.Mid(nBracket);
}

bool CKVGridCellEx::GetStateLook(int nStyle, CString& strLabel, CString& strIcon, COLORREF& crLabel)
{
    static const struct
    {
        const wchar_t* pszLabel;
        const wchar_t* pszIcon;
        COLORREF cr;
    } s_looks[] = {
        {L"", L"image\\orderIconPopup.png", RGB(0, 0, 0)},
        {g_strGrabbed, L"image\\orderIconCompleted.png", RGB(102, 102, 102)},
        {g_strGrab, L"image\\orderIconBids.png", RGB(0, 153, 102)},
        {g_strClosed, L"image\\orderIconBidden.png", RGB(102, 102, 102)},
    };
    // Styles outside the table make the caller draw nothing beyond the background.
    if (nStyle < 0 || nStyle >= (int)(sizeof(s_looks) / sizeof(s_looks[0])))
        return false;
    strLabel = s_looks[nStyle].pszLabel;
    strIcon = s_looks[nStyle].pszIcon;
    crLabel = s_looks[nStyle].cr;
    return true;
}

BOOL CKVGridCellEx::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd)
{
    int nKind = OrderCellKindOf(GetData());
    if (nKind == ORDER_CELL_NONE || nKind == ORDER_CELL_ROUTE || nKind == ORDER_CELL_TEXT ||
        nKind == ORDER_CELL_LINK)
        return CKVGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
    if (!pDC || !pDC->m_hDC)
        return FALSE;

    // The text is emptied only while the background is drawn and is restored on every path, so the
    // shared cell leaves with its text as it came.
    CString strSaved = GetText();
    SetText(L"");
    // an order cell's focused background is always filled
    CRect rcBack = rect;
    DrawBackground(pDC, rcBack, bEraseBkgnd || IsFocused() || IsDropTarget());
    if (nKind == ORDER_CELL_INFO)
    {
        SetText(strSaved);
        DrawInfoText(pDC, rect);
    }
    else if (nKind >= ORDER_CELL_POPUP && nKind <= ORDER_CELL_CLOSED)
        DrawStateCell(pDC, rect, nKind - ORDER_CELL_POPUP);
    SetText(strSaved);
    // Order cells report FALSE whatever was painted.
    return FALSE;
}

void CKVGridCellEx::DrawInfoText(CDC* pDC, CRect rect)
{
    COLORREF crHead = RGB(0, 0, 0), crTail = RGB(0, 153, 102);
    if (IsSelected())
        crHead = crTail = RGB(255, 255, 255);
    ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    int nMargin = (int)GetMargin();
    rect.left += nMargin;
    rect.right -= nMargin;
    CString strText = GetText();
    // Margins are taken before this check, so a cell narrower than twice its margin draws no text.
    if (strText.IsEmpty() || rect.Width() <= 0)
        return;
    CString strHead, strTail;
    SplitInfoText(strText, strHead, strTail);
    int nTailWidth = InfoTailWidth(strTail);

    Gdiplus::Graphics graphics(pDC->m_hDC);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisWord);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);

    CCommonData* pData = GetCommonData();
    bool bYaHei = pData && pData->m_bYaHeiFont;
    const wchar_t* pszHeadFace = bYaHei ? L"微软雅黑" : L"宋体";
    // The larger height applies only with the alternate face chosen by m_bYaHeiFont.
    int nHeadHeight = bYaHei ? 31 : 25;
    CCellFont headFont(pDC->m_hDC, pszHeadFace, nHeadHeight, 400);
    Gdiplus::Font* pHeadFont = headFont.Get();
    Gdiplus::RectF rcHead((Gdiplus::REAL)rect.left, (Gdiplus::REAL)rect.top,
                          (Gdiplus::REAL)(rect.Width() - nTailWidth), (Gdiplus::REAL)rect.Height());
    float fHeadWidth = 0;
    if (!strHead.IsEmpty())
    {
        Gdiplus::SolidBrush brushHead(Opaque(crHead));
        // The head is drawn only when width is left after reserving the tail, but it is measured
        // either way, since the tail's position depends on it.
        if (rcHead.Width > 0)
            graphics.DrawString(strHead.GetString(), strHead.GetLength(), pHeadFont, rcHead, &format,
                                &brushHead);
        fHeadWidth = KvMeasureTextWidth(graphics, strHead, *pHeadFont);
    }
    CCellFont tailFont(pDC->m_hDC, L"宋体", 14, 550);
    float x = (float)rect.left + fHeadWidth + 1;
    // Example: rect 10 to 310 with a 57-wide tail leaves a 243-wide head; a head measured at 100
    // puts the tail at 111, and one measured at 300 (trimmed on screen) pins it at 253.
    if (fHeadWidth > rcHead.Width)
        x = (float)(rect.right - nTailWidth);
    // The tail is moved 2 pixels down while keeping the full cell height.
    Gdiplus::RectF rcTail(x, (Gdiplus::REAL)rect.top + 2, (Gdiplus::REAL)nTailWidth, (Gdiplus::REAL)rect.Height());
    Gdiplus::StringFormat tailFormat;
    tailFormat.SetAlignment(Gdiplus::StringAlignmentCenter);
    tailFormat.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    tailFormat.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    Gdiplus::SolidBrush brushTail(Opaque(crTail));
    graphics.DrawString(strTail.GetString(), strTail.GetLength(), tailFont.Get(), rcTail, &tailFormat, &brushTail);
}

void CKVGridCellEx::DrawStateCell(CDC* pDC, CRect rect, int nStyle)
{
    CString strLabel, strIcon;
    COLORREF crLabel = 0;
    if (!GetStateLook(nStyle, strLabel, strIcon, crLabel))
        return;
    if (IsSelected())
        crLabel = RGB(255, 255, 255);
    int nMargin = (int)GetMargin();
    rect.left += nMargin;
    rect.right -= nMargin;

    Gdiplus::Graphics graphics(pDC->m_hDC);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // Decoded once for the program: a repaint of a full page draws each icon up to thirty times.
    if (std::shared_ptr<Gdiplus::Image> pIcon = CKVPictureCache::Get(KvImagePath(strIcon)))
    {
        int nIconHeight = (int)pIcon->GetHeight();
        // Example: a 16-high icon in a 30-high cell is drawn 7 pixels below the top.
        int y = rect.top + (rect.Height() - nIconHeight) / 2;
        graphics.DrawImage(pIcon.get(), rect.left, y, (INT)pIcon->GetWidth(), nIconHeight);
    }
    // Style 0 has an empty label, so a popup cell shows only its icon.
    if (strLabel.IsEmpty())
        return;
    CCellFont font(pDC->m_hDC, L"宋体", 14, 550);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    // The label starts 20 pixels after the icon's left edge and keeps the full rect width.
    Gdiplus::RectF rcLabel((Gdiplus::REAL)rect.left + 20, (Gdiplus::REAL)rect.top, (Gdiplus::REAL)rect.Width(),
                           (Gdiplus::REAL)rect.Height());
    Gdiplus::SolidBrush brush(Opaque(crLabel));
    graphics.DrawString(strLabel.GetString(), strLabel.GetLength(), font.Get(), rcLabel, &format, &brush);
}

void CKVGridCellEx::OnMouseOver()
{
    int nKind = OrderCellKindOf(GetData());
    if (nKind == ORDER_CELL_LINK || nKind == ORDER_CELL_POPUP || nKind == ORDER_CELL_GRAB)
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
}

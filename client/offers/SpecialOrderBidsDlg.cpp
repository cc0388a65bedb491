/*
 * Shows one order placed on a special offer and asks the owner to accept or reject it. OnPaint
 * draws six values (date, from and to areas, phone, user name, message) as text on a transparent
 * GDI+ layer, placing each value beside its static label. Answer ends the dialog, then sends the
 * answer and the order id to the notify window when one is set.
 */
#include "client/offers/SpecialOrderBidsDlg.h"

#include "common/CommonData.h"
#include "common/Messages.h"
#include "common/TimeText.h"
#include "resources/OrdersRes.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
const wchar_t g_strTitle[] = L"有用户对您的特卖信息下单";
const int g_nValueLeft = 110;
// One top per value row, 35 px apart, in the order GetValueTexts fills the texts.
const int g_nValueTops[6] = {53, 88, 123, 158, 193, 228};
// An index into the six value rows; texts[3] is the phone.
const int g_nPhoneRow = 3; // drawn in blue
} // namespace

IMPLEMENT_DYNAMIC(CSpecialOrderBidsDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CSpecialOrderBidsDlg, CBaseDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CSpecialOrderBidsDlg::CSpecialOrderBidsDlg() : CBaseDialog(IDD_SPECIAL_ORDER_BIDS, nullptr), m_hNotifyWnd(nullptr)
{
    m_bNoTitleButtons = 1;
}

CSpecialOrderBidsDlg::~CSpecialOrderBidsDlg()
{
    // The font created in OnInitDialog lives until the object goes, because every OnPaint selects
    // it again.
    m_font.DeleteObject();
}

void CSpecialOrderBidsDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnAccept);
    DDX_Control(pDX, IDCANCEL, m_btnReject);
}

BOOL CSpecialOrderBidsDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    SetTitleText(g_strTitle);
    // The 16-px font for the values; OnPaint turns it into a GDI+ font through the paint DC.
    m_font.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, L"宋体");
    CenterWindow();
    return TRUE;
}

void CSpecialOrderBidsDlg::OnOK()
{
    Answer(IDOK);
}

void CSpecialOrderBidsDlg::OnCancel()
{
    Answer(IDCANCEL); // "拒绝", or the system close
}

void CSpecialOrderBidsDlg::Answer(int nAnswer)
{
    // Both values are read before EndDialog. The notify window then gets IDOK or IDCANCEL in
    // wParam and the order id in lParam, synchronously through SendMessageW.
    const int nOrderId = m_order.order_id;
    const HWND hNotify = m_hNotifyWnd;
    EndDialog(nAnswer);
    if (hNotify)
        ::SendMessageW(hNotify, WM_ORDER_NOTICE_ANSWER, (WPARAM)nAnswer, (LPARAM)nOrderId);
}

void CSpecialOrderBidsDlg::GetValueTexts(const OrderDetailInfo& order, CString (&texts)[6])
{
    CCommonData* pData = GetCommonData();
    texts[0] = GetShortDateText(order.order_time);
    // Without CCommonData both area texts stay empty.
    texts[1] = pData ? pData->GetAreaName(order.from_no) : CString();
    texts[2] = pData ? pData->GetAreaName(order.to_no) : CString();
    texts[3] = order.phone;
    texts[4] = order.user_name;
    texts[5] = order.msg;
}

// x = 110 and y = 53, 88, ... 228 px are where the values stand beside the
// labels with the template font's own metrics; with another dialog font the
// labels move, and the values keep their place beside them: 8 px right of a
// label's right edge, level with its top.
void CSpecialOrderBidsDlg::GetValuePlaces(CPoint (&places)[6])
{
    for (int i = 0; i < 6; i++)
        places[i] = CPoint(g_nValueLeft, g_nValueTops[i]);
    std::vector<CRect> labels;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        // 16 characters are enough to compare against "Static"; a longer class name is cut short
        // and never matches.
        wchar_t szClass[16] = {};
        ::GetClassNameW(h, szClass, 16);
        if (_wcsicmp(szClass, L"Static") != 0)
            continue;
        CRect rc;
        ::GetWindowRect(h, &rc);
        ScreenToClient(&rc);
        labels.push_back(rc);
    }
    // Any other count of static controls, say a seventh, keeps the fixed places.
    if (labels.size() != 6)
        return;
    // Labels are sorted by top so they pair with the value rows from top to bottom. Example: a
    // label with its right edge at 100 and its top at 53 puts its value at (108, 53).
    std::sort(labels.begin(), labels.end(), [](const CRect& a, const CRect& b) { return a.top < b.top; });
    for (int i = 0; i < 6; i++)
        places[i] = CPoint(labels[(size_t)i].right + 8, labels[(size_t)i].top);
}

void CSpecialOrderBidsDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // For an empty client area nothing is drawn; the CPaintDC still ends the paint.
    if (rc.IsRectEmpty())
        return;
    // the values go onto a transparent layer that is laid over the skin and the labels
    Gdiplus::Bitmap layer(rc.Width(), rc.Height(), PixelFormat32bppARGB);
    Gdiplus::Graphics g(&layer);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // The GDI font is selected only long enough for Gdiplus::Font to take it from the DC, then the
    // previous object is restored.
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, m_font.m_hObject);
    std::unique_ptr<Gdiplus::Font> pFont(new Gdiplus::Font(dc.m_hDC));
    ::SelectObject(dc.m_hDC, hOld);
    Gdiplus::SolidBrush black(0xff000000), blue(0xff2aa7db);
    CString texts[6];
    GetValueTexts(m_order, texts);
    CPoint places[6];
    GetValuePlaces(places);
    for (int i = 0; i < 6; i++)
    {
        const Gdiplus::PointF at((Gdiplus::REAL)places[i].x, (Gdiplus::REAL)places[i].y);
        g.DrawString(texts[i].GetString(), -1, pFont.get(), at, i == g_nPhoneRow ? &blue : &black);
    }
    // The layer is blended over what the dialog has already painted, so only the text pixels
    // change.
    Gdiplus::Graphics target(dc.m_hDC);
    target.DrawImage(&layer, 0, 0);
}

/*
 * Shows the answer of an ID-card check. SetResult, called before the window exists, picks the
 * background picture, the message text with the name put in, and a red or blue text colour that
 * also colours the OK button. OnInitDialog fixes the window at 600×247, keeps the OK button inside
 * it and makes the bold message font. OnPaint stretches the picture over the window and draws the
 * message in a fixed box.
 */
#include "client/account/CheckUserResultDlg.h"
#include "common/CommonData.h"

namespace
{
const wchar_t g_strPassedFormat[] = L"恭喜您：\r\n您输入的“%s”身份证号，\r\n通过了公安部身份认证系统的认证！";
const wchar_t g_strFailedFormat[] = L"很遗憾：\r\n您输入的“%s”身份证号，\r\n未能通过公安部身份认证系统的认证！";
} // namespace

IMPLEMENT_DYNAMIC(CCheckUserResultDlg, CDialog)

BEGIN_MESSAGE_MAP(CCheckUserResultDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CCheckUserResultDlg::CCheckUserResultDlg() : CDialog(IDD, nullptr)
{
    // Until SetResult is called, the dialog shows the not-passed picture.
    m_strPicture = KvImagePath(L"image\\checkUserNo.png");
}

CCheckUserResultDlg::~CCheckUserResultDlg()
{
    m_fontMessage.DeleteObject();
}

void CCheckUserResultDlg::SetResult(const CString& strName, bool bPassed)
{
    m_strName = strName;
    m_bPassed = bPassed ? 1 : 0;
    m_strPicture = KvImagePath(bPassed ? L"image\\checkUserOk.png" : L"image\\checkUserNo.png");
    m_strMessage.Format(bPassed ? g_strPassedFormat : g_strFailedFormat, strName.GetString());
    // The colours are ARGB. The second, lighter shade becomes the OK button's hover background.
    m_clrText = bPassed ? 0xff2700c6 : 0xffc60007;
    m_clrTextAlt = bPassed ? 0xff6a4fd8 : 0xffe07579;
    m_btnOk.m_clrBack = m_clrText;
    m_btnOk.m_clrBackHover = m_clrTextAlt;
}

void CCheckUserResultDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CCheckUserResultDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    MoveWindow(0, 0, 600, 247);
    CenterWindow();
    // The window has a fixed size in pixels, the button a place in dialog
    // units: with a tall dialog font it would hang out of the bottom.
    CRect rcClient, rcOk;
    GetClientRect(&rcClient);
    m_btnOk.GetWindowRect(&rcOk);
    ScreenToClient(&rcOk);
    // The button is raised so its bottom sits 10 pixels above the client bottom; its left edge and
    // size stay the same.
    if (rcOk.bottom > rcClient.bottom - 10)
        m_btnOk.MoveWindow(rcOk.left, rcClient.bottom - 10 - rcOk.Height(), rcOk.Width(), rcOk.Height());
    m_fontMessage.CreateFont(22, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FF_SWISS, L"宋体");
    return TRUE;
}

void CCheckUserResultDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    // The window rect is converted to client coordinates, so the picture is stretched over the
    // whole window, including the non-client offset, not just the client area.
    GetWindowRect(&rc);
    ScreenToClient(&rc);
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Gdiplus::Image picture(m_strPicture.GetString());
    if (picture.GetLastStatus() == Gdiplus::Ok)
        g.DrawImage(&picture, rc.left, rc.top, rc.Width(), rc.Height());
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::Font font(dc.GetSafeHdc(), (HFONT)m_fontMessage.m_hObject);
    Gdiplus::SolidBrush brush{Gdiplus::Color(m_clrText)};
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    // The text box is fixed at x 25, y 80, 419 wide and 106 high. It is left-aligned and centred
    // vertically, whatever the window's size.
    g.DrawString(m_strMessage.GetString(), -1, &font, Gdiplus::RectF(25, 80, 419, 106), &format, &brush);
}

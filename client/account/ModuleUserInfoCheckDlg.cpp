/*
 * Runs the identity-card check page. OnVerifyClicked checks the three entries with CheckEntries,
 * asks for confirmation, then hands a job record holding copies of the entries to a worker started
 * through CShellWorkers. The worker, RequestVerify, sends the request once, sorts the reply and
 * posts WM_IDCARD_VERIFY_RESULT to the page's window handle. The text of a refusal travels
 * separately, through the lock-guarded hand-over that the page and the worker share.
 * OnVerifyResult runs on the UI thread, shows the outcome and enables the verify button again.
 * OnCtlColor and OnPaint draw the header, the form frame and the hint box.
 */
#include "client/account/ModuleUserInfoCheckDlg.h"
#include "client/account/CheckUserResultDlg.h"
#include "client/base/PageUtil.h"
#include "client/base/ServiceReply.h"
#include "common/ServiceRequest.h"
#include "client/base/ShellWorkers.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/TextConvert.h"
#include "resources/ShellRes.h"

#include <json/json.h>

#include <algorithm>

namespace
{
const wchar_t g_strBadName[] = L"请输入正确的姓名";
const wchar_t g_strBadIdCard[] = L"请输入正确的身份证号";
const wchar_t g_strBadPhone[] = L"请输入正确的手机号";
const wchar_t g_strConfirmFormat[] =
    L"您要验证的信息如下\r\n\r\n姓名：%s\r\n身份证号：%s\r\n\r\n本次验证需要花费40Vcoin";
const wchar_t g_strVerifyFailed[] = L"身份验证失败";
const wchar_t g_strVerifyFailedLog[] = L"身份验证失败，错误码%d。";
const wchar_t g_strVerifyUnknown[] =
    L"网络中断，未收到验证结果，本次验证可能已经完成并扣除了Vcoin。请先查看您的Vcoin数量，再决定是否重新验证。";
const wchar_t g_strParseFailedLog[] = L"身份认证信息解析失败";
const wchar_t g_strBanner[] = L"身份验证系统由中华人民共和国公安部全国身份信息系统实时提供权威数据支持";
const wchar_t g_strCaption[] = L"身份证验证";

} // namespace

// The service's message, from the worker to the page.
struct CModuleUserInfoCheckDlg::HandoverInfo
{
    // Guards strMessage, which the worker writes and OnVerifyResult reads on the UI thread.
    CCriticalSection cs;
    CString strMessage;
};

// VerifyThreadProc takes ownership of this record. The texts are copies, so the form can change
// while the check runs. The shared_ptr keeps the hand-over alive for as long as the job holds it.
struct CModuleUserInfoCheckDlg::VerifyJobInfo
{
    HWND hPage = nullptr;
    CString strName;
    CString strIdCardNo;
    CString strContact;
    std::shared_ptr<HandoverInfo> pHandover;
};

IMPLEMENT_DYNAMIC(CModuleUserInfoCheckDlg, CModuleBaseDlg)

BEGIN_MESSAGE_MAP(CModuleUserInfoCheckDlg, CModuleBaseDlg)
ON_BN_CLICKED(IDC_CHECK_VERIFY, OnVerifyClicked)
ON_MESSAGE(WM_IDCARD_VERIFY_RESULT, OnVerifyResult)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
END_MESSAGE_MAP()

CModuleUserInfoCheckDlg::CModuleUserInfoCheckDlg()
    : CModuleBaseDlg(IDD), m_pHandover(std::make_shared<HandoverInfo>())
{
}

CModuleUserInfoCheckDlg::~CModuleUserInfoCheckDlg()
{
    // Releases the fonts and brushes that OnInitDialog creates.
    m_fontCaption.DeleteObject();
    m_fontBanner.DeleteObject();
    m_brushWhite.DeleteObject();
    m_brushGrey.DeleteObject();
}

BOOL CModuleUserInfoCheckDlg::OnInitDialog()
{
    CModuleBaseDlg::OnInitDialog();
    // Limits input to 18 characters for the ID-card number and 11 for the mobile number;
    // CheckEntries accepts a mobile number only at exactly 11 digits.
    SendDlgItemMessage(IDC_CHECK_IDCARD, EM_LIMITTEXT, 18, 0);
    SendDlgItemMessage(IDC_CHECK_CONTACT, EM_LIMITTEXT, 11, 0);
    CreatePageFont(m_fontCaption, 14, L"宋体");
    CreatePageFont(m_fontBanner, 22, L"黑体");
    m_brushWhite.CreateSolidBrush(RGB(255, 255, 255));
    m_brushGrey.CreateSolidBrush(RGB(243, 243, 243));
    return TRUE;
}

void CModuleUserInfoCheckDlg::DoDataExchange(CDataExchange* pDX)
{
    CModuleBaseDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CHECK_NAME, m_strName);
    DDX_Text(pDX, IDC_CHECK_IDCARD, m_strIdCardNo);
    DDX_Text(pDX, IDC_CHECK_CONTACT, m_strContact);
    DDX_Control(pDX, IDC_CHECK_VERIFY, m_btnVerify);
}

// The rules are checked in order (name, then ID card, then contact), and the first that fails
// gives the refusal. For example, an empty name together with a 14-character ID number returns
// only the name text.
const wchar_t* CModuleUserInfoCheckDlg::CheckEntries(const CString& strName, const CString& strIdCardNo,
                                                     const CString& strContact)
{
    if (strName.IsEmpty())
        return g_strBadName;
    if (strIdCardNo.GetLength() < 15)
        return g_strBadIdCard; // the service judges everything else of the number
    if (!strContact.IsEmpty())
    {
        // An empty contact is accepted. "1380013800a" has length 11, but the loop stops at the
        // letter and returns the phone refusal.
        bool bDigits = strContact.GetLength() == 11;
        for (int i = 0; bDigits && i < strContact.GetLength(); ++i)
            bDigits = strContact[i] >= L'0' && strContact[i] <= L'9';
        if (!bDigits)
            return g_strBadPhone;
    }
    return nullptr;
}

void CModuleUserInfoCheckDlg::OnVerifyClicked()
{
    // Pulls the edit texts into the members before they are checked.
    UpdateData(TRUE);
    if (const wchar_t* pszRefusal = CheckEntries(m_strName, m_strIdCardNo, m_strContact))
    {
        MessageBox(pszRefusal, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CString strConfirm;
    strConfirm.Format(g_strConfirmFormat, m_strName.GetString(), m_strIdCardNo.GetString());
    // Only OK continues; the confirmation shows the name, the number and the cost.
    if (MessageBox(strConfirm, g_strMsgBoxCaption, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;

    VerifyJobInfo* pJob = new VerifyJobInfo;
    pJob->hPage = m_hWnd;
    pJob->strName = m_strName;
    pJob->strIdCardNo = m_strIdCardNo;
    pJob->strContact = m_strContact;
    pJob->pHandover = m_pHandover;
    // Disabled before the worker starts, so a second click cannot start another paid check while
    // this one runs.
    m_btnVerify.EnableWindow(FALSE);
    // If the start fails, the job is freed here and the button enabled again. If it succeeds, the
    // worker owns the job.
    if (!CShellWorkers::Start(VerifyThreadProc, pJob)) // the program's end waits for it
    {
        delete pJob;
        m_btnVerify.EnableWindow(TRUE);
    }
}

UINT __cdecl CModuleUserInfoCheckDlg::VerifyThreadProc(LPVOID pParam)
{
    // The job, and with it this reference to the hand-over, is freed when the procedure returns.
    std::unique_ptr<VerifyJobInfo> pJob((VerifyJobInfo*)pParam);
    RequestVerify(*pJob);
    return 0;
}

// Both outputs stay untouched when it returns false, and both parse failures are logged. Message
// is required only when ErrorCode is neither 1 nor 2. {"ErrorCode":3,"Message":"x"} gives nCode 3
// and strMessage "x"; {"ErrorCode":1} gives nCode 1 and leaves strMessage as it was.
bool CModuleUserInfoCheckDlg::ParseVerifyReply(const CString& strReply, int& nCode, CString& strMessage)
{
    Json::Value root;
    if (!ParseJsonReply(strReply, root) || !(root.isObject() || root.isNull()))
    {
        WritePageLog(g_strParseFailedLog);
        return false;
    }
    int nReadCode = -1;
    CString strRead;
    if (!JsonGetInt(root, "ErrorCode", nReadCode) ||
        (nReadCode != 1 && nReadCode != 2 && !JsonGetText(root, "Message", strRead)))
    {
        WritePageLog(g_strParseFailedLog);
        return false;
    }
    nCode = nReadCode;
    if (nCode != 1 && nCode != 2)
        strMessage = strRead;
    return true;
}

void CModuleUserInfoCheckDlg::RequestVerify(const VerifyJobInfo& job)
{
    CCommonData* pData = GetCommonData();
    // Without common data, it returns without posting any result to the page.
    if (!pData)
        return;
    const HWND hMain = pData->m_hMainWnd;
    // The main window's loading indicator is shown only while the page is visible.
    if (hMain && ::IsWindowVisible(job.hPage))
        ::PostMessageW(hMain, WM_SHOW_LOADING, 1, 0);

    Json::Value request(Json::objectValue);
    request["user_name"] = ToUtf8String(job.strName);
    request["id_card_no"] = ToUtf8String(job.strIdCardNo);
    request["contact"] = ToUtf8String(job.strContact);
    request["user_id"] = 0;
    CString strReply;
    // sent once: a check costs Vcoin; the reply's sorting below tells the
    // main window of a 401. The answer is in the reply: a 200 whose reply is
    // lost or unreadable is a check made whose result is not known.
    int nResult = OnceRequestResult(SendServiceRequestOnce(g_strUrlToolIdCardVerify, request, strReply), true);

    // Each of the four reply categories ends in at most one post to the page.
    switch (SortServiceReply(nResult, strReply, true))
    {
    case SERVICE_REPLY_NULL:
        ::PostMessageW(job.hPage, WM_IDCARD_VERIFY_RESULT, (WPARAM)-99, 0);
        break;
    case SERVICE_REPLY_EXPIRED:
        break; // the main window asks to log in again; the button stays disabled
    case SERVICE_REPLY_READABLE: {
        int nCode = -1;
        CString strMessage;
        // Branch order: a 400 with an empty body is posted as 400. A parsed reply is posted with
        // wParam 0 and the code in lParam. An unparsable reply becomes HTTP_OUTCOME_UNKNOWN when
        // the result was 0, and -1 otherwise.
        if (nResult == 400 && strReply.IsEmpty())
            ::PostMessageW(job.hPage, WM_IDCARD_VERIFY_RESULT, (WPARAM)400, 0); // refused, its words lost
        else if (ParseVerifyReply(strReply, nCode, strMessage))
        {
            {
                // The message is stored before the post, so OnVerifyResult reads this reply's text
                // when the message arrives.
                CSingleLock lock(&job.pHandover->cs);
                job.pHandover->strMessage = strMessage;
            }
            ::PostMessageW(job.hPage, WM_IDCARD_VERIFY_RESULT, 0, (LPARAM)nCode);
        }
        else
            ::PostMessageW(job.hPage, WM_IDCARD_VERIFY_RESULT, (WPARAM)(nResult == 0 ? HTTP_OUTCOME_UNKNOWN : -1), 0);
        break;
    }
    case SERVICE_REPLY_FAILED:
        ::PostMessageW(job.hPage, WM_IDCARD_VERIFY_RESULT, (WPARAM)nResult, 0);
        break;
    }
    if (hMain && ::IsWindowVisible(job.hPage))
        ::PostMessageW(hMain, WM_SHOW_LOADING, 0, 0);
}

LRESULT CModuleUserInfoCheckDlg::OnVerifyResult(WPARAM wParam, LPARAM lParam)
{
    const int nResult = (int)wParam, nCode = (int)lParam;
    // The outcome is unknown, so the user is told to check the Vcoin balance before trying again.
    if (nResult == HTTP_OUTCOME_UNKNOWN)
    {
        MessageBox(g_strVerifyUnknown, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        WritePageLog(g_strVerifyUnknown);
    }
    else if (nResult != 0)
    {
        MessageBox(g_strVerifyFailed, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        CString strLog;
        strLog.Format(g_strVerifyFailedLog, nResult);
        WritePageLog(strLog);
    }
    else if (nCode == 1 || nCode == 2)
    {
        // Codes 1 and 2 are the two answers (SetResult gets true for 1). The form is cleared once
        // the result dialog closes.
        CCheckUserResultDlg dlg;
        dlg.SetResult(m_strName, nCode == 1);
        dlg.DoModal();
        m_strName.Empty();
        m_strIdCardNo.Empty();
        m_strContact.Empty();
        UpdateData(FALSE);
    }
    else
    {
        {
            // The text is copied under the lock; the box and the log then use the copy.
            CSingleLock lock(&m_pHandover->cs);
            m_strMessage = m_pHandover->strMessage;
        }
        MessageBox(m_strMessage, g_strVerifyFailed, MB_OK | MB_ICONINFORMATION);
        WritePageLog(m_strMessage);
    }
    // The button is enabled again whatever the result was.
    if (::IsWindow(m_btnVerify.m_hWnd))
        m_btnVerify.EnableWindow(TRUE);
    return 0;
}

HBRUSH CModuleUserInfoCheckDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Statics and edits first get black on white with the normal font. The ID cases below then
    // override this; for example, IDC_CHECK_NOTE ends up red on grey.
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT)
    {
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(RGB(255, 255, 255));
        pDC->SelectObject(&m_fontNormal);
        hbr = (HBRUSH)m_brushWhite.m_hObject;
    }
    switch (pWnd ? pWnd->GetDlgCtrlID() : 0)
    {
    case IDC_CHECK_CONTACT_HINT:
        pDC->SetTextColor(RGB(255, 0, 0));
        hbr = (HBRUSH)m_brushWhite.m_hObject;
        break;
    case IDC_CHECK_NOTE:
        pDC->SetTextColor(RGB(255, 0, 0));
        pDC->SetBkColor(RGB(243, 243, 243));
        hbr = (HBRUSH)m_brushGrey.m_hObject;
        break;
    case IDC_CHECK_TIP_TITLE:
    case IDC_CHECK_TIP_TEXT:
        pDC->SetTextColor(RGB(0, 102, 204));
        pDC->SetBkColor(RGB(243, 243, 243));
        hbr = (HBRUSH)m_brushGrey.m_hObject;
        break;
    }
    return hbr;
}

void CModuleUserInfoCheckDlg::OnPaint()
{
    // Everything is drawn off-screen, then shown in one step.
    PaintPageOffscreen(this, [&](Gdiplus::Graphics& g, HDC hDC, const CRect& rcClient) {
        const int W = rcClient.Width();

        // Header: a 1-pixel ring and its light inside.
        Gdiplus::Region ring(Gdiplus::Rect(0, 0, W, 70));
        // Cutting the inner rectangle out of the 70-pixel header leaves a 1-pixel ring.
        ring.Exclude(Gdiplus::Rect(1, 1, W - 2, 68));
        Gdiplus::SolidBrush ringBrush(Gdiplus::Color(0xfffeb000)), headerBrush(Gdiplus::Color(0xfffff4dc));
        g.FillRegion(&ringBrush, &ring);
        g.FillRectangle(&headerBrush, 1, 1, W - 2, 68);
        Gdiplus::Image badge(KvImagePath(L"image\\badge.png").GetString());
        // The badge is drawn only if the image loaded.
        if (badge.GetLastStatus() == Gdiplus::Ok)
            g.DrawImage(&badge, 13, 9, 54, 52);

        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        {
            Gdiplus::Font font(hDC, (HFONT)m_fontBanner.m_hObject);
            Gdiplus::SolidBrush brush(Gdiplus::Color(0xff008ad0));
            g.DrawString(g_strBanner, -1, &font, Gdiplus::RectF(80, 4, (Gdiplus::REAL)(W - 81), 65), &format,
                         &brush);
        }

        // The form's band and frame, and its caption. The frame is 299 pixels
        // high, or as high as the hint box needs where the dialog font makes
        // the form taller.
        CRect rcTitle = ChildRect(this, IDC_CHECK_TIP_TITLE), rcNote = ChildRect(this, IDC_CHECK_NOTE);
        Gdiplus::SolidBrush band(Gdiplus::Color(0xffe2ecf4));
        g.FillRectangle(&band, 0, 80, W, 26);
        Gdiplus::Pen frame(Gdiplus::Color(0xffd3d3d3), 1);
        // When rcNote.bottom is 300, 300+25-80 = 245, so the height is 299. When it is 400, the
        // height grows to 345.
        g.DrawRectangle(&frame, 0, 80, W - 1, std::max(299, (int)rcNote.bottom + 25 - 80));
        {
            Gdiplus::Font font(hDC, (HFONT)m_fontCaption.m_hObject);
            Gdiplus::SolidBrush brush(Gdiplus::Color(0xff004293));
            g.DrawString(g_strCaption, -1, &font, Gdiplus::RectF(10, 82, (Gdiplus::REAL)W, 26), &format,
                         &brush);
        }

        // The hint box behind the three tip lines.
        Gdiplus::SolidBrush hint(Gdiplus::Color(0xfff3f3f3));
        int nLeft = rcClient.left + 10, nTop = rcTitle.top - 10;
        // The box reaches from 10 pixels inside the client's left edge and 10 pixels above the tip
        // title, to 15 pixels past the note's right and bottom edges.
        g.FillRectangle(&hint, nLeft, nTop, rcNote.right + 15 - nLeft, rcNote.bottom + 15 - nTop);
    });
}

/*
 * Shows one line's details in a modal dialog and fetches its operator's two certificate pictures.
 * OnInitDialog starts a detached worker that requests the firm profile by line id and posts the
 * result back through a shared result target. OnFirmInfoResult copies the profile and starts two
 * downloads, and OnDownloadDone places each finished picture in its own half of the lower area.
 * OnPaint draws the firm name, bid count, routes and phone beside the template's captions, and a
 * click on either picture opens the viewer.
 */
#include "client/lines/LTLLineInfoDlg.h"
#include "client/base/PageUtil.h"
#include "client/base/ResultTarget.h"
#include "client/base/ServicesText.h"
#include "client/hall/CertificatePicture.h"
#include "client/hall/ComplaintDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/PhotoTmpPaths.h"
#include "common/ReplyCheck.h"
#include "common/ServiceRequest.h"
#include "common/TextConvert.h"
#include "resources/ServicesRes.h"

#include <json/json.h>

#include <memory>

namespace
{
const wchar_t g_strInfoTitle[] = L"详细信息";
const wchar_t g_strOwnLine[] = L"您不可以投诉自己喔~~";
const wchar_t g_strNoPicture[] = L"image\\NoPic.jpg";

// Draws one text in rc with the given horizontal and vertical alignment; -1 lets GDI+ take the
// length from the terminating zero.
void DrawInfoText(Gdiplus::Graphics& g, const Gdiplus::Font& font, const CString& strText, KVARGB clr,
                  Gdiplus::StringAlignment horz, Gdiplus::StringAlignment vert, const Gdiplus::RectF& rc)
{
    Gdiplus::StringFormat format;
    format.SetAlignment(horz);
    format.SetLineAlignment(vert);
    Gdiplus::SolidBrush brush(clr);
    g.DrawString(strText.GetString(), -1, &font, rc, &format, &brush);
}
} // namespace

IMPLEMENT_DYNAMIC(CLTLLineInfoDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CLTLLineInfoDlg, CBaseDialog)
ON_BN_CLICKED(IDC_LTLINFO_COMPLAINT, OnComplaint)
ON_MESSAGE(WM_FIRM_INFO_RESULT, OnFirmInfoResult)
ON_MESSAGE(WM_DOWNLOAD_DONE, OnDownloadDone)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CLTLLineInfoDlg::CLTLLineInfoDlg(CWnd* pParent) : CBaseDialog(IDD_LTL_LINE_INFO, pParent)
{
    // The dialog keeps its minimize box but cannot be maximized.
    m_bNoMinimize = 1;
    m_bMaximizable = 0;
    m_downloader.RemoveLateFiles();
}

CLTLLineInfoDlg::~CLTLLineInfoDlg()
{
    // Each slot's image, picture button and downloaded path are released here, and the placeholder
    // path is passed along with them.
    const CString strPlaceholder = KvImagePath(g_strNoPicture);
    ReleaseCertificatePicture(strPlaceholder, m_strPath1, m_pImage1, m_pPicture1);
    ReleaseCertificatePicture(strPlaceholder, m_strPath2, m_pImage2, m_pPicture2);
}

void CLTLLineInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LTLINFO_COMPLAINT, m_btnComplaint);
    DDX_Control(pDX, IDC_LTLINFO_LOADING1, m_loading1);
    DDX_Control(pDX, IDC_LTLINFO_LOADING2, m_loading2);
}

BOOL CLTLLineInfoDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    // The phone font is bold: 22 with the YaHei face when the common data says it is in use,
    // otherwise 20 with SimSun.
    CreatePageFont(m_fontText, 16);
    const bool bYaHei = GetCommonData()->m_bYaHeiFont != 0;
    CreatePageFont(m_fontPhone, bYaHei ? 22 : 20, bYaHei ? L"微软雅黑" : L"宋体", FW_BOLD);
    SetDlgItemText(IDC_LTLINFO_NAME, m_line.name);
    SetDlgItemText(IDC_LTLINFO_ADDRESS, m_line.org_address);
    SetTitleText(g_strInfoTitle);
    SetWindowText(g_strInfoTitle);
    const CString strLoading = KvImagePath(L"image\\loading.gif");
    // Each loading animation is drawn only if its GIF loaded, so a missing file leaves a blank
    // slot and no failure.
    for (CKVAnimPicture* p : {&m_loading1, &m_loading2})
        if (p->Load(strLoading))
            p->Draw();
    // Download completions come to this window as WM_DOWNLOAD_DONE.
    m_downloader.m_hNotifyWnd = m_hWnd;
    // The worker holds this target, not the dialog, so it never touches a window that may already
    // be gone.
    m_pResultTarget = std::make_shared<CResultTarget>(m_hWnd);
    FirmJobInfo* pJob = new FirmJobInfo;
    pJob->pDlg = m_pResultTarget;
    pJob->nLineId = m_line.id;
    // Once the thread starts, the job belongs to FirmThreadProc; if it does not start, nobody else
    // will free it.
    if (!KvStartDetachedThread(FirmThreadProc, pJob))
        delete pJob;
    return TRUE;
}

void CLTLLineInfoDlg::OnDestroy()
{
    // Animations are stopped, and the queued result dropped, while m_hWnd is still valid, before
    // the base class destroys the window.
    for (CKVAnimPicture* p : {&m_loading1, &m_loading2})
        p->Stop();
    // A firm profile posted but not read yet goes with the dialog.
    CloseResultTarget<FirmInfo>(m_pResultTarget, m_hWnd, {WM_FIRM_INFO_RESULT});
    CBaseDialog::OnDestroy();
}

UINT __cdecl CLTLLineInfoDlg::FirmThreadProc(LPVOID pParam)
{
    // The unique_ptr frees the job on every path out of RequestFirmInfo, including its early
    // return on a 401.
    std::unique_ptr<FirmJobInfo> pJob((FirmJobInfo*)pParam);
    RequestFirmInfo(*pJob);
    return 0;
}

// Result codes posted: 0 with a parsed profile; -99 for a null reply; -1 when a 0 or 400 reply
// does not parse; any other status as it is, with no profile. A 401 posts nothing.
void CLTLLineInfoDlg::RequestFirmInfo(const FirmJobInfo& job)
{
    Json::Value request(Json::objectValue);
    request["CommonInt"] = job.nLineId;
    CString strReply;
    // The exchange alone: a 401 is told to the main window once, below, and
    // not at all for a reply of the word null.
    int nResult = GetServiceRequest(g_strUrlSocialFirms, &request, EXPIRY_RETURN_ONLY, strReply);
    FirmInfo* pInfo = nullptr;
    int nCode = nResult;
    // The null check comes first, so a null reply counts as -99 even when its status is 401.
    if (IsNullReply(strReply))
        nCode = -99;
    else if (nResult == 401)
    {
        PostSessionExpired();
        return;
    }
    else if (nResult == 0 || nResult == 400)
    {
        pInfo = new FirmInfo;
        if (ParseFirmInfo(strReply, *pInfo))
            nCode = 0;
        else
        {
            delete pInfo;
            pInfo = nullptr;
            nCode = -1;
        }
    }
    // The profile, or null, travels in lParam; PostOrFree keeps the worker from leaking it if the
    // dialog is gone.
    job.pDlg->PostOrFree(WM_FIRM_INFO_RESULT, (WPARAM)nCode, pInfo);
}

bool CLTLLineInfoDlg::ParseFirmInfo(const CString& strReply, FirmInfo& firm)
{
    return ReadFirmReply(strReply, firm);
}

LRESULT CLTLLineInfoDlg::OnFirmInfoResult(WPARAM wParam, LPARAM lParam)
{
    // Ownership of lParam is taken at once so the profile is freed on the failure path too.
    std::unique_ptr<FirmInfo> pInfo((FirmInfo*)lParam);
    const int nCode = (int)wParam;
    // Both checks are needed because only code 0 is sent with a profile.
    if (nCode == 0 && pInfo)
    {
        m_firm = *pInfo;
        DownloadCertificates();
        return 0;
    }
    CString strLog;
    // Only a log line is written on failure; the dialog stays open and the pictures never arrive.
    strLog.Format(L"获取专线信息失败，错误码%d。", nCode);
    GetCommonData()->WriteLog(strLog);
    return 0;
}

void CLTLLineInfoDlg::DownloadCertificates()
{
    // Local names only: nothing the service sends becomes part of them.
    MakePhotoTmpPaths(m_strPath1, m_strPath2);
    // Tags 1 and 2 match the only wParam values OnDownloadDone accepts, and they pick the left or
    // right slot.
    m_downloader.Start(m_firm.certimg1, m_strPath1, 1);
    m_downloader.Start(m_firm.certimg2, m_strPath2, 2);
}

LRESULT CLTLLineInfoDlg::OnDownloadDone(WPARAM wParam, LPARAM lParam)
{
    const int nTag = (int)wParam;
    // Any other tag is ignored.
    if (nTag != 1 && nTag != 2)
        return 0;
    CRect R;
    GetClientRect(&R);
    CRect rc;
    // Slot 1 is the left half and slot 2 the right half, with a 20-pixel margin at the edge and 20
    // pixels between them. With a client width of 600, slot 1 spans x 20 to 290 and slot 2 spans
    // 310 to 580.
    if (nTag == 1)
        rc.SetRect(R.left + 20, 0, R.left + R.Width() / 2 - 10, 0);
    else
        rc.SetRect(R.left + R.Width() / 2 + 10, 0, R.right - 20, 0);
    // Both slots run from 20 pixels below the photo caption to 20 pixels above the bottom.
    rc.top = ChildRect(this, IDC_LTLINFO_PHOTO_CAPTION).bottom + 20;
    rc.bottom = R.bottom - 20;
    // lParam is passed only as nonzero or zero. The call uses the slot's own path, image, button
    // and loading animation.
    ShowCertificatePicture(this, nTag == 1 ? IDC_CERT_PICTURE1 : IDC_CERT_PICTURE2, rc, lParam != 0,
                           KvImagePath(g_strNoPicture), nTag == 1 ? m_strPath1 : m_strPath2,
                           nTag == 1 ? m_pImage1 : m_pImage2, nTag == 1 ? m_pPicture1 : m_pPicture2,
                           nTag == 1 ? m_loading1 : m_loading2);
    return 0;
}

BOOL CLTLLineInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    // The picture buttons are made at run time and are not in the message map, so their clicks are
    // caught here.
    if ((nId == IDC_CERT_PICTURE1 || nId == IDC_CERT_PICTURE2) && HIWORD(wParam) == BN_CLICKED)
    {
        // The clicked picture goes first and the other one second; the command still goes on to
        // the base class.
        if (nId == IDC_CERT_PICTURE1)
            ShowCertificateViewer(this, m_pImage1, m_pImage2);
        else
            ShowCertificateViewer(this, m_pImage2, m_pImage1);
    }
    return CBaseDialog::OnCommand(wParam, lParam);
}

void CLTLLineInfoDlg::OnComplaint()
{
    // The line's id is the operator's user id, so this stops a user from filing a complaint
    // against their own line.
    if (m_line.id == GetCommonData()->GetSession().user_id)
    {
        KvMessageBox(nullptr, g_strOwnLine, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CComplaintDlg dlg(this);
    dlg.m_nTargetUserId = m_line.id;
    dlg.DoModal();
}

void CLTLLineInfoDlg::OnPaint()
{
    CRect R;
    GetClientRect(&R);
    // Painting skips the 30-pixel title strip and a 3-pixel border.
    const CRect I(R.left + 3, R.top + 30, R.right - 3, R.bottom - 3);
    PaintPageOffscreen(this, I, [&](Gdiplus::Graphics& g, HDC hDC, const CRect&) {
        std::unique_ptr<Gdiplus::Font> pText = MakeGdiPlusFont(hDC, (HFONT)m_fontText.m_hObject);
        std::unique_ptr<Gdiplus::Font> pPhone = MakeGdiPlusFont(hDC, (HFONT)m_fontPhone.m_hObject);
        const Gdiplus::Font& text = *pText;
        const Gdiplus::Font& phone = *pPhone;

        // The top row is split in hundredths of the width, using integer division. With a width of
        // 594, u is 5: the name gets 200 pixels, the label 100 and the count 100. Up to 99 pixels
        // at the right stay unused.
        const int u = I.Width() / 100;
        const float y0 = (float)(I.top + 20), rowH = 30;
        DrawInfoText(g, text, m_line.org_name, 0xff000000, Gdiplus::StringAlignmentCenter,
                     Gdiplus::StringAlignmentNear, Gdiplus::RectF((float)I.left, y0, (float)(40 * u), rowH));
        DrawInfoText(g, text, L"接单数:", 0xff000000, Gdiplus::StringAlignmentFar, Gdiplus::StringAlignmentNear,
                     Gdiplus::RectF((float)(I.left + 40 * u), y0, (float)(20 * u), rowH));
        CString strBids;
        strBids.Format(L"%d", m_line.bid_count);
        DrawInfoText(g, text, strBids, 0xff008000, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear,
                     Gdiplus::RectF((float)(I.left + 60 * u), y0, (float)(20 * u), rowH));

        CStringArray routes;
        // Routes are '#'-separated; each piece takes a row beside the routes caption, with rows
        // starting 27 pixels apart and 25 pixels high.
        SplitString(m_line.biz_scope_names, routes, L'#');
        const CRect rcRoutes = ChildRect(this, IDC_LTLINFO_ROUTES_CAPTION);
        for (int i = 0; i < routes.GetSize(); i++)
            DrawInfoText(g, text, routes[i], 0xff000000, Gdiplus::StringAlignmentNear,
                         Gdiplus::StringAlignmentCenter,
                         Gdiplus::RectF((float)(rcRoutes.right + 20), (float)(rcRoutes.top + 27 * i),
                                        (float)(I.right - rcRoutes.right - 20), 25));

        const CRect rcPhone = ChildRect(this, IDC_LTLINFO_PHONE_CAPTION);
        // The white box runs from 7 pixels above to 10 pixels below the phone caption, so the
        // larger phone font fits and covers what lies under it.
        Gdiplus::RectF box((float)(rcPhone.right + 18), (float)(rcPhone.top - 7),
                           (float)(I.right - rcPhone.right - 18), (float)(rcPhone.Height() + 17));
        Gdiplus::SolidBrush white(0xffffffff);
        g.FillRectangle(&white, box);
        DrawInfoText(g, phone, FormatLinePhone(m_line.phone), 0xff2aa7db, Gdiplus::StringAlignmentNear,
                     Gdiplus::StringAlignmentCenter, box);

        Gdiplus::Pen dashed(0xffe4e4e4, 1);
        dashed.SetDashStyle(Gdiplus::DashStyleDash);
        // Dashed separators are drawn 50 and 200 pixels below the painted area's top.
        g.DrawLine(&dashed, (int)I.left, (int)I.top + 50, (int)I.right, (int)I.top + 50);
        g.DrawLine(&dashed, (int)I.left, (int)I.top + 200, (int)I.right, (int)I.top + 200);
    });
}

HBRUSH CLTLLineInfoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Only the five caption controls turn grey; every other control keeps the base class colors
    // and brush.
    if (pWnd && (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT))
    {
        switch (pWnd->GetDlgCtrlID())
        {
        case IDC_LTLINFO_ROUTES_CAPTION:
        case IDC_LTLINFO_CONTACT_CAPTION:
        case IDC_LTLINFO_PHONE_CAPTION:
        case IDC_LTLINFO_ADDRESS_CAPTION:
        case IDC_LTLINFO_PHOTO_CAPTION:
            pDC->SetTextColor(RGB(100, 100, 100));
            break;
        }
    }
    return hbr;
}

#include "client/base/PageUtil.h"
#include "client/base/ServicesText.h"
#include "client/hall/ComplaintDlg.h"
#include "client/lines/LTLLineInfoDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/FileUtil.h"
#include "common/ImageRect.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/PhotoTmpPaths.h"
#include "common/ReplyCheck.h"
#include "common/TextConvert.h"
#include "resources/ServicesRes.h"
#include "ui/ImageDialog.h"

#include <json/json.h>

#include <memory>

namespace
{
const wchar_t g_strInfoTitle[] = L"详细信息";
const wchar_t g_strOwnLine[] = L"您不可以投诉自己喔~~";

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
    m_bNoMinimize = 1;
    m_bMaximizable = 0;
    m_downloader.RemoveLateFiles();
}

CLTLLineInfoDlg::~CLTLLineInfoDlg()
{
    delete m_pImage1;
    delete m_pImage2;
    const CString strPlaceholder = KvImagePath(L"image\\NoPic.jpg");
    for (const CString* p : {&m_strPath1, &m_strPath2})
        if (!p->IsEmpty() && p->CompareNoCase(strPlaceholder) != 0)
            DeleteLocalFile(*p);
    for (CKVButton* p : {m_pPicture1, m_pPicture2})
    {
        if (p && ::IsWindow(p->m_hWnd))
            p->DestroyWindow();
        delete p;
    }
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
    CreatePageFont(m_fontText, 16);
    const bool bYaHei = GetCommonData()->m_bYaHeiFont != 0;
    CreatePageFont(m_fontPhone, bYaHei ? 22 : 20, bYaHei ? L"微软雅黑" : L"宋体", FW_BOLD);
    SetDlgItemText(IDC_LTLINFO_NAME, m_line.name);
    SetDlgItemText(IDC_LTLINFO_ADDRESS, m_line.org_address);
    SetTitleText(g_strInfoTitle);
    SetWindowText(g_strInfoTitle);
    const CString strLoading = KvImagePath(L"image\\loading.gif");
    for (CKVAnimPicture* p : {&m_loading1, &m_loading2})
        if (p->Load(strLoading))
            p->Draw();
    m_downloader.m_hNotifyWnd = m_hWnd;
    FirmJobInfo* pJob = new FirmJobInfo;
    pJob->hDlg = m_hWnd;
    pJob->nLineId = m_line.id;
    if (!KvStartDetachedThread(FirmThreadProc, pJob))
        delete pJob;
    return TRUE;
}

void CLTLLineInfoDlg::OnDestroy()
{
    for (CKVAnimPicture* p : {&m_loading1, &m_loading2})
        p->Stop();
    CBaseDialog::OnDestroy();
}

UINT __cdecl CLTLLineInfoDlg::FirmThreadProc(LPVOID pParam)
{
    std::unique_ptr<FirmJobInfo> pJob((FirmJobInfo*)pParam);
    RequestFirmInfo(*pJob);
    return 0;
}

void CLTLLineInfoDlg::RequestFirmInfo(const FirmJobInfo& job)
{
    CString strReply;
    int nResult = RequestFirmDetails(job.nLineId, strReply);
    FirmInfo* pInfo = nullptr;
    int nCode = nResult;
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
    if (!::PostMessageW(job.hDlg, WM_FIRM_INFO_RESULT, (WPARAM)nCode, (LPARAM)pInfo))
        delete pInfo; // the dialog is gone
}

bool CLTLLineInfoDlg::ParseFirmInfo(const CString& strReply, FirmInfo& firm)
{
    return ReadFirmReply(strReply, firm);
}

LRESULT CLTLLineInfoDlg::OnFirmInfoResult(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<FirmInfo> pInfo((FirmInfo*)lParam);
    const int nCode = (int)wParam;
    if (nCode == 0 && pInfo)
    {
        m_firm = *pInfo;
        DownloadCertificates();
        return 0;
    }
    CString strLog;
    strLog.Format(L"获取专线信息失败，错误码%d。", nCode);
    GetCommonData()->WriteLog(strLog);
    return 0;
}

void CLTLLineInfoDlg::DownloadCertificates()
{
    // Local names only: nothing the service sends becomes part of them.
    MakePhotoTmpPaths(m_strPath1, m_strPath2);
    m_downloader.Start(m_firm.certimg1, m_strPath1, 1);
    m_downloader.Start(m_firm.certimg2, m_strPath2, 2);
}

LRESULT CLTLLineInfoDlg::OnDownloadDone(WPARAM wParam, LPARAM lParam)
{
    const int nTag = (int)wParam;
    if (nTag != 1 && nTag != 2)
        return 0;
    CString& strPath = nTag == 1 ? m_strPath1 : m_strPath2;
    Gdiplus::Image*& pImage = nTag == 1 ? m_pImage1 : m_pImage2;
    CKVButton*& pButton = nTag == 1 ? m_pPicture1 : m_pPicture2;
    bool bMissing = false;
    if (!LocalFileExists(strPath) || lParam == 0)
    {
        // the download may have left a file behind even so
        if (!strPath.IsEmpty())
            DeleteLocalFile(strPath);
        strPath = KvImagePath(L"image\\NoPic.jpg");
        bMissing = true;
    }
    delete pImage;
    pImage = new Gdiplus::Image(strPath.GetString());

    CRect R;
    GetClientRect(&R);
    CRect rc;
    if (nTag == 1)
        rc.SetRect(R.left + 20, 0, R.left + R.Width() / 2 - 10, 0);
    else
        rc.SetRect(R.left + R.Width() / 2 + 10, 0, R.right - 20, 0);
    rc.top = ChildRect(this, IDC_LTLINFO_PHOTO_CAPTION).bottom + 20;
    rc.bottom = R.bottom - 20;
    if (pImage->GetLastStatus() == Gdiplus::Ok && pImage->GetWidth() > 0)
        FitImageRect(rc, (int)pImage->GetWidth(), (int)pImage->GetHeight(), 1);

    if (pButton)
    {
        pButton->DestroyWindow();
        delete pButton;
    }
    pButton = new CKVButton;
    pButton->m_strNormalImage = pButton->m_strHoverImage = pButton->m_strDisabledImage = strPath;
    pButton->m_bImageMode = 1;
    pButton->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rc, this,
                    nTag == 1 ? IDC_CERT_PICTURE1 : IDC_CERT_PICTURE2);
    if (bMissing)
        pButton->EnableButton(false);
    CKVAnimPicture& loading = nTag == 1 ? m_loading1 : m_loading2;
    if (loading.m_bPlaying)
        loading.Stop();
    loading.ShowWindow(SW_HIDE);
    return 0;
}

BOOL CLTLLineInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    if ((nId == IDC_CERT_PICTURE1 || nId == IDC_CERT_PICTURE2) && HIWORD(wParam) == BN_CLICKED)
    {
        CImageDialog viewer(this);
        viewer.m_pImageFirst = nId == IDC_CERT_PICTURE1 ? m_pImage1 : m_pImage2;
        viewer.m_pImageSecond = nId == IDC_CERT_PICTURE1 ? m_pImage2 : m_pImage1;
        viewer.DoModal();
    }
    return CBaseDialog::OnCommand(wParam, lParam);
}

void CLTLLineInfoDlg::OnComplaint()
{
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
    CPaintDC dc(this);
    CRect R;
    GetClientRect(&R);
    CRect I(R.left + 3, R.top + 30, R.right - 3, R.bottom - 3);
    if (I.Width() <= 0 || I.Height() <= 0)
        return;
    Gdiplus::Bitmap bitmap(I.Width(), I.Height(), PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&bitmap);
        g.TranslateTransform((float)-I.left, (float)-I.top);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        HDC hDC = dc.GetSafeHdc();
        HGDIOBJ hOld = ::SelectObject(hDC, m_fontText.m_hObject);
        Gdiplus::Font text(hDC);
        ::SelectObject(hDC, m_fontPhone.m_hObject);
        Gdiplus::Font phone(hDC);
        ::SelectObject(hDC, hOld);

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
        SplitString(m_line.biz_scope_names, routes, L'#');
        const CRect rcRoutes = ChildRect(this, IDC_LTLINFO_ROUTES_CAPTION);
        for (int i = 0; i < routes.GetSize(); i++)
            DrawInfoText(g, text, routes[i], 0xff000000, Gdiplus::StringAlignmentNear,
                         Gdiplus::StringAlignmentCenter,
                         Gdiplus::RectF((float)(rcRoutes.right + 20), (float)(rcRoutes.top + 27 * i),
                                        (float)(I.right - rcRoutes.right - 20), 25));

        const CRect rcPhone = ChildRect(this, IDC_LTLINFO_PHONE_CAPTION);
        Gdiplus::RectF box((float)(rcPhone.right + 18), (float)(rcPhone.top - 7),
                           (float)(I.right - rcPhone.right - 18), (float)(rcPhone.Height() + 17));
        Gdiplus::SolidBrush white(0xffffffff);
        g.FillRectangle(&white, box);
        DrawInfoText(g, phone, FormatLinePhone(m_line.phone), 0xff2aa7db, Gdiplus::StringAlignmentNear,
                     Gdiplus::StringAlignmentCenter, box);

        Gdiplus::Pen dashed(0xffe4e4e4, 1);
        dashed.SetDashStyle(Gdiplus::DashStyleDash);
        g.DrawLine(&dashed, (int)I.left, (int)I.top + 50, (int)I.right, (int)I.top + 50);
        g.DrawLine(&dashed, (int)I.left, (int)I.top + 200, (int)I.right, (int)I.top + 200);
    }
    Gdiplus::Graphics target(dc.GetSafeHdc());
    target.DrawImage(&bitmap, I.left, I.top, I.Width(), I.Height());
}

HBRUSH CLTLLineInfoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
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

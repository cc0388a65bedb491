/*
 * Implements the account page that shows the signed-in user's profile. Each activation starts a
 * worker thread that asks for the profile, or builds a sample one in local mode. The worker posts
 * the parsed result, tagged with a request number, back as WM_PROFILE_RESULT. The page applies
 * only results newer than the last one applied, then stores the profile in the common data and
 * keeps the business-scope rows for painting. The first applied profile also starts the downloads
 * of the two certification pictures. Each finished download (WM_DOWNLOAD_DONE, tag 1 or 2) becomes
 * an image button that opens both pictures in CImageDialog. The page also places a build-date
 * version label.
 */
#include "client/account/ModuleMyInfoDlg.h"
#include "client/base/PageUtil.h"
#include "client/base/ServiceReply.h"
#include "common/ServiceRequest.h"
#include "client/base/ShellWorkers.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/FileUtil.h"
#include "common/ImageRect.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/PhotoTmpPaths.h"
#include "common/TextConvert.h"
#include "resources/ShellRes.h"
#include "ui/ImageDialog.h"

#include <json/json.h>

#include <algorithm>
#include <memory>

namespace
{
const wchar_t g_strParseFailedLog[] = L"登录数据解析失败";
const wchar_t g_strProfileFailedFormat[] = L"获取用户信息失败，错误码%d。";
const wchar_t g_strHeading[] = L"基本信息";
const wchar_t g_strScopeCities[] = L"业务城市：";
const wchar_t g_strScopeRegular[] = L"常跑城市：";
const wchar_t g_strScopeLines[] = L"主营线路：";
const wchar_t g_strNoPicture[] = L"image\\NoPic.jpg";

// The profile the developer local mode shows (no service behind it): a
// line operator with two lines and both certification pictures.
Json::Value SampleProfile()
{
    // Used only by ParseProfile in local mode, in place of the reply. Its biz_scope holds two
    // "first-second" code pairs because user_type is 2.
    Json::Value root(Json::objectValue);
    root["user_id"] = 10001;
    root["user_type"] = 2;
    root["user_name"] = ToUtf8String(L"演示用户");
    root["org_name"] = ToUtf8String(L"北京顺达通物流有限公司");
    root["org_address"] = ToUtf8String(L"北京市丰台区新发地物流园B区12号");
    root["vcoin_count"] = 100;
    root["biz_scope"] = "#120000-270100#120000-370000#";
    root["id_card_no"] = "110106********3517";
    root["certimg1"] = ToUtf8String(KV_HTTP KV_PICTURE_HOST L"/cert/10001_1.png");
    root["certimg2"] = ToUtf8String(KV_HTTP KV_PICTURE_HOST L"/cert/10001_2.png");
    return root;
}

// Drawing stops at y 380; the picture boxes end 30 pixels above it.
const int g_nDrawHeight = 380;
const int g_nDrawMaxWidth = 900;
} // namespace

// Everything the worker thread needs. The page is reached only through its window handle, by a
// posted message, and nRequest lets the page drop replies that have been superseded.
struct CModuleMyInfoDlg::ProfileJobInfo
{
    HWND hPage = nullptr;
    int nRequest = 0;
    bool bLocalMode = false;
};

IMPLEMENT_DYNAMIC(CModuleMyInfoDlg, CModuleBaseDlg)

BEGIN_MESSAGE_MAP(CModuleMyInfoDlg, CModuleBaseDlg)
ON_MESSAGE(WM_PROFILE_RESULT, OnProfileResult)
ON_MESSAGE(WM_DOWNLOAD_DONE, OnDownloadDone)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_MYINFO_LOGOUT, OnLogoutClicked)
END_MESSAGE_MAP()

CModuleMyInfoDlg::CModuleMyInfoDlg() : CModuleBaseDlg(IDD)
{
    m_bShowTitleBar = 0;
}

CModuleMyInfoDlg::~CModuleMyInfoDlg()
{
    // Each downloaded picture is released before its file is deleted. The shared placeholder under
    // the program directory is never deleted. The image buttons are destroyed with the page.
    m_scopeList.RemoveAll();
    const CString strPlaceholder = GetExeDir() + g_strNoPicture;
    struct
    {
        Gdiplus::Image*& pPicture;
        const CString& strPath;
        CKVButton*& pButton;
    } pictures[] = {{m_pPicture1, m_strPicturePath1, m_pPictureButton1},
                    {m_pPicture2, m_strPicturePath2, m_pPictureButton2}};
    for (auto& p : pictures)
    {
        delete p.pPicture; // lets go of the file
        p.pPicture = nullptr;
        if (!p.strPath.IsEmpty() && p.strPath != strPlaceholder)
            DeleteLocalFile(p.strPath);
        if (p.pButton)
        {
            if (::IsWindow(p.pButton->m_hWnd))
                p.pButton->DestroyWindow();
            delete p.pButton;
            p.pButton = nullptr;
        }
    }
    m_fontHeading.DeleteObject();
    m_fontScope.DeleteObject();
}

void CModuleMyInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CModuleBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MYINFO_LOGOUT, m_btnLogout);
    DDX_Control(pDX, IDC_MYINFO_LOADING1, m_picLoading1);
    DDX_Control(pDX, IDC_MYINFO_LOADING2, m_picLoading2);
}

BOOL CModuleMyInfoDlg::OnInitDialog()
{
    CModuleBaseDlg::OnInitDialog();
    // Heading font size 14 and scope font size 16, as passed to CreatePageFont.
    CreatePageFont(m_fontHeading, 14);
    CreatePageFont(m_fontScope, 16);
    // The downloader reports finished downloads to this page as WM_DOWNLOAD_DONE.
    m_downloader.m_hNotifyWnd = m_hWnd;
    // The scope heading stays hidden until RefreshTexts finds rows to show under it.
    GetDlgItem(IDC_MYINFO_SCOPE_LABEL)->ShowWindow(SW_HIDE);
    const CString strLoading = KvImagePath(L"image\\loading.gif");
    for (CKVAnimPicture* pPicture : {&m_picLoading1, &m_picLoading2})
        if (pPicture->Load(strLoading))
            pPicture->Draw();
    SetDlgItemText(IDC_MYINFO_VERSION, GetVersionText(CString(_CRT_WIDE(__DATE__))));
    // The first profile request is started from here; later activations start new ones.
    OnModuleActivate();
    return TRUE;
}

void CModuleMyInfoDlg::LayoutControls()
{
    CWnd* pVersion = GetDlgItem(IDC_MYINFO_VERSION);
    if (!pVersion)
        return;
    CRect rcPage, rcLabel;
    GetClientRect(&rcPage);
    pVersion->GetWindowRect(&rcLabel);
    // Keeps the version label at its own size in the bottom-right corner, 6 pixels above the
    // page's bottom edge.
    pVersion->MoveWindow(rcPage.right - rcLabel.Width(), rcPage.bottom - 6 - rcLabel.Height(),
                         rcLabel.Width(), rcLabel.Height());
}

// ---- the profile request ---------------------------------------------------------

void CModuleMyInfoDlg::OnModuleActivate()
{
    CCommonData* pData = GetCommonData();
    // Nobody signed in (a cancelled login, an expired session): nothing to
    // ask for, and the program's end then waits for no request.
    if (!pData || (!pData->m_bLoggedIn && !pData->m_bLocalMode))
        return;
    // Each activation gets the next request number. Replies can arrive in any order, and
    // OnProfileResult applies only a number above the last one applied.
    ProfileJobInfo* pJob = new ProfileJobInfo;
    pJob->hPage = m_hWnd;
    pJob->nRequest = ++m_nLastRequest;
    pJob->bLocalMode = pData->m_bLocalMode != 0;
    if (!CShellWorkers::Start(ProfileThreadProc, pJob)) // the program's end waits for it
        delete pJob;
}

UINT __cdecl CModuleMyInfoDlg::ProfileThreadProc(LPVOID pParam)
{
    // The thread owns the job from here, so it is freed whichever way RequestProfile returns.
    std::unique_ptr<ProfileJobInfo> pJob((ProfileJobInfo*)pParam);
    if (pJob)
        RequestProfile(*pJob);
    return 0;
}

void CModuleMyInfoDlg::RequestProfile(const ProfileJobInfo& job)
{
    CString strReply;
    int nResult = GetServiceRequest(g_strUrlProfile, nullptr, EXPIRY_RETURN_ONLY, strReply);
    std::unique_ptr<ProfileResultInfo> pResult(new ProfileResultInfo);
    pResult->nRequest = job.nRequest;
    int nCode = nResult;
    // The code posted depends on the reply. A null reply gives -99, a readable reply gives 0 or -1
    // depending on ParseProfile, and a failed reply keeps the request's own result. An expired
    // session posts nothing, and the result object is freed here.
    switch (SortServiceReply(nResult, strReply, true))
    {
    case SERVICE_REPLY_NULL:
        nCode = -99;
        break;
    case SERVICE_REPLY_EXPIRED:
        return; // the main window asks to log in again; nothing goes to the page
    case SERVICE_REPLY_READABLE:
        nCode = ParseProfile(strReply, nResult, job.bLocalMode, *pResult) ? 0 : -1;
        break;
    case SERVICE_REPLY_FAILED:
        break;
    }
    // If the page's window is gone, the post fails and the unique_ptr still frees the result.
    if (::PostMessageW(job.hPage, WM_PROFILE_RESULT, (WPARAM)nCode, (LPARAM)pResult.get()))
        pResult.release(); // the page frees it
}

bool CModuleMyInfoDlg::ParseProfile(const CString& strReply, int nResult, bool bLocalMode,
                                    ProfileResultInfo& result)
{
    Json::Value root;
    bool bParsed = true;
    // In local mode the reply is ignored and the sample profile is parsed instead.
    if (bLocalMode)
        root = SampleProfile();
    else
        bParsed = ParseJsonReply(strReply, root);
    // A 400 result fails even when its body parsed. This check runs before the profile is read.
    if (nResult == 400)
        return false;
    ProfileInfo profile;
    if (!bParsed || !root.isObject() || !profile.ReadFrom(root))
    {
        WritePageLog(g_strParseFailedLog);
        return false;
    }
    result.profile = profile;
    result.scopeList.RemoveAll();
    result.strScopeHeading.Empty();
    CStringArray entries;
    // biz_scope is split on '#'. In the sample, an element "120000-270100" gives a first code of
    // 120000 from Left(6) and a second of 270100 from Right(6) for user type 2. Types 1, 3 and 5
    // read one code per element.
    SplitString(profile.biz_scope, entries, L'#');
    if (entries.GetSize() == 0)
        return true;
    switch (profile.user_type)
    {
    case 1:
    case 3:
    case 5:
        // Type 3 gets the regular-cities heading, and types 1 and 5 the business-cities heading.
        // Any other type keeps an empty heading, which hides the label.
        result.strScopeHeading = profile.user_type == 3 ? g_strScopeRegular : g_strScopeCities;
        for (int i = 0; i < entries.GetSize(); ++i)
        {
            BizScopeInfo entry;
            entry.nFirstCode = _wtoi(entries[i]);
            result.scopeList.AddTail(entry);
        }
        break;
    case 2:
        result.strScopeHeading = g_strScopeLines;
        for (int i = 0; i < entries.GetSize(); ++i)
        {
            BizScopeInfo entry;
            entry.nFirstCode = _wtoi(entries[i].Left(6));
            entry.nSecondCode = _wtoi(entries[i].Right(6));
            result.scopeList.AddTail(entry);
        }
        break;
    default:
        break; // no heading, no rows
    }
    return true;
}

LRESULT CModuleMyInfoDlg::OnProfileResult(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<ProfileResultInfo> pResult((ProfileResultInfo*)lParam);
    // Dropping stale replies also frees them, since the unique_ptr owns the message's object
    // either way.
    if (!pResult || pResult->nRequest <= m_nApplied)
        return 0; // a newer reply was applied already
    m_nApplied = pResult->nRequest;
    const int nCode = (int)wParam;
    CCommonData* pData = GetCommonData();
    if (nCode != 0)
    {
        CString strText;
        strText.Format(g_strProfileFailedFormat, nCode);
        // In local mode the failure is only logged, not shown in a message box.
        if (pData && !pData->m_bLocalMode)
            MessageBox(strText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        WritePageLog(strText);
        return 0;
    }
    // The common data holds the profile; RefreshTexts, DownloadPictures and OnPaint read it back
    // from there.
    if (pData)
        pData->SetProfile(pResult->profile);
    m_scopeList.RemoveAll();
    for (POSITION pos = pResult->scopeList.GetHeadPosition(); pos;)
        m_scopeList.AddTail(pResult->scopeList.GetNext(pos));
    CWnd* pHeading = GetDlgItem(IDC_MYINFO_SCOPE_LABEL);
    if (pResult->strScopeHeading.IsEmpty())
        pHeading->ShowWindow(SW_HIDE);
    else
        pHeading->SetWindowText(pResult->strScopeHeading);
    // The certification pictures are downloaded at most once per page, even when later profile
    // requests succeed.
    if (!m_bPicturesRequested)
    {
        m_bPicturesRequested = 1;
        DownloadPictures();
    }
    RefreshTexts();
    return 0;
}

void CModuleMyInfoDlg::RefreshTexts()
{
    CCommonData* pData = GetCommonData();
    ProfileInfo profile = pData ? pData->GetProfile() : ProfileInfo();
    SetDlgItemText(IDC_MYINFO_ORG, profile.org_name);
    SetDlgItemText(IDC_MYINFO_ADDRESS, profile.org_address);
    CString strVcoin;
    strVcoin.Format(L"%d", profile.vcoin_count);
    SetDlgItemText(IDC_MYINFO_VCOIN, strVcoin);
    SetDlgItemText(IDC_MYINFO_IDCARD, profile.id_card_no);
    // The heading label's text was set in OnProfileResult; it is shown only once there are rows to
    // draw beneath it.
    if (!m_scopeList.IsEmpty())
        GetDlgItem(IDC_MYINFO_SCOPE_LABEL)->ShowWindow(SW_SHOW);
    Invalidate(TRUE);
}

// ---- certification pictures -----------------------------------------------------

void CModuleMyInfoDlg::DownloadPictures()
{
    // Both downloads get fresh temporary paths. The destructor deletes these files unless the path
    // has since been replaced by the placeholder.
    MakePhotoTmpPaths(m_strPicturePath1, m_strPicturePath2);
    CCommonData* pData = GetCommonData();
    ProfileInfo profile = pData ? pData->GetProfile() : ProfileInfo();
    // The tags 1 and 2 come back as wParam of WM_DOWNLOAD_DONE and select which picture
    // ShowPicture fills.
    m_downloader.Start(profile.certimg1, m_strPicturePath1, 1);
    m_downloader.Start(profile.certimg2, m_strPicturePath2, 2);
}

LRESULT CModuleMyInfoDlg::OnDownloadDone(WPARAM wParam, LPARAM lParam)
{
    // Other tags are ignored; lParam non-zero means the download succeeded.
    if (wParam == 1 || wParam == 2)
        ShowPicture((int)wParam, lParam != 0);
    return 0;
}

void CModuleMyInfoDlg::ShowPicture(int nTag, bool bPresent)
{
    CString& strPath = nTag == 1 ? m_strPicturePath1 : m_strPicturePath2;
    Gdiplus::Image*& pPicture = nTag == 1 ? m_pPicture1 : m_pPicture2;
    CKVButton*& pButton = nTag == 1 ? m_pPictureButton1 : m_pPictureButton2;
    CKVAnimPicture& loading = nTag == 1 ? m_picLoading1 : m_picLoading2;

    bool bNoPicture = false;
    // A failed download or a missing file switches to the shared placeholder. The placeholder's
    // button is disabled, and the destructor never deletes that file.
    if (!bPresent || ::GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES)
    {
        strPath = GetExeDir() + g_strNoPicture;
        bNoPicture = true;
    }
    delete pPicture;
    pPicture = new Gdiplus::Image(strPath.GetString());

    // Picture 1 goes in x 20–165 and picture 2 in x 185–330. Both start 20 pixels below the photo
    // label and end at y 350. The box is fitted to the picture's size only when it loaded with a
    // non-zero width.
    CRect rcBox(nTag == 1 ? 20 : 185, ChildRect(this, IDC_MYINFO_PHOTO_LABEL).bottom + 20,
                nTag == 1 ? 165 : 330, g_nDrawHeight - 30);
    if (pPicture->GetLastStatus() == Gdiplus::Ok && pPicture->GetWidth() > 0)
        FitImageRect(rcBox, (int)pPicture->GetWidth(), (int)pPicture->GetHeight(), 1);

    // Each call replaces the picture's button with a new one showing the current path in every
    // state.
    if (pButton)
    {
        if (::IsWindow(pButton->m_hWnd))
            pButton->DestroyWindow();
        delete pButton;
    }
    pButton = new CKVButton;
    pButton->m_strNormalImage = strPath;
    pButton->m_strHoverImage = strPath;
    pButton->m_strDisabledImage = strPath;
    pButton->Create(L"", WS_CHILD | WS_VISIBLE, rcBox, this,
                    nTag == 1 ? IDC_MYINFO_PICTURE1 : IDC_MYINFO_PICTURE2);
    pButton->m_bImageMode = 1;
    if (bNoPicture && pButton->m_bEnabled)
        pButton->EnableButton(false);
    // The loading animation for this picture is stopped and hidden once its picture, or the
    // placeholder, is in place.
    if (loading.m_bPlaying)
    {
        loading.Stop();
        loading.ShowWindow(SW_HIDE);
    }
}

BOOL CModuleMyInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nId = LOWORD(wParam);
    // The clicked picture is shown first and the other second. Both pointers stay owned by the
    // page and are not freed by the dialog.
    if (HIWORD(wParam) == BN_CLICKED && (nId == IDC_MYINFO_PICTURE1 || nId == IDC_MYINFO_PICTURE2))
    {
        CImageDialog dlg(this);
        dlg.m_pImageFirst = nId == IDC_MYINFO_PICTURE1 ? m_pPicture1 : m_pPicture2;
        dlg.m_pImageSecond = nId == IDC_MYINFO_PICTURE1 ? m_pPicture2 : m_pPicture1;
        dlg.DoModal(); // the pictures stay the page's
    }
    return CModuleBaseDlg::OnCommand(wParam, lParam);
}

void CModuleMyInfoDlg::OnLogoutClicked()
{
    // The request is posted, so the page's parent handles the restart after this click returns.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_LOGOUT_RESTART, 0, 0);
}

// ---- drawing --------------------------------------------------------------------------

CString CModuleMyInfoDlg::ScopeRowText(const BizScopeInfo& entry, int nUserType)
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return CString();
    // Area names come from the common data's codes. A line (type 2) reads "first - second", types
    // 1, 3 and 5 show one name, and any other type gives an empty row.
    switch (nUserType)
    {
    case 1:
    case 3:
    case 5:
        return pData->GetAreaName(entry.nFirstCode);
    case 2: {
        CString str;
        str.Format(L"%s - %s", pData->GetAreaName(entry.nFirstCode).GetString(),
                   pData->GetAreaName(entry.nSecondCode).GetString());
        return str;
    }
    default:
        return CString();
    }
}

void CModuleMyInfoDlg::OnPaint()
{
    PaintPageOffscreen(this, [&](Gdiplus::Graphics& g, HDC hDC, const CRect& rcClient) {
        // The drawn area is clipped to 900 pixels wide and ends at y 380, whatever the page's
        // size. A 26-pixel band at the top holds the heading.
        const int nAreaWidth = std::min((int)rcClient.right, g_nDrawMaxWidth) - rcClient.left;
        const int nAreaHeight = g_nDrawHeight - rcClient.top;
        Gdiplus::SolidBrush band(Gdiplus::Color(0xffe2ecf4));
        g.FillRectangle(&band, rcClient.left, rcClient.top, nAreaWidth, 26);
        Gdiplus::Pen frame(Gdiplus::Color(0xffd3d3d3), 1);
        g.DrawRectangle(&frame, rcClient.left, rcClient.top, nAreaWidth - 1, nAreaHeight - 1);

        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        {
            Gdiplus::Font font(hDC, (HFONT)m_fontHeading.m_hObject);
            Gdiplus::SolidBrush brush(Gdiplus::Color(0xff004293));
            g.DrawString(g_strHeading, -1, &font,
                         Gdiplus::RectF((Gdiplus::REAL)(rcClient.left + 10),
                                        (Gdiplus::REAL)(rcClient.top + 2), (Gdiplus::REAL)(nAreaWidth - 10),
                                        26),
                         &format, &brush);
        }
        if (!m_scopeList.IsEmpty())
        {
            CCommonData* pData = GetCommonData();
            const int nUserType = pData ? pData->GetProfile().user_type : -1;
            CRect rcHeading = ChildRect(this, IDC_MYINFO_SCOPE_LABEL);
            // Rows of types other than 2 are indented 40 pixels more. The first row starts 20
            // pixels below the heading label and is 25 high.
            CRect rcRow(rcHeading.left + 10 + (nUserType == 2 ? 0 : 40), rcHeading.bottom + 20,
                        rcHeading.left + 260, rcHeading.bottom + 45);
            Gdiplus::Font font(hDC, (HFONT)m_fontScope.m_hObject);
            Gdiplus::SolidBrush black(Gdiplus::Color(0xff000000));
            for (POSITION pos = m_scopeList.GetHeadPosition(); pos;)
            {
                CString strRow = ScopeRowText(m_scopeList.GetNext(pos), nUserType);
                g.DrawString(strRow.GetString(), -1, &font,
                             Gdiplus::RectF((Gdiplus::REAL)rcRow.left, (Gdiplus::REAL)rcRow.top,
                                            (Gdiplus::REAL)rcRow.Width(), (Gdiplus::REAL)rcRow.Height()),
                             &format, &black);
                // Each next row starts 2 pixels below the previous one and is 25 high. For
                // example, a label bottom of 100 gives rows 120–145, 147–172 and 174–199.
                const int nBottom = rcRow.bottom;
                rcRow.top = nBottom + 2;
                rcRow.bottom = nBottom + 27;
            }
        }
    });
}

HBRUSH CModuleMyInfoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CModuleBaseDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    // Label texts are grey and the coin count is red. Every control keeps the base class's brush.
    switch (pWnd ? pWnd->GetDlgCtrlID() : 0)
    {
    case IDC_MYINFO_ORG_LABEL:
    case IDC_MYINFO_ADDRESS_LABEL:
    case IDC_MYINFO_VCOIN_LABEL:
    case IDC_MYINFO_IDCARD_LABEL:
    case IDC_MYINFO_PHOTO_LABEL:
    case IDC_MYINFO_SCOPE_LABEL:
        pDC->SetTextColor(RGB(100, 100, 100));
        break;
    case IDC_MYINFO_VCOIN:
        pDC->SetTextColor(RGB(255, 0, 0));
        break;
    }
    return hbr;
}

// ---- version label -------------------------------------------------------------------

CString CModuleMyInfoDlg::GetVersionText(const CString& strBuildDate)
{
    static const wchar_t* const s_months[] = {L"jan", L"feb", L"mar", L"apr", L"may", L"jun",
                                              L"jul", L"aug", L"sep", L"oct", L"nov", L"dec"};
    // __DATE__ pads a one-digit day with a space. Double spaces are collapsed so the three fields
    // are split by single spaces.
    CString strDate(strBuildDate);
    while (strDate.Find(L"  ") >= 0)
        strDate.Replace(L"  ", L" ");
    const int nFirst = strDate.Find(L' '), nLast = strDate.ReverseFind(L' ');
    CString strResult;
    if (nFirst > 0 && nLast > 0)
    {
        CString strMonth = strDate.Left(nFirst), strYear = strDate.Right(nLast - 1),
                strDay = strDate.Mid(nFirst + 1, nLast - nFirst - 1);
        strMonth.Trim();
        strYear.Trim();
        strDay.Trim();
        // For example, "May  2 2016" gives month "05", year "16" and day "02", so the result is
        // "版本号:" + version + ".160502". A month name not in the table stays as written.
        if (!strMonth.IsEmpty() && !strYear.IsEmpty() && !strDay.IsEmpty())
        {
            CString strLower(strMonth);
            strLower.MakeLower();
            for (int i = 0; i < 12; ++i)
                if (strLower == s_months[i])
                    strMonth.Format(L"%02d", i + 1);
            if (strYear.GetLength() > 2)
                strYear = strYear.Right(2);
            if (strDay.GetLength() == 1)
                strDay = L"0" + strDay;
            strResult.Format(L"版本号:%s.%s%s%s", g_strVersion, strYear.GetString(), strMonth.GetString(),
                             strDay.GetString());
            return strResult;
        }
    }
    // If the date has fewer than three fields, only the version is shown.
    strResult.Format(L"版本号:%s", g_strVersion);
    return strResult;
}

// CModuleMyInfoDlg: module 8, the page behind the user panel of the module
// bar: firm name and address, Vcoin, ID-card number, the two certification
// pictures, the business scope, the program version and a log-out button.
// Every activation asks for the profile ("profile") on a worker thread; the
// pictures are downloaded once, after the first successful reply.
//
// Threads: each request has a number. Its worker reads and parses the reply
// into a ProfileResultInfo of its own and posts it with WM_PROFILE_RESULT
// (wParam the result code, lParam the record, freed by the page; freed by
// the worker when the post fails). The page applies a result only when it is
// newer than the last one applied, so an older reply never overwrites a
// newer one; m_profile, m_scopeList and the heading change only here, on the
// UI thread. Downloads report with WM_DOWNLOAD_DONE.
#pragma once

#include "client/base/ModuleBaseDlg.h"
#include "common/AsyncDownloader.h"
#include "common/ProfileInfo.h"
#include "ui/KVAnimPicture.h"
#include "ui/KVButton.h"

// One entry of the business scope: a city (second code 0) or a line.
struct BizScopeInfo
{
    int nFirstCode = 0;
    int nSecondCode = 0;
};

// What one profile request brought back.
struct ProfileResultInfo
{
    int nRequest = 0;        // the request's number
    ProfileInfo profile;
    CList<BizScopeInfo> scopeList;
    CString strScopeHeading; // empty: control 1112 stays hidden
};

class CModuleMyInfoDlg : public CModuleBaseDlg
{
    DECLARE_DYNAMIC(CModuleMyInfoDlg)

public:
    static const UINT IDD = 124;

    CModuleMyInfoDlg();
    ~CModuleMyInfoDlg() override;

    void LayoutControls() override;
    void OnModuleActivate() override;

    // Reads a reply of "profile" (nResult the request's result, 0 or 400)
    // into the record; false when it is not a profile.
    static bool ParseProfile(const CString& strReply, int nResult, bool bLocalMode, ProfileResultInfo& result);
    // "版本号:1.41.151019" from a build date in the compiler's form ("Oct 19 2015").
    static CString GetVersionText(const CString& strBuildDate);
    // The text of one scope row for the user type.
    static CString ScopeRowText(const BizScopeInfo& entry, int nUserType);

    CList<BizScopeInfo> m_scopeList;
    CFont m_fontHeading;
    CFont m_fontScope;
    CString m_strPicturePath1;
    CString m_strPicturePath2;
    Gdiplus::Image* m_pPicture1 = nullptr;
    Gdiplus::Image* m_pPicture2 = nullptr;
    CKVButton* m_pPictureButton1 = nullptr;
    CKVButton* m_pPictureButton2 = nullptr;
    CAsyncDownloader m_downloader;
    CKVButton m_btnLogout;
    CKVAnimPicture m_picLoading1;
    CKVAnimPicture m_picLoading2;
    int m_bPicturesRequested = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg LRESULT OnProfileResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDownloadDone(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnLogoutClicked();
    DECLARE_MESSAGE_MAP()

    struct ProfileJobInfo;
    static UINT __cdecl ProfileThreadProc(LPVOID pParam);
    static void RequestProfile(const ProfileJobInfo& job);
    void RefreshTexts();
    void DownloadPictures();
    void ShowPicture(int nTag, bool bPresent);

    int m_nLastRequest = 0; // number of the newest request started
    int m_nApplied = 0;     // number of the newest result applied
};

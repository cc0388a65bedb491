// CLTLLineInfoDlg: the modal details of one line ("详细信息"): what the card
// holds, and the operator's two certificate pictures, found through the firm
// profile ("social/firms", on a worker) and downloaded into PhotoTmp under
// time-stamp names; both files are deleted when the dialog closes.
//
// The firm worker posts WM_FIRM_INFO_RESULT (wParam the result code, lParam
// a FirmInfo the dialog frees, or null) through the dialog's result target:
// once the dialog goes the post fails and the worker frees it, and a result
// still queued goes with the dialog. Downloads report through the
// downloader, which removes a file that arrives after the dialog has gone.
#pragma once

#include "client/hall/FirmInfo.h"
#include "client/lines/LTLLineInfo.h"
#include "common/AsyncDownloader.h"
#include "ui/BaseDialog.h"
#include "ui/KVAnimPicture.h"
#include "ui/KVButton.h"

#include <memory>

class CResultTarget;

class CLTLLineInfoDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CLTLLineInfoDlg)

public:
    explicit CLTLLineInfoDlg(CWnd* pParent = nullptr);
    ~CLTLLineInfoDlg() override;

    // A firm reply read into the profile; false when it does not parse (logged).
    static bool ParseFirmInfo(const CString& strReply, FirmInfo& firm);

    LTLLineInfo m_line;
    CKVButton m_btnComplaint;
    CFont m_fontText;
    CFont m_fontPhone;
    FirmInfo m_firm; // of it only the two certificate pictures are used
    Gdiplus::Image* m_pImage1 = nullptr; // owned
    Gdiplus::Image* m_pImage2 = nullptr; // owned
    CString m_strPath1;
    CString m_strPath2;
    CKVButton* m_pPicture1 = nullptr; // owned
    CKVButton* m_pPicture2 = nullptr; // owned
    CAsyncDownloader m_downloader;
    CKVAnimPicture m_loading1;
    CKVAnimPicture m_loading2;

    void DownloadCertificates();
    afx_msg void OnComplaint();
    afx_msg LRESULT OnFirmInfoResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDownloadDone(WPARAM wParam, LPARAM lParam);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    struct FirmJobInfo
    {
        std::shared_ptr<CResultTarget> pDlg;
        int nLineId = 0;
    };
    std::shared_ptr<CResultTarget> m_pResultTarget;
    static UINT __cdecl FirmThreadProc(LPVOID pParam);
    static void RequestFirmInfo(const FirmJobInfo& job);
};

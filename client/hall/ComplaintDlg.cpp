/*
 * A modal dialog where the user picks a reason, may write a text and sends one complaint about a
 * user. The send runs on a detached thread with a copy of the inputs; the result comes back as
 * WM_COMPLAINT_RESULT, with a code in wParam and, for a refusal, a new CString in lParam.
 * CHandOver, shared by the dialog and the thread, holds the window handle under a lock and is
 * cleared when the window goes, so the thread then drops its result.
 */
#include "client/hall/ComplaintDlg.h"

#include "client/base/ResultTarget.h"
#include "client/base/ServiceReply.h"
#include "client/hall/HallLooks.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/ServiceRequest.h"
#include "common/TextConvert.h"
#include "mfc/MessageBox.h"
#include "resources/OrdersRes.h"

#include <memory>

#include <json/json.h>


namespace
{
const wchar_t g_strTitle[] = L"用户投诉";
const wchar_t g_strDone[] = L"投诉成功";
const wchar_t g_strFailed[] = L"投诉失败，错误码%d。";
const wchar_t g_strUnknown[] =
    L"网络中断，未收到投诉结果，投诉可能已经提交。请勿重复投诉；如需确认，请致电客服热线 " KV_SERVICE_PHONE L"。";
} // namespace

// Owned through shared_ptr, so the thread can still lock it after the dialog is deleted.
class CComplaintDlg::CHandOver
{
public:
    CCriticalSection m_cs;
    HWND m_hDlg = nullptr; // null once the dialog is gone
};

IMPLEMENT_DYNAMIC(CComplaintDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CComplaintDlg, CBaseDialog)
ON_MESSAGE(WM_COMPLAINT_RESULT, OnComplaintResult)
ON_BN_CLICKED(IDC_COMPLAINT_SEND, OnComplain)
ON_COMMAND_RANGE(IDC_COMPLAINT_REASON_1, IDC_COMPLAINT_REASON_5, OnReason)
ON_COMMAND_RANGE(IDC_COMPLAINT_REASON_OTHER, IDC_COMPLAINT_REASON_OTHER, OnReason)
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CComplaintDlg::CComplaintDlg(CWnd* pParent)
    : CBaseDialog(IDD_ORDER_COMPLAINT, pParent), m_nTargetUserId(0), m_pHandOver(std::make_shared<CHandOver>())
{
    m_bNoMinimize = 1;
}

CComplaintDlg::~CComplaintDlg()
{
    {
        // Cleared here as well, in case OnDestroy did not run.
        CSingleLock lock(&m_pHandOver->m_cs);
        m_pHandOver->m_hDlg = nullptr;
    }
}

void CComplaintDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMPLAINT_SEND, m_btnComplain);
    DDX_Text(pDX, IDC_COMPLAINT_TEXT, m_strOtherText);
}

BOOL CComplaintDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    {
        CSingleLock lock(&m_pHandOver->m_cs);
        m_pHandOver->m_hDlg = m_hWnd;
    }
    ::SendDlgItemMessageW(m_hWnd, IDC_COMPLAINT_TEXT, EM_LIMITTEXT, MAX_TEXT, 0);
    ::CheckRadioButton(m_hWnd, IDC_COMPLAINT_REASON_1, IDC_COMPLAINT_REASON_OTHER, IDC_COMPLAINT_REASON_1);
    // The first reason is checked and read at once, so a send without a click still carries a
    // reason.
    GetDlgItemText(IDC_COMPLAINT_REASON_1, m_strReason);
    m_btnComplain.ApplyFilledStyle();
    SetTitleText(g_strTitle);
    return TRUE;
}

void CComplaintDlg::OnReason(UINT nId)
{
    // The reason sent is the caption text of the chosen radio button.
    GetDlgItemText(nId, m_strReason);
}

void CComplaintDlg::OnComplain()
{
    UpdateData(TRUE);
    // One press, one complaint: the button is held until the answer came.
    m_btnComplain.EnableButton(false);
    // The button is enabled again at once only when the thread could not start.
    if (!SendComplaint())
        m_btnComplain.EnableButton(true);
}

void CComplaintDlg::OnDestroy()
{
    {
        CSingleLock lock(&m_pHandOver->m_cs);
        m_pHandOver->m_hDlg = nullptr;
    }
    // A result posted but not read yet goes with the window.
    FreeQueuedResults(m_hWnd, WM_COMPLAINT_RESULT, [](WPARAM, LPARAM lParam) { delete (CString*)lParam; });
    CBaseDialog::OnDestroy();
}

bool CComplaintDlg::SendComplaint()
{
    struct CComplaintJob
    {
        std::shared_ptr<CHandOver> pHandOver;
        int nTargetUserId;
        CString strReason;
        CString strText;
    };
    struct CProc
    {
        static UINT __cdecl Run(LPVOID pParam)
        {
            // The thread owns the job from here; the shared_ptr inside keeps the hand-over alive.
            std::unique_ptr<CComplaintJob> pJob((CComplaintJob*)pParam);
            CHandOver* pHand = pJob->pHandOver.get();
            Json::Value request(Json::objectValue);
            request["bad_user_id"] = (Json::Int64)pJob->nTargetUserId;
            request["order_id"] = 0;
            request["bid_id"] = 0;
            request["reasion_type"] = ToUtf8String(pJob->strReason);
            request["reasion_msg"] = ToUtf8String(pJob->strText);
            CString strReply;
            // Sent once; the reply of a success is not read, so a 200 whose
            // body was lost is the complaint made.
            int nResult = OnceRequestResult(PostServiceRequestOnce(g_strUrlSysComplaint, request, strReply), false);
            int nCode = nResult;
            CString* pText = nullptr;
            if (IsNullReply(strReply)) // an empty reply, whatever the status it came with
                nCode = -99;
            else if (nResult == 400)
            {
                // the refusal's words are all the dialog shows of it
                CString strLost;
                strLost.Format(g_strFailed, nResult);
                // The text travels to the dialog on the heap; once posted, the dialog deletes it.
                pText = new CString(ServiceRefusalText(strReply, strLost));
            }
            // A 401 posts nothing to the dialog.
            if (nResult != 401)
            {
                CSingleLock lock(&pHand->m_cs);
                // The lock is held across the post, so OnDestroy cannot clear the handle between
                // the check and the post; a failed post frees the text here.
                if (!pHand->m_hDlg || !::PostMessageW(pHand->m_hDlg, WM_COMPLAINT_RESULT, (WPARAM)nCode, (LPARAM)pText))
                    delete pText;
            }
            return 0;
        }
    };
    // The inputs are copied, so the thread never touches the dialog's members.
    CComplaintJob* pJob = new CComplaintJob{m_pHandOver, m_nTargetUserId, m_strReason, m_strOtherText};
    if (KvStartDetachedThread(CProc::Run, pJob))
        return true;
    delete pJob;
    return false;
}

LRESULT CComplaintDlg::OnComplaintResult(WPARAM wParam, LPARAM lParam)
{
    // Takes ownership of the refusal text, which is freed on every return.
    std::unique_ptr<CString> pText((CString*)lParam);
    int nCode = (int)wParam;
    CCommonData* pData = GetCommonData();
    if (pText)
    {
        // refused: the service's words (or the failure's code), and no code of our own after them
        KvMessageBox(m_hWnd, *pText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        if (pData)
            pData->WriteLog(*pText);
        m_btnComplain.EnableButton(true);
        return 0;
    }
    // Code 0 only: a success, or a 200 whose body was lost.
    if (nCode == 0)
    {
        KvMessageBox(m_hWnd, g_strDone, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        if (pData)
            pData->WriteLog(g_strDone);
        EndDialog(IDOK);
        return 0;
    }
    CString strText;
    // An unknown outcome warns against sending twice instead of showing a code.
    if (nCode == HTTP_OUTCOME_UNKNOWN)
        strText = g_strUnknown;
    else
        strText.Format(g_strFailed, nCode);
    KvMessageBox(m_hWnd, strText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
    if (pData)
        pData->WriteLog(strText);
    m_btnComplain.EnableButton(true); // the user may try again
    return 0;
}

HBRUSH CComplaintDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The complaint text box keeps the default colouring instead of the dialog's.
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_COMPLAINT_TEXT)
        return (HBRUSH)Default();
    return CBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

/*
 * Lets the user choose a password, sends it to the service on a worker thread and, once it is
 * accepted, stores it in the session and the remembered login. OnBtnConfirm checks both entries
 * and starts RequestSetPassword with a heap job. The worker turns the HTTP status into a result
 * code and posts a record back through the shared result target. OnSetPasswordResult re-enables
 * the button, then ends the dialog or shows the failure. Each copy of the password travels in a
 * job or result record whose destructor wipes it.
 */
#include "client/app/SetPwdDlg.h"
#include "client/app/RememberedLogin.h"
#include "common/ServiceRequest.h"
#include "client/app/ShellRules.h"
#include "client/base/ResultTarget.h"
#include "client/base/ShellWorkers.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/TextConvert.h"
#include "ShellRes.h"

#include <json/json.h>

#include <memory>

namespace
{
const wchar_t g_strTitle[] = L"设置密码";
const wchar_t g_strSetFailed[] = L"设置密码失败，错误码%d。";
const wchar_t g_strLogSetOk[] = L"设置密码成功";
const int g_nPasswordLimit = 16;
// The worker's "close as cancelled" after a 401: not a result to show.
const int g_nSessionExpiredResult = 401;

struct SetPwdJobInfo
{
    ~SetPwdJobInfo() { WipePassword(strPassword); }
    std::shared_ptr<CResultTarget> pDlg;
    CString strPassword;
};
} // namespace

SetPasswordResultInfo::~SetPasswordResultInfo()
{
    WipePassword(strPassword);
}

IMPLEMENT_DYNAMIC(CSetPwdDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CSetPwdDlg, CBaseDialog)
ON_BN_CLICKED(IDOK, OnBtnConfirm)
ON_BN_CLICKED(IDC_CHECK_REMEMBER_PWD, OnCheckRememberPwd)
ON_BN_CLICKED(IDC_CHECK_AUTO_LOGIN, OnCheckAutoLogin)
ON_MESSAGE(WM_SET_PASSWORD_RESULT, OnSetPasswordResult)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSetPwdDlg::CSetPwdDlg() : CBaseDialog(IDD_SETPWD_DIALOG, nullptr)
{
    m_bNoMinimize = 1;
}

CSetPwdDlg::~CSetPwdDlg() = default;

void CSetPwdDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EDIT_PASSWORD, m_strPassword);
    DDX_Text(pDX, IDC_EDIT_PASSWORD_AGAIN, m_strPasswordAgain);
    DDX_Check(pDX, IDC_CHECK_REMEMBER_PWD, m_bRememberPwd);
    DDX_Check(pDX, IDC_CHECK_AUTO_LOGIN, m_bAutoLogin);
    DDX_Control(pDX, IDOK, m_btnConfirm);
}

BOOL CSetPwdDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    ((CEdit*)GetDlgItem(IDC_EDIT_PASSWORD))->LimitText(g_nPasswordLimit);
    ((CEdit*)GetDlgItem(IDC_EDIT_PASSWORD_AGAIN))->LimitText(g_nPasswordLimit);
    SetTitleText(g_strTitle);
    CenterWindow();
    return TRUE;
}

void CSetPwdDlg::OnCheckRememberPwd()
{
    // Reads both boxes, lets ApplyRememberBoxes adjust the other one, then writes them back to the
    // controls.
    UpdateData(TRUE);
    ApplyRememberBoxes(true, m_bRememberPwd, m_bAutoLogin);
    UpdateData(FALSE);
}

void CSetPwdDlg::OnCheckAutoLogin()
{
    UpdateData(TRUE);
    ApplyRememberBoxes(false, m_bRememberPwd, m_bAutoLogin);
    UpdateData(FALSE);
}

void CSetPwdDlg::ShowMessage(const CString& strText)
{
    KvMessageBox(m_hWnd, strText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
}

void CSetPwdDlg::OnBtnConfirm()
{
    UpdateData(TRUE);
    CString strCheck = CheckNewPassword(m_strPassword, m_strPasswordAgain);
    if (!strCheck.IsEmpty())
    {
        ShowMessage(strCheck);
        return;
    }
    // Made once and reused by every later request, so a second click after a failure posts through
    // the same target that OnDestroy closes.
    if (!m_pResultTarget)
        m_pResultTarget = std::make_shared<CResultTarget>(m_hWnd);
    SetPwdJobInfo* pJob = new SetPwdJobInfo;
    pJob->pDlg = m_pResultTarget;
    pJob->strPassword = m_strPassword;
    m_btnConfirm.EnableWindow(FALSE);
    if (!CShellWorkers::Start(RequestSetPassword, pJob))
    {
        // Start did not take the job, so it is freed here, wiping its copy. A -2 with no record is
        // posted so that the handler re-enables the button and shows the failure code.
        delete pJob;
        PostMessage(WM_SET_PASSWORD_RESULT, (WPARAM)-2, 0);
    }
}

UINT CSetPwdDlg::RequestSetPassword(LPVOID pParam)
{
    // Owns the job for the whole run; its password copy is wiped when the worker returns.
    std::unique_ptr<SetPwdJobInfo> pJob((SetPwdJobInfo*)pParam);
    Json::Value request(Json::objectValue);
    request["CommonStr"] = ToUtf8String(pJob->strPassword);
    CString strReply;
    int nResult = SendServiceRequest(g_strUrlProfileUserPass, request, HTTP_VERB_PUT, true, strReply);
    SetPasswordResultInfo* pResult = new SetPasswordResultInfo;
    pResult->strPassword = pJob->strPassword;
    // A literal "null" reply fails as -99 whatever the status; a 400 keeps the service's text and
    // becomes -1; other codes pass unchanged.
    if (strReply == L"null")
        nResult = -99;
    else if (nResult == 401)
        nResult = g_nSessionExpiredResult; // the expiry goes to the main window below
    else if (nResult == 400)
    {
        pResult->bRefused = true;
        pResult->strRefusal = strReply;
        nResult = -1;
    }
    pJob->pDlg->PostOrFree(WM_SET_PASSWORD_RESULT, (WPARAM)nResult, pResult);
    // After the dialog's own close, so that the question comes once it has gone.
    if (nResult == g_nSessionExpiredResult)
        PostSessionExpired();
    return 0;
}

void CSetPwdDlg::OnDestroy()
{
    // A result posted but not read yet goes with the dialog (and its password).
    CloseResultTarget<SetPasswordResultInfo>(m_pResultTarget, m_hWnd, {WM_SET_PASSWORD_RESULT});
    CBaseDialog::OnDestroy();
}

LRESULT CSetPwdDlg::OnSetPasswordResult(WPARAM wParam, LPARAM lParam)
{
    // Frees the record on every return below, wiping its password copy; it is null for the -2
    // posted when the worker could not start.
    std::unique_ptr<SetPasswordResultInfo> pResult((SetPasswordResultInfo*)lParam);
    const int nResult = (int)wParam;
    m_btnConfirm.EnableWindow(TRUE);
    if (nResult == g_nSessionExpiredResult)
    {
        EndDialog(IDCANCEL); // the main window asks the user to log in again
        return 0;
    }
    CCommonData* pData = GetCommonData();
    if (nResult == 0 && pData && pResult)
    {
        {
            CSingleLock lock(&pData->m_csShared);
            pData->m_session.IsLoginPass = 1;
        }
        // The sent password: the edit may have changed while the request ran.
        pData->m_strLoginPassword = pResult->strPassword;
        pData->WriteLog(g_strLogSetOk);
        // Must follow the assignment above, since it writes pData->m_strLoginPassword into the
        // remembered login.
        SaveRememberedLogin();
        EndDialog(IDOK);
        return 0;
    }
    CString strText;
    strText.Format(g_strSetFailed, nResult);
    // A refusal shows the service's own text, one box; the log has ours.
    if (pResult && pResult->bRefused)
        ShowMessage(pResult->strRefusal);
    else
        ShowMessage(strText);
    if (pData)
        pData->WriteLog(strText);
    return 0;
}

void CSetPwdDlg::SaveRememberedLogin()
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    const SessionInfo session = pData->GetSession();
    // The password is remembered only when its box is ticked (1); otherwise an empty one is
    // written, which clears Pwd. Auto-login is written as its box stands.
    WriteRememberedLogin(session.phone, session.IsLoginPass, m_bRememberPwd == 1 ? pData->m_strLoginPassword : CString(),
                         m_bAutoLogin);
}

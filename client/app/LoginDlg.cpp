/*
 * Implements the login dialog's two flows, each a hand-off between the UI thread and one worker. A
 * button handler checks the input, copies the values into a heap LoginJobInfo and starts a worker.
 * The worker calls the service, fills a LoginReplyInfo and posts it back through the shared result
 * target. The message handler then takes ownership of the reply and updates the controls. The
 * SMS-code flow runs a 60-second countdown on the code button and sets m_bCodeRequested for login
 * validation. The login flow disables the inputs until its reply comes, and on success it stores
 * the session, saves the remembered values and ends with IDOK.
 */
#include "client/app/LoginDlg.h"
#include "client/app/RememberedLogin.h"
#include "common/ServiceRequest.h"
#include "client/app/ShellRules.h"
#include "client/base/ResultTarget.h"
#include "client/base/ServiceReply.h"
#include "client/base/ShellWorkers.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/TextConvert.h"
#include "ShellRes.h"

#include <json/json.h>

#include <memory>

namespace
{
const UINT_PTR IDT_VERIFY_COUNTDOWN = 2026;
const int g_nCountdownSeconds = 60;

const wchar_t g_strTitle[] = L"登录";
const wchar_t g_strSwitchToPassword[] = L"使用密码登录";
const wchar_t g_strSwitchToSms[] = L"使用短信验证码登录";
const wchar_t g_strCodeAgain[] = L"重新获取验证码";
const wchar_t g_strCodeAgainCounting[] = L"重新获取验证码(%d)";
const wchar_t g_strCodeFailed[] = L"验证码获取失败，错误码%d。";
const wchar_t g_strCodeUnknown[] =
    L"网络中断，未收到验证码的发送结果，短信可能已经发出。请先查看手机短信，如未收到，请在倒计时结束后重新获取。";
const wchar_t g_strLoginFailed[] = L"登陆失败,请检查您的网络连接。(错误码%d)";
const wchar_t g_strForgotPassword[] = L"忘记密码请致电客服热线 " KV_SERVICE_PHONE L"，我们将为您处理。";
const wchar_t g_strLogCodeOk[] = L"获取验证码成功";
const wchar_t g_strLogParseFailed[] = L"登录数据解析失败";
const wchar_t g_strLogLoginOk[] = L"登录成功";

// What a request worker gets: a copy of the typed values.
struct LoginJobInfo
{
    // The copied password is wiped however the job is freed: by the worker's unique_ptr, or by
    // StartRequest after a failed start.
    ~LoginJobInfo() { WipePassword(strPassword); }
    std::shared_ptr<CResultTarget> pDlg;
    CString strPhone;
    int bSmsMode = 1;
    int nCode = 0;
    CString strPassword;
};

void WriteLog(const CString& strText)
{
    if (CCommonData* pData = GetCommonData())
        pData->WriteLog(strText);
}

// A worker that cannot start gives the result -2 (an inner failure).
void StartRequest(CShellWorkers::WORKER_PROC pProc, LoginJobInfo* pJob, UINT nResultMessage)
{
    // The target is copied before Start because a running worker owns and frees pJob. After a
    // failed start nothing else holds the job, so it is deleted here and -2 is posted with lParam
    // 0. Both handlers then show the generic failure text with -2.
    std::shared_ptr<CResultTarget> pDlg = pJob->pDlg;
    if (!CShellWorkers::Start(pProc, pJob))
    {
        delete pJob;
        pDlg->Post(nResultMessage, (WPARAM)-2, 0);
    }
}

// The password row (label 1019, edit 1013, the three check boxes) lies over
// the code row: they are never shown together.
const int g_passwordRow[] = {IDC_STATIC_PASSWORD, IDC_EDIT_PASSWORD, IDC_CHECK_REMEMBER_PWD,
                             IDC_CHECK_AUTO_LOGIN, IDC_CHECK_AUTO_STARTUP};
const int g_codeRow[] = {IDC_STATIC_VERIFY_CODE, IDC_EDIT_VERIFY_CODE, IDC_BTN_GET_CODE};
} // namespace

LoginReplyInfo::~LoginReplyInfo()
{
    WipePassword(strPassword);
}

IMPLEMENT_DYNAMIC(CLoginDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CLoginDlg, CBaseDialog)
ON_BN_CLICKED(IDOK, OnBtnLogin)
ON_BN_CLICKED(IDC_BTN_GET_CODE, OnBtnGetCode)
ON_BN_CLICKED(IDC_BTN_SWITCH_MODE, OnBtnSwitchMode)
ON_BN_CLICKED(IDC_BTN_FORGOT_PWD, OnBtnForgotPwd)
ON_BN_CLICKED(IDC_CHECK_REMEMBER_PWD, OnCheckRememberPwd)
ON_BN_CLICKED(IDC_CHECK_AUTO_LOGIN, OnCheckAutoLogin)
ON_WM_TIMER()
ON_MESSAGE(WM_VERIFY_CODE_RESULT, OnVerifyCodeResult)
ON_MESSAGE(WM_LOGIN_RESULT, OnLoginResult)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg() : CBaseDialog(IDD_LOGIN_DIALOG, nullptr)
{
    m_bNoMinimize = 1;
    if (CCommonData* pData = GetCommonData())
        m_bAutoStartUp = pData->m_bAutoStart;
}

CLoginDlg::~CLoginDlg() = default;

void CLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EDIT_PHONE, m_strPhone);
    DDX_Text(pDX, IDC_EDIT_VERIFY_CODE, m_strVerifyCode);
    DDX_Text(pDX, IDC_EDIT_PASSWORD, m_strPassword);
    DDX_Check(pDX, IDC_CHECK_REMEMBER_PWD, m_bRememberPwd);
    DDX_Check(pDX, IDC_CHECK_AUTO_LOGIN, m_bAutoLogin);
    DDX_Check(pDX, IDC_CHECK_AUTO_STARTUP, m_bAutoStartUp);
    DDX_Control(pDX, IDC_BTN_GET_CODE, m_btnGetCode);
    DDX_Control(pDX, IDC_BTN_SWITCH_MODE, m_btnSwitchMode);
    DDX_Control(pDX, IDC_BTN_FORGOT_PWD, m_btnForgotPwd);
    DDX_Control(pDX, IDOK, m_btnLogin);
}

BOOL CLoginDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    SetTitleText(g_strTitle);
    ((CEdit*)GetDlgItem(IDC_EDIT_PHONE))->LimitText(11);
    ((CEdit*)GetDlgItem(IDC_EDIT_PASSWORD))->LimitText(16);
    ((CEdit*)GetDlgItem(IDC_EDIT_VERIFY_CODE))->LimitText(4);
    // The code row follows m_bSmsMode here, before BeginLogin loads the remembered mode;
    // ApplyLoginMode later sets both rows.
    for (int nId : g_codeRow)
        GetDlgItem(nId)->ShowWindow(m_bSmsMode ? SW_SHOW : SW_HIDE);

    CRect rcCode, rcPassword;
    GetDlgItem(IDC_STATIC_VERIFY_CODE)->GetWindowRect(&rcCode);
    GetDlgItem(IDC_STATIC_PASSWORD)->GetWindowRect(&rcPassword);
    // dy is how far the password row lies below the code row. Each password control moves up by
    // that much onto the code row's line. For example, label tops of 200 and 240 give a dy of 40,
    // so every password control rises 40 pixels.
    const int dy = rcPassword.top - rcCode.top;
    for (int nId : g_passwordRow)
    {
        CWnd* pWnd = GetDlgItem(nId);
        CRect rc;
        pWnd->GetWindowRect(&rc);
        // GetWindowRect gives screen coordinates, while MoveWindow on a child needs client
        // coordinates.
        ScreenToClient(&rc);
        pWnd->MoveWindow(rc.left, rc.top - dy, rc.Width(), rc.Height());
    }

    CKVButton* links[] = {&m_btnSwitchMode, &m_btnForgotPwd};
    for (CKVButton* pLink : links)
    {
        pLink->m_clrBack = pLink->m_clrBackHover = pLink->m_clrBackFocus = pLink->m_clrInner = 0xffffffff;
        pLink->m_clrText = 0xff808080;
        pLink->m_clrTextHover = 0xff4d9598;
        pLink->m_bHandCursor = 1;
        pLink->m_bLinkStyle = 1;
        pLink->m_bSmallFont = 1;
    }
    m_btnSwitchMode.m_nTextAlign = 1;
    m_btnForgotPwd.m_nTextAlign = 3;

    UpdateData(FALSE);
    CenterWindow();
    return TRUE;
}

void CLoginDlg::BeginLogin()
{
    LoadRememberedLogin();
    CCommonData* pData = GetCommonData();
    const int nStartMode = pData ? pData->m_nStartMode : 0;
    // Only start mode 2 with auto-login keeps the dialog hidden, and mode 1 never starts the
    // automatic login. For example, mode 2 with auto-login stays hidden and logs in. Mode 1 with
    // auto-login is shown and waits. Mode 0 with auto-login is shown and logs in.
    if (!(nStartMode == 2 && m_bAutoLogin))
        ShowWindow(SW_SHOW);
    if (m_bAutoLogin && nStartMode != 1)
        OnBtnLogin();
    ApplyLoginMode();
}

void CLoginDlg::LoadRememberedLogin()
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    pData->ReadConfig(L"general", L"PhoneNum", m_strPhone);
    if (!m_strPhone.IsEmpty())
    {
        CString strValue;
        pData->ReadConfig(L"general", L"IsLoginPass", strValue);
        // An IsLoginPass that is 0 or missing means SMS mode. Only password mode with a stored
        // password restores the password, ticks remember and reads IsAutoLogin, so auto-login is
        // not loaded in any other case.
        m_bSmsMode = _wtoi(strValue) == 0 ? 1 : 0;
        pData->ReadConfig(L"general", L"loginId", strValue);
        m_nLastUserId = _wtoi(strValue);
        if (!m_bSmsMode)
        {
            CString strPassword = ReadRememberedPassword();
            if (!strPassword.IsEmpty())
            {
                m_strPassword = strPassword;
                m_bRememberPwd = 1;
                pData->ReadConfig(L"general", L"IsAutoLogin", strValue);
                m_bAutoLogin = _wtoi(strValue) == 1 ? 1 : 0;
            }
        }
    }
    UpdateData(FALSE);
}

void CLoginDlg::SaveRememberedLogin()
{
    CCommonData* pData = GetCommonData();
    if (!pData)
        return;
    const SessionInfo session = pData->GetSession();
    // The password is passed only when remember is ticked in password mode; otherwise an empty
    // string goes to WriteRememberedLogin.
    CString strPassword = (m_bRememberPwd == 1 && m_bSmsMode == 0) ? pData->m_strLoginPassword : CString();
    WriteRememberedLogin(session.phone, session.IsLoginPass, strPassword, m_bAutoLogin);
    // loginId is written only when the user id differs from the one loaded or last saved.
    if (session.user_id != m_nLastUserId)
    {
        m_nLastUserId = session.user_id;
        pData->WriteConfigInt(L"general", L"loginId", session.user_id);
    }
}

void CLoginDlg::ApplyLoginMode()
{
    m_btnSwitchMode.SetButtonText(m_bSmsMode ? g_strSwitchToPassword : g_strSwitchToSms);
    for (int nId : g_codeRow)
        GetDlgItem(nId)->ShowWindow(m_bSmsMode ? SW_SHOW : SW_HIDE);
    for (int nId : g_passwordRow)
        GetDlgItem(nId)->ShowWindow(m_bSmsMode ? SW_HIDE : SW_SHOW);
    if (!m_bSmsMode)
        UpdateData(FALSE);
}

void CLoginDlg::OnBtnSwitchMode()
{
    // The typed values go to the members first, so switching modes and back keeps what was typed.
    UpdateData(TRUE);
    m_bSmsMode = !m_bSmsMode;
    ApplyLoginMode();
}

void CLoginDlg::OnBtnForgotPwd()
{
    KvMessageBox(m_hWnd, g_strForgotPassword, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
}

void CLoginDlg::OnCheckRememberPwd()
{
    UpdateData(TRUE);
    // Reads the ticks, lets ApplyRememberBoxes adjust the pair according to which box was clicked
    // (true for remember), and shows the result.
    ApplyRememberBoxes(true, m_bRememberPwd, m_bAutoLogin);
    UpdateData(FALSE);
}

void CLoginDlg::OnCheckAutoLogin()
{
    UpdateData(TRUE);
    ApplyRememberBoxes(false, m_bRememberPwd, m_bAutoLogin);
    UpdateData(FALSE);
}

BOOL CLoginDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter starts a login from any control, and Escape is swallowed so it cannot close the
    // dialog.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
    {
        OnBtnLogin();
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    return CBaseDialog::PreTranslateMessage(pMsg);
}

void CLoginDlg::ShowMessage(const CString& strText)
{
    KvMessageBox(m_hWnd, strText, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
}

void CLoginDlg::ResetCodeButton()
{
    KillTimer(IDT_VERIFY_COUNTDOWN);
    m_btnGetCode.SetButtonText(g_strCodeAgain);
    m_btnGetCode.EnableWindow(TRUE);
}

// ---- SMS code ------------------------------------------------------------------------

void CLoginDlg::OnBtnGetCode()
{
    UpdateData(TRUE);
    CString strCheck = CheckCodeRequestPhone(m_strPhone);
    if (!strCheck.IsEmpty())
    {
        ShowMessage(strCheck);
        return;
    }
    // The button shows 60 at once and the counter drops to 59. The first tick, a second later,
    // shows 59, and the tick after the one that shows 1 re-enables the button.
    m_nCountdown = g_nCountdownSeconds;
    m_btnGetCode.EnableWindow(FALSE);
    SetTimer(IDT_VERIFY_COUNTDOWN, 1000);
    CString strText;
    strText.Format(g_strCodeAgainCounting, m_nCountdown);
    m_btnGetCode.SetButtonText(strText);
    --m_nCountdown;

    LoginJobInfo* pJob = new LoginJobInfo;
    pJob->pDlg = ResultTarget();
    pJob->strPhone = m_strPhone;
    // The countdown starts before the request, so the button stays disabled until a failed reply
    // or the end of the countdown frees it.
    StartRequest(RequestVerifyCode, pJob, WM_VERIFY_CODE_RESULT);
}

UINT CLoginDlg::RequestVerifyCode(LPVOID pParam)
{
    std::unique_ptr<LoginJobInfo> pJob((LoginJobInfo*)pParam);
    Json::Value request(Json::objectValue);
    request["CommonStr"] = ToUtf8String(pJob->strPhone);
    CString strReply;
    // One press, one SMS. A success's reply is not read: a 200 whose body
    // was lost is a code sent.
    int nResult = OnceRequestResult(PostSignInRequestOnce(g_strUrlAuthVerify, request, strReply), false);
    LoginReplyInfo* pReply = new LoginReplyInfo;
    // A literal null body becomes -99, which the handler shows as a failure code.
    if (strReply == L"null")
        nResult = -99;
    else if (nResult == 400 && !strReply.IsEmpty()) // an empty one is a refusal whose words were lost
    {
        // A 400 with a body must carry a Message. A body that is not JSON, or that has no Message,
        // becomes -1, so the generic text with -1 is shown.
        Json::Value root;
        if (!ParseJsonReply(strReply, root) || !JsonGetText(root, "Message", pReply->strRefusal))
        {
            WriteLog(g_strLogParseFailed);
            nResult = -1;
        }
    }
    // PostOrFree hands the reply to the dialog, or frees it when the dialog is gone. The job and
    // its password copy are freed when this returns.
    pJob->pDlg->PostOrFree(WM_VERIFY_CODE_RESULT, (WPARAM)nResult, pReply);
    return 0;
}

LRESULT CLoginDlg::OnVerifyCodeResult(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<LoginReplyInfo> pReply((LoginReplyInfo*)lParam);
    const int nResult = (int)wParam;
    if (nResult == 0)
    {
        WriteLog(g_strLogCodeOk);
        m_bCodeRequested = 1;
        return 0;
    }
    if (nResult == HTTP_OUTCOME_UNKNOWN)
    {
        // A code may be on its way: it can be typed in, and the countdown
        // holds the button until another request makes sense.
        ShowMessage(g_strCodeUnknown);
        WriteLog(g_strCodeUnknown);
        m_bCodeRequested = 1;
        return 0;
    }
    CString strText;
    strText.Format(g_strCodeFailed, nResult);
    // A refusal with text shows the service's words, and any other failure shows its code; for
    // example, 500 gives the failed text with 500. Either way the countdown stops and the button
    // is re-enabled at once.
    if (nResult == 400 && pReply && !pReply->strRefusal.IsEmpty())
        ShowMessage(pReply->strRefusal);
    else
        ShowMessage(strText);
    ResetCodeButton();
    WriteLog(strText);
    m_bCodeRequested = 0;
    return 0;
}

void CLoginDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_VERIFY_COUNTDOWN)
    {
        Default();
        return;
    }
    if (m_nCountdown > 0)
    {
        CString strText;
        strText.Format(g_strCodeAgainCounting, m_nCountdown);
        m_btnGetCode.SetButtonText(strText);
        --m_nCountdown;
        return;
    }
    m_btnGetCode.EnableWindow(TRUE);
    m_btnGetCode.SetButtonText(g_strCodeAgain);
    m_nCountdown = g_nCountdownSeconds;
    KillTimer(IDT_VERIFY_COUNTDOWN);
}

// ---- login -------------------------------------------------------------------------------

void CLoginDlg::EnableLoginControls(BOOL bEnable)
{
    // Only these controls are disabled during a login; the check boxes and the code button stay
    // usable.
    const int ids[] = {IDOK, IDC_EDIT_PHONE, IDC_EDIT_VERIFY_CODE, IDC_EDIT_PASSWORD, IDC_BTN_SWITCH_MODE};
    for (int nId : ids)
        GetDlgItem(nId)->EnableWindow(bEnable);
}

void CLoginDlg::OnBtnLogin()
{
    if (m_bRequestRunning)
        return; // Enter pressed again while the request is on its way
    UpdateData(TRUE);
    CCommonData* pData = GetCommonData();
    // The auto-start choice is saved on every attempt, even one that then fails the input check.
    if (pData && m_bAutoStartUp != pData->m_bAutoStart)
    {
        pData->m_bAutoStart = m_bAutoStartUp;
        pData->WriteConfigInt(L"general", L"AutoStartUp", m_bAutoStartUp);
    }
    CString strCheck = CheckLoginInput(m_strPhone, m_bSmsMode, m_strVerifyCode, m_bCodeRequested, m_strPassword);
    if (!strCheck.IsEmpty())
    {
        ShowMessage(strCheck);
        return;
    }
    LoginJobInfo* pJob = new LoginJobInfo;
    pJob->pDlg = ResultTarget();
    pJob->strPhone = m_strPhone;
    pJob->bSmsMode = m_bSmsMode;
    // The code is sent as a number: _wtoi gives 0 for empty or non-numeric text.
    pJob->nCode = _wtoi(m_strVerifyCode);
    pJob->strPassword = m_strPassword;
    EnableLoginControls(FALSE);
    m_bRequestRunning = 1;
    StartRequest(RequestLogin, pJob, WM_LOGIN_RESULT);
}

UINT CLoginDlg::RequestLogin(LPVOID pParam)
{
    std::unique_ptr<LoginJobInfo> pJob((LoginJobInfo*)pParam);
    Json::Value request(Json::objectValue);
    request["phone"] = ToUtf8String(pJob->strPhone);
    // verify_type 0 sends the SMS code as a number in verify, and 1 sends the password there as
    // UTF-8 text.
    request["verify_type"] = pJob->bSmsMode ? 0 : 1;
    if (pJob->bSmsMode)
        request["verify"] = pJob->nCode;
    else
        request["verify"] = ToUtf8String(pJob->strPassword);
    request["login_type"] = 1;
    request["app_version"] = ToUtf8String(g_strVersion);
    request["app_id"] = 2;
    CString strReply;
    int nResult = SendServiceRequest(g_strUrlAuthSession, request, HTTP_VERB_POST, false, strReply);
    LoginReplyInfo* pReply = new LoginReplyInfo;
    // The whole body of a 400 is the refusal text. Only a 0 result is parsed, and a body that is
    // not a JSON object or holds no session becomes -1.
    if (nResult == 400)
        pReply->strRefusal = strReply;
    else if (nResult == 0)
    {
        Json::Value root;
        if (!ParseJsonReply(strReply, root) || !root.isObject() || !pReply->session.ReadFrom(root))
        {
            WriteLog(g_strLogParseFailed);
            nResult = -1;
        }
        // The password goes back with the reply so the UI thread can store it for
        // SaveRememberedLogin.
        pReply->strPassword = pJob->strPassword;
    }
    pJob->pDlg->PostOrFree(WM_LOGIN_RESULT, (WPARAM)nResult, pReply);
    return 0;
}

std::shared_ptr<CResultTarget> CLoginDlg::ResultTarget()
{
    // One target is made on first use and shared by every later request, so OnDestroy closes it
    // once for all of them.
    if (!m_pResultTarget)
        m_pResultTarget = std::make_shared<CResultTarget>(m_hWnd);
    return m_pResultTarget;
}

void CLoginDlg::OnDestroy()
{
    // Replies posted but not read yet go with the dialog (and their passwords).
    CloseResultTarget<LoginReplyInfo>(m_pResultTarget, m_hWnd, {WM_VERIFY_CODE_RESULT, WM_LOGIN_RESULT});
    CBaseDialog::OnDestroy();
}

LRESULT CLoginDlg::OnLoginResult(WPARAM wParam, LPARAM lParam)
{
    std::unique_ptr<LoginReplyInfo> pReply((LoginReplyInfo*)lParam);
    const int nResult = (int)wParam;
    m_bRequestRunning = 0;
    EnableLoginControls(TRUE);
    CCommonData* pData = GetCommonData();
    if (nResult == 0 && pReply && pData)
    {
        // The session and password are stored before SaveRememberedLogin, which reads both from
        // the common data.
        pData->SetSession(pReply->session);
        pData->m_strLoginPassword = pReply->strPassword;
        WriteLog(g_strLogLoginOk);
        SaveRememberedLogin();
        EndDialog(IDOK);
        return 0;
    }
    if (nResult == 400)
        ShowMessage(pReply ? pReply->strRefusal : CString());
    else
    {
        CString strText;
        strText.Format(g_strLoginFailed, nResult);
        ShowMessage(strText);
    }
    // Any failed login stops a running countdown and clears m_bCodeRequested before the next input
    // check.
    ResetCodeButton();
    m_bCodeRequested = 0;
    // A failed automatic login of a start with Windows left the dialog
    // hidden: the user has to see it now.
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
    return 0;
}

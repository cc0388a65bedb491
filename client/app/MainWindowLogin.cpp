// The login step and the background work that needs a signed-in user: the
// one-time pass, the subscription cities and pop-up, and the housekeeping
// thread (cache cleaning, advertisements, red packet, hardware report,
// autostart value, desktop shortcut).
#include "client/app/MainWindowDlg.h"
#include "client/app/LoginDlg.h"
#include "client/base/ModuleBaseDlg.h"
#include "common/ServiceRequest.h"
#include "client/account/Advertisements.h"
#include "client/account/DailyRedPacket.h"
#include "client/app/SetPwdDlg.h"
#include "client/app/ShellRules.h"
#include "client/base/ShellWorkers.h"
#include "client/offers/MyCustomPopupDlg.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/FileUtil.h"
#include "common/HardwareInfo.h"
#include "common/HttpRequest.h"
#include "common/JsonReply.h"
#include "common/Messages.h"
#include "common/ReplyCheck.h"
#include "common/TextConvert.h"
#include "ui/KVButtonModule.h"
#include "ShellRes.h"

#include <json/json.h>
#include <shlobj.h>

#include <memory>

namespace
{
const wchar_t g_strLoginError[] = L"登录错误，错误码 %d";
const wchar_t g_strSetPasswordError[] = L"设置密码错误";
const wchar_t g_strLogParseFailed[] = L"登录数据解析失败";
const wchar_t g_strRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t g_strRunValue[] = L"Kestavon";
const wchar_t g_strShortcutName[] = L"物流Vantrel.lnk";
// Sizes the buffer for the stored Run value; a stored value longer than this makes the registry
// read fail, which counts as a mismatch and the value is written again.
const DWORD g_nRunValueChars = 130;

// The one-time-pass worker's copy of the session.
struct OtpJobInfo
{
    HWND hMainWnd = nullptr;
    int nUserId = 0;
    CString strToken;
};

// Rebuilds the custom city list from the user's "MyCustomCity" setting, a '#'-separated list of
// area numbers. For example, "101#205" adds the area records of 101 and 205 in that order. An
// empty setting returns early and leaves the list in the common data as it was.
void LoadCustomCities()
{
    CCommonData* pData = GetCommonData();
    CString strValue;
    pData->ReadUserConfig(pData->GetSession().user_id, L"MyCustomCity", strValue);
    if (strValue.IsEmpty())
        return;
    CStringArray pieces;
    SplitString(strValue, pieces, L'#');
    CList<AreaInfo> cities;
    for (int i = 0; i < pieces.GetSize(); ++i)
    {
        AreaInfo area;
        pData->GetAreaRecord(_wtoi(pieces[i]), area);
        cities.AddTail(area);
    }
    pData->SetCustomCities(cities);
}

// Keeps the machine-wide Run value in step with the autostart switch. It writes the value only
// when it is missing or differs, and deletes it when the switch is off. If the key cannot be
// opened for query and set, for example without rights on HKEY_LOCAL_MACHINE, it does nothing.
void UpdateAutoStartValue()
{
    CCommonData* pData = GetCommonData();
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    const CString strValue = BuildAutoStartValue(szPath);
    HKEY hKey = nullptr;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, g_strRunKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                          &hKey, nullptr) != ERROR_SUCCESS)
        return;
    if (pData->m_bAutoStart)
    {
        wchar_t szStored[g_nRunValueChars] = {};
        // One wchar_t is held back from the byte count, so the zeroed last slot always ends the
        // string even when the stored data has no terminator.
        DWORD dwType = 0, cb = sizeof(szStored) - sizeof(wchar_t);
        LONG nRead = ::RegQueryValueExW(hKey, g_strRunValue, nullptr, &dwType, (BYTE*)szStored, &cb);
        if (nRead != ERROR_SUCCESS || strValue != szStored)
            ::RegSetValueExW(hKey, g_strRunValue, 0, REG_SZ, (const BYTE*)strValue.GetString(),
                             (DWORD)((strValue.GetLength() + 1) * sizeof(wchar_t)));
    }
    else
        ::RegDeleteValueW(hKey, g_strRunValue);
    ::RegCloseKey(hKey);
}

// Saves the link only to the user's desktop, and only when neither that desktop nor the common one
// already holds a link of that name.
void CreateDesktopShortcut(HWND hOwner)
{
    wchar_t szUser[MAX_PATH] = {}, szCommon[MAX_PATH] = {};
    ::SHGetSpecialFolderPathW(hOwner, szUser, CSIDL_DESKTOPDIRECTORY, FALSE);
    ::SHGetSpecialFolderPathW(hOwner, szCommon, CSIDL_COMMON_DESKTOPDIRECTORY, FALSE);
    CString strUser, strCommon;
    strUser.Format(L"%s\\%s", szUser, g_strShortcutName);
    strCommon.Format(L"%s\\%s", szCommon, g_strShortcutName);
    if (::GetFileAttributesW(strUser) != INVALID_FILE_ATTRIBUTES ||
        ::GetFileAttributesW(strCommon) != INVALID_FILE_ATTRIBUTES)
        return;
    HRESULT hrInit = ::CoInitialize(nullptr);
    IShellLinkW* pLink = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     (void**)&pLink)))
    {
        pLink->SetPath(GetClientExePath());
        pLink->SetWorkingDirectory(GetExeDir());
        IPersistFile* pFile = nullptr;
        if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, (void**)&pFile)))
        {
            pFile->Save(strUser, TRUE);
            pFile->Release();
        }
        pLink->Release();
    }
    // CoInitialize also succeeds with S_FALSE when COM is already set up on this thread; each
    // success must be balanced, and a failed one must not be.
    if (SUCCEEDED(hrInit))
        ::CoUninitialize();
}

// Deletes only the files that CollectFiles finds; the sub-folders themselves stay.
void DeleteFilesOf(const CString& strFolder)
{
    CStringArray files;
    CMainWindowDlg::CollectFiles(strFolder, files);
    for (int i = 0; i < files.GetSize(); ++i)
        DeleteLocalFile(files[i]);
}

// The request and its answer (worker thread).
void RequestOtpFor(const OtpJobInfo& job)
{
    Json::Value request(Json::objectValue);
    request["user_id"] = job.nUserId;
    request["token"] = ToUtf8String(job.strToken);
    CString strReply;
    // A result of 401 posts the session expiry, 400 shows the server's text, and 0 stores the
    // pass. An empty reply, or any other code, leaves the stored pass unchanged.
    int nResult = SendServiceRequest(g_strUrlAuthOtp, request, HTTP_VERB_POST, true, strReply);
    if (IsNullReply(strReply))
        return;
    if (nResult == 401)
        PostSessionExpired();
    else if (nResult == 400)
    {
        // Message boxes belong to the UI thread: the main window shows it.
        CString* pText = new CString(strReply);
        // The receiver owns the CString once the post succeeds; a failed post would leak it, so it
        // is freed here.
        if (!::PostMessageW(job.hMainWnd, WM_UPGRADE_MESSAGE, (WPARAM)pText, 0))
            delete pText;
    }
    else if (nResult == 0)
    {
        Json::Value root;
        CString strOtp;
        CCommonData* pData = GetCommonData();
        if (!ParseJsonReply(strReply, root) || !root.isObject() || !JsonGetText(root, "otp", strOtp))
            pData->WriteLog(g_strLogParseFailed);
        else
            pData->SetOtp(strOtp);
    }
}
} // namespace

BOOL CMainWindowDlg::RunLogin()
{
    CLoginDlg dlg;
    if (!dlg.Create(IDD_LOGIN_DIALOG, nullptr))
        return FALSE;
    dlg.BeginLogin();
    // The dialog was created modeless and is run here as a modal loop. IDOK means signed in, and
    // -1 shows the error with code -1. Any other result ends the login quietly with FALSE.
    int nResult = dlg.RunModalLoop(0);
    if (nResult == IDOK)
        return TRUE;
    if (nResult == -1)
    {
        CString strText;
        strText.Format(g_strLoginError, -1);
        KvMessageBox(m_hWnd, strText, nullptr, MB_OK);
    }
    return FALSE;
}

BOOL CMainWindowDlg::RunSetPassword()
{
    CSetPwdDlg dlg;
    INT_PTR nResult = dlg.DoModal();
    if (nResult == IDOK)
        return TRUE;
    // Cancel is a quiet refusal; every other non-OK result, -1 included, shows the error.
    if (nResult != IDCANCEL)
        KvMessageBox(m_hWnd, g_strSetPasswordError, nullptr, MB_OK);
    return FALSE;
}

void CMainWindowDlg::StartBackgroundThreads()
{
    CCommonData* pData = GetCommonData();
    // The pass request and the city list come first. The housekeeping worker gets only the window
    // handle, so it touches no member of this object.
    StartOtpRequest();
    LoadCustomCities();
    CreateCustomPopup();
    if (!CShellWorkers::Start(HousekeepingThreadProc, (LPVOID)m_hWnd))
        pData->WriteLog(L"后台线程启动失败");
    // Repaints the last bar button now that a user is signed in.
    if (!m_buttonList.IsEmpty() && m_buttonList.GetTail().pButton)
        m_buttonList.GetTail().pButton->Invalidate();
    for (CModuleBaseDlg* pPage : m_pages)
        if (pPage)
            pPage->OnLoginReady();
}

void CMainWindowDlg::CreateCustomPopup()
{
    if (m_pCustomPopup)
        return;
    m_pCustomPopup = new CMyCustomPopupDlg;
    // The pop-up follows the window's state from its start: a window started
    // hidden (with Windows) sends it no show notification to enable it.
    m_pCustomPopup->m_bPopupEnabled = (!IsWindowVisible() || IsIconic()) ? 1 : 0;
    m_pCustomPopup->Create(CMyCustomPopupDlg::IDD, this);
}

// ---- one-time pass ------------------------------------------------------------------------------

// One request at a time: a pass that came would be replaced by a newer one
// while a page is being made with it.
void CMainWindowDlg::StartOtpRequest()
{
    if (m_bOtpRunning)
        return;
    const SessionInfo session = GetCommonData()->GetSession();
    // Ownership of the job passes to OtpThreadProc, which frees it. If the thread does not start,
    // the job is freed here and m_bOtpRunning stays 0, so a later call tries again.
    OtpJobInfo* pOtp = new OtpJobInfo{m_hWnd, session.user_id, session.token};
    if (!CShellWorkers::Start(OtpThreadProc, pOtp))
    {
        delete pOtp;
        return;
    }
    m_bOtpRunning = 1;
}

// The request is over: a web module pressed while there was no pass is shown
// now, unless the user has gone to another page since.
LRESULT CMainWindowDlg::OnOtpDone(WPARAM, LPARAM)
{
    // The flag is cleared before anything else, so a failed request does not block the next one.
    // For example, a press of module 5 without a pass sets m_nOtpModule to 5; if no page is
    // current yet (m_nCurModule is -1) and a pass has arrived, module 5 is shown.
    m_bOtpRunning = 0;
    const int nModule = m_nOtpModule;
    m_nOtpModule = -1;
    CCommonData* pData = GetCommonData();
    if (nModule >= 0 && m_nCurModule < 0 && pData && !pData->GetOtp().IsEmpty())
        SwitchModule(nModule);
    return 0;
}

UINT CMainWindowDlg::OtpThreadProc(LPVOID pParam)
{
    // WM_OTP_DONE is posted whatever the request's outcome, since it is the only path that clears
    // m_bOtpRunning.
    std::unique_ptr<OtpJobInfo> pJob((OtpJobInfo*)pParam);
    RequestOtpFor(*pJob);
    ::PostMessageW(pJob->hMainWnd, WM_OTP_DONE, 0, 0);
    return 0;
}

// ---- housekeeping (worker) ---------------------------------------------------------------------

UINT CMainWindowDlg::HousekeepingThreadProc(LPVOID pParam)
{
    // Runs once after login, each step in turn. A step that stalls, such as a network fetch,
    // delays the ones after it.
    HWND hMainWnd = (HWND)pParam;
    DeleteFilesOf(GetAudioDir());
    DeleteFilesOf(GetPhotoTmpDir());
    FetchAdvertisements();
    FetchDailyRedPacket();
    HardwareInfo hardware;
    hardware.CollectAndReport();
    UpdateAutoStartValue();
    CreateDesktopShortcut(hMainWnd);
    return 0;
}

void CMainWindowDlg::CollectFiles(const CString& strFolder, CStringArray& fileList)
{
    WIN32_FIND_DATAW fd = {};
    // The folder is searched with "\\*.*". A folder that is missing or cannot be read returns with
    // the list unchanged.
    HANDLE hFind = ::FindFirstFileW(strFolder + L"\\*.*", &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        CString strName(fd.cFileName);
        // Skipping "." and ".." keeps the recursion from looping back into the same folder or
        // climbing to the parent.
        if (strName == L"." || strName == L"..")
            continue;
        CString strPath = strFolder + L"\\" + strName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            continue; // a link may lead out of the cache: neither followed nor deleted
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectFiles(strPath, fileList);
        else
            fileList.Add(strPath);
    } while (::FindNextFileW(hFind, &fd));
    ::FindClose(hFind);
}

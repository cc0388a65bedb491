/*
 * Shows one policy as a picture of a filled-in policy form, and lets the user save a copy of it or
 * print it. Set-up sizes the dialog to the screen, places the two title-bar buttons, and writes
 * the policy picture file. Painting decodes and scales that file once for each picture size and
 * caches the bitmap. "另存为" copies the file into a chosen folder and opens Explorer on it, while
 * "打印" sends it to a printer as a one-page job. The folder browser, process launch, print dialog
 * and print-job calls are reached through file-scope pointers, so tests can replace them for every
 * instance at once.
 */
#include "client/insurance/InsuranceOrderDetailDlg.h"
#include "client/base/ServicesText.h"
#include "client/insurance/PolicyPicture.h"
#include "common/CommonData.h"
#include "common/Constants.h"
#include "common/FileUtil.h"
#include "mfc/MessageBox.h"
#include "resources/ServicesRes.h"

#include <commdlg.h>
#include <shlobj.h>

namespace
{
const wchar_t g_strDetailTitle[] = L"保单详情";
const wchar_t g_strChooseFolderTitle[] = L"请选择文件夹";
const wchar_t g_strNothingToPrint[] = L"保单图片不可用，无法打印。";
const wchar_t g_strPrintFailed[] = L"打印失败，请检查打印机后重试。";

// Returns false when the user cancels, or when the chosen item has no file-system path
// (SHGetPathFromIDList fails or gives an empty string).
bool BrowseForFolder(HWND hOwner, CString& strFolder)
{
    BROWSEINFOW bi = {};
    bi.hwndOwner = hOwner;
    bi.lpszTitle = g_strChooseFolderTitle;
    bi.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    LPITEMIDLIST pidl = ::SHBrowseForFolderW(&bi);
    if (!pidl)
        return false;
    wchar_t szPath[MAX_PATH] = L"";
    BOOL bOk = ::SHGetPathFromIDListW(pidl, szPath);
    ::CoTaskMemFree(pidl);
    if (!bOk || !szPath[0])
        return false;
    strFolder = szPath;
    return true;
}

// The application is named, the path quoted: nothing in the path can change
// what is started.
bool LaunchProcess(const CString& strApplication, const CString& strCommandLine)
{
    STARTUPINFOW si = {sizeof(si)};
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command-line buffer, so it gets a writable copy rather
    // than the caller's string.
    CString strLine(strCommandLine);
    if (!::CreateProcessW(strApplication, strLine.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                          &pi))
        return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return true;
}

// On success the caller owns hPrinterDC and must DeleteDC it; on cancel or failure hPrinterDC is
// left untouched and no DC is left open.
bool RunPrintDialog(HWND hOwner, HDC& hPrinterDC)
{
    PRINTDLGW pd = {};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = hOwner;
    pd.Flags = PD_RETURNDC | PD_SELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
    BOOL bOk = ::PrintDlgW(&pd);
    // The dialog's device-mode and device-name blocks are not kept, so they are freed on every
    // path.
    if (pd.hDevMode)
        ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        ::GlobalFree(pd.hDevNames);
    if (!bOk || !pd.hDC)
    {
        if (pd.hDC)
            ::DeleteDC(pd.hDC);
        return false;
    }
    hPrinterDC = pd.hDC;
    return true;
}

const CInsuranceOrderDetailDlg::PrintJobCallsInfo g_systemPrintCalls = {::StartDocW, ::StartPage, ::EndPage,
                                                                        ::EndDoc, ::AbortDoc};
// The calls PrintPolicyJob actually makes: a copy of the system table that SetPrintJobCallsForTest
// replaces or restores.
CInsuranceOrderDetailDlg::PrintJobCallsInfo g_printCalls = g_systemPrintCalls;

// One page with the picture; false (the job aborted) when any step of the
// job fails: a printer off line, a driver that refuses the page.
bool PrintPolicyJob(HDC hPrinter, HBITMAP hPicture, const SIZE& size)
{
    DOCINFOW di = {sizeof(di)};
    di.lpszDocName = L"print";
    // StartDoc returns a job id above 0; at or below 0 no job exists, so there is nothing to
    // abort.
    if (g_printCalls.pfnStartDoc(hPrinter, &di) <= 0)
        return false;
    // The chain stops at the first failing step, and any failure from StartPage through EndDoc
    // aborts the started job.
    if (g_printCalls.pfnStartPage(hPrinter) > 0 && DrawPolicyBitmapOnPage(hPrinter, hPicture, size) &&
        g_printCalls.pfnEndPage(hPrinter) > 0 && g_printCalls.pfnEndDoc(hPrinter) > 0)
        return true;
    g_printCalls.pfnAbortDoc(hPrinter);
    return false;
}

CInsuranceOrderDetailDlg::ChooseFolderFn g_pfnChooseFolder = BrowseForFolder;
CInsuranceOrderDetailDlg::LaunchFn g_pfnLaunch = LaunchProcess;
CInsuranceOrderDetailDlg::PrintDialogFn g_pfnPrintDialog = RunPrintDialog;

int TaskbarHeight()
{
    // Height of the taskbar window, or 0 when it cannot be found or measured, so the dialog then
    // uses the full screen height.
    HWND hTray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT rc;
    if (!hTray || !::GetWindowRect(hTray, &rc))
        return 0;
    return rc.bottom - rc.top;
}

} // namespace

IMPLEMENT_DYNAMIC(CInsuranceOrderDetailDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CInsuranceOrderDetailDlg, CBaseDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CInsuranceOrderDetailDlg::CInsuranceOrderDetailDlg(CWnd* pParent) : CBaseDialog(IDD_INSURANCE_ORDER_DETAIL, pParent)
{
    m_bNoMinimize = 1;
    m_bMaximizable = 0;
}

// Frees the cached scaled bitmap and deletes the temporary picture file, so the file lives only as
// long as the dialog.
CInsuranceOrderDetailDlg::~CInsuranceOrderDetailDlg()
{
    if (m_hScaledPicture)
        ::DeleteObject(m_hScaledPicture);
    if (!m_strPicturePath.IsEmpty())
        DeleteLocalFile(m_strPicturePath);
}

void CInsuranceOrderDetailDlg::SetTestSeams(ChooseFolderFn pfnChoose, LaunchFn pfnLaunch, PrintDialogFn pfnPrint)
{
    // The pointers are file-scope, so a replacement affects every instance, and null puts the real
    // function back.
    g_pfnChooseFolder = pfnChoose ? pfnChoose : BrowseForFolder;
    g_pfnLaunch = pfnLaunch ? pfnLaunch : LaunchProcess;
    g_pfnPrintDialog = pfnPrint ? pfnPrint : RunPrintDialog;
}

void CInsuranceOrderDetailDlg::SetPrintJobCallsForTest(const PrintJobCallsInfo* pCalls)
{
    g_printCalls = pCalls ? *pCalls : g_systemPrintCalls;
}

void CInsuranceOrderDetailDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_POLICY_SAVE_AS, m_btnSaveAs);
    DDX_Control(pDX, IDC_POLICY_PRINT, m_btnPrint);
}

BOOL CInsuranceOrderDetailDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    SetTitleText(g_strDetailTitle);
    SetWindowText(g_strDetailTitle);
    // The fonts must exist before BuildPolicyPicture, which draws the policy text with them.
    CreatePolicyFonts(m_font44, m_font50);

    int nHeight = 0, nPictureWidth = 0;
    ComputePolicyDialogGeometry(::GetSystemMetrics(SM_CYSCREEN), TaskbarHeight(), nHeight, nPictureWidth,
                                m_rcPicture);
    // The width is the picture width plus 20; LayoutButtons runs after this because it measures
    // the new client rectangle.
    SetWindowPos((HWND)nullptr, 0, 0, nPictureWidth + 20, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    LayoutButtons();
    BuildPolicyPicture();
    return TRUE;
}

void CInsuranceOrderDetailDlg::LayoutButtons()
{
    // In the title bar, left of the close button.
    CRect rc;
    GetClientRect(&rc);
    const int nWidth = 60, nHeight = 22, nTop = 4;
    // With a client width of 800: print spans 700 to 760, and save-as spans 632 to 692, 8 pixels
    // to its left.
    int nRight = rc.right - 40;
    if (::IsWindow(m_btnPrint.m_hWnd))
        m_btnPrint.MoveWindow(nRight - nWidth, nTop, nWidth, nHeight);
    if (::IsWindow(m_btnSaveAs.m_hWnd))
        m_btnSaveAs.MoveWindow(nRight - 2 * nWidth - 8, nTop, nWidth, nHeight);
}

void CInsuranceOrderDetailDlg::BuildPolicyPicture()
{
    CString strTemplate, strPicture;
    strTemplate.Format(L"%sInsuranceOrderDetail.kv", GetExeDir().GetString());
    // The file is named by serial number, so dialogs for different policies write different files.
    strPicture.Format(L"%sInsuranceDetail_%d.png", GetPhotoTmpDir().GetString(), m_policy.serial_no);
    // The path is stored before the build, so the destructor deletes whatever the build managed to
    // write.
    m_strPicturePath = strPicture;
    BuildPolicyPictureFile(strTemplate, m_strPicturePath, m_policy, (HFONT)m_font44.m_hObject,
                           (HFONT)m_font50.m_hObject);
}

void CInsuranceOrderDetailDlg::OnPaint()
{
    // The paint DC is made first so the update region is validated even when nothing is drawn.
    CPaintDC dc(this);
    if (m_rcPicture.IsRectEmpty())
        return;
    const int cx = m_rcPicture.Width(), cy = m_rcPicture.Height();
    if (!m_hScaledPicture || m_sizeScaled.cx != cx || m_sizeScaled.cy != cy)
    {
        // A 2480 x 3508 picture: decoding and scaling it is the whole cost
        // of a paint, so it is done once for each size.
        if (m_hScaledPicture)
            ::DeleteObject(m_hScaledPicture);
        // A missing or unscalable file leaves the bitmap null; the next paint then tries again,
        // because a null bitmap always forces a rebuild.
        m_hScaledPicture = LocalFileExists(m_strPicturePath) ? ScalePolicyPicture(m_strPicturePath, cx, cy) : nullptr;
        m_sizeScaled.cx = cx;
        m_sizeScaled.cy = cy;
        if (!m_hScaledPicture)
            return;
    }
    HDC hMem = ::CreateCompatibleDC(dc.GetSafeHdc());
    // The cached bitmap is selected out again before the memory DC is deleted, so it stays usable
    // for later paints.
    HGDIOBJ hOld = ::SelectObject(hMem, m_hScaledPicture);
    ::BitBlt(dc.GetSafeHdc(), m_rcPicture.left, m_rcPicture.top, cx, cy, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
}

BOOL CInsuranceOrderDetailDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case IDC_POLICY_SAVE_AS:
        // Both buttons are handled here, and other notifications from these ids are swallowed by
        // returning TRUE.
        if (HIWORD(wParam) == BN_CLICKED)
            OnSaveAs();
        return TRUE;
    case IDC_POLICY_PRINT:
        if (HIWORD(wParam) == BN_CLICKED)
            OnPrint();
        return TRUE;
    }
    return CBaseDialog::OnCommand(wParam, lParam);
}

CString CInsuranceOrderDetailDlg::MakeSaveAsPath(const CString& strFolder, const CString& strPolicyNo)
{
    // An empty result means no copy is made; OnSaveAs logs it.
    if (!IsSafeFileNamePart(strPolicyNo))
        return CString();
    CString strFolderOnly(strFolder);
    // Trailing backslashes are removed so exactly one separates folder and name: "D:\out\" and
    // "P01" give "D:\out\" + the fixed prefix + "P01.PNG".
    strFolderOnly.TrimRight(L'\\');
    CString strTarget;
    strTarget.Format(L"%s\\物流Vantrel保单详情%s.PNG", strFolderOnly.GetString(), strPolicyNo.GetString());
    return strTarget;
}

void CInsuranceOrderDetailDlg::OnSaveAs()
{
    CString strFolder;
    if (!g_pfnChooseFolder(m_hWnd, strFolder))
        return;
    CString strTarget = MakeSaveAsPath(strFolder, m_policy.poliy_no);
    if (strTarget.IsEmpty())
    {
        CString strLog;
        strLog.Format(L"保单号不能用作文件名，未保存：%s", m_policy.poliy_no.GetString());
        GetCommonData()->WriteLog(strLog);
        return;
    }
    if (!LocalFileExists(m_strPicturePath))
        return;
    // CopyFileW is called with fail-if-exists, so an older copy is deleted first; whether the copy
    // succeeded is then judged by the target file existing.
    DeleteLocalFile(strTarget);
    ::CopyFileW(m_strPicturePath, strTarget, TRUE);
    if (!LocalFileExists(strTarget))
        return;
    wchar_t szWindows[MAX_PATH] = L"";
    ::GetWindowsDirectoryW(szWindows, MAX_PATH);
    CString strExplorer, strLine;
    // Explorer is named by its full path under the Windows directory, and the target is quoted in
    // the /select argument.
    strExplorer.Format(L"%s\\explorer.exe", szWindows);
    strLine.Format(L"explorer.exe /select,\"%s\"", strTarget.GetString());
    g_pfnLaunch(strExplorer, strLine);
}

void CInsuranceOrderDetailDlg::OnPrint()
{
    // No picture (no template, or a file that cannot be read): nothing is
    // sent to the printer, and the user is told, rather than a blank page.
    SIZE size = {};
    // The full-size picture is loaded for printing, not the scaled bitmap that painting uses.
    HBITMAP hPicture = LoadPolicyBitmap(m_strPicturePath, size);
    if (!hPicture)
    {
        KvMessageBox(m_hWnd, g_strNothingToPrint, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    HDC hPrinter = nullptr;
    if (!g_pfnPrintDialog(m_hWnd, hPrinter))
    {
        ::DeleteObject(hPicture);
        return;
    }
    // The printer DC comes from the print dialog and the bitmap from LoadPolicyBitmap; both are
    // released here whether or not the job succeeded.
    const bool bPrinted = PrintPolicyJob(hPrinter, hPicture, size);
    ::DeleteDC(hPrinter);
    ::DeleteObject(hPicture);
    if (!bPrinted)
        KvMessageBox(m_hWnd, g_strPrintFailed, g_strMsgBoxCaption, MB_OK | MB_ICONINFORMATION);
}

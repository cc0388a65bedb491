/*
 * Builds dialogs from templates and drives their modal and modeless lifetimes. Create and DoModal
 * copy the template out of the resources with LoadTemplate. CreateFromTemplate then clears the
 * copy's WS_VISIBLE bit and creates the window between KvHookWindowCreate and
 * KvUnhookWindowCreate, with AfxDlgProc as the dialog procedure. DoModal disables the owner chain,
 * runs RunModalLoop unless EndDialog already ran during OnInitDialog, re-enables the owners, hands
 * activation back and destroys the window. A CWndAliveGuard is checked after each step that can
 * run handlers, since those handlers may delete the dialog object.
 */
#include "mfc/Dialog.h"

#include "mfc/WinApp.h"
#include "mfc/WinThread.h"
#include "mfc/WndInternal.h"

#include <cstring>
#include <exception>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// MAKEINTRESOURCEW stores the numeric id in the pointer itself, so there is no string to copy.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate))
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd)
{
    // An integer id is kept as the pointer. A string name is copied into m_strTemplateName and the
    // pointer refers to that copy, so the caller's buffer need not outlive the dialog.
    if (IS_INTRESOURCE(lpszTemplateName))
    {
        m_lpszTemplateName = lpszTemplateName;
    }
    else
    {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    }
}

bool CDialog::LoadTemplate(std::vector<DWORD>& data) const
{
    // A default-constructed dialog has no template, so DoModal on it returns -1.
    if (!m_lpszTemplateName)
        return false;
    // Searches the resource module first and falls back to the executable's own module.
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = ::FindResourceW(hInst, m_lpszTemplateName, (LPCWSTR)RT_DIALOG);
    if (!hRes)
    {
        hInst = ::GetModuleHandleW(nullptr);
        hRes = ::FindResourceW(hInst, m_lpszTemplateName, (LPCWSTR)RT_DIALOG);
    }
    HGLOBAL hGlobal = hRes ? ::LoadResource(hInst, hRes) : nullptr;
    const void* p = hGlobal ? ::LockResource(hGlobal) : nullptr;
    DWORD nSize = hRes ? ::SizeofResource(hInst, hRes) : 0;
    // A block shorter than the fixed DLGTEMPLATE header is refused before TemplateStyle reads its
    // first words.
    if (!p || nSize < sizeof(DLGTEMPLATE))
        return false;
    // Rounds up to whole DWORDs: a 30-byte template gets 8 elements (32 bytes), the last 2 bytes
    // zero, giving a writable, DWORD-aligned copy.
    data.assign((nSize + 3) / 4, 0);
    std::memcpy(data.data(), p, nSize);
    return true;
}

HWND CDialog::DefaultOwner() const
{
    CWnd* pMain = AfxGetMainWnd();
    // The main window becomes the owner unless this dialog is the main window itself, which would
    // make it its own owner.
    return pMain && pMain != this ? pMain->GetSafeHwnd() : nullptr;
}

// Style of a DLGTEMPLATE or DLGTEMPLATEEX.
static DWORD* TemplateStyle(std::vector<DWORD>& data)
{
    // An extended template starts with the words 1 and 0xFFFF, then a DWORD help id and a DWORD
    // extended style, which puts its style at DWORD index 3; a plain DLGTEMPLATE begins with its
    // style.
    WORD* pWords = (WORD*)data.data();
    bool bExtended = pWords[0] == 1 && pWords[1] == 0xFFFF;
    return bExtended ? &data[3] : &data[0];
}

BOOL CDialog::CreateFromTemplate(std::vector<DWORD>& data, HWND hWndParent, bool bModal)
{
    // A wrapper that already holds a window is not created again.
    if (m_hWnd)
        return FALSE;
    // The dialog manager would show a visible template right after
    // WM_INITDIALOG, also when OnInitDialog ended the dialog: we show it.
    DWORD* pStyle = TemplateStyle(data);
    bool bVisible = (*pStyle & WS_VISIBLE) != 0;
    *pStyle &= ~WS_VISIBLE;
    // Reset here so that only an EndDialog from this creation's OnInitDialog keeps a modeless
    // dialog hidden.
    m_bEndCalled = false;
    CWndAliveGuard alive(this);
    KvHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), (LPCDLGTEMPLATE)data.data(), hWndParent,
                                             AfxDlgProc, (LPARAM)this);
    bool bHooked = KvUnhookWindowCreate();
    if (!hWnd)
    {
        if (!bHooked && alive.IsAlive())
            PostNcDestroy();
        return FALSE;
    }
    if (!alive.IsAlive())
        return FALSE; // destroyed and deleted during its initialisation
    // Modal dialogs are left for RunModalLoop with MLF_SHOWONIDLE to show. A dialog ended in
    // OnInitDialog stays hidden.
    if (bVisible && !bModal && !m_bEndCalled && ::IsWindow(hWnd))
        ::ShowWindow(hWnd, SW_SHOWNORMAL);
    // Checked again because OnInitDialog may have destroyed the window while the object lives on.
    return ::IsWindow(hWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    if (IS_INTRESOURCE(lpszTemplateName))
    {
        m_lpszTemplateName = lpszTemplateName;
    }
    else
    {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    }
    m_pParentWnd = pParentWnd;
    std::vector<DWORD> data;
    if (!LoadTemplate(data))
        return FALSE;
    HWND hWndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : DefaultOwner();
    return CreateFromTemplate(data, hWndParent, false);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    // The caller's template is used as given, so its WS_VISIBLE bit is left to the system and not
    // taken out as in CreateFromTemplate.
    if (m_hWnd || !lpDialogTemplate)
        return FALSE;
    m_pParentWnd = pParentWnd;
    HWND hWndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : DefaultOwner();
    m_bEndCalled = false;
    CWndAliveGuard alive(this);
    KvHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), lpDialogTemplate, hWndParent, AfxDlgProc,
                                             (LPARAM)this);
    bool bHooked = KvUnhookWindowCreate();
    if (!hWnd && !bHooked && alive.IsAlive())
        PostNcDestroy();
    return hWnd && alive.IsAlive() && ::IsWindow(hWnd);
}

INT_PTR CDialog::DoModal()
{
    std::vector<DWORD> data;
    if (!LoadTemplate(data))
        return -1;
    // Pop-ups are owned by top-level windows.
    HWND hOwner = m_pParentWnd ? ::GetAncestor(m_pParentWnd->GetSafeHwnd(), GA_ROOT) : KvModalOwner(this);
    // The owner goes disabled while the dialog runs, and so does the head of
    // its owner chain (in most cases disabled already by the modal window the
    // owner belongs to).
    HWND hRoot = hOwner ? ::GetAncestor(hOwner, GA_ROOTOWNER) : nullptr;
    // Each flag records exactly what this call disabled, so only those windows are re-enabled
    // afterwards; a window already disabled by an outer modal loop stays disabled.
    bool bEnableRoot = hRoot && hRoot != hOwner && ::IsWindowEnabled(hRoot);
    bool bEnableOwner = hOwner && ::IsWindowEnabled(hOwner);
    if (bEnableRoot)
        ::EnableWindow(hRoot, FALSE);
    if (bEnableOwner)
        ::EnableWindow(hOwner, FALSE);

    CWndAliveGuard alive(this);
    // Set before creation so that an EndDialog from OnInitDialog goes through EndModalLoop. If the
    // flag is clear afterwards, the code is taken from m_nModalResult without entering the loop.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    INT_PTR nResult = -1;
    if (CreateFromTemplate(data, hOwner, true) && alive.IsAlive())
    {
        // EndDialog inside OnInitDialog leaves the loop out.
        nResult = (m_nFlags & WF_CONTINUEMODAL) ? RunModalLoop(MLF_SHOWONIDLE) : m_nModalResult;
        // Hides the window without moving, sizing, reordering or activating it, before the owners
        // are enabled again.
        if (alive.IsAlive() && m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (bEnableRoot)
        ::EnableWindow(hRoot, TRUE);
    if (bEnableOwner)
        ::EnableWindow(hOwner, TRUE);
    // The dialog object was deleted during the loop: no member may be touched, and the code
    // gathered so far is returned.
    if (!alive.IsAlive())
        return nResult;
    // Activation goes back to the owner only when the dialog still holds it.
    if (hOwner && m_hWnd && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hOwner);
    // Cleared before DestroyWindow, so a later EndDialog takes the modeless branch and only stores
    // the code.
    m_nFlags &= ~WF_CONTINUEMODAL;
    DestroyWindow();
    return nResult;
}

void CDialog::EndDialog(int nResult)
{
    m_bEndCalled = true;
    // While a modal loop is running or about to run, EndModalLoop takes the code; otherwise it is
    // kept in m_nModalResult.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    else
        m_nModalResult = nResult;
    if (m_hWnd)
        ::EndDialog(m_hWnd, nResult); // hides the window; may run handlers that delete us
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // An invalid field keeps the dialog open; Fail has already focused the offending control.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    // As the dialog manager does: the close box is the Cancel button.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, IDCANCEL));
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // An lParam of 1 tells WM_NEXTDLGCTL that wParam is a window handle rather than a direction.
    if (pWndCtrl && pWndCtrl->m_hWnd)
        SendMessage(WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}

void CDialog::NextDlgCtrl() const
{
    // wParam 0 with lParam 0 moves the focus to the next tab stop.
    SendMessage(WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    // wParam 1 with lParam 0 moves the focus to the previous tab stop.
    SendMessage(WM_NEXTDLGCTL, 1, 0);
}

void CDialog::SetDefID(UINT nID)
{
    SendMessage(DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
    // The low word holds the id; the high word holds DC_HASDEFID when there is a default button.
    return (DWORD)SendMessage(DM_GETDEFID, 0, 0);
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    // Every other message returns FALSE, leaving it to the dialog manager's default handling.
    if (message != WM_INITDIALOG)
        return FALSE;
    // Only reached when the creation hook did not take the window.
    if (CWnd::FromHandlePermanent(hWnd))
        return TRUE;
    // lParam is the this pointer passed to CreateDialogIndirectParamW.
    CDialog* pDlg = (CDialog*)lParam;
    if (!pDlg || !pDlg->SubclassWindow(hWnd))
        return TRUE;
    // Exceptions are caught and reported here so that none unwinds through the system's call of
    // the dialog procedure; the dialog then goes on as if OnInitDialog had returned TRUE.
    try
    {
        return pDlg->OnInitDialog();
    }
    catch (const std::exception& e)
    {
        KvReportException(L"OnInitDialog", e.what());
    }
    catch (...)
    {
        KvReportException(L"OnInitDialog", "unknown exception");
    }
    return TRUE;
}

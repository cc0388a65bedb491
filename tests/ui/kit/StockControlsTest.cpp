/*
 * Tests the message box, the numeric edit and the digit keypad as live windows. Each test creates
 * its dialog modeless, posts messages to it, and then either runs the dialog's modal loop or pumps
 * messages before reading back text, return codes or captured pixels. The keypad tests share the
 * Keypad fixture and g_digitIds. In that fixture the host must exist and be in front before the
 * pad is created, and m_nTargetId must name the host's edit, since that edit is where the keys
 * write.
 */
#include "KitTest.h"

#include "ui/BaseDialog.h"
#include "ui/KVMessageBoxDlg.h"
#include "ui/KVNumEdit.h"
#include "ui/SoftKeyboardDlg.h"
#include "TestUtil.h"

// ---- message box ------------------------------------------------------------------

TEST_F(Kit, MessageBoxDefaultsAndKeysThatDoNotCloseIt)
{
    // The box is created with nothing set, so the checks below read the defaults the dialog fills
    // in by itself.
    CKVMessageBoxDlg box;
    ASSERT_TRUE(box.Create(IDD_KV_MESSAGEBOX, nullptr));
    box.ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_EQ(box.m_strTitle, CString(L"温馨提示"));
    CString strText;
    box.GetDlgItemText(IDC_MSGBOX_TEXT, strText);
    EXPECT_TRUE(strText.IsEmpty());
    EXPECT_EQ(box.m_btnOk.m_strText, CString(L"确定"));
    EXPECT_EQ(box.m_btnCancel.m_strText, CString(L"取消"));
    EXPECT_EQ(::GetDlgItem(box.m_hWnd, IDC_TITLE_CLOSE) != nullptr, true);
    EXPECT_EQ(::GetDlgItem(box.m_hWnd, IDC_TITLE_MINIMIZE), nullptr);

    ::PostMessageW(box.m_btnOk.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(box.m_btnOk.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageW(box.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)box.m_btnOk.m_hWnd);
    // The three messages were posted before the loop starts, so the loop handles them in order.
    // Enter and Escape sent to the OK button must not end it; only the WM_COMMAND for IDOK does,
    // which makes the result IDOK.
    int nResult = box.RunModalLoop();
    EXPECT_EQ(nResult, IDOK) << "only the button ended it";
    box.DestroyWindow();
}

TEST_F(Kit, MessageBoxShowsTheCallersTextsAndColours)
{
    struct
    {
        UINT nId;
        // The code the loop must return. The title bar's close button ends with IDCANCEL, as
        // Cancel does.
        int nExpected;
    } cases[] = {{IDOK, IDOK}, {IDCANCEL, IDCANCEL}, {IDC_TITLE_CLOSE, IDCANCEL}};
    for (const auto& c : cases)
    {
        CKVMessageBoxDlg box;
        box.SetTitle(L"删除");
        box.SetMessage(L"确认删除这条记录吗？");
        box.SetOkText(L"删除");
        box.SetCancelText(L"保留");
        // Set before Create so the OK button is drawn in it. The capture at (2,2) is expected to
        // read 0xe85a90, this value without its leading 0xff byte.
        box.m_clrOk = 0xffe85a90;
        ASSERT_TRUE(box.Create(IDD_KV_MESSAGEBOX, nullptr));
        box.ShowWindow(SW_SHOWNOACTIVATE);
        // Lets both buttons paint before they are captured.
        PumpFor(20);
        EXPECT_EQ(box.m_strTitle, CString(L"删除"));
        CString strText;
        box.GetDlgItemText(IDC_MSGBOX_TEXT, strText);
        EXPECT_EQ(strText, CString(L"确认删除这条记录吗？"));
        EXPECT_EQ(box.m_btnOk.m_strText, CString(L"删除"));
        EXPECT_EQ(box.m_btnCancel.m_strText, CString(L"保留"));
        EXPECT_EQ(CCapture(box.m_btnOk.m_hWnd).At(2, 2), 0xe85a90u);
        // The cancel button keeps a colour of its own, 0x4d7198, which the test never sets.
        EXPECT_EQ(CCapture(box.m_btnCancel.m_hWnd).At(2, 2), 0x4d7198u);
        ::PostMessageW(box.m_hWnd, WM_COMMAND, c.nId, 0);
        // The posted command carries no control handle and is handled inside the loop; for
        // example, IDC_TITLE_CLOSE yields IDCANCEL.
        EXPECT_EQ(box.RunModalLoop(), c.nExpected);
        box.DestroyWindow();
    }
}

// ---- numeric edit -------------------------------------------------------------------

namespace
{
// DoDataExchange subclasses the IDC_KT_NUMEDIT control into m_edit, so typed characters go through
// the numeric edit's own handling.
class CNumHostDlg : public CBaseDialog
{
public:
    CNumHostDlg() : CBaseDialog(IDD_KT_SKINNED) {}
    CKVNumEdit m_edit;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CBaseDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_KT_NUMEDIT, m_edit);
    }
};

// Empties the edit, posts each key as a WM_CHAR ('<' becomes a backspace), then pumps so every
// posted character reaches the edit before its text is read. For example, "12<3" goes "1", "12",
// "1", "13".
CString TypeInto(CNumHostDlg& dlg, const wchar_t* pszKeys)
{
    dlg.m_edit.SetWindowText(L"");
    for (const wchar_t* p = pszKeys; *p; p++)
        ::PostMessageW(dlg.m_edit.m_hWnd, WM_CHAR, *p == L'<' ? VK_BACK : *p, 0);
    PumpFor(30);
    CString strText;
    dlg.m_edit.GetWindowText(strText);
    return strText;
}
} // namespace

TEST_F(Kit, NumericEditKeepsOnlyANumberOfLimitedPrecision)
{
    CNumHostDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_KT_SKINNED, nullptr));
    // before the owner sets limits nothing typed is refused for its length
    EXPECT_EQ(TypeInto(dlg, L"1234567890123456789012345.123456"),
              CString(L"1234567890123456789012345.123456"));
    // Limits of 20 characters and 2 decimals. In the cases: "12.345" keeps "12.34", a lone "." and
    // a second point are refused, letters are dropped, '-' and '+' pass, and a 21st digit is
    // refused.
    dlg.m_edit.m_nMaxLength = 20;
    dlg.m_edit.m_nMaxDecimals = 2;
    struct
    {
        const wchar_t* pszKeys;
        const wchar_t* pszExpected;
    } cases[] = {
        {L"12.345", L"12.34"}, {L".", L""},        {L"1.5.", L"1.5"},
        {L"1a2b", L"12"},      {L"-1+2", L"-1+2"}, {L"123456789012345678901", L"12345678901234567890"},
        {L"12<3", L"13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeInto(dlg, c.pszKeys), CString(c.pszExpected)) << "keys " << U8(c.pszKeys);
    // pasted text is not filtered
    dlg.m_edit.SetWindowText(L"");
    // EM_REPLACESEL inserts text without any WM_CHAR, so the filter never sees it.
    dlg.m_edit.SendMessage(EM_REPLACESEL, FALSE, (LPARAM)L"abc.12345");
    CString strText;
    dlg.m_edit.GetWindowText(strText);
    EXPECT_EQ(strText, CString(L"abc.12345"));
    dlg.DestroyWindow();
}

// ---- digit keypad ---------------------------------------------------------------------

namespace
{
// A skinned host dialog with the keypad as its child. The pad writes into the host's IDC_KT_EDIT.
struct Keypad
{
    CBaseDialog host{IDD_KT_SKINNED};
    CSoftKeyboardDlg pad;
    Keypad()
    {
        host.Create(IDD_KT_SKINNED, nullptr);
        host.ShowWindow(SW_SHOW);
        // Brought to the front so the input RealClick sends through the system queue lands on the
        // pad.
        host.SetForegroundWindow();
        pad.Create(IDD_KV_SOFTKEYBOARD, &host);
        pad.MoveWindow(10, 40, 200, 60);
        pad.m_nTargetId = IDC_KT_EDIT;
    }
    ~Keypad()
    {
        pad.DestroyWindow();
        host.DestroyWindow();
    }
    // A click as the key's own messages (two quick real clicks on one key
    // would make a double click).
    void Press(int nId)
    {
        HWND hKey = ::GetDlgItem(pad.m_hWnd, nId);
        ::PostMessageW(hKey, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ::PostMessageW(hKey, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        PumpFor(20);
    }
    // A real click through the system's input queue (a disabled key gets none).
    void RealClick(int nId)
    {
        // SendInput's button events carry no position, so the cursor is moved to the key's centre
        // first and they land there.
        HWND hKey = ::GetDlgItem(pad.m_hWnd, nId);
        RECT rc;
        ::GetWindowRect(hKey, &rc);
        ::SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        INPUT inputs[2] = {};
        inputs[0].type = inputs[1].type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, inputs, sizeof(INPUT));
        PumpFor(40);
    }
    CString Text()
    {
        CString str;
        host.GetDlgItemText(IDC_KT_EDIT, str);
        return str;
    }
};
// Maps a digit to its key's id, so the steps below can name keys by value.
const int g_digitIds[10] = {IDC_KEY_0, IDC_KEY_1, IDC_KEY_2, IDC_KEY_3, IDC_KEY_4,
                            IDC_KEY_5, IDC_KEY_6, IDC_KEY_7, IDC_KEY_8, IDC_KEY_9};
} // namespace

TEST_F(Kit, KeypadKeysStartDisabledAndArePacked)
{
    Keypad k;
    // Every key starts disabled, so this real click must leave the edit empty.
    k.RealClick(IDC_KEY_5);
    EXPECT_TRUE(k.Text().IsEmpty()) << "disabled keys do nothing";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(k.pad.m_hWnd, IDC_KEY_1)));
    EXPECT_EQ(CCapture(::GetDlgItem(k.pad.m_hWnd, IDC_KEY_1)).At(3, 3), 0x808080u) << "grey while disabled";
    k.pad.EnableKeys(true);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(k.pad.m_hWnd, IDC_KEY_CLEAR)));
    k.RealClick(IDC_KEY_5);
    EXPECT_EQ(k.Text(), CString(L"5")) << "the same click on an enabled key";
    // The expected layout is two rows of six keys, each key one pixel right of the one before it.
    // The second row starts under the first key's left edge, one pixel below it.
    const int rows[2][6] = {{IDC_KEY_1, IDC_KEY_2, IDC_KEY_3, IDC_KEY_4, IDC_KEY_5, IDC_KEY_DELETE},
                            {IDC_KEY_6, IDC_KEY_7, IDC_KEY_8, IDC_KEY_9, IDC_KEY_0, IDC_KEY_CLEAR}};
    CRect rcFirst = ChildRect(::GetDlgItem(k.pad.m_hWnd, IDC_KEY_1));
    for (int r = 0; r < 2; r++)
    {
        CRect rcPrev;
        for (int i = 0; i < 6; i++)
        {
            CRect rc = ChildRect(::GetDlgItem(k.pad.m_hWnd, rows[r][i]));
            if (i > 0)
            {
                EXPECT_EQ(rc.left, rcPrev.right + 1) << "row " << r << " key " << i;
                EXPECT_EQ(rc.top, rcPrev.top);
            }
            else if (r == 1)
            {
                EXPECT_EQ(rc.left, rcFirst.left);
                EXPECT_EQ(rc.top, rcFirst.bottom + 1);
            }
            rcPrev = rc;
        }
    }
}

TEST_F(Kit, KeypadBuildsValuesFromOneToAHundred)
{
    Keypad k;
    k.pad.EnableKeys(true);
    struct
    {
        int nKey; // digit, or -1 delete, -2 clear
        const wchar_t* pszExpected;
    } steps[] = {
        {0, L""},    {1, L"1"},  {0, L"10"}, {0, L"100"}, {1, L"100"}, {0, L"100"},
        {-1, L"10"}, {-1, L"1"}, {9, L"19"}, {-2, L""},   {-1, L""},   {5, L"5"},
    };
    // The steps trace the range check. A 0 on an empty edit gives nothing; 1, 0, 0 gives "100"; a
    // further 1 or 0 would pass a hundred and is refused. Delete drops the last digit, clear
    // empties the edit, and delete on an empty edit leaves it empty.
    for (const auto& s : steps)
    {
        k.Press(s.nKey >= 0 ? g_digitIds[s.nKey] : s.nKey == -1 ? IDC_KEY_DELETE : IDC_KEY_CLEAR);
        EXPECT_EQ(k.Text(), CString(s.pszExpected)) << "key " << s.nKey;
    }
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(k.host.m_hWnd, IDC_KT_EDIT)) << "the target has the focus";
    // without the range check any digit is appended
    k.pad.m_bRangeCheck = 0;
    k.Press(IDC_KEY_0);
    k.Press(IDC_KEY_0);
    k.Press(IDC_KEY_0);
    EXPECT_EQ(k.Text(), CString(L"5000"));
    // no target: nothing happens
    k.pad.m_nTargetId = 0;
    k.Press(IDC_KEY_7);
    k.Press(IDC_KEY_CLEAR);
    EXPECT_EQ(k.Text(), CString(L"5000"));
}

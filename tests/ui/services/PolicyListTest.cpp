// The policy list, the policy picture dialog, and saving its copy.
#include "ServicesUiTest.h"

#include "client/base/ServicesText.h"
#include "client/insurance/InsuranceOrderDetailDlg.h"
#include "client/insurance/InsuranceRecordsDlg.h"
#include "common/CommonData.h"
#include "common/FileUtil.h"
#include "resources/ServicesRes.h"
#include "TestUtil.h"

namespace
{
// Test fixture owning one policy-list dialog, created as a child of the host window at 958 by 500
// pixels and shown; the constructor pumps messages for a moment so that layout runs before a test
// reads the grid, and the destructor destroys the window before deleting the object.
struct List
{
    CInsuranceRecordsDlg* p = new CInsuranceRecordsDlg;
    explicit List(CTestHost& host)
    {
        p->Create(IDD_INSURANCE_RECORDS, host.Wnd());
        p->MoveWindow(0, 0, 958, 500);
        p->ShowWindow(SW_SHOW);
        PumpFor(20);
    }
    ~List()
    {
        p->DestroyWindow();
        delete p;
    }
    // Asks the dialog to fill one grid cell, as the grid would when drawing. Row 0 is the header
    // row and row n is the n-th policy. The data and colour start at -1 and 0x123456, values
    // FillCell is not expected to produce, so a caller can tell whether FillCell wrote them or
    // left the cell alone.
    CString Cell(int nRow, int nCol, LPARAM* pData = nullptr, COLORREF* pColour = nullptr) const
    {
        CString strText;
        LPARAM lData = -1;
        COLORREF crText = 0x123456;
        p->FillCell(nRow, nCol, strText, lData, crText);
        if (pData)
            *pData = lData;
        if (pColour)
            *pColour = crText;
        return strText;
    }
};

// Builds the control body for the fake insurance service: how many policies it holds, optionally
// the page from which it answers with no rows, and optionally the total it reports. Zero and a
// negative total leave those keys out.
Json::Value Policies(int nCount, int nEmptyFrom = 0, int nTotal = -1)
{
    Json::Value v;
    v["policies"] = nCount;
    if (nEmptyFrom)
        v["emptyPagesFrom"] = nEmptyFrom;
    if (nTotal >= 0)
        v["total"] = nTotal;
    return v;
}

// Returns, in order, the page number carried in the CommonInt field of each recorded GET to
// /insurance/. It lets a test check exactly which pages one load asked for.
std::vector<int> ListedPages()
{
    std::vector<int> pages;
    for (const Json::Value& r : RequestsTo("GET", "/insurance/"))
        pages.push_back(r["data"]["CommonInt"].asInt());
    return pages;
}

// Runs the picture dialog of a policy; fn acts on it while it is open.
void RunDetail(const InsurancePolicyInfo& policy, const std::function<void(CInsuranceOrderDetailDlg&)>& fn)
{
    // Runs the dialog modally. The callback waits until the window exists and is visible, then
    // runs fn once; bDone keeps later passes of the modal loop from running it again. PostMessage
    // queues the close, so the dialog shuts only after fn has returned, and then DoModal returns.
    CInsuranceOrderDetailDlg dlg;
    dlg.SetPolicy(policy);
    bool bDone = false;
    CWhileModal act([&] {
        if (bDone || !::IsWindow(dlg.m_hWnd) || !dlg.IsWindowVisible())
            return;
        bDone = true;
        fn(dlg);
        dlg.PostMessage(WM_CLOSE, 0, 0);
    });
    dlg.DoModal();
}

// Stands in for launching a program: it records the program and command line and returns true, so
// the dialog carries on as if the launch worked.
std::vector<std::pair<CString, CString>> g_launches;
bool RecordLaunch(const CString& strApp, const CString& strLine)
{
    g_launches.push_back({strApp, strLine});
    return true;
}
CString g_strChosenFolder;
// Stands in for the folder picker. An empty g_strChosenFolder acts as a cancel (false, folder
// untouched); otherwise it hands back that folder.
bool ChooseTestFolder(HWND, CString& strFolder)
{
    if (g_strChosenFolder.IsEmpty())
        return false;
    strFolder = g_strChosenFolder;
    return true;
}
} // namespace

TEST_F(ServicesUi, ListLoadsEveryPage)
{
    List list(*m_pHost);
    // Before any load the grid already has 30 rows and 11 columns. Loading 45 policies requests
    // pages 1, 2 and 3 and grows it to 46 rows, one header row plus 45.
    EXPECT_EQ(list.p->m_grid.GetRowCount(), 30);
    EXPECT_EQ(list.p->m_grid.GetColumnCount(), 11);
    list.p->LoadAllPolicies();
    EXPECT_EQ(ListedPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.p->m_policyList.GetCount(), 45);
    EXPECT_EQ(list.p->m_grid.GetRowCount(), 46);

    Control(L"POST", L"insurance", Policies(3));
    // Each reload follows a Reset, so the expected page list covers that load alone. With three
    // policies one page is enough, and the grid stays at its 30-row minimum.
    CFakePlatform::Reset();
    list.p->LoadAllPolicies();
    EXPECT_EQ(ListedPages(), (std::vector<int>{1}));
    EXPECT_EQ(list.p->m_grid.GetRowCount(), 30);
    EXPECT_EQ(list.p->m_policyList.GetCount(), 3);

    Control(L"POST", L"insurance", Policies(0));
    CFakePlatform::Reset();
    list.p->LoadAllPolicies();
    EXPECT_EQ(ListedPages(), (std::vector<int>{1}));
    EXPECT_EQ(list.p->m_policyList.GetCount(), 3) << "an empty load keeps the previous rows";
}

TEST_F(ServicesUi, ListStopsAtAPageThatAddsNothing)
{
    // 30 policies, pages from 2 on empty, total 45: page 1 yields 20 rows and page 2 adds nothing.
    // Loading stops there even though the reported total promises more, so only pages 1 and 2 are
    // requested.
    Control(L"POST", L"insurance", Policies(30, 2, 45));
    List list(*m_pHost);
    list.p->LoadAllPolicies();
    EXPECT_EQ(ListedPages(), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.p->m_policyList.GetCount(), 20);
    EXPECT_EQ(list.p->m_grid.GetRowCount(), 30);

    // a failure part way keeps what came before it
    Control(L"POST", L"insurance", Policies(45));
    CFakePlatform::Reset();
    // A 503 status injected on /insurance/ makes the reload fail. The user sees the error text
    // with that code, and the 20 policies from the earlier load remain.
    Json::Value fault;
    fault["kind"] = "status";
    fault["status"] = 503;
    fault["path"] = "/insurance/";
    CFakePlatform::InjectFault(fault);
    list.p->LoadAllPolicies();
    EXPECT_TRUE(m_pBoxes->Saw(L"操作失败，错误码503。"));
    EXPECT_EQ(list.p->m_policyList.GetCount(), 20) << "nothing new came";
}

TEST_F(ServicesUi, ListCells)
{
    List list(*m_pHost);
    list.p->LoadAllPolicies();
    EXPECT_EQ(U8(list.Cell(0, 0)), U8(L"保单号"));
    EXPECT_EQ(U8(list.Cell(0, 10)), U8(L"操作"));
    // the first demo policy: created 2016-05-12 10:23:45, 1万元, basic cover, Beijing to Shanghai
    const InsurancePolicyInfo& first = list.p->m_policyList.GetHead();
    // Row 1 is the first policy. The creation time is cut to minutes, and the amount shows as
    // 10000 in column 7 and as 10 in column 9.
    EXPECT_EQ(U8(list.Cell(1, 0)), U8(first.poliy_no));
    EXPECT_EQ(U8(list.Cell(1, 1)), "2016-05-12 10:23");
    EXPECT_EQ(U8(list.Cell(1, 5)), U8(L"北京-上海"));
    EXPECT_EQ(U8(list.Cell(1, 7)), "10000");
    EXPECT_EQ(U8(list.Cell(1, 9)), "10");
    LPARAM lData = 0;
    COLORREF crText = 0;
    // The print column is drawn in 0xff0000 and carries serial_no * 10 + 4, while column 3 carries
    // serial_no * 10. For serial 71234 these would be 712344 and 712340; the last digit tells
    // which action a cell stands for.
    EXPECT_EQ(U8(list.Cell(1, 10, &lData, &crText)), U8(L"打印保单"));
    EXPECT_EQ(crText, (COLORREF)0xff0000);
    EXPECT_EQ(lData, (LPARAM)first.serial_no * 10 + 4);
    list.Cell(1, 3, &lData);
    EXPECT_EQ(lData, (LPARAM)first.serial_no * 10);
    // the fourth has no policy number: its status stands there
    POSITION pos = list.p->m_policyList.FindIndex(3);
    const InsurancePolicyInfo& fourth = list.p->m_policyList.GetAt(pos);
    ASSERT_TRUE(fourth.poliy_no.IsEmpty());
    EXPECT_EQ(U8(list.Cell(4, 0)), U8(PolicyStatusText(fourth.status)));
    // Row 46 lies past the 45 policies and gives empty text.
    EXPECT_EQ(U8(list.Cell(46, 0)), "") << "beyond the list";
    // columns fill the grid's width
    CRect rc;
    list.p->m_grid.GetClientRect(&rc);
    // The 11 column widths sum exactly to the grid's client width, so no pixel is left over or cut
    // off.
    int nSum = 0;
    for (int i = 0; i < 11; i++)
        nSum += list.p->m_grid.GetColumnWidth(i);
    EXPECT_EQ(nSum, rc.Width());
}

TEST_F(ServicesUi, RowOpensItsOwnPolicy)
{
    List list(*m_pHost);
    list.p->LoadAllPolicies();
    const InsurancePolicyInfo& second = list.p->m_policyList.GetAt(list.p->m_policyList.FindIndex(1));
    CString strPicture;
    // The dialog writes the row's picture to the photo temp folder under its serial number. The
    // test checks that file while the dialog is open, so a wrong row would show up as a missing
    // file.
    strPicture.Format(L"%sInsuranceDetail_%d.png", GetPhotoTmpDir().GetString(), second.serial_no);
    int nOpened = 0;
    bool bPicture = false;
    // Each time the detail window appears, it is counted, the picture file is checked, and the
    // window is closed so SendMessage below can return.
    CWhileModal closer([&] {
        if (HWND h = FindShownWindow(L"保单详情"))
        {
            nOpened++;
            bPicture = FileExists(strPicture);
            ::SendMessageW(h, WM_CLOSE, 0, 0);
        }
    });
    // Forges the grid's notification as if the user double-clicked row 2, which is the second
    // policy, column 3.
    GridNotifyInfo info = {};
    info.hdr.hwndFrom = list.p->m_grid.m_hWnd;
    info.hdr.idFrom = IDC_POLICY_GRID;
    info.hdr.code = (UINT)NM_DBLCLK;
    info.row = 2;
    info.col = 3;
    list.p->SendMessage(WM_NOTIFY, IDC_POLICY_GRID, (LPARAM)&info);
    EXPECT_EQ(nOpened, 1);
    EXPECT_TRUE(bPicture) << "the row's own serial number";
    // Once the dialog has closed, its temporary picture is gone.
    EXPECT_FALSE(FileExists(strPicture));
    // A single click opens nothing in column 3; only in column 10, the print column, does it open
    // the detail.
    info.hdr.code = (UINT)NM_CLICK;
    list.p->SendMessage(WM_NOTIFY, IDC_POLICY_GRID, (LPARAM)&info);
    EXPECT_EQ(nOpened, 1) << "a click elsewhere than the print column";
    info.col = 10;
    list.p->SendMessage(WM_NOTIFY, IDC_POLICY_GRID, (LPARAM)&info);
    EXPECT_EQ(nOpened, 2);
    // The dialog works from the listed record, so no detail request reaches the service.
    EXPECT_TRUE(RequestsTo("GET", "/insurance/detail").empty()) << "no detail request for a listed policy";
}

TEST_F(ServicesUi, DetailDialogGeometryAndPicture)
{
    InsurancePolicyInfo policy;
    policy.serial_no = 71234;
    policy.poliy_no = L"PHC71234";
    policy.amount = 5000000;
    policy.createtime = L"2016-05-12 10:23:45";
    policy.insurance_type = 1;
    int H = 0, P = 0;
    CRect rcExpected;
    // The expected height H, width P and picture rectangle come from the same geometry function
    // the dialog uses, fed the screen height. The window is then P + 20 wide.
    ComputePolicyDialogGeometry(::GetSystemMetrics(SM_CYSCREEN), 0, H, P, rcExpected);
    RunDetail(policy, [&](CInsuranceOrderDetailDlg& dlg) {
        CRect rc;
        dlg.GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), P + 20);
        EXPECT_EQ(rc.Height(), H);
        EXPECT_EQ(dlg.m_rcPicture, rcExpected);
        EXPECT_TRUE(FileExists(dlg.m_strPicturePath));
        EXPECT_EQ(U8(dlg.m_strPicturePath), U8(GetPhotoTmpDir() + L"InsuranceDetail_71234.png"));
        // the picture is painted: the form's dark title ink inside the picture's top third
        CCapture shot(dlg.m_hWnd);
        int nDark = 0;
        for (int y = rcExpected.top; y < rcExpected.top + rcExpected.Height() / 8; y++)
            for (int x = rcExpected.left; x < rcExpected.right; x += 3)
                nDark += (shot.At(x, y) & 0xff) < 0x80;
        EXPECT_GT(nDark, 20);
    });
}

TEST_F(ServicesUi, SaveAsTwiceReplacesTheCopyAndStaysInTheFolder)
{
    CString strDir = MakeTestDir(L"policy-save-as");
    g_strChosenFolder = strDir;
    g_launches.clear();
    // Replaces the folder picker and program launcher with the fakes above; the print seam is left
    // unset. The seams are static, so the test clears them again at its end.
    CInsuranceOrderDetailDlg::SetTestSeams(ChooseTestFolder, RecordLaunch, nullptr);
    InsurancePolicyInfo policy;
    policy.serial_no = 71235;
    policy.poliy_no = L"PHC71235";
    const CString strTarget = strDir + L"物流Vantrel保单详情PHC71235.PNG";
    std::string picture;
    RunDetail(policy, [&](CInsuranceOrderDetailDlg& dlg) {
        dlg.OnSaveAs();
        picture = ReadFileBytes(dlg.m_strPicturePath);
        // Between the two saves a different file is placed at the target, so the second save must
        // overwrite an existing copy.
        WriteFileBytes(strTarget, "an older copy");
        dlg.OnSaveAs();
    });
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(ReadFileBytes(strTarget), picture) << "the second save replaced the first";
    // Each save opens the folder in explorer with the saved file selected: two saves, two
    // launches.
    ASSERT_EQ(g_launches.size(), 2u);
    EXPECT_EQ(U8(g_launches[0].first.Right(13)), "\\explorer.exe");
    EXPECT_EQ(U8(g_launches[0].second), U8(L"explorer.exe /select,\"" + strTarget + L"\""));

    // a number from the service that would lead out of the folder saves nothing
    g_launches.clear();
    policy.poliy_no = L"..\\..\\evil";
    RunDetail(policy, [&](CInsuranceOrderDetailDlg& dlg) { dlg.OnSaveAs(); });
    EXPECT_TRUE(g_launches.empty());
    EXPECT_FALSE(FileExists(strDir + L"..\\..\\evil.PNG"));
    EXPECT_FALSE(FileExists(strDir + L"物流Vantrel保单详情..\\..\\evil.PNG"));

    // no folder chosen: nothing happens
    g_strChosenFolder.Empty();
    policy.poliy_no = L"PHC9";
    RunDetail(policy, [&](CInsuranceOrderDetailDlg& dlg) { dlg.OnSaveAs(); });
    EXPECT_TRUE(g_launches.empty());
    // The seams are reset before cleanup, so later tests get the real picker and launcher.
    CInsuranceOrderDetailDlg::SetTestSeams(nullptr, nullptr, nullptr);
    DeleteLocalFile(strTarget);
    ::RemoveDirectoryW(strDir);
}

namespace
{
int g_nPrintDialogs = 0;
// Print-dialog seam that counts how often it is opened and answers as a cancel, so nothing reaches
// a printer.
bool CountPrintDialog(HWND, HDC&)
{
    g_nPrintDialogs++;
    return false; // the user cancels
}

// Dark ink in the top eighth of the painted picture (the form's title).
int TitleInk(CInsuranceOrderDetailDlg& dlg)
{
    // The same dark-pixel count as in the geometry test, taken over the dialog's own picture
    // rectangle.
    CCapture shot(dlg.m_hWnd);
    const CRect& rc = dlg.m_rcPicture;
    int nDark = 0;
    for (int y = rc.top; y < rc.top + rc.Height() / 8; y++)
        for (int x = rc.left; x < rc.right; x += 3)
            nDark += (shot.At(x, y) & 0xff) < 0x80;
    return nDark;
}
} // namespace

TEST_F(ServicesUi, PrintingWithoutAPictureTellsTheUserAndPrintsNothing)
{
    CInsuranceOrderDetailDlg::SetTestSeams(nullptr, nullptr, CountPrintDialog);
    InsurancePolicyInfo policy;
    policy.serial_no = 71236;
    policy.poliy_no = L"PHC71236";
    // Three cases: the picture is left alone, deleted, or overwritten with bytes that are not an
    // image. Only an intact picture gets as far as the print dialog; the others show one message
    // box and never open it.
    struct
    {
        const char* pszCase;
        std::function<void(const CString&)> spoil;
        bool bPrinted;
    } const cases[] = {
        {"picture present", [](const CString&) {}, true},
        {"picture missing", [](const CString& strPath) { DeleteLocalFile(strPath); }, false},
        {"picture unreadable", [](const CString& strPath) { WriteFileBytes(strPath, "not a picture"); }, false},
    };
    for (const auto& c : cases)
    {
        g_nPrintDialogs = 0;
        m_pBoxes->m_shown.clear();
        RunDetail(policy, [&](CInsuranceOrderDetailDlg& dlg) {
            c.spoil(dlg.m_strPicturePath);
            dlg.OnPrint();
        });
        EXPECT_EQ(g_nPrintDialogs, c.bPrinted ? 1 : 0) << c.pszCase;
        ASSERT_EQ(m_pBoxes->m_shown.size(), c.bPrinted ? 0u : 1u) << c.pszCase;
        if (!c.bPrinted)
        {
            EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(L"保单图片不可用，无法打印。")) << c.pszCase;
            EXPECT_EQ(U8(m_pBoxes->m_shown[0].strCaption.c_str()), U8(L"温馨提示")) << c.pszCase;
        }
    }
    CInsuranceOrderDetailDlg::SetTestSeams(nullptr, nullptr, nullptr);
}

namespace
{
// A print job whose calls are recorded, one of them failing.
std::string g_strPrintCalls;
std::string g_strFailingCall;
int PrintCall(const char* pszName)
{
    // Appends each call's name and a space, which is why every expected sequence ends in a space.
    // It returns SP_ERROR only for the call named in g_strFailingCall; when that is empty, no call
    // fails.
    g_strPrintCalls += std::string(pszName) + " ";
    return g_strFailingCall == pszName ? SP_ERROR : 1;
}
int WINAPI TestStartDoc(HDC, const DOCINFOW*)
{
    return PrintCall("StartDoc");
}
int WINAPI TestStartPage(HDC)
{
    return PrintCall("StartPage");
}
int WINAPI TestEndPage(HDC)
{
    return PrintCall("EndPage");
}
int WINAPI TestEndDoc(HDC)
{
    return PrintCall("EndDoc");
}
int WINAPI TestAbortDoc(HDC)
{
    return PrintCall("AbortDoc");
}
// The print dialog's OK with a device context the picture can be drawn on.
bool ChooseMemoryPrinter(HWND, HDC& hPrinterDC)
{
    // A screen-compatible memory DC lets the whole job be drawn without any printer present.
    hPrinterDC = ::CreateCompatibleDC(nullptr);
    return hPrinterDC != nullptr;
}
} // namespace

// A printer off line or a driver that refuses a step: whichever step of the
// job fails, the job is aborted (when it was started) and the user is told.
TEST_F(ServicesUi, AFailedPrintJobIsAbortedAndTold)
{
    CInsuranceOrderDetailDlg::SetTestSeams(nullptr, nullptr, ChooseMemoryPrinter);
    const CInsuranceOrderDetailDlg::PrintJobCallsInfo calls = {TestStartDoc, TestStartPage, TestEndPage, TestEndDoc,
                                                               TestAbortDoc};
    // Routes the job's StartDoc…AbortDoc through the recorders above. It is reset to nullptr at
    // the end so other tests print normally.
    CInsuranceOrderDetailDlg::SetPrintJobCallsForTest(&calls);
    InsurancePolicyInfo policy;
    policy.serial_no = 71238;
    policy.poliy_no = L"PHC71238";
    struct
    {
        const char* pszFailing;
        // When StartDoc fails no AbortDoc follows, because no job was started. A failure at any
        // later step ends with AbortDoc, and the steps after the failed one are skipped.
        const char* pszCalls;
    } const cases[] = {
        {"", "StartDoc StartPage EndPage EndDoc "},
        {"StartDoc", "StartDoc "},
        {"StartPage", "StartDoc StartPage AbortDoc "},
        {"EndPage", "StartDoc StartPage EndPage AbortDoc "},
        {"EndDoc", "StartDoc StartPage EndPage EndDoc AbortDoc "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszFailing);
        g_strFailingCall = c.pszFailing;
        g_strPrintCalls.clear();
        m_pBoxes->m_shown.clear();
        RunDetail(policy, [&](CInsuranceOrderDetailDlg& dlg) { dlg.OnPrint(); });
        EXPECT_EQ(g_strPrintCalls, c.pszCalls);
        // With no failing call the job runs through to EndDoc and no message is shown.
        if (!*c.pszFailing)
        {
            EXPECT_TRUE(m_pBoxes->m_shown.empty()) << "printed: nothing to tell";
            continue;
        }
        ASSERT_EQ(m_pBoxes->m_shown.size(), 1u);
        EXPECT_EQ(U8(m_pBoxes->m_shown[0].strText.c_str()), U8(L"打印失败，请检查打印机后重试。"));
        EXPECT_EQ(U8(m_pBoxes->m_shown[0].strCaption.c_str()), U8(L"温馨提示"));
    }
    CInsuranceOrderDetailDlg::SetPrintJobCallsForTest(nullptr);
    CInsuranceOrderDetailDlg::SetTestSeams(nullptr, nullptr, nullptr);
}

TEST_F(ServicesUi, DetailPictureIsScaledOnceAndKept)
{
    InsurancePolicyInfo policy;
    policy.serial_no = 71237;
    policy.poliy_no = L"PHC71237";
    RunDetail(policy, [&](CInsuranceOrderDetailDlg& dlg) {
        dlg.UpdateWindow();
        EXPECT_GT(TitleInk(dlg), 20);
        // Later paints use what the first one scaled: they do not read the
        // file again (here another program holds it open, unshared).
        HANDLE hFile = ::CreateFileW(dlg.m_strPicturePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
        dlg.Invalidate();
        dlg.UpdateWindow();
        EXPECT_GT(TitleInk(dlg), 20) << "painted from the kept picture";
        ::CloseHandle(hFile);
    });
}

TEST_F(ServicesUi, ListRowsFollowEachLoad)
{
    List list(*m_pHost);
    list.p->LoadAllPolicies();
    ASSERT_EQ(list.p->m_policyList.GetCount(), 45);
    // Row 45 is the last policy. As elsewhere, column 0 shows its number, or its status text when
    // the number is empty.
    EXPECT_EQ(U8(list.Cell(45, 0)), U8(list.p->m_policyList.GetTail().poliy_no.IsEmpty()
                                            ? PolicyStatusText(list.p->m_policyList.GetTail().status)
                                            : list.p->m_policyList.GetTail().poliy_no));
    LPARAM lData = 0;
    list.Cell(45, 3, &lData);
    EXPECT_EQ(lData, (LPARAM)list.p->m_policyList.GetTail().serial_no * 10);
    // a shorter list replaces the rows: the rows beyond it are empty
    Control(L"POST", L"insurance", Policies(3));
    CFakePlatform::Reset();
    list.p->LoadAllPolicies();
    ASSERT_EQ(list.p->m_policyList.GetCount(), 3);
    // After reloading with three policies, row 3 now maps to the new last policy.
    list.Cell(3, 3, &lData);
    EXPECT_EQ(lData, (LPARAM)list.p->m_policyList.GetTail().serial_no * 10);
    // Row 4 has no policy behind it: the text is empty and the data keeps the -1 set just before,
    // because FillCell does not write it.
    lData = -1;
    EXPECT_EQ(U8(list.Cell(4, 0, &lData)), "");
    EXPECT_EQ(lData, -1) << "nothing behind row 4 now";
}

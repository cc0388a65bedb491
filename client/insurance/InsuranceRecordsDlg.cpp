/*
 * The grid of the user's policies, in virtual mode: the grid asks for each cell through a
 * notification, and FillCell answers from m_policyList through the row index. LoadAllPolicies
 * requests numbered pages until the reply's total is reached, then SetPolicies replaces the list,
 * rebuilds the index and resizes the grid. A double click on a row, or a single click in the print
 * column, opens that row's policy in the modal picture dialog. RequestPolicyDetail fetches one
 * policy by serial number.
 */
#include "client/insurance/InsuranceRecordsDlg.h"
#include "client/hall/KVGridCellEx.h"
#include "client/insurance/InsuranceOrderDetailDlg.h"
#include "client/insurance/ServiceQuery.h"
#include "common/ServiceRequest.h"
#include "client/base/ServicesText.h"
#include "common/Constants.h"
#include "common/JsonReply.h"
#include "resources/ServicesRes.h"

#include <json/json.h>

namespace
{
const int kColumnCount = 11;
const wchar_t* const g_arrHeaders[kColumnCount] = {L"保单号", L"投保时间", L"保险类型", L"货物类型",
                                                    L"货物数量", L"运输线路", L"车牌号", L"保险金额(元)",
                                                    L"费率",   L"保费(元)", L"操作"};
const wchar_t g_strPrintPolicy[] = L"打印保单";
// The last column, the only one whose single click opens a policy.
const int kPrintColumn = 10;
// Kinds of the shared order cell: plain text, and text with the hand cursor.
const int kCellPlain = 0;
const int kCellLink = 4;
} // namespace

IMPLEMENT_DYNAMIC(CInsuranceRecordsDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CInsuranceRecordsDlg, CBaseDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

CInsuranceRecordsDlg::CInsuranceRecordsDlg(CWnd* pParent) : CBaseDialog(IDD_INSURANCE_RECORDS, pParent)
{
    m_bShowTitleBar = 0;
}

CInsuranceRecordsDlg::~CInsuranceRecordsDlg() = default;

void CInsuranceRecordsDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_POLICY_GRID, m_grid);
}

BOOL CInsuranceRecordsDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    // Set before SetupGrid so resizes from then on lay out the columns; earlier OnSize calls skip
    // layout.
    m_bInitialized = true;
    SetupGrid();
    return TRUE;
}

void CInsuranceRecordsDlg::SetupGrid()
{
    // The rows are drawn by the order cell of the information hall.
    m_grid.SetCellClass(RUNTIME_CLASS(CKVGridCellEx));
    m_grid.EnableVirtualMode();
    m_grid.m_bEditable = FALSE;
    m_grid.ClearSelection();
    m_grid.SetSortColumn(-1);
    m_grid.m_bRowSelect = TRUE;
    m_grid.m_bOneRowSelection = TRUE;
    m_grid.m_bSelectByFixedCol = FALSE;
    m_grid.m_bSelectByFixedRow = FALSE;
    m_grid.m_bColSizing = FALSE;
    m_grid.m_nGridLines = GRIDLINES_BOTH;
    m_grid.SetColumnCount(kColumnCount);
    // At least 30 rows are always shown; a row past the end of the list stays blank because
    // PolicyAtRow returns null for it.
    m_grid.SetupRows(30, 1, 35);
    LayoutColumns();
    m_grid.Invalidate();
}

void CInsuranceRecordsDlg::LayoutColumns()
{
    if (!::IsWindow(m_grid.m_hWnd))
        return;
    CRect rc;
    GetClientRect(&rc);
    // The grid fills the dialog, and the columns are then sized to its client width, which
    // excludes any scroll bar.
    m_grid.MoveWindow(&rc);
    CRect rcGrid;
    m_grid.GetClientRect(&rcGrid);
    int widths[kColumnCount];
    // When no widths can be computed, the previous column widths stay.
    if (!ComputePolicyColumnWidths(rcGrid.Width(), widths))
        return;
    for (int i = 0; i < kColumnCount; i++)
        m_grid.SetColumnWidth(i, widths[i]);
    m_grid.UpdateScrollBars();
}

void CInsuranceRecordsDlg::OnSize(UINT nType, int cx, int cy)
{
    CBaseDialog::OnSize(nType, cx, cy);
    Invalidate();
    if (m_bInitialized)
        LayoutColumns();
}

const InsurancePolicyInfo* CInsuranceRecordsDlg::PolicyAtRow(int nRow) const
{
    // Row 0 is the header, so row r maps to m_rowIndex[r - 1]: row 1 is the first policy, and row
    // 0 or any row past the list gives null.
    if (nRow < 1 || nRow > (int)m_rowIndex.size())
        return nullptr;
    return m_rowIndex[nRow - 1];
}

void CInsuranceRecordsDlg::FillCell(int nRow, int nCol, CString& strText, LPARAM& lData, COLORREF& crText) const
{
    if (nCol < 0 || nCol >= kColumnCount)
        return;
    if (nRow == 0)
    {
        strText = g_arrHeaders[nCol];
        return;
    }
    const InsurancePolicyInfo* p = PolicyAtRow(nRow);
    if (!p)
        return;
    switch (nCol)
    {
    case 0:
        // A policy without a number shows its status text instead.
        strText = p->poliy_no.IsEmpty() ? PolicyStatusText(p->status) : p->poliy_no;
        break;
    case 1:
        strText = CutAtLastColon(p->createtime);
        break;
    case 2:
        strText = p->insurance_type_des;
        break;
    case 3:
        strText = p->insurance_cargo_type_des;
        break;
    case 4:
        strText = p->cargo_amount;
        break;
    case 5:
        strText.Format(L"%s-%s", p->from_name.GetString(), p->to_name.GetString());
        break;
    case 6:
        strText = p->car_no;
        break;
    case 7:
        strText.Format(L"%d", p->amount);
        break;
    case 8:
        strText = p->rate_des;
        break;
    case 9:
        strText = FormatG((double)p->premium);
        break;
    case kPrintColumn:
        strText = g_strPrintPolicy;
        // COLORREF is 0x00BBGGRR, so this is blue, the colour of the link-style print cell.
        crText = 0xff0000;
        break;
    }
    // The cell's data packs serial number and cell kind: serial 123 gives 1234 in the print column
    // and 1230 elsewhere.
    lData = (LPARAM)p->serial_no * 10 + (nCol == kPrintColumn ? kCellLink : kCellPlain);
}

BOOL CInsuranceRecordsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = (NMHDR*)lParam;
    if (pHdr && pHdr->hwndFrom == m_grid.m_hWnd)
    {
        int nCode = (int)pHdr->code;
        if (nCode == GRIDN_GETCELLINFO)
        {
            // For this code the notification structure is read as a GridCellInfo.
            GridCellInfo* pInfo = (GridCellInfo*)lParam;
            FillCell(pInfo->row, pInfo->col, pInfo->strText, pInfo->lParam, pInfo->crTextColor);
            *pResult = TRUE;
            return TRUE;
        }
        if (nCode == (int)NM_DBLCLK || nCode == (int)NM_CLICK)
        {
            GridNotifyInfo* pInfo = (GridNotifyInfo*)lParam;
            // A double click opens from any column; a single click opens only from the print
            // column. The header row opens nothing because PolicyAtRow returns null for it.
            if (nCode == (int)NM_DBLCLK || pInfo->col == kPrintColumn)
                OpenPolicy(pInfo->row);
            *pResult = 0;
            return TRUE;
        }
    }
    return CBaseDialog::OnNotify(wParam, lParam, pResult);
}

void CInsuranceRecordsDlg::LoadAllPolicies()
{
    CList<InsurancePolicyInfo> gathered;
    for (int nPage = 1; nPage <= kMaxPages; nPage++)
    {
        Json::Value request(Json::objectValue);
        // Pages are numbered from 1 and sent as "CommonInt".
        request["CommonInt"] = nPage;
        CString strReply;
        int nResult = GetServiceRequest(g_strUrlInsurance, &request, EXPIRY_RETURN_ONLY, strReply);
        // A failed request ends the load, but any pages already gathered are still kept.
        if (!CheckInsuranceReply(m_hWnd, nResult, strReply))
            break;
        int nBefore = gathered.GetCount(), nTotal = 0;
        if (!ParsePolicyPage(strReply, gathered, nTotal))
            break;
        // A page that adds nothing ends the load, whatever "total" says.
        if (gathered.GetCount() >= nTotal || gathered.GetCount() == nBefore)
            break;
    }
    if (!gathered.IsEmpty())
        SetPolicies(gathered);
}

void CInsuranceRecordsDlg::SetPolicies(const CList<InsurancePolicyInfo>& policies)
{
    // The index holds pointers into m_policyList, so it is rebuilt right after the list is
    // replaced and must be rebuilt whenever the list changes.
    m_policyList = policies;
    m_rowIndex.clear();
    m_rowIndex.reserve(m_policyList.GetCount());
    for (POSITION pos = m_policyList.GetHeadPosition(); pos;)
        m_rowIndex.push_back(&m_policyList.GetNext(pos));
    CSingleLock lock(&m_csGrid);
    int nRows = m_policyList.GetCount() + 1;
    // 5 policies need 6 rows and still get 30; 40 policies get 41.
    m_grid.SetupRows(nRows > 30 ? nRows : 30, 1, 35);
    m_grid.Invalidate();
}

bool CInsuranceRecordsDlg::RequestPolicyDetail(HWND hOwner, int nSerialNo, InsurancePolicyInfo& policy)
{
    Json::Value request(Json::objectValue);
    request["CommonInt"] = nSerialNo;
    CString strReply;
    int nResult = GetServiceRequest(g_strUrlInsuranceDetail, &request, EXPIRY_RETURN_ONLY, strReply);
    if (!CheckInsuranceReply(hOwner, nResult, strReply))
        return false;
    Json::Value root;
    // False when the request fails, the reply is not parsed, or the object does not read as a
    // policy; policy is changed only by a successful Read.
    return ParseJsonReply(strReply, root) && policy.Read(root);
}

void CInsuranceRecordsDlg::OpenPolicy(int nRow)
{
    const InsurancePolicyInfo* p = PolicyAtRow(nRow);
    if (!p)
        return;
    // The dialog gets a copy of the record, so reloading the list while it is open does not touch
    // it.
    CInsuranceOrderDetailDlg dlg(this);
    dlg.SetPolicy(*p);
    dlg.DoModal();
}

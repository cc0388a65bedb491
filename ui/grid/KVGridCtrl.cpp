// The grid's model: window class, construction, rows and columns, cell
// storage, sizes, notifications and virtual mode.
#include "ui/grid/KVGridCtrl.h"

#include "ui/grid/KVGridCell.h"
#include "ui/grid/KVGridDataSource.h"

#include <map>
#include <memory>
#include <new>

namespace
{
// The window class name that RegisterGridClass registers and Create passes to CWnd::Create, so
// code-made and template-made grids share one class.
const wchar_t g_strGridClass[] = L"KVGridCtrl";
const wchar_t g_strOleFailed[] = L"OLE初始化失败，表格无法使用拖放与剪贴板。";

// Registers the class at most once per module: when GetClassInfoW already finds it, the function
// returns TRUE without touching it, so the constructor and Create may both call it for every grid.
BOOL RegisterGridClass()
{
    HINSTANCE hInst = ::GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    if (::GetClassInfoW(hInst, g_strGridClass, &wc))
        return TRUE;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour brush is given as its colour index plus one, as the window class rules
    // require.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = g_strGridClass;
    return ::RegisterClassW(&wc) != 0;
}

// The one record and the shared cell of virtual mode (one cell per cell class).
GridCellInfo& SharedCellInfo()
{
    // One record serves every virtual-mode GetCell call of every grid, so each call overwrites
    // what the previous call wrote into it.
    static GridCellInfo s_info;
    return s_info;
}

// Returns the one shared cell of a cell class. Because GetCell reloads that same object each time,
// a cell pointer from virtual mode holds its values only until the next GetCell call with the same
// class.
CKVGridCellBase* SharedVirtualCell(const CRuntimeClass* pClass)
{
    // Cells are kept until the program ends, keyed by the requested run-time class, so each class
    // is created at most once.
    static std::map<const CRuntimeClass*, std::unique_ptr<CKVGridCellBase>> s_cells;
    auto it = s_cells.find(pClass);
    if (it != s_cells.end())
        return it->second.get();
    // A null class, or one whose object is not a CKVGridCellBase, falls back to a plain
    // CKVGridCell. The fallback is stored under the requested key, so later calls with that class
    // return it directly.
    CObject* pObject = pClass ? pClass->CreateObject() : nullptr;
    CKVGridCellBase* pCell = KvDynamicDowncast<CKVGridCellBase>(RUNTIME_CLASS(CKVGridCellBase), pObject);
    if (!pCell)
    {
        delete pObject;
        pCell = new CKVGridCell;
    }
    s_cells[pClass].reset(pCell);
    return pCell;
}

// Shared by all grids: while one InitWindow runs, a nested call returns FALSE at once.
bool g_bInitWindowRunning = false;
} // namespace

IMPLEMENT_DYNCREATE(CKVGridCtrl, CWnd)

BEGIN_MESSAGE_MAP(CKVGridCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_MESSAGE(WM_IME_CHAR, OnImeChar)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONUP()
ON_WM_MOUSEWHEEL()
ON_WM_TIMER()
ON_WM_CAPTURECHANGED()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SYSCOLORCHANGE()
ON_WM_SETCURSOR()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_NOTIFY(GRIDN_ENDEDIT, IDC_GRID_INPLACE_EDIT, OnEditorClosed)
ON_COMMAND(ID_EDIT_CUT, OnCmdEditCut)
ON_COMMAND(ID_EDIT_COPY, OnCmdEditCopy)
ON_COMMAND(ID_EDIT_PASTE, OnCmdEditPaste)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnCmdEditSelectAll)
END_MESSAGE_MAP()

CKVGridCtrl::CKVGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : m_pCellClass(RUNTIME_CLASS(CKVGridCell))
{
    // Registering here lets a dialog template that names the class create the window before Create
    // is ever called.
    RegisterGridClass();
    // A failed OleInitialize only shows the message box; construction goes on, and drag and drop
    // and the clipboard depend on OLE.
    HRESULT hr = ::OleInitialize(nullptr);
    if (FAILED(hr))
        KvMessageBox(nullptr, g_strOleFailed, nullptr, MB_OK);
    // A successful OleInitialize stays for the thread's life: the clipboard
    // data of a grid may outlive it.

    m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_crWindow = ::GetSysColor(COLOR_WINDOW);
    m_cr3DFace = ::GetSysColor(COLOR_BTNFACE);
    m_crShadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The area outside the cells defaults to the button-shadow colour.
    m_crGridBkColor = m_crShadow;

    // Each default cell gets the grid first, then colours: normal cells use window colours, while
    // fixed-row, fixed-column and corner cells use the button face.
    m_defCell.SetGrid(this);
    m_defFixedColCell.SetGrid(this);
    m_defFixedRowCell.SetGrid(this);
    m_defCornerCell.SetGrid(this);
    m_defCell.SetTextColor(m_crWindowText);
    m_defCell.SetBackColor(m_crWindow);
    m_defFixedColCell.SetTextColor(m_crWindowText);
    m_defFixedColCell.SetBackColor(m_cr3DFace);
    m_defFixedRowCell.SetTextColor(m_crWindowText);
    m_defFixedRowCell.SetBackColor(m_cr3DFace);
    m_defCornerCell.SetTextColor(m_crWindowText);
    m_defCornerCell.SetBackColor(m_cr3DFace);

    // Three lines stay the wheel step when the query fails; a page-scroll setting is stored as -1.
    UINT nLines = 3;
    if (::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0))
        m_nWheelScrollLines = nLines == WHEEL_PAGESCROLL ? -1 : (int)nLines;

    // Counts are set after the default cells, so new rows take m_defCell's height and new columns
    // m_defFixedColCell's width. Rows come before fixed rows, which need the rows to exist.
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
}

CKVGridCtrl::~CKVGridCtrl()
{
    // Set before anything else, so that a GetCell during teardown in virtual mode fills cells from
    // defaults without asking the owner.
    m_bDestroying = TRUE;
    // Cells and rows are freed while the window still exists; RemoveAll also clears the selection
    // first.
    RemoveAll();
    if (m_bShowTitleTips && m_wndTitleTip.m_hWnd)
        m_wndTitleTip.DestroyWindow();
    // The drop target is revoked before the window is destroyed.
    m_dropTarget.Revoke();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    // Runs after the window is gone, because the clipboard data of this grid may still be in use.
    KvFlushGridClipboard(this);
}

BOOL CKVGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    if (!RegisterGridClass())
        return FALSE;
    return CWnd::Create(g_strGridClass, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CKVGridCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    InitWindow();
}

// Runs from PreSubclassWindow, that is, when a window is attached to the grid object. The title
// tip learns its grid here.
BOOL CKVGridCtrl::InitWindow()
{
    if (g_bInitWindowRunning)
        return FALSE;
    g_bInitWindowRunning = true;
    m_wndTitleTip.m_pGridWnd = this;
    // Only a real window gets the client-edge style; SWP_FRAMECHANGED makes the new frame take
    // effect without moving or resizing the window.
    if (m_hWnd && ::IsWindow(m_hWnd))
    {
        // The frame change makes the client edge show.
        ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    g_bInitWindowRunning = false;
    return TRUE;
}

HWND CKVGridCtrl::GetNotifyTarget() const
{
    if (!IsWindowReady())
        return nullptr;
    // An explicit owner wins over the parent. A target that is no longer a window yields null, so
    // every notification then returns 0.
    HWND hTarget = m_hWndOwner ? m_hWndOwner : ::GetParent(m_hWnd);
    return hTarget && ::IsWindow(hTarget) ? hTarget : nullptr;
}

// ---- counts ------------------------------------------------------------------------

void CKVGridCtrl::ResetColMap()
{
    // Builds the identity map, with logical column i stored at physical column i; any column
    // reordering is lost.
    m_arColMap.resize((size_t)m_nCols);
    for (int i = 0; i < m_nCols; ++i)
        m_arColMap[i] = i;
}

void CKVGridCtrl::ResetRowMap()
{
    m_arRowMap.resize((size_t)m_nRows);
    for (int i = 0; i < m_nRows; ++i)
        m_arRowMap[i] = i;
}

BOOL CKVGridCtrl::SetRowCount(int nRows)
{
    // A negative count fails. An unchanged count returns TRUE without refreshing or marking
    // anything.
    if (nRows < 0)
        return FALSE;
    if (nRows == m_nRows)
        return TRUE;
    BOOL bResult = TRUE;
    m_idTopLeft.col = -1;
    // The fixed-row count is clamped so it never exceeds the row count.
    if (nRows < m_nFixedRows)
        m_nFixedRows = nRows;
    // A focus cell in a removed row is dropped before the rows go.
    if (m_idFocusCell.row >= nRows)
        SetFocusCell(-1, -1);

    // Arrays are resized first; the count follows only when every array
    // holds the new number of entries.
    try
    {
        if (nRows < m_nRows)
        {
            // Cells are destroyed before their rows are deleted, because DestroyCell reaches them
            // through m_arRows.
            if (!m_bVirtualMode)
            {
                for (int row = nRows; row < m_nRows; ++row)
                {
                    for (int col = 0; col < m_nCols; ++col)
                        DestroyCell(row, col);
                }
                for (int row = nRows; row < m_nRows; ++row)
                    delete m_arRows[row];
                m_arRows.resize((size_t)nRows);
            }
            // In virtual mode only row heights and the row map exist; the owner holds the cell
            // data.
            m_arRowHeights.resize((size_t)nRows);
            m_nRows = nRows;
            if (m_bVirtualMode)
                ResetRowMap();
        }
        else if (m_bVirtualMode)
        {
            // New virtual rows take the default cell height. The row map is rebuilt as identity,
            // so any row order it held is discarded.
            m_arRowHeights.resize((size_t)nRows, (UINT)m_defCell.GetHeight());
            m_arRowMap.reserve((size_t)nRows);
            m_nRows = nRows;
            ResetRowMap();
        }
        else
        {
            m_arRowHeights.reserve((size_t)nRows);
            m_arRows.reserve((size_t)nRows);
            // Adds one complete row per pass and raises m_nRows only after all its cells exist, so
            // a bad_alloc leaves m_nRows counting finished rows.
            while (m_nRows < nRows)
            {
                int row = m_nRows;
                // The unique_ptr frees the new row if push_back throws before the pointer is
                // stored.
                std::unique_ptr<GridRow> pRow(new GridRow((size_t)m_nCols, nullptr));
                m_arRowHeights.push_back((UINT)m_defCell.GetHeight());
                m_arRows.push_back(pRow.release());
                for (int col = 0; col < m_nCols; ++col)
                    (*m_arRows[row])[col] = CreateCell(row, col);
                m_nRows = row + 1;
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        // Keep every array at the count that holds.
        m_arRowHeights.resize((size_t)m_nRows);
        // The arrays are cut back to m_nRows, the last count that every array reached.
        if (!m_bVirtualMode)
            m_arRows.resize((size_t)m_nRows);
        else
            ResetRowMap();
        KvMessageBox(GetSafeHwnd(), L"内存不足。", nullptr, MB_OK | MB_ICONSTOP);
        bResult = FALSE;
    }
    // Passing -1 for the column clears the sort column and sets the grid's modified flag.
    MarkCellModified(-1, -1);
    UpdateScrollBars();
    Refresh();
    return bResult;
}

BOOL CKVGridCtrl::SetColumnCount(int nCols)
{
    if (nCols < 0)
        return FALSE;
    if (nCols == m_nCols)
        return TRUE;
    BOOL bResult = TRUE;
    m_idTopLeft.col = -1;
    if (m_nFixedCols > nCols)
        m_nFixedCols = nCols;
    if (m_idFocusCell.col >= nCols)
        SetFocusCell(-1, -1);
    int nOldCols = m_nCols;
    try
    {
        // When shrinking, the surplus cells of every row are destroyed before the row vectors are
        // cut, while the column map still covers them.
        if (!m_bVirtualMode && nCols < nOldCols)
        {
            for (int row = 0; row < m_nRows; ++row)
            {
                for (int col = nCols; col < nOldCols; ++col)
                    DestroyCell(row, col);
            }
        }
        // New columns take the width of the fixed-column default cell. For example, growing from 3
        // to 5 columns appends two entries of that width.
        m_arColWidths.resize((size_t)nCols, (UINT)m_defFixedColCell.GetWidth());
        if (!m_bVirtualMode)
        {
            for (int row = 0; row < m_nRows; ++row)
            {
                GridRow* pRow = m_arRows[row];
                // Each row is padded with nulls first, then every new slot is filled by
                // CreateCell.
                pRow->resize((size_t)nCols, nullptr);
                for (int col = nOldCols; col < nCols; ++col)
                    (*pRow)[col] = CreateCell(row, col);
            }
        }
        m_nCols = nCols;
    }
    catch (const std::bad_alloc&)
    {
        // Go back to the old count in every array.
        m_arColWidths.resize((size_t)nOldCols, (UINT)m_defFixedColCell.GetWidth());
        if (!m_bVirtualMode)
        {
            for (int row = 0; row < m_nRows; ++row)
            {
                GridRow* pRow = m_arRows[row];
                // The rollback deletes any cells already created past the old count in each row
                // before cutting the row back.
                for (int col = nOldCols; col < (int)pRow->size(); ++col)
                    delete (*pRow)[col];
                pRow->resize((size_t)nOldCols, nullptr);
            }
        }
        m_nCols = nOldCols;
        KvMessageBox(GetSafeHwnd(), L"内存不足。", nullptr, MB_OK | MB_ICONSTOP);
        bResult = FALSE;
    }
    // Runs on success and on failure alike, so a column-count change always resets the column
    // order to identity.
    ResetColMap();
    MarkCellModified(-1, -1);
    UpdateScrollBars();
    Refresh();
    return bResult;
}

BOOL CKVGridCtrl::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return FALSE;
    if (nFixedRows == m_nFixedRows)
        return TRUE;
    // Changing the fixed-row count clears both selection maps, the selected range and the focus.
    m_mapPrevSelected.clear();
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    m_idTopLeft.col = -1;
    // Rows are added first when the new fixed count exceeds the row count; if that fails, nothing
    // else changes.
    if (m_nRows < nFixedRows && !SetRowCount(nFixedRows))
        return FALSE;
    if (!m_bVirtualMode)
    {
        for (int row = 0; row < m_nRows; ++row)
        {
            // Only rows whose fixed status changes are touched. For example, going from 1 to 3
            // fixed rows updates rows 1 and 2 only.
            bool bWasFixed = row < m_nFixedRows;
            bool bNowFixed = row < nFixedRows;
            if (bWasFixed == bNowFixed)
                continue;
            for (int col = 0; col < m_nCols; ++col)
            {
                CKVGridCellBase* pCell = GetCell(row, col);
                if (!pCell)
                    continue;
                UINT nState = pCell->GetState();
                if (bNowFixed)
                {
                    SetCellState(row, col, nState | GRIDCS_FIXED | GRIDCS_FIXEDROW);
                    // A cell entering or leaving the fixed part has its colours reset to
                    // CLR_DEFAULT.
                    pCell->SetBackColor(CLR_DEFAULT);
                    pCell->SetTextColor(CLR_DEFAULT);
                }
                else if (col < m_nFixedCols)
                {
                    SetCellState(row, col, nState & ~GRIDCS_FIXEDROW);
                }
                else
                {
                    SetCellState(row, col, nState & ~(GRIDCS_FIXED | GRIDCS_FIXEDROW));
                    pCell->SetBackColor(CLR_DEFAULT);
                    pCell->SetTextColor(CLR_DEFAULT);
                }
            }
        }
    }
    m_nFixedRows = nFixedRows;
    Refresh();
    return TRUE;
}

BOOL CKVGridCtrl::SetFixedColumnCount(int nFixedCols)
{
    // Only the count 0 is built: nothing in the programs makes fixed columns.
    if (m_nFixedCols == 0 || nFixedCols != 0)
        return nFixedCols == m_nFixedCols;
    m_nFixedCols = 0;
    Refresh();
    return TRUE;
}

BOOL CKVGridCtrl::RemoveAll()
{
    // The selection is cleared while the cells still exist.
    ClearSelection();
    m_arRowHeights.clear();
    m_arColWidths.clear();
    if (m_bVirtualMode)
    {
        m_arRowMap.clear();
    }
    else
    {
        // Walks the rows actually stored in m_arRows and destroys their cells before deleting each
        // row vector.
        for (int row = 0; row < (int)m_arRows.size(); ++row)
        {
            for (int col = 0; col < m_nCols; ++col)
                DestroyCell(row, col);
            delete m_arRows[row];
        }
        m_arRows.clear();
    }
    m_idFocusCell = CCellID(-1, -1);
    // All counts drop to zero, but virtual mode stays as it was.
    m_nRows = m_nCols = m_nFixedRows = m_nFixedCols = 0;
    m_arColMap.clear();
    UpdateScrollBars();
    MarkCellModified(-1, -1);
    return TRUE;
}

// ---- cells --------------------------------------------------------------------------

CKVGridCellBase* CKVGridCtrl::GetCell(int nRow, int nCol) const
{
    // nCol is a logical column. In stored mode it is turned into a physical slot through
    // m_arColMap; nRow indexes m_arRows directly.
    if (nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols)
        return nullptr;
    if (!m_bVirtualMode)
    {
        GridRow* pRow = nRow < (int)m_arRows.size() ? m_arRows[nRow] : nullptr;
        if (!pRow)
            return nullptr;
        int nPhysical = m_arColMap[nCol];
        return nPhysical >= 0 && nPhysical < (int)pRow->size() ? (*pRow)[nPhysical] : nullptr;
    }

    CKVGridCtrl* pThis = const_cast<CKVGridCtrl*>(this);
    GridCellInfo& info = SharedCellInfo();
    // In virtual mode the record starts from the default cell that matches the cell's fixed
    // status. The grid then adds the selected, fixed and focused bits, and the owner may overwrite
    // any field.
    CKVGridDefaultCell* pDefault = GetDefaultCell(nRow < m_nFixedRows, nCol < m_nFixedCols);
    info.row = nRow;
    info.col = nCol;
    // Every field of the record is marked for the owner to fill.
    info.mask = 0xFFFFFFFF;
    info.nState = 0;
    info.nFormat = pDefault->GetFormat();
    info.nImage = pDefault->GetImage();
    info.crBackColor = pDefault->GetBackColor();
    info.crTextColor = pDefault->GetTextColor();
    info.lParam = pDefault->GetData();
    info.lfFont = *pDefault->GetFont();
    info.nMargin = pDefault->GetMargin();
    info.strText.Empty();

    if (IsCellSelected(nRow, nCol))
        info.nState |= GRIDCS_SELECTED;
    if (nRow < m_nFixedRows)
        info.nState |= GRIDCS_FIXED | GRIDCS_FIXEDROW;
    if (nCol < m_nFixedCols)
        info.nState |= GRIDCS_FIXED | GRIDCS_FIXEDCOL;
    if (m_idFocusCell == CCellID(nRow, nCol))
        info.nState |= GRIDCS_FOCUSED;

    // During destruction the owner is not asked, and the cell carries only defaults and grid
    // state.
    if (!m_bDestroying)
    {
        // The owner receives the mapped row and column, so after sorting it sees its own data
        // indices. The grid's indices are restored before the cell is loaded.
        info.row = m_arRowMap[nRow];
        info.col = m_arColMap[nCol];
        // A registered callback takes the place of the GRIDN_GETCELLINFO notification.
        if (m_pfnCellInfoCallback)
            m_pfnCellInfoCallback(&info, m_lCellInfoParam);
        else
            pThis->SendCellInfoRequest(&info);
        info.row = nRow;
        info.col = nCol;
    }

    // The shared cell is loaded with every field of the record and bound to this grid before it is
    // returned.
    CKVGridCellBase* pCell = SharedVirtualCell(m_pCellClass);
    pCell->SetState(info.nState);
    pCell->SetFormat(info.nFormat);
    pCell->SetImage(info.nImage);
    pCell->SetBackColor(info.crBackColor);
    pCell->SetTextColor(info.crTextColor);
    pCell->SetData(info.lParam);
    pCell->SetFont(&info.lfFont);
    pCell->SetMargin(info.nMargin);
    pCell->SetText(info.strText);
    pCell->SetGrid(pThis);
    return pCell;
}

BOOL CKVGridCtrl::SetCell(int nRow, int nCol, CKVGridCellBase* pCell)
{
    // Only stored mode has slots. The old pointer in the slot is overwritten without being
    // deleted, and DestroyCell later deletes whatever cell is in the slot.
    if (m_bVirtualMode || nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols)
        return FALSE;
    GridRow* pRow = m_arRows[nRow];
    if (!pRow)
        return FALSE;
    if (pCell)
        pCell->SetPosition(nRow, nCol);
    (*pRow)[m_arColMap[nCol]] = pCell;
    return TRUE;
}

CKVGridCellBase* CKVGridCtrl::CreateCell(int nRow, int nCol)
{
    // Returns null when no class is set or the class does not derive from CKVGridCellBase.
    if (!m_pCellClass || !m_pCellClass->IsDerivedFrom(RUNTIME_CLASS(CKVGridCellBase)))
        return nullptr;
    CKVGridCellBase* pCell = static_cast<CKVGridCellBase*>(m_pCellClass->CreateObject());
    if (!pCell)
        return nullptr;
    // The grid is set before GetDefaultCell is used below, because without a grid GetDefaultCell
    // returns null.
    pCell->SetGrid(this);
    pCell->SetPosition(nRow, nCol);
    DWORD nState = 0;
    if (nCol < m_nFixedCols)
        nState |= GRIDCS_FIXED | GRIDCS_FIXEDCOL;
    if (nRow < m_nFixedRows)
        nState |= GRIDCS_FIXED | GRIDCS_FIXEDROW;
    pCell->SetState(nState);
    // The format comes from the default cell that matches the fixed bits just set, for example the
    // fixed-row default for a cell in row 0 when there is one fixed row.
    pCell->SetFormat(pCell->GetDefaultCell()->GetFormat());
    return pCell;
}

// Does nothing in virtual mode or for a row that is not stored.
void CKVGridCtrl::DestroyCell(int nRow, int nCol)
{
    if (m_bVirtualMode || nRow < 0 || nRow >= (int)m_arRows.size() || !m_arRows[nRow])
        return;
    // Leaves the selection map first.
    m_mapSelected.erase(SelectionKey(nRow, nCol));
    // Selection keys use the logical row and column, while storage uses the physical column.
    m_mapPrevSelected.erase(SelectionKey(nRow, nCol));
    GridRow& row = *m_arRows[nRow];
    // When the column map is shorter than nCol, the logical index is used as the physical one.
    int nPhysical = nCol < (int)m_arColMap.size() ? m_arColMap[nCol] : nCol;
    if (nPhysical >= 0 && nPhysical < (int)row.size())
    {
        delete row[nPhysical];
        row[nPhysical] = nullptr;
    }
}

// Does nothing outside virtual mode. Entries greater than nRow shift by nDelta; then a positive
// delta inserts at position nRow, and a zero or negative delta erases position nRow. Out-of-range
// positions skip the insert or erase, but the shift still happens.
void CKVGridCtrl::UpdateRowMap(int nRow, int nDelta)
{
    if (!m_bVirtualMode)
        return;
    for (int& nEntry : m_arRowMap)
    {
        if (nEntry > nRow)
            nEntry += nDelta;
    }
    if (nDelta > 0)
    {
        if (nRow >= 0 && nRow <= (int)m_arRowMap.size())
            m_arRowMap.insert(m_arRowMap.begin() + nRow, nRow);
    }
    else if (nRow >= 0 && nRow < (int)m_arRowMap.size())
    {
        m_arRowMap.erase(m_arRowMap.begin() + nRow);
    }
}

BOOL CKVGridCtrl::SetCellText(int nRow, int nCol, LPCTSTR pszText)
{
    // Virtual-mode text belongs to the owner, so the call fails there.
    if (m_bVirtualMode)
        return FALSE;
    CKVGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetText(pszText);
    MarkCellModified(nRow, nCol);
    return TRUE;
}

CString CKVGridCtrl::GetCellText(int nRow, int nCol) const
{
    CKVGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? CString(pCell->GetText()) : CString();
}

void CKVGridCtrl::MarkCellModified(int nRow, int nCol)
{
    // A whole-grid change (column below 0) or an edit in the sorted column clears the sort column,
    // because the order may no longer hold.
    if (nCol < 0 || nCol == m_nSortColumn)
        SetSortColumn(-1);
    // A real cell also gets GRIDCS_MODIFIED, added to its current state.
    if (nRow >= 0 && nCol >= 0)
        SetCellState(nRow, nCol, StateOf(nRow, nCol) | GRIDCS_MODIFIED);
    m_bModified = TRUE;
}

void CKVGridCtrl::Refresh()
{
    // Does nothing without a window or while redrawing is switched off.
    if (IsWindowReady() && m_bRedraw)
        Invalidate(TRUE);
}

CKVGridDefaultCell* CKVGridCtrl::GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const
{
    CKVGridCtrl* pThis = const_cast<CKVGridCtrl*>(this);
    // A cell that is both in a fixed row and a fixed column uses the corner default.
    if (bFixedRow && bFixedCol)
        return &pThis->m_defCornerCell;
    if (bFixedRow)
        return &pThis->m_defFixedRowCell;
    if (bFixedCol)
        return &pThis->m_defFixedColCell;
    return &pThis->m_defCell;
}

// ---- sizes ---------------------------------------------------------------------------

int CKVGridCtrl::GetRowHeight(int nRow) const
{
    // Row heights are indexed by row directly, but column widths go through the column map, so a
    // width follows its physical column. Out-of-range indices give -1.
    return nRow >= 0 && nRow < m_nRows ? (int)m_arRowHeights[nRow] : -1;
}

int CKVGridCtrl::GetColumnWidth(int nCol) const
{
    return nCol >= 0 && nCol < m_nCols ? (int)m_arColWidths[m_arColMap[nCol]] : -1;
}

BOOL CKVGridCtrl::SetRowHeight(int nRow, int nHeight)
{
    // A height of 0 is allowed; autosizing skips rows and columns whose size is 0 or less.
    if (nRow < 0 || nRow >= m_nRows || nHeight < 0)
        return FALSE;
    m_arRowHeights[nRow] = (UINT)nHeight;
    UpdateScrollBars();
    return TRUE;
}

BOOL CKVGridCtrl::SetColumnWidth(int nCol, int nWidth)
{
    if (nCol < 0 || nCol >= m_nCols || nWidth < 0)
        return FALSE;
    m_arColWidths[m_arColMap[nCol]] = (UINT)nWidth;
    UpdateScrollBars();
    return TRUE;
}

// Adds the heights of the first nCount rows; for example, heights 20, 25 and 30 with nCount 2 give
// 45.
int CKVGridCtrl::SumRowHeights(int nCount) const
{
    int nHeight = 0;
    for (int i = 0; i < nCount; ++i)
        nHeight += GetRowHeight(i);
    return nHeight;
}

int CKVGridCtrl::SumColumnWidths(int nCount) const
{
    int nWidth = 0;
    for (int i = 0; i < nCount; ++i)
        nWidth += GetColumnWidth(i);
    return nWidth;
}

int CKVGridCtrl::GetFixedRowHeight() const { return SumRowHeights(m_nFixedRows); }
int CKVGridCtrl::GetFixedColumnWidth() const { return SumColumnWidths(m_nFixedCols); }
int CKVGridCtrl::GetTotalHeight() const { return SumRowHeights(m_nRows); }
int CKVGridCtrl::GetTotalWidth() const { return SumColumnWidths(m_nCols); }

BOOL CKVGridCtrl::AutoSizeColumn(int nCol, UINT nAutoSizeStyle, BOOL bResetScroll)
{
    if (nCol < 0 || nCol >= m_nCols || GetColumnWidth(nCol) <= 0 || !IsWindowReady())
        return FALSE;
    HDC hDC = ::GetDC(m_hWnd);
    if (!hDC)
        return FALSE;
    CDC dc;
    dc.Attach(hDC);
    UINT nStyle = nAutoSizeStyle ? nAutoSizeStyle : m_nAutoSizeStyle;
    // A style of 0 uses the grid's own style. Example: with 1 fixed row and 10 rows, HEADER alone
    // measures row 0, DATA alone rows 1 to 9, and both measure rows 0 to 9.
    int nStart = (nStyle & GRIDAUTOSIZE_HEADER) ? 0 : m_nFixedRows;
    int nEnd = (nStyle & GRIDAUTOSIZE_DATA) ? m_nRows : m_nFixedRows;
    // In virtual mode the owner is told which block is about to be read; an empty block afterwards
    // ends the hint.
    if (m_bVirtualMode)
        SendCacheHint(CCellBlock(nStart, nCol, nEnd - 1, nCol));
    int nWidth = 0;
    for (int row = nStart; row < nEnd; ++row)
    {
        CKVGridCellBase* pCell = GetCell(row, nCol);
        if (pCell)
        {
            CSize size = pCell->MeasureCell(&dc);
            if (size.cx > nWidth)
                nWidth = size.cx;
        }
    }
    if (m_bVirtualMode)
        SendCacheHint(CCellBlock());
    // The width becomes the widest measured cell, and 0 when no cell was measured.
    m_arColWidths[m_arColMap[nCol]] = (UINT)nWidth;
    ::ReleaseDC(m_hWnd, dc.Detach());
    if (bResetScroll)
        UpdateScrollBars();
    return TRUE;
}

// The scroll-bar flag is not used here; UpdateScrollBars always runs at the end.
BOOL CKVGridCtrl::AutoSizeRow(int nRow, BOOL /*bResetScroll*/)
{
    if (nRow < 0 || nRow >= m_nRows || GetRowHeight(nRow) <= 0 || !IsWindowReady())
        return FALSE;
    HDC hDC = ::GetDC(m_hWnd);
    if (!hDC)
        return FALSE;
    CDC dc;
    dc.Attach(hDC);
    if (m_bVirtualMode)
        SendCacheHint(CCellBlock(nRow, 0, nRow, m_nCols));
    int nHeight = 0;
    for (int col = 0; col < m_nCols; ++col)
    {
        CKVGridCellBase* pCell = GetCell(nRow, col);
        if (pCell)
        {
            CSize size = pCell->MeasureCell(&dc);
            if (size.cy > nHeight)
                nHeight = size.cy;
        }
    }
    if (m_bVirtualMode)
        SendCacheHint(CCellBlock());
    m_arRowHeights[nRow] = (UINT)nHeight;
    ::ReleaseDC(m_hWnd, dc.Detach());
    UpdateScrollBars();
    return TRUE;
}

void CKVGridCtrl::AutoSizeColumns()
{
    for (int col = 0; col < m_nCols; ++col)
    {
        if (GetColumnWidth(col) > 0)
            AutoSizeColumn(col, 0, FALSE);
    }
    UpdateScrollBars();
}

// ---- notifications ---------------------------------------------------------------------

LRESULT CKVGridCtrl::NotifyOwner(int nRow, int nCol, int nCode)
{
    // Returns 0 without a notify target; otherwise returns the target's answer to WM_NOTIFY, with
    // the control ID as idFrom.
    HWND hTarget = GetNotifyTarget();
    if (!hTarget)
        return 0;
    GridNotifyInfo info = {};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    info.hdr.code = (UINT)nCode;
    info.row = nRow;
    info.col = nCol;
    return ::SendMessageW(hTarget, WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info);
}

LRESULT CKVGridCtrl::SendCellInfoRequest(GridCellInfo* pInfo)
{
    HWND hTarget = GetNotifyTarget();
    if (!hTarget)
        return 0;
    pInfo->hdr.hwndFrom = m_hWnd;
    pInfo->hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    pInfo->hdr.code = (UINT)GRIDN_GETCELLINFO;
    // The owner fills the caller's record during the synchronous SendMessageW.
    return ::SendMessageW(hTarget, WM_NOTIFY, pInfo->hdr.idFrom, (LPARAM)pInfo);
}

LRESULT CKVGridCtrl::SendCacheHint(const CCellBlock& range)
{
    HWND hTarget = GetNotifyTarget();
    if (!hTarget)
        return 0;
    GridCacheHintInfo info = {};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    info.hdr.code = (UINT)GRIDN_CACHEHINT;
    info.range = range;
    return ::SendMessageW(hTarget, WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info);
}

void CKVGridCtrl::EnableVirtualMode()
{
    // RemoveAll runs while the old mode is still set, so stored cells are freed before the grid
    // switches to virtual mode.
    RemoveAll();
    m_bVirtualMode = TRUE;
    m_bEditable = FALSE;
    // Virtual grids are read-only, autosize only their fixed rows, and do not select through
    // header clicks.
    m_nAutoSizeStyle = GRIDAUTOSIZE_HEADER;
    m_bSelectByFixedRow = FALSE;
    m_bSelectByFixedCol = FALSE;
    ResetRowMap();
}

// ---- window messages of the model -----------------------------------------------------

LRESULT CKVGridCtrl::OnSetFont(WPARAM wParam, LPARAM /*lParam*/)
{
    // Default runs first. A null handle, or one that GetObjectW cannot read as a LOGFONTW, leaves
    // the default fonts unchanged.
    LRESULT lResult = Default();
    LOGFONTW lf = {};
    if (!wParam || ::GetObjectW((HGDIOBJ)wParam, sizeof(lf), &lf) != sizeof(lf))
        return lResult;
    // All four default cells take the same font, and the grid is then redrawn.
    m_defCell.SetFont(&lf);
    m_defFixedColCell.SetFont(&lf);
    m_defFixedRowCell.SetFont(&lf);
    m_defCornerCell.SetFont(&lf);
    Refresh();
    return lResult;
}

LRESULT CKVGridCtrl::OnGetFont(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    CFont* pFont = m_defCell.GetFontObject();
    // Returns the normal default cell's font handle, or 0 when it has none.
    return pFont ? (LRESULT)pFont->m_hObject : 0;
}

BOOL CKVGridCtrl::OnSetCursor(CWnd* /*pWnd*/, UINT nHitTest, UINT /*message*/)
{
    // Outside the client area the default cursor handling applies.
    if (nHitTest != HTCLIENT)
        return (BOOL)Default();
    switch (m_nMouseMode)
    {
    case GRIDMOUSE_OVERROWBORDER:
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
        break;
    case GRIDMOUSE_OVERCOLBORDER:
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
        break;
    // While dragging, the cursor is left as it is.
    case GRIDMOUSE_DRAGGING:
        break;
    default:
        if (!m_bVirtualMode)
        {
            DWORD dwPos = ::GetMessagePos();
            // GetMessagePos gives screen coordinates. The short casts keep negative positions on
            // monitors to the left of or above the primary one.
            CPoint point((short)LOWORD(dwPos), (short)HIWORD(dwPos));
            ScreenToClient(&point);
            // Fixed cells count in this hit test. In stored mode the cell under the pointer may
            // choose the cursor; otherwise the arrow is shown.
            CCellID cell = HitTestCell(point, TRUE);
            CKVGridCellBase* pCell = IsValidCell(cell) ? GetCell(cell.row, cell.col) : nullptr;
            if (pCell)
                return pCell->OnSetCursor();
        }
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        break;
    }
    return TRUE;
}

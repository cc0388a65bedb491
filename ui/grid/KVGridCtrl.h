// CKVGridCtrl: the grid control behind every order and record list. Rows and
// columns with a fixed (header) part, stored cells or virtual mode (the owner
// answers GRIDN_GETCELLINFO for each cell), layout and painting, sorting,
// selection, keyboard and mouse input, in-place editing, title tips, the
// clipboard, drag and drop, and printing.
//
// The implementation is split by concern: KVGridCtrl.cpp (model and virtual
// mode), KVGridCtrlPaint.cpp (layout and drawing), KVGridCtrlSort.cpp,
// KVGridCtrlSelect.cpp, KVGridCtrlInput.cpp (keyboard, mouse, timer),
// KVGridCtrlScroll.cpp, KVGridCtrlEdit.cpp (in-place editing),
// KVGridCtrlClipboard.cpp (clipboard, drag and drop), KVGridCtrlPrint.cpp.
// UI thread only.
#pragma once

#include "ui/grid/KVGridCellBase.h"
#include "ui/grid/KVGridDefaultCell.h"
#include "ui/grid/KVGridDefs.h"
#include "ui/grid/KVGridDropTarget.h"
#include "ui/grid/KVTitleTip.h"

#include <map>
#include <vector>

class CKVGridDataSource;
struct IDataObject;

// The print driver's page information (the class library's print info, as
// far as the grid reads and writes it).
struct CKVPrintInfo
{
    UINT m_nCurPage = 1;
    UINT m_nMaxPage = 1;
    CRect m_rectDraw;
    void SetMaxPage(UINT nMax) { m_nMaxPage = nMax; }
    UINT GetMaxPage() const { return m_nMaxPage; }
};

typedef int(CALLBACK* PFNGRIDCOMPARE)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
typedef bool (*PFNGRIDROWLESS)(int nRow1, int nRow2);

class CKVGridCtrl : public CWnd
{
    DECLARE_DYNCREATE(CKVGridCtrl)

public:
    CKVGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~CKVGridCtrl() override;

    // A grid made in code (dialog templates use the class "KVGridCtrl").
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

    // ---- model ---------------------------------------------------------------
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    BOOL SetRowCount(int nRows);
    BOOL SetColumnCount(int nCols);
    BOOL SetFixedRowCount(int nFixedRows);
    BOOL SetFixedColumnCount(int nFixedCols);
    BOOL RemoveAll();

    CKVGridCellBase* GetCell(int nRow, int nCol) const;
    BOOL SetCell(int nRow, int nCol, CKVGridCellBase* pCell);
    BOOL SetCellText(int nRow, int nCol, LPCTSTR pszText);
    CString GetCellText(int nRow, int nCol) const;
    BOOL SetCellState(int nRow, int nCol, UINT nState);
    UINT GetCellState(int nRow, int nCol) const;
    void MarkCellModified(int nRow, int nCol);
    BOOL GetModified() const { return m_bModified; }
    void Refresh();
    CKVGridDefaultCell* GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const;
    // The class of stored cells and of the shared virtual-mode cell (a
    // CKVGridCellBase descendant creatable from its run-time class).
    void SetCellClass(const CRuntimeClass* pClass) { m_pCellClass = pClass; }
    const CRuntimeClass* GetCellClass() const { return m_pCellClass; }
    CImageList* GetImageList() const { return m_pImageList; }
    void SetImageList(CImageList* pList) { m_pImageList = pList; }

    int GetRowHeight(int nRow) const;
    int GetColumnWidth(int nCol) const;
    BOOL SetRowHeight(int nRow, int nHeight);
    BOOL SetColumnWidth(int nCol, int nWidth);
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    int GetTotalHeight() const;
    int GetTotalWidth() const;
    BOOL AutoSizeColumn(int nCol, UINT nAutoSizeStyle = 0, BOOL bResetScroll = TRUE);
    BOOL AutoSizeRow(int nRow, BOOL bResetScroll = TRUE);
    void AutoSizeColumns();

    LRESULT NotifyOwner(int nRow, int nCol, int nCode);
    LRESULT SendCellInfoRequest(GridCellInfo* pInfo);
    LRESULT SendCacheHint(const CCellBlock& range);

    void EnableVirtualMode();
    BOOL IsVirtualMode() const { return m_bVirtualMode; }
    void SetCellInfoCallback(GridCellInfoCallback pfn, LPARAM lParam)
    {
        m_pfnCellInfoCallback = pfn;
        m_lCellInfoParam = lParam;
    }
    int GetRowMapEntry(int nRow) const
    {
        return nRow >= 0 && nRow < (int)m_arRowMap.size() ? m_arRowMap[nRow] : -1;
    }
    int GetColMapEntry(int nCol) const
    {
        return nCol >= 0 && nCol < (int)m_arColMap.size() ? m_arColMap[nCol] : -1;
    }

    // ---- layout (KVGridCtrlPaint.cpp) ---------------------------------------------
    CCellID GetFirstVisibleCell();
    CCellBlock GetVisibleCells(LPRECT pRect = nullptr);
    CCellBlock GetVisibleFixedCells();
    BOOL GetCellTopLeft(int nRow, int nCol, LPPOINT pPoint);
    BOOL GetCellRect(int nRow, int nCol, LPRECT pRect);
    CCellID HitTestCell(CPoint point, BOOL bAllowFixed = FALSE);
    BOOL IsOnRowBorder(CPoint point);
    BOOL IsOnColumnBorder(CPoint point);
    BOOL IsCellVisible(int nRow, int nCol);
    BOOL InvalidateCellRect(int nRow, int nCol);
    BOOL RedrawCell(int nRow, int nCol, CDC* pDC = nullptr);
    void EnsureVisible(int nRow, int nCol);
    void UpdateScrollBars();
    void SetScrollPosition(int nBar, int nPos);
    int GetScrollPosition(int nBar);
    int GetScrollBarsShown() const { return m_nScrollBarsShown; }
    int GetVertScrollMax() const { return m_nVertScrollMax; }
    int GetHorzScrollMax() const { return m_nHorzScrollMax; }

    // ---- sorting (KVGridCtrlSort.cpp) ---------------------------------------------
    void SetSortColumn(int nCol);
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL GetSortAscending() const { return m_bSortAscending; }
    BOOL SortByColumn(int nCol, BOOL bAscending);
    BOOL SortByColumn2(PFNGRIDCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM lParam);
    BOOL SortRows(PFNGRIDCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM lParam, int nLow, int nHigh);
    static int CALLBACK CompareCellText(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
    // The grid being sorted in virtual mode (the row comparator reads m_nActiveColumn).
    static CKVGridCtrl* GetSortingGrid();

    // ---- selection (KVGridCtrlSelect.cpp) ------------------------------------------
    BOOL IsValidCell(const CCellID& cell) const
    {
        return cell.row >= 0 && cell.row < m_nRows && cell.col >= 0 && cell.col < m_nCols;
    }
    BOOL IsValidCell(int nRow, int nCol) const { return IsValidCell(CCellID(nRow, nCol)); }
    BOOL IsCellSelected(int nRow, int nCol) const;
    BOOL IsCellEditable(const CCellID& cell) const;
    CCellID GetFocusCell() const { return m_idFocusCell; }
    CCellID SetFocusCell(int nRow, int nCol);
    CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
    void SelectRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE,
                     BOOL bSelectCells = TRUE);
    void SelectAll();
    void SelectColumns(CCellID cell);
    void SelectRows(BOOL bForceRepaint, BOOL bSelectCells, CCellID cell);
    void SelectCellBlock(BOOL bForceRepaint, BOOL bSelectCells, CCellID cell);
    void ExtendSelection(CCellID cell);
    void ClearSelection();
    CCellBlock GetSelectedCellRange() const;
    int GetSelectedCount() const { return (int)m_mapSelected.size(); }
    void ValidateAndSetCellText(int nRow, int nCol, LPCTSTR pszText);
    // The key of a cell in the selection maps: no two cells of the grid share one.
    static ULONGLONG SelectionKey(int nRow, int nCol) { return ((ULONGLONG)(UINT)nRow << 32) | (UINT)nCol; }

    // ---- input and editing (KVGridCtrlInput.cpp) --------------------------------
    CPoint GetPointInCell(int nRow, int nCol, CPoint point);
    int GetMouseMode() const { return m_nMouseMode; }

    // ---- clipboard, drag and drop (KVGridCtrlClipboard.cpp) -------------------------
    // The clipboard text of the selection in the code page given (CP_ACP), and as UTF-16.
    std::string GetSelectionTextAnsi(UINT nCodePage = CP_ACP);
    CString GetSelectionText();
    void MoveRow(int nFrom, int nTo);
    BOOL CanEditCopy() const;
    BOOL CanEditCut() const;
    BOOL CanEditPaste();
    BOOL CanEditSelectAll() const { return m_bSelectable; }
    // Pastes a text (fields separated by tab or comma, lines by line feeds).
    BOOL PasteText(int nRow, int nCol, const CString& strText, BOOL bSelectPastedCells);

    // ---- the grid's own virtual operations, in the class library's slot order ---
    virtual void ClearSelectedText();
    virtual CKVGridDataSource* CopySelectionToDataSource();
    virtual BOOL PasteTextAt(int nRow, int nCol, IDataObject* pDataObject, BOOL bSelectPastedCells);
    virtual void StartDrag();
    virtual DROPEFFECT OnDragEnter(IDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(IDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(IDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    virtual void OnBeginPrinting(CDC* pDC, CKVPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CKVPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CKVPrintInfo* pInfo);
    virtual void PrintHeaderCellRun(int nFirstCol, int nEndCol, int nRow, CRect& rect, CDC* pDC, BOOL bFirst);
    virtual void PrintHeaderRows(CDC* pDC, CKVPrintInfo* pInfo);
    virtual void PrintPageHeader(CDC* pDC, CKVPrintInfo* pInfo);
    virtual void PrintPageFooter(CDC* pDC, CKVPrintInfo* pInfo);
    virtual void PrintFixedColumns(CDC* pDC, CKVPrintInfo* pInfo);
    virtual CImageList* MakeFocusCellImage(CSize& size);
    virtual void OnFixedColumnClick(CCellID& cell);
    virtual void OnFixedRowClick(CCellID& cell);
    virtual void OnEditCell(int nRow, int nCol, CPoint point, UINT nChar);
    virtual void StoreEditedText(int nRow, int nCol, LPCTSTR pszText);
    virtual BOOL ValidateCellEdit(int nRow, int nCol, LPCTSTR pszText);
    virtual void StopEditing();
    virtual void OnDraw(CDC* pDC);
    virtual CKVGridCellBase* CreateCell(int nRow, int nCol);
    virtual void DestroyCell(int nRow, int nCol);
    virtual void UpdateRowMap(int nRow, int nDelta);

    // Printing state (KVGridCtrlPrint.cpp).
    int GetPageCount() const { return m_nPageCount; }
    int GetPageColumns() const { return m_nPageColumns; }
    int GetPageBodyHeight() const { return m_nPageBodyHeight; }
    int GetPageBodyWidth() const { return m_nPageBodyWidth; }

    // ---- switches (owners write them directly) ---------------------------------
    int m_nGridLines = GRIDLINES_BOTH;
    BOOL m_bEditable = TRUE;
    BOOL m_bRowSelect = FALSE;
    BOOL m_bOneRowSelection = FALSE;
    BOOL m_bOneColSelection = FALSE;
    BOOL m_bSelectByFixedCol = TRUE;
    BOOL m_bSelectByFixedRow = TRUE;
    BOOL m_bHighlightFocusHeaders = TRUE;
    BOOL m_bOutlineFocusCell = TRUE;
    BOOL m_bColSizing = TRUE;
    BOOL m_bRowSizing = TRUE;
    BOOL m_bSortOnHeaderClick = FALSE;
    BOOL m_bDragDrop = FALSE;
    BOOL m_bWantTab = TRUE;
    BOOL m_bOffscreenPaint = TRUE;
    BOOL m_bShowTitleTips = TRUE;
    BOOL m_bSelectable = TRUE;
    BOOL m_bRedraw = TRUE;
    UINT m_nAutoSizeStyle = GRIDAUTOSIZE_HEADER | GRIDAUTOSIZE_DATA;
    BYTE m_bSelectInFixedCols = 0;
    BOOL m_bRowCanCollapse = TRUE;
    BOOL m_bColCanCollapse = TRUE;
    BOOL m_bGrabHiddenRows = TRUE;
    BOOL m_bGrabHiddenCols = TRUE;
    BYTE m_bTabLeavesGrid = 0;
    BYTE m_bMovableColumns = 0;
    BYTE m_bDropMovesRow = 1;

    COLORREF m_crGridBkColor;
    COLORREF m_crGridLineColor = RGB(0xC0, 0xC0, 0xC0);
    COLORREF m_crTipBackColor = CLR_DEFAULT;
    COLORREF m_crTipTextColor = CLR_DEFAULT;

    // Sorting.
    int m_nSortColumn = -1;
    BOOL m_bSortAscending = TRUE;
    PFNGRIDCOMPARE m_pfnSortCompare = nullptr;
    PFNGRIDROWLESS m_pfnRowLess = nullptr;
    int m_nActiveColumn = -1;

    // Printing.
    BOOL m_bPrintScreenScale = FALSE;
    BOOL m_bPrintShading = TRUE;
    int m_nPrintHeaderLines = 2;
    int m_nPrintFooterLines = 2;
    int m_nPrintLeftMargin = 4;
    int m_nPrintRightMargin = 4;
    int m_nPrintGapLines = 1;

    int m_nScrollTimerInterval = 25;
    int m_nSizingZone = 3;
    int m_nWheelScrollLines = 3;

protected:
    int SumRowHeights(int nCount) const;    // rows 0..nCount-1
    int SumColumnWidths(int nCount) const;
    void PreSubclassWindow() override;
    BOOL InitWindow();
    // The stored state; in virtual mode only the selection map counts, so the owner is not asked.
    UINT StateOf(int nRow, int nCol) const
    {
        if (!m_bVirtualMode)
            return GetCellState(nRow, nCol);
        return IsCellSelected(nRow, nCol) ? GRIDCS_SELECTED : 0;
    }
    void ResetColMap();
    void ResetRowMap();
    BOOL IsWindowReady() const { return m_hWnd && ::IsWindow(m_hWnd); }
    void ResetSelectedRange() { SelectRange(-1, -1, -1, -1, FALSE, TRUE); }
    // The target of notifications: the owner, else the parent.
    HWND GetNotifyTarget() const;
    void CancelSizing();
    // Moves the scrolling area's pixels by a line step and invalidates what comes in.
    void ScrollArea(int dx, int dy, const CRect& rcScroll);
    // The scroll-bar requests of either bar (SB_HORZ, SB_VERT).
    void OnScrollBar(int nBar, UINT nSBCode);
    void InvertTrackerBand(int nPos, BOOL bColumn);
    // The rows and columns of the print page p (from 1).
    void FindPrintStart(UINT nPage);
    LRESULT OnKeyDownEx(UINT nChar, UINT nRepCnt, UINT nFlags);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnImeChar(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSysColorChange();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEditorClosed(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCmdEditCut() { OnEditCut(); }
    afx_msg void OnCmdEditCopy() { OnEditCopy(); }
    afx_msg void OnCmdEditPaste() { OnEditPaste(); }
    afx_msg void OnCmdEditSelectAll() { OnEditSelectAll(); }
    DECLARE_MESSAGE_MAP()

    // Colours of the system as last read.
    COLORREF m_crWindowText, m_crWindow, m_cr3DFace, m_crShadow;

    BOOL m_bVirtualMode = FALSE;
    GridCellInfoCallback m_pfnCellInfoCallback = nullptr;
    LPARAM m_lCellInfoParam = 0;

    int m_nRows = 0, m_nCols = 0, m_nFixedRows = 0, m_nFixedCols = 0;
    std::vector<UINT> m_arRowHeights;
    std::vector<UINT> m_arColWidths;
    std::vector<int> m_arColMap;
    std::vector<int> m_arRowMap;
    // One row of stored cells, indexed by physical column (owned).
    typedef std::vector<CKVGridCellBase*> GridRow;
    std::vector<GridRow*> m_arRows;
    const CRuntimeClass* m_pCellClass;

    CKVGridDefaultCell m_defCell, m_defFixedColCell, m_defFixedRowCell, m_defCornerCell;
    CImageList* m_pImageList = nullptr;

    int m_nVertScrollMax = 0, m_nHorzScrollMax = 0;
    int m_nScrollBarsShown = 0;

    std::map<ULONGLONG, CCellID> m_mapSelected;
    std::map<ULONGLONG, CCellID> m_mapPrevSelected;
    CCellID m_idFocusCell;
    CCellID m_idSelectionStart;
    CCellID m_idTopLeft;
    CCellID m_idLeftClickDown;
    CCellID m_idDropTarget;

    int m_nMouseMode = GRIDMOUSE_IDLE;
    BOOL m_bLeftDown = FALSE;
    CPoint m_ptPress;
    CPoint m_ptLastMove;
    UINT_PTR m_nScrollTimer = 0;
    int m_nDragRow = -1;
    // The drag now running started in this grid (a drop may then move a row).
    BOOL m_bDragFromHere = FALSE;
    BOOL m_bCursorClipped = FALSE;

    CKVTitleTip m_wndTitleTip;
    CKVGridDropTarget m_dropTarget;

    CFont m_fontPrint;
    CSize m_sizePrintChar, m_sizePrintPage, m_sizePrintArea;
    int m_nPageBodyHeight = 0, m_nPageBodyWidth = 0;
    int m_nPrintFirstRow = 0, m_nPrintFirstCol = 0;
    int m_nPageCount = 0, m_nPageColumns = 1;
    std::vector<int> m_arPageRows; // first row of each band of rows
    std::vector<int> m_arPageCols; // first column of each band of columns

    BOOL m_bModified = FALSE;
    BOOL m_bDestroying = FALSE;

    friend class CKVGridDropTarget;
};

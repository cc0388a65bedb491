// Sorting the grid's rows by one column.
#include "ui/grid/KVGridCtrl.h"

#include <algorithm>

namespace
{
// Plain-function comparators for std::stable_sort reach the grid through this pointer. It is set
// only while a virtual-mode sort runs and is null otherwise.
CKVGridCtrl* g_pSortingGrid = nullptr;

bool RowLessAscending(int nRow1, int nRow2)
{
    return g_pSortingGrid->m_pfnRowLess(nRow1, nRow2);
}

// Descending swaps the arguments rather than negating the result, so rows that compare equal keep
// their order under the stable sort.
bool RowLessDescending(int nRow1, int nRow2)
{
    return g_pSortingGrid->m_pfnRowLess(nRow2, nRow1);
}
} // namespace

CKVGridCtrl* CKVGridCtrl::GetSortingGrid()
{
    return g_pSortingGrid;
}

void CKVGridCtrl::SetSortColumn(int nCol)
{
    // Invalidates row 0 of both the old and the new sort column; a negative column means none.
    if (m_nSortColumn >= 0)
        InvalidateCellRect(0, m_nSortColumn);
    m_nSortColumn = nCol;
    if (nCol >= 0)
        InvalidateCellRect(0, nCol);
}

int CALLBACK CKVGridCtrl::CompareCellText(LPARAM lParam1, LPARAM lParam2, LPARAM /*lParamSort*/)
{
    CKVGridCellBase* pCell1 = reinterpret_cast<CKVGridCellBase*>(lParam1);
    CKVGridCellBase* pCell2 = reinterpret_cast<CKVGridCellBase*>(lParam2);
    if (!pCell1 || !pCell2)
        return 0;
    const wchar_t* p1 = pCell1->GetText();
    const wchar_t* p2 = pCell2->GetText();
    // Compares by 16-bit character value, so case matters: "B" (0x42) sorts before "a" (0x61). A
    // prefix sorts first because its terminating zero is less than any character. A missing cell
    // compares equal.
    for (;; ++p1, ++p2)
    {
        unsigned short c1 = (unsigned short)*p1, c2 = (unsigned short)*p2;
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
        if (!c1)
            return 0;
    }
}

BOOL CKVGridCtrl::SortByColumn(int nCol, BOOL bAscending)
{
    SetSortColumn(nCol);
    m_bSortAscending = bAscending;
    m_mapPrevSelected.clear();
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    // A comparator set in m_pfnSortCompare takes precedence over comparing cell text.
    return SortByColumn2(m_pfnSortCompare ? m_pfnSortCompare : CompareCellText, nCol, bAscending, 0);
}

BOOL CKVGridCtrl::SortByColumn2(PFNGRIDCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM lParam)
{
    SetSortColumn(nCol);
    m_bSortAscending = bAscending;
    m_mapPrevSelected.clear();
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    // Sorts from the first scrollable row, with -1 standing for the last row.
    return SortRows(pfnCompare, nCol, bAscending, lParam, m_nFixedRows, -1);
}

BOOL CKVGridCtrl::SortRows(PFNGRIDCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM lParam, int nLow,
                           int nHigh)
{
    if (nCol >= m_nCols)
        return FALSE;
    if (nHigh == -1)
        nHigh = m_nRows - 1;
    // A span of fewer than two rows returns FALSE without sorting.
    if (nHigh <= nLow)
        return FALSE;
    // Virtual mode reorders m_arRowMap below the fixed rows and ignores nLow and nHigh. The
    // comparator can read the mapped column from m_nActiveColumn.
    if (m_bVirtualMode)
    {
        // Nothing sets a row comparator in the programs: without one the order stays.
        if (!m_pfnRowLess || nCol < 0)
            return FALSE;
        m_nActiveColumn = m_arColMap[nCol];
        g_pSortingGrid = this;
        std::stable_sort(m_arRowMap.begin() + m_nFixedRows, m_arRowMap.end(),
                         bAscending ? RowLessAscending : RowLessDescending);
        g_pSortingGrid = nullptr;
        return TRUE;
    }
    if (!pfnCompare || nCol < 0)
        return FALSE;
    auto cell = [&](int row) { return (LPARAM)GetCell(row, nCol); };
    int lo = nLow, hi = nHigh;
    // Quicksort around the middle row. The pivot is held as a cell pointer, not a row index, so it
    // stays the same cell while rows are swapped around it.
    LPARAM pivot = cell((nLow + nHigh) / 2);
    while (lo <= hi)
    {
        if (bAscending)
        {
            while (lo < nHigh && pfnCompare(cell(lo), pivot, lParam) < 0)
                ++lo;
            while (hi > nLow && pfnCompare(cell(hi), pivot, lParam) > 0)
                --hi;
        }
        else
        {
            while (lo < nHigh && pfnCompare(cell(lo), pivot, lParam) > 0)
                ++lo;
            while (hi > nLow && pfnCompare(cell(hi), pivot, lParam) < 0)
                --hi;
        }
        if (lo <= hi)
        {
            // Rows that compare equal are not swapped. A swap moves every column's cell pointer
            // and the row height together.
            if (pfnCompare(cell(lo), cell(hi), lParam) != 0)
            {
                for (int col = 0; col < m_nCols; ++col)
                {
                    CKVGridCellBase* pCell = GetCell(lo, col);
                    SetCell(lo, col, GetCell(hi, col));
                    SetCell(hi, col, pCell);
                }
                std::swap(m_arRowHeights[lo], m_arRowHeights[hi]);
            }
            ++lo;
            --hi;
        }
    }
    if (nLow < hi)
        SortRows(pfnCompare, nCol, bAscending, lParam, nLow, hi);
    if (lo < nHigh)
        SortRows(pfnCompare, nCol, bAscending, lParam, lo, nHigh);
    return TRUE;
}

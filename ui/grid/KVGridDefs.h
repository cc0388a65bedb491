// Shared definitions of the grid control: cell state bits, notification
// codes and records, mouse modes, and the two position types.
#pragma once

#include "mfc/AfxWin.h"

#include <commctrl.h>

// Cell state bits.
#define GRIDCS_FOCUSED 0x01
// Each state is its own bit, so one state word can hold several; the default cell always adds
// GRIDCS_READONLY to its own.
#define GRIDCS_SELECTED 0x02
#define GRIDCS_DROPTARGET 0x04
#define GRIDCS_READONLY 0x08
#define GRIDCS_FIXED 0x10
#define GRIDCS_FIXEDROW 0x20
#define GRIDCS_FIXEDCOL 0x40
#define GRIDCS_MODIFIED 0x80

// Notification codes (WM_NOTIFY hdr.code).
#define GRIDN_SELCHANGING (-100)
// The codes are negative and travel in NMHDR.code cast to UINT, as CloseEditor does with
// GRIDN_ENDEDIT.
#define GRIDN_SELCHANGED (-101)
#define GRIDN_BEGINDRAG (-109)
#define GRIDN_CACHEHINT (-113)
#define GRIDN_BEGINEDIT (-175)
#define GRIDN_ENDEDIT (-176)
#define GRIDN_GETCELLINFO (-177)

#define GRIDLINES_NONE 0
#define GRIDLINES_HORZ 1
#define GRIDLINES_VERT 2
// GRIDLINES_BOTH equals GRIDLINES_HORZ | GRIDLINES_VERT, so a value can be tested bit by bit.
#define GRIDLINES_BOTH 3

#define GRIDAUTOSIZE_HEADER 1
#define GRIDAUTOSIZE_DATA 2

// Mouse modes are distinct states, not bits, so they are compared rather than masked.
#define GRIDMOUSE_IDLE 0
#define GRIDMOUSE_SELECTALL 1
#define GRIDMOUSE_SELECTCOLS 2
#define GRIDMOUSE_SELECTROWS 3
#define GRIDMOUSE_SELECTCELLS 4
#define GRIDMOUSE_OVERROWBORDER 6
#define GRIDMOUSE_SIZINGROW 7
#define GRIDMOUSE_OVERCOLBORDER 8
#define GRIDMOUSE_SIZINGCOL 9
#define GRIDMOUSE_PENDINGEDIT 10
#define GRIDMOUSE_PENDINGDRAG 11
#define GRIDMOUSE_DRAGGING 12

#define AUTOSCROLL_TIMER_ID 513
#define IDC_GRID_INPLACE_EDIT 8

#ifndef ID_EDIT_CUT
// Command IDs defined here only when the included headers did not already define ID_EDIT_CUT.
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_SELECT_ALL 0xE12A
#endif
#ifndef AFX_IDS_APP_TITLE
#define AFX_IDS_APP_TITLE 0xE000
#endif

// A cell position; the default -1, -1 is the "no cell" value that IsValid rejects.
class CCellID
{
public:
    CCellID(int nRow = -1, int nCol = -1) : row(nRow), col(nCol) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& other) const { return row == other.row && col == other.col; }
    bool operator!=(const CCellID& other) const { return !(*this == other); }

    int row;
    int col;
};

// An inclusive block of rows and columns; InRange doesn't check validity, so the all -1 default
// block contains only cell -1, -1.
class CCellBlock
{
public:
    CCellBlock(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1)
        : m_nMinRow(nMinRow), m_nMinCol(nMinCol), m_nMaxRow(nMaxRow), m_nMaxCol(nMaxCol)
    {
    }
    bool IsValid() const
    {
        // Valid only with nonnegative bounds and min not past max; a single cell has min equal to
        // max.
        return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= 0 && m_nMaxCol >= 0 &&
               m_nMinRow <= m_nMaxRow && m_nMinCol <= m_nMaxCol;
    }
    bool InRange(int nRow, int nCol) const
    {
        return nRow >= m_nMinRow && nRow <= m_nMaxRow && nCol >= m_nMinCol && nCol <= m_nMaxCol;
    }
    bool InRange(const CCellID& cell) const { return InRange(cell.row, cell.col); }

    int m_nMinRow;
    int m_nMinCol;
    int m_nMaxRow;
    int m_nMaxCol;
};

// The record of GRIDN_GETCELLINFO (and of the callback), and of the
// editor's GRIDN_ENDEDIT.
struct GridCellInfo
{
    // hdr comes first, so a pointer to the record can be passed as the NMHDR of WM_NOTIFY.
    NMHDR hdr;
    int row;
    int col;
    // Says which fields are meaningful; the editor's GRIDN_ENDEDIT sets LVIF_TEXT | LVIF_PARAM and
    // puts its exit key in lParam.
    UINT mask;
    UINT nState;
    UINT nFormat;
    int nImage;
    COLORREF crBackColor;
    COLORREF crTextColor;
    LPARAM lParam;
    LOGFONTW lfFont;
    UINT nMargin;
    CString strText;
};

struct GridNotifyInfo
{
    NMHDR hdr;
    int row;
    int col;
};

struct GridCacheHintInfo
{
    NMHDR hdr;
    CCellBlock range;
};

typedef BOOL (*GridCellInfoCallback)(GridCellInfo* pInfo, LPARAM lParam);

// Shared pieces of the grid tests: a parent window that records the grid's
// notifications and answers GRIDN_GETCELLINFO from a table, bounded pumps,
// and pixels read back from a DIB.
#pragma once

#include <gtest/gtest.h>

#include "ui/grid/KVGridCtrl.h"
#include "ui/grid/KVGridCtrlEx.h"

#include <functional>
#include <string>
#include <vector>

#define IDC_TEST_GRID 100

struct CRequestInfo
{
    int row;
    int col;
    UINT nState;
    UINT nFormat;
    COLORREF crBack;
    COLORREF crText;
    UINT nMargin;
    bool bTextEmpty;
    std::wstring strFace;
};

// A plain pop-up (no caption: the test display has no window manager).
class CGridParent : public CWnd
{
public:
    BOOL CreateParent(int cx = 400, int cy = 300);

    // Notifications as "code:row,col" (GETCELLINFO and CACHEHINT left out unless asked).
    std::vector<std::string> m_events;
    bool m_bLogCellInfo = false;
    std::vector<CRequestInfo> m_requests;
    std::vector<CCellBlock> m_hints;
    // The owner's texts: row, column of the request to a text; null answers nothing.
    std::function<CString(int, int)> m_pfnText;
    COLORREF m_crAnswerBack = CLR_DEFAULT;
    LRESULT m_nBeginEditAnswer = 0;
    LRESULT m_nEndEditAnswer = 0;
    std::vector<std::pair<WPARAM, LPARAM>> m_scrolled;
    int m_nCommands = 0;

    std::string Events(const char* pszSeparator = " ") const;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Dispatches this thread's messages until the predicate holds or the time is up.
bool PumpUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs = 3000);
void PumpFor(DWORD dwMs);

// The window's client area drawn with WM_PRINTCLIENT into a 32-bit DIB.
class CClientPixels
{
public:
    explicit CClientPixels(HWND hWnd);
    COLORREF At(int x, int y) const;
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

private:
    std::vector<DWORD> m_bits;
    int m_nWidth = 0, m_nHeight = 0;
};

// Fixture: a parent with a grid child, destroyed at the end.
class GridTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A virtual grid of nRows (one of them fixed) and nCols columns, texts "r<row>c<col>".
    void MakeVirtual(int nRows, int nCols, int nRowHeight = 20, int nColWidth = 80);
    void MakeNormal(int nRows, int nCols, int nFixedRows = 1, int nRowHeight = 20, int nColWidth = 80);
    void Key(UINT vk, bool bShift = false, bool bCtrl = false);
    void Click(int x, int y, UINT nFlags = 0);

    CGridParent m_parent;
    CKVGridCtrlEx* m_pGrid = nullptr;
};

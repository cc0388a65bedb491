// "grid-feed": 1,000 rows in virtual mode in the shape of the information
// hall's feed (route, cargo, logistics park, grab button); "grid-edit": a
// normal-mode grid whose cells can be edited, copied and pasted.
#include "KitDemoWindow.h"

#include "ui/grid/KVGridCtrlEx.h"

namespace
{
// Lookup tables for FeedText. Their sizes (16, 10, 6 and 6) are the moduli FeedText uses, so
// adding or removing an entry means changing those numbers too.
const wchar_t* const g_cities[] = {L"上海", L"北京", L"广州", L"深圳", L"成都", L"武汉", L"西安", L"郑州",
                                   L"杭州", L"南京", L"重庆", L"天津", L"长沙", L"济南", L"沈阳", L"昆明"};
const wchar_t* const g_cargo[] = {L"钢材", L"建材", L"日用百货", L"冷链水果", L"机械设备",
                                  L"家具", L"化肥", L"电子产品", L"纸制品",   L"饮料"};
const wchar_t* const g_trucks[] = {L"4.2米 厢式", L"6.8米 高栏",  L"9.6米 高栏",
                                   L"13米 平板",  L"17.5米 厢式", L"7.6米 冷藏"};
const wchar_t* const g_parks[] = {L"上海西郊国际物流园", L"北京通州物流基地", L"广州白云物流园",
                                  L"成都新津物流园",     L"武汉东西湖物流园", L"郑州国际陆港"};

// One row of the feed per order number (the owner's data, built on request).
CString FeedText(int nRow, int nCol)
{
    // Spreads consecutive rows over the tables: row 1 gives n = 10.
    int n = nRow * 7 + 3;
    switch (nCol)
    {
    case 0:
        // Destination index is the origin plus 1 to 15, wrapped at 16, so it never equals the
        // origin. For row 1: origin 10, (10 + 1 + 3) % 16 = 14.
        return CString(g_cities[n % 16]) + L" → " + g_cities[(n % 16 + 1 + (n / 3) % 15) % 16];
    case 1: {
        CString s;
        // Weight runs from 5 to 32, and the minute count from 1 to 59.
        s.Format(L"%ls %d吨 %ls  %d分钟前", g_cargo[n % 10], 5 + n % 28, g_trucks[n % 6], 1 + nRow % 59);
        return s;
    }
    case 2:
        return g_parks[n % 6];
    // Column 3, and any other column, shows the button's text.
    default:
        return L"抢单";
    }
}

// Per-column header text, width and DrawText format, indexed by column number in SetupFeed and
// OnNotify.
struct FeedColumnInfo
{
    const wchar_t* pszHeader;
    int nWidth;
    UINT nFormat;
};
const FeedColumnInfo g_feedColumns[] = {
    {L"路线", 170, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS},
    {L"信息", 300, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS},
    {L"物流园", 170, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS},
    {L"抢单", 80, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
};

class CGridDemoWnd : public CWnd
{
public:
    explicit CGridDemoWnd(bool bFeed) : m_bFeed(bFeed) {}

    // Popup of 760 by 480 for the feed or 520 by 300 for the editor. The grid is inset 8 pixels at
    // top and left and 10 at right and bottom. Either failure returns FALSE and the creator
    // deletes the object.
    BOOL CreateDemo()
    {
        LPCTSTR pszClass =
            AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        int cx = m_bFeed ? 760 : 520, cy = m_bFeed ? 480 : 300;
        if (!CreateEx(0, pszClass, m_bFeed ? L"信息大厅" : L"可编辑表格", WS_POPUP | WS_BORDER | WS_VISIBLE,
                      80, 60, cx, cy, nullptr, nullptr))
            return FALSE;
        if (!m_grid.Create(CRect(8, 8, cx - 10, cy - 10), this, 1))
            return FALSE;
        return m_bFeed ? SetupFeed() : SetupEditable();
    }

protected:
    BOOL SetupFeed()
    {
        // In virtual mode the grid stores no text; every cell is asked for through
        // GRIDN_GETCELLINFO in OnNotify.
        m_grid.EnableVirtualMode();
        m_grid.m_bEditable = FALSE;
        m_grid.m_bRowSelect = TRUE;
        m_grid.m_bOneRowSelection = TRUE;
        m_grid.m_bHighlightFocusHeaders = FALSE;
        m_grid.m_bOutlineFocusCell = FALSE;
        m_grid.m_bColSizing = FALSE;
        m_grid.Refresh();
        m_grid.SetColumnCount(4);
        // 1001 rows: row 0 is the header and rows 1 to 1000 are feed rows, matching the row 0 test
        // in OnNotify.
        m_grid.SetupRows(1001, 1, 35);
        for (int col = 0; col < 4; ++col)
            m_grid.SetColumnWidth(col, g_feedColumns[col].nWidth);
        m_grid.SetFocusCell(3, 0);
        m_grid.SelectRows(FALSE, TRUE, CCellID(3, 0));
        return TRUE;
    }

    // Normal mode: text is stored in the cells, and the font handle reaches the grid through
    // WM_SETFONT.
    BOOL SetupEditable()
    {
        LOGFONTW lf = {};
        lf.lfHeight = -14;
        lf.lfCharSet = DEFAULT_CHARSET;
        wcscpy(lf.lfFaceName, L"微软雅黑");
        m_font.CreateFontIndirect(&lf);
        m_grid.SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, FALSE);
        m_grid.SetColumnCount(4);
        // Nine rows: row 0 is the fixed header and rows 1 to 8 come from rows[row - 1].
        m_grid.SetRowCount(9);
        m_grid.SetFixedRowCount(1);
        const wchar_t* headers[] = {L"姓名", L"车牌", L"车型", L"电话"};
        const wchar_t* rows[][4] = {
            {L"张伟", L"沪A·12345", L"9.6米 高栏", L"138 0013 8000"},
            {L"王芳", L"京B·67890", L"6.8米 厢式", L"139 1234 5678"},
            {L"李强", L"粤C·24680", L"13米 平板", L"137 8765 4321"},
            {L"刘洋", L"川A·13579", L"4.2米 厢式", L"136 2468 1357"},
            {L"陈静", L"鄂A·11223", L"17.5米 厢式", L"135 9988 7766"},
            {L"杨帆", L"陕A·44556", L"7.6米 冷藏", L"133 5566 7788"},
            {L"赵磊", L"豫A·77889", L"9.6米 高栏", L"132 1122 3344"},
            {L"黄敏", L"浙A·99001", L"6.8米 高栏", L"131 6677 8899"},
        };
        for (int col = 0; col < 4; ++col)
        {
            m_grid.SetCellText(0, col, headers[col]);
            // The phone column is 130 wide and the others 120.
            m_grid.SetColumnWidth(col, col == 3 ? 130 : 120);
            for (int row = 1; row < 9; ++row)
                m_grid.SetCellText(row, col, rows[row - 1][col]);
        }
        for (int row = 0; row < 9; ++row)
            m_grid.SetRowHeight(row, 28);
        // A single tinted cell shows per-cell background colour.
        m_grid.GetCell(3, 2)->SetBackColor(RGB(255, 244, 214));
        m_grid.SetFocusCell(2, 1);
        m_grid.SelectRange(2, 1, 3, 2);
        m_grid.SetFocus();
        return TRUE;
    }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
        // Only the grid's cell-info requests are handled. The same lParam is then read as a
        // GridCellInfo, so that struct carries the NMHDR at its start.
        if (pHdr->hwndFrom == m_grid.m_hWnd && (int)pHdr->code == GRIDN_GETCELLINFO)
        {
            GridCellInfo* pInfo = reinterpret_cast<GridCellInfo*>(lParam);
            // A column outside 0 to 3 is left unfilled but still reported as handled with result
            // 0.
            if (pInfo->col >= 0 && pInfo->col < 4)
            {
                pInfo->nFormat = g_feedColumns[pInfo->col].nFormat;
                if (pInfo->row == 0)
                    pInfo->strText = g_feedColumns[pInfo->col].pszHeader;
                else
                    pInfo->strText = FeedText(pInfo->row, pInfo->col);
                // Only data rows of the button column get the accent text colour; every filled
                // cell gets the same 14-pixel face.
                if (pInfo->row > 0 && pInfo->col == 3)
                    pInfo->crTextColor = RGB(230, 90, 20);
                pInfo->lfFont.lfHeight = -14;
                wcscpy(pInfo->lfFont.lfFaceName, L"微软雅黑");
            }
            *pResult = 0;
            return TRUE;
        }
        // Every other notification goes to the base class.
        return CWnd::OnNotify(wParam, lParam, pResult);
    }

    // Empty: destroying the window frees nothing here. ShowOne deletes the object after
    // DestroyWindow.
    void PostNcDestroy() override {}

    bool m_bFeed;
    CFont m_font; // outlives the grid, which only copies its LOGFONT
    CKVGridCtrlEx m_grid;
};

CWnd* CreateFeedGridDemo()
{
    // On failure the object is deleted and null returned, which ShowOne reports as FAILED.
    CGridDemoWnd* pWnd = new CGridDemoWnd(true);
    if (!pWnd->CreateDemo())
    {
        delete pWnd;
        return nullptr;
    }
    return pWnd;
}

CWnd* CreateEditGridDemo()
{
    CGridDemoWnd* pWnd = new CGridDemoWnd(false);
    if (!pWnd->CreateDemo())
    {
        delete pWnd;
        return nullptr;
    }
    return pWnd;
}
} // namespace

KV_KITDEMO_WINDOW(L"grid-feed", L"1,000 feed rows in a virtual-mode grid", CreateFeedGridDemo);
KV_KITDEMO_WINDOW(L"grid-edit", L"an editable normal-mode grid", CreateEditGridDemo);

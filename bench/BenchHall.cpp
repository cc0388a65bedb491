// hall-refresh-1000: a 1000-order "order/search" reply from its UTF-8 bytes to
// the repainted feed grid (the hall's own path: the reply text, the reader,
// the display texts, the grid rows, a paint of the visible page through the
// order cell), against parsing the same bytes with bare jsoncpp and filling
// an owner-data list view (report view, the same four columns, texts taken
// from the parsed value when the view asks). One 1024 x 768 window each.
//   RESULT hall-refresh-ours <best seconds> <rows>:<sum of ids>
//   RESULT hall-refresh-peer ...
// bench_hall ROUNDS (each round's time on the ROUNDS lines)
#include "BenchOrderReply.h"
#include "BenchRounds.h"
#include "client/hall/GridDataDlg.h"
#include "common/CommonData.h"
#include "common/TextConvert.h"
#include "resources/OrdersRes.h"
#include "ui/GdiPlusSession.h"

#include <json/json.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
double Now()
{
    using namespace std::chrono;
    return std::chrono::duration<double>(steady_clock::now().time_since_epoch()).count();
}

const int g_nOrders = 1000;
const int g_widths[4] = {170, 524, 250, 80};
const wchar_t* const g_headers[4] = {L"路线", L"信息", L"物流园", L"抢单"};


void Drain()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The feed grid dialog with its reply path reachable.
class CBenchGrid : public CGridDataDlg
{
public:
    // Forgets the rows of the last round (not timed, like the peer's value).
    void Clear()
    {
        CSingleLock lock(&m_csList);
        m_orders.RemoveAll();
        RebuildRowIndex();
    }
    // From the transport's bytes to the painted grid; the rows read.
    int Refresh(const std::string& bytes)
    {
        CString strReply = FromUtf8String(bytes);
        int nNewRows = 0;
        if (!ParseFeedReply(strReply, 1, m_nFilterSerial, nNewRows))
            return 0;
        FillGrid(1, 0);
        m_grid.UpdateWindow();
        return GetOrderCount();
    }
    long long SumOfIds()
    {
        long long n = 0;
        for (int i = 0; i < GetOrderCount(); ++i)
        {
            OrderInfo order;
            GetOrderAt(i, order);
            n += order.order_id;
        }
        return n;
    }
};

// The peer's window: the list view asks it for every text it shows.
struct CPeer
{
    Json::Value root;
    std::wstring strCell;
};
CPeer* g_pPeer = nullptr;

std::wstring Wide(const Json::Value& v)
{
    const char* psz = v.isString() ? v.asCString() : "";
    int n = ::MultiByteToWideChar(CP_UTF8, 0, psz, -1, nullptr, 0);
    std::wstring s(n > 0 ? (size_t)n - 1 : 0, L'\0');
    if (n > 1)
        ::MultiByteToWideChar(CP_UTF8, 0, psz, -1, &s[0], n);
    return s;
}

LRESULT CALLBACK PeerHostProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_NOTIFY && ((NMHDR*)lParam)->code == LVN_GETDISPINFOW && g_pPeer)
    {
        NMLVDISPINFOW* pInfo = (NMLVDISPINFOW*)lParam;
        if (pInfo->item.mask & LVIF_TEXT)
        {
            const Json::Value& items = g_pPeer->root["items"];
            const Json::Value& o = items[(Json::ArrayIndex)pInfo->item.iItem];
            std::wstring& s = g_pPeer->strCell;
            switch (pInfo->item.iSubItem)
            {
            case 0:
                s = Wide(o["from_name"]) + L"-" + Wide(o["to_name"]);
                break;
            case 1:
                s = Wide(o["truck_length"]) + L" " + Wide(o["truck_type"]) + L" " + Wide(o["msg"]);
                break;
            case 2:
                s = Wide(o["org_address"]);
                break;
            default:
                s = o["order_status"].asInt() == 1 ? L" 抢单" : L"已成交";
                break;
            }
            wcsncpy(pInfo->item.pszText, s.c_str(), (size_t)pInfo->item.cchTextMax - 1);
            pInfo->item.pszText[pInfo->item.cchTextMax - 1] = 0;
        }
        return 0;
    }
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

HWND MakeHost(WNDPROC pfn, const wchar_t* pszClass)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = pfn;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = pszClass;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, pszClass, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1024, 768,
                             nullptr, nullptr, wc.hInstance, nullptr);
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    int nRounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    int nIterations = 5 * nRounds;
    CGdiPlusSession gdiplus;
    GetCommonData()->LoadAreaFile();
    std::string bytes = ToUtf8String(MakeReply(g_nOrders));
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);

    // ---- ours: the hall's feed grid in a host window
    HWND hHostOurs = MakeHost(::DefWindowProcW, L"BenchHallOurs");
    std::unique_ptr<CBenchGrid> pGrid(new CBenchGrid);
    if (!pGrid->Create(IDD_GRID_DATA, CWnd::FromHandle(hHostOurs)))
        return 1;
    pGrid->MoveWindow(0, 0, 1024, 768);
    pGrid->ShowWindow(SW_SHOW);
    Drain();

    // ---- the peer: jsoncpp and an owner-data list view
    HWND hHostPeer = MakeHost(PeerHostProc, L"BenchHallPeer");
    HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, nullptr,
                                   WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL, 0, 0, 1024,
                                   768, hHostPeer, (HMENU)2, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    HIMAGELIST hImages = ImageList_Create(1, CGridDataDlg::ROW_HEIGHT, ILC_COLOR24, 1, 1);
    ::SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)hImages);
    for (int col = 0; col < 4; ++col)
    {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = g_widths[col];
        column.pszText = const_cast<wchar_t*>(g_headers[col]);
        ::SendMessageW(hList, LVM_INSERTCOLUMNW, col, (LPARAM)&column);
    }
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    CPeer peer;
    g_pPeer = &peer;

    // Interleaved, so that both sides meet the same machine load.
    CBenchRounds ours, peerRounds;
    int nOursRows = 0, nPeerRows = 0;
    long long nPeerSum = 0;
    for (int i = 0; i <= nIterations; ++i)
    {
        pGrid->Clear();
        peer.root = Json::Value();
        Drain();
        double t0 = Now();
        nOursRows = pGrid->Refresh(bytes);
        ::GdiFlush();
        double t1 = Now();
        Drain();
        double t2 = Now();
        std::string strErrors;
        bool bParsed = pReader->parse(bytes.data(), bytes.data() + bytes.size(), &peer.root, &strErrors);
        nPeerRows = bParsed ? (int)peer.root["items"].size() : 0;
        ::SendMessageW(hList, LVM_SETITEMCOUNT, nPeerRows, 0);
        ::InvalidateRect(hList, nullptr, TRUE);
        ::UpdateWindow(hList);
        ::GdiFlush();
        double t3 = Now();
        if (i == 0)
        {
            // untimed warm-up; the checks
            nPeerSum = 0;
            for (Json::ArrayIndex k = 0; k < peer.root["items"].size(); ++k)
                nPeerSum += atoi(peer.root["items"][k]["order_id"].asCString());
            continue;
        }
        ours.Add(t1 - t0);
        peerRounds.Add(t3 - t2);
    }
    long long nOursSum = pGrid->SumOfIds();
    printf("RESULT hall-refresh-ours %.6f %d:%lld\n", ours.Best(), nOursRows, nOursSum);
    printf("RESULT hall-refresh-peer %.6f %d:%lld\n", peerRounds.Best(), nPeerRows, nPeerSum);
    ours.Print(L"hall-refresh-ours");
    peerRounds.Print(L"hall-refresh-peer");
    g_pPeer = nullptr;
    ::DestroyWindow(hList);
    ImageList_Destroy(hImages);
    ::DestroyWindow(hHostPeer);
    pGrid->DestroyWindow();
    pGrid.reset();
    ::DestroyWindow(hHostOurs);
    return 0;
}

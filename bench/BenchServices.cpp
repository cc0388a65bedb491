// The insurance pages' two hot paths, each beside a peer in one run under Xvfb:
//   policy-list-cells-5000: the cells the policy grid asks for (GRIDN_GETCELLINFO,
//     answered by FillCell), all eleven columns of the last 30 of 5000 rows 100 times
//     (a hundred paints of the bottom page), against the same for the first 30 rows:
//     a row far down the list costs what the top does.
//   policy-repaint: a repaint of the policy picture dialog, against copying a
//     bitmap of the picture's size onto the same window.
//   RESULT policy-cells-ours <best seconds> <check>   (and -peer, repaint-ours, repaint-peer)
// bench_services ROUNDS
#include "client/insurance/InsuranceOrderDetailDlg.h"
#include "client/insurance/InsuranceRecordsDlg.h"
#include "common/CommonData.h"
#include "resources/ServicesRes.h"
#include "ui/GdiPlusSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace
{
double Now()
{
    using namespace std::chrono;
    return std::chrono::duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Drain()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

const int g_nPolicies = 5000;
const int g_nShownRows = 30;
const int g_nPaints = 100;

// The cells of rows nFirst .. nFirst + 29, g_nPaints times; the check sums
// their kinds and text lengths.
long long AskRows(const CInsuranceRecordsDlg& list, int nFirst)
{
    long long nSum = 0;
    for (int nPaint = 0; nPaint < g_nPaints; nPaint++)
    {
        for (int nRow = nFirst; nRow < nFirst + g_nShownRows; nRow++)
        {
            for (int nCol = 0; nCol < 11; nCol++)
            {
                CString strText;
                LPARAM lData = 0;
                COLORREF crText = 0;
                list.FillCell(nRow, nCol, strText, lData, crText);
                nSum += lData % 10 + strText.GetLength();
            }
        }
    }
    return nSum;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    int nRounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    CGdiPlusSession gdiplus;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BenchServicesHost";
    ::RegisterClassW(&wc);
    HWND hHost = ::CreateWindowExW(0, wc.lpszClassName, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                   nullptr, wc.hInstance, nullptr);

    // ---- the policy list's cells
    std::unique_ptr<CInsuranceRecordsDlg> pList(new CInsuranceRecordsDlg);
    if (!pList->Create(IDD_INSURANCE_RECORDS, CWnd::FromHandle(hHost)))
        return 1;
    CList<InsurancePolicyInfo> policies;
    for (int i = 0; i < g_nPolicies; i++)
    {
        InsurancePolicyInfo policy;
        policy.serial_no = 80000 + i;
        policy.poliy_no.Format(L"PHC%d", 80000 + i);
        policy.createtime = L"2016-05-12 10:23:45";
        policy.from_name = L"北京";
        policy.to_name = L"上海";
        policy.amount = 100000;
        policies.AddTail(policy);
    }
    pList->SetPolicies(policies);
    Drain();
    const int nLastRows = g_nPolicies - g_nShownRows + 1;
    double dOurs = 1e30, dPeer = 1e30;
    long long nOursCheck = 0, nPeerCheck = 0;
    for (int i = 0; i < 3 * nRounds; i++)
    {
        double t0 = Now();
        nOursCheck = AskRows(*pList, nLastRows);
        double t1 = Now();
        nPeerCheck = AskRows(*pList, 1);
        double t2 = Now();
        dOurs = std::min(dOurs, t1 - t0);
        dPeer = std::min(dPeer, t2 - t1);
    }
    printf("RESULT policy-cells-ours %.6f %lld\n", dOurs, nOursCheck);
    printf("RESULT policy-cells-peer %.6f %lld\n", dPeer, nPeerCheck);
    pList->DestroyWindow();

    // ---- the policy picture's repaint
    InsurancePolicyInfo policy;
    policy.serial_no = 79999;
    policy.poliy_no = L"PHC79999";
    policy.createtime = L"2016-05-12 10:23:45";
    std::unique_ptr<CInsuranceOrderDetailDlg> pDetail(new CInsuranceOrderDetailDlg);
    pDetail->SetPolicy(policy);
    if (!pDetail->Create(IDD_INSURANCE_ORDER_DETAIL, nullptr))
        return 1;
    pDetail->ShowWindow(SW_SHOW);
    pDetail->UpdateWindow();
    Drain();
    const CRect rc = pDetail->m_rcPicture;
    HDC hWindow = ::GetDC(pDetail->m_hWnd);
    HBITMAP hPeer = ::CreateCompatibleBitmap(hWindow, rc.Width(), rc.Height());
    HDC hMem = ::CreateCompatibleDC(hWindow);
    HGDIOBJ hOld = ::SelectObject(hMem, hPeer);
    ::PatBlt(hMem, 0, 0, rc.Width(), rc.Height(), WHITENESS);
    dOurs = dPeer = 1e30;
    for (int i = 0; i < 5 * nRounds; i++)
    {
        double t0 = Now();
        ::RedrawWindow(pDetail->m_hWnd, &rc, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ::GdiFlush();
        double t1 = Now();
        ::BitBlt(hWindow, rc.left, rc.top, rc.Width(), rc.Height(), hMem, 0, 0, SRCCOPY);
        ::GdiFlush();
        double t2 = Now();
        dOurs = std::min(dOurs, t1 - t0);
        dPeer = std::min(dPeer, t2 - t1);
        Drain();
    }
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::DeleteObject(hPeer);
    ::ReleaseDC(pDetail->m_hWnd, hWindow);
    printf("RESULT policy-repaint-ours %.6f %dx%d\n", dOurs, rc.Width(), rc.Height());
    printf("RESULT policy-repaint-peer %.6f %dx%d\n", dPeer, rc.Width(), rc.Height());
    pDetail->DestroyWindow();
    ::DestroyWindow(hHost);
    return 0;
}

// bench_cards N PICTURE1 PICTURE2 OUTFILE: the peer of the client's order
// cards in the memory benchmark: bench_dialog's dialog shown N times in turn,
// each time loading both pictures with GDI+, painting them three times (as a
// hover repaints a picture) and freeing them when it ends. OUTFILE gets
// "CARDS <working set after the first dialog> <after the last> <N>".
#include "ui/KitGdiPlus.h"

#include <psapi.h>
#include <shellapi.h>

#include <cstdio>

namespace
{
struct CardInfo
{
    const wchar_t* pszPictures[2];
    Gdiplus::Image* pPictures[2];
    int nPaints;
};

const UINT_PTR g_nRepaint = 1;

INT_PTR CALLBACK CardProc(HWND hWnd, UINT nMsg, WPARAM, LPARAM lParam)
{
    CardInfo* pCard = (CardInfo*)::GetWindowLongPtrW(hWnd, DWLP_USER);
    switch (nMsg)
    {
    case WM_INITDIALOG:
        pCard = (CardInfo*)lParam;
        ::SetWindowLongPtrW(hWnd, DWLP_USER, (LONG_PTR)pCard);
        for (int i = 0; i < 2; i++)
            pCard->pPictures[i] = new Gdiplus::Image(pCard->pszPictures[i]);
        ::SetTimer(hWnd, g_nRepaint, 1, nullptr);
        return TRUE;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        HDC hDC = ::BeginPaint(hWnd, &ps);
        {
            Gdiplus::Graphics g(hDC);
            for (int i = 0; i < 2; i++)
                g.DrawImage(pCard->pPictures[i], Gdiplus::Rect(10 + 160 * i, 10, 150, 100));
        }
        ::EndPaint(hWnd, &ps);
        ++pCard->nPaints;
        return TRUE;
    }
    case WM_TIMER:
        if (pCard->nPaints < 3)
            ::InvalidateRect(hWnd, nullptr, FALSE);
        else
        {
            ::KillTimer(hWnd, g_nRepaint);
            for (Gdiplus::Image*& pPicture : pCard->pPictures)
            {
                delete pPicture;
                pPicture = nullptr;
            }
            ::EndDialog(hWnd, IDOK);
        }
        return TRUE;
    }
    return FALSE;
}

SIZE_T WorkingSet()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    return ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof(pmc)) ? pmc.WorkingSetSize : 0;
}

int RunCards(HINSTANCE hInstance, int nCards, const wchar_t* pszFirst, const wchar_t* pszSecond,
             const wchar_t* pszOut)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return 1;
    auto runCard = [&] {
        CardInfo card = {{pszFirst, pszSecond}, {nullptr, nullptr}, 0};
        ::DialogBoxParamW(hInstance, MAKEINTRESOURCEW(100), nullptr, CardProc, (LPARAM)&card);
    };
    runCard(); // what the first dialog makes once for the program
    SIZE_T nBefore = WorkingSet();
    for (int i = 0; i < nCards; i++)
        runCard();
    SIZE_T nAfter = WorkingSet();
    Gdiplus::GdiplusShutdown(token);
    FILE* pFile = _wfopen(pszOut, L"w");
    if (!pFile)
        return 1;
    fprintf(pFile, "CARDS %llu %llu %d\n", (unsigned long long)nBefore, (unsigned long long)nAfter, nCards);
    fclose(pFile);
    return 0;
}
} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    int nArgs = 0;
    LPWSTR* ppArgs = ::CommandLineToArgvW(::GetCommandLineW(), &nArgs);
    if (!ppArgs || nArgs != 5)
        return 2;
    return RunCards(hInstance, _wtoi(ppArgs[1]), ppArgs[2], ppArgs[3], ppArgs[4]);
}

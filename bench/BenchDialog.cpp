// bench_dialog: the smallest Win32 program of ours that shows one dialog (the
// peer of the client's start): a template with an edit and a button, run
// modally until it is closed.
#include <windows.h>

namespace
{
INT_PTR CALLBACK DialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM)
{
    if (nMsg == WM_INITDIALOG)
        return TRUE;
    if (nMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    {
        ::EndDialog(hWnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}
} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    return (int)::DialogBoxParamW(hInstance, MAKEINTRESOURCEW(100), nullptr, DialogProc, 0);
}

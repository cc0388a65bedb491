// Test helper: signals the event named on its command line, then waits up to
// a minute (exit code 3) unless it is ended first.
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1)
    {
        HANDLE hReady = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
        if (hReady)
        {
            ::SetEvent(hReady);
            ::CloseHandle(hReady);
        }
    }
    ::Sleep(60000);
    return 3;
}

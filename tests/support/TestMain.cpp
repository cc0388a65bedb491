// Entry point of every test program: UTF-8 console, then GoogleTest.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

namespace
{
// Under Wine an unhandled crash can leave the process hanging; end it instead,
// so that the run reports the failure.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pInfo)
{
    fprintf(stderr, "unhandled exception 0x%08lx at %p\n", pInfo->ExceptionRecord->ExceptionCode,
            pInfo->ExceptionRecord->ExceptionAddress);
    fflush(stderr);
    ::ExitProcess(3);
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(OnUnhandledException);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Entry point of every test program: UTF-8 console, then GoogleTest; the
// folders the tests made are removed as each test ends.
#include "TestUtil.h"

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

class CTestDirCleaner : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo&) override { RemoveTestDirs(false); }
    void OnTestProgramEnd(const testing::UnitTest&) override { RemoveTestDirs(true); }
};
} // namespace

int wmain(int argc, wchar_t** argv)
{
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(OnUnhandledException);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CTestDirCleaner);
    return RUN_ALL_TESTS();
}

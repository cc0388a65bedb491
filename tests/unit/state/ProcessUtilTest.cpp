/*
 * Checks that KillOtherInstancesInDir ends only a program copy whose folder and file name match,
 * comparing both without regard to case. CSleeperCopy copies the sleeper helper from beside the
 * test executable into a test folder under a chosen name and starts it there. Start returns only
 * once the helper has signalled its named event, so every copy is already running when the kill
 * looks. The destructor ends any copy still alive, so a failed assertion leaves no process behind.
 */
#include "common/ProcessUtil.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace
{
// A copy of the sleeper helper, started from a folder of its own.
class CSleeperCopy
{
public:
    bool Start(const CString& strDir, const wchar_t* pszExeName)
    {
        wchar_t szSelf[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, szSelf, MAX_PATH);
        CString strSelf(szSelf);
        CString strHelper = strSelf.Left(strSelf.ReverseFind(L'\\') + 1) + L"kv_state_sleeper.exe";
        CString strExe = strDir + pszExeName;
        if (!::CopyFileW(strHelper, strExe, FALSE))
            return false;

        // The counter and the process id give each copy its own event name, also when several test
        // processes run at once.
        static int s_nSeq = 0;
        CString strEvent;
        strEvent.Format(L"kv_state_sleeper_%lu_%d", ::GetCurrentProcessId(), ++s_nSeq);
        HANDLE hReady = ::CreateEventW(nullptr, TRUE, FALSE, strEvent);
        CString strCmd = L"\"" + strExe + L"\" " + strEvent;
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into the command line, hence the writable buffer; each copy's
        // working folder is its own folder.
        BOOL ok = ::CreateProcessW(strExe, strCmd.GetBuffer(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                   nullptr, strDir, &si, &pi);
        strCmd.ReleaseBuffer();
        if (!ok)
        {
            ::CloseHandle(hReady);
            return false;
        }
        ::CloseHandle(pi.hThread);
        // The handle is kept before the wait, so the destructor still ends a copy that never
        // signals.
        m_hProcess = pi.hProcess;
        // Started and running its own code before anyone looks for it.
        bool bReady = ::WaitForSingleObject(hReady, 30000) == WAIT_OBJECT_0;
        ::CloseHandle(hReady);
        return bReady;
    }
    bool Running() const { return m_hProcess && ::WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT; }
    DWORD ExitCode() const
    {
        DWORD dw = 0;
        ::GetExitCodeProcess(m_hProcess, &dw);
        return dw;
    }
    // It ends with 9, which differs from the 0 expected from the kill and from the helper's own 3.
    ~CSleeperCopy()
    {
        if (m_hProcess)
        {
            if (Running())
                ::TerminateProcess(m_hProcess, 9);
            ::CloseHandle(m_hProcess);
        }
    }

    HANDLE m_hProcess = nullptr;
};
} // namespace

TEST(ProcessUtil, KillOtherInstancesInDirEndsOnlyCopiesInThatFolder)
{
    CString strDirA = MakeTestDir(L"killA");
    CString strDirB = MakeTestDir(L"killB");
    CSleeperCopy a, aUpper, b, other;
    ASSERT_TRUE(a.Start(strDirA, L"Kestavon.exe"));
    ASSERT_TRUE(b.Start(strDirB, L"Kestavon.exe"));
    ASSERT_TRUE(other.Start(strDirA, L"Other.exe"));
    CString strDirC = MakeTestDir(L"killC");
    ASSERT_TRUE(aUpper.Start(strDirC, L"KESTAVON.EXE"));

    // The folder as a caller may spell it: other case, no final backslash.
    CString strAsked = strDirA.Left(strDirA.GetLength() - 1);
    strAsked.MakeUpper();
    EXPECT_EQ(KillOtherInstancesInDir(strAsked), 0);
    // It returns only after the ended copy has exited.
    EXPECT_FALSE(a.Running());
    EXPECT_EQ(a.ExitCode(), 0u);
    EXPECT_TRUE(b.Running());
    EXPECT_TRUE(other.Running());
    EXPECT_TRUE(aUpper.Running());

    // Passed as created (original case, final backslash), the folder still matches the copy named
    // KESTAVON.EXE.
    EXPECT_EQ(KillOtherInstancesInDir(strDirC), 0);
    EXPECT_FALSE(aUpper.Running());
    EXPECT_EQ(aUpper.ExitCode(), 0u);
    EXPECT_TRUE(b.Running());
}

// Every test of the shared state runs in a folder of its own as the program
// directory, with a fresh CCommonData and the real clock afterwards.
#pragma once

#include "common/Clock.h"
#include "common/CommonData.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

class CStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DeleteCommonData(false);
        m_strDir = MakeTestDir(L"state");
        SetExeDirOverride(m_strDir);
    }
    void TearDown() override
    {
        KvSetTestClock(nullptr);
        DeleteCommonData(false);
        SetExeDirOverride(CString());
    }

    static void SetClock(int y, int mo, int d, int h, int mi, int s)
    {
        SYSTEMTIME st = {};
        st.wYear = (WORD)y;
        st.wMonth = (WORD)mo;
        st.wDay = (WORD)d;
        st.wHour = (WORD)h;
        st.wMinute = (WORD)mi;
        st.wSecond = (WORD)s;
        KvSetTestClock(&st);
    }

    CString m_strDir;
};

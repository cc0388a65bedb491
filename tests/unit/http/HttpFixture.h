// Shared set-up of the transport tests: a fresh program directory (so the log
// starts empty), the stand-in service reset, default time-outs afterwards.
#pragma once

#include "support/FakePlatform.h"
#include "support/TestUtil.h"
#include "common/CommonData.h"
#include "common/HttpRequest.h"
#include "common/SessionInfo.h"

#include <gtest/gtest.h>

#include <vector>

class CHttpTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The service's URL of a path without a leading slash.
    static CString Url(const wchar_t* pszPath) { return CFakePlatform::Base() + pszPath; }
    // Lines of the current log file.
    static std::vector<CString> LogLines();
    // Expects exactly one new failure line for the URL (its query never logged).
    static void ExpectOneFailureLine(const std::vector<CString>& before, const CString& strUrl);
    // Signs the demo user in; the session's header text for later requests.
    static bool Login(SessionInfo& session);
    // Asks the service, on a socket of its own (never one of WinINet's pooled
    // connections), to answer once it has closed every other connection;
    // its state {idleMs, closedIdle, open}, null on failure.
    static Json::Value WaitForIdleConnectionsClosed();
    // The requests the service recorded, as an array (empty on failure).
    static Json::Value RecordedAt(const char* pszPath);

    CString m_strDir;
};

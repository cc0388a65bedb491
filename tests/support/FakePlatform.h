// The test's view of its own stand-in platform service (started by the test
// runner, address in KV_TEST_BASE): control requests over plain WinINet, so
// that the code under test is not used to check itself.
#pragma once

#include "mfc/Afx.h"
#include "common/SessionInfo.h"

#include <json/json.h>
#include <string>

class CFakePlatform
{
public:
    // "http://127.0.0.1:PORT/"; empty when the test runs without a service.
    static CString Base();
    static bool Available() { return !Base().IsEmpty(); }

    // A raw request to the service; returns the HTTP status (0 on failure).
    static int Raw(const wchar_t* pszVerb, const CString& strPath, const std::string& body, std::string& reply,
                   const CString& strHeaders = CString());

    static bool Reset();
    // {"kind":..., ...}: the next matching requests get the fault.
    static bool InjectFault(const Json::Value& fault);
    static Json::Value Requests();
    static Json::Value State();
    static int AddOrders(int nCount);
    // Logs the demo user in (SMS code) straight at the service and reads the
    // reply into a session record.
    static bool LoginDemoUser(SessionInfo& session);
};

// Parses JSON text; null on failure.
Json::Value ParseJson(const std::string& text);

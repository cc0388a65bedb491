// One request of the REST service by the request convention: the request
// JSON (styled writer) encrypted as a quoted body (POST, PUT) or as the
// URL-encoded query key "param" (GET), the path joined to the API base, the
// authorization header of the session. An HTTP 401 also tells the main
// window that the session has expired (WM_SESSION_EXPIRED); the caller then
// shows nothing. Blocking: call it on a worker thread.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

// Returns HttpSend's result (0 with the reply, 400 with the refusal text, ...).
int PostServiceRequest(const wchar_t* pszPath, const Json::Value& request, CString& strReply);
// Returns HttpGet's result.
int GetServiceRequest(const wchar_t* pszPath, const Json::Value& request, CString& strReply);

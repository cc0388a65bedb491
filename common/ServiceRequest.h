// One request of the REST service by the request convention, the only place
// the client builds one: the request JSON (styled writer) encrypted as a
// quoted body (POST, PUT) or as the URL-encoded query key "param" (GET), the
// path joined to the API base, the authorization header of the session.
// Blocking: call it on a worker thread (or where the caller accepts the wait).
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

// The exchange alone: a 401 is returned and nothing more, for the sign-in
// requests (no session yet) and for sites that sort their replies themselves.
// nVerb is HTTP_VERB_POST or HTTP_VERB_PUT. Returns HttpSend's result.
int SendServiceRequest(const wchar_t* pszPath, const Json::Value& request, int nVerb, bool bWithAuth,
                       CString& strReply);

// The same with the session's header, where an HTTP 401 also tells the main
// window that the session has expired (WM_SESSION_EXPIRED); the caller then
// shows nothing. Returns HttpSend's result (0 with the reply, 400 with the
// refusal text, ...).
int PostServiceRequest(const wchar_t* pszPath, const Json::Value& request, CString& strReply);

// A POST with the session's header that reaches the service at most once
// (HttpSendOnce), for a request that must not be served twice: a payment.
// Returns HttpSendOnce's result; a 401 is returned and nothing more.
int SendServiceRequestOnce(const wchar_t* pszPath, const Json::Value& request, CString& strReply);

// SendServiceRequestOnce where a 401 also tells the main window that the
// session has expired, as PostServiceRequest does: for the requests that act
// once in the user's name. HTTP_OUTCOME_UNKNOWN: sent, no reply.
int PostServiceRequestOnce(const wchar_t* pszPath, const Json::Value& request, CString& strReply);

// A POST without the session's header that reaches the service at most
// once, for a sign-in request that acts (the SMS code: no session yet).
// Returns HttpSendOnce's result; a 401 is returned and nothing more.
int PostSignInRequestOnce(const wchar_t* pszPath, const Json::Value& request, CString& strReply);

// What a GET does with an HTTP 401.
enum ServiceExpiry
{
    EXPIRY_RETURN_ONLY, // returned and nothing more: the site sorts its replies itself
    EXPIRY_POST,        // also tells the main window (WM_SESSION_EXPIRED); the caller then shows nothing
};
// GET with the session's header; a null pRequest sends no query. Returns
// HttpGet's result.
int GetServiceRequest(const wchar_t* pszPath, const Json::Value* pRequest, ServiceExpiry expiry,
                      CString& strReply);

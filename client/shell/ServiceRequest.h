// One request of the REST service by the request convention: the JSON text
// encrypted as a quoted body, joined to the API base, with the authorization
// header when asked for. Returns HttpSend's result; the reply text is left in
// strReply.
#pragma once

#include "mfc/Afx.h"

namespace Json
{
class Value;
}

int SendServiceRequest(const wchar_t* pszPath, const Json::Value& request, int nVerb, bool bWithAuth,
                       CString& strReply);
